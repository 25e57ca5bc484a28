#include <string>
#include <unistd.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "fuzz/FuzzInputs.hpp"

namespace fuzzinputs {

std::filesystem::path ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() / ("bm_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

void QuietLog() { engine::Log::SetStderrLevel(engine::LogLevel::ERROR); }

} // namespace fuzzinputs
