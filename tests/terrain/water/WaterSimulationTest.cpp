#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "WaterTestSupport.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/water/WaterTemplates.hpp"

namespace {

using Movement = WaterTile::Movement;

class WaterSimulationTest : public engine::test::WorldTest {
protected:
    WaterSimulationTest() { WaterTemplates::RegisterAll(); }
    ~WaterSimulationTest() override { TileGrid::CleanStaticElectricityData(); }

    WaterRoom& Room(const std::vector<std::string>& rows, engine::Vec2 position = {})
    {
        rooms.push_back(std::make_unique<WaterRoom>(world, rows, position));
        return *rooms.back();
    }
    void Step()
    {
        std::vector<TileGrid*> grids;
        for (auto& room : rooms) grids.push_back(&room->Grid());
        stage.total = TileGrid::RunWaterStep(grids);
        stage.step += 2;
    }
    // Each water step's picture of every room, stacked, after the step.
    std::string Run(int steps)
    {
        std::string out;
        for (int i = 1; i <= steps; ++i) {
            Step();
            out += "step " + std::to_string(i) + "\n";
            for (auto& room : rooms) out += room->Dump();
        }
        return out;
    }

    FakeWaterStage stage;
    std::vector<std::unique_ptr<WaterRoom>> rooms;
};

TEST_F(WaterSimulationTest, StreamsFollowTheirGoldenPictures)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int steps;
    };
    const std::vector<Case> cases = {
        // The first tile over a floor stays put, lands, then splits both ways and runs off the edges.
        {"source_over_floor",
         {"................",
          "................",
          "........S.......",
          "...#########....",
          "................",
          "................",
          "................",
          "################"},
         9},
        // A stream landing in a shaft one cell wide ends at its landing cell.
        {"one_cell_shaft",
         {"........",
          "...S....",
          "..#.#...",
          "..#.#...",
          "..###...",
          "........",
          "........",
          "########"},
         6},
        // A run meeting a wall is removed in place; a destroying cell eats what reaches it.
        {"wall_and_destroying_cell",
         {"..R.........#...",
          "############....",
          "................",
          "......S.........",
          "................",
          "................",
          "......x.........",
          "################"},
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rooms.clear();
        stage = FakeWaterStage{};
        WaterStageLink::Install(&stage);
        Room(c.rows);
        EXPECT_TRUE(MatchesGolden(c.name, Run(c.steps)));
    }
}

TEST_F(WaterSimulationTest, AStreamFallsIntoTheLevelBelowShiftedByTheLevelsOffset)
{
    WaterRoom& upper = Room({"....",
                             "..S.",
                             "....",
                             "...."});
    // The lower level starts 32 units further left: the stream lands four columns further right.
    WaterRoom& lower = Room({"........",
                             "........",
                             "........",
                             "########"},
                            {-32.0f, -32.0f});
    ChainGrids(upper.level, lower.level);
    EXPECT_TRUE(MatchesGolden("into_level_below", Run(6)));
}

// A test program run by hand, outside ctest and away from the build folder, still finds its pictures.
TEST_F(WaterSimulationTest, GoldenPicturesAreFoundFromAnyFolder)
{
    const char* data = std::getenv("BM_TEST_DATA_DIR");
    const std::optional<std::string> savedData = data ? std::optional<std::string>(data) : std::nullopt;
    const std::filesystem::path savedFolder = std::filesystem::current_path();
    unsetenv("BM_TEST_DATA_DIR");
    std::filesystem::current_path(testing::TempDir());
    Room({"....",
          "..S.",
          "....",
          "####"});
    const std::string picture = Run(3);
    const ::testing::AssertionResult found = MatchesGolden("golden_from_any_folder", picture);
    std::filesystem::current_path(savedFolder);
    if (savedData) setenv("BM_TEST_DATA_DIR", savedData->c_str(), 1);
    EXPECT_TRUE(found);
}

TEST_F(WaterSimulationTest, GapsInStreamsAreFilledAndShowOneStepLater)
{
    std::vector<std::string> rows(11, std::string(20, '.'));
    rows.push_back(std::string(20, '#'));
    WaterRoom& room = Room(rows);
    // A run with a two-cell gap, and a falling column with a one-cell gap. The tiles filling a gap
    // are not in their cells yet when the same update looks for fragments, so every piece is
    // longer than a fragment.
    for (int x : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}) room.AddTile(x, 10, Movement::Horizontal, true);
    for (int y : {0, 1, 2, 3, 5, 6, 7, 8}) room.AddTile(18, y, Movement::Vertical, true);
    EXPECT_TRUE(MatchesGolden("gaps_filled", Run(3)));
}

TEST_F(WaterSimulationTest, ShortFragmentsAreErasedAndLongerOnesKept)
{
    WaterRoom& room = Room({"................",
                            "................",
                            "................",
                            "................",
                            "................",
                            "...........d....",
                            "################",
                            "################"});
    // Runs of five (erased) and six (kept) in the open; a run of five stopped by dirt stays;
    // falling fragments of three (erased) and four (kept).
    for (int x = 0; x < 5; ++x) room.AddTile(x, 1, Movement::Horizontal, true);
    for (int x = 8; x < 14; ++x) room.AddTile(x, 1, Movement::Horizontal, true);
    for (int x = 6; x < 11; ++x) room.AddTile(x, 5, Movement::Horizontal, true);
    for (int y = 2; y < 5; ++y) room.AddTile(1, y, Movement::Vertical, true);
    for (int y = 2; y < 6; ++y) room.AddTile(15, y, Movement::Vertical, true);
    room.Grid().UpdateWaterTileGrid();
    EXPECT_TRUE(MatchesGolden("fragments_erased", room.Dump()));
}

TEST_F(WaterSimulationTest, TwoTilesInOneCellKeepTheWinnerOfTheCollisionRules)
{
    enum Src { NONE, NORMAL, FAST, BUBBLE };
    struct Case {
        const char* what;
        Movement holder;
        bool holderRight;
        Src holderSource;
        Movement arriving;
        Src arrivingSource;
        int x;   // the shared cell's column in a 16-cell room
        bool holderKeeps;
    };
    const Case cases[] = {
        {"fast holder against a normal tile", Movement::Horizontal, false, FAST, Movement::VerticalLanding, NORMAL, 3, true},
        {"fast holder against a source-less tile", Movement::Horizontal, false, FAST, Movement::VerticalLanding, NONE, 3, true},
        {"fast against fast falls through", Movement::Horizontal, false, FAST, Movement::VerticalLanding, FAST, 3, false},
        {"bubble tile gives way as arrival", Movement::Horizontal, false, NORMAL, Movement::VerticalLanding, BUBBLE, 3, true},
        {"bubble tile gives way as holder", Movement::VerticalLanding, true, BUBBLE, Movement::Horizontal, NORMAL, 3, false},
        {"landing beats a horizontal holder", Movement::Horizontal, true, NORMAL, Movement::VerticalLanding, NORMAL, 3, false},
        {"horizontal arrival loses to a landing holder", Movement::VerticalLanding, false, NORMAL, Movement::Horizontal, NORMAL, 12, true},
        {"holder heading for the middle keeps it", Movement::Horizontal, true, NORMAL, Movement::Horizontal, NORMAL, 3, true},
        {"holder heading away loses", Movement::Horizontal, false, NORMAL, Movement::Horizontal, NORMAL, 3, false},
        {"right half, heading left keeps it", Movement::Horizontal, false, NORMAL, Movement::Horizontal, NORMAL, 12, true},
        {"right half, heading right loses", Movement::Horizontal, true, NORMAL, Movement::Horizontal, NORMAL, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rooms.clear();
        // Walls either side keep the survivor from counting as a torn-off fragment.
        std::string row(16, '.');
        row[static_cast<size_t>(c.x - 1)] = row[static_cast<size_t>(c.x + 1)] = '#';
        WaterRoom& room = Room({"................", "................", row, "################"});
        auto source = [&](Src kind) -> WaterSource* {
            if (kind == NONE) return nullptr;
            // Outside the level: it never emits here.
            WaterSource& s = world.CreateObject("source").AddComponent<WaterSource>();
            s.m_FastWater = kind == FAST;
            s.m_FromBubble = kind == BUBBLE;
            return &s;
        };
        // The list is walked from its end: the last tile added takes the cell first.
        WaterTile& arriving = room.AddTile(c.x, 2, c.arriving, true, source(c.arrivingSource));
        WaterTile& holder = room.AddTile(c.x, 2, c.holder, c.holderRight, source(c.holderSource));
        room.Grid().UpdateWaterTileGrid();
        WaterTile* kept = room.Grid().GetWaterTileWithinLevel(c.x, 2);
        EXPECT_EQ(kept, c.holderKeeps ? &holder : &arriving);
        EXPECT_EQ(c.holderKeeps ? arriving.IsLive() : holder.IsLive(), false);
    }
}

TEST_F(WaterSimulationTest, FarBelowTheCameraACrowdedStageFreezesAndCullsTenTilesPerGrid)
{
    WaterRoom& room = Room({"................................",
                            "................................",
                            "................................",
                            "################################"});
    for (int x = 0; x < 30; ++x) room.AddTile(x, 2, Movement::Horizontal, x % 2 == 0);
    for (int x = 0; x < 30; ++x) room.AddTile(x, 1, Movement::Vertical, true);
    stage.camera = WaterCameraView{1000.0f, 100.0f};

    struct Case {
        int total;
        size_t left;
    };
    // 255: six culled; far more: ten a step, newest first.
    const Case cases[] = {{255, 54}, {400, 44}, {400, 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        stage.total = c.total;
        room.Grid().StepWaterTiles();
        room.Grid().UpdateWaterTileGrid();
        EXPECT_EQ(room.Grid().m_WaterTiles.size(), c.left);
        // Frozen: the falling tiles still hang in their row, the oldest ones kept.
        for (WaterTile* t : room.Grid().m_WaterTiles) EXPECT_TRUE(t->yT == 1 || t->yT == 2);
        EXPECT_EQ(room.Grid().GetWaterTileWithinLevel(0, 2), room.Grid().m_WaterTiles.front());
    }
}

TEST_F(WaterSimulationTest, SourcesInTheLastRowOrOutsideEmitNothingAndRowMinusOneDiesAtOnce)
{
    WaterRoom& room = Room({"........",
                            "........",
                            "........",
                            "........"});
    room.AddSource(2, 3, true, true);    // last row
    room.AddSource(-1, 1, true, true);   // left of the grid
    room.AddSource(8, 1, true, true);    // right of it
    room.AddSource(4, -1, true, true);   // the row above: its tile is outside and goes at once
    Step();
    EXPECT_TRUE(room.Grid().m_WaterTiles.empty());
    EXPECT_EQ(stage.total, 1);
}

TEST_F(WaterSimulationTest, NoSourceEmitsWhileTheCurrentLevelHoldsTheTunnelEntrance)
{
    WaterRoom& room = Room({"........",
                            "...S....",
                            "........",
                            "########"});
    FakeTerrainLevel tunnel(world, 2, 2);
    tunnel.m_TunnelEntrance = true;
    stage.current = &tunnel;
    Step();
    EXPECT_TRUE(room.Grid().m_WaterTiles.empty());
    stage.current = &room.level;
    Step();
    EXPECT_EQ(room.Grid().m_WaterTiles.size(), 1u);
}

TEST_F(WaterSimulationTest, ASourceLeftFarBehindAboveTheCameraStopsForGood)
{
    WaterRoom& room = Room({"........",
                            "...S....",
                            "........",
                            "########"});
    FakeTerrainLevel other(world, 2, 2);
    stage.current = &other;
    stage.camera = WaterCameraView{-1000.0f, 100.0f};
    Step();
    EXPECT_TRUE(room.sources[0]->m_StoppedAfterLeftBehind);
    stage.camera = WaterCameraView{0.0f, 100.0f};
    Step();
    EXPECT_TRUE(room.Grid().m_WaterTiles.empty());
}

TEST_F(WaterSimulationTest, WaterOperationsOutsideTheGridFindNothingAndWriteNothing)
{
    WaterRoom& room = Room({"....",
                            "....",
                            "....",
                            "...."});
    TileGrid& grid = room.Grid();
    WaterTile& tile = room.AddTile(0, 1, Movement::Horizontal, true);
    const Int2 outside[] = {{-1, 1}, {4, 0}, {0, 4}, {0, -1}, {4, 3}};
    for (const Int2 c : outside) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        WaterTile* found = &tile;
        EXPECT_EQ(grid.GetWaterTileWithinLevel(c.x, c.y), nullptr);
        EXPECT_FALSE(grid.TryGetWaterTileWithinLevel(c.x, c.y, found));
        EXPECT_EQ(found, nullptr);
        grid.SetFillWaterValue(c.x, c.y, 77);
        grid.SetCellWaterTile(c.x, c.y, &tile);
        grid.ClearCellWaterTile(c.x, c.y);
        grid.RemoveWaterTile(c.x, c.y);
    }
    // Nothing spilled into the cells a row-major array puts next to them.
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) EXPECT_EQ(grid.GetTile(x, y).m_FillWaterValue, 0) << x << "," << y;
    }
    EXPECT_EQ(grid.GetWaterTileWithinLevel(0, 1), &tile);
    EXPECT_EQ(grid.m_WaterTiles.size(), 1u);
    EXPECT_TRUE(tile.IsLive());
}

TEST_F(WaterSimulationTest, ASpongeRemovesTheCellsTileAndATileDestroyedElsewhereLeavesNoTrace)
{
    WaterRoom& room = Room({"....",
                            "....",
                            "....",
                            "####"});
    WaterTile& a = room.AddTile(1, 2, Movement::Horizontal, true);
    WaterTile& b = room.AddTile(2, 2, Movement::Horizontal, true);
    room.Grid().RemoveWaterTile(1, 2);
    EXPECT_FALSE(a.IsLive());
    EXPECT_EQ(room.Grid().GetWaterTile(1, 2), nullptr);
    engine::DestroyImmediate(&b.GetObject());
    EXPECT_EQ(room.Grid().GetWaterTile(2, 2), nullptr);
    EXPECT_TRUE(room.Grid().m_WaterTiles.empty());
}

} // namespace

// What a wheel reads of a cell: the direction of running water, falling water, water at rest, none.
TEST_F(WaterSimulationTest, HazardsReadTheRunningWaterOfACell)
{
    std::vector<std::string> rows(6, std::string(10, '.'));
    rows.push_back(std::string(10, '#'));
    WaterRoom& room = Room(rows);
    room.AddTile(1, 5, Movement::Horizontal, true);
    room.AddTile(2, 5, Movement::Horizontal, false);
    room.AddTile(3, 2, Movement::Vertical, true);
    room.AddTile(4, 5, Movement::VerticalLanding, true);
    const TileGrid& grid = room.Grid();
    struct Case {
        int x, y;
        HazardWater expected;
    };
    const Case cases[] = {{1, 5, HazardWater::RIGHT}, {2, 5, HazardWater::LEFT}, {3, 2, HazardWater::FALLING},
                          {4, 5, HazardWater::STILL},  {6, 5, HazardWater::NONE}, {-1, 5, HazardWater::NONE},
                          {3, 40, HazardWater::NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(HazardLinks::Services().waterAt(grid, c.x, c.y), c.expected);
    }
}
