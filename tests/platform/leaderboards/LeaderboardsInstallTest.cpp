// What the boards answer of the links earlier folders own: the end-of-run panel's posts reach the
// local boards, and the show-leaderboard item and the leaderboard character open the board screen on
// the in-game canvas a frame later.
#include <gtest/gtest.h>

#include "hub/characters/leaderboard/LeaderboardLink.hpp"
#include "platform/leaderboards/BoardsTestSupport.hpp"
#include "platform/leaderboards/LeaderboardsInstall.hpp"
#include "stage/StageController.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/RunEndReport.hpp"

namespace {
class LeaderboardsInstallTest : public boardstest::BoardsTest {
protected:
    void SetUp() override
    {
        BoardsTest::SetUp();
        LeaderboardsInstall::InstallLinks();
    }
    void TearDown() override
    {
        RunEndUploadLink::Get() = {};
        RunEndUploadLink::ClearPendingUploads();
        LeaderboardLink::Services() = {};
        BuffActionLinks::Current() = {};
        engine::Time::SetTimeScale(1.0);
        BoardsTest::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
    }
};

TEST_F(LeaderboardsInstallTest, TheEndOfRunPanelsPostsReachTheLocalBoards)
{
    RunEndFacts facts{false, RunEndFacts::Challenge::NONE, false, 321, 2, 3, "ARMOUR_A", {"BUFF_1", "BUFF_2"}};
    RunEndReport::UploadLeaderboardScores(facts);
    Frames(4);
    EXPECT_EQ(MyScore("GLOBAL"), 321);
    const auto& row = m_Backend->Rows("GLOBAL")->front();
    EXPECT_EQ(row.details[0], 2);
    EXPECT_EQ(row.details[1], 3);
    EXPECT_EQ(row.details[2], 1);   // catalogue index of ARMOUR_A
    EXPECT_EQ(row.details[3], 4);
    EXPECT_EQ(row.details[4], 5);
    EXPECT_EQ(row.details[5], -1);
}

TEST_F(LeaderboardsInstallTest, TheShowItemAndTheCharacterOpenTheScreenOnTheCanvas)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    UICanvas::Build(world.CreateObject("Canvas game"));
    ASSERT_NE(UICanvas::UI(), nullptr);
    stage.UseBuffEvent("LEADERBOARD_SHOW", 0, true);
    // Not inside the purchase: on the next frame.
    EXPECT_EQ(LeaderboardManager::Instance, nullptr);
    Frames(1);
    LeaderboardManager* screen = LeaderboardManager::Instance;
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->GetObject().ActiveInHierarchy());
    EXPECT_EQ(screen->GetObject().Parent(), &UICanvas::UI()->GetObject());
    screen->Close();
    Frames(20);
    EXPECT_FALSE(screen->GetObject().ActiveSelf());
    // The character's boards open the same screen again.
    LeaderboardLink::Services().showBoards();
    Frames(2);
    EXPECT_EQ(LeaderboardManager::Instance, screen);
    EXPECT_TRUE(screen->GetObject().ActiveSelf());
}
} // namespace
