// One fixed step on which the grivanes and fairies search (the stage's counter a multiple of 10):
// 8 flyers, two each of grivane, fairy, fruddle and zudozeda, with the zudozedas mid-toss, among 50
// enemies of the current level. Budget: 0.15 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "enemies/framework/Enemy.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "gear/ZudozedaCoordinator.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {

void BM_FamiliarsSearchStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    auto world = std::make_unique<engine::World>();
    engine::Scene& scene = world->CreateScene("bench");
    world->SetActiveScene(scene);
    FlyingFamiliarTemplates::Register();
    StageController& stage = world->CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world->CreateObject("level");
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 40;
    level.m_Height = 30;
    level.m_TileGrid = &levelObject.AddComponent<TileGrid>();
    level.m_TileGrid->SetLevel(&level);
    stage.m_CurrentLevel = &level;
    Player& hero = world->CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    const int savedStage = StageController::Stage;
    StageController::Stage = 1;
    PlayerFamiliarManager& manager = PlayerFamiliarManager::Ensure(hero);
    using Type = Familiar::FamiliarType;
    manager.m_Familiars_prefabs = {
        {Type::Grivane, std::string(FlyingFamiliarTemplates::kGrivane)},
        {Type::Fairy, std::string(FlyingFamiliarTemplates::kFairy)},
        {Type::Fruddle, std::string(FlyingFamiliarTemplates::kFruddle)},
        {Type::Zudozeda, std::string(FlyingFamiliarTemplates::kZudozeda)},
    };
    for (Type type : {Type::Grivane, Type::Fairy, Type::Fruddle, Type::Zudozeda}) {
        for (int i = 0; i < 2; ++i) manager.AddFamiliar(type, false, nullptr, false, false, false, 1, -1, -1);
    }
    for (int i = 0; i < 50; ++i) {
        Enemy& e = world->CreateObject("enemy").AddComponent<Enemy>();
        // Spread over the level, some inside the attack boxes and most outside.
        e.GetObject().SetPosition(engine::Vec3{-200.0f + 8.0f * static_cast<float>(i), -60.0f + 3.0f * static_cast<float>(i % 40), 0.0f});
        e.m_Health = 1000.0f;
        e.m_Level = &level;
        e.SetEnabled(false);
        stage.AddEnemyToList(e);
    }
    // Past the routines' first waits.
    for (int i = 0; i < 300; ++i) world->RunFrame(0.02);
    PlayerFamiliarManager::ZudozedaCoordinator& z = *manager.ZudozedaCoordinatorInstance();
    for (auto _ : state) {
        state.PauseTiming();
        if (z.GlobalState() != PlayerFamiliarManager::ZudozedaCoordinator::STATE::DUST_TOSS) {
            z.m_State = PlayerFamiliarManager::ZudozedaCoordinator::STATE::DUST_TOSS;
            z.m_StateTimerFrames = 0;
            z.m_IsDustStopped = false;
        }
        // The stage's counter reaches a multiple of 10 (never of 200) in the step timed.
        stage.m_Timer = 9 + 200 * (stage.m_Timer / 200) + 10 * ((stage.m_Timer / 10) % 19);
        state.ResumeTiming();
        world->RunFrame(0.02);
    }
    StageController::Stage = savedStage;
}
BENCHMARK(BM_FamiliarsSearchStep)->Unit(benchmark::kMicrosecond);

} // namespace
