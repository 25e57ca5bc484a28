/*
 * Checks which levels switch the wizard manager on, how many wizards it allows and how its spawn
 * timer runs. The wizards are bare named objects, so only the manager's own counting is exercised.
 * InitThreatInLevel reads the theme, the level's marker value and event flag and the generator's
 * settings; after that each step may run the timer down and add a wizard. StepsUntil turns this
 * into step counts that the tests compare with the expected delays.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/smelt/TeleportingWizardManager.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

namespace {
constexpr std::string_view kWizardManagerTestName = "wizard manager test wizard";

class TeleportingWizardManagerTest : public EnemyTest {
protected:
    TeleportingWizardManager& manager = stageObject.AddComponent<TeleportingWizardManager>();
    // Holds the two stage-wide settings the tests vary: the stage's threat flag and the switch for
    // more continuous threat.
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        manager.SetEnabled(false);
        StageController::Theme = StageController::THEME_ID::SMELT_WORKS;
        stage.m_LevelGenerator = &generator;
        stage.m_CurrentLevel = &level;
        // A bare stand-in: the manager's timing does not depend on what a wizard does.
        engine::Templates::Register(std::string(TeleportingWizardManager::kWizardTemplate),
                                    [](engine::SceneObject& root, const engine::Value&) {
                                        root.SetName(std::string(kWizardManagerTestName));
                                    });
    }
    void TearDown() override
    {
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        EnemyTest::TearDown();
    }
    // Steps until the manager holds `count` wizards; -1 past the limit.
    int StepsUntil(int count, int limit = 2000)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed(1);
            if (manager.WizardsInPlay() >= count) return i;
        }
        return -1;
    }
};

TEST_F(TeleportingWizardManagerTest, SwitchesOnForSpawnerMarkersOrTheStagesRule)
{
    struct Case {
        const char* name;
        StageController::THEME_ID theme;
        int value;
        bool stageRule;
        bool noEvent;
        bool more;
        bool enabled;
        int maxWizards;
    };
    using T = StageController::THEME_ID;
    // Only the combination of a marker and the extra-threat setting raises the quota to 2. Three
    // markers on a level without events still leave the manager off.
    const Case cases[] = {
        {"a marker", T::SMELT_WORKS, 1, false, false, false, true, 1},
        {"more threat: two", T::SMELT_WORKS, 1, false, false, true, true, 2},
        {"no marker", T::SMELT_WORKS, 0, false, false, false, false, 1},
        {"no marker, but the stage has the threat", T::SMELT_WORKS, 0, true, false, false, false, 1},
        {"no events", T::SMELT_WORKS, 3, false, true, false, false, 1},
        {"another theme", T::HIVE, 2, false, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        manager.SetEnabled(false);
        // Reset for each case, because the second row leaves the quota at 2 and the rows that stay
        // off do not have to write it.
        manager.m_MaxWizards = 1;
        level.m_ContinuousThreat1Value = c.value;
        level.m_NoEvent = c.noEvent;
        generator.m_ContinuousThreatInStage_1 = c.stageRule;   // the level has no top entrance
        generator.m_WellParameters->moreContinuousThreat = c.more;
        manager.InitThreatInLevel(level);
        EXPECT_EQ(manager.IsEnabled(), c.enabled);
        EXPECT_EQ(manager.m_MaxWizards, c.maxWizards);
    }
}

TEST_F(TeleportingWizardManagerTest, SpawnsAt120Then50Or350And600AfterAKill)
{
    level.m_ContinuousThreat1Value = 1;
    generator.m_WellParameters->moreContinuousThreat = true;   // two wizards
    manager.InitThreatInLevel(level);
    ASSERT_EQ(manager.m_MaxWizards, 2);
    // The delay set after a spawn depends on whether the quota is filled. The first wizard comes
    // on step 120 and leaves room, so the timer becomes 50; the second comes 50 steps later, fills
    // the quota and sets 350.
    EXPECT_EQ(StepsUntil(1), 120);
    EXPECT_EQ(manager.m_SpawnTimer, 50) << "room for another";
    EXPECT_EQ(StepsUntil(2), 50);
    EXPECT_EQ(manager.m_SpawnTimer, 350) << "the quota is filled";
    StepFixed(100);
    EXPECT_EQ(manager.m_SpawnTimer, 350) << "the timer stands while the quota is full";

    engine::SceneObject* killed = manager.m_Wizards.front().Get();
    ASSERT_TRUE(killed);
    engine::Destroy(killed);
    StepFixed(1);
    // Called after the step that removes the wizard. In the other order that step could already
    // take one off the 600, and the count below would not be exact.
    manager.SetTimerOnDeath();
    EXPECT_EQ(manager.m_Wizards.size(), 1u);
    EXPECT_EQ(StepsUntil(2), 600);

    // With one wizard allowed, a filled quota waits 350 once its wizard is gone.
    manager.m_MaxWizards = 1;
    for (auto& wizard : manager.m_Wizards) engine::Destroy(wizard.Get());
    StepFixed(1);
    // One step from a spawn: the next step adds the single allowed wizard. As that fills the quota
    // at once, the new delay is 350 and not 50.
    manager.m_SpawnTimer = 1;
    EXPECT_EQ(StepsUntil(1), 1);
    EXPECT_EQ(manager.m_SpawnTimer, 350);
}

TEST_F(TeleportingWizardManagerTest, AnAmbushThatHasNotStartedHoldsTheTimer)
{
    level.m_ContinuousThreat1Value = 1;
    manager.InitThreatInLevel(level);
    StepFixed(1);   // the level settles its own ambush flag first
    level.m_IsAmbushRoom = true;
    const int before = manager.m_SpawnTimer;
    // The blocks of ten steps stay well below the first delay of 120, so no spawn resets the timer
    // between the checks. It stands before the ambush starts, loses 10 while it runs and stands
    // again once it is completed.
    StepFixed(10);
    EXPECT_EQ(manager.m_SpawnTimer, before);
    level.m_AmbushIsActivated = true;
    StepFixed(10);
    EXPECT_EQ(manager.m_SpawnTimer, before - 10);
    level.AmbushIsCompleted = true;
    StepFixed(10);
    EXPECT_EQ(manager.m_SpawnTimer, before - 10);
}
} // namespace
