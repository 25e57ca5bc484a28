#pragma once
// What the program runs on, and the few platform services a porting layer reads: the start-up
// moments around the first scene, named resource files a run may point elsewhere, and the latest
// frame's timings.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform {
    LINUX_PLAYER,
    WINDOWS_PLAYER,
    OSX_PLAYER,
    PS4,
    PS5,
    XBOX_ONE,
    GAMECORE_XBOX_SERIES,
    GAMECORE_XBOX_ONE,
    SWITCH,
};

namespace Platform {
// The desktop system this build runs on.
RuntimePlatform Running();
// "LinuxPlayer", "PS5", ... as data files spell them.
const char* Name(RuntimePlatform platform);
std::optional<RuntimePlatform> FromName(std::string_view name);
} // namespace Platform

// The engine's three boot moments. A library joins by adding its hooks (usually from a static
// registrar); the program calls the Run operations once each, in this order, around its boot scene.
namespace StartupHooks {
struct Hooks {
    std::function<void()> beforeSplashScreen;
    std::function<void()> beforeFirstSceneLoaded;
    std::function<void()> afterFirstSceneLoaded;
};
void Add(Hooks hooks);
void RunBeforeSplashScreen();
void RunBeforeFirstSceneLoaded();
void RunAfterFirstSceneLoaded();
int Count();
} // namespace StartupHooks

// Named resources read from the data folder, which a run may point at another file.
namespace Resources {
// The file of a resource: its override when one is set, else DataPath()/defaultRelative.
std::filesystem::path File(std::string_view name, std::string_view defaultRelative);
void SetOverride(std::string name, std::filesystem::path file);   // an empty path removes it
void ClearOverrides();
} // namespace Resources

// Timings of the latest frame. Timer frequencies of 0 mean no timing exists on this device (a
// headless run, or a GL context without timer queries).
struct FrameTiming {
    double cpuFrameTime = 0.0;        // milliseconds
    double gpuFrameTime = 0.0;        // milliseconds
    uint64_t cpuTimePresentCalled = 0;
    uint64_t cpuTimeFrameComplete = 0;
};

namespace FrameTimings {
uint64_t CpuTimerFrequency();
uint64_t GpuTimerFrequency();
// Latches the latest frame's timing for LatestTimings.
void Capture();
// Copies up to count latched timings (newest first) and answers how many there were.
uint32_t LatestTimings(uint32_t count, FrameTiming* out);
// The source of the timings: the window loop records its frames; tests feed synthetic ones.
void SetTimerFrequencies(uint64_t cpu, uint64_t gpu);
// A frame recorded without a GPU time takes the latest GPU sample (the renderer's timer query).
void RecordFrame(const FrameTiming& timing);
void RecordGpuFrameTime(double milliseconds);
// Timer queries cost a shown frame a wait on a software renderer: they run only while a reader (dynamic
// resolution) asks for GPU times. Off by default.
void SetGpuTimingWanted(bool wanted);
bool GpuTimingWanted();
void Reset();
} // namespace FrameTimings

} // namespace engine
