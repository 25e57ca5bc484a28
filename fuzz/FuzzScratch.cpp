#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "fuzz/FuzzInputs.hpp"

namespace fuzzinputs {
namespace {

// Never destroyed, so the exit handler that removes it can still name it.
const std::filesystem::path* s_Scratch = nullptr;

void RemoveScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(*s_Scratch, ignored);
}

} // namespace

std::filesystem::path ScratchFolder()
{
    if (!s_Scratch) {
        // Memory-backed when the system has it: every save is flushed to disk, and a disk makes that slow.
        std::error_code ec;
        const std::filesystem::path root = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        s_Scratch = new std::filesystem::path(root / ("bm_fuzz_" + std::to_string(::getpid())));
        std::filesystem::create_directories(*s_Scratch);
        std::atexit(RemoveScratch);
    }
    return *s_Scratch;
}

void QuietLog() { engine::Log::SetStderrLevel(engine::LogLevel::ERROR); }

} // namespace fuzzinputs
