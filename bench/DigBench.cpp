// The digging service in a level full of dirt: the hero's 36 x 24 swing box and a radius-40 circle
// (a bomb), each on untouched dirt. Budget: bench/budgets.json.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/RoomBuild.hpp"

namespace {

// Times single digs in a walled room of dirt that is generated, not shipped. RoomFile writes the
// level file, DirtLevel builds a world from it and hands out spots that do not overlap, and each
// benchmark takes a spot and digs there. When the spots run out, NextSpot rebuilds the room with
// the clock stopped, so pointers into the old world must not be kept across that call.
constexpr int kRoomWidth = 32;   // editor tiles
constexpr int kRoomHeight = 40;
constexpr int kActivationFrames = 4;

// Walls around, dirt everywhere inside.
std::filesystem::path RoomFile()
{
    // The static initialiser writes the file once per process; later rebuilds reuse the path.
    static const std::filesystem::path path = [] {
        std::string cells;
        for (int y = 0; y < kRoomHeight; ++y) {
            for (int x = 0; x < kRoomWidth; ++x) {
                const bool wall = y == 0 || y == kRoomHeight - 1 || x == 0 || x == kRoomWidth - 1;
                cells += wall ? "Tile_16," : "Tile_dig,";
            }
        }
        // Every cell adds a comma, so the last one is removed: 1280 cells, 1279 commas.
        cells.pop_back();
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "bench_dig_room.xml";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the path is handed out.
        std::ofstream(p) << "<level w=\"" << kRoomWidth << "\" h=\"" << kRoomHeight << "\"><t>" << cells << "</t></level>";
        return p;
    }();
    return path;
}

// A built dirt room and the next untouched spot on a grid of spots spaced by the dig's size.
class DirtLevel {
public:
    DirtLevel(float spacingX, float spacingY) : m_SpacingX(spacingX), m_SpacingY(spacingY) { Build(); }
    ~DirtLevel()
    {
        m_World.reset();
        Level::SetContext(nullptr);
    }

    // Walks the grid left to right, then down, and returns the centre of the next spot. The
    // recursion ends only if one spot fits, so the spacing may be at most 472 across and 600 down.
    engine::Vec3 NextSpot(benchmark::State& state)
    {
        const float x = 24.0f + m_SpacingX * 0.5f + m_SpacingX * static_cast<float>(m_Column);
        // The right wall starts at 16 * 31 = 496. With a spacing of 48 the centres are 48, 96, up
        // to 432; the next, 480, would reach 504, so a row holds nine spots.
        if (x + m_SpacingX * 0.5f > 16.0f * (kRoomWidth - 1)) {
            m_Column = 0;
            ++m_Row;
            return NextSpot(state);
        }
        const float y = -24.0f - m_SpacingY * 0.5f - m_SpacingY * static_cast<float>(m_Row);
        if (-y + m_SpacingY * 0.5f > 16.0f * (kRoomHeight - 1)) {
            state.PauseTiming();
            // The old world is released before Build makes the next one. Assigning over it would
            // construct the new world while the old one still existed.
            m_World.reset();
            Level::SetContext(nullptr);
            Build();
            state.ResumeTiming();
            return NextSpot(state);
        }
        ++m_Column;
        return {x, y, 0.0f};
    }
    Level& LevelRef() { return *m_Level; }
    Vazovi& Service() { return *Vazovi::Instance(); }

private:
    void Build()
    {
        m_World = std::make_unique<engine::World>();
        engine::Scene& scene = m_World->CreateScene("bench");
        m_World->SetActiveScene(scene);
        Vazovi::RegisterTemplate();
        RoomBuildOptions options;
        options.file = RoomFile();
        m_Level = BuildRoom(scene, options);
        for (int i = 0; i < kActivationFrames; ++i) m_World->RunFrame(0.02);
        m_Column = 0;
        m_Row = 0;
    }

    std::unique_ptr<engine::World> m_World;
    Level* m_Level = nullptr;
    float m_SpacingX;
    float m_SpacingY;
    int m_Column = 0;
    int m_Row = 0;
};

void BM_HeroDigBox36x24(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    DirtLevel room(48.0f, 40.0f);
    for (auto _ : state) {
        // The spot comes first because it may rebuild the room; the service and level are looked
        // up afterwards, so they belong to the current world.
        const engine::Vec3 at = room.NextSpot(state);
        const Vazovi::DigData d =
            room.Service().Dig(at, &room.LevelRef().TerrainLink(), engine::Vec2{36.0f, 24.0f}, false, Vazovi::kHeroDigMask, 3);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_HeroDigBox36x24)->Unit(benchmark::kMicrosecond);

void BM_DigCircleRadius40(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    // The circle is 80 across, so a spacing of 96 leaves 16 untouched between neighbours and gives
    // 4 by 6 spots per room.
    DirtLevel room(96.0f, 96.0f);
    for (auto _ : state) {
        const engine::Vec3 at = room.NextSpot(state);
        const Vazovi::DigData d = room.Service().Dig(at, &room.LevelRef().TerrainLink(), 40.0f, true, false, 0);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_DigCircleRadius40)->Unit(benchmark::kMicrosecond);

} // namespace
