// The hero's phasing form in a 40 x 40 room of magic dirt: one step of its swim with the shipped
// check sets (the cells ahead, the rebounder ray, the move, a held bend with its wall and cell
// tests, the wall test ahead). Budget: bench/budgets.json.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"

namespace {

// Times the checks of one swim step without running a world frame inside the loop. RoomFile writes
// the room to the temp directory; BM_PhasingStep builds it, runs a few frames and then moves a
// single form through it directly. The form keeps its position and direction from one iteration to
// the next, so successive steps meet different cells, until a wrap sends it back to the start
// column.
constexpr int kRoomSize = 40;   // editor tiles
constexpr int kActivationFrames = 4;
constexpr float kStartX = 40.0f;
constexpr float kStartY = -40.0f;
// At 16 units a tile, 16 * (40 - 2) = 608 is where the last column inside the wall begins; kEndY
// mirrors it downwards at -608.
constexpr float kEndX = 16.0f * (kRoomSize - 2);
constexpr float kEndY = -16.0f * (kRoomSize - 2);

std::filesystem::path RoomFile()
{
    // Written once per process: the benchmark library may enter the benchmark function several
    // times, and later calls reuse the path.
    static const std::filesystem::path path = [] {
        std::string cells;
        for (int y = 0; y < kRoomSize; ++y) {
            for (int x = 0; x < kRoomSize; ++x) {
                const bool wall = y == 0 || y == kRoomSize - 1 || x == 0 || x == kRoomSize - 1;
                cells += wall ? "Tile_16," : "Tile_dig_magicdirt,";
            }
        }
        cells.pop_back();
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "bench_phasing_room.xml";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(p) << "<level w=\"" << kRoomSize << "\" h=\"" << kRoomSize << "\"><t>" << cells << "</t></level>";
        return p;
    }();
    return path;
}

void BM_PhasingStep(benchmark::State& state)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    auto world = std::make_unique<engine::World>();
    engine::Scene& scene = world->CreateScene("bench");
    world->SetActiveScene(scene);
    Vazovi::RegisterTemplate();
    PhasingDelvar::RegisterTemplate();
    RoomBuildOptions options;
    options.file = RoomFile();
    Level* level = BuildRoom(scene, options);
    for (int i = 0; i < kActivationFrames; ++i) world->RunFrame(0.02);
    if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = level;

    engine::SceneObject& obj = engine::Templates::Instantiate(PhasingDelvar::kTemplateName, {kStartX, kStartY, 0.0f});
    PhasingDelvar& form = *obj.GetComponent<PhasingDelvar>();
    form.m_FacingDirection = PhasingDelvar::DIRECTION::RIGHT;
    form.m_MoveDir = {1.0f, 0.0f};
    form.m_HoldingDirections = {PhasingDelvar::DIRECTION::DOWN};
    for (auto _ : state) {
        const bool ahead = form.IsDirtToContinue();
        form.CheckRebounder(obj.Position2D(), 16.0f);
        obj.Translate(engine::Vec3{form.m_MoveDir.x * form.m_Speed, form.m_MoveDir.y * form.m_Speed, 0.0f});
        const bool bent = form.TryBendTrajectory();
        const bool wall = form.IsWallInDirection({1.0f, 0.0f});
        benchmark::DoNotOptimize(ahead);
        benchmark::DoNotOptimize(bent);
        benchmark::DoNotOptimize(wall);
        const engine::Vec3 p = obj.Position();
        // Past either limit x restarts while y is kept unless it too ran out: (609, -200) goes to
        // (40, -200), and (300, -609) to (40, -40).
        if (p.x > kEndX || p.y < kEndY) obj.SetPosition(engine::Vec3{kStartX, p.y < kEndY ? kStartY : p.y, 0.0f});
    }
    // Destroyed by hand so that the level context is cleared after the level's objects are gone.
    world.reset();
    Level::SetContext(nullptr);
}
BENCHMARK(BM_PhasingStep)->Unit(benchmark::kMicrosecond);

} // namespace
