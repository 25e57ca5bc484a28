// The boards' names and dates on a fixed clock, the packed run detail, the upload path and the
// local back end's file.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "platform/leaderboards/BoardsTestSupport.hpp"

namespace {
using boardstest::BoardsTest;
using boardstest::Buffs;
using Type = LeaderboardManager::LeaderboardType;

// Names carry month and day unpadded while the numbers pad them: 7 March 2024 gives DAILY_2024_3_7
// but 20240307. A weekly number is the year times 100 plus the week, so week 10 gives 202410.
TEST_F(BoardsTest, BoardNamesAndNumbersFollowTheUtcDate)
{
    struct Case {
        GameSessionController::UtcTime now;
        Type type;
        const char* name;
        int number;   // the daily or weekly number of the same day
    };
    // The weekly rows all fit day of the year / 7 + 1 in whole numbers: day 6 gives week 1, day 7
    // gives 2, day 67 gives 10 and day 366 gives 53. The last row passes a value that names no
    // board and expects an empty name.
    const Case cases[] = {
        {{2024, 3, 7, 12, 0, 0}, Type::DAILY0, "DAILY_2024_3_7", 20240307},
        {{2024, 3, 2, 12, 0, 0}, Type::DAILY4, "DAILY_2024_2_27", 20240227},
        {{2024, 3, 2, 12, 0, 0}, Type::DAILY2, "DAILY_2024_2_29", 20240229},   // leap day
        {{2025, 1, 1, 0, 30, 0}, Type::DAILY1, "DAILY_2024_12_31", 20241231},  // back over the year's end
        {{2024, 1, 1, 0, 0, 0}, Type::WEEKLY, "WEEKLY_2024_1", 202401},
        {{2024, 1, 6, 23, 59, 0}, Type::WEEKLY, "WEEKLY_2024_1", 202401},
        {{2024, 1, 7, 0, 0, 0}, Type::WEEKLY, "WEEKLY_2024_2", 202402},
        {{2024, 3, 7, 0, 0, 0}, Type::WEEKLY, "WEEKLY_2024_10", 202410},    // day 67
        {{2024, 12, 29, 0, 0, 0}, Type::WEEKLY, "WEEKLY_2024_53", 202453},   // day 364
        {{2024, 12, 31, 23, 0, 0}, Type::WEEKLY, "WEEKLY_2024_53", 202453},  // day 366: still the UTC year
        {{2024, 3, 7, 0, 0, 0}, Type::GLOBAL, "GLOBAL", 0},
        {{2024, 3, 7, 0, 0, 0}, Type::BEST_DAILY_EVER, "BEST_DAILY_EVER", 0},
        {{2024, 3, 7, 0, 0, 0}, static_cast<Type>(12), "", 0},
    };
    for (const Case& c : cases) {
        // The clock installed in SetUp reads m_Now on every call, so assigning it moves the date
        // without installing the clock again.
        m_Now = c.now;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeaderboardManager::BoardNameOf(c.type), c.name);
        if (c.type == Type::WEEKLY) {
            EXPECT_EQ(LeaderboardManager::GetWeeklyLeaderboardString(), c.name);
            EXPECT_EQ(LeaderboardManager::GetWeeklyLeaderboardInt(), c.number);
        } else if (c.number != 0) {
            // The distance between enumerators serves as the day offset, so the daily types have
            // to stay consecutive: DAILY4 on 2 March must land four days back, on 27 February.
            const int offset = static_cast<int>(Type::DAILY0) - static_cast<int>(c.type);
            EXPECT_EQ(LeaderboardManager::GetDailyLeaderboardString(offset), c.name);
            EXPECT_EQ(LeaderboardManager::GetDailyLeaderboardInt(offset), c.number);
        }
    }
}

TEST_F(BoardsTest, TheDailyBoardIsTheDayOfTheDailySeed)
{
    // Half an hour before midnight UTC, a conversion to a zone an hour ahead would already give 8
    // March, so board and seed agree here only if both keep to the UTC day.
    m_Now = {2024, 3, 7, 23, 30, 0};
    const int seed = GameSessionController::GetDailyRunSeed();
    EXPECT_EQ(LeaderboardManager::GetDailyLeaderboardInt(0), seed);
    EXPECT_EQ(LeaderboardManager::GetDailyLeaderboardString(0), "DAILY_2024_3_7");
}

TEST_F(BoardsTest, TitleDatesFollowTheRegionThenTheLanguage)
{
    m_Now = {2024, 3, 7, 12, 0, 0};
    struct Case {
        const char* region;
        const char* language;
        int offset;
        const char* date;
    };
    // The region wins when it is present: US with Japanese still gives month/day/year. The
    // language decides only for an empty region, as with "ko", and with neither the order is
    // day/month/year.
    const Case cases[] = {
        {"US", "ja", 0, "3/7/2024"},  {"US", "fr", -4, "3/3/2024"}, {"JP", "ja", 0, "2024/3/7"},
        {"", "ko", 0, "2024/3/7"},    {"CN", "zh-CN", 0, "2024/3/7"}, {"TW", "zh-TW", -1, "2024/3/6"},
        {"FR", "fr", 0, "7/3/2024"},  {"GB", "en", -4, "3/3/2024"}, {"", "", 0, "7/3/2024"},
    };
    for (const Case& c : cases) {
        const std::string region = c.region;
        const std::string language = c.language;
        // The lambdas hold their own copies of the strings, so they stay valid after this
        // iteration's locals are gone.
        LeaderboardManager::SetDateLocale([region] { return region; }, [language] { return language; });
        EXPECT_EQ(LeaderboardManager::GetFormatedDate(c.offset), c.date) << c.region << " " << c.language;
    }
    struct Locale {
        const char* locale;
        const char* region;
    };
    // The region is the part after the underscore, cut at a following "." or "@". A locale without
    // an underscore, such as "C", yields an empty region.
    const Locale locales[] = {{"en_US.UTF-8", "US"}, {"fr_FR", "FR"}, {"de_DE@euro", "DE"}, {"C", ""}, {"", ""}};
    for (const Locale& l : locales) EXPECT_EQ(LeaderboardManager::RegionFromLocale(l.locale), l.region) << l.locale;
}

TEST_F(BoardsTest, PackedRunDetailAndItsReaders)
{
    // World 3, stage 2, the second armour, the buffs with buff indices 0 and 4.
    engine::LogCapture log;
    const uint64_t misc = LeaderboardManager::ConvertToMiscData(3, 2, "ARMOUR_B", {"BUFF_0", "BUFF_4"});
    // World sits at bit 0, stage at bit 3, the index among armours at bit 5 and one flag per buff
    // from bit 9: 3 + 2*8 + 1*32 + 512 + 8192 = 8755.
    EXPECT_EQ(misc, 8755u);
    EXPECT_TRUE(log.Contains("CONVERT TO MISC: 8755"));
    const LeaderboardManager::MiscData back = LeaderboardManager::ReadMiscData(misc);
    EXPECT_EQ(back.world, 3);
    EXPECT_EQ(back.stage, 2);
    EXPECT_EQ(back.armourID, "ARMOUR_B");
    EXPECT_EQ(back.buffs, (std::vector<std::string>{"BUFF_0", "BUFF_4"}));
    // An unknown armour packs as the first; an unknown buff as buff 0; buffs past bit 63 get none.
    const uint64_t unknown = LeaderboardManager::ConvertToMiscData(1, 1, "NOPE", {"NOPE", "BUFF_60"});
    // World 1 gives 1, stage 1 gives 8 and the unknown buff sets bit 9, which is 512. The armour
    // adds 0, so once packed it can't be told from a real ARMOUR_A. BUFF_60 would need bit 69 and
    // is dropped.
    EXPECT_EQ(unknown, 1u + 8u + 512u);
    EXPECT_EQ(LeaderboardManager::GetArmourFromMiscData(unknown), "ARMOUR_A");
    // The last bit reads back the 55th buff.
    EXPECT_EQ(LeaderboardManager::GetBuffsFromMiscData(uint64_t{1} << 63), (std::vector<std::string>{"BUFF_54"}));
}

TEST_F(BoardsTest, DetailsHoldWorldStageArmourAndAtMost61Buffs)
{
    struct Case {
        int buffs;
        int sent;
    };
    // 61 buffs exactly fill the slots after world, stage and armour (3 + 61 = 64); with 70, the
    // last nine are left out.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{61, 61}, Case{70, 61}}) {
        const LeaderboardDetails d = LeaderboardManager::BuildDetails(4, 3, "ARMOUR_B", Buffs(c.buffs));
        EXPECT_EQ(d[0], 4);
        EXPECT_EQ(d[1], 3);
        EXPECT_EQ(d[2], 2);   // catalogue index
        for (int i = 0; i < LeaderboardManager::kMaxBuffsSent; ++i) {
            // Buff i has catalogue index 3 + i because a relic and two armours precede the buffs.
            // It equals the slot number only because the buffs also start at slot 3. Unused slots
            // must hold -1, since 0 is a valid catalogue index.
            EXPECT_EQ(d[3 + i], i < c.sent ? 3 + i : -1) << c.buffs << " buffs, slot " << i;
        }
    }
    // An unknown armour is stored as -1 here, unlike in the packed detail, where it turns into the
    // first armour.
    EXPECT_EQ(LeaderboardManager::BuildDetails(0, 1, "NO_SUCH_ARMOUR", {})[2], -1);
}

TEST_F(BoardsTest, UploadsChooseTheirMethodAndTheGlobalRepost)
{
    struct Case {
        const char* posted;
        bool alsoGlobal;
        int score;
        int dailyBefore, globalBefore;   // -1: no entry yet
        int dailyAfter, globalAfter;
    };
    // In the first row 100 replaces 300 on the daily board, but GLOBAL stays at 500. In the
    // second, 700 opens a daily entry and also beats the 500 on GLOBAL.
    const Case cases[] = {
        // Daily: force update (a lower score replaces), then GLOBAL keeps the best.
        {"DAILY", true, 100, 300, 500, 100, 500},
        {"DAILY", true, 700, -1, 500, 700, 700},
        // Global once, keep best: a lower score changes nothing, and no daily board appears.
        {"GLOBAL", false, 100, -1, 500, -1, 500},
        {"GLOBAL", false, 900, -1, 500, -1, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.posted) + " " + std::to_string(c.score));
        LeaderboardManager::ResetForTests();
        LeaderboardManager::SetCatalogue(&m_Items);
        // The file has to go before MakeBackend, because a new back end loads it and would bring
        // the previous case's scores along.
        std::filesystem::remove(BoardFile());
        MakeBackend();
        const std::string daily = LeaderboardManager::GetDailyLeaderboardString(0);
        const auto mine = [](int score) {
            LocalLeaderboardBackend::Row row{LocalLeaderboardBackend::kLocalUser, "me", score, {}};
            row.details.fill(-1);
            return row;
        };
        // For -1 the daily board isn't seeded at all, so the upload has to create it. The rival's
        // row makes sure the score is looked up by user and not by position.
        if (c.dailyBefore >= 0) m_Backend->SeedBoard(daily, {mine(c.dailyBefore), Other(7, 50)});
        m_Backend->SeedBoard("GLOBAL", {mine(c.globalBefore), Other(7, 50)});
        LeaderboardManager::SetScoreToUpload(c.posted, c.score, 2, 3, "ARMOUR_A", Buffs(3), c.alsoGlobal);
        // Nothing happens before a later frame.
        EXPECT_EQ(MyScore(daily), c.dailyBefore);
        EXPECT_EQ(MyScore("GLOBAL"), c.globalBefore);
        Settle();
        EXPECT_EQ(MyScore(daily), c.dailyAfter);
        EXPECT_EQ(MyScore("GLOBAL"), c.globalAfter);
        // The flag must be cleared once the score is sent, or a later board lookup could post the
        // same score again.
        EXPECT_FALSE(LeaderboardManager::hasDataToUpload);
    }
}

TEST_F(BoardsTest, ANotReadyClientDropsUploadsAndAnIoFailureIsOnlyLogged)
{
    m_Backend->SetNotReady(true);
    LeaderboardManager::SetScoreToUpload("GLOBAL", 100, 1, 1, "", {}, false);
    // Nothing is queued and the flag is down, so the score is not kept for a retry when the client
    // becomes ready. A null result from Rows means the board doesn't exist, which differs from a
    // board without rows.
    EXPECT_EQ(m_Backend->PendingResults(), 0u);
    EXPECT_FALSE(LeaderboardManager::hasDataToUpload);
    EXPECT_EQ(m_Backend->Rows("GLOBAL"), nullptr);

    m_Backend->SetNotReady(false);
    m_Backend->SeedBoard("GLOBAL", {});
    LeaderboardManager::SetScoreToUpload("WEEKLY", 40, 1, 1, "", {}, true);
    LeaderboardManager::PumpResults();   // the weekly board found
    // The failure is switched on between the two pumps on purpose: one pump earlier it would hit
    // the board lookup instead of the upload.
    m_Backend->SetIoFailure(true);
    engine::LogCapture log;
    LeaderboardManager::PumpResults();   // the upload fails; the repost to GLOBAL still goes
    EXPECT_TRUE(log.Contains("upload fail"));
    m_Backend->SetIoFailure(false);
    Settle();
    // The failed weekly upload isn't repeated after the failure is lifted, yet GLOBAL receives the
    // 40 because the repost doesn't depend on the first upload's success.
    EXPECT_EQ(MyScore(LeaderboardManager::GetWeeklyLeaderboardString()), -1);
    EXPECT_EQ(MyScore("GLOBAL"), 40);
}

TEST_F(BoardsTest, BrowsingDuringAPendingUploadNeverTakesTheScoreAlong)
{
    // GLOBAL gets two rows and the weekly board one, so the size of the page that arrives tells
    // which browse was answered.
    m_Backend->SeedBoard("GLOBAL", {Other(7, 900), Other(8, 800)});
    m_Backend->SeedBoard("WEEKLY_2024_10", {Other(9, 10)});
    // The score is not to be reposted to GLOBAL, so an own entry there or on the weekly board
    // could only come from a browse that picked up the pending upload.
    LeaderboardManager::SetScoreToUpload("DAILY", 123, 1, 2, "ARMOUR_A", {}, false);
    // Two browses before the upload's board is found: the second replaces the first.
    LeaderboardManager::SteamFindOrCreateLeaderboard("GLOBAL", LeaderboardManager::FindPurpose::BROWSE);
    LeaderboardManager::SteamFindOrCreateLeaderboard("WEEKLY_2024_10", LeaderboardManager::FindPurpose::BROWSE);
    Settle();
    EXPECT_EQ(MyScore("DAILY_2024_3_7"), 123);
    EXPECT_EQ(MyScore("GLOBAL"), -1);
    EXPECT_EQ(MyScore("WEEKLY_2024_10"), -1);
    // Only the last browse's page arrived.
    ASSERT_EQ(LeaderboardManager::lastPage.size(), 1u);
    EXPECT_EQ(LeaderboardManager::lastPage[0].username, "rival 9");
    EXPECT_EQ(LeaderboardManager::totalLeaderboardEntryCount, 1);
}

TEST_F(BoardsTest, ABoardNameOutsideTheThreeIsLoggedAndGoesToGlobal)
{
    struct Case {
        const char* name;
        int id;
        bool logged;
    };
    // PERSONAL gets the same id 0 as GLOBAL, so only the log line tells the fallback from a
    // genuine global upload. Each pass opens its own capture so that earlier messages don't count.
    for (const Case c : {Case{"GLOBAL", 0, false}, Case{"WEEKLY", 1, false}, Case{"DAILY", 2, false}, Case{"PERSONAL", 0, true}}) {
        engine::LogCapture log;
        EXPECT_EQ(LeaderboardManager::GetLeaderboardIdFromName(c.name), c.id) << c.name;
        EXPECT_EQ(log.Contains(std::string("Leaderboard ") + c.name + " does not exist, uploading to global"), c.logged);
    }
}

TEST_F(BoardsTest, DownloadedDetailsOutsideTheCatalogueAreReadDefensively)
{
    LeaderboardDownloadedEntry entry{5, 3, 77, {}};
    entry.details.fill(-1);
    entry.details[0] = 2;
    entry.details[1] = 1;
    struct Case {
        int32_t armour;
        const char* shown;
    };
    // The catalogue has 73 items, indices 0 to 72, so both -1 and 999 must give an empty armour
    // instead of an out-of-range read.
    for (const Case c : {Case{1, "ARMOUR_A"}, Case{-1, ""}, Case{999, ""}}) {
        entry.details[2] = c.armour;
        entry.details[3] = 4;      // BUFF_1
        entry.details[4] = 5000;   // from another catalogue: left out
        // Slot 5 still holds -1, so the reader has to skip an empty slot and go on, not stop
        // there. The result keeps slot order: index 4 gives BUFF_1 before index 3 gives BUFF_0.
        entry.details[6] = 3;      // after a gap: BUFF_0
        const LeaderboardEntryData row = LeaderboardManager::ReadEntry(entry, false, "rival");
        EXPECT_EQ(row.armorID, c.shown) << c.armour;
        EXPECT_EQ(row.buffIDs, (std::vector<std::string>{"BUFF_1", "BUFF_0"}));
        EXPECT_EQ(row.rank, 3);
        EXPECT_EQ(row.gems, 77);
        EXPECT_EQ(row.world, 2);
    }
}

TEST_F(BoardsTest, TheBoardFileKeepsUploadsAndACorruptOneIsSetAside)
{
    LeaderboardManager::SetScoreToUpload("GLOBAL", 321, 1, 2, "ARMOUR_B", Buffs(2), false);
    Settle();
    // The file must already be written at this point: MakeBackend initialises the new back end
    // before handing it to the manager in place of the old one, so saving only on destruction
    // would come too late.
    ASSERT_TRUE(std::filesystem::exists(BoardFile()));
    // A new program run reads the same table.
    MakeBackend();
    EXPECT_EQ(MyScore("GLOBAL"), 321);
    EXPECT_EQ((*m_Backend->Rows("GLOBAL"))[0].details[2], 2);

    struct Case {
        const char* name;
        const char* text;
    };
    // The three texts fail at different depths: the first doesn't parse, the second parses but has
    // a number for a board name, and the third is valid JSON with an array at the top.
    const Case cases[] = {
        {"not JSON", "{ \"boards\": [ broken"},
        {"wrong shape", "{ \"boards\": [ { \"name\": 5 } ] }"},
        {"no boards", "[1, 2, 3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path bad = BoardFile();
        bad += ".bad";
        // A copy left by the previous case would satisfy the existence check below, so it is
        // removed first.
        std::filesystem::remove(bad);
        ASSERT_TRUE(engine::Files::WriteAtomic(BoardFile(), std::string_view(c.text)));
        engine::LogCapture log;
        MakeBackend();
        EXPECT_TRUE(log.Contains("is not a board table"));
        EXPECT_TRUE(log.Contains("kept aside as"));
        ASSERT_TRUE(std::filesystem::exists(bad));
        // The set-aside file must keep the unreadable text unchanged. If it can't be read, the
        // empty fallback makes the comparison fail.
        EXPECT_EQ(engine::Files::ReadText(bad).value_or(""), c.text);
        EXPECT_EQ(m_Backend->Rows("GLOBAL"), nullptr);
        // The fresh table takes the next upload and writes a good file.
        LeaderboardManager::SetScoreToUpload("GLOBAL", 5, 1, 1, "", {}, false);
        Settle();
        MakeBackend();
        // GLOBAL keeps the best score, so reading 5 also shows that the earlier 321 didn't survive
        // into the fresh table.
        EXPECT_EQ(MyScore("GLOBAL"), 5);
    }
}

} // namespace
