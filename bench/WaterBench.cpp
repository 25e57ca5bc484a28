// One water step over two stacked rooms holding the stage's tile cap (249 tiles), and one
// electricity pass over the same water.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "engine/testing/HeadlessWorld.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/water/WaterStageLink.hpp"
#include "terrain/water/WaterTile.hpp"
#include "terrain/water/WaterTileSet.hpp"

namespace {

constexpr int kRoomWidth = 32;    // editor tiles of an ordinary vertical room
constexpr int kRoomHeight = 22;
constexpr int kWarmUpSteps = 200;
constexpr int kOutletRow = 17;   // sets the streams' length: 249 tiles in all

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
        upper->m_NextVerticalGrid = lower;
        lower->m_PreviousVerticalGrid = upper;
        for (int x = 0; x < lower->Width(); ++x) lower->SetProperty(x, lower->Height() - 1, TileGrid::DESTROYS_WATER);
        for (int x = 14; x < 27; ++x) lower->SetProperty(x, 20, TileGrid::BLOCKS_WATER);
        for (int column : {10, 20, 40}) {
            engine::SceneObject& outlet = upperObject.CreateChild("outlet");
            outlet.SetPosition(engine::Vec3{8.0f * column + 4.0f, -8.0f * kOutletRow - 4.0f, 0.0f});
            outlet.AddComponent<WaterSource>().m_SnapToGrid = false;
        }
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
    }
    ~StackedWater()
    {
        TileGrid::CleanStaticElectricityData();
        WaterStageLink::Uninstall(&stage);
    }
    void Step()
    {
        stage.step += 2;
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
        ++water.stage.step;
        TileGrid::RegisterElectricityData(true, zap, water.upper, zapped, [&zapped](const WaterTileList& t) { zapped = t; }, {});
        TileGrid::ProcessElectricityData();
        TileGrid::DoDelayedUpdateWaterSprites();
        TileGrid::DoDelayedUpdateElectrifiedMaterials();
        TileGrid::CleanStaticElectricityData();
    }
    state.counters["tiles"] = water.stage.total;
    state.counters["zapped"] = static_cast<double>(zapped.size());
}
BENCHMARK(BM_ElectricityPass)->Unit(benchmark::kMicrosecond);

} // namespace
