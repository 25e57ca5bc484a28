/*
 * Pins down what RunCompletion computes and stores: the completion percentage of a save, and the
 * feats, mementos, unlocked levels and tally values that a finished run leaves behind.
 * RunCompletion asks the rest of the game through hooks in Links() and EndLinks(), and the two
 * fixtures fill these with lambdas that answer from, or write into, plain variables. A test
 * prepares the save, the run history and the hooks, calls one RunCompletion function and compares
 * what was returned or stored. The hooks are shared by all tests, so each fixture's destructor
 * empties its own set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SessionFixture.hpp"
#include "stage/RunCompletion.hpp"

namespace {

class ProgressionTest : public SessionTest {
protected:
    ProgressionTest() { SaveManager::Initialize(); }
    // The hooks capture a test's locals by reference, so they must not outlive the test that
    // installed them.
    ~ProgressionTest() override { RunCompletion::Links() = {}; }
};

TEST_F(ProgressionTest, PointsScaleToAWholePercentageWithinBounds)
{
    struct Case {
        float points;
        int expect;
    };
    // Points are not read straight as percent: 50 points give 42, and the step from 0 to 1 lies
    // between 14.32 and 14.33. Negative, infinite and NaN points give 0.
    const Case cases[] = {{0.0f, 0}, {14.32f, 0}, {14.33f, 1}, {50.0f, 42}, {100.0f, 100}, {-20.0f, 0},
                          {INFINITY, 0}, {NAN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(RunCompletion::PercentageFromPoints(c.points), c.expect);
    }
}

TEST_F(ProgressionTest, SharesOfShortCataloguesStayFinite)
{
    struct Case {
        float total;
        int divisor;
        float expect;
    };
    // A share is total / divisor, such as 12 / 2 = 6. A divisor of zero or less gives 0, not
    // infinity or a negative share.
    const Case cases[] = {{12.0f, 2, 6.0f}, {12.0f, 0, 0.0f}, {12.0f, -1, 0.0f}, {15.0f, 0, 0.0f}, {9.0f, 3, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " / " << c.divisor);
        EXPECT_FLOAT_EQ(RunCompletion::Share(c.total, c.divisor), c.expect);
    }
}

TEST_F(ProgressionTest, OwnedItemsAndMilestonesCount)
{
    EXPECT_EQ(RunCompletion::CalculateProgressionPercentage({}, {}, {}, {}), 0) << "a fresh save";
    std::set<std::string> owned;
    // Reads owned by reference, so the set can be filled after the hook is in place.
    RunCompletion::Links().ownsPermItem = [&](const std::string& id) { return owned.count(id) > 0; };
    // A one-relic catalogue: its share would be 12 / -1; it counts nothing instead.
    owned = {"RELIC_A", "BUFF_A", "BUFF_B"};
    const std::vector<std::string> buffs = {"BUFF_A", "BUFF_B"};   // 15 / 1 each
    // Two buffs at 15 points make 30 and the relic adds 0. The expected value passes through
    // PercentageFromPoints as well, so this checks the points and not the curve.
    EXPECT_EQ(RunCompletion::CalculateProgressionPercentage(buffs, {"RELIC_A"}, {}, {}),
              RunCompletion::PercentageFromPoints(30.0f));
    // Hub milestones and every nightmare level on top.
    SaveManager::SetInt("has passed tuto", 1);
    SaveManager::SetInt("zirovemare all complete", 1);
    RunCompletion::Links().merchantHasEntered = [] { return true; };
    // The two saved flags and the merchant hook add 6 points together: 30 + 6 = 36.
    EXPECT_EQ(RunCompletion::CalculateProgressionPercentage(buffs, {"RELIC_A"}, {}, {}),
              RunCompletion::PercentageFromPoints(36.0f));
}

} // namespace

namespace {

// Starts each end-of-run test with a loaded save, a loaded history and EndLinks() holding only the
// three hooks set here; a test adds further hooks itself.
class RunEndTest : public SessionTest {
protected:
    RunEndTest()
    {
        SaveManager::Initialize();
        RunHistory::Load();
        RunCompletion::EndLinks() = {};
        RunCompletion::EndLinks().unlockFeat = [this](const std::string& id) { feats.insert(id); };
        RunCompletion::EndLinks().unlockMemento = [this](const std::string& id) { mementos.insert(id); };
        RunCompletion::EndLinks().armourType = [this] { return armour; };
    }
    ~RunEndTest() override
    {
        RunCompletion::EndLinks() = {};
        RunCompletion::m_SavedTempItems.clear();
        RunCompletion::m_SavedTotalGold = 0;
        StageController::GoldInRun = 0;
        GameSessionController::SetLeaderboardState(GameSessionController::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
    }
    // Being sets, these two show which ids were unlocked but not how often.
    std::set<std::string> feats;
    std::set<std::string> mementos;
    // The armourType hook reads this when it is called, so a test can change armour between runs.
    std::string armour = "ARMOUR_STALWART_PLATE";
};

TEST_F(RunEndTest, AWonRunUnlocksItsFeatsAndMementos)
{
    struct Case {
        const char* what;
        bool trueEnding;
        int relicUses;
        int gemsSpent;
        std::string armour;
        std::set<std::string> feats;
        std::set<std::string> mementos;
    };
    // Zero relic uses earn NORELICS and zero gems spent earn NOMONEY; a single use or gem loses
    // them. The armour memento drops an _OFF ending, so ARMOUR_GILDED_MAIL_OFF gives
    // COMPLETE_GAME_WITH_ARMOUR_GILDED_MAIL, while the stalwart plate and ARMOUR_RANDOM give none.
    const Case cases[] = {
        {"thrifty, no relics", false, 0, 0, "ARMOUR_STALWART_PLATE", {"COMPLETEGAME", "NORELICS", "NOMONEY"}, {"COMPLETE_GAME"}},
        {"true ending", true, 3, 10, "ARMOUR_RANDOM", {"COMPLETEGAME", "FULL_ENDING"}, {"COMPLETE_GAME", "COMPLETE_TRUE_ENDING"}},
        {"ornate plate", false, 1, 0, "ARMOUR_ORNATE_PLATE", {"COMPLETEGAME", "NOMONEY"},
         {"COMPLETE_GAME", "COMPLETE_GAME_WITH_ARMOUR_ORNATE_PLATE"}},
        {"shattered gilded mail", false, 1, 1, "ARMOUR_GILDED_MAIL_OFF", {"COMPLETEGAME"},
         {"COMPLETE_GAME", "COMPLETE_GAME_WITH_ARMOUR_GILDED_MAIL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunHistory::Load();
        // The hooks only add to these sets, so unlocks of the previous case would otherwise fail
        // this one.
        feats.clear();
        mementos.clear();
        armour = c.armour;
        RunHistory::Current()->SetInt(RunHistory::INT::ID::RELIC_USES, c.relicUses);
        RunHistory::Current()->SetInt(RunHistory::INT::ID::GEMS_SPENT, c.gemsSpent);
        RunCompletion::OnCompleteRun(c.trueEnding);
        EXPECT_EQ(feats, c.feats);
        EXPECT_EQ(mementos, c.mementos);
        EXPECT_TRUE(RunHistory::Current()->HasFlag(RunHistory::FLAG::COMPLETED_RUN));
        EXPECT_GE(DifficultySettings::GetZirovemareLevelUnlocked(), 1);
    }
}

TEST_F(RunEndTest, OnlyNightmareLevelsUpToNineReportTheirCompletion)
{
    struct Case {
        int level;
        int unlockedAfter;
    };
    // Level 10 is the last; a level already passed unlocks nothing new.
    const Case cases[] = {{9, 10}, {10, 10}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Level 3 follows level 10, so the stored value has to go down again before its run, or
        // the expected 4 could not appear.
        DifficultySettings::SetZirovemareLevelUnlocked(c.level);
        DifficultySettings::SetDifficultyLevel(c.level);
        GameSessionController::SetGameMode(GameSessionController::GAME_MODE::ZIROVEMARE);
        RunCompletion::OnCompleteRun(false);
        EXPECT_EQ(DifficultySettings::GetZirovemareLevelUnlocked(), c.unlockedAfter);
    }
    // The fixture's destructor leaves level and mode alone, so the test puts them back itself.
    DifficultySettings::SetDifficultyLevel(0);
    GameSessionController::SetGameMode(GameSessionController::GAME_MODE::NORMAL);
}

TEST_F(RunEndTest, TheTallyKeepsTheRunAsItStands)
{
    struct Case {
        const char* what;
        std::string armour;
        std::vector<std::optional<std::string>> relics;
        std::string relic1;
        std::string relic2;
    };
    // RELIC_2 is filled only for the conjurer's coat with exactly two entries, both present. With
    // three, only the first is kept; with the first one gone, the second is not moved up and both
    // stay empty.
    const Case cases[] = {
        {"one relic", "ARMOUR_STALWART_PLATE", {"FIRE_ROD"}, "FIRE_ROD", ""},
        {"coat with two", "ARMOUR_CONJURERS_COAT", {"FIRE_ROD", "ICE_SPELL"}, "FIRE_ROD", "ICE_SPELL"},
        {"coat with three", "ARMOUR_CONJURERS_COAT", {"FIRE_ROD", "ICE_SPELL", "WIND_ROD"}, "FIRE_ROD", ""},
        {"plain armour with two", "ARMOUR_STALWART_PLATE", {"FIRE_ROD", "ICE_SPELL"}, "FIRE_ROD", ""},
        {"first relic gone", "ARMOUR_CONJURERS_COAT", {std::nullopt, "ICE_SPELL"}, "", ""},
        {"second relic gone", "ARMOUR_CONJURERS_COAT", {"FIRE_ROD", std::nullopt}, "FIRE_ROD", ""},
        {"none", "ARMOUR_CONJURERS_COAT", {}, "", ""},
    };
    RunCompletion::RunEnd& links = RunCompletion::EndLinks();
    links.heroTempItems = [] { return std::vector<std::string>{"FOOD_A", "MAGIC_B"}; };
    links.armourItemId = [this] { return armour + "_ITEM"; };
    links.tempPipsForUi = [] { return 3; };
    links.maxMagicLevel = [] { return 2; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunHistory::Load();
        armour = c.armour;
        links.lastPickedUpRelics = [&c] { return c.relics; };
        // Two different amounts, so a mix-up shows: GoldInRun (42) goes into the history and
        // totalGold (250) into m_SavedTotalGold.
        StageController::totalGold = 250;
        StageController::GoldInRun = 42;
        RunCompletion::SaveEndTallyData();
        const RunHistory& run = *RunHistory::Current();
        EXPECT_EQ(run.GetString(RunHistory::STRING::ID::RELIC_1), c.relic1);
        EXPECT_EQ(run.GetString(RunHistory::STRING::ID::RELIC_2), c.relic2);
        EXPECT_EQ(run.GetString(RunHistory::STRING::ID::ARMOUR), c.armour + "_ITEM");
        EXPECT_EQ(run.GetInt(RunHistory::INT::ID::GEMS_TOTAL_AT_END_OF_RUN), 42);
        EXPECT_EQ(run.GetInt(RunHistory::INT::ID::HEALTH_LEVEL_AT_END_OF_RUN), 3);
        EXPECT_EQ(run.GetInt(RunHistory::INT::ID::MAGIC_LEVEL_AT_END_OF_RUN), 2);
        EXPECT_FALSE(run.HasFlag(RunHistory::FLAG::LEADERBOARD_RUN));
        EXPECT_EQ(RunCompletion::m_SavedTempItems, (std::vector<std::string>{"FOOD_A", "MAGIC_B"}));
        EXPECT_EQ(RunCompletion::m_SavedTotalGold, 250);
    }
    // Same history and hooks as the last case; only the leaderboard state has changed, so the flag
    // must come from it.
    GameSessionController::SetLeaderboardState(GameSessionController::LEADERBOARD_STATE::PLAYING_RUN);
    RunCompletion::SaveEndTallyData();
    EXPECT_TRUE(RunHistory::Current()->HasFlag(RunHistory::FLAG::LEADERBOARD_RUN));
}

} // namespace
