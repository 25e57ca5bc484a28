#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/ContinuousEnemySpawning.hpp"
#include "enemies/air/FuzzFly.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

using THEME_ID = StageController::THEME_ID;

namespace {
// The spawner's step run by hand, so a new fly is seen before its own first step.
class SteppedSpawner : public ContinuousEnemySpawning {
public:
    void Tick() { OnFixedUpdate(); }
};

class FuzzFlyThreatTest : public EnemyTest {
protected:
    SteppedSpawner& spawner = stageObject.AddComponent<SteppedSpawner>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        StageController::Theme = THEME_ID::MUSHROOM;
        FuzzFly::RegisterTemplate();
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        spawner.SetEnabled(false);
    }
    void TearDown() override
    {
        StageController::Theme = THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }
    int Flies() const
    {
        int n = 0;
        for (const auto& fly : spawner.m_FuzzFlies) n += fly ? 1 : 0;
        return n;
    }
};
} // namespace

// The level's markers set the pace and the limit; a well with more threat and a tutorial chunk
// override them; outside the first theme, without markers or with the no-event marker it stays off.
TEST_F(FuzzFlyThreatTest, TheLevelsMarkersSetThePaceAndTheLimit)
{
    struct Case {
        const char* what;
        THEME_ID theme;
        int markers;
        bool noEvent, tutorial, more;
        bool on;
        int frequency, max;
    };
    const Case cases[] = {
        {"one marker", THEME_ID::MUSHROOM, 1, false, false, false, true, 290, 1},
        {"two markers", THEME_ID::MUSHROOM, 2, false, false, false, true, 170, 2},
        {"four markers", THEME_ID::MUSHROOM, 4, false, false, false, true, 90, 4},
        {"a well with more threat", THEME_ID::MUSHROOM, 2, false, false, true, true, 80, 5},
        {"a tutorial chunk", THEME_ID::MUSHROOM, 3, false, true, true, true, 290, 1},
        {"no markers", THEME_ID::MUSHROOM, 0, false, false, false, false, 0, 0},
        {"the no-event marker", THEME_ID::MUSHROOM, 2, true, false, false, false, 0, 0},
        {"another theme", THEME_ID::WATER, 2, false, false, false, false, 0, 0},
    };
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        level.m_ContinuousThreat1Value = c.markers;
        level.m_NoEvent = c.noEvent;
        level.m_IsTutorialChunk = c.tutorial;
        generator.m_WellParameters->moreContinuousThreat = c.more;
        spawner.SetEnabled(false);
        spawner.InitThreatInLevel(level);
        EXPECT_EQ(spawner.IsEnabled(), c.on);
        if (c.on) {
            EXPECT_EQ(spawner.m_Frequency, c.frequency);
            EXPECT_EQ(spawner.m_MaxEnemiesAtOnce, c.max);
        }
    }
}

// A level whose threat rose gets its first fly 20 steps after entry; each spawn draws the side, then
// the offset, from the run's generator; with the limit reached the count waits at 0.
TEST_F(FuzzFlyThreatTest, FliesComeFromTheDrawnSideUpToTheLimit)
{
    level.m_ContinuousThreat1Value = 2;
    spawner.InitThreatInLevel(level);
    ASSERT_TRUE(spawner.IsEnabled());
    spawner.SetEnabled(false);
    engine::RandomDrawRecorder draws;
    for (int i = 0; i < 19; ++i) spawner.Tick();
    EXPECT_EQ(Flies(), 0);
    EXPECT_EQ(draws.Count(), 0);
    spawner.Tick();
    ASSERT_EQ(Flies(), 1);
    ASSERT_EQ(draws.Count(), 2);
    ASSERT_GE(draws.Count(), 2);
    EXPECT_EQ(draws.Draws()[0].b, 2.0);   // the side
    EXPECT_EQ(draws.Draws()[1].b, 8.0);   // the offset
    const bool left = draws.Draws()[0].result == 0.0;
    const engine::Vec3 offset = spawner.m_Positions[static_cast<size_t>(draws.Draws()[1].result)];
    engine::SceneObject* fly = spawner.m_FuzzFlies.front().Get();
    ASSERT_NE(fly, nullptr);
    const float x = left ? 160.0f - 200.0f + offset.x : 160.0f + 200.0f - offset.x;
    EXPECT_FLOAT_EQ(fly->Position().x, x);
    EXPECT_FLOAT_EQ(fly->Position().y, 160.0f - 120.0f + offset.y);
    const Enemy* enemy = fly->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->m_GoingRight, left);
    EXPECT_EQ(enemy->m_GemValue, 0);
    EXPECT_FLOAT_EQ(enemy->m_DestroyPastOffscreenDistance, 80.0f);
    EXPECT_FLOAT_EQ(enemy->m_ReactFrontDist, 1000.0f);

    spawner.SetEnabled(true);
    StepFixed(170);
    EXPECT_EQ(Flies(), 2);
    StepFixed(400);
    EXPECT_EQ(Flies(), 2) << "the limit";
    EXPECT_EQ(spawner.m_Timer, 0);
}

// Positions inside, or within 24 units of, a level of another location or the decision room are
// never used; a level of the same location is not banned.
TEST_F(FuzzFlyThreatTest, BannedChunksAreOtherLocationsAndTheDecisionRoom)
{
    engine::SceneObject& otherObject = world.CreateObject("Level other(1)");
    Level& other = otherObject.AddComponent<Level>();
    other.m_Width = 10;
    other.m_Height = 10;
    otherObject.SetPosition(engine::Vec3{400.0f, 320.0f, 0.0f});
    stage.levels = {&level, &other};
    const engine::Vec3 inside{450.0f, 300.0f, 0.0f};
    const engine::Vec3 margin{380.0f, 300.0f, 0.0f};
    const engine::Vec3 outside{370.0f, 300.0f, 0.0f};
    EXPECT_FALSE(ContinuousEnemySpawning::IsInsideBannedChunk(inside)) << "same location";
    other.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    EXPECT_TRUE(ContinuousEnemySpawning::IsInsideBannedChunk(inside));
    other.m_SpecialType = SpecialRoomType::NONE;
    other.m_LocationId = level.m_LocationId + 1;
    EXPECT_TRUE(ContinuousEnemySpawning::IsInsideBannedChunk(inside));
    EXPECT_TRUE(ContinuousEnemySpawning::IsInsideBannedChunk(margin));
    EXPECT_FALSE(ContinuousEnemySpawning::IsInsideBannedChunk(outside));
    EXPECT_FALSE(ContinuousEnemySpawning::IsInsideBannedChunk({160.0f, 160.0f, 0.0f})) << "the current level";
    stage.levels.clear();
}
