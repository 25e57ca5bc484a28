/*
 * Checks how gameplay reports spread over three sets of counters: lifetime totals kept in
 * DigResults, the counters of the current run, and those of the current theme within that run.
 * Lifetime totals live in memory and reach the save store when they are saved, so the tests
 * control when saving, loading and slot changes happen. A settable clock drives StatsTimer, which
 * turns real time into played seconds. The last test starts with nothing but the timer and a save
 * file and follows the totals through to quitting and a restart.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "save/DigResults.hpp"
#include "save/StatsTimer.hpp"

namespace {
using ID = RunHistory::INT::ID;

// Sets up the fakes, clock and run history before adding the component, so that it starts on an
// empty slot with a run already present.
class DigResultsTest : public savetest::SaveTest {
protected:
    DigResultsTest()
    {
        SaveContext::SetSession(&session);
        SaveContext::SetProgress(&progress);
        // Real time comes from the now field, so a test can move it separately from the frame step
        // passed to RunFrame.
        SaveContext::SetRealClock([this] { return now; });
        InitializeCurrent();
        RunHistory::Load();
        results = &world.CreateObject("Stats").AddComponent<DigResults>();
    }

    RunHistory& Run() { return *RunHistory::Current(); }
    // Reads the theme that the session names at the moment of the call, so session.theme must
    // still be the one that was reported under.
    int ThemeInt(ID id) { return Run().GetThemeData(session.theme).GetInt(id); }

    savetest::FakeSession session;
    savetest::FakeProgress progress;
    double now = 0.0;
    DigResults* results = nullptr;
};
} // namespace

TEST_F(DigResultsTest, NewSlotStartsAtZeroAndTotalsRoundTripThroughTheStore)
{
    // Adds the totals together, so one nonzero value is enough to fail.
    EXPECT_EQ(results->TotalTimePlayed() + results->TotalDirtDug() + results->TotalGoldCollected() +
                  results->TotalCogsCollected(), 0);
    results->OnDirtDug(12);
    results->OnCogsCollected(2);
    // Totals stay in memory until SavePlayerStats.
    EXPECT_FALSE(SaveManager::HasKey("PlayerStats_DirtDug"));
    results->SavePlayerStats();
    EXPECT_EQ(SaveManager::GetInt("PlayerStats_DirtDug"), 12);
    EXPECT_EQ(SaveManager::GetInt("PlayerStats_CogsCollected"), 2);
    // A total of zero is written too; the default -1 would appear if the key were missing.
    EXPECT_EQ(SaveManager::GetInt("PlayerStats_TimePlayed", -1), 0);

    // Switching slots: the old slot's totals are written, then the new slot's read.
    SaveManager::SetInt("PlayerStats_DirtDug", 500, 2);
    // Has to come before the slot changes, because the totals go to the slot that is current.
    // Saving afterwards would overwrite the 500 of slot 2 with 12.
    results->SavePlayerStats();
    SaveManager::ChangeSaveSlot(2);
    results->LoadPlayerStats();
    EXPECT_EQ(results->TotalDirtDug(), 500);
    // Slot 2 has no cogs key, and loading sets that total to 0 and does not keep the 2 from slot
    // 1.
    EXPECT_EQ(results->TotalCogsCollected(), 0);
    EXPECT_EQ(SaveManager::GetInt("PlayerStats_DirtDug", 0, 1), 12);
}

// Each row makes one report and reads the lifetime, run and theme counters. The pairs of rows show
// where the rules differ: gems in the hub reach the run but not the theme, gold spent in the hub
// reaches just the lifetime total, and an enemy defeated at the end of the game counts nowhere.
TEST_F(DigResultsTest, EachReportFeedsItsTotalsAndCounters)
{
    struct Case {
        const char* name;
        int stage;
        bool endOfGame;
        std::function<void(DigResults&)> report;
        // Reports without a lifetime total, food and relic use, return a constant 0 here, so for
        // them just the run and theme columns carry meaning.
        std::function<int(DigResults&)> total;
        int expectedTotal;
        ID runId;
        int expectedRun;
        int expectedTheme;   // same counter id of the current theme
    };
    const Case cases[] = {
        {"gems in the hub", 0, false, [](DigResults& r) { r.OnCollectGems(5); }, [](DigResults& r) { return r.TotalGoldCollected(); }, 5, ID::GEMS_COLLECTED, 5, 0},
        {"gems in a stage", 2, false, [](DigResults& r) { r.OnCollectGems(5); }, [](DigResults& r) { return r.TotalGoldCollected(); }, 5, ID::GEMS_COLLECTED, 5, 5},
        {"gems at the end of the game", 2, true, [](DigResults& r) { r.OnCollectGems(5); }, [](DigResults& r) { return r.TotalGoldCollected(); }, 5, ID::GEMS_COLLECTED, 5, 0},
        {"spent in the hub", 0, false, [](DigResults& r) { r.OnSpentGold(30); }, [](DigResults& r) { return r.TotalGoldSpent(); }, 30, ID::GEMS_SPENT, 0, 0},
        {"spent in a stage", 1, false, [](DigResults& r) { r.OnSpentGold(30); }, [](DigResults& r) { return r.TotalGoldSpent(); }, 30, ID::GEMS_SPENT, 30, 0},
        {"enemy", 1, false, [](DigResults& r) { r.OnDefeatedEnemy(2); }, [](DigResults& r) { return r.TotalEnemiesDefeated(); }, 2, ID::ENEMIES_DEFEATED, 2, 0},
        {"enemy at the end of the game", 1, true, [](DigResults& r) { r.OnDefeatedEnemy(2); }, [](DigResults& r) { return r.TotalEnemiesDefeated(); }, 0, ID::ENEMIES_DEFEATED, 0, 0},
        {"relics wielded", 1, false, [](DigResults& r) { r.OnRelicsWielded(1); }, [](DigResults& r) { return r.TotalRelicsWielded(); }, 1, ID::RELICS_WIELDED, 0, 0},
        {"relics wielded in the run", 1, false, [](DigResults& r) { r.OnRelicsWieldedRun(1); }, [](DigResults& r) { return r.TotalRelicsWielded(); }, 0, ID::RELICS_WIELDED, 1, 0},
        {"food", 0, false, [](DigResults& r) { r.OnFoodHealthEaten(3); }, [](DigResults&) { return 0; }, 0, ID::HEALTH_GAINED_FROM_FOOD, 3, 3},
        {"relic use", 1, false, [](DigResults& r) { r.OnUseRelic(); }, [](DigResults&) { return 0; }, 0, ID::RELIC_USES, 1, 0},
        {"time in the hub", 0, false, [](DigResults& r) { r.OnTimePlayed(1); }, [](DigResults& r) { return r.TotalTimePlayed(); }, 1, ID::TIME_PLAYED, 0, 0},
        {"time in a stage", 3, false, [](DigResults& r) { r.OnTimePlayed(1); }, [](DigResults& r) { return r.TotalTimePlayed(); }, 1, ID::TIME_PLAYED, 1, 1},
    };
    session.theme = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs fresh counters. A new run history clears the run and theme numbers, and
        // loading replaces the unsaved totals of the row before with the stored zeros. Without
        // this, the 5 gems of the first row would turn up as 10 in the second.
        RunHistory::ResetForTests();
        RunHistory::Load();
        results->LoadPlayerStats();
        session.stage = c.stage;
        progress.endOfGame = c.endOfGame;
        c.report(*results);
        EXPECT_EQ(c.total(*results), c.expectedTotal);
        EXPECT_EQ(Run().GetInt(c.runId), c.expectedRun);
        EXPECT_EQ(ThemeInt(c.runId), c.expectedTheme);
    }
}

// Looks at the side channels: the session's own stage counters and the feat progress.
TEST_F(DigResultsTest, StageCountersAndFeatProgress)
{
    session.stage = 1;
    results->OnCollectGems(7);
    results->OnPlayerTakeDamage(3);
    results->OnDiscoveredSecretRoom(1);
    results->OnRelicsWielded(2);
    EXPECT_EQ(session.gemsInStage, 7);
    EXPECT_EQ(session.damageInStage, 3);
    EXPECT_EQ(results->TotalDamageTaken(), 3);
    EXPECT_EQ(Run().GetInt(ID::DAMAGE_TAKEN), 3);
    EXPECT_EQ(results->TotalSecretRoomsDiscovered(), 1);
    EXPECT_EQ(Run().GetInt(ID::SECRET_ROOMS_DISCOVERED), 1);
    const std::vector<std::pair<std::string, int>> feats = {{"SECRET_ROOMS_DISCOVERED", 1}, {"RELICS_WIELDED", 2}};
    // Comparing the whole list also proves that the gems and damage reported above add no feat
    // progress, and that the reported amount is passed on, here 2 for relics.
    EXPECT_EQ(progress.featIncrements, feats);
}

// In stage 2 a second would normally count for the run and the theme as well, so the zeros below
// come from the hero's state.
TEST_F(DigResultsTest, TimeWhileTheHeroIsDeadForGoodCountsOnlyForLife)
{
    session.stage = 2;
    session.hasStage = true;
    session.heroDeadForGood = true;
    results->OnTimePlayed(1);
    EXPECT_EQ(results->TotalTimePlayed(), 1);
    EXPECT_EQ(Run().GetInt(ID::TIME_PLAYED), 0);
    EXPECT_EQ(ThemeInt(ID::TIME_PLAYED), 0);
}

// The whole second object goes, not just its component. A frame is run before looking, and the
// first instance must stay the registered one.
TEST_F(DigResultsTest, SecondInstanceRemovesItself)
{
    auto& second = world.CreateObject("Stats 2");
    second.AddComponent<DigResults>();
    RunFrame(0.02);
    EXPECT_EQ(DigResults::Instance(), results);
    EXPECT_EQ(world.Find("Stats 2"), nullptr);
}

TEST_F(DigResultsTest, StatsTimerReportsASecondAtMostEveryThirtyFrames)
{
    world.CreateObject("Timer").AddComponent<StatsTimer>();
    // Moves real time by any amount per frame while the engine step stays at 1/60 s, so the frame
    // count and the elapsed time can be tested apart.
    auto frames = [&](int n, double realSeconds) {
        for (int i = 0; i < n; ++i) {
            now += realSeconds;
            RunFrame(1.0 / 60.0);
        }
    };
    // 30 frames of exactly 1.0 s: not more than a second, no report.
    frames(29, 1.0 / 29.0);
    // Adding 1/29 twenty-nine times may not give exactly 1.0 in floating point. Setting it
    // directly puts the check at frame 30 right on the limit, which must not yet count.
    now = 1.0;
    RunFrame(1.0 / 60.0);   // frame 30 at exactly 1.0 s
    EXPECT_EQ(results->TotalTimePlayed(), 0);
    // The time not counted at frame 30 is kept: 1.0 s plus 30 times 0.001 s makes 1.03 s, which is
    // over a second.
    frames(30, 0.001);      // frame 60 at 1.03 s
    EXPECT_EQ(results->TotalTimePlayed(), 1);
    // Long frames still give one second per check.
    frames(30, 1.0);
    EXPECT_EQ(results->TotalTimePlayed(), 2);
    // Stops one frame short of the next check, so nothing is added although 29 s have passed.
    frames(29, 1.0);
    EXPECT_EQ(results->TotalTimePlayed(), 2);
}

namespace {
// Has no setup of its own, so the save store is still unloaded when the test creates the timer.
class DigResultsLifetimeTest : public savetest::SaveTest {};
} // namespace

// The game places only the stats timer: the totals must be counted and reach the file at quit
// without any other object carrying them.
TEST_F(DigResultsLifetimeTest, StatsTimerBringsTheTotalsAndQuitWritesThem)
{
    SaveManager::Table table;
    table["SAVEDATA VERSION"] = "6";
    table["slot 1 PlayerStats_DirtDug"] = "40";
    WriteSaveFile(SaveManager::EncodeFile(table));
    // Guards the point of the test: loading has to be caused by the timer below and not by earlier
    // setup.
    ASSERT_FALSE(SaveManager::IsInitialised());

    world.CreateObject("Stats Timer").AddComponent<StatsTimer>();
    DigResults* results = DigResults::Instance();
    ASSERT_NE(results, nullptr);
    // Read from the file, not from a store that was not loaded yet.
    EXPECT_EQ(results->TotalDirtDug(), 40);
    results->OnDirtDug(2);
    results->OnCogsCollected(3);

    // SavePlayerStats is not called here, so the quit event alone must write the totals. The
    // restart and new Initialize then read them back from the file: 40 + 2 dirt and 3 cogs.
    world.Quitting().Invoke();
    Restart();
    SaveManager::Initialize();
    EXPECT_EQ(SaveManager::GetInt("PlayerStats_DirtDug"), 42);
    EXPECT_EQ(SaveManager::GetInt("PlayerStats_CogsCollected"), 3);
}
