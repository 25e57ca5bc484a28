// Two guild scenes at once in the hub's guild: the mole thief's reveal with its patrons and the three
// panicking cleaning pixies flying their paths, with the unveil's Vurezuvar running to and fro. One
// fixed step, the reveal started again whenever it has run its course (budgets: bench/budgets.json).
#include <benchmark/benchmark.h>

#include "bench/HubSceneSetups.hpp"
#include "engine/testing/HeadlessWorld.hpp"

namespace {

void BM_HubGuildStepWithTwoQuestScenes(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    HubSceneSetups::GuildScenes guild = HubSceneSetups::TwoGuildScenes(world, stage);
    env.StepFixed(2);
    for (auto _ : state) {
        env.StepFixed(1);
        if (guild.RevealOver()) {
            state.PauseTiming();
            guild.StopReveal();
            env.StepFixed(1);
            guild.StartReveal();
            state.ResumeTiming();
        }
    }
    state.counters["reveals"] = static_cast<double>(guild.reveals);
    state.counters["characters"] = static_cast<double>(guild.room->m_NPCsInLevel.size());
}
BENCHMARK(BM_HubGuildStepWithTwoQuestScenes)->Unit(benchmark::kMicrosecond);

} // namespace
