/*
 * Runs the logger at both verbosity settings and compares what reaches the log file, stderr and an
 * in-process capture. LogBothLevels produces the output and hands back both texts, and the test
 * searches them for the tagged lines. The verbosity and the open file belong to the logger as a
 * whole, so the helper puts both back before it returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"

namespace {

struct Written {
    std::string file;
    std::string stderrText;
};

// Logs one debug and one info line into a fresh log file and answers what reached the file and stderr.
Written LogBothLevels(bool verbose)
{
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "log_levels_test.log";
    // The path is the same for both cases, so a debug line left by an earlier verbose run must not
    // be there to be found.
    std::filesystem::remove(path);
    engine::Log::SetVerbose(verbose);
    EXPECT_TRUE(engine::Log::OpenFile(path.string()));
    testing::internal::CaptureStderr();
    engine::Log::Debug("a developer's dump");
    engine::Log::Info("stage start");
    Written w;
    w.stderrText = testing::internal::GetCapturedStderr();
    // Closed before reading, so that no text still held by the logger is missed.
    engine::Log::CloseFile();
    engine::Log::SetVerbose(false);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    w.file = text.str();
    return w;
}

} // namespace

TEST(LogTest, DebugLinesReachFileAndStderrOnlyInAVerboseRun)
{
    struct Case {
        bool verbose;
        bool debugShown;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.verbose ? "verbose" : "normal");
        // In place before any logging, because it is asked afterwards for the debug line.
        engine::LogCapture capture;
        const Written w = LogBothLevels(c.verbose);
        EXPECT_EQ(w.file.find("[debug] a developer's dump") != std::string::npos, c.debugShown) << w.file;
        EXPECT_EQ(w.stderrText.find("[debug] a developer's dump") != std::string::npos, c.debugShown) << w.stderrText;
        EXPECT_NE(w.file.find("[info] stage start"), std::string::npos);
        EXPECT_NE(w.stderrText.find("[info] stage start"), std::string::npos);
        // Captures see every line whatever the run prints.
        EXPECT_TRUE(capture.Contains(engine::LogLevel::DEBUG, "a developer's dump"));
    }
}
