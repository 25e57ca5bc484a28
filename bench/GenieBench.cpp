// Granting the genie's stage-wide wishes and curses on a generated stage: the side rooms opened,
// the spikes turned into flowers and the enemies' health doubled, all in the step they are granted.
#include <benchmark/benchmark.h>

#include <vector>

#include "GeneratedStage.hpp"
#include "app/GameWiring.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "enemies/framework/Enemy.hpp"
#include "items/genie/GenieItems.hpp"
#include "terrain/hazards/SpikeFlower.hpp"
#include "items/genie/WishesAndCurses.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace {

// Times the switching on of genie features on a generated stage, together and one by one.
// GrantOnGeneratedStage does the work for all four benchmarks: it builds the stage once, installs
// this small session, which reports stage 1, and then sets the given features in each iteration
// after an untimed reset. It ends by clearing the static state that it and the stage builder
// filled.
class GenieBenchRun : public ISessionState {
public:
    int Stage() const override { return 1; }
};

void GrantOnGeneratedStage(benchmark::State& state, const std::vector<DifficultySettings::ID>& ids)
{
    using ID = DifficultySettings::ID;
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    StageController& stage = MakeGeneratedMushroomStage(env);
    GenieBenchRun run;
    // The context holds a pointer to a local, so the session is set back to null before this
    // function returns.
    SaveContext::SetSession(&run);
    WishesAndCurses::Install();
    for (auto _ : state) {
        state.PauseTiming();
        // Without the reset, every iteration after the first would set features that are already
        // on.
        DifficultySettings::ResetGenieFeatures();
        state.ResumeTiming();
        for (ID id : ids) DifficultySettings::SetFeature(id, true);
    }
    // The counts are taken after the loop, so they describe the stage with the wishes granted: the
    // flowers include any made from spikes.
    state.counters["levels"] = static_cast<double>(stage.levels.size());
    state.counters["enemies"] = static_cast<double>(Enemy::Instances().size());
    state.counters["flowers"] = static_cast<double>(SpikeFlower::Instances().size());
    DifficultySettings::ResetForTests();
    SaveContext::SetSession(nullptr);
    // The level data and the generator's state are static and would otherwise carry over into the
    // next benchmark of the process.
    LevelContentData::Instance.reset();
    LevelGenerator::ResetStatics();
    StageController::Stage = 0;
}
using ID = DifficultySettings::ID;
void BM_GrantStageWideWishesAndCurse(benchmark::State& state)
{
    // One iteration grants all three in this order, so its time is that of the whole set.
    GrantOnGeneratedStage(state, {ID::SIDE_ROOMS_OPEN, ID::SPIKES_TURNED_INTO_FLOWERS, ID::ENEMIES_DOUBLE_HP});
}
BENCHMARK(BM_GrantStageWideWishesAndCurse)->Unit(benchmark::kMillisecond);
void BM_GrantSideRoomsOpen(benchmark::State& state) { GrantOnGeneratedStage(state, {ID::SIDE_ROOMS_OPEN}); }
BENCHMARK(BM_GrantSideRoomsOpen)->Unit(benchmark::kMillisecond);
void BM_GrantSpikesIntoFlowers(benchmark::State& state) { GrantOnGeneratedStage(state, {ID::SPIKES_TURNED_INTO_FLOWERS}); }
BENCHMARK(BM_GrantSpikesIntoFlowers)->Unit(benchmark::kMillisecond);
void BM_GrantEnemiesDoubleHealth(benchmark::State& state) { GrantOnGeneratedStage(state, {ID::ENEMIES_DOUBLE_HP}); }
BENCHMARK(BM_GrantEnemiesDoubleHealth)->Unit(benchmark::kMillisecond);

} // namespace
