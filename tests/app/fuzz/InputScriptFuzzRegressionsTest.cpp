#include <gtest/gtest.h>

#include "FuzzRegressions.hpp"
#include "fuzz/FuzzInputs.hpp"
#include "TestPaths.hpp"

namespace {

const std::filesystem::path kFolder = testpaths::FromProgram(BM_FUZZ_REGRESSIONS_DIR) / "fuzz_input_script";

// Each kept script is read and scheduled, or refused naming its line.
TEST(InputScriptFuzzRegressions, EveryKeptScriptIsScheduledOrRefused)
{
    const std::vector<fuzztest::KeptInput> inputs = fuzztest::KeptInputs(kFolder);
    ASSERT_FALSE(inputs.empty());
    for (const fuzztest::KeptInput& input : inputs) {
        SCOPED_TRACE(input.name);
        fuzzinputs::RunInputScript(input.bytes.data(), input.bytes.size());
    }
}

} // namespace
