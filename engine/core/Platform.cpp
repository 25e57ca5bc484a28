/*
 * Answers which platform the build runs on, and keeps three process-wide stores: startup hooks,
 * resource path overrides and frame timings. The platform is fixed by the preprocessor, while a
 * single table translates platform values to names and back. Each store sits in a function-local
 * static, so it exists from its first use, even during static initialisation. Frame timings pass
 * through two stages: RecordFrame overwrites the recorded one, and readers see it only after
 * Capture has latched it.
 */
#include "engine/core/Platform.hpp"

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Files.hpp"

namespace engine {
namespace Platform {
namespace {
// Searched linearly in both directions, so values and names must each stay unique. "Unknown",
// which Name gives for a value not listed here, does not convert back through FromName.
constexpr std::array<std::pair<RuntimePlatform, const char*>, 9> kNames{{
    {RuntimePlatform::LINUX_PLAYER, "LinuxPlayer"},
    {RuntimePlatform::WINDOWS_PLAYER, "WindowsPlayer"},
    {RuntimePlatform::OSX_PLAYER, "OSXPlayer"},
    {RuntimePlatform::PS4, "PS4"},
    {RuntimePlatform::PS5, "PS5"},
    {RuntimePlatform::XBOX_ONE, "XboxOne"},
    {RuntimePlatform::GAMECORE_XBOX_SERIES, "GameCoreXboxSeries"},
    {RuntimePlatform::GAMECORE_XBOX_ONE, "GameCoreXboxOne"},
    {RuntimePlatform::SWITCH, "Switch"},
}};
} // namespace

RuntimePlatform Running()
{
#if defined(_WIN32)
    return RuntimePlatform::WINDOWS_PLAYER;
#elif defined(__APPLE__)
    return RuntimePlatform::OSX_PLAYER;
#else
    return RuntimePlatform::LINUX_PLAYER;
#endif
}

const char* Name(RuntimePlatform platform)
{
    for (const auto& [p, name] : kNames) {
        if (p == platform) return name;
    }
    return "Unknown";
}

std::optional<RuntimePlatform> FromName(std::string_view name)
{
    for (const auto& [p, n] : kNames) {
        if (name == n) return p;
    }
    return std::nullopt;
}
} // namespace Platform

namespace StartupHooks {
namespace {
std::vector<Hooks>& List()
{
    static std::vector<Hooks> hooks;   // filled by static registrars: made on first use
    return hooks;
}
// Runs in order of registration and skips empty hooks. The pickers spell out a reference return
// type so that no std::function is copied. A hook must not call Add, as growing the vector would
// invalidate this loop.
template <class F>
void RunEach(F pick)
{
    for (const Hooks& h : List()) {
        if (const auto& fn = pick(h)) fn();
    }
}
} // namespace
void Add(Hooks hooks) { List().push_back(std::move(hooks)); }
void RunBeforeSplashScreen() { RunEach([](const Hooks& h) -> const std::function<void()>& { return h.beforeSplashScreen; }); }
void RunBeforeFirstSceneLoaded() { RunEach([](const Hooks& h) -> const std::function<void()>& { return h.beforeFirstSceneLoaded; }); }
void RunAfterFirstSceneLoaded() { RunEach([](const Hooks& h) -> const std::function<void()>& { return h.afterFirstSceneLoaded; }); }
int Count() { return static_cast<int>(List().size()); }
} // namespace StartupHooks

namespace Resources {
namespace {
// std::less<> lets File look up a string_view without building a std::string.
std::map<std::string, std::filesystem::path, std::less<>>& Overrides()
{
    static std::map<std::string, std::filesystem::path, std::less<>> overrides;
    return overrides;
}
} // namespace
std::filesystem::path File(std::string_view name, std::string_view defaultRelative)
{
    auto& o = Overrides();
    if (auto it = o.find(name); it != o.end()) return it->second;
    // An absolute defaultRelative replaces the data path instead of being appended to it.
    return Paths::DataPath() / defaultRelative;
}
void SetOverride(std::string name, std::filesystem::path file)
{
    // An empty path removes the override, so File falls back to the default again.
    if (file.empty()) {
        Overrides().erase(name);
    } else {
        Overrides()[std::move(name)] = std::move(file);
    }
}
void ClearOverrides() { Overrides().clear(); }
} // namespace Resources

namespace FrameTimings {
namespace {
struct State {
    uint64_t cpuFrequency = 0;
    uint64_t gpuFrequency = 0;
    FrameTiming recorded;
    bool hasRecorded = false;
    FrameTiming latched;
    bool hasLatched = false;
    double latestGpu = 0.0;
    bool gpuWanted = false;
};
State& S()
{
    static State s;
    return s;
}
} // namespace
uint64_t CpuTimerFrequency() { return S().cpuFrequency; }
uint64_t GpuTimerFrequency() { return S().gpuFrequency; }
void Capture()
{
    State& s = S();
    s.latched = s.recorded;
    // Capturing before any frame was recorded leaves this false, and LatestTimings then returns 0.
    s.hasLatched = s.hasRecorded;
}
uint32_t LatestTimings(uint32_t count, FrameTiming* out)
{
    const State& s = S();
    if (count == 0 || !out || !s.hasLatched) return 0;
    // At most one timing is written, however large count is.
    out[0] = s.latched;
    return 1;
}
void SetTimerFrequencies(uint64_t cpu, uint64_t gpu)
{
    S().cpuFrequency = cpu;
    S().gpuFrequency = gpu;
}
void RecordFrame(const FrameTiming& timing)
{
    State& s = S();
    s.recorded = timing;
    // Exactly 0.0 counts as not supplied: after RecordGpuFrameTime(4.5), a frame recorded with 0.0
    // is stored with 4.5.
    if (s.recorded.gpuFrameTime == 0.0) s.recorded.gpuFrameTime = s.latestGpu;
    s.hasRecorded = true;
}
void RecordGpuFrameTime(double milliseconds) { S().latestGpu = milliseconds; }
void SetGpuTimingWanted(bool wanted) { S().gpuWanted = wanted; }
bool GpuTimingWanted() { return S().gpuWanted; }
// Also clears the timer frequencies and the GPU timing request, which must then be set again.
void Reset() { S() = State{}; }
} // namespace FrameTimings

} // namespace engine
