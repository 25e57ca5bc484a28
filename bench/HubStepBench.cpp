// The hub at its busiest: one fixed step with the campfire's company and eight walk-ons in the left
// part while the guild plays two quest scenes, the mole thief's reveal among its patrons and the three
// panicking cleaning pixies (budgets: bench/budgets.json).
#include <benchmark/benchmark.h>

#include "bench/HubSceneSetups.hpp"
#include "engine/testing/HeadlessWorld.hpp"

namespace {

void BM_HubStepWithCampfireEightWalkOnsAndTwoGuildScenes(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    // The guild's stand-ins first: the campfire then seats and casts the hub's own characters.
    HubSceneSetups::GuildScenes guild = HubSceneSetups::TwoGuildScenes(world, stage);
    CampfireManager& campfire = HubSceneSetups::CampfireWithEightWalkOns(world, stage);
    env.StepFixed(300);
    int walking = 0;
    for (auto _ : state) {
        env.StepFixed(1);
        state.PauseTiming();
        walking = HubSceneSetups::Walking(campfire);
        if (guild.RevealOver()) {
            guild.StopReveal();
            env.StepFixed(1);
            guild.StartReveal();
        }
        state.ResumeTiming();
    }
    state.counters["seated"] = static_cast<double>(campfire.curCampfireNPCs().size());
    state.counters["walk_ons"] = static_cast<double>(campfire.CurWalkOns().size());
    state.counters["walking"] = static_cast<double>(walking);
    state.counters["reveals"] = static_cast<double>(guild.reveals);
    state.counters["guild_characters"] = static_cast<double>(guild.room->m_NPCsInLevel.size());
    StageController::inTitleScreen = true;
}
BENCHMARK(BM_HubStepWithCampfireEightWalkOnsAndTwoGuildScenes)->Unit(benchmark::kMicrosecond);

} // namespace
