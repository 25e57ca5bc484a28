// One fixed step on which the grivanes and fairies search (the stage's counter a multiple of 10):
// 8 flyers, two each of grivane, fairy, fruddle and zudozeda, with the zudozedas mid-toss, among 50
// enemies of the current level. Budget: bench/budgets.json.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "enemies/framework/Enemy.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "gear/AmiiboAction.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FriendlyGlubb.hpp"
#include "items/pickups/Collectible.hpp"
#include "terrain/objects/DirtPile.hpp"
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

// Measures what the hero's companions spend on looking for things to act on, in two small worlds
// built by hand instead of generated. Both benchmarks link a stage, a level with its grid and a
// disabled hero, fill the manager's table of templates, and then have the manager add the
// companions. The first sets the stage's counter and the zudozedas' shared state before each timed
// frame, so that every iteration hits the costly step. The second runs a frame and then calls the
// figures' target gathering directly. Untimed frames come before both loops to get past start-up.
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
    // Level and grid refer to each other, and both links are set by hand here.
    level.m_TileGrid->SetLevel(&level);
    stage.m_CurrentLevel = &level;
    Player& hero = world->CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    // The stage number is static and outlives this world, so it is put back at the end for
    // whatever runs next in the process.
    const int savedStage = StageController::Stage;
    StageController::Stage = 1;
    PlayerFamiliarManager& manager = PlayerFamiliarManager::Ensure(hero);
    using Type = Familiar::FamiliarType;
    // AddFamiliar is given a type and no template, so this table has to be filled before the first
    // call.
    manager.m_Familiars_prefabs = {
        {Type::Grivane, std::string(FlyingFamiliarTemplates::kGrivane)},
        {Type::Fairy, std::string(FlyingFamiliarTemplates::kFairy)},
        {Type::Fruddle, std::string(FlyingFamiliarTemplates::kFruddle)},
        {Type::Zudozeda, std::string(FlyingFamiliarTemplates::kZudozeda)},
    };
    for (Type type : {Type::Grivane, Type::Fairy, Type::Fruddle, Type::Zudozeda}) {
        for (int i = 0; i < 2; ++i) manager.AddFamiliar(type, false, nullptr, false, false, false, 1, -1, -1);
    }
    // x runs from -200 to 192 in steps of 8. y climbs from -60 to 57 over the first 40 enemies and
    // starts again at -60 for the last ten, so enemy 45 stands at x 160, y -45.
    for (int i = 0; i < 50; ++i) {
        Enemy& e = world->CreateObject("enemy").AddComponent<Enemy>();
        // Spread over the level, some inside the attack boxes and most outside.
        e.GetObject().SetPosition(engine::Vec3{-200.0f + 8.0f * static_cast<float>(i), -60.0f + 3.0f * static_cast<float>(i % 40), 0.0f});
        e.m_Health = 1000.0f;
        e.m_Level = &level;
        // The enemies are there to be searched: disabled, they still go into the stage's list.
        e.SetEnabled(false);
        stage.AddEnemyToList(e);
    }
    // Past the routines' first waits.
    for (int i = 0; i < 300; ++i) world->RunFrame(0.02);
    // Dereferenced unchecked, so the zudozedas must have been added by now.
    PlayerFamiliarManager::ZudozedaCoordinator& z = *manager.ZudozedaCoordinatorInstance();
    for (auto _ : state) {
        state.PauseTiming();
        // A toss that is over is started again from its first frame, with the timer and the stop
        // flag cleared together with the state. One still under way is left alone, so the
        // iterations cover different moments of it.
        if (z.GlobalState() != PlayerFamiliarManager::ZudozedaCoordinator::STATE::DUST_TOSS) {
            z.m_State = PlayerFamiliarManager::ZudozedaCoordinator::STATE::DUST_TOSS;
            z.m_StateTimerFrames = 0;
            z.m_IsDustStopped = false;
        }
        // The stage's counter reaches a multiple of 10 (never of 200) in the step timed.
        stage.m_Timer = 9 + 200 * (stage.m_Timer / 200) + 10 * ((stage.m_Timer / 10) % 19);
        // Example for the counter just set: 320 gives 9 + 200 + 10 * (32 % 19) = 339, and the step
        // takes it to 340. The remainder is at most 18, so the counter gets no further than 190
        // past a multiple of 200.
        state.ResumeTiming();
        world->RunFrame(0.02);
    }
    StageController::Stage = savedStage;
}
BENCHMARK(BM_FamiliarsSearchStep)->Unit(benchmark::kMicrosecond);

// One fixed step of 4 glubbs on a floor beside the hero, then both of 2 figure companions
// gathering the candidates of every action they may do, with 10 pickups in the box and 20 dirt
// piles about. Budget: bench/budgets.json.
void BM_GlubbsAndFiguresGather(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    auto world = std::make_unique<engine::World>();
    engine::Scene& scene = world->CreateScene("bench");
    world->SetActiveScene(scene);
    // Called for its effect alone, before the first body and collider are added.
    engine::Physics::Of(*world);
    FlyingFamiliarTemplates::Register();
    FriendlyGlubb::RegisterTemplate();
    StageController& stage = world->CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world->CreateObject("level");
    Level& level = levelObject.AddComponent<Level>();
    level.m_TileGrid = &levelObject.AddComponent<TileGrid>();
    level.m_TileGrid->SetLevel(&level);
    stage.m_CurrentLevel = &level;
    Player& hero = world->CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    engine::SceneObject& floor = world->CreateObject("floor");
    floor.SetPosition(engine::Vec3{0.0f, -10.0f, 0.0f});
    floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    // The box is 20 high and centred at y -10, so its top lies at y 0, the height at which the
    // dirt piles are placed.
    floor.AddComponent<engine::BoxCollider>().SetSize({800.0f, 20.0f});
    PlayerFamiliarManager& manager = PlayerFamiliarManager::Ensure(hero);
    using Type = Familiar::FamiliarType;
    manager.m_Familiars_prefabs = {{Type::Glubb, std::string(FriendlyGlubb::kTemplateName)},
                                   {Type::Amiibo_Delvar, std::string(FlyingFamiliarTemplates::kAmiiboDelvar)},
                                   {Type::Amiibo_Kelbrin, std::string(FlyingFamiliarTemplates::kAmiiboKelbrin)}};
    for (int i = 0; i < 4; ++i) manager.AddFamiliar(Type::Glubb, false, nullptr, false, false, false, 1, -1, -1);
    std::vector<FlyingFamiliar*> figures;
    for (Type type : {Type::Amiibo_Delvar, Type::Amiibo_Kelbrin}) {
        // The cast gives null for anything that is not a FlyingFamiliar; the entry is kept and the
        // timed loop skips it.
        figures.push_back(dynamic_cast<FlyingFamiliar*>(manager.AddFamiliar(type, false, nullptr, false, false, false, 1, -1, -1)));
    }
    for (int i = 0; i < 10; ++i) {
        engine::SceneObject& pickup = world->CreateObject("gem");
        // Ten pickups from x -60 to 48, 20 units above the floor's top.
        pickup.SetPosition(engine::Vec3{-60.0f + 12.0f * static_cast<float>(i), 20.0f, 0.0f});
        pickup.SetLayer(engine::Layers::NameToLayer("collectible"));
        auto& box = pickup.AddComponent<engine::BoxCollider>();
        box.SetSize({4.0f, 4.0f});
        // A trigger reports overlaps without pushing, so the pickups do not block the glubbs.
        box.SetTrigger(true);
        pickup.AddComponent<Collectible>();
    }
    for (int i = 0; i < 20; ++i) {
        engine::SceneObject& pile = world->CreateObject("pile");
        // Twenty piles from x -190 to 190, evenly spread to both sides of the hero.
        pile.SetPosition(engine::Vec3{-190.0f + 20.0f * static_cast<float>(i), 0.0f, 0.0f});
        pile.AddComponent<DirtPile>();
    }
    // 0.6 s of play, untimed, for the glubbs and figures to start up.
    for (int i = 0; i < 30; ++i) world->RunFrame(0.02);
    for (auto _ : state) {
        world->RunFrame(0.02);
        for (FlyingFamiliar* f : figures) {
            if (!f) continue;
            for (auto& action : f->AmiiboActions()) {
                // A figure would normally pick one action; here each allowed one gathers, over its
                // own range. DoNotOptimize keeps the compiler from dropping a result that nothing
                // reads.
                if (action->IsAllowed()) benchmark::DoNotOptimize(action->UpdateTargetsInRange(action->GetRange()));
            }
        }
    }
}
BENCHMARK(BM_GlubbsAndFiguresGather)->Unit(benchmark::kMicrosecond);

} // namespace
