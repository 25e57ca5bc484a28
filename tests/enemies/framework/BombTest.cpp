#include <gtest/gtest.h>

#include <cmath>

#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Explosion.hpp"
#include "foundation/effects/motion/FallsThroughWallsOnOverlap.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"

namespace {
// The dirt room with a shared pool holding the blasts and the bomb's effects.
class BombTest : public ::testing::Test {
protected:
    digtest::DirtRoom room;
    std::unique_ptr<pooltest::PoolScope> pool;

    void SetUp() override
    {
        Explosion::RegisterTemplate();
        Bomb::RegisterTemplate();
        BombCell::RegisterTemplate();
        if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = room.level;
        std::string entries = R"({"name": "explosion trigger", "total": 2, "expandPool": true, "variants": ["explosion trigger"]})";
        for (const char* effect : {"explosion telegraph small", "explosion circle small", "bomb vortex trail", "explosion standard"}) {
            engine::Templates::Register(std::string("t ") + effect, [](engine::SceneObject&, const engine::Value&) {});
            entries += std::string(R"(, {"name": ")") + effect + R"(", "total": 1, "expandPool": true, "variants": ["t )" + effect + "\"]}";
        }
        pool = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, room.world, ::testing::TempDir());
    }
    engine::Vec3 InDirt() const { return room.level->GetObject().Position() + digtest::CellCentre(11, 10); }
    Bomb& MakeBomb()
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(Bomb::kTemplateName, InDirt());
        EXPECT_NE(object, nullptr);
        Bomb& bomb = *object->GetComponent<Bomb>();
        // Held still in the dirt, as one placed in a chunk.
        if (auto* body = object->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
        return bomb;
    }
    // Steps until the bomb is gone (at most limit); the step it went on.
    int StepsUntilGone(Bomb& bomb, int limit = 400)
    {
        for (int step = 1; step <= limit; ++step) {
            room.Frame();
            if (!bomb.GetObject().ActiveSelf()) return step;
        }
        return 0;
    }
    Explosion* LiveBlast() const
    {
        for (Explosion* blast : room.world.FindComponents<Explosion>(false)) return blast;
        return nullptr;
    }
};
} // namespace

// A placed bomb burns 65 steps of "start", warns for 20 steps of "almost", then blasts all within
// 40 at the end of "explode", digging on the blast's third step; a curse bomb burns 90, spares the
// dirt and the pickups and carries the chain one link on.
TEST_F(BombTest, TheFuseRunsThroughItsAnimationsIntoTheBlast)
{
    const struct {
        const char* what;
        bool curse;
        int startSteps;
    } cases[] = {{"a placed bomb", false, 65}, {"a curse bomb", true, 90}};
    for (const auto& c : cases) {
        Bomb& bomb = MakeBomb();
        Player& hero = room.scene->CreateObject("hero").AddComponent<Player>();
        if (c.curse) bomb.OnBombCurseSpawn(&hero, 2);
        const int telegraphs = pool->Live("explosion telegraph small");
        int almostAt = 0;
        for (int step = 1; step <= 200 && !almostAt; ++step) {
            room.Frame();
            if (bomb.m_Anim->GetCurrentAnimation() == Bomb::kAlmost) almostAt = step;
        }
        EXPECT_NEAR(almostAt, c.startSteps, 1) << c.what;
        EXPECT_EQ(pool->Live("explosion telegraph small"), telegraphs + 1) << c.what;
        const int dirt = room.DirtCount();
        const int goneAfter = StepsUntilGone(bomb);
        EXPECT_GT(goneAfter, 20) << c.what;
        Explosion* blast = LiveBlast();
        ASSERT_NE(blast, nullptr) << c.what;
        const DoDamage& d = *blast->Damage();
        EXPECT_FLOAT_EQ(blast->Radius(), 40.0f);
        EXPECT_EQ(d.m_DamagePoints, 3);
        EXPECT_TRUE(blast->GetObject().CompareTag("kill all"));
        EXPECT_EQ(blast->m_DigTime, 3);
        EXPECT_EQ(d.m_EnemyBlackList, (std::vector<std::string>{"TinkerZirove", "ScrapZirove"}));
        EXPECT_EQ(d.IsChainExplode, c.curse) << c.what;
        EXPECT_EQ(d.ChainExplodeCount(), c.curse ? 3 : 0) << c.what;
        EXPECT_EQ(d.m_DestroyCollectibles, !c.curse) << c.what;
        for (int i = 0; i < 4; ++i) room.Frame();
        EXPECT_EQ(room.DirtCount() < dirt, !c.curse) << c.what;
        engine::Destroy(&bomb.GetObject());
        engine::Destroy(&hero.GetObject());
        for (int i = 0; i < 4; ++i) room.Frame();
    }
}

// A bomb the vortex threw that has left the view goes without a blast or a dig.
TEST_F(BombTest, AVortexBombOutOfViewVanishesWithoutABlast)
{
    Bomb& bomb = MakeBomb();
    bomb.OnVortexSpawn();
    EXPECT_TRUE(bomb.IsFromVortex());
    const int dirt = room.DirtCount();
    ASSERT_GT(StepsUntilGone(bomb), 0);
    EXPECT_EQ(LiveBlast(), nullptr);
    for (int i = 0; i < 4; ++i) room.Frame();
    EXPECT_EQ(room.DirtCount(), dirt);
}

// A bomb let go in the open rows above the dirt, as a rat drops one or the vortex throws one, falls
// under its gravity and rests on the dirt within a few steps (at a scale of 1 against 9.81 units/s²
// it would take 45); the vortex's fall-through
// does not take the bomb's own collider for a wall, so its collisions stay on.
TEST_F(BombTest, ADroppedOrThrownBombLandsBeforeItsFuseEnds)
{
    for (bool vortex : {false, true}) {
        SCOPED_TRACE(vortex ? "thrown by the vortex" : "dropped");
        // Clear of the wall above and 3 units over the dirt.
        const engine::Vec3 at = room.level->GetObject().Position() + digtest::CellCentre(11, 2) + engine::Vec3{0.0f, -3.0f, 0.0f};
        engine::SceneObject* object = engine::Templates::TryInstantiate(Bomb::kTemplateName, at);
        ASSERT_NE(object, nullptr);
        Bomb& bomb = *object->GetComponent<Bomb>();
        if (vortex) bomb.OnVortexSpawn();
        const float dirtTop = room.level->GetObject().Position().y - 8.0f * 4.0f;
        int landedAt = 0;
        for (int step = 1; step <= Bomb::kDefaultStartTimer && !landedAt; ++step) {
            room.Frame();
            if (bomb.GetObject().Position().y < dirtTop + 6.5f) landedAt = step;
        }
        EXPECT_GT(landedAt, 0) << "still in the air when the fuse turns";
        EXPECT_LT(landedAt, 12);
        for (int i = 0; i < 10; ++i) room.Frame();
        EXPECT_GT(bomb.GetObject().Position().y, dirtTop) << "it rests on the dirt, not in it";
        EXPECT_TRUE(bomb.m_FallsThroughWallsOnOverlap->CollisonEnabled);
        engine::Destroy(object);
        room.Frame();
    }
}

// An ambush brings a hidden bomb in white: full for five rendered frames, then 0.15 less a frame.
TEST_F(BombTest, AnAmbushBringsTheBombInWithAWhiteFlash)
{
    Bomb& bomb = MakeBomb();
    bomb.GetObject().SetActive(false);
    bomb.AppearForAmbush();
    EXPECT_TRUE(bomb.GetObject().ActiveSelf());
    auto intensity = [&] { return bomb.m_SpriteRenderer->GetMaterial()->GetFloat("_Intensity"); };
    std::vector<float> seen;
    for (int frame = 0; frame < 13; ++frame) {
        seen.push_back(intensity());
        room.Frame();
    }
    // The frame it appears in is the first of the five.
    EXPECT_FLOAT_EQ(seen[0], 1.0f);
    EXPECT_FLOAT_EQ(seen[4], 1.0f);
    EXPECT_NEAR(seen[5], 0.85f, 1e-4f);
    EXPECT_NEAR(seen[6], 0.70f, 1e-4f);
    EXPECT_FLOAT_EQ(seen.back(), 0.0f);
}

// A cell arms when the hero comes within 40, flashes two steps lit and two dark for eight steps,
// then starts; it blasts within 30 with its own ID.
TEST_F(BombTest, ABombCellArmsNearTheHeroFlashesAndBlasts)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(BombCell::kTemplateName, InDirt());
    ASSERT_NE(object, nullptr);
    BombCell& cell = *object->GetComponent<BombCell>();
    StageController* stage = StageController::Instance();
    ASSERT_NE(stage, nullptr);
    engine::SceneObject& heroObject = room.scene->CreateObject("hero");
    Player& hero = heroObject.AddComponent<Player>();
    stage->m_Player = &hero;
    heroObject.SetPosition(InDirt() + engine::Vec3{41.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) room.Frame();
    EXPECT_FALSE(cell.IsActivated());

    heroObject.SetPosition(InDirt() + engine::Vec3{39.0f, 0.0f, 0.0f});
    auto intensity = [&] { return cell.m_Rend->GetMaterial()->GetFloat("_Intensity"); };
    std::vector<float> flashes;
    for (int i = 0; i < 8; ++i) {
        room.Frame();
        flashes.push_back(intensity());
    }
    EXPECT_TRUE(cell.IsActivated());
    EXPECT_EQ(flashes, (std::vector<float>{1, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(cell.TintTimer(), -1);
    EXPECT_EQ(cell.m_Anim->GetCurrentAnimation(), "start");
    for (int i = 0; i < 100 && object->ActiveSelf(); ++i) room.Frame();
    EXPECT_FALSE(object->ActiveSelf());
    Explosion* blast = LiveBlast();
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->m_ID, BombCell::kBlastId);
    EXPECT_FLOAT_EQ(blast->Radius(), 30.0f);
    EXPECT_TRUE(blast->GetObject().CompareTag("kill all"));
    stage->m_Player = nullptr;
}

// A vortex trail spark takes three draws of the run's generator: its variant first, then its point
// within the spread and its mirror, a bomb's trail drawing the point first and the vortex's own
// the mirror first. The spark lands where the point draw says.
TEST_F(BombTest, AVortexTrailSparkDrawsVariantPointAndMirrorInItsCallersOrder)
{
    const struct {
        bool mirrorFirst;
        engine::DrawKind second, third;
    } cases[] = {{false, engine::DrawKind::INSIDE_UNIT_CIRCLE, engine::DrawKind::RANGE_INT},
                 {true, engine::DrawKind::RANGE_INT, engine::DrawKind::INSIDE_UNIT_CIRCLE}};
    const engine::Vec3 at{40.0f, -30.0f, 0.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mirrorFirst);
        const int before = pool->Live("bomb vortex trail");
        engine::RandomDrawRecorder draws;
        Bomb::SpawnVortexTrail(at, 8.0f, c.mirrorFirst);
        ASSERT_EQ(draws.Count(), 3);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[0].a, 0.0);
        EXPECT_EQ(draws.Draws()[0].b, 1.0);   // one variant in this pool
        EXPECT_EQ(draws.Draws()[1].kind, c.second);
        EXPECT_EQ(draws.Draws()[2].kind, c.third);
        const engine::DrawRecord& mirror = draws.Draws()[c.mirrorFirst ? 1 : 2];
        EXPECT_EQ(mirror.a, 0.0);
        EXPECT_EQ(mirror.b, 2.0);
        const engine::DrawRecord& point = draws.Draws()[c.mirrorFirst ? 2 : 1];
        EXPECT_EQ(pool->Live("bomb vortex trail"), before + 1);
        bool found = false;
        for (const auto& h : pool->pool->objNames.find("bomb vortex trail0")->second.objs) {
            if (!h || h->IsDestroyed() || !h->ActiveSelf()) continue;
            const engine::Vec3 p = h->Position();
            if (std::abs(p.x - (at.x + 8.0f * static_cast<float>(point.result))) < 1e-3f &&
                std::abs(p.y - (at.y + 8.0f * static_cast<float>(point.result2))) < 1e-3f) {
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
}
