// The shaft's scroll (overlapping slow-downs, a stop eased in and out, the strip that wraps to the
// top) and the death manager (a revive counts as dead for the floor, not as the final death).
#include <gtest/gtest.h>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/objects/PathInfoSign.hpp"

namespace {

constexpr float kForeground = 600.0f;
constexpr float kBackground = 420.0f;
constexpr float kSlowForeground = 180.0f;

class BlackZiroveSceneryTest : public engine::test::WorldTest {};

TEST_F(BlackZiroveSceneryTest, OverlappingSlowDownsKeepTheScrollSlowThenJumpBack)
{
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    Intro::OnStartIntroEvent.Invoke();            // the intro slows it
    RidurUnstick::OnStickInWallEvent.Invoke();    // and a stuck drill
    EXPECT_FLOAT_EQ(bg.targetForegroundSpeed, kSlowForeground);
    bg.Step();
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground + (kSlowForeground - kForeground) * 0.05f);
    Intro::OnStopIntroEvent.Invoke();
    EXPECT_TRUE(bg.IsSlowed());
    EXPECT_FLOAT_EQ(bg.targetForegroundSpeed, kSlowForeground);
    RidurUnstick::OnUnstickFromWallEvent.Invoke();
    EXPECT_FALSE(bg.IsSlowed());
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground);   // at once, not eased
    EXPECT_FLOAT_EQ(bg.BackgroundSpeed, kBackground);
}

TEST_F(BlackZiroveSceneryTest, AStopOverridesTheSlowAndEasesBackAfterwards)
{
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    bg.StartSlow();
    BlackZirovePlayerDeathManager::OnPlayerDeadEvent.Invoke();
    EXPECT_TRUE(bg.IsStopped());
    bg.Step();
    EXPECT_FLOAT_EQ(bg.ForegroundSpeed, kForeground * (1.0f - 0.08f));
    for (int i = 0; i < 400; ++i) bg.Step();
    EXPECT_LT(bg.ForegroundSpeed, 0.01f);
    BlackZirovePlayerDeathManager::OnPlayerStopDeadEvent.Invoke();
    bg.Step();
    EXPECT_NEAR(bg.ForegroundSpeed, kSlowForeground * 0.05f, 0.01f);   // toward the slow target, 5 % a step

    // The boss's defeat stops it for good.
    BlackZiroveBoss::OnDefeatedEvent.Invoke();
    EXPECT_TRUE(bg.IsStopped());
}

TEST_F(BlackZiroveSceneryTest, CopiesStackBelowThenAboveAndTheLowestWrapsToTheTop)
{
    struct Case {
        int copy;
        float offset;
    };
    for (const Case c : {Case{1, -64.0f}, Case{2, 64.0f}, Case{3, -128.0f}, Case{4, 128.0f}, Case{5, -192.0f}}) {
        EXPECT_FLOAT_EQ(BlackZiroveBackground::CopyOffset(c.copy, 64.0f), c.offset) << c.copy;
    }

    engine::SceneObject& root = world.CreateObject("background");
    BlackZiroveBackground::ScrollingGroup g;
    g.height = 64.0f;
    g.speed = BlackZiroveBackground::SPEED::FOREGROUND;
    for (int i = 0; i <= 2; ++i) {
        engine::SceneObject& strip = root.CreateChild("strip");
        strip.SetLocalPosition(engine::Vec3{0.0f, BlackZiroveBackground::CopyOffset(i, 64.0f), 0.0f});
        g.renderersToMove.emplace_back(&strip);
    }
    engine::SceneObject* lowest = g.renderersToMove[1].Get();
    auto& bg = root.AddComponent<BlackZiroveBackground>();
    bg.scrollingGroups.push_back(std::move(g));
    bg.SetUpGroups();
    ASSERT_EQ(bg.scrollingGroups[0].renderersToMove.back().Get(), lowest);
    // 12 units a step at full speed: the sixth step passes one strip's height.
    const float perStep = kForeground * static_cast<float>(engine::Time::FixedDeltaTime());
    int steps = 0;
    while (bg.scrollingGroups[0].renderersToMove.front().Get() != lowest && steps < 20) {
        bg.Step();
        ++steps;
    }
    EXPECT_EQ(steps, static_cast<int>(64.0f / perStep) + 1);
    // Moved on top of the highest: the three strips stay one height apart.
    const auto& strips = bg.scrollingGroups[0].renderersToMove;
    EXPECT_NEAR(strips[0]->LocalPosition().y - strips[1]->LocalPosition().y, 64.0f, 0.001f);
    EXPECT_NEAR(strips[1]->LocalPosition().y - strips[2]->LocalPosition().y, 64.0f, 0.001f);
}

TEST_F(BlackZiroveSceneryTest, ARevivingHeroIsCaughtButOnlyAFinalDeathIsAnnounced)
{
    engine::SceneObject& levelObject = world.CreateObject("Level test(0)");
    levelObject.SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 32;
    BlackZirovePlayerDeathManager& deaths = world.CreateObject("deaths").AddComponent<BlackZirovePlayerDeathManager>();
    deaths.Init(nullptr, &level, -274.0f);
    EXPECT_FLOAT_EQ(deaths.GetObject().Position().x, 100.0f + 256.0f);
    const auto* box = deaths.solidFloor->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->Size().x, 512.0f);
    EXPECT_FLOAT_EQ(box->Offset().y + box->Size().y * 0.5f, 0.0f);   // its top is the screen's foot

    bool down = false;
    bool final = false;
    deaths.isDeadOrReviving = [&down] { return down; };
    deaths.isDeadAndWontRevive = [&final] { return final; };
    int finals = 0;
    const uint64_t token = BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.AddListener([&finals] { ++finals; });
    struct Step {
        bool down;
        bool final;
        bool floor;
        int finals;
    };
    // A revive: down, then up again; later the final death.
    const Step kSteps[] = {{false, false, false, 0}, {true, false, true, 0}, {false, false, false, 0},
                           {true, true, true, 1},    {true, true, true, 1}};
    for (const Step& s : kSteps) {
        down = s.down;
        final = s.final;
        deaths.Step();
        EXPECT_EQ(deaths.IsFloorEnabled(), s.floor);
        EXPECT_EQ(finals, s.finals);
    }
    BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.RemoveListener(token);
}

// Effects counted on the pool: the wall cling's sparks and debris on the stage's frame count, the
// stuck drill's bursts, and the embers every seventh rendered frame.
class BlackZiroveEffectsTest : public engine::test::WorldTest {
protected:
    std::filesystem::path PoolDir()
    {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "black_zirove_pool";
        std::filesystem::create_directories(dir);
        return dir;
    }
};

TEST_F(BlackZiroveEffectsTest, WallClingThrowsASparkEveryTenFramesAndDebrisEverySixteen)
{
    pooltest::PoolScope pool(world, PoolDir(), {"break_spark", "warning debris"});
    ASSERT_NE(pool.pool, nullptr);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& o = world.CreateObject("black zirove");
    o.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
    Enemy& enemy = o.AddComponent<Enemy>();
    enemy.StartingHealth = enemy.m_Health = 30.0f;
    engine::SceneObject& anchors = o.CreateChild("anchors");
    anchors.CreateChild("wall cling particle");
    BlackZiroveBoss& boss = o.AddComponent<BlackZiroveBoss>();
    BlackZiroveBossValues values;
    boss.values = &values;
    boss.anchorParent = &anchors;
    boss.GetReferences();
    boss.InitStates();
    boss.sharedData.shouldPlayWallClingParticles = true;
    for (int frame = 1; frame <= 80; ++frame) {
        stage.m_Timer = frame;
        boss.OnPhysicsUpdate();
    }
    EXPECT_EQ(pool.Live("break_spark"), 8);
    EXPECT_EQ(pool.Live("warning debris"), 5);
    boss.sharedData.shouldPlayWallClingParticles = false;
    stage.m_Timer = 160;
    boss.OnPhysicsUpdate();
    EXPECT_EQ(pool.Live("break_spark"), 8);
}

TEST_F(BlackZiroveEffectsTest, StuckDrillBurstsDebrisThenSparksAndCrumblesWhileStuck)
{
    pooltest::PoolScope pool(world, PoolDir(), {"break_spark", "warning debris"});
    ASSERT_NE(pool.pool, nullptr);
    engine::SceneObject& o = world.CreateObject("drill");
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetType(engine::BodyType::KINEMATIC);
    body.SetGravityScale(0.0f);
    BlackZiroveRocketRidur& drill = o.AddComponent<BlackZiroveRocketRidur>();
    drill.bobPivot = &o.CreateChild("bob");
    drill.around.levelLeftX = [] { return 0.0f; };
    drill.around.levelWidth = [] { return 512.0f; };
    drill.around.cameraX = [] { return 256.0f; };
    drill.Init({256.0f, 100.0f, 0.0f}, false);
    drill.OnBossIntroEnded();
    drill.values.hitRidurMovement.reset();
    drill.Hit(true, {200.0f, 150.0f, 0.0f});
    for (int i = 0; i < 80 && drill.CurrentStateName() != "RidurUnstick"; ++i) drill.Step();
    ASSERT_EQ(drill.CurrentStateName(), "RidurUnstick");
    const int sparksBefore = pool.Live("break_spark");
    EXPECT_EQ(pool.Live("warning debris"), 5 + 5 + 4);
    for (int i = 0; i < 8; ++i) drill.Step();
    EXPECT_EQ(pool.Live("break_spark") - sparksBefore, 2);      // every fourth step
    EXPECT_EQ(pool.Live("warning debris"), 5 + 5 + 4 + 4);      // every second step
}

TEST_F(BlackZiroveEffectsTest, EmbersFallEverySeventhFrameOnceTheSpawnerIsGivenItsBackground)
{
    pooltest::PoolScope pool(world, PoolDir(), {"zirovemare ember"});
    ASSERT_NE(pool.pool, nullptr);
    auto& spawner = world.CreateObject("embers").AddComponent<BlackZiroveZirovemareEmberParticleSpawner>();
    EXPECT_FALSE(spawner.Step(7));   // not initialised yet
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    spawner.Init(&bg);
    int made = 0;
    for (uint64_t frame = 1; frame <= 28; ++frame) made += spawner.Step(frame) ? 1 : 0;
    EXPECT_EQ(made, 4);
    EXPECT_EQ(pool.Live("zirovemare ember"), 4);
}

// An ember of the fight falls with the foreground scroll times its own factor (from [0.75, 1.1],
// halved), slows and stops with it, and rises again as an ordinary ember once back in the pool.
TEST_F(BlackZiroveEffectsTest, AnEmberFallsWithTheForegroundScrollByItsOwnFactor)
{
    PathInfoSign::RegisterTemplates();   // the shipped ember, with its motion
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{R"({"name": "zirovemare ember", "total": 1, "expandPool": true,
                                                              "variants": ["zirovemare ember"]})"},
                             world, PoolDir());
    ASSERT_NE(pool.pool, nullptr);
    auto& spawner = world.CreateObject("embers").AddComponent<BlackZiroveZirovemareEmberParticleSpawner>();
    BlackZiroveBackground& bg = world.CreateObject("background").AddComponent<BlackZiroveBackground>();
    spawner.Init(&bg);
    engine::SceneObject* ember = spawner.Step(7);
    ASSERT_NE(ember, nullptr);
    auto* particle = ember->GetComponent<ZirovemareEmberParticle>();
    ASSERT_NE(particle, nullptr);
    ASSERT_TRUE(particle->IsBoundToScroll());
    const float factor = particle->BackgroundFactor();
    EXPECT_GE(factor, 0.375f);
    EXPECT_LE(factor, 0.55f);
    const float step = static_cast<float>(engine::Time::FixedDeltaTime());
    bg.SetEnabled(false);   // its speed is set by hand below, not eased
    struct Case {
        const char* when;
        float speed;
    };
    for (const Case c : {Case{"full speed", 600.0f}, Case{"slowed", 180.0f}, Case{"stopped", 0.0f}}) {
        bg.ForegroundSpeed = c.speed;
        const float y = ember->Position().y;
        StepFixed();
        EXPECT_NEAR(ember->Position().y - y, -c.speed * factor * step, 1e-3f) << c.when;
    }
    // Back in the pool and out again somewhere else: an ordinary rising ember.
    ember->SetActive(false);
    ember->SetActive(true);
    EXPECT_FALSE(particle->IsBoundToScroll());
}

} // namespace
