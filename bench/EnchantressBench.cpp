// One fixed step of the enchantress's fight: her body and state machine, both arms with their
// hands, shoulders and tentacles, the dirt kept under her head, her six diggers boring through a
// room of dirt, and forty floating crystals of the generator around her, with the columns it adds
// (budget 0.4 ms a step, 2 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include "bosses/enchantress/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/FloatingCrystal.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"

namespace {

constexpr int kCrystals = 40;

void BM_EnchantressFightStepWithFortyCrystals(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    Vazovi::RegisterTemplate();
    Enchantress::RegisterTemplate();
    FloatingCrystal::RegisterTemplate();
    engine::Scene& scene = world.CreateScene("Enchantress bench");
    world.SetActiveScene(scene);
    RoomBuildOptions options;
    options.file = engine::Paths::DataPath() / "levels" / "test_rooms" / "enchantress_tower.xml";
    Level* level = BuildRoom(scene, options);
    StageController* stage = StageController::Instance();
    if (!level || !stage) {
        state.SkipWithError("the enchantress's test room did not build");
        return;
    }
    CameraController* camera = CameraController::Instance();
    if (!camera) {
        engine::SceneObject& cam = scene.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
    }
    camera->WIDTH = 240.0f;
    camera->HEIGHT = 135.0f;
    camera->GetObject().SetPosition({264.0f, -160.0f, 0.0f});
    stage->m_Camera = camera;
    CrystalContThreatGenerator& gen = stage->GetObject().AddComponent<CrystalContThreatGenerator>();
    engine::SceneObject& boss = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
    env.StepFixed(5);
    gen.InitEndlessTower(*level);
    for (int i = 0; i < kCrystals; ++i) {
        FloatingCrystal* c = gen.GetCrystalFromPool();
        if (!c) break;
        c->Init(FloatingCrystal::TYPE::STANDARD);
        // Below and left of the view, where drifting crystals wait and are kept.
        c->GetObject().SetPosition({40.0f + 11.0f * static_cast<float>(i), -420.0f - 7.0f * static_cast<float>(i % 9), 0.0f});
        // Held where they are, so all forty are stepped however long the benchmark runs.
        c->m_FloatSpeed = 0.0f;
    }
    // Her diggers on, as while her arms bore through dirt.
    int diggers = 0;
    for (DigConstantly* d : boss.GetComponentsInChildren<DigConstantly>(true)) {
        d->GetObject().SetActive(true);
        ++diggers;
    }
    for (auto _ : state) env.StepFixed();
    int active = 0;
    for (FloatingCrystal* c : gen.GetPoolCopy()) active += c && c->GetObject().ActiveInHierarchy();
    state.counters["crystals"] = static_cast<double>(active);
    state.counters["diggers"] = static_cast<double>(diggers);
}
BENCHMARK(BM_EnchantressFightStepWithFortyCrystals)->Unit(benchmark::kMicrosecond);

} // namespace
