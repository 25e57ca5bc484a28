#pragma once
// Test folders are compiled in as paths relative to the test program's build folder (so every clone
// compiles alike and hits the compiler cache); resolving them against the program itself, not the
// working folder, lets a test program run from anywhere.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace testpaths {

inline std::filesystem::path FromProgram(std::string_view relative)
{
    const std::filesystem::path path(relative);
    if (path.is_absolute()) return path;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return path;
    return (program.parent_path() / path).lexically_normal();
}

} // namespace testpaths
