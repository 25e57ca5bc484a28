// Items that are really actions: the spelunker's bets write the bet into the current run's record,
// which his payout later in the run reads; the leaderboard runs schedule the next run as the challenge.
#include <gtest/gtest.h>

#include "ItemsTestSupport.hpp"
#include "items/ItemsInstall.hpp"
#include "save/RunHistory.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/services/BuffActionLinks.hpp"

namespace {

// Installs the items' links so that itemAction can be reached through BuffActionLinks, and puts
// the static run record, leaderboard state and challenge back afterwards.
class ActionItemsTest : public itemstest::ItemsTest {
protected:
    ActionItemsTest() { ItemsInstall::InstallLinks(); }
    ~ActionItemsTest() override
    {
        RunHistory::ResetForTests();
        GameSessionController::SetLeaderboardState(GameSessionController::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
        GameSessionController::LeaderboardChallenge = GameSessionController::LEADERBOARD_CHALLENGE::DAILY_RUN;
    }
};

TEST_F(ActionItemsTest, ABetIsWrittenIntoTheRunsRecord)
{
    using Int = RunHistory::INT::ID;
    struct Case {
        const char* item;
        int bet;
    };
    RunHistory::Load();
    // Stops the test here if no record was loaded, since the loop reads through this pointer.
    ASSERT_NE(RunHistory::Current(), nullptr);
    // Bet 1 comes again after bet 2, which shows that a new bet replaces the old one: adding up
    // would give 4, and keeping the highest would give 2.
    for (const Case& c : {Case{"SKIP_CAPSULE_1", 1}, Case{"SKIP_CAPSULE_2", 2}, Case{"SKIP_CAPSULE_1", 1}}) {
        SCOPED_TRACE(c.item);
        EXPECT_TRUE(BuffActionLinks::Current().itemAction(c.item)) << "the action is built";
        EXPECT_EQ(RunHistory::Current()->GetInt(Int::SPELUNKER_BET), c.bet);
    }
    RunHistory::ResetForTests();
    EXPECT_TRUE(BuffActionLinks::Current().itemAction("SKIP_CAPSULE_2")) << "without a run record it is only skipped";
}

TEST_F(ActionItemsTest, ALeaderboardRunIsScheduledAsItsChallenge)
{
    using Session = GameSessionController;
    struct Case {
        const char* item;
        Session::LEADERBOARD_CHALLENGE challenge;
    };
    // Weekly comes first because the teardown leaves the challenge at daily; in this order each
    // case has to change the value to pass.
    for (const Case& c : {Case{"LEADERBOARD_WEEKLY_RUN", Session::LEADERBOARD_CHALLENGE::WEEKLY_RUN},
                          Case{"LEADERBOARD_DAILY_RUN", Session::LEADERBOARD_CHALLENGE::DAILY_RUN}}) {
        SCOPED_TRACE(c.item);
        // Clears what the previous case scheduled, so that the normal mode checked next is a real
        // starting point.
        Session::SetLeaderboardState(Session::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
        EXPECT_EQ(Session::GameMode(), Session::GAME_MODE::NORMAL);
        EXPECT_TRUE(BuffActionLinks::Current().itemAction(c.item)) << "the action is built";
        EXPECT_EQ(Session::LeaderboardChallenge, c.challenge);
        EXPECT_EQ(Session::LeaderboardState(), Session::LEADERBOARD_STATE::RUN_SCHEDULED);
        EXPECT_EQ(Session::GameMode(), Session::GAME_MODE::LEADERBOARD_RUN) << "the flag the canvas then shows";
    }
}

} // namespace
