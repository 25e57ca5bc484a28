#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"

using savetest::SaveTest;
using FLAG = RunHistory::FLAG;
using ID = RunHistory::INT::ID;

TEST_F(SaveTest, OldPerFlagKeysMigrateToOneInteger)
{
    InitializeCurrent();
    SaveManager::SetInt("RUN_HAS_STARTED", 1);
    SaveManager::SetInt("USED_SMUGGLER", 0);
    SaveManager::SetInt("PREV_COMPLETED_RUN", 1);
    SaveManager::SetInt("PREV_LEADERBOARD_RUN", 1);
    RunHistory::Load();
    EXPECT_EQ(static_cast<uint32_t>(RunHistory::Current()->Flags()), 64u);
    EXPECT_EQ(SaveManager::GetInt("RUN_HISTORY_FLAGS", -1), 64);
    EXPECT_EQ(SaveManager::GetInt("PREV_RUN_HISTORY_FLAGS", -1), 2048 + 256);
    EXPECT_TRUE(RunHistory::Previous()->HasFlag(FLAG::COMPLETED_RUN));
    for (const char* gone : {"RUN_HAS_STARTED", "USED_SMUGGLER", "PREV_COMPLETED_RUN", "PREV_LEADERBOARD_RUN"}) {
        EXPECT_FALSE(SaveManager::HasKey(gone)) << gone;
    }
}

TEST_F(SaveTest, OldNoneKeyAloneStoresZeroAndStays)
{
    InitializeCurrent();
    SaveManager::SetInt("NONE", 1);
    RunHistory::Load();
    EXPECT_EQ(SaveManager::GetInt("RUN_HISTORY_FLAGS", -1), 0);
    EXPECT_TRUE(SaveManager::HasKey("NONE"));
    EXPECT_FALSE(SaveManager::HasKey("PREV_RUN_HISTORY_FLAGS"));
}

TEST_F(SaveTest, OldNoneKeyNeverWipesLaterFlags)
{
    InitializeCurrent();
    SaveManager::SetInt("NONE", 1);
    SaveManager::SetInt("PREV_NONE", 1);
    RunHistory::Load();
    // Play sets flags in both records; the next start must keep them.
    SaveManager::SetInt("RUN_HISTORY_FLAGS", 64 | 256);
    SaveManager::SetInt("PREV_RUN_HISTORY_FLAGS", 2048);
    RunHistory::Load();
    EXPECT_EQ(SaveManager::GetInt("RUN_HISTORY_FLAGS", -1), 64 | 256);
    EXPECT_EQ(SaveManager::GetInt("PREV_RUN_HISTORY_FLAGS", -1), 2048);
    EXPECT_TRUE(RunHistory::Current()->HasFlag(FLAG::RUN_HAS_STARTED));
    EXPECT_TRUE(RunHistory::Previous()->HasFlag(FLAG::COMPLETED_RUN));
}

TEST_F(SaveTest, StartedRunBecomesThePreviousOne)
{
    InitializeCurrent();
    SaveManager::SetInt("RUN_HISTORY_FLAGS", 64 | 128);
    RunHistory::Load();
    RunHistory::Current()->IncrementInt(ID::DIRT_DUG, 40);
    RunHistory* started = RunHistory::Current();

    ASSERT_TRUE(RunHistory::TryStartNewRunHistory());
    EXPECT_EQ(RunHistory::Previous(), started);
    EXPECT_EQ(RunHistory::Previous()->GetInt(ID::DIRT_DUG), 40);
    EXPECT_EQ(static_cast<uint32_t>(RunHistory::Current()->Flags()), 0u);
    EXPECT_EQ(SaveManager::GetInt("PREV_RUN_HISTORY_FLAGS", -1), 192);
    EXPECT_EQ(SaveManager::GetInt("RUN_HISTORY_FLAGS", -1), 0);

    // The fresh run has not started: nothing moves.
    EXPECT_FALSE(RunHistory::TryStartNewRunHistory());
    EXPECT_EQ(RunHistory::Previous(), started);
}

TEST_F(SaveTest, NoNewRunHistoryDuringTheEndOfGameSequence)
{
    savetest::FakeProgress progress;
    SaveContext::SetProgress(&progress);
    InitializeCurrent();
    SaveManager::SetInt("RUN_HISTORY_FLAGS", 64);
    RunHistory::Load();
    progress.endOfGame = true;
    EXPECT_FALSE(RunHistory::TryStartNewRunHistory());
    progress.endOfGame = false;
    EXPECT_TRUE(RunHistory::TryStartNewRunHistory());
    SaveContext::SetProgress(nullptr);
}

TEST_F(SaveTest, FlagsAreStoredOnlyWhenAskedAndCountersNever)
{
    InitializeCurrent();
    RunHistory::Load();
    RunHistory& run = *RunHistory::Current();
    run.AddFlag(FLAG::COMPLETED_RUN, false);
    EXPECT_TRUE(run.HasFlag(FLAG::COMPLETED_RUN));
    EXPECT_FALSE(SaveManager::HasKey("RUN_HISTORY_FLAGS"));
    run.AddFlag(FLAG::RUN_HAS_STARTED, true, true);
    EXPECT_EQ(SaveManager::GetInt("RUN_HISTORY_FLAGS"), 2048 + 64);

    run.SetInt(ID::GEMS_COLLECTED, 900, true);
    run.SetString(RunHistory::STRING::ID::ARMOUR, "final guard", true);
    run.GetThemeData(3).IncrementInt(ID::TIME_PLAYED, 12);
    run.AddUnlockedFeat(17);

    // A program restart keeps only the flags.
    ASSERT_TRUE(SaveManager::SaveImmediate());
    Restart();
    SaveManager::Initialize();
    RunHistory::Load();
    RunHistory& after = *RunHistory::Current();
    EXPECT_TRUE(after.HasFlag(FLAG::RUN_HAS_STARTED));
    EXPECT_TRUE(after.HasFlag(FLAG::COMPLETED_RUN));
    EXPECT_EQ(after.GetInt(ID::GEMS_COLLECTED), 0);
    EXPECT_EQ(after.GetString(RunHistory::STRING::ID::ARMOUR), "");
    EXPECT_EQ(after.GetThemeData(3).GetInt(ID::TIME_PLAYED), 0);
    EXPECT_FALSE(after.IsFeatUnlocked(17));
    EXPECT_EQ(RunHistory::Previous()->GetInt(ID::GEMS_COLLECTED), 0);
}

TEST_F(SaveTest, FlagKeyFollowsTheRecordsRole)
{
    InitializeCurrent();
    RunHistory::Load();
    EXPECT_EQ(RunHistory::Current()->GetFlagKey(), "RUN_HISTORY_FLAGS");
    EXPECT_EQ(RunHistory::Previous()->GetFlagKey(), "PREV_RUN_HISTORY_FLAGS");
    EXPECT_EQ(RunHistory::FlagName(FLAG::EQ_MISSED_BREAK_BIG_RIDUR), "EQ_MISSED_BREAK_BIG_RIDUR");
}
