/*
 * Exercises a ten-place score table, its storage in numbered name and score keys, and the
 * three-letter name entry that hands over to it. The base fixture only builds the controller, so
 * its table stays empty until a test loads it, fills it with the starter rows or runs a frame.
 * Adding an entry ranks it, trims the table to ten and saves it, and the tests read back both the
 * entries in memory and the saved keys. The name entry fixture runs one frame first and then
 * drives the entry by direct calls or by made-up frame input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/ui/TextLabel.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/screens/LeaderBoardController.hpp"
#include "ui/screens/LeaderBoardLine.hpp"
#include "ui/screens/NameEntry.hpp"

namespace {

class LeaderBoardTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        controller = &LeaderBoardController::Build(world.CreateObject("Canvas"));
    }

    std::vector<int> Scores() const
    {
        std::vector<int> s;
        for (const auto& e : controller->m_Entries) s.push_back(e.score);
        return s;
    }

    // Writes rows straight to the save keys, past the controller. The skipped row leaves a hole at
    // its own number, and the rows after it keep theirs.
    void StoreTable(const std::vector<std::pair<std::string, int>>& rows, int skip = -1)
    {
        for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
            if (k == skip) continue;
            SaveManager::SetString("leaderboard_name" + std::to_string(k), rows[k].first);
            SaveManager::SetInt("leaderboard_score" + std::to_string(k), rows[k].second);
        }
    }

    LeaderBoardController* controller = nullptr;
};

TEST_F(LeaderBoardTest, StarterTableIsShownAndNotSaved)
{
    engine::LogCapture log;
    controller->LoadLeaderBoard();
    EXPECT_TRUE(log.Contains("we dont have a leaderboard saved"));
    ASSERT_EQ(controller->m_Entries.size(), 10u);
    EXPECT_EQ(controller->m_Entries.front().playerName, "ABC");
    EXPECT_EQ(controller->m_Entries.back().playerName, "JKL");
    EXPECT_EQ(Scores(), (std::vector<int>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}));
    // Loading falls back to the starter rows in memory only, so the next load with nothing added
    // finds no saved table again.
    EXPECT_FALSE(SaveManager::HasKey("leaderboard_name0"));
    controller->ShowLeaderBoard();
    EXPECT_EQ(controller->m_LeaderBoardLines[9]->m_TxtName->GetText(), "JKL");
    EXPECT_EQ(controller->m_LeaderBoardLines[9]->m_TxtScore->GetText(), "100");
    EXPECT_TRUE(controller->LeaderBoardPanel->ActiveSelf());
    EXPECT_FALSE(controller->NameEntryPanel->ActiveSelf());
}

TEST_F(LeaderBoardTest, RankAndAddTable)
{
    struct Case {
        const char* what;
        int score;
        int rank;
        bool highEnough;
        std::vector<int> after;
    };
    // The rank is the number of entries scoring at least as much, so a tie goes below its equals:
    // 500 has 1000, 900, 800, 700, 600 and 500 before it and ranks 6. A rank of 10 lies past the
    // last place and is refused.
    const std::vector<Case> cases = {
        {"above all", 2000, 0, true, {2000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
        {"tie with the lowest", 100, 10, false, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {"tie in the middle ranks below", 500, 6, true, {1000, 900, 800, 700, 600, 500, 500, 400, 300, 200}},
        {"zero", 0, 10, false, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have pushed an entry out, so each one starts again from the starter
        // table.
        controller->m_Entries.clear();
        controller->SetUpDummyLeaderBoard();
        EXPECT_EQ(controller->FindRank(c.score), c.rank);
        EXPECT_EQ(controller->ScoreHighEnough(c.score), c.highEnough);
        // Zero is only ranked, not added; its expected table is the untouched one.
        if (c.score > 0) controller->AddEntry("NEW", c.score);
        EXPECT_EQ(Scores(), c.after);
        // What ScoreHighEnough promised is what the table kept.
        bool kept = false;
        for (const auto& e : controller->m_Entries) kept |= e.playerName == "NEW";
        EXPECT_EQ(kept, c.highEnough);
    }
}

TEST_F(LeaderBoardTest, ShortTableGrowsToTenAndWritesEveryPlace)
{
    StoreTable({{"AAA", 90}, {"BBB", 80}, {"CCC", 70}, {"DDD", 60}, {"EEE", 50}, {"FFF", 40}, {"GGG", 30},
                {"HHH", 20}, {"III", 10}});
    controller->LoadLeaderBoard();
    ASSERT_EQ(controller->m_Entries.size(), 9u);
    // A score of 1 is below all nine stored ones, yet it qualifies because the tenth place is
    // free.
    EXPECT_TRUE(controller->ScoreHighEnough(1));
    controller->AddEntry("NEW", 5);
    ASSERT_EQ(controller->m_Entries.size(), 10u);
    EXPECT_EQ(controller->m_Entries.back().playerName, "NEW");
    EXPECT_EQ(SaveManager::GetString("leaderboard_name9"), "NEW");
    EXPECT_EQ(SaveManager::GetInt("leaderboard_score9"), 5);
    // The table is full now, so 100 goes in first and the lowest entry, NEW with 5, drops out,
    // leaving III last.
    controller->AddEntry("TOP", 100);
    EXPECT_EQ(controller->m_Entries.size(), 10u);
    EXPECT_EQ(controller->m_Entries.front().playerName, "TOP");
    EXPECT_EQ(controller->m_Entries.back().playerName, "III");
}

TEST_F(LeaderBoardTest, EmptyTableKeepsItsFirstEntry)
{
    engine::LogCapture log;
    // No frame has run and nothing was loaded, so the table is still empty. Rank 0 is then the
    // answer for lack of entries, and the log line tells it from a true first place.
    EXPECT_EQ(controller->FindRank(10), 0);
    EXPECT_TRUE(log.Contains("We have an issue - there are no entries?"));
    EXPECT_TRUE(controller->ScoreHighEnough(10));
    EXPECT_TRUE(log.Contains("Issue: No score entries to check?"));
    controller->AddEntry("ONE", 10);
    ASSERT_EQ(controller->m_Entries.size(), 1u);
    EXPECT_EQ(SaveManager::GetString("leaderboard_name0"), "ONE");
}

TEST_F(LeaderBoardTest, GapLoadsNineAndLeavesTheLastLine)
{
    std::vector<std::pair<std::string, int>> rows;
    for (int k = 0; k < 10; ++k) rows.emplace_back("N" + std::to_string(k), 100 - k);
    StoreTable(rows, 3);
    // Replaces the stored 95 with text. The entry is kept with score 0 instead of being dropped.
    SaveManager::SetString("leaderboard_score5", "lots");
    engine::LogCapture log;
    // Marks the tenth line, so the test can tell a line left alone from one that was cleared.
    controller->m_LeaderBoardLines[9]->SetText(9, "OLD", 1);
    controller->LoadLeaderBoard();
    EXPECT_TRUE(log.Contains("we have a leaderboard saved"));
    ASSERT_EQ(controller->m_Entries.size(), 9u);
    // Loading passes over the missing number 3 and closes the gap: N4 moves to position 3 and N5
    // to position 4. The stored order is kept, as N5's score of 0 stays ahead of the higher scores
    // after it.
    EXPECT_EQ(controller->m_Entries[3].playerName, "N4");
    EXPECT_EQ(controller->m_Entries[4].score, 0);   // "lots" is no number
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "leaderboard_score5"));
    controller->DisplayScores();
    EXPECT_EQ(controller->m_LeaderBoardLines[9]->m_TxtName->GetText(), "OLD");

    // Saving the nine drops the stale tenth key, so the table loads as nine again.
    controller->SaveLeaderBoard();
    EXPECT_FALSE(SaveManager::HasKey("leaderboard_name9"));
    EXPECT_FALSE(SaveManager::HasKey("leaderboard_score9"));
}

TEST_F(LeaderBoardTest, ClearingRemovesTheStoredTable)
{
    StoreTable({{"AAA", 90}, {"BBB", 80}});
    controller->LoadLeaderBoard();
    controller->ClearAllSavedLeadeBoardEntries();
    EXPECT_TRUE(controller->m_Entries.empty());
    EXPECT_FALSE(SaveManager::HasKey("leaderboard_name0"));
    // With the keys gone the load takes the same path as on a first start.
    controller->LoadLeaderBoard();
    EXPECT_EQ(controller->m_Entries.size(), 10u);   // the starter table again
    EXPECT_EQ(controller->m_Entries.front().playerName, "ABC");
}

TEST_F(LeaderBoardTest, StartRunsAtNormalSpeedAndLoads)
{
    // A stopped time scale stands for a scene entered while paused; the controller's first frame
    // has to set it back to 1 as well as load the table.
    engine::Time::SetTimeScale(0.0);
    RunFrame(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), 1.0);
    EXPECT_EQ(controller->m_Entries.size(), 10u);
    EXPECT_EQ(LeaderBoardController::instance, controller);
}

class LeaderBoardNameEntryTest : public LeaderBoardTest {
protected:
    void SetUp() override
    {
        // The base builds the controller first; the frame then lets the start code run before the
        // tests touch the name slots.
        LeaderBoardTest::SetUp();
        RunFrame(1.0 / 60.0);
        entry = controller->NameEntryPanel->GetComponent<NameEntry>();
        ASSERT_NE(entry, nullptr);
    }
    std::string Slot(int i) const { return entry->m_NameChars[static_cast<size_t>(i)]->GetText(); }
    NameEntry* entry = nullptr;
};

TEST_F(LeaderBoardNameEntryTest, AlphabetWrapsBothWays)
{
    EXPECT_EQ(LeaderBoardController::Chars().size(), 39u);
    EXPECT_EQ(Slot(0), "A");
    entry->CharDown();
    EXPECT_EQ(Slot(0), ".");
    // Stepping down from index 0 wraps to the last of the 39 characters, index 38.
    EXPECT_EQ(entry->m_CharIndexes[0], 38);
    entry->CharUp();
    EXPECT_EQ(Slot(0), "A");
    // Letters fill indexes 0 to 25, so 26 steps from A reach "1" at 26. Nine more reach index 35,
    // where "0" comes after 9 and not before 1.
    for (int i = 0; i < 26; ++i) entry->CharUp();
    EXPECT_EQ(Slot(0), "1");
    for (int i = 0; i < 9; ++i) entry->CharUp();
    EXPECT_EQ(Slot(0), "0");
}

TEST_F(LeaderBoardNameEntryTest, SlotsStopAtTheEndsAndTheLastShowsTheTable)
{
    entry->Prev();
    EXPECT_EQ(entry->m_SelectorIndex, 0);
    entry->Next();
    entry->CharUp();
    // Each slot starts at A and only the middle one was raised, so the name is ABA.
    EXPECT_EQ(entry->CurrentName(), "ABA");
    entry->Next();
    EXPECT_EQ(entry->m_SelectorIndex, 2);
    EXPECT_FALSE(controller->LeaderBoardPanel->ActiveSelf());
    // On the last slot a further step does not move the selector; it ends the entry and swaps the
    // two panels.
    entry->Next();
    EXPECT_EQ(entry->m_SelectorIndex, 2);
    EXPECT_TRUE(controller->LeaderBoardPanel->ActiveSelf());
    EXPECT_FALSE(controller->NameEntryPanel->ActiveSelf());
}

TEST_F(LeaderBoardNameEntryTest, HeldInputActsOnceUntilItRests)
{
    NameEntry::FrameInput right;
    right.horizontal = 0.9f;
    // Five frames with the stick held count as one step. The empty frame below brings it to rest,
    // and only then does the same direction act again.
    for (int i = 0; i < 5; ++i) entry->StepFrame(right);
    EXPECT_EQ(entry->m_SelectorIndex, 1);
    entry->StepFrame({});
    entry->StepFrame(right);
    EXPECT_EQ(entry->m_SelectorIndex, 2);

    NameEntry::FrameInput up;
    up.vertical = 0.6f;
    entry->StepFrame(up);
    entry->StepFrame(up);
    EXPECT_EQ(entry->m_CharIndexes[2], 1);

    // The jump button goes back only with a controller plugged in.
    NameEntry::FrameInput jump;
    jump.jumpPressed = true;
    entry->StepFrame({});
    entry->StepFrame(jump);
    EXPECT_EQ(entry->m_SelectorIndex, 2);
    jump.controllerPluggedIn = true;
    entry->StepFrame(jump);
    EXPECT_EQ(entry->m_SelectorIndex, 1);
}

} // namespace
