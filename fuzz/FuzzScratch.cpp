#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "fuzz/FuzzInputs.hpp"

namespace fuzzinputs {

std::filesystem::path ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        // Memory-backed when the system has it: every save is flushed to disk, and a disk makes that slow.
        std::error_code ec;
        const std::filesystem::path root =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::filesystem::path p = root / ("bm_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return p;
    }();
    return folder;
}

void QuietLog() { engine::Log::SetStderrLevel(engine::LogLevel::ERROR); }

} // namespace fuzzinputs
