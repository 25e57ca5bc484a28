// The boss defeat's heaviest stretch: the hero's fall (phase 5), when forty pieces of tracked rubble
// are falling at once. One fixed step of the world with the sequence running and the forty pieces.
#include <benchmark/benchmark.h>

#include <string>

#include "bosses/framework/BossDebris.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/HeadlessWorld.hpp"

namespace {

void BM_DefeatStepWithFortyTrackedDebris(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    BossDebris::RegisterTemplates();
    BossDeathControl& sequence = env.GetWorld().CreateObject("sequence").AddComponent<BossDeathControl>();
    sequence.m_StopFixedUpdate = true;   // its own step is the phase's few checks; the rubble is the load
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const std::string name(i % 2 == 0 ? BossDebris::kSmall : BossDebris::kMed);
        BossDeathControl::CurTrackPooledObjects.Add(name);
        if (engine::SceneObject* piece = engine::Templates::TryInstantiate(name, {8.0f * static_cast<float>(i), 400.0f, 0.0f})) {
            if (auto* d = piece->GetComponent<BossDebris>()) {
                d->m_FallSpeed = -6.0f;
                d->SetInFront(false, true, false);
            }
        }
    }
    for (auto _ : state) env.StepFixed();
    state.counters["debris"] = count;
}
BENCHMARK(BM_DefeatStepWithFortyTrackedDebris)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
