// Tile grid look-ups (run many times per fixed step) and the reading of one room's chunk.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/testing/HeadlessWorld.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// One benchmark queries a lower grid linked to an upper one, including cells outside its own
// range; the other parses the same in-memory room text into a new level each time. Sizes are in
// editor tiles, and the grids are created with two cells per tile in each direction, 64 x 44.
constexpr int kRoomWidth = 32;    // editor tiles of an ordinary vertical room
constexpr int kRoomHeight = 22;

std::string RoomText()
{
    // Cells are written as name:count runs. Of 704 tiles, 176 are wall, 352 dirt and 176 empty;
    // taking the last by subtraction keeps the sum right when the divisions truncate.
    const int tiles = kRoomWidth * kRoomHeight;
    return "<level w=\"" + std::to_string(kRoomWidth) + "\" h=\"" + std::to_string(kRoomHeight) + "\"><t>Tile_16:" +
           std::to_string(tiles / 4) + ",Tile_dig:" + std::to_string(tiles / 2) + ",-:" +
           std::to_string(tiles - tiles / 4 - tiles / 2) + "</t><b>Tile_16_Back:" + std::to_string(tiles) +
           "</b></level>";
}

void BM_ChainedLookups(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::SceneObject& upperObject = env.GetWorld().CreateObject("Upper");
    // Raises the upper grid by one grid height, 44 cells of 8 units = 352.
    upperObject.SetPosition(engine::Vec3{0.0f, 8.0f * 2 * kRoomHeight, 0.0f});
    TileGrid& upper = upperObject.AddComponent<TileGrid>();
    TileGrid& grid = env.GetWorld().CreateObject("Lower").AddComponent<TileGrid>();
    upper.CreateGrid(2 * kRoomWidth, 2 * kRoomHeight);
    grid.CreateGrid(2 * kRoomWidth, 2 * kRoomHeight);
    grid.m_PreviousVerticalGrid = &upper;
    AutoTile wall;
    for (int x = 0; x < upper.Width(); x += 3) upper.AddTile(&wall, x, upper.Height() - 1, false);
    int solid = 0;
    for (auto _ : state) {
        // Covers two rows above the grid and one column beyond each side: 6 x 66 = 396 cells, two
        // queries each.
        for (int y = -2; y < 4; ++y) {
            for (int x = -1; x <= grid.Width(); ++x) {
                solid += grid.IsSolidTile(x, y) ? 1 : 0;
                solid += grid.GetProperty(x, y, TileGrid::BLOCKS_WATER) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(solid);
    }
}
BENCHMARK(BM_ChainedLookups);

void BM_ReadRoom(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    const std::string text = RoomText();
    LevelImporter& importer = env.GetWorld().CreateObject("Stage").AddComponent<LevelImporter>();
    for (auto _ : state) {
        engine::SceneObject& object = env.GetWorld().CreateObject("Level");
        Level& level = object.AddComponent<Level>();
        benchmark::DoNotOptimize(importer.ReadLevelXml(text, level, false, "bench.xml"));
        // Removes the level at once, so levels don't pile up in the world across iterations.
        engine::DestroyImmediate(&object);
    }
}
BENCHMARK(BM_ReadRoom);

} // namespace
