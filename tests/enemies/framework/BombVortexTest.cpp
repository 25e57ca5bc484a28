#include <gtest/gtest.h>

#include <vector>

#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/BombVortex.hpp"
#include "enemies/framework/Explosion.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/links/StageLinks.hpp"

namespace {
// The dirt room as the stage's current level, with a hero and the vortex switched on.
class BombVortexTest : public ::testing::Test {
protected:
    digtest::DirtRoom room;
    StageController* stage = StageController::Instance();
    engine::SceneObject& heroObject = room.scene->CreateObject("hero");
    Player& hero = heroObject.AddComponent<Player>();
    PlayerInput& input = room.scene->CreateObject("input").AddComponent<PlayerInput>();

    void SetUp() override
    {
        Explosion::RegisterTemplate();
        Bomb::RegisterTemplate();
        BombVortex::RegisterTemplate();
        ASSERT_NE(stage, nullptr);
        stage->m_CurrentLevel = room.level;
        stage->m_Player = &hero;
        hero.SetUpPlayer(&input, 0);
        heroObject.SetPosition(room.level->GetObject().Position() + digtest::CellCentre(11, 2));
    }
    void TearDown() override
    {
        BombVortex::RemoveInstance();
        if (stage) stage->m_Player = nullptr;
    }
    // Bombs thrown while the recorder listened: each throw draws its offset from {-13, 0, 13}.
    static int Throws(const engine::RandomDrawRecorder& draws)
    {
        int n = 0;
        for (const engine::DrawRecord& d : draws.Draws()) n += d.kind == engine::DrawKind::RANGE_INT && d.a == 0 && d.b == 3;
        return n;
    }
    // Steps while the vortex shows up (its "spawn", then 25 idle steps before it may throw).
    void UntilItMayThrow()
    {
        for (int i = 0; i < 200 && BombVortex::Instance() && BombVortex::Instance()->StartDelay() > 0; ++i) room.Frame();
        ASSERT_EQ(BombVortex::Instance()->StartDelay(), 0);
    }
};
} // namespace

// The first volley is one bomb; a new volley is chosen every 250 allowed steps.
TEST_F(BombVortexTest, TheFirstVolleyIsOneBombAndTheNextComesAfterTheCooldown)
{
    BombVortex::Toggle(true);
    ASSERT_NE(BombVortex::Instance(), nullptr);
    UntilItMayThrow();
    engine::RandomDrawRecorder draws;
    for (int i = 0; i < 240; ++i) room.Frame();
    EXPECT_EQ(Throws(draws), 1);
    for (int i = 0; i < 20; ++i) room.Frame();
    EXPECT_GE(Throws(draws), 2);
}

// Under an input lock the vortex neither throws nor counts its cooldown.
TEST_F(BombVortexTest, NoThrowAndNoCooldownUnderAnInputLock)
{
    BombVortex::Toggle(true);
    UntilItMayThrow();
    input.DisableInput("cutscene");
    engine::RandomDrawRecorder draws;
    for (int i = 0; i < 100; ++i) room.Frame();
    EXPECT_EQ(Throws(draws), 0);
    EXPECT_EQ(BombVortex::Instance()->BombCooldownTimer(), 0);
}

// A volley's bombs: one offset and one sideways speed each, from the run's generator.
TEST_F(BombVortexTest, EachThrowDrawsItsOffsetThenItsSpeed)
{
    BombVortex::Toggle(true);
    BombVortex& vortex = *BombVortex::Instance();
    engine::RandomDrawRecorder draws;
    ASSERT_TRUE(vortex.SpawnBomb());
    ASSERT_GE(draws.Count(), 2);
    EXPECT_EQ(draws.Draws()[0].a, 0);
    EXPECT_EQ(draws.Draws()[0].b, 3);
    EXPECT_EQ(draws.Draws()[1].a, 0);
    EXPECT_EQ(draws.Draws()[1].b, 75);
    EXPECT_EQ(Throws(draws), 1);
}

// A decision room, a boss room and the like switch the stage's vortex off.
TEST_F(BombVortexTest, AStoppingRoomSwitchesTheVortexOff)
{
    StageLinks::StageHooks().bombVortex = [](StageController&, bool on) { BombVortex::Toggle(on); };
    stage->SetIsBombVortexActive(true);
    ASSERT_NE(BombVortex::Instance(), nullptr);
    room.level->m_SpecialType = SpecialRoomType::DECISION_ROOM;
    room.Frame();
    EXPECT_EQ(BombVortex::Instance(), nullptr);
    EXPECT_FALSE(stage->IsBombVortexActive());
    room.level->m_SpecialType = SpecialRoomType::NONE;
    StageLinks::StageHooks().bombVortex = nullptr;
}

// While the hero falls fast no new volley starts (the choice is asked again every 25 allowed steps);
// only the first, chosen before any fall was measured, is thrown.
TEST_F(BombVortexTest, NoVolleyStartsWhileTheHeroFallsFast)
{
    BombVortex::Toggle(true);
    UntilItMayThrow();
    engine::RandomDrawRecorder draws;
    engine::Vec3 p = heroObject.Position();
    for (int i = 0; i < 400; ++i) {
        p.y -= 12.0f;
        heroObject.SetPosition(p);
        room.Frame();
    }
    EXPECT_EQ(Throws(draws), 1);
    EXPECT_LT(BombVortex::Instance()->PlayerFallingCoeff(), -10.0f);
}

// Rainbow sparkles: each takes its x then its y within the view from the run's generator, then the
// wait for the next one, a whole 10 to 39 steps; the next sparkle comes exactly that many steps on.
TEST_F(BombVortexTest, EachRainbowSparkleDrawsItsPlaceThenTheWaitForTheNext)
{
    engine::Templates::Register("t rainbow sparkle", [](engine::SceneObject&, const engine::Value&) {});
    pooltest::PoolScope pool(
        pooltest::PoolScope::Entries{R"({"name": "rainbow sparkle", "total": 1, "expandPool": true, "variants": ["t rainbow sparkle"]})"},
        room.world, ::testing::TempDir());
    CameraController& camera = room.scene->CreateObject("Main Camera").AddComponent<CameraController>();
    room.Frame();
    camera.SetEnabled(false);
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    BombVortex::Toggle(true);
    ASSERT_NE(BombVortex::Instance(), nullptr);
    engine::RandomDrawRecorder draws;
    std::vector<int> sparkleSteps, waits;
    for (int step = 0; step < 400; ++step) {
        draws.Clear();
        room.Frame();
        const std::vector<engine::DrawRecord>& d = draws.Draws();
        for (size_t i = 0; i < d.size(); ++i) {
            if (d[i].kind != engine::DrawKind::RANGE_INT || d[i].a != 10.0 || d[i].b != 40.0) continue;
            ASSERT_GE(i, 2u);
            EXPECT_EQ(d[i - 2].kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_EQ(d[i - 2].a, -200.0);
            EXPECT_EQ(d[i - 2].b, 200.0);
            EXPECT_EQ(d[i - 1].kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_EQ(d[i - 1].a, -120.0);
            EXPECT_EQ(d[i - 1].b, 120.0);
            sparkleSteps.push_back(step);
            waits.push_back(static_cast<int>(d[i].result));
        }
    }
    ASSERT_GE(sparkleSteps.size(), 5u);
    for (size_t k = 1; k < sparkleSteps.size(); ++k) EXPECT_EQ(sparkleSteps[k] - sparkleSteps[k - 1], waits[k - 1]) << k;
    EXPECT_GT(pool.Live("rainbow sparkle"), 0);
}

// While the hero's ghost is out the vortex keeps its height as the view moves; once the ghost is
// back it eases a tenth of the way a frame to the top of the view and then sits there again.
TEST_F(BombVortexTest, WhileTheGhostIsOutTheVortexKeepsItsHeightThenEasesBack)
{
    struct GhostGear : IHeroGearLink {
        bool out = false;
        bool GhostCastOut(const Player&) const override { return out; }
    } gear;
    HeroGearLink::Install(&gear);
    CameraController& camera = room.scene->CreateObject("Main Camera").AddComponent<CameraController>();
    room.Frame();
    camera.SetEnabled(false);
    camera.HEIGHT = 120.0f;
    BombVortex::Toggle(true);
    ASSERT_NE(BombVortex::Instance(), nullptr);
    engine::SceneObject& vortex = BombVortex::Instance()->GetObject();
    for (int i = 0; i < 3; ++i) room.Frame();
    const float top = camera.GetFloatPosition().y + camera.HEIGHT - BombVortex::camTopOffset;
    EXPECT_FLOAT_EQ(vortex.Position().y, top);
    gear.out = true;
    camera.HEIGHT = 80.0f;
    for (int i = 0; i < 5; ++i) room.Frame();
    EXPECT_FLOAT_EQ(vortex.Position().y, top) << "held while the ghost is out";
    gear.out = false;
    room.Frame();
    const float lower = top - 40.0f;
    EXPECT_NEAR(vortex.Position().y, top + (lower - top) * 0.1f, 0.01f);
    for (int i = 0; i < 100; ++i) room.Frame();
    EXPECT_FLOAT_EQ(vortex.Position().y, lower);
    HeroGearLink::Install(nullptr);
}
