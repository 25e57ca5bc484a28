// One fixed step of a 12-level stage: the stage controller's own steps and 200 objects tracking
// the level they are in, spread over the chain (budget: bench/budgets.json).
#include <benchmark/benchmark.h>


#include "app/GameWiring.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

constexpr int kLevels = 12;
constexpr int kTrackers = 200;

void StageStepWithTracking(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level* previous = nullptr;
    for (int i = 0; i < kLevels; ++i) {
        engine::SceneObject& object = world.CreateObject("Level " + std::to_string(i));
        object.SetPosition(engine::Vec3{0.0f, -352.0f * static_cast<float>(i), 0.0f});
        Level& level = object.AddComponent<Level>();
        level.m_Width = 32;
        level.m_Height = 22;
        level.m_PreviousLevel = previous;
        if (previous) previous->m_NextLevels.push_back(&level);
        stage.levels.push_back(&level);
        previous = &level;
    }
    stage.m_CurrentLevel = stage.levels.front();
    std::vector<engine::SceneObject*> movers;
    for (int i = 0; i < kTrackers; ++i) {
        engine::SceneObject& object = world.CreateObject("mover");
        object.SetPosition(engine::Vec3{100.0f + static_cast<float>(i % 300), -10.0f - 21.0f * static_cast<float>(i), 0.0f});
        object.AddComponent<TrackCurrentLevel>();
        movers.push_back(&object);
    }
    env.RunFrame(0.02);
    float drift = -1.0f;
    int steps = 0;
    for (auto _ : state) {
        // Every object falls a little and later rises back, so some cross a level border each step.
        if (++steps % 400 == 0) drift = -drift;
        for (engine::SceneObject* mover : movers) mover->Translate(engine::Vec3{0.0f, drift, 0.0f});
        env.RunFrame(0.02);
    }
}
BENCHMARK(StageStepWithTracking)->Unit(benchmark::kMicrosecond);

// One fixed step of the tunnel's loop: the camera, the hero and the rocks fall, jump back up
// every 232 units and rocks come and go on both sides.
void TunnelLoopStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    // The library runs this function several times: the game's templates and links go in once.
    static const bool registered = [] {
        RegisterGame();
        return true;
    }();
    (void)registered;
    StageController::Stage = 1;
    // The tunnel's far background takes its pieces from the theme's shared pool, as on a stage.
    world.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
    AssetCatalogue::ClearInstance();
    std::make_shared<AssetCatalogue>()->Initialise();
    ObjectPool::GetSharedInstance();
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera.HEIGHT = 135.0f;
    engine::SceneObject& hero = world.CreateObject("hero");
    TunnelLoop* tunnel = TunnelLoop::Create(hero, true, nullptr, false);
    env.RunFrame(0.02);
    for (auto _ : state) {
        // Held in the loop: the same-scene wait never ends.
        if (tunnel->m_Timer >= 38) tunnel->m_Timer = 0;
        env.RunFrame(0.02);
    }
    state.counters["rocks"] = static_cast<double>(tunnel->m_DecorativeObjects.size());
    tunnel->DestroyTunnel();
    env.RunFrame(0.02);
    StageController::Stage = 0;
}
BENCHMARK(TunnelLoopStep)->Unit(benchmark::kMicrosecond);

} // namespace
