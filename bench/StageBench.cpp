// A whole stage generated and built at once, headless, from the generator's start to the end of
// the level build: MUSHROOM stage 1 (the tests' rooms) and the hub.
#include <benchmark/benchmark.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace {

void GenerateStages(benchmark::State& state, int stageNumber, const std::filesystem::path& rooms)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    TerrainTemplates::RegisterAll();
    TerrainLayers::DefineGameSortingLayers();
    TileSetLibrary::Install();
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    LevelContentData::Instance = LevelContentData::ProcessData(rooms);
    StageLinks::Session& session = StageLinks::SessionRecord();
    session.theme = ThemeId::MUSHROOM;
    session.stage = stageNumber;
    StageController::BuildAllAtOnce = true;
    int seed = 0;
    size_t levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.runSeed = ++seed;
        LevelGenerator::ResetStatics();
        LevelGenerator::CreateFlaggedContentDictionary();
        StageController::Theme = ThemeId::MUSHROOM;
        StageController::Stage = stageNumber;
        StageController& stage = env.GetWorld().CreateObject("Stage Controller").AddComponent<StageController>();
        stage.m_LevelContext.m_LevelsFolder = rooms;
        state.ResumeTiming();
        stage.RunStageCreation();
        state.PauseTiming();
        levels += stage.levels.size();
        for (Level* level : stage.levels) engine::Destroy(&level->GetObject());
        engine::Destroy(&stage.GetObject());
        env.RunFrame(0.02);
        state.ResumeTiming();
    }
    state.counters["levels"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kAvgIterations);
    LevelContentData::Instance.reset();
    LevelGenerator::ResetStatics();
    StageController::Stage = 0;
}

void BM_GenerateMushroomStage1(benchmark::State& state) { GenerateStages(state, 1, BM_STAGE_ROOMS); }
BENCHMARK(BM_GenerateMushroomStage1)->Unit(benchmark::kMillisecond);

// The first stage of a launch pays for what is made once per process (art read, textures
// generated, catalogues): one build, alone in its process (tools/bench.sh runs each in a new one).
void BM_GenerateMushroomStage1InFreshProcess(benchmark::State& state) { GenerateStages(state, 1, BM_STAGE_ROOMS); }
BENCHMARK(BM_GenerateMushroomStage1InFreshProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GenerateHub(benchmark::State& state) { GenerateStages(state, 0, engine::Paths::DataPath() / "levels"); }
BENCHMARK(BM_GenerateHub)->Unit(benchmark::kMillisecond);

} // namespace
