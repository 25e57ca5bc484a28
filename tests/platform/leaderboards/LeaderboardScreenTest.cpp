// The board screen on a canvas, against the local back end: pages, the board cycle, the
// around-the-player and friends views, paging at both ends, the indicators, and the rows.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "platform/leaderboards/BoardsTestSupport.hpp"
#include "platform/leaderboards/Leaderboard.hpp"
#include "platform/leaderboards/LeaderboardEntry.hpp"
#include "items/Inventory.hpp"
#include "stage/StageController.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
using boardstest::BoardsTest;
using Type = LeaderboardManager::LeaderboardType;
using Controls = LeaderboardManager::Controls;

// One control pressed.
Controls Key(bool Controls::*key)
{
    Controls c;
    c.*key = true;
    return c;
}

// One screen per test, built on its own canvas root: a test opens it with Open(), feeds it
// controls with Press() and reads the result from the shown rows. Tests that walk several cases
// reuse that screen, so each case has to close it and run frames before the next one opens it.
class BoardScreenTest : public BoardsTest {
protected:
    void SetUp() override
    {
        BoardsTest::SetUp();
        world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Screen = &LeaderboardManager::Build(root);
    }
    void TearDown() override
    {
        // The time scale is static and some tests end with the screen still open, so it is put
        // back here; otherwise the next test would inherit the scale the screen had set.
        engine::Time::SetTimeScale(1.0);
        BoardsTest::TearDown();
    }
    // Rival rows ranked 1 to count (scores count*10 down to 10); the player's row, when given a
    // rank, is put in at that rank.
    void SeedBoard(const std::string& name, int count, int playerRank = 0)
    {
        std::vector<LocalLeaderboardBackend::Row> rows;
        for (int i = 0; i < count; ++i) rows.push_back(Other(100 + i, (count - i) * 10 + 5));
        if (playerRank > 0) {
            // The player gets one point more than the rival he pushes down. With 30 rivals and
            // rank 4 he scores 27 * 10 + 6 = 276, between 285 and 275. The rank may go up to count
            // + 1, which puts him last; above that the insert would run past the end.
            LocalLeaderboardBackend::Row me{LocalLeaderboardBackend::kLocalUser, "me", (count - playerRank + 1) * 10 + 5 + 1, {}};
            // -1 is what a posted row holds after its last buff; zeros left by the braces could be
            // read as real values.
            me.details.fill(-1);
            rows.insert(rows.begin() + (playerRank - 1), me);
        }
        m_Backend->SeedBoard(name, std::move(rows));
    }
    void Frames(int n = 6)
    {
        // Six frames make a tenth of a second, enough for a request to be answered and its rows to
        // be built. Closing is given more time, which is why the tests pass 20 after Close().
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
    }
    void Open()
    {
        m_Screen->GetObject().SetActive(true);
        Frames();
    }
    void Press(const Controls& c)
    {
        m_Screen->StepControls(c);
        Frames();
    }
    Leaderboard& View() { return *m_Screen->m_Leaderboard.Get(); }
    std::vector<int> Ranks()
    {
        std::vector<int> out;
        for (LeaderboardEntry* e : View().Rows()) out.push_back(std::stoi(e->m_RankText->GetText()));
        return out;
    }
    std::string Title() { return View().m_Title->GetText(); }
    // An empty handle counts as not shown, and only the object's own flag is read, not those of
    // its parents.
    bool Shown(const engine::Handle<engine::SceneObject>& o) { return o.Get() && o->ActiveSelf(); }

    LeaderboardManager* m_Screen = nullptr;
};

TEST_F(BoardScreenTest, OpensOnTheGlobalBoardWithAPageOfTwentyRows)
{
    SeedBoard("GLOBAL", 45);
    m_Screen->GetObject().SetActive(true);
    EXPECT_TRUE(m_Screen->loading);
    EXPECT_TRUE(Shown(m_Screen->m_Loading));
    EXPECT_EQ(View().RowCount(), 0);   // the page arrives on later frames
    Frames();
    EXPECT_FALSE(m_Screen->loading);
    EXPECT_FALSE(Shown(m_Screen->m_Loading));
    EXPECT_FALSE(Shown(m_Screen->m_NoResults));
    ASSERT_EQ(View().RowCount(), 20);
    EXPECT_EQ(Ranks().front(), 1);
    EXPECT_EQ(Ranks().back(), 20);
    EXPECT_EQ(LeaderboardManager::totalLeaderboardEntryCount, 45);
    EXPECT_EQ(Title(), "Global");
    EXPECT_EQ(View().m_OptionsMenu->SelectionIndex(), 0);
    // The game stands still under the screen and the hero's freeze is its own.
    EXPECT_TRUE(SharedFreeze::IsHeldBy(LeaderboardManager::kFreezeName, m_Screen->InstanceId()));
    // Closing gives up the freeze at once, while the object has the frames below to become
    // inactive.
    m_Screen->Close();
    EXPECT_FALSE(SharedFreeze::IsHeldBy(LeaderboardManager::kFreezeName, m_Screen->InstanceId()));
    Frames(20);
    EXPECT_FALSE(m_Screen->GetObject().ActiveSelf());
}

TEST_F(BoardScreenTest, TheArrowsCycleTheSevenBoards)
{
    // Set before opening, because the board names and the daily titles come from this date: the
    // 7th falls in the week of WEEKLY_2024_10, and DAILY4 lies four days back, on the 3rd.
    m_Now = {2024, 3, 7, 12, 0, 0};
    LeaderboardManager::SetDateLocale([] { return std::string("FR"); }, [] { return std::string("fr"); });
    SeedBoard("WEEKLY_2024_10", 3);
    Open();
    struct Step {
        bool right;
        Type type;
        const char* title;
        const char* arrow;
    };
    // To the right the ring runs Global, today, the four earlier days, Weekly and then Global
    // again. The steps go two boards to the left and then back over Global, so the move between
    // Weekly and Global is made in both directions.
    const Step steps[] = {
        {false, Type::WEEKLY, "Weekly Run", "Left_Arrow"},
        {false, Type::DAILY4, "Daily Run 3/3/2024", "Left_Arrow"},
        {true, Type::WEEKLY, "Weekly Run", "Right_Arrow"},
        {true, Type::GLOBAL, "Global", "Right_Arrow"},
        {true, Type::DAILY0, "Daily Run 7/3/2024", "Right_Arrow"},
        {true, Type::DAILY1, "Daily Run 6/3/2024", "Right_Arrow"},
    };
    for (const Step& s : steps) {
        Press(Key(s.right ? &Controls::right : &Controls::left));
        EXPECT_EQ(m_Screen->CurrentType(), s.type) << s.title;
        EXPECT_EQ(Title(), s.title);
        EXPECT_EQ(m_Screen->m_ArrowState, s.arrow);
    }
    // The weekly board showed its three rows; the daily boards are new and empty.
    EXPECT_EQ(View().RowCount(), 0);
    EXPECT_TRUE(Shown(m_Screen->m_NoResults));
    // The screen reopens on the board it showed last, in the top-of-board view.
    m_Screen->Close();
    Frames(20);
    Open();
    EXPECT_EQ(m_Screen->CurrentType(), Type::DAILY1);
    EXPECT_FALSE(m_Screen->aroundUser);
}

TEST_F(BoardScreenTest, AroundThePlayerStartsTwoRowsAboveHim)
{
    // entryIndex counts from 0 and firstRank is one more. Rank 50 sits at index 49, and two rows
    // above it is 47, so the page begins at rank 48 with the player in row 2. Rank 2 would give
    // -1, which is held at 0, so he is in row 1.
    struct Case {
        int playerRank;
        int entryIndex;
        int firstRank;
        int playerRow;
        int selected;   // the player's row when among the first five, else row 0
    };
    const Case cases[] = {
        {50, 47, 48, 2, 2},
        {2, 0, 1, 1, 1},
        {1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.playerRank));
        SeedBoard("GLOBAL", 80, c.playerRank);
        Open();
        Press(Key(&Controls::select));
        EXPECT_TRUE(m_Screen->aroundUser);
        EXPECT_TRUE(Shown(m_Screen->m_TopRankingImage));
        EXPECT_FALSE(Shown(m_Screen->m_MyRankinTextObj));
        EXPECT_EQ(LeaderboardManager::entryIndex, c.entryIndex);
        ASSERT_FALSE(Ranks().empty());
        EXPECT_EQ(Ranks().front(), c.firstRank);
        // This index counts rows within the page, not places on the board: it is 2 for rank 50.
        EXPECT_EQ(LeaderboardManager::playerEntryIndex, c.playerRow);
        EXPECT_EQ(View().m_OptionsMenu->SelectionIndex(), c.selected);
        // Select again: back to the top of the board.
        Press(Key(&Controls::select));
        EXPECT_FALSE(m_Screen->aroundUser);
        EXPECT_EQ(Ranks().front(), 1);
        m_Screen->Close();
        Frames(20);
    }
}

TEST_F(BoardScreenTest, FriendsViewAndTheNoResultsIndicator)
{
    struct Case {
        const char* name;
        std::vector<LeaderboardUserId> friends;
        int playerRank;   // 0: no entry
        std::vector<int> ranks;
        bool noResults;
    };
    // Friends keep the rank they hold on the whole board and are not renumbered from 1. Rival IDs
    // start at 100, so 101 is second; 105 would be sixth, but the player put in above it makes it
    // seventh. His own row is listed with his friends', and alone when he has none.
    const Case cases[] = {
        {"no friends, no entry", {}, 0, {}, true},
        {"no friends, own entry", {}, 4, {4}, false},
        {"two friends", {101, 105}, 3, {2, 3, 7}, false},   // the player is third: 105 moved to 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedBoard("GLOBAL", 30, c.playerRank);
        m_Backend->SetFriends(c.friends);
        Open();
        Press(Key(&Controls::fire));
        EXPECT_TRUE(m_Screen->friendsOnly);
        EXPECT_EQ(Ranks(), c.ranks);
        EXPECT_EQ(Shown(m_Screen->m_NoResults), c.noResults);
        EXPECT_FALSE(m_Screen->loading);
        Press(Key(&Controls::fire));
        EXPECT_FALSE(m_Screen->friendsOnly);
        EXPECT_EQ(View().RowCount(), 20);
        m_Screen->Close();
        Frames(20);
    }
}

TEST_F(BoardScreenTest, PagingStopsAtBothEnds)
{
    struct Case {
        int entries;
        int startIndex;
        bool forward;
        int entryIndex;
        int firstRank;
    };
    // A page forward needs the index plus 20 to be below the total: from 20 on a board of 45, 40
    // is below 45 and loads; from 40, 60 is not, and the index stays. Going back takes away 20 and
    // stops at 0.
    const Case cases[] = {
        {20, 0, true, 0, 1},      // 0 + 20 is not below 20: no page
        {45, 0, true, 20, 21},
        {45, 20, true, 40, 41},   // the last page holds five
        {45, 40, true, 40, 41},
        {45, 10, false, 0, 1},    // back to 0, not -10
        {45, 20, false, 0, 1},
        {45, 0, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries from " + std::to_string(c.startIndex) + (c.forward ? " on" : " back"));
        SeedBoard("GLOBAL", c.entries);
        Open();
        // Writing the static index moves the starting point without a request, so the rows on the
        // screen are still those of the first page.
        LeaderboardManager::entryIndex = c.startIndex;
        if (c.forward) m_Screen->ReachedEndOfEntries();
        else m_Screen->ReachedStartOfEntries();
        Frames();
        EXPECT_EQ(LeaderboardManager::entryIndex, c.entryIndex);
        // Where the index did not move, no page was fetched and the rows still begin at rank 1,
        // even in the case that starts at 40, so they are not compared.
        if (c.entryIndex != c.startIndex) {
            ASSERT_FALSE(Ranks().empty());
            EXPECT_EQ(Ranks().front(), c.firstRank);
        }
        m_Screen->Close();
        Frames(20);
    }
}

TEST_F(BoardScreenTest, AnEmptyPageOfABoardThePlayerIsOnShowsHisOwnRow)
{
    struct Case {
        int playerRank;   // 0: none
        std::vector<int> ranks;
        bool noResults;
    };
    for (const Case& c : {Case{7, {7}, false}, Case{0, {}, true}}) {
        SCOPED_TRACE(c.playerRank);
        SeedBoard("GLOBAL", 10, c.playerRank);
        Open();
        // A page past the board's end comes back empty.
        LeaderboardManager::entryIndex = 40;
        // The request starts from the index just written. 40 on a board of at most 11 rows brings
        // nothing, and the screen then falls back to the player's own entry if he has one.
        m_Screen->RequestLeaderboard(Type::GLOBAL, false);
        Frames();
        EXPECT_EQ(Ranks(), c.ranks);
        EXPECT_EQ(Shown(m_Screen->m_NoResults), c.noResults);
        EXPECT_FALSE(m_Screen->loading);
        EXPECT_FALSE(View().m_OptionsMenu->Locked());
        m_Screen->Close();
        Frames(20);
    }
}

TEST_F(BoardScreenTest, HoldingDownOnTheLastRowFetchesTheNextPage)
{
    SeedBoard("GLOBAL", 45);
    Open();
    OptionsMenu& menu = *View().m_OptionsMenu.Get();
    menu.LockInput(false);
    for (int i = 0; i < 19; ++i) {
        menu.MoveSelectionIndex(1);
        Frames(1);
    }
    ASSERT_EQ(menu.SelectionIndex(), 19);
    EXPECT_EQ(LeaderboardManager::entryIndex, 0);   // reaching the last row is not paging
    menu.MoveSelectionIndex(1);
    Frames();
    EXPECT_EQ(LeaderboardManager::entryIndex, 20);
    EXPECT_EQ(Ranks().front(), 21);
    // Up on the first row goes back a page.
    View().m_OptionsMenu->LockInput(false);
    // With no player on this board the new page begins with row 0 selected, so a single move up
    // already leaves it at the top.
    View().m_OptionsMenu->MoveSelectionIndex(-1);
    Frames();
    EXPECT_EQ(LeaderboardManager::entryIndex, 0);
    EXPECT_EQ(Ranks().front(), 1);
}

TEST_F(BoardScreenTest, AnIoFailureShowsTheErrorUntilTheNextRequest)
{
    SeedBoard("GLOBAL", 25);
    SeedBoard("WEEKLY_2024_10", 5);
    m_Now = {2024, 3, 7, 12, 0, 0};
    m_Backend->SetIoFailure(true);
    Open();
    EXPECT_TRUE(m_Screen->IsErrorShowing(1));
    EXPECT_FALSE(m_Screen->IsErrorShowing(2));
    m_Backend->SetIoFailure(false);
    Press(Key(&Controls::left));
    EXPECT_FALSE(m_Screen->IsErrorShowing(1));
    EXPECT_EQ(View().RowCount(), 5);
    // A client that is not there shows it at once, and it goes with the next request that reaches one.
    m_Backend->SetNotReady(true);
    Press(Key(&Controls::right));
    EXPECT_TRUE(m_Screen->IsErrorShowing(1));
    m_Backend->SetNotReady(false);
    // The screen moved on to Global although no client answered, so one more press reaches today's
    // board. Had it stayed on Weekly, this press would show Global's 20 rows.
    Press(Key(&Controls::right));
    EXPECT_FALSE(m_Screen->IsErrorShowing(1));
    EXPECT_EQ(View().RowCount(), 0);   // today's daily board: new, empty
}

TEST_F(BoardScreenTest, BrowsingWhileAnUploadWaitsPostsItOnlyToItsBoard)
{
    SeedBoard("GLOBAL", 25);
    // Queued before the screen opens, so the page requests below run while the upload waits;
    // mixing the two up would post 999 to the board being looked at.
    LeaderboardManager::SetScoreToUpload("DAILY", 999, 1, 1, "", {}, false);
    Open();
    Press(Key(&Controls::left));
    Press(Key(&Controls::right));
    // This test does not set m_Now, so the dated names here rest on the fixture's default day.
    EXPECT_EQ(MyScore("DAILY_2024_3_7"), 999);
    EXPECT_EQ(MyScore("GLOBAL"), -1);
    EXPECT_EQ(MyScore("WEEKLY_2024_10"), -1);
    EXPECT_EQ(Ranks().front(), 1);
    EXPECT_EQ(View().RowCount(), 20);
}

TEST_F(BoardScreenTest, TheDebugBoardShowsTheScreensOwnRows)
{
    m_Screen->debugData = {{false, "ada", 1, 300, 0, 1, "", {}}, {true, "me", 2, 200, 1, 2, "", {}}};
    Open();
    m_Screen->RequestLeaderboardByString("DEBUG");
    Frames(2);
    EXPECT_EQ(Ranks(), (std::vector<int>{1, 2}));
    EXPECT_EQ(View().m_OptionsMenu->SelectionIndex(), 1);   // the player's row
    // A type outside the table requests nothing.
    m_Screen->RequestLeaderboard(static_cast<Type>(11), true);
    EXPECT_EQ(Title(), "Invalid leaderboard ID");
    EXPECT_FALSE(LeaderboardManager::IsFindPending());
}

TEST_F(BoardScreenTest, ThePlayersRowIsPreselectedOnlyAmongTheFirstFive)
{
    struct Case {
        int playerRow;   // -1: none
        int selected;
    };
    for (const Case c : {Case{3, 3}, Case{4, 4}, Case{5, 0}, Case{12, 0}, Case{-1, 0}}) {
        std::vector<LeaderboardEntryData> rows;
        for (int i = 0; i < 15; ++i) rows.push_back({i == c.playerRow, "row", i + 1, 100 - i, 0, 1, "", {}});
        View().SetLeaderboardData(rows);
        // SetLeaderboardData() only marks the page to be built, through the instantiate flag; the
        // rows and the selection come with this step, called directly because the screen is not
        // opened here.
        View().StepFrame();
        EXPECT_EQ(View().m_OptionsMenu->SelectionIndex(), c.selected) << c.playerRow;
        // The player's real row is remembered even when it is not preselected: 12 stays 12 while
        // the selection is 0.
        EXPECT_EQ(View().m_PlayerIndexOptionsMenu, c.playerRow);
        View().ClearEntries();
    }
    // An empty page is never built.
    View().SetLeaderboardData({});
    EXPECT_FALSE(View().instantiate);
}

class BoardRowTest : public BoardsTest {
protected:
    void SetUp() override
    {
        BoardsTest::SetUp();
        m_Row = &LeaderboardEntry::Build(world.CreateObject("rows"));
        m_Row->m_ItemSource = [this](const std::string& id) { return Inventory::FindItemByID(id, &m_Items); };
    }
    LeaderboardEntry* m_Row = nullptr;
};

TEST_F(BoardRowTest, RowsShowTrophiesBuffIconsWorldPipsAndGems)
{
    // Rows look items up in the test's catalogue; "GONE_" buffs are in none.
    struct Case {
        const char* name;
        int rank;
        int buffs;
        int unknownAmongShown;
        int stage;
        int world;
        int icons;
        const char* extra;
        bool none;
    };
    // At most 16 icons are drawn and the label gives the rest, so 20 buffs give +4. A buff missing
    // from the catalogue still takes an icon but is not counted: 19 buffs with 2 unknown count as
    // 17 and give +1, and a single unknown one has its icon together with the none label.
    const Case cases[] = {
        {"first", 1, 0, 0, 0, 0, 0, "", true},
        {"third, 20 buffs", 3, 20, 0, 2, 3, 16, "+4", false},
        {"fourth, 16 buffs", 4, 16, 0, 3, 6, 16, "", false},
        {"19 buffs, 2 unknown", 5, 19, 2, 1, 9, 16, "+1", false},
        {"one unknown buff", 7, 1, 1, 4, -3, 1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaderboardEntryData data{false, "rival", c.rank, 1234, c.world, c.stage, "", {}};
        for (int i = 0; i < c.buffs; ++i) data.buffIDs.push_back(i < c.unknownAmongShown ? "GONE_" + std::to_string(i) : "BUFF_" + std::to_string(i));
        // The same row is filled again for each case, so SetData() also has to undo the last one:
        // the trophy of rank 3 must go at rank 4, and 16 icons must shrink to 1.
        m_Row->SetData(data);
        for (int t = 0; t < LeaderboardEntry::kTrophies; ++t)
            EXPECT_EQ(m_Row->m_RankTrophies[t]->ActiveSelf(), c.rank == t + 1) << "trophy " << t + 1;
        EXPECT_EQ(static_cast<int>(m_Row->BuffIcons().size()), c.icons);
        EXPECT_EQ(m_Row->m_BuffExtra->GetText(), c.extra);
        EXPECT_EQ(m_Row->m_None->ActiveSelf(), c.none);
        for (int p = 0; p < LeaderboardEntry::kPips; ++p) EXPECT_EQ(m_Row->m_FullPips[p]->ActiveSelf(), p < c.stage) << "pip " << p;
        EXPECT_EQ(m_Row->m_Gems->GetText(), "1234");
        EXPECT_EQ(m_Row->m_RankText->GetText(), std::to_string(c.rank));
        EXPECT_NE(m_Row->m_World->GetSprite(), nullptr);
    }
}

} // namespace
