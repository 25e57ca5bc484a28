// One fixed step of the enchantress's fight: her body and state machine, both arms with their
// hands, shoulders and tentacles, the dirt kept under her head, her six diggers boring through a
// room of dirt, and forty floating crystals of the generator around her, with the columns it adds
// (budget 0.4 ms a step, 2 % of the 20 ms step); and the ally's route planning.
#include <benchmark/benchmark.h>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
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

// The ally's route planner over forty platform records, then a hop's landing-spot search across
// the room (budget 0.1 ms a plan).
void BM_AllyPlanOverFortyPlatforms(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    camera.WIDTH = 240.0f;
    camera.HEIGHT = 135.0f;
    cam.SetPosition({264.0f, -400.0f, 0.0f});
    Level& level = world.CreateObject("Level tower(0)").AddComponent<Level>();
    for (int i = 0; i < kCrystals / 2; ++i) {
        for (float x : {0.0f, 432.0f}) {
            Level::TOD_PLATFORM p;
            p.x = x;
            p.y = -48.0f * static_cast<float>(i) - (x > 0.0f ? 24.0f : 0.0f);
            p.width = 96.0f;
            level.m_TOD_Platforms.push_back(p);
        }
    }
    engine::SceneObject& o = world.CreateObject("ravada vuzazi");
    BossRavadaVuzazi& ally = o.AddComponent<BossRavadaVuzazi>();
    ally.m_Body = &o.AddComponent<engine::Rigidbody>();
    ally.m_Level = &level;
    ally.DEBUG_JUMP = false;
    ally.m_RunSpeed = 140.0f;
    ally.m_MaxJumpDistance = 160.0f;
    ally.m_HasDoneIntro = true;
    int nodes = 0;
    for (auto _ : state) {
        ally.SetCurPos({30.0f, -336.0f, 0.0f});
        ally.m_NumConsecutiveFalls = 0;
        ally.PlanNextTravelNodes();
        nodes += static_cast<int>(ally.TravelNodes().size());
        ally.m_FreeMovePos = {480.0f, -360.0f, 0.0f};
        ally.m_JumpCount = 0;
        ally.m_MaxJumps = -1;
        ally.FreeMoveTowardsPos();
    }
    state.counters["nodes per plan"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AllyPlanOverFortyPlatforms)->Unit(benchmark::kMicrosecond);

} // namespace
