// Rebuilding and redistributing 30 pips, then one rendered frame of grey-out and low-health flash
// for all of them: the work a pip-count change costs the frame it happens in.
#include <benchmark/benchmark.h>

#include "player/health/HealthBar.hpp"
#include "player/health/HealthPipPulse.hpp"
#include "stage/StageController.hpp"

namespace {

constexpr int kPips = 30;

void BM_RebuildRedistributeAndFrame(benchmark::State& state)
{
    HealthBar bar;
    bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
    StageController::SetHealth(2);   // low health: every outline flashes
    for (auto _ : state) {
        bar.UpdateNumberOfPips(0, 0, true, 0);
        bar.UpdateNumberOfPips(kPips, 0, true, 0);
        bar.UpdatePipSprites(-1);
        bar.OnUpdate(1.0f / 60.0f, false);
        benchmark::DoNotOptimize(bar.Groups().size());
    }
    StageController::SetHealth(StageController::kStartHealth);
}
BENCHMARK(BM_RebuildRedistributeAndFrame);

void BM_FrameOnly(benchmark::State& state)
{
    HealthBar bar;
    bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
    bar.UpdateNumberOfPips(kPips, 0, true, 0);
    StageController::SetHealth(2);
    bar.UpdatePipSprites(-1);
    for (auto _ : state) {
        bar.OnUpdate(1.0f / 60.0f, false);
        benchmark::DoNotOptimize(bar.PipAt(0)->lowHealth.Alpha());
    }
    StageController::SetHealth(StageController::kStartHealth);
}
BENCHMARK(BM_FrameOnly);

} // namespace
