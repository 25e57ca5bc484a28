// The game as its program runs it (boot, hub, stages), in process, headless:
// - a scripted run, tests/runs/hub_to_stage2.input, played to frame 3000 as `--headless --input`
//   plays it (60 s of play; the time is the whole run, boot included);
// - the steady play of a stage: that run carried on into the generated MUSHROOM stage 2, then 500
//   steps of the hero digging down with the draw list built every frame, as a window builds it
//   (the time is per step).
// Both measure a process's own run of the game (its statics): tools/bench.sh runs each in a new one.
#include <benchmark/benchmark.h>

#include "app/GameScenes.hpp"
#include "app/HeroRoom.hpp"
#include "ScriptedRun.hpp"
#include "engine/render/RenderSystem.hpp"

namespace {
constexpr uint64_t kScriptFrames = 3000;
constexpr int kDigSteps = 500;

// The hub-to-stage-2 script from the boot scene, the script extended by `extra` lines.
ScriptedRun GameRun(const std::string& extra = {})
{
    return ScriptedRun(
        "hub_to_stage2.input",
        [](engine::World& world) {
            RegisterBootScene();
            RegisterGameScene();
            world.LoadScene(std::string(kBootSceneName));
            return std::string();
        },
        extra);
}

void BM_HeadlessHubToStage2InFreshProcess(benchmark::State& state)
{
    for (auto _ : state) {
        ScriptedRun run = GameRun();
        if (!run.Error().empty()) {
            state.SkipWithError(run.Error().c_str());
            return;
        }
        while (run.FrameNumber() < kScriptFrames && !run.World().QuitRequested()) run.Frame();
        state.counters["frames"] = static_cast<double>(run.FrameNumber());
        state.SetLabel(HeroStateLine().substr(0, 40));
    }
    // Seconds of play per second of the run: 3000 frames are 60 s.
    state.counters["x_real_time"] = benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessHubToStage2InFreshProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// Holds down and swings every eighth frame, from the script's end: digging straight down.
std::string DigDownLines(uint64_t from, int frames)
{
    std::string out = "\n" + std::to_string(from) + " down down\n";
    for (uint64_t f = from + 2; f < from + static_cast<uint64_t>(frames); f += 8)
        out += std::to_string(f) + " attack down\n" + std::to_string(f + 4) + " attack up\n";
    return out;
}

void BM_MushroomStage2DigStepWithDrawListInFreshProcess(benchmark::State& state)
{
    // The tunnel lands the hero in stage 2 a little after the script's end.
    constexpr uint64_t kLanded = kScriptFrames + 200;
    ScriptedRun run = GameRun(DigDownLines(kLanded, kDigSteps + 50));
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    while (run.FrameNumber() < kLanded && !run.World().QuitRequested()) run.Frame();
    engine::RenderSystem& rs = engine::RenderSystem::For(run.World());
    rs.SetDrawEachFrame(true);
    run.Frame();   // the first drawn frame places every renderer of the stage
    for (auto _ : state) run.Frame();
    state.counters["sprites"] = rs.Stats().sprites;
    state.counters["meshes"] = rs.Stats().meshes;
    state.SetLabel(HeroStateLine().substr(0, 40));
}
BENCHMARK(BM_MushroomStage2DigStepWithDrawListInFreshProcess)->Iterations(kDigSteps)->Unit(benchmark::kMicrosecond);

} // namespace
