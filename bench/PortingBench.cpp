// The porting library's cost per frame once it runs: the platform manager's lifecycle forwarding to the
// back end and the four managers, and the dynamic-resolution control step on a fed timing.
#include <benchmark/benchmark.h>

#include "engine/core/Files.hpp"
#include "engine/core/Platform.hpp"
#include "engine/core/World.hpp"
#include "platform/porting/DynamicResolution.hpp"
#include "platform/porting/PlatformManager.hpp"

namespace {
using Tessmark::Porting::DynamicResolution;
using Tessmark::Porting::Platform::PlatformManager;

// One frame of one fixed step with the booted manager (dynamic resolution on, fed a 12 ms GPU time).
void BM_PortingFrameForwardingAndDynamicResolution(benchmark::State& state)
{
    engine::World world;
    engine::Resources::SetOverride("PortingRuntimeSettings",
                                   engine::Paths::SourceDataPath().parent_path() / "tests/data/porting_this_platform.json");
    engine::FrameTimings::SetTimerFrequencies(1000000000, 1000000000);   // as a device with timer queries
    PlatformManager::BeforeSplashScreen();
    PlatformManager::BeforeFirstSceneLoaded();
    PlatformManager::AfterFirstSceneLoaded();
    world.RunFrame(world.Config().fixedDeltaSeconds);
    if (!PlatformManager::dynamicResInstance || !DynamicResolution::IsEnabled()) {
        state.SkipWithError("the porting library did not boot with dynamic resolution");
        return;
    }
    double gpu = 12.0;
    for (auto _ : state) {
        engine::FrameTimings::RecordFrame({4.0, gpu, 10, 20});
        gpu = gpu == 12.0 ? 12.5 : 12.0;
        world.RunFrame(world.Config().fixedDeltaSeconds);
    }
    benchmark::DoNotOptimize(DynamicResolution::CurrentScaleFactor);
}
BENCHMARK(BM_PortingFrameForwardingAndDynamicResolution)->Unit(benchmark::kMicrosecond);
} // namespace
