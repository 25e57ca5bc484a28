/*
 * Checks what a level does over fixed steps: keeping its list of reset objects, timing how long it
 * has not been the current location, and dropping lava sparks. The context decides theme, stage
 * and lava, and a template registered for the sparks only counts how often it is built. The spark
 * tests compare that counter before and after a step, so one step's sparks are known exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"

namespace {

// Lives outside the fixture because the template's builder is registered once for the whole suite
// and outlasts each fixture object.
int s_SparksMade = 0;

class StepContext : public DefaultLevelContext {
public:
    int CurrentLocationId() const override { return m_CurrentLocation; }
    bool IsLavaActive() const override { return m_Lava; }
    bool IsFlameJumpActiveInLevel(const Level&) const override { return m_FlameJump; }
    int m_CurrentLocation = 0;
    bool m_Lava = false;
    bool m_FlameJump = false;
};

class LevelStepTest : public engine::test::WorldTest {
protected:
    static void SetUpTestSuite()
    {
        engine::Templates::Register("lava_particle", [](engine::SceneObject&, const engine::Value&) { ++s_SparksMade; });
    }
    void SetUp() override
    {
        Level::SetContext(&context);
        // The counter survives from test to test, so it starts again from zero here.
        s_SparksMade = 0;
    }
    void TearDown() override { Level::SetContext(nullptr); }

    Level& NewLevel()
    {
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_SourceName = "step_room.xml";
        level.CreateGrid(32, 10);
        return level;
    }

    StepContext context;
};

TEST_F(LevelStepTest, ResetChildJoinsItsLevelOnceAndDestroyedEntriesAreDropped)
{
    Level& level = NewLevel();
    engine::SceneObject& kept = level.GetObject().CreateChild("kept");
    kept.AddComponent<::Reset>();
    engine::SceneObject& doomed = level.GetObject().CreateChild("doomed");
    doomed.AddComponent<::Reset>();
    // The list is read after a step, by which time both children have joined without a call from
    // the test.
    StepFixed();
    ASSERT_EQ(level.m_ResetObjects.size(), 2u);
    level.AddResetObject(kept);   // a second registration changes nothing
    EXPECT_EQ(level.m_ResetObjects.size(), 2u);

    engine::DestroyImmediate(&doomed);
    level.Deactivate();
    EXPECT_FALSE(level.m_Activated);
    // One round of Deactivate and Activate clears out the destroyed entry; the surviving object
    // keeps its place in the list.
    level.Activate(20);
    EXPECT_TRUE(level.m_Activated);
    ASSERT_EQ(level.m_ResetObjects.size(), 1u);
    EXPECT_EQ(level.m_ResetObjects[0].Get(), &kept);
}

TEST_F(LevelStepTest, NotCurrentLocationTimerCountsUntilTheLevelIsCurrentAgain)
{
    Level& level = NewLevel();
    level.m_LocationId = 3;
    context.m_CurrentLocation = 1;
    // Both timers count fixed steps, so 100 steps give 100.
    StepFixed(100);
    EXPECT_EQ(level.NotCurrentLocationIdTimer(), 100);
    EXPECT_EQ(level.m_Timer, 100);
    context.m_CurrentLocation = 3;
    // A single step in the current location sets the timer back to 0 instead of pausing it.
    StepFixed();
    EXPECT_EQ(level.NotCurrentLocationIdTimer(), 0);
}

TEST_F(LevelStepTest, LavaSparksFallOnlyWhereTheStageIsHot)
{
    struct Case {
        const char* name;
        ThemeId theme;
        int stage;
        bool lava;
        bool flameJump;
        SpecialRoomType type;
        int minSparkSteps, maxSparkSteps;   // of 400 steps
    };
    // The hub row has lava and flame jump both on, yet stage 0 allows no sparks. The bands for
    // lava tide and flame jump are centred on 200 and 100 of 400 steps, one step in two and one in
    // four.
    const Case kCases[] = {
        {"hub", ThemeId::SMELT_WORKS, 0, true, true, SpecialRoomType::NONE, 0, 0},
        {"cold theme", ThemeId::WATER, 2, true, false, SpecialRoomType::NONE, 0, 0},
        {"maze room", ThemeId::SMELT_WORKS, 2, true, false, SpecialRoomType::MAZE_NORMAL, 0, 0},
        {"lava tide", ThemeId::SMELT_WORKS, 2, true, false, SpecialRoomType::NONE, 160, 240},
        {"flame jump", ThemeId::WATER, 2, false, true, SpecialRoomType::NONE, 70, 130},
        {"smelt works", ThemeId::SMELT_WORKS, 2, false, false, SpecialRoomType::NONE, 25, 70},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        engine::Random::InitState(7);
        context.m_Theme = c.theme;
        context.m_Stage = c.stage;
        context.m_Lava = c.lava;
        context.m_FlameJump = c.flameJump;
        Level& level = NewLevel();
        level.m_SpecialType = c.type;
        int sparkSteps = 0;
        int sparks = 0;
        for (int i = 0; i < 400; ++i) {
            const int before = s_SparksMade;
            StepFixed();
            const int made = s_SparksMade - before;
            EXPECT_LE(made, 2);
            sparkSteps += made > 0;
            sparks += made;
        }
        EXPECT_GE(sparkSteps, c.minSparkSteps);
        EXPECT_LE(sparkSteps, c.maxSparkSteps);
        // A step makes at most two sparks, so a total above the number of spark steps proves that
        // some step made two.
        if (sparkSteps) EXPECT_GT(sparks, sparkSteps);   // sometimes two at once
        // A level left in the world would go on making sparks and be counted in the next case.
        engine::DestroyImmediate(&level.GetObject());
        s_SparksMade = 0;
    }
}

TEST_F(LevelStepTest, SparkStepDrawsOddsCountAndFourPerSpark)
{
    context.m_Theme = ThemeId::SMELT_WORKS;
    context.m_Stage = 1;
    context.m_Lava = true;
    NewLevel();
    for (int i = 0; i < 20; ++i) {
        engine::RandomDrawRecorder draws;
        const int before = s_SparksMade;
        StepFixed();
        const int made = s_SparksMade - before;
        // A step without sparks costs the odds draw alone. Otherwise the number of sparks is drawn
        // as well, and then four values for each: 6 draws for one spark, 10 for two.
        EXPECT_EQ(draws.Count(), made ? 2 + 4 * made : 1);
    }
}

}  // namespace
