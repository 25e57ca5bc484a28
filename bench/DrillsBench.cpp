// The drill threats in one fixed step: the castle's lance row slamming (seven reticles probing the
// grid from where they stand), two side drills rushing across the level and the chaser's drill
// machine sweeping after the hero and digging.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/testing/HeadlessWorld.hpp"
#include "enemies/threats/Lance.hpp"
#include "enemies/threats/LanceManager.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"
#include "enemies/threats/SideRidur.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"

namespace {
// Assembles a small castle level by hand and times one fixed step while three kinds of drill
// threat are active in it. The stage, camera, level and grid are joined by plain pointers before
// the managers and the drill machine are created, and templates are registered before they are
// instantiated. The refill lambda then keeps the load steady: it runs with the clock stopped
// before each timed step and brings back whatever has ended since the last one.
void BM_StepLanceSlamTwoSideDrillsAndTheDrillMachine(benchmark::State& state)
{
    std::vector<AutoTile> walls(80);   // outlive the world, whose grid points at them
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController::Theme = StageController::THEME_ID::DK_CASTLE;
    engine::SceneObject& stageObject = world.CreateObject("Stage Controller");
    StageController& stage = stageObject.AddComponent<StageController>();
    LanceManager& lances = stageObject.AddComponent<LanceManager>();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
    stage.m_Camera = &camera;
    engine::SceneObject& levelObject = world.CreateObject("Level bench(0)");
    levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = level.m_Height = 20;
    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    // The level is 20 units a side and the grid 40, so one level unit covers two grid cells each
    // way.
    grid.CreateGrid(40, 40);
    level.m_TileGrid = &grid;
    level.m_Entrance = std::make_shared<RoomExit>();
    level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
    level.m_HasLanceGameplay = true;
    stage.m_CurrentLevel = &level;
    stage.levels = {&level};
    // Row 36 uses walls 0 to 39 and row 37 uses walls 40 to 79. The vector is created at its full
    // size and never grows, so the addresses held by the grid stay valid.
    for (int x = 0; x < 40; ++x) {
        grid.AddTile(&walls[static_cast<size_t>(x)], x, 36, false);
        grid.AddTile(&walls[static_cast<size_t>(40 + x)], x, 37, false);
    }
    LanceManager::RegisterTemplates();
    SideRidur::RegisterTemplate();
    // Init is handed the level, so the grid, the entrance and the lance flag are filled in before
    // this call.
    lances.Init(level);
    SideRidurManager& sides = stageObject.AddComponent<SideRidurManager>();
    // The manager is disabled and refill calls AddRidur itself, so the benchmark decides when
    // drills enter.
    sides.SetEnabled(false);

    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.SetPosition(engine::Vec3{160.0f, 120.0f, 0.0f});
    stage.m_Player = &heroObject.AddComponent<Player>();
    PersistentRidur::RegisterTemplate();
    PersistentRidur& machine = *engine::Templates::Instantiate(std::string(PersistentChasing::kNormalTemplate), {40.0f, 312.0f, 0.0f})
                                    .GetComponent<PersistentRidur>();
    // Open, in view and never left behind: it sweeps and digs every tenth step.
    machine.m_Armour->GetObject().SetActive(false);
    machine.m_RidurCollider->SetEnabled(true);
    // 1 << 30 is 1,073,741,824, far more than the number of steps a run makes.
    machine.m_InvincibleCount = 1 << 30;

    std::vector<SideRidur*> drills;
    auto refill = [&] {
        if (!lances.IsInState("slam")) lances.ChangeState("Slam");
        machine.m_SweepPaused = false;
        // The view is put back every time, so a camera that moved during a step does not change
        // what the next one measures.
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        // Destroyed drills leave the list first, so the loop below tops up to two live ones.
        std::erase_if(drills, [](SideRidur* d) { return d->GetObject().IsDestroyed(); });
        while (drills.size() < 2) {
            // The height follows the list size: 200 for the first drill and 140 for the second.
            SideRidur* d = sides.AddRidur({0.0f, 200.0f - 60.0f * static_cast<float>(drills.size()), 0.0f}, 1);
            // Without this exit a failed AddRidur would leave the size unchanged and the loop
            // would never end.
            if (!d) break;
            d->m_Counter = d->m_NosePickingTime;   // straight into the rush
            d->m_State = SideRidur::State::RUSH;
            d->m_HasEnteredGameArea = true;
            drills.push_back(d);
        }
    };
    refill();
    // Two untimed steps let the new objects start up before measuring.
    env.StepFixed(2);
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        env.StepFixed(1);
    }
    // Ten items a step are seven lances, two side drills and one machine, so 1000 steps report
    // 10,000 items.
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_StepLanceSlamTwoSideDrillsAndTheDrillMachine)->Unit(benchmark::kMicrosecond);
} // namespace
