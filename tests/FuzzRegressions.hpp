#pragma once
// The inputs the fuzz targets once failed on, kept under tests/data/fuzz_regressions/<target>/: each is run
// through the target's own path (fuzz/*Input.cpp), so a mend that slips shows here without a fuzzer.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzztest {

struct KeptInput {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Every file of the target's folder, in name order.
inline std::vector<KeptInput> KeptInputs(const std::filesystem::path& folder)
{
    std::vector<KeptInput> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.push_back({entry.path().filename().string(),
                          std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    std::sort(inputs.begin(), inputs.end(), [](const KeptInput& a, const KeptInput& b) { return a.name < b.name; });
    return inputs;
}

} // namespace fuzztest
