// A room's terrain made ready at once (read, built, bordered, shown), one radius-12 dig with
// its isolated-cell and border passes, and one fixed step of a room of running conveyor belts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "levelgen/Level.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "engine/core/Templates.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {

// The rooms are generated as XML, written to the temp directory and read back through BuildRoom,
// so the benchmarks go through the real file path. A Room owns its world. The first two benchmarks
// make a new one for each iteration with the clock paused, while the last two build one room and
// time only further frames of it. Each finishes by destroying the world and then clearing the
// static Level context, so the next room starts without it.
constexpr int kRoomWidth = 32;   // editor tiles
constexpr int kRoomHeight = 40;
constexpr int kActivationFrames = 4;
constexpr float kDigRadius = 12.0f;

// Walls along the top and the sides, the lower half dirt.
std::filesystem::path RoomFile()
{
    // The static initialiser writes the file on the first call only; later calls just return the
    // path.
    static const std::filesystem::path path = [] {
        std::string cells;
        for (int y = 0; y < kRoomHeight; ++y) {
            for (int x = 0; x < kRoomWidth; ++x) {
                const bool wall = y == 0 || x == 0 || x == kRoomWidth - 1;
                // Dirt fills rows 20 to 39 between the side walls, 30 x 20 = 600 cells. The bottom
                // row is dirt too, not wall.
                const bool dirt = !wall && y >= kRoomHeight / 2;
                cells += wall ? "Tile_16," : dirt ? "Tile_dig," : "-,";
            }
        }
        // Drops the trailing comma, so the list holds exactly one entry per cell.
        cells.pop_back();
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "bench_terrain_room.xml";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(p) << "<level w=\"" << kRoomWidth << "\" h=\"" << kRoomHeight << "\"><t>" << cells
                         << "</t><merged_tiles><rect x=\"0\" y=\"0\" width=\"64\" height=\"2\"/></merged_tiles></level>";
        return p;
    }();
    return path;
}

struct Room {
    std::unique_ptr<engine::World> world;
    // Borrowed from the scene, so it must not be used once world is reset.
    Level* level = nullptr;
};

Room MakeWorld()
{
    Room room;
    room.world = std::make_unique<engine::World>();
    engine::Scene& scene = room.world->CreateScene("bench");
    // BuildAndShow builds into ActiveScene(), so the scene has to be made active first.
    room.world->SetActiveScene(scene);
    return room;
}

void BuildAndShow(Room& room)
{
    RoomBuildOptions options;
    options.file = RoomFile();
    room.level = BuildRoom(room.world->ActiveScene(), options);
    // These frames count as measured work in BM_BuildBorderAndActivateRoom and as setup elsewhere.
    for (int i = 0; i < kActivationFrames; ++i) room.world->RunFrame(0.02);
}

void BM_BuildBorderAndActivateRoom(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    for (auto _ : state) {
        state.PauseTiming();
        Room room = MakeWorld();
        state.ResumeTiming();
        BuildAndShow(room);
        benchmark::DoNotOptimize(room.level);
        state.PauseTiming();
        room.world.reset();
        Level::SetContext(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBorderAndActivateRoom)->Unit(benchmark::kMillisecond);

void BM_DigRadius12(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    for (auto _ : state) {
        // A dig changes the terrain, so every iteration needs an untouched room to cut the same
        // full circle.
        state.PauseTiming();
        Room room = MakeWorld();
        BuildAndShow(room);
        // World y runs downwards as negative: this gives (256, -480), the corner shared by four
        // tiles at row 30. With a radius of 12 against 16-unit tiles, the circle stays inside
        // those four, all of them dirt.
        const engine::Vec2 centre{16.0f * kRoomWidth / 2, -16.0f * (kRoomHeight * 3 / 4)};
        state.ResumeTiming();
        const DigResult result = TerrainDig::Dig(room.level->TerrainLink(), DigShape::Circle(centre, kDigRadius));
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        room.world.reset();
        Level::SetContext(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DigRadius12)->Unit(benchmark::kMicrosecond);

// A castle room with three stacked belts of five block positions (D = 5), full of dirt.
constexpr int kBeltRoomWidth = 12;
constexpr int kBeltRoomHeight = 10;
// Rows must stay within 1 to 8, because row 0 and row 9 are wall.
constexpr int kBeltRows[] = {4, 5, 6};

std::filesystem::path BeltRoomFile()
{
    static const std::filesystem::path path = [] {
        std::string walls;
        std::string objects;
        for (int y = 0; y < kBeltRoomHeight; ++y) {
            for (int x = 0; x < kBeltRoomWidth; ++x) {
                const bool wall = y == 0 || y == kBeltRoomHeight - 1 || x == 0 || x == kBeltRoomWidth - 1;
                walls += wall ? "Tile_16," : "-,";
                const bool belt = std::find(std::begin(kBeltRows), std::end(kBeltRows), y) != std::end(kBeltRows);
                // Objects form a second list parallel to the walls, one entry per cell. A belt row
                // holds only its two ends, at columns 1 and 8, with "-" between them.
                objects += belt && x == 1 ? "Conveyor_roller_left_top," : belt && x == 8 ? "Conveyor_roller_end," : "-,";
            }
        }
        walls.pop_back();
        objects.pop_back();
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "bench_terrain_belts.xml";
        std::ofstream(p) << "<level w=\"" << kBeltRoomWidth << "\" h=\"" << kBeltRoomHeight << "\"><t>" << walls
                         << "</t><g>" << objects << "</g></level>";
        return p;
    }();
    return path;
}

// One fixed step of the room with its belts running (groups, generators, destructors and the
// level's own step: an upper bound for the belts alone).
void BM_ConveyorRoomFixedStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    Room room = MakeWorld();
    RoomBuildOptions options;
    options.file = BeltRoomFile();
    options.theme = ThemeId::DK_CASTLE;
    room.level = BuildRoom(room.world->ActiveScene(), options);
    for (int i = 0; i < kActivationFrames; ++i) room.world->RunFrame(0.02);
    // The same room runs on from iteration to iteration, so belt state carries over.
    for (auto _ : state) room.world->RunFrame(0.02);
    // Read before the world goes, since the level lives in it. A count of 0 shows that no belts
    // were built.
    state.counters["belts"] = static_cast<double>(room.level ? room.level->m_MovingGroups.size() : 0);
    room.world.reset();
    Level::SetContext(nullptr);
}
BENCHMARK(BM_ConveyorRoomFixedStep)->Unit(benchmark::kMicrosecond);
// One step of a room holding 100 hard dirt slabs, 20 gem shapes and 10 fountain holes (budget:
// bench/budgets.json).
void BM_GroundObjectsStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    Room room = MakeWorld();
    TerrainTemplates::RegisterAll();
    BuildAndShow(room);
    // Puts a template at the centre of an editor tile, relative to the level: tile (1, 21) gives
    // (24, -344). The importer receives the same tile coordinates, so the two must agree. A name
    // that yields no object is skipped silently.
    auto place = [&](const char* name, int x, int y) {
        engine::SceneObject* object = engine::Templates::TryInstantiate(name, {}, &room.level->GetObject());
        if (!object) return;
        object->SetLocalPosition(engine::Vec3{16.0f * x + 8.0f, -16.0f * y - 8.0f, 0.0f});
        if (ObjectImporter* importer = object->GetComponent<ObjectImporter>()) {
            importer->ApplyInitData({name, room.level, x, y, 0, false});
        }
    };
    // Slabs fill columns 1 to 30 of rows 21 to 23, and the last ten go in row 24. Gems take rows
    // 28 and 29, clear of the slabs, and the holes sit at columns 2, 5, ... 29 of the open upper
    // half.
    for (int i = 0; i < 100; ++i) place("Hard_dirt", 1 + i % 30, kRoomHeight / 2 + 1 + i / 30);
    for (int i = 0; i < 20; ++i) place("Gem_dirt_shape", 1 + i % 10, kRoomHeight / 2 + 8 + i / 10);
    for (int i = 0; i < 10; ++i) place("Fountain_hole", 2 + 3 * i, 2);
    // Keeps the new objects' first frames out of the timed loop.
    for (int i = 0; i < 3; ++i) room.world->RunFrame(0.02);
    for (auto _ : state) room.world->RunFrame(0.02);
    room.world.reset();
    Level::SetContext(nullptr);
}
BENCHMARK(BM_GroundObjectsStep)->Unit(benchmark::kMicrosecond);

} // namespace

