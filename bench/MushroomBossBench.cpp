// The mole thief's spot search over a chain of three 32 x 48 levels (one call runs at most 100
// search steps; budget 0.3 ms a call), and the mushroom boss's ground wave: the path scan and a
// step of a 50-member row (budget 0.1 ms a step).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bosses/molethief/SpotFinder.hpp"
#include "bosses/mushroom/MushroomBossRules.hpp"
#include "bosses/mushroom/MushroomBossWave.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"

namespace {

void BM_SpotFinderCallOverThreeLevels(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    std::vector<Level*> levels;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& object = env.GetWorld().CreateObject("Level " + std::to_string(i));
        object.SetPosition(engine::Vec3{0.0f, -768.0f * i, 0.0f});
        TileGrid& grid = object.AddComponent<TileGrid>();
        grid.CreateGrid(64, 96);
        grid.m_FirstActivationIsComplete = true;
        Level& level = object.AddComponent<Level>();
        level.m_TileGrid = &grid;
        level.m_Width = 32;
        level.m_Height = 48;
        level.m_ProgressionValue = i;
        levels.push_back(&level);
    }
    // No ground anywhere: the finder never stops, each call a full 100 steps of the search.
    Enemies::Mole_Thief::SpotFinder::Facts facts;
    facts.currentProgression = [] { return 0; };
    Enemies::Mole_Thief::SpotFinder finder(levels, {}, facts);
    for (auto _ : state) finder.OnFixedUpdate();
    state.counters["steps_per_call"] = static_cast<double>(finder.StepsRun()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpotFinderCallOverThreeLevels)->Unit(benchmark::kMicrosecond);

void BM_WavePathAcrossARoom(benchmark::State& state)
{
    // A 32 x 24 room: walls round it, a floor with a step up, 50 records at most.
    const auto solid = [](int x, int y) { return x <= 0 || x >= 31 || y >= 20 || y <= 0 || (x > 20 && y >= 16); };
    for (auto _ : state) {
        benchmark::DoNotOptimize(MushroomBossRules::WavePath({2, 19}, 1, 32, 24, 50, solid));
    }
}
BENCHMARK(BM_WavePathAcrossARoom)->Unit(benchmark::kMicrosecond);

void BM_FiftyMemberWaveStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    std::vector<MushroomBossWave*> row;
    for (int i = 1; i <= 50; ++i) {
        engine::SceneObject& object = env.GetWorld().CreateObject("wave " + std::to_string(i));
        MushroomBossWave& wave = object.AddComponent<MushroomBossWave>();
        // Up at once and never sinking: every step counts each member on.
        wave.Init(0, 1 << 30, 0, {1, 0}, nullptr, false, i % 2 == 1, i);
        row.push_back(&wave);
    }
    for (auto _ : state) {
        for (MushroomBossWave* wave : row) wave->FixedStep();
    }
}
BENCHMARK(BM_FiftyMemberWaveStep)->Unit(benchmark::kMicrosecond);

} // namespace
