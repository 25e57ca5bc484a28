#include <gtest/gtest.h>

#include "FuzzRegressions.hpp"
#include "engine/core/Value.hpp"
#include "fuzz/FuzzInputs.hpp"
#include "TestPaths.hpp"

namespace {

const std::filesystem::path kFolder = testpaths::FromProgram(BM_FUZZ_REGRESSIONS_DIR) / "fuzz_data";

// Each kept data file goes through the reader its first byte picks, which reads it or logs and falls back.
TEST(DataFuzzRegressions, EveryKeptDataFileIsReadOrRefused)
{
    const std::vector<fuzztest::KeptInput> inputs = fuzztest::KeptInputs(kFolder);
    ASSERT_FALSE(inputs.empty());
    for (const fuzztest::KeptInput& input : inputs) {
        SCOPED_TRACE(input.name);
        fuzzinputs::RunData(input.bytes.data(), input.bytes.size());
    }
}

// JSON nested past the limit is refused with the reason; shallower nesting still reads.
TEST(DataFuzzRegressions, JsonNestedPastTheLimitIsRefused)
{
    constexpr int kLimit = 128;   // the JSON reader's nesting limit
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string error;
    EXPECT_TRUE(engine::Value::Parse(nested(kLimit)).has_value());
    EXPECT_FALSE(engine::Value::Parse(nested(kLimit + 1), &error).has_value());
    EXPECT_NE(error.find("nests deeper than"), std::string::npos) << error;
    // Brackets inside strings are text.
    EXPECT_TRUE(engine::Value::Parse("[\"" + std::string(1000, '[') + "\\\"[\"]").has_value());
}

} // namespace
