// The boot's loading work without its fixed waits: the three shared theme catalogues, the session
// start (save store, asset and character catalogues, settings, run history) and the hub built at
// once with the hero from its "Player" cell. Its budget (bench/budgets.json) keeps boot to hub
// under 1.5 s with the logos' and the bar's waits.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameWiring.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/Accessibility.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SceneObjectCreator.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace {
using ASSET_ID = TemporaryAssetLoader::ASSET_ID;

void ResetProgramRun()
{
    GameSessionController::ResetForTests();
    SceneObjectCreator::ResetForTests();
    SaveManager::ResetForTests();
    RunHistory::ResetForTests();
    DifficultySettings::ResetForTests();
    Accessibility::ResetForTests();
    SaveContext::ResetForTests();
    AssetCatalogue::ClearInstance();
    CharacterCatalogue::ClearInstance();
    StageController::Stage = 0;
    StageController::Theme = ThemeId::MUSHROOM;
    Level::SetContext(nullptr);
}

void BM_BootLoadingToHub(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    RegisterGame();
    for (auto _ : state) {
        state.PauseTiming();
        ResetProgramRun();
        auto env = std::make_unique<engine::test::HeadlessWorld>();
        state.ResumeTiming();

        engine::World& world = env->GetWorld();
        world.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
        for (ASSET_ID id : {ASSET_ID::BUNDLE_SHARED, ASSET_ID::BUNDLE_DLC_1_SHARED, ASSET_ID::BUNDLE_DLC_2_SHARED}) {
            benchmark::DoNotOptimize(TemporaryAssetLoader::GetAsset<ThemeCatalogue>(id));
        }
        world.CreateObject("Game Session").AddComponent<GameSessionController>();   // starts the session at once
        GameSessionController::NextStageInfo = GameSessionController::NEXT_STAGE_INFO{};
        engine::SceneObject& stage = engine::Templates::Instantiate(StageController::kTemplateName);
        benchmark::DoNotOptimize(stage);
        if (!GameSessionController::player1) state.SkipWithError("the hub made no hero");

        state.PauseTiming();
        env.reset();
        state.ResumeTiming();
    }
    ResetProgramRun();
}
BENCHMARK(BM_BootLoadingToHub)->Unit(benchmark::kMillisecond);
} // namespace
