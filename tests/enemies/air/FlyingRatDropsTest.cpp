#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/SnowGlobeLink.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/effects/motion/FallsThroughWallsOnOverlap.hpp"
#include "enemies/ground/droids/SmallRidur.hpp"
#include "player/hero/Player.hpp"

namespace {
class FlyingRatDropsTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        FlyingRat::RegisterTemplate();
        SmallRidur::RegisterTemplates();
        Bomb::RegisterTemplate();
        StepFixed();   // the stage's start
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
        stage.m_CurrentLevel = &level;
    }
    FlyingRat& Rat(std::string_view name, engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(name, at);
        object.GetComponent<Enemy>()->Init(&level, false);
        return *object.GetComponent<FlyingRat>();
    }
    template <class T>
    T* MadeUnderLevel() const
    {
        for (const auto& child : levelObject.Children()) {
            if (T* t = child->GetComponent<T>()) return t;
        }
        return nullptr;
    }
};
} // namespace

// The three kinds by template name; only the drill and bomb kinds drop something of their own.
TEST_F(FlyingRatDropsTest, KindsByTemplate)
{
    EXPECT_EQ(Rat(FlyingRat::kTemplate, {100, 100, 0}).m_Type, FlyingRat::TYPE::NORMAL);
    EXPECT_EQ(Rat(FlyingRat::kBombTemplate, {100, 100, 0}).m_Type, FlyingRat::TYPE::BOMB);
    EXPECT_EQ(Rat(FlyingRat::kRidurTemplate, {100, 100, 0}).m_Type, FlyingRat::TYPE::RIDUR);
}

// A drill rat leaves a "RidurSmall" under its level that sets itself up and neither hurts nor
// breaks for 25 counted steps.
TEST_F(FlyingRatDropsTest, ADrillRatsDropIsHarmlessForTwentyFiveSteps)
{
    FlyingRat& rat = Rat(FlyingRat::kRidurTemplate, {96.0f, 200.0f, 0.0f});
    rat.Die();
    SmallRidur* drill = MadeUnderLevel<SmallRidur>();
    ASSERT_NE(drill, nullptr);
    EXPECT_FALSE(drill->m_Initialised);
    EXPECT_FALSE(drill->m_DeadlyCollider->IsEnabled());
    EXPECT_FALSE(drill->destructible->IsEnabled());
    EXPECT_EQ(drill->m_ReenableDeadlyColliderTimer, 25);
    EXPECT_EQ(drill->m_ReenableDestructibleTimer, 25);
}

// A bomb rat's bomb pops up at 150; inside a wall it falls through walls instead of resting on them.
TEST_F(FlyingRatDropsTest, ABombRatsBombPopsAndInAWallFallsThrough)
{
    struct Case {
        const char* what;
        bool wall;
    };
    for (const Case c : {Case{"in the open", false}, Case{"touching a wall", true}}) {
        SCOPED_TRACE(c.what);
        for (const auto& child : levelObject.Children()) {
            if (child->GetComponent<Bomb>()) engine::Destroy(child.get());
        }
        StepFixed();
        engine::SceneObject* wall = nullptr;
        if (c.wall) {
            wall = &world.CreateObject("wall");
            wall->SetPosition(engine::Vec3{100.0f, 100.0f, 0.0f});
            wall->AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
            wall->AddComponent<engine::BoxCollider>().SetSize({16.0f, 16.0f});
            StepFixed();
        }
        FlyingRat& rat = Rat(FlyingRat::kBombTemplate, {104.0f, 104.0f, 0.0f});
        rat.Die();
        Bomb* bomb = MadeUnderLevel<Bomb>();
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->m_Level, &level);
        ASSERT_NE(bomb->m_FallsThroughWallsOnOverlap, nullptr);
        EXPECT_EQ(bomb->m_FallsThroughWallsOnOverlap->IsEnabled(), c.wall);
        EXPECT_FLOAT_EQ(bomb->GetObject().GetComponent<engine::Rigidbody>()->Velocity().y, 150.0f);
        if (wall) engine::Destroy(wall);
        engine::Destroy(&rat.GetObject());
    }
}

// A rat of the snow-globe sequence hands its drop to the sequence to clear.
TEST_F(FlyingRatDropsTest, ASnowGlobeRatReportsItsDrop)
{
    int reported = 0;
    SnowGlobeLink::Services().addCustomDebris = [&reported](engine::SceneObject& o) { reported += o.GetComponent<SmallRidur>() != nullptr; };
    FlyingRat& rat = Rat(FlyingRat::kRidurTemplate, {96.0f, 200.0f, 0.0f});
    rat.m_Enemy->IsSpawnedDuringSnowGlobe = true;
    rat.Die();
    SnowGlobeLink::Reset();
    EXPECT_EQ(reported, 1);
}

// Death throws the rat's two pieces, free of it, with four draws in order: piece 0 right and up,
// piece 1 left and up.
TEST_F(FlyingRatDropsTest, DeathThrowsBothPiecesWithFourDraws)
{
    FlyingRat& rat = Rat(FlyingRat::kTemplate, {96.0f, 200.0f, 0.0f});
    ASSERT_TRUE(rat.m_Debris[0] && rat.m_Debris[1]);
    EXPECT_FALSE(rat.m_Debris[0]->ActiveSelf()) << "hidden while the rat lives";
    engine::RandomDrawRecorder recorder;
    rat.Die();
    ASSERT_EQ(recorder.Count(), 4);
    const auto& draws = recorder.Draws();
    const double ranges[4][2] = {{30.0, 60.0}, {220.0, 280.0}, {-60.0, -30.0}, {220.0, 280.0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[static_cast<size_t>(i)].a, ranges[i][0]) << i;
        EXPECT_EQ(draws[static_cast<size_t>(i)].b, ranges[i][1]) << i;
    }
    for (size_t i = 0; i < 2; ++i) {
        engine::SceneObject& piece = *rat.m_Debris[i];
        EXPECT_TRUE(piece.ActiveSelf());
        EXPECT_EQ(piece.Parent(), nullptr);
        const engine::Vec2 v = piece.GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_FLOAT_EQ(v.x, static_cast<float>(draws[2 * i].result));
        EXPECT_FLOAT_EQ(v.y, static_cast<float>(draws[2 * i + 1].result));
    }
}

// A rat of the snow-globe sequence hands its two pieces to the sequence as well.
TEST_F(FlyingRatDropsTest, ASnowGlobeRatHandsOverItsPieces)
{
    std::vector<const engine::SceneObject*> handed;
    SnowGlobeLink::Services().addCustomDebris = [&handed](engine::SceneObject& o) { handed.push_back(&o); };
    FlyingRat& rat = Rat(FlyingRat::kTemplate, {96.0f, 200.0f, 0.0f});
    rat.m_Enemy->IsSpawnedDuringSnowGlobe = true;
    const engine::SceneObject* pieces[2] = {rat.m_Debris[0].Get(), rat.m_Debris[1].Get()};
    rat.Die();
    SnowGlobeLink::Reset();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0], pieces[0]);
    EXPECT_EQ(handed[1], pieces[1]);
}
