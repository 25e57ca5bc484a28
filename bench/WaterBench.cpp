// One water step over two stacked rooms holding the stage's tile cap (249 tiles), one electricity
// pass over the same water, and one step of a room of water creatures.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "BenchStage.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "enemies/air/water/Driftlet.hpp"
#include "enemies/air/water/Fish.hpp"
#include "enemies/ground/water/SpongeGlubb.hpp"
#include "enemies/ground/water/Tadvolt.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterTileSet.hpp"

namespace {

// The grids below have two cells per editor tile and a cell is 8 units wide, so a room is 64 by 44
// cells, or 512 by 352 units.
constexpr int kRoomWidth = 32;    // editor tiles of an ordinary vertical room
constexpr int kRoomHeight = 22;
constexpr int kWarmUpSteps = 200;
constexpr int kOutletRow = 17;   // sets the streams' length: 249 tiles in all

// Stands in for the stage the water code asks about. Stage and level step share one counter, and
// there is neither a level nor a camera, so callers get null and nullopt.
class BenchWaterStage final : public IWaterStage {
public:
    int StageStep() const override { return step; }
    int LevelStep() const override { return step; }
    int TotalWaterTiles() const override { return total; }
    const WaterTileSet* TileSet() const override { return &WaterTileSet::Placeholder(); }
    ITerrainLevel* CurrentLevel() const override { return nullptr; }
    std::optional<WaterCameraView> Camera() const override { return std::nullopt; }
    int& WaterElectrifyLastFrame() override { return electrify; }
    int step = 0;
    int total = 0;
    // Handed out by reference so the water code can write it. It starts at -1, a value the step
    // counter does not take, since that begins at 0 and only rises.
    int electrify = -1;
};

// Two rooms, one above the other; three outlets in the upper one. One stream splits on a shelf in
// the lower room, and every stream ends in a row that destroys water, so the count stays steady.
struct StackedWater {
    StackedWater()
    {
        TerrainTemplates::RegisterAll();
        WaterStageLink::Install(&stage);
        engine::World& world = env.GetWorld();
        engine::SceneObject& upperObject = world.CreateObject("Upper");
        engine::SceneObject& lowerObject = world.CreateObject("Lower");
        const float h = 8.0f * 2 * kRoomHeight;
        lowerObject.SetPosition(engine::Vec3{0.0f, -h, 0.0f});
        upper = &upperObject.AddComponent<TileGrid>();
        lower = &lowerObject.AddComponent<TileGrid>();
        upper->CreateGrid(2 * kRoomWidth, 2 * kRoomHeight);
        lower->CreateGrid(2 * kRoomWidth, 2 * kRoomHeight);
        // The link is set in both directions, because each grid holds its own pointer to its
        // neighbour.
        upper->m_NextVerticalGrid = lower;
        lower->m_PreviousVerticalGrid = upper;
        for (int x = 0; x < lower->Width(); ++x) lower->SetProperty(x, lower->Height() - 1, TileGrid::DESTROYS_WATER);
        // The shelf covers columns 14 to 26, so the stream from column 20 lands in its middle,
        // with six cells on either side, while those from columns 10 and 40 fall past it.
        for (int x = 14; x < 27; ++x) lower->SetProperty(x, 20, TileGrid::BLOCKS_WATER);
        for (int column : {10, 20, 40}) {
            engine::SceneObject& outlet = upperObject.CreateChild("outlet");
            // Rows count downwards from y 0 and the extra 4 units reach the middle of a cell:
            // column 10 in row 17 gives x 84, y -140. Being centred already, the outlets need no
            // snapping.
            outlet.SetPosition(engine::Vec3{8.0f * column + 4.0f, -8.0f * kOutletRow - 4.0f, 0.0f});
            outlet.AddComponent<WaterSource>().m_SnapToGrid = false;
        }
        // Fills the streams before a benchmark starts its timed loop, and leaves the step counter
        // at 400.
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
    }
    // The body runs before the members are destroyed, so the static electricity data is cleared
    // and the stage unlinked while the grids and the stage still exist.
    ~StackedWater()
    {
        TileGrid::CleanStaticElectricityData();
        WaterStageLink::Uninstall(&stage);
    }
    void Step()
    {
        stage.step += 2;
        // The returned count is what TotalWaterTiles reports during the next step; the first step
        // sees 0.
        stage.total = TileGrid::RunWaterStep({upper, lower});
        TileGrid::DoDelayedUpdateWaterSprites();
        TileGrid::CleanStaticElectricityData();
    }

    engine::test::HeadlessWorld env;
    BenchWaterStage stage;
    TileGrid* upper = nullptr;
    TileGrid* lower = nullptr;
};

void BM_WaterStep(benchmark::State& state)
{
    StackedWater water;
    for (auto _ : state) water.Step();
    state.counters["tiles"] = water.stage.total;
}
BENCHMARK(BM_WaterStep)->Unit(benchmark::kMicrosecond);

void BM_ElectricityPass(benchmark::State& state)
{
    StackedWater water;
    WaterTileList zapped;
    // The zap touches the stream that splits, at the top of the upper room.
    const engine::Vec3 zap{8.0f * 20 + 4.0f, -8.0f * (kOutletRow + 1) - 4.0f, 0.0f};
    for (auto _ : state) {
        // Only the step advances here. RunWaterStep is not called, so the water keeps the shape
        // the warm-up gave it and the loop times electricity alone.
        ++water.stage.step;
        // The list filled by one pass is handed in again at the next registration; it is empty
        // only at the first. The callback holds it by reference, so it has to be declared outside
        // the loop.
        TileGrid::RegisterElectricityData(true, zap, water.upper, zapped, [&zapped](const WaterTileList& t) { zapped = t; }, {});
        TileGrid::ProcessElectricityData();
        TileGrid::DoDelayedUpdateWaterSprites();
        TileGrid::DoDelayedUpdateElectrifiedMaterials();
        TileGrid::CleanStaticElectricityData();
    }
    state.counters["tiles"] = water.stage.total;
    // Size of the list as the last callback left it, not a sum or an average over the passes.
    state.counters["zapped"] = static_cast<double>(zapped.size());
}
BENCHMARK(BM_ElectricityPass)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// One fixed step of a water-theme room holding the stage's tile cap with its creatures: 10 fish, 6
// tadvolts and 4 electric driftlets discharging (registering electricity every step), 4 sponge glubbs.
void BM_WaterCreaturesStep(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    // Templates have to be registered before the creatures are instantiated from them by name
    // further down.
    TerrainTemplates::RegisterAll();
    Tadvolt::RegisterTemplate();
    SpongeGlubb::RegisterTemplate();
    Driftlet::RegisterTemplates();
    Fish::RegisterTemplate();
    StageController::Theme = ThemeId::WATER;
    // The camera looks at the middle of the 512 by 352 room.
    auto [stage, camera, level] = MakeBenchStage(world, {256.0f, -176.0f, -10.0f}, kRoomWidth, kRoomHeight);
    level.CreateGrid(kRoomWidth, kRoomHeight);
    TileGrid& grid = *level.FrontGrid();
    for (int x = 0; x < grid.Width(); ++x) grid.SetProperty(x, grid.Height() - 1, TileGrid::DESTROYS_WATER);
    // Floors the streams run along before they fall on.
    engine::SceneObject& floor = world.CreateObject("floor");
    // The box is 16 high and centred at y -248, so its top lies at -240, which is also the upper
    // edge of row 30. Creatures and water therefore rest at the same height.
    floor.SetPosition(engine::Vec3{256.0f, -8.0f * 30 - 8.0f, 0.0f});
    floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    floor.AddComponent<engine::BoxCollider>().SetSize({400.0f, 16.0f});
    for (int x = 8; x < 58; ++x) grid.SetProperty(x, 30, TileGrid::BLOCKS_WATER);
    // Column 6 lies left of the blocked cells 8 to 57, so its stream falls straight past the
    // floor; the other five land on it.
    for (int column : {6, 16, 26, 36, 46, 56}) {
        engine::SceneObject& outlet = level.GetObject().CreateChild("outlet");
        outlet.SetPosition(engine::Vec3{8.0f * column + 4.0f, -8.0f * 4 - 4.0f, 0.0f});
        outlet.AddComponent<WaterSource>().m_SnapToGrid = false;
    }
    env.StepFixed(kWarmUpSteps);

    auto make = [&](std::string_view name, float x, float y) -> engine::SceneObject& {
        engine::SceneObject& object = engine::Templates::Instantiate(name, engine::Vec3{x, y, 0.0f}, &level.GetObject());
        // The result of GetComponent is used unchecked, so a template passed to this helper must
        // carry an Enemy.
        object.GetComponent<Enemy>()->Init(&level, false);
        return object;
    };
    const float floorY = -8.0f * 30;
    for (int i = 0; i < 6; ++i) {
        Tadvolt& frog = *make(Tadvolt::kTemplate, 80.0f + 60.0f * static_cast<float>(i), floorY).GetComponent<Tadvolt>();
        frog.m_IdleTime = frog.m_IdleTimer = 1;
        frog.m_JumpsBetweenElectric = frog.m_JumpsLeft = 1;   // it discharges again and again
    }
    for (int i = 0; i < 4; ++i) {
        // With floorY at -240, the added 4 units give y -236, the middle of row 29, where water
        // runs directly above the blocked row. The fish start at the same height.
        Driftlet& d = *make(Driftlet::kElectricTemplate, 100.0f + 90.0f * static_cast<float>(i), floorY + 4.0f).GetComponent<Driftlet>();
        d.m_ElectrifiyDelay = 1.0f;
        // Against a delay of 1 this huge duration leaves the driftlets discharging for nearly the
        // whole run, which keeps the timed load steady.
        d.m_ElectifyTime = 1.0e6f;
    }
    for (int i = 0; i < 4; ++i) make(SpongeGlubb::kTemplate, 120.0f + 80.0f * static_cast<float>(i), floorY);
    for (int i = 0; i < 10; ++i) make(Fish::kTemplate, 84.0f + 32.0f * static_cast<float>(i), floorY + 4.0f);
    // Lets the creatures settle and begin discharging outside the timed loop.
    env.StepFixed(120);
    for (auto _ : state) env.StepFixed(1);
    int electrified = 0;
    // Entries may be null, hence the test first. The count is a snapshot after the last timed
    // step.
    for (const WaterTile* t : grid.m_WaterTiles) electrified += t && t->Electrocutes();
    state.counters["tiles"] = static_cast<double>(grid.m_WaterTiles.size());
    state.counters["electrified"] = electrified;
    TileGrid::CleanStaticElectricityData();
    // The theme is static and outlives this function, so it must not stay at WATER for whatever
    // runs next in the process.
    StageController::Theme = ThemeId::MUSHROOM;
}
BENCHMARK(BM_WaterCreaturesStep)->Unit(benchmark::kMicrosecond);

} // namespace
