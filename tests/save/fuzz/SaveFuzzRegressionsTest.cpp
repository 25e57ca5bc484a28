#include <gtest/gtest.h>

#include "FuzzRegressions.hpp"
#include "SaveTestSupport.hpp"
#include "fuzz/FuzzInputs.hpp"
#include "TestPaths.hpp"

namespace {

const std::filesystem::path kFolder = testpaths::FromProgram(BM_FUZZ_REGRESSIONS_DIR) / "fuzz_save";

// Each kept save loads (whole or in part), converts, answers the boot keys and writes back as itself.
TEST(SaveFuzzRegressions, EveryKeptSaveLoadsAndWritesBack)
{
    const std::vector<fuzztest::KeptInput> inputs = fuzztest::KeptInputs(kFolder);
    ASSERT_FALSE(inputs.empty());
    for (const fuzztest::KeptInput& input : inputs) {
        SCOPED_TRACE(input.name);
        fuzzinputs::RunSave(input.bytes.data(), input.bytes.size());
    }
}

class SaveSizeLimitTest : public savetest::SaveTest {};

// A file over the limit is never read into memory: it is kept aside as the damaged copy and the store
// starts empty.
TEST_F(SaveSizeLimitTest, FileOverTheLimitIsKeptAsideUnread)
{
    engine::Files::EnsureDirectory(SaveManager::GetUserSavePath());
    {
        std::ofstream(SaveFile(), std::ios::binary) << "x";
    }
    std::filesystem::resize_file(SaveFile(), SaveManager::kMaxFileBytes + 1);
    int reads = 0;
    SaveManager::SetFileReader([&reads](const std::filesystem::path& file) {
        ++reads;
        return engine::Files::ReadBytes(file);
    });
    engine::LogCapture log;
    SaveManager::Initialize();
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "over the limit of 16777216"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, SaveFile().string()));
    std::filesystem::path copy = SaveFile();
    copy += ".bad";
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(SaveManager::CustomPrefs().size(), 0u);
}

} // namespace
