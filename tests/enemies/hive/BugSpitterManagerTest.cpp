/*
 * Drives a BugSpitterManager through its fields and calls, in a small world with a stage object, a
 * level generator and bare levels. The fixture leaves the manager switched off; InitThreatInLevel
 * then decides from theme, threat value, entrance and generator settings whether it runs and at
 * what interval. The other tests cover the bookkeeping that spitter holes rely on: slots, wait
 * timers, stored health, giggle flags and the index -1. Theme and Stage are static, so they are
 * set before each test and put back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/hive/BugSpitterManager.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"
#include "stage/StageController.hpp"
#include "stage/StageLevelContext.hpp"

namespace {

class BugSpitterManagerTest : public engine::test::WorldTest {
protected:
    // Members initialise in declaration order, so the stage object has to stand above the
    // components that are added to it.
    engine::SceneObject& stageObject = world.CreateObject("Stage Controller");
    BugSpitterManager& manager = stageObject.AddComponent<BugSpitterManager>();
    StageController& stage = stageObject.AddComponent<StageController>();
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();

    BugSpitterManagerTest()
    {
        // Starting switched off means that a later IsEnabled() of true must come from the call
        // under test.
        manager.SetEnabled(false);
        StageController::Theme = StageController::THEME_ID::HIVE;
        StageController::Stage = 1;
        // The generator lives on its own object, so the stage needs this pointer before the
        // per-stage threat flags set on the generator can count.
        stage.m_LevelGenerator = &generator;
    }
    ~BugSpitterManagerTest() override
    {
        // Statics outlive the fixture; without this the hive theme would leak into whatever test
        // runs next in the process.
        StageController::Theme = StageController::THEME_ID::MUSHROOM;
        StageController::Stage = 0;
    }

    // With topEntrance false, m_Entrance stays as the new Level has it; no entrance of another
    // shape is put in its place.
    Level& MakeLevel(int threatValue, bool topEntrance = true)
    {
        Level& level = world.CreateObject("Level").AddComponent<Level>();
        level.m_ContinuousThreat2Value = threatValue;
        if (topEntrance) {
            level.m_Entrance = std::make_shared<RoomExit>();
            level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
            level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
        }
        return level;
    }
    // A bare object without a BugSpitter is enough here, because these tests look at nothing but
    // its active flag.
    engine::SceneObject& Hole(Level& level)
    {
        engine::SceneObject& hole = world.CreateObject("spitter hole");
        manager.RegisterHole(hole, &level);
        return hole;
    }
};

TEST_F(BugSpitterManagerTest, EachLevelSetsTheSpitIntervalOrSilencesItsHoles)
{
    struct Case {
        const char* name;
        StageController::THEME_ID theme;
        int value;
        bool stageHasThreat;
        bool topEntrance;
        bool noEvent;
        bool harder;
        bool enabled;
        int frequency;   // 7 stands for "left as it was"
        bool holesLive;
    };
    using T = StageController::THEME_ID;
    // Values 1, 2 and 3 give intervals of 150, 100 and 80, while 4 enables the manager without
    // touching the interval. A value of 0 is raised to 1 if the stage has the threat and the level
    // a top entrance, hence 150 in that row.
    const Case cases[] = {
        {"value 1", T::HIVE, 1, false, true, false, false, true, 150, true},
        {"value 2", T::HIVE, 2, false, true, false, false, true, 100, true},
        {"value 3", T::HIVE, 3, false, true, false, false, true, 80, true},
        {"value 4 keeps the interval", T::HIVE, 4, false, true, false, false, true, 7, true},
        {"value 0 in a stage without the threat", T::HIVE, 0, false, true, false, false, false, 7, false},
        {"value 0 in a stage with it counts as 1", T::HIVE, 0, true, true, false, false, true, 150, true},
        {"but not without a top entrance", T::HIVE, 0, true, false, false, false, false, 7, false},
        {"a level without events", T::HIVE, 2, false, true, true, false, false, 7, false},
        {"more threat: 60 whatever the value", T::HIVE, 3, false, true, false, true, true, 60, true},
        {"another theme", T::MUSHROOM, 2, false, true, false, false, false, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        generator.m_ContinuousThreatInStage_2 = c.stageHasThreat;
        generator.m_WellParameters->moreContinuousThreat = c.harder;
        // One manager serves all rows, so each row first undoes what the previous one set. No
        // threat value maps to 7, which makes an untouched interval easy to tell from a chosen
        // one.
        manager.SetEnabled(false);
        manager.m_Frequency = 7;
        manager.HARDER = false;
        Level& level = MakeLevel(c.value, c.topEntrance);
        level.m_NoEvent = c.noEvent;
        // A second level with its own hole shows that silencing goes by the level a hole was
        // registered with: in the rows that switch the manager off, this hole has to stay active.
        Level& other = MakeLevel(1);
        engine::SceneObject& hole = Hole(level);
        engine::SceneObject& elsewhere = Hole(other);
        manager.InitThreatInLevel(level);
        EXPECT_EQ(manager.IsEnabled(), c.enabled);
        EXPECT_EQ(manager.m_Frequency, c.frequency);
        // HARDER was cleared above, so true here was set by InitThreatInLevel. The same row
        // expects 60 where value 3 would otherwise give 80.
        EXPECT_EQ(manager.HARDER, c.harder && c.enabled);
        EXPECT_EQ(hole.ActiveSelf(), c.holesLive);
        EXPECT_TRUE(elsewhere.ActiveSelf()) << "only the level's own holes";
    }
}

TEST_F(BugSpitterManagerTest, EveryStartingLevelSetsTheManagerUpForItself)
{
    StageLevelContext context(stage);
    Level& level = MakeLevel(2);
    // Goes through the stage context instead of calling the manager directly. Value 2 must arrive
    // as an interval of 100, and the manager, off since the constructor, must be on.
    context.InitHiveSpitterThreat(level);
    EXPECT_TRUE(manager.IsEnabled());
    EXPECT_EQ(manager.m_Frequency, 100);
}

TEST_F(BugSpitterManagerTest, BugSlotsCoolDownsAndGiggles)
{
    struct Case {
        bool harder;
        std::vector<int> slots;   // four SetBugInPlay calls
        int afterSpawn;           // both wait timers after OnBugSpawn (from 5)
        int afterDeath;
    };
    // Four requests in a row: the normal mode has one slot, so the answers are 0 and three times
    // -1, with three errors logged; the harder mode has two slots, so two requests fail.
    const Case cases[] = {{false, {0, -1, -1, -1}, 5, 200}, {true, {0, 1, -1, -1}, 60, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.harder);
        // A new manager per row keeps slots, timers and health of the first row out of the second.
        BugSpitterManager& m = world.CreateObject("m").AddComponent<BugSpitterManager>();
        m.HARDER = c.harder;
        m.m_Frequency = 60;
        engine::LogCapture log;
        std::vector<int> slots;
        for (int i = 0; i < 4; ++i) slots.push_back(m.SetBugInPlay());
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(log.Count(BugSpitterManager::kNoFreeSlotError), c.harder ? 2 : 3);
        // Freeing -1 is reported as a bad index. That differs from the health and giggle
        // accessors, which let -1 pass quietly.
        m.UpdateBugNotInPlay(-1);
        EXPECT_TRUE(log.Contains(BugSpitterManager::kBadIndexError));
        m.UpdateBugNotInPlay(0);
        EXPECT_EQ(m.SetBugInPlay(), 0) << "a freed slot is taken again";

        // Has to come before the timers are written below, since it checks the state a new manager
        // starts in.
        EXPECT_TRUE(m.IsACooldownElapsed()) << "the first spitter may appear at once";
        m.m_WaitTimers = {5, 5};
        // Both timers react although one bug spawned: the harder mode lifts them from 5 to 60, the
        // normal mode leaves them at 5. A death then sets both to 300 or 200.
        m.OnBugSpawn(0);
        EXPECT_EQ(m.m_WaitTimers[0], c.afterSpawn);
        EXPECT_EQ(m.m_WaitTimers[1], c.afterSpawn);
        m.OnBugDead(0);
        EXPECT_EQ(m.m_WaitTimers[0], c.afterDeath);
        EXPECT_FALSE(m.IsACooldownElapsed());

        // Slot 1 stores health in the normal mode too, where SetBugInPlay hands out slot 0 alone;
        // the storage does not shrink with the mode.
        EXPECT_FLOAT_EQ(m.SetBugHealth(1, 2.5f), 2.5f);
        EXPECT_FLOAT_EQ(m.GetBugHealth(1), 2.5f);
        EXPECT_FLOAT_EQ(m.GetBugHealth(0), 0.0f) << "a fresh slot";
        m.DoGiggle(1);
        EXPECT_TRUE(m.GetGiggle(1));
        EXPECT_FALSE(m.GetGiggle(0));
        m.StopGiggle(1);
        EXPECT_FALSE(m.GetGiggle(1));
    }
}

TEST_F(BugSpitterManagerTest, WaitTimersStandStillInAnAmbushThatIsOver)
{
    Level& level = MakeLevel(1);
    manager.InitThreatInLevel(level);
    stage.m_CurrentLevel = &level;
    // Trace of the first timer: 3 falls to 1 in two steps, stays at 1 for two steps while the
    // finished ambush holds it, then falls to -2 in three more.
    manager.m_WaitTimers = {3, 3};
    StepFixed(2);
    EXPECT_EQ(manager.m_WaitTimers[0], 1);
    level.m_IsAmbushRoom = true;
    level.AmbushIsCompleted = true;
    EXPECT_TRUE(manager.ShouldBeInactiveInAmbush(level));
    StepFixed(2);
    EXPECT_EQ(manager.m_WaitTimers[0], 1);
    // AmbushIsCompleted stays true, yet the timers run again: a completed flag counts for nothing
    // unless the level is an ambush room.
    level.m_IsAmbushRoom = false;
    StepFixed(3);
    EXPECT_EQ(manager.m_WaitTimers[0], -2) << "no lower bound";
}

TEST_F(BugSpitterManagerTest, SlotMinusOneIsIgnoredByEveryAccessor)
{
    // A hole that found no free slot, or a spit landing after its spitter died, passes -1.
    manager.SetBugHealth(1, 3.0f);
    // Slot 1 is the last of the two, the one that an index counted back from the end would reach,
    // so it is the neighbour to watch.
    manager.DoGiggle(-1);
    EXPECT_FALSE(manager.GetGiggle(-1));
    EXPECT_FALSE(manager.GetGiggle(1)) << "-1 must not reach slot 1";
    // The setter hands back the value it was given even when it stores nothing, so a caller can go
    // on using the result.
    EXPECT_FLOAT_EQ(manager.SetBugHealth(-1, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(manager.GetBugHealth(-1), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetBugHealth(1), 3.0f) << "-1 must not overwrite slot 1";
    manager.DoGiggle(1);
    manager.StopGiggle(-1);
    EXPECT_TRUE(manager.GetGiggle(1));
}

TEST_F(BugSpitterManagerTest, AnAmbushRoomHoldsTheTimersUntilItStartsAndAfterItEnds)
{
    struct Case {
        const char* name;
        bool activated;
        bool completed;
        bool stands;
    };
    // The rows follow an ambush through its life on one level. The timers count in the middle
    // state alone, so activation by itself does not decide: the completed row has it set as well.
    const Case cases[] = {
        {"waiting", false, false, true},
        {"running", true, false, false},
        {"completed", true, true, true},
    };
    Level& level = MakeLevel(1);
    manager.InitThreatInLevel(level);
    stage.m_CurrentLevel = &level;
    StepFixed(1);   // the level's start settles its own ambush flag first
    level.m_IsAmbushRoom = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.m_AmbushIsActivated = c.activated;
        level.AmbushIsCompleted = c.completed;
        EXPECT_EQ(manager.ShouldBeInactiveInAmbush(level), c.stands);
        // Reloading the timers makes each row independent: after one step 3 means held and 2 means
        // counted.
        manager.m_WaitTimers = {3, 3};
        StepFixed(1);
        EXPECT_EQ(manager.m_WaitTimers[0], c.stands ? 3 : 2);
    }
}

} // namespace

TEST_F(BugSpitterManagerTest, AFirstLevelThatKeepsTheIntervalGetsTheOneMarkerInterval)
{
    // The fixture's manager may have had its interval changed, so the starting value is checked on
    // a new one. Threat value 4 keeps whatever interval is there, which makes this default matter.
    BugSpitterManager& fresh = world.CreateObject("fresh stage").AddComponent<BugSpitterManager>();
    EXPECT_EQ(fresh.m_Frequency, 150);
    Level& level = MakeLevel(4);   // a tiny side-room exit's value
    fresh.InitThreatInLevel(level);
    EXPECT_TRUE(fresh.IsEnabled());
    EXPECT_EQ(fresh.m_Frequency, 150) << "never 0: a spitter would wind up on every idle step";
}
