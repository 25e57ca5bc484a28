// The move master's challenges: strict comparisons, the saved bests, the unlock's move and notice,
// the grave read at each report, slot switches, and reports of challenges the list lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "enemies/EnemyGearLink.hpp"
#include "items/ChaserItemsAnswers.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "save/SaveManager.hpp"
#include "story/movemaster/DazeviDivudaZiveDavaraZevozez.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {


using MoveMaster = DazeviDivudaZiveDavaraZevozez;
using ChallengeId = MoveMaster::ACHIEVEMENTS_ID;
using ChallengeMethod = MoveMaster::UNLOCK_METHOD;

class MoveMasterChallengeTest : public savetest::SaveTest {
protected:
    void SetUp() override { SaveManager::Initialize(); }
    // Each case of a table starts from an empty save, on disk too.
    static void FreshSave()
    {
        // Clearing the state in memory is not enough: Initialize would read the previous case's
        // file again, so the file goes before that call.
        savetest::ResetAll();
        // With an error_code, remove reports trouble through it and does not throw.
        std::error_code ignored;
        std::filesystem::remove(SaveFile(), ignored);
        SaveManager::SetLocalClock(savetest::FixedTime);
        SaveManager::Initialize();
    }

    MoveMaster::Context Fakes()
    {
        MoveMaster::Context c;
        c.isEndOfGameSequence = [this] { return endOfGame; };
        // Reads the vector that unlockMove fills, so a move the manager has just given counts as
        // owned the next time it asks.
        c.ownsMove = [this](std::string_view id) {
            for (const std::string& m : unlocked) {
                if (m == id) return true;
            }
            return false;
        };
        c.unlockMove = [this](const UpgradeItem& move) { unlocked.push_back(move.m_ID); };
        // Keeps only the text; the move passed along with it is not recorded.
        c.notify = [this](const std::string& text, const UpgradeItem&) { notices.push_back(text); };
        // The brackets show which parts of a notice went through translation and which were joined
        // on as plain text.
        c.translate = [](std::string_view term) { return "<" + std::string(term) + ">"; };
        return c;
    }
    // The default of 3 is the uncovered state. Lower values, such as the 2 used further down,
    // leave the grave covered.
    static void UncoverGrave(int state = 3) { SaveManager::SetInt(MoveMaster::kGraveKey, state); }
    // Dereferences the lookup directly, so use it only for challenges the manager's list holds.
    static const MoveMasterChallenges::ACHIEVEMENT& Record(const MoveMaster& m, ChallengeId id) { return *m.GetAchievement(id); }

    bool endOfGame = false;
    std::vector<std::string> unlocked;
    std::vector<std::string> notices;
};

struct ReportCase {
    const char* name;
    ChallengeId id;
    std::vector<int> reports;
    // Checked twice, against the record in memory and against the saved key.
    int best;
    bool unlocked;
};

TEST_F(MoveMasterChallengeTest, ReportsKeepTheBestAndUnlockOnlyPastTheTarget)
{
    // WHIP counts up past 4, GLIDE_CLOUD counts down below 1.
    const std::vector<ReportCase> cases = {
        {"equal to the target is a best but no unlock", ChallengeId::WHIP, {4}, 4, false},
        {"one past the target unlocks", ChallengeId::WHIP, {3, 5}, 5, true},
        {"a worse report keeps the best", ChallengeId::WHIP, {3, 2}, 3, false},
        {"any first count-down report is a best", ChallengeId::GLIDE_CLOUD, {2147483646}, 2147483646, false},
        {"count-down equal to the target stays locked", ChallengeId::GLIDE_CLOUD, {7, 1}, 1, false},
        {"count-down below the target unlocks", ChallengeId::GLIDE_CLOUD, {7, 0}, 0, true},
        {"a higher count-down report is no best", ChallengeId::GLIDE_CLOUD, {3, 9}, 3, false},
    };
    // The large value is one below the biggest 32-bit int and must still replace the starting
    // best, so a count-down has to start at the very top. With {7, 0}, 7 becomes the best, then 0
    // beats it and is also below the target of 1, which unlocks. With {7, 1} the best becomes 1,
    // but 1 is not below 1.
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSave();
        UncoverGrave();
        // Has to be emptied for each case: ownsMove reads it, and a move left from an earlier case
        // would count as already owned.
        unlocked.clear();
        notices.clear();
        MoveMaster master(MoveMaster::DefaultAchievements(), Fakes());
        for (int v : c.reports) master.SetAchievementValue(c.id, v);
        EXPECT_EQ(Record(master, c.id).bestValue, c.best);
        EXPECT_EQ(master.IsUnlocked(c.id), c.unlocked);
        EXPECT_EQ(unlocked.size(), c.unlocked ? 1u : 0u);
        // No case expects -99, so a key that was never written cannot pass for a saved best.
        EXPECT_EQ(SaveManager::GetInt(std::string(MoveMasterChallenges::IdName(c.id)) + "_BEST", -99), c.best);
    }
}

TEST_F(MoveMasterChallengeTest, AnUnlockGivesTheMoveAndItsNoticeOnce)
{
    UncoverGrave();
    engine::LogCapture log;
    MoveMaster master(MoveMaster::DefaultAchievements(), Fakes());
    master.SetAchievementValue(ChallengeId::ONE_EIGHTY_SLASH, 100);
    // The later report beats the earlier one, so it still raises the best to 150, but it may not
    // give the move or the notice again.
    master.SetAchievementValue(ChallengeId::ONE_EIGHTY_SLASH, 150);
    ASSERT_EQ(unlocked, std::vector<std::string>{"MOVE_ATTACK_180_SLASH"});
    ASSERT_EQ(notices.size(), 1u);
    // Two terms translated separately and joined by a space; the second is built from the move's
    // ID with Items/ in front and _NAME behind.
    EXPECT_EQ(notices[0], "<UI_YOU_HAVE_UNLOCKED> <Items/MOVE_ATTACK_180_SLASH_NAME>");
    // The log has to hold the line exactly once, which would also expose a repeated unlock that
    // the owned check kept from giving the move again.
    EXPECT_EQ(log.Count("Unlocked achievement ONE_EIGHTY_SLASH"), 1);
    EXPECT_EQ(Record(master, ChallengeId::ONE_EIGHTY_SLASH).bestValue, 150);
    EXPECT_TRUE(master.HasAnyMoveBeenUnlockedByPlayer());
}

TEST_F(MoveMasterChallengeTest, ReportsCountOnlyWhileTheGraveIsUncoveredAndOutsideTheEnding)
{
    struct Case {
        const char* name;
        int graveAtReport;
        bool endOfGame;
        bool counts;
    };
    const std::vector<Case> cases = {
        {"grave still covered", 2, false, false},
        {"grave uncovered", 3, false, true},
        {"end-of-game sequence", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSave();
        endOfGame = c.endOfGame;
        // The manager exists before the grave is dug: uncovering it this session must count.
        MoveMaster master(MoveMaster::DefaultAchievements(), Fakes());
        UncoverGrave(c.graveAtReport);
        // 10 is well past WHIP's target of 4, so only the grave or the ending can keep it locked.
        master.SetAchievementValue(ChallengeId::WHIP, 10);
        EXPECT_EQ(master.IsUnlocked(ChallengeId::WHIP), c.counts);
        // A refused report leaves no key behind, so it cannot turn into a best once the grave is
        // open.
        EXPECT_EQ(SaveManager::HasKey("WHIP_BEST"), c.counts);
    }
}

TEST_F(MoveMasterChallengeTest, ASlotSwitchReloadsBestsAndFollowsTheNewSlotsGrave)
{
    UncoverGrave();
    MoveMaster master(MoveMaster::DefaultAchievements(), Fakes());
    master.SetAchievementValue(ChallengeId::WHIP, 3);
    SaveManager::ChangeSaveSlot(2);
    // The records in memory still hold the first slot's bests after the switch; this call replaces
    // them with what the new slot has saved.
    master.LoadAllAchievements();
    // The new slot has no WHIP best, so the record must return to its starting value and not keep
    // the 3.
    EXPECT_EQ(Record(master, ChallengeId::WHIP).bestValue, MoveMaster::kNoBestMoreThan);
    master.SetAchievementValue(ChallengeId::WHIP, 9);   // this slot's grave is still flowers
    // 9 would beat the target of 4, so the lock can come only from the new slot's own grave state.
    EXPECT_FALSE(master.IsUnlocked(ChallengeId::WHIP));
    SaveManager::ChangeSaveSlot(1);
    master.LoadAllAchievements();
    // The first slot's 3 comes back, which shows that neither the switch nor the refused 9 wrote
    // over it.
    EXPECT_EQ(Record(master, ChallengeId::WHIP).bestValue, 3);
}

TEST_F(MoveMasterChallengeTest, AManagerMadeBeforeTheSaveKeepsTheSavedBest)
{
    savetest::ResetAll();   // the program's first moments: no save read yet
    // Built while there is nothing to read, so its records can hold only starting values at this
    // point.
    MoveMaster master(MoveMaster::DefaultAchievements(), Fakes());
    SaveManager::SetLocalClock(savetest::FixedTime);
    SaveManager::Initialize();
    // Written straight to the save with no LoadAllAchievements after it: the manager has to notice
    // the saved best by itself.
    SaveManager::SetInt("WHIP_BEST", 4);
    UncoverGrave();
    // Compared with the starting best, 3 would count as an improvement and overwrite the saved 4.
    // Compared with the save, it changes nothing.
    master.SetAchievementValue(ChallengeId::WHIP, 3);
    EXPECT_EQ(Record(master, ChallengeId::WHIP).bestValue, 4);
    EXPECT_EQ(SaveManager::GetInt("WHIP_BEST"), 4);
    master.SetAchievementValue(ChallengeId::WHIP, 5);
    EXPECT_TRUE(master.IsUnlocked(ChallengeId::WHIP));
}

TEST_F(MoveMasterChallengeTest, UnknownChallengesAreLoggedAndChangeNothing)
{
    UncoverGrave();
    std::vector<MoveMasterChallenges::ACHIEVEMENT> records = MoveMaster::DefaultAchievements();
    // WHIP remains a valid ID but has no record, which is a different failure from the unknown
    // name reported below.
    std::erase_if(records, [](const auto& r) { return r.ID == ChallengeId::WHIP; });
    MoveMaster master(records, Fakes());
    engine::LogCapture log;
    master.SetAchievementValue(ChallengeId::WHIP, 50);
    master.SetAchievementValue(std::string_view("NOT_A_MOVE"), 50);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Failed to retrieve achievement with id: WHIP"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Failed to retrieve achievement with id: NOT_A_MOVE"));
    EXPECT_FALSE(SaveManager::HasKey("WHIP_BEST"));
    // Asking about a challenge without a record must answer false, not fail.
    EXPECT_FALSE(master.IsUnlocked(ChallengeId::WHIP));
    EXPECT_TRUE(unlocked.empty());
}

TEST_F(MoveMasterChallengeTest, FromStartChallengesAndTheResetLeaveTheRightValues)
{
    UncoverGrave();
    MoveMaster master(MoveMaster::DefaultAchievements(), Fakes());
    // Unlocked with no report at all, unlike the challenges that count towards a target.
    EXPECT_TRUE(master.IsUnlocked(ChallengeId::AIR_ATTACK_GLIDE));
    EXPECT_FALSE(master.HaveAllMovesBeenUnlockedByPlayer());
    EXPECT_FALSE(master.HasAnyMoveBeenUnlockedByPlayer());   // moves owned from the start do not count
    // One challenge of each direction gets a best, so the reset has a real value to undo in both.
    master.SetAchievementValue(ChallengeId::WHIP, 20);
    master.SetAchievementValue(ChallengeId::GLIDE_CLOUD, 0);
    master.ResetAllAchievements();
    // The two directions need different starting values: a count-up best starts low and a
    // count-down best high. With the wrong one, the first ordinary report would not register as an
    // improvement.
    EXPECT_EQ(SaveManager::GetInt("WHIP_BEST"), MoveMaster::kNoBestMoreThan);
    EXPECT_EQ(SaveManager::GetInt("GLIDE_CLOUD_BEST"), MoveMaster::kNoBestLessThan);
}

TEST_F(MoveMasterChallengeTest, EveryChallengeBeatenMeansAllMovesUnlocked)
{
    UncoverGrave();
    MoveMaster master(MoveMaster::DefaultAchievements(), Fakes());
    for (const auto& record : master.Records()) {
        // One step past the target is the smallest report that passes the strict comparison: WHIP
        // gets 5 for its 4, and GLIDE_CLOUD gets 0 for its 1. Records with another unlock method
        // receive no report.
        if (record.unlockMethod == ChallengeMethod::COUNT_MORE_THAN) master.SetAchievementValue(record.ID, record.targetValue + 1);
        if (record.unlockMethod == ChallengeMethod::COUNT_LESS_THAN) master.SetAchievementValue(record.ID, record.targetValue - 1);
    }
    EXPECT_TRUE(master.HaveAllMovesBeenUnlockedByPlayer());
    // Fewer than the records: moves owned from the start, such as the one for AIR_ATTACK_GLIDE,
    // never pass through unlockMove.
    EXPECT_EQ(unlocked.size(), 5u);
}

} // namespace

namespace {

// The reports' routes from play: the hero's streaks through its gear link, the stage's run counts
// through its hook, the drill's time through the chaser's answers.
class MoveMasterRoutesTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::Initialize();
        // The hooks are shared by the whole program, so they are copied before InstallLinks puts
        // its own in their place.
        stageHooks = StageFlowLinks::LevelHooks();
        chaserHooks = ChaserQuestLinks::Get();
        MoveMasterReports::InstallLinks();
        SaveManager::SetInt(DazeviDivudaZiveDavaraZevozez::kGraveKey, 3);
        // Instance() outlives single tests and may hold bests from an earlier one; loading brings
        // it in line with this test's save.
        DazeviDivudaZiveDavaraZevozez::Instance().LoadAllAchievements();
    }
    void TearDown() override
    {
        // Assigns the saved copies back through the references, so later tests find the hooks as
        // they were.
        StageFlowLinks::LevelHooks() = stageHooks;
        ChaserQuestLinks::Get() = chaserHooks;
        MoveMasterLink::Install(nullptr);
        DazeviDivudaZiveDavaraZevozez::Instance().LoadAllAchievements();
    }
    StageFlowLinks::Hooks stageHooks;
    ChaserQuestLinks::Hooks chaserHooks;
};

TEST_F(MoveMasterRoutesTest, EveryReporterReachesItsChallenge)
{
    using Id = DazeviDivudaZiveDavaraZevozez::ACHIEVEMENTS_ID;
    // The lambdas below capture these two by reference, so they must exist before the table and
    // for as long as it is used.
    EnemyGearLink heroGear;
    ChaserItemsAnswers chaser;
    struct Case {
        const char* name;
        std::function<void()> report;
        Id id;
        int best;
    };
    const std::vector<Case> cases = {
        {"hero's bops", [&] { heroGear.ReportChallengeValue("WHIP", 7); }, Id::WHIP, 7},
        {"hero's digs", [&] { heroGear.ReportChallengeValue("ONE_EIGHTY_SLASH", 42); }, Id::ONE_EIGHTY_SLASH, 42},
        {"stage's jumps", [] { StageFlowLinks::LevelHooks().reportMoveMaster("GLIDE_CLOUD", 12); }, Id::GLIDE_CLOUD, 12},
        {"drill's seconds", [&] { chaser.ReportSpiralSlash(33); }, Id::SPIRAL_SLASH, 33},
    };
    DazeviDivudaZiveDavaraZevozez& master = DazeviDivudaZiveDavaraZevozez::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.report();
        // The expected values 7, 42, 12 and 33 all differ, so a report that lands on the wrong
        // challenge is noticed. Here the best is enough; whether a value also unlocks its
        // challenge is left to the tests above.
        EXPECT_EQ(master.GetAchievement(c.id)->bestValue, c.best);
    }
    // The reverse direction: the chaser asks the move master for the target of its drill.
    EXPECT_EQ(chaser.SpiralSlashTarget(), master.GetAchievement(Id::SPIRAL_SLASH)->targetValue);
    EXPECT_EQ(MoveMasterLink::Current().GetAchievementList().size(), master.Records().size());
}

TEST_F(MoveMasterRoutesTest, TheDrillHasNoTargetWhileTheGraveIsCovered)
{
    SaveManager::SetInt(DazeviDivudaZiveDavaraZevozez::kGraveKey, 1);
    // -1 stands for no target, so a caller must check for it before comparing a time with it.
    EXPECT_EQ(ChaserItemsAnswers().SpiralSlashTarget(), -1);
}

} // namespace
