// A save interrupted at any moment by the process dying loses nothing the last complete save held.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "SaveTestSupport.hpp"

namespace {

constexpr std::string_view kCounterKey = "kill test counter";
constexpr int kKills = 30;
constexpr int kChildSaveLimit = 200000;   // a child the test lost track of still stops

std::string PairKey(int n) { return "kill test pair " + std::to_string(n); }

// The child: from whatever the store loaded, adds one pair per save and reports each save that
// completed (the counter it wrote) on the pipe.
[[noreturn]] void SaveInALoop(int reportFd)
{
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    int counter = SaveManager::GetIntWithoutSlot(kCounterKey);
    for (int i = 0; i < kChildSaveLimit; ++i) {
        ++counter;
        SaveManager::SetIntWithoutSlot(PairKey(counter), counter);
        SaveManager::SetIntWithoutSlot(kCounterKey, counter);
        if (!SaveManager::SaveImmediate()) _exit(3);
        if (::write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) _exit(4);
    }
    _exit(0);
}

class SaveKillTest : public savetest::SaveTest {};

TEST_F(SaveKillTest, KilledWhileSavingKeepsTheLastCompleteSave)
{
    std::mt19937 rng(49);   // fixed: the same kill moments every run, as far as the scheduler allows
    std::filesystem::path bad = SaveFile();
    bad += ".bad";
    int confirmed = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveInALoop(fds[1]);
        }
        ::close(fds[1]);
        // Let it complete a few saves, then kill it somewhere inside the next ones.
        const int savesBefore = std::uniform_int_distribution<int>(1, 12)(rng);
        int reported = 0;
        for (int n = 0; n < savesBefore; ++n) {
            int value = 0;
            if (::read(fds[0], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) break;
            reported = value;
        }
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
        int value = 0;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) reported = value;
        ::close(fds[0]);
        ASSERT_GT(reported, confirmed) << "the child completed no save";

        // The next start loads the last complete save whole: at least every pair reported saved.
        savetest::ResetAll();
        engine::LogCapture log;
        SaveManager::Initialize();
        EXPECT_FALSE(SaveManager::IsWriteProtected());
        EXPECT_FALSE(std::filesystem::exists(bad));
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
        const int loaded = SaveManager::GetIntWithoutSlot(kCounterKey);
        EXPECT_GE(loaded, reported);
        EXPECT_LE(loaded, reported + 1);   // at most the save under way when it died
        for (int n = 1; n <= loaded; ++n) {
            ASSERT_EQ(SaveManager::GetIntWithoutSlot(PairKey(n), -1), n) << "pair " << n << " lost";
        }
        confirmed = loaded;
        savetest::ResetAll();
    }
}

// One save stopped at each moment of the file write, by a process that dies there: the next start
// has the newer save from the moment its temporary file is whole, the older one before, and keeps
// any cut temporary file aside.
TEST_F(SaveKillTest, EachKillPointOfAWriteLeavesAUsableSave)
{
    using Step = engine::Files::WriteStep;
    struct Case {
        const char* name;
        Step step;
        const char* goldAfter;
        bool keptAside;
    };
    const Case cases[] = {
        {"before the write", Step::BeforeWrite, "100", true},
        {"mid-write", Step::MidWrite, "100", true},
        {"after the write, before its sync", Step::AfterWrite, "200", false},
        {"after the sync, before the rename", Step::AfterSync, "200", false},
        {"after the rename, before the folder sync", Step::AfterRename, "200", false},
    };
    constexpr int kStopped = 42;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(SaveManager::GetUserSavePath());
        savetest::ResetAll();
        SaveManager::Initialize();
        SaveManager::SetString("gold", "100");
        ASSERT_TRUE(SaveManager::SaveImmediate());
        savetest::ResetAll();

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveManager::Initialize();
            const std::filesystem::path save = SaveManager::GetUserSaveFile();
            engine::Files::SetWriteStepHook([&](Step step, const std::filesystem::path& target) {
                if (step == c.step && target == save) _exit(kStopped);
            });
            // A long value so that a cut falls inside it.
            SaveManager::SetString("note", std::string(4000, 'n'));
            SaveManager::SetString("gold", "200");
            SaveManager::SaveImmediate();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), kStopped) << "the write never reached its stop";

        savetest::ResetAll();
        engine::LogCapture log;
        SaveManager::Initialize();
        EXPECT_FALSE(SaveManager::IsWriteProtected());
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
        EXPECT_EQ(SaveManager::GetString("gold"), c.goldAfter);
        std::filesystem::path tmp = SaveFile();
        tmp += ".tmp";
        EXPECT_FALSE(std::filesystem::exists(tmp));
        EXPECT_EQ(std::filesystem::exists(tmp.string() + ".bad"), c.keptAside);
        // The session saves over it as usual.
        SaveManager::SetString("gold", "300");
        ASSERT_TRUE(SaveManager::SaveImmediate());
        savetest::ResetAll();
        SaveManager::Initialize();
        EXPECT_EQ(SaveManager::GetString("gold"), "300");
        savetest::ResetAll();
    }
}

} // namespace
