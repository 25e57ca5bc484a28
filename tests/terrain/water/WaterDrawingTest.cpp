/*
 * Checks how water is drawn, from choosing an edge effect for a cell to handing effect, spray and
 * overlay objects back to their pool. A test builds a small room from text rows, places tiles by
 * hand, sets the fake stage's step counters and then runs a single drawing pass, so no water
 * simulation moves the tiles in between. Tests that need real effect or overlay objects open a
 * pool scope before the room. Results are read from the grid's cells and from the pool's count of
 * live objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WaterTestSupport.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"
#include "terrain/water/WaterEffect.hpp"
#include "terrain/water/WaterOverlay.hpp"
#include "terrain/water/WaterTemplates.hpp"

namespace {

using Movement = WaterTile::Movement;
using Effect = WaterEffect::Effect;

// The shared pool with the water's pieces.
const pooltest::PoolScope::Entries kWaterPool{R"(
    {"name": "water effect", "total": 2, "expandPool": true, "variants": ["water effect"]},
    {"name": "water overlay", "total": 2, "expandPool": true, "variants": ["water overlay"]},
    {"name": "water evaporate", "total": 2, "expandPool": true, "variants": ["water evaporate 1", "water evaporate 2"]})"};

class WaterDrawingTest : public engine::test::WorldTest {
protected:
    WaterDrawingTest() { WaterTemplates::RegisterAll(); }
    // The electricity data is static and outlives a test's world, so it is emptied here before the
    // next test builds its own grids.
    ~WaterDrawingTest() override { TileGrid::CleanStaticElectricityData(); }
    FakeWaterStage stage;
};

TEST_F(WaterDrawingTest, EdgeEffectsFollowTheTileAndItsNeighbours)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;   // the tile sits at (2, 1)
        Movement movement;
        bool neighbourLeft;
        Effect expected;
    };
    // Each row of this table pins one choice. With walls on both sides the right one wins, and an
    // edge tile is a left corner unless water stands in the cell to its left.
    const std::vector<Case> cases = {
        {"landing", {"......", "......"}, Movement::VerticalLanding, false, Effect::Fall},
        {"falling onto a destroying cell", {"......", "......", "..x..."}, Movement::Vertical, false, Effect::DestroyBottom},
        {"at an edge alone", {"......", "......"}, Movement::HorizontalAtEdge, false, Effect::CornerLeft},
        {"at an edge after water", {"......", "......"}, Movement::HorizontalAtEdge, true, Effect::CornerRight},
        {"against a wall on the right", {"......", "...#.."}, Movement::Horizontal, false, Effect::WallRight},
        {"walls both sides", {"......", ".#.#.."}, Movement::Horizontal, false, Effect::WallRight},
        {"against dirt on the left", {"......", ".d...."}, Movement::Horizontal, false, Effect::WallLeft},
        {"open water", {"......", "......"}, Movement::Horizontal, false, Effect::None},
        {"falling in the open", {"......", "......"}, Movement::Vertical, false, Effect::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied because the case is const and the room needs four rows; a case lists only the
        // rows that matter and open ones are added below them.
        std::vector<std::string> rows = c.rows;
        while (rows.size() < 4) rows.push_back("......");
        WaterRoom room(world, rows);
        room.AddTile(2, 1, c.movement, true);
        // This tile at (1, 1) is the only difference between the two edge cases, so it alone turns
        // CornerLeft into CornerRight.
        if (c.neighbourLeft) room.AddTile(1, 1, Movement::Horizontal, true);
        EXPECT_EQ(WaterEffect::GetEffectType(2, 1, room.Grid()), c.expected);
    }
    // Column 0 against a wall on its right gets no wall effect.
    WaterRoom room(world, {"......", ".#....", "......", "......"});
    room.AddTile(0, 1, Movement::Horizontal, true);
    EXPECT_EQ(WaterEffect::GetEffectType(0, 1, room.Grid()), Effect::None);
}

TEST_F(WaterDrawingTest, FallingOntoADestroyingCellSpraysEveryNinthStepWithoutAnEffectObject)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_water_spray";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(kWaterPool, world, dir);
    WaterRoom room(world, {"......", "......", "..x...", "......"});
    room.AddTile(2, 1, Movement::Vertical, true);
    // The loop counts with the stage's own levelStep, so each pass sees the next number: 1 to 27
    // holds three multiples of nine.
    for (stage.levelStep = 1; stage.levelStep <= 27; ++stage.levelStep) room.Grid().StepWaterEffects();
    EXPECT_EQ(pool.Live("water evaporate"), 3);   // steps 9, 18 and 27
    EXPECT_EQ(pool.Live("water effect"), 0);
    // The destroying cell must leave no entry in the grid's effect list either, since its sprays
    // come from another pool entry.
    EXPECT_TRUE(room.Grid().m_WaterEffects.empty());
}

TEST_F(WaterDrawingTest, AWallEffectKeepsItsObjectAndGoesBackToThePoolWhenTheWaterLeaves)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_water_effects";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(kWaterPool, world, dir);
    WaterRoom room(world, {"......", "...#..", "......", "......"});
    // The wall is at (3, 1), directly right of this tile, which makes the cell a WallRight case.
    WaterTile& tile = room.AddTile(2, 1, Movement::Horizontal, true);
    stage.levelStep = 1;
    room.Grid().StepWaterEffects();
    WaterEffect* effect = room.Grid().GetTile(2, 1).m_WaterEffect;
    ASSERT_NE(effect, nullptr);
    // Cells are 8 units wide, so the right edge of column 2 is at (2 + 1) * 8 = 24.
    EXPECT_FLOAT_EQ(effect->GetObject().LocalPosition().x, 24.0f);   // a right wall stands at the cell's right edge
    // The movement is written straight into the tile and no grid update runs, so the effects pass
    // itself has to notice the change. Comparing pointers afterwards proves the object was reused,
    // not returned and taken again for another cell.
    tile.m_Movement = Movement::HorizontalAtEdge;   // the cell changes type: the same object
    room.Grid().StepWaterEffects();
    EXPECT_EQ(room.Grid().GetTile(2, 1).m_WaterEffect, effect);
    room.Grid().RemoveWaterTile(2, 1);
    // The release is checked after this pass: the cell must drop its pointer and the pool must
    // count the object as returned, or a later user of the object would share it with this cell.
    room.Grid().StepWaterEffects();
    EXPECT_EQ(room.Grid().GetTile(2, 1).m_WaterEffect, nullptr);
    EXPECT_EQ(pool.Live("water effect"), 0);
}

// Objects standing in water mark running water under them, but a falling column only at its foot.
TEST_F(WaterDrawingTest, OverlayObjectsMarkRunningWaterAndOnlyTheFootOfAFall)
{
    // An assertion, not an expectation, because the test calls this hook below and cannot go on if
    // it is unset.
    ASSERT_TRUE(AddWaterOverlay::s_MarkWaterCell);
    WaterRoom room(world, {"........", "........", "........", "........"});
    TileGrid& grid = room.Grid();
    room.AddTile(1, 1, Movement::Horizontal, true);
    room.AddTile(2, 1, Movement::HorizontalAtEdge, true);
    // Columns 4 to 6 cover the falls: (4, 0) has more falling water beneath it and stays unmarked,
    // (4, 1) has an empty cell beneath and is a foot, and (6, 3) is a foot because the grid ends
    // there.
    room.AddTile(4, 0, Movement::Vertical, true);
    room.AddTile(4, 1, Movement::Vertical, true);
    room.AddTile(5, 1, Movement::VerticalLanding, true);
    room.AddTile(5, 2, Movement::Horizontal, true);
    room.AddTile(6, 3, Movement::Vertical, true);
    // Running water that would be marked if it were not electrified; its value must stay 0.
    room.AddTile(7, 2, Movement::Horizontal, true).m_Electrified = true;
    struct Case {
        int x, y;
        bool marked;
    };
    const Case cases[] = {{1, 1, true}, {2, 1, true}, {4, 0, false}, {4, 1, true}, {5, 1, false},
                          {5, 2, true}, {6, 3, true}, {7, 2, false}, {0, 0, false}};
    // All cells are marked before any is checked, so a mark that spilled into another listed cell
    // would show up there.
    for (const Case& c : cases) AddWaterOverlay::s_MarkWaterCell(grid, c.x, c.y, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(grid.GetTile(c.x, c.y).m_FillWaterValue, c.marked ? 12 : 0);
    }
}

TEST_F(WaterDrawingTest, MarkedCellsDrawOverlayEndsAndMiddles)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_water_overlays";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(kWaterPool, world, dir);
    WaterRoom room(world, {"........", "........", "........", "........"});
    TileGrid& grid = room.Grid();
    // A mark is the number of the step it was made in, so the step is set before the cells are
    // marked with it.
    stage.step = 6;
    struct Case {
        int x;
        float localX;
        bool mirrored;
        bool edge;
    };
    // A run over columns 2 to 4: a left end, a middle and a right end; column 7 alone: a left end.
    for (int x : {2, 3, 4, 7}) grid.SetFillWaterValue(x, 2, stage.step);
    grid.StepWaterOverlays();
    // A mirrored piece is placed at its cell's right edge and an unmirrored one at the left edge.
    // That is why columns 2 and 3 both give 24: (2 + 1) * 8 and 3 * 8.
    const Case cases[] = {{2, 24.0f, true, true}, {3, 24.0f, false, false}, {4, 32.0f, false, true}, {7, 64.0f, true, true}};
    const WaterTileSet& set = WaterTileSet::Placeholder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const WaterOverlay* overlay = grid.GetTile(c.x, 2).m_WaterOverlay;
        ASSERT_NE(overlay, nullptr);
        const engine::SceneObject& o = overlay->GetObject();
        EXPECT_FLOAT_EQ(o.LocalPosition().x, c.localX);
        EXPECT_EQ(o.LocalScale().x < 0.0f, c.mirrored);
        const engine::SpritePtr sprite = o.GetComponent<engine::SpriteRenderer>()->GetSprite();
        const auto& expected = c.edge ? set.m_SplashEdge : set.m_SplashMiddle;
        // Any frame of the right list will do; the test ties the piece to edge or middle, not to a
        // moment of the animation.
        EXPECT_NE(std::find(expected.begin(), expected.end(), sprite), expected.end());
    }
    // The next overlay step without marks hands every piece back.
    stage.step = 8;
    // Nothing is marked for step 8, so the marks made at step 6 must no longer count.
    grid.StepWaterOverlays();
    for (int x : {2, 3, 4, 7}) EXPECT_EQ(grid.GetTile(x, 2).m_WaterOverlay, nullptr);
    EXPECT_EQ(pool.Live("water overlay"), 0);
}

TEST_F(WaterDrawingTest, AMissingWaterTileSetIsLoggedOnceAndDrawnWithPlaceholders)
{
    engine::LogCapture log;
    // Forgets sets looked up earlier, with the log capture already open, so the first failed
    // lookup is recorded here.
    WaterTileSet::Clear();
    const WaterTileSet& a = WaterTileSet::Named("no such water");
    const WaterTileSet& b = WaterTileSet::Named("no such water");
    EXPECT_EQ(&a, &WaterTileSet::Placeholder());
    EXPECT_EQ(&b, &a);
    // Two lookups but one message: the failed name has to be remembered, or drawing would log it
    // over and over.
    EXPECT_EQ(log.Count("no such water"), 1);
    EXPECT_FALSE(a.m_AnimRight.empty());
    // The water theme's own set is in the data and reads cleanly.
    log.Clear();
    // The log was cleared just before, so the warning count below covers this lookup alone.
    const WaterTileSet& water = WaterTileSet::ForTheme(ThemeId::WATER);
    EXPECT_EQ(water.m_Name, TileSetLibrary::ThemeWaterTileSetName(ThemeId::WATER));
    EXPECT_NE(&water, &WaterTileSet::Placeholder());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    WaterTileSet::Clear();
}

} // namespace
