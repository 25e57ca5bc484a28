// The genie's arena on a generated stage: building it (ten rooms read, built and linked, the boss set up
// over them, the hero moved in) and one fixed step of the boss with the ten rooms' battle records.
// Budgets: Create under 200 ms; the boss's step under 0.1 ms (0.5 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string_view>

#include "GeneratedStage.hpp"
#include "app/GameWiring.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {

using Enemies::Genie_Boss::GenieBoss;
using Gen = Enemies::Genie_Boss::GenieBossAreaGenerator;


void EndGenieBenchStage()
{
    LevelContentData::Instance.reset();
    LevelGenerator::ResetStatics();
    StageController::Stage = 0;
}

void BM_GenieArenaCreate(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<engine::test::HeadlessWorld>();
        MakeGeneratedMushroomStage(*env);
        state.ResumeTiming();
        if (!Gen::Create()) {
            state.SkipWithError("the arena was not built");
            break;
        }
        state.PauseTiming();
        env.reset();
        EndGenieBenchStage();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenieArenaCreate)->Unit(benchmark::kMillisecond)->Iterations(5);

Level* FindGenieBenchRoom(StageController& stage, std::string_view name)
{
    for (Level* level : stage.levels) {
        if (level && level->m_LevelName == name) return level;
    }
    return nullptr;
}

void BM_GenieBossStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    StageController& stage = MakeGeneratedMushroomStage(env);
    Level* rooms[2] = {nullptr, nullptr};
    if (Gen::Create()) {
        rooms[0] = FindGenieBenchRoom(stage, "genie_boss_2_alt");
        rooms[1] = FindGenieBenchRoom(stage, "genie_boss_3_alt");
    }
    if (!GenieBoss::Instance() || !rooms[0] || !rooms[1]) {
        state.SkipWithError("the arena or its genie was not built");
        EndGenieBenchStage();
        return;
    }
    env.StepFixed(5);   // the boss's set-up and the start room's greeting
    GenieBoss& genie = *GenieBoss::Instance();
    // The hero goes from room 2 to room 3 and back every 120 steps, so the genie keeps following him:
    // vanishing, changing room, appearing, waiting. The world steps the rest (the genie's animations
    // among it) untimed; the timed step is the boss's own, in a tick of its own.
    int steps = 0;
    int roomChanges = 0;
    for (auto _ : state) {
        if (steps++ % 120 == 0) stage.m_CurrentLevel = rooms[roomChanges++ % 2];
        env.StepFixed(1);
        ++stage.m_Timer;
        const auto start = std::chrono::steady_clock::now();
        genie.CallFixedUpdateEvents(0.02f);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["rooms"] = static_cast<double>(genie.levelBattleData.size());
    state.counters["room changes"] = static_cast<double>(roomChanges);
    EndGenieBenchStage();
}
BENCHMARK(BM_GenieBossStep)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
