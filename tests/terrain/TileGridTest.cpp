/*
 * Checks how a grid of 8-unit cells answers reads and writes, alone and linked to grids above and
 * below. Each case builds grids on scene objects, fills cells, then compares look-ups with what
 * was put in. The object's position matters, because a read past the top or bottom row continues
 * in the linked grid with its column shifted by the distance between the two objects. Reads may
 * follow that link, while the property writes tried here stay in their own grid. Later cases cover
 * position conversion, removal, the water side of cells, and the emptiness of newly made grids.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// The low 21 bits set, used to write or clear many flags in one call.
constexpr uint32_t kAllFlags = 0x1FFFFFu;

// Stand-in addresses for cell links the grid only stores (never followed here).
template <typename T>
T* Fake(uintptr_t n)
{
    // Nonzero values of n give distinct, non-null addresses 64 bytes apart. They may be compared
    // but not dereferenced, so use them just where the grid stores the pointer untouched.
    return reinterpret_cast<T*>(n * 64);
}

// True as soon as one of the six water or portal fields differs from its empty value. Callers add
// the result to an int to count the cells concerned.
bool HasWaterSide(const TileGrid::TILE& t)
{
    return t.m_WaterTile || t.m_WaterOverlay || t.m_WaterEffect || t.m_PortalLiquid || t.m_FillWaterValue != 0 ||
           t.m_HasWaterTile;
}

class TileGridTest : public engine::test::WorldTest {
protected:
    // A grid on its own level object, whose top-left corner stands at (x, y).
    TileGrid& MakeGrid(int w, int h, float x = 0.0f, float y = 0.0f)
    {
        // The position is set before any look-up because chained reads derive their column shift
        // from it: an object at x = 32 stands four columns to the right of one at x = 0.
        engine::SceneObject& obj = world.CreateObject("Level");
        obj.SetPosition(engine::Vec3{x, y, 0.0f});
        TileGrid& grid = obj.AddComponent<TileGrid>();
        grid.CreateGrid(w, h);
        return grid;
    }
    // Sets both directions of the link, since reads below the last row follow the next grid and
    // reads above row 0 follow the previous one. Setting one side alone would make the chain work
    // one way.
    static void Chain(TileGrid& upper, TileGrid& lower)
    {
        upper.m_NextVerticalGrid = &lower;
        lower.m_PreviousVerticalGrid = &upper;
    }
};

// With no grid linked above, row -1 is the edge of the stage. There is no cell and no wall there,
// yet each property query answers true while the raw value is 0, so the two kinds of read must not
// be swapped for one another.
TEST_F(TileGridTest, TopOfStageReportsOutsideAndEveryPropertySet)
{
    TileGrid& grid = MakeGrid(20, 20);
    bool outside = false;
    EXPECT_FALSE(grid.GetTile(3, -1, outside).has_value());
    EXPECT_TRUE(outside);
    EXPECT_EQ(grid.GetAutoTile(3, -1), nullptr);
    EXPECT_FALSE(grid.IsSolidTile(3, -1));
    // Tests one flag at a time by shifting a single bit upwards, so a failure names the flag that
    // was not reported.
    for (uint32_t bit = 1; bit <= TileGrid::GENIE_BOSS_CLOUD_PLATFORM; bit <<= 1) {
        EXPECT_TRUE(grid.GetProperty(3, -1, bit)) << bit;
    }
    EXPECT_TRUE(grid.GetProperties(3, -1, kAllFlags));
    EXPECT_EQ(grid.GetPropertyValue(3, -1), 0u);
}

// The column is judged against the asking grid before the link is followed. The walls sit exactly
// where a shifted look-up would land: -1 + 8 = 7 and 20 + 8 = 28. A read that followed the link
// first would find them.
TEST_F(TileGridTest, ColumnsOutsideAreNeverLookedUpInANeighbour)
{
    TileGrid& upper = MakeGrid(40, 20, -64.0f, 160.0f);   // wider and shifted left: covers x = -1
    TileGrid& grid = MakeGrid(20, 20);
    Chain(upper, grid);
    AutoTile wall;
    upper.AddTile(&wall, 7, 19, true);   // would be (-1, -1) through the shift of 8 columns
    upper.AddTile(&wall, 28, 19, true);  // would be (20, -1)

    // The first cell lies beside one of the grid's own rows, the second is past the right edge in
    // the row above, and the third is off in both directions.
    const std::pair<int, int> cells[] = {{-1, 5}, {20, -1}, {-1, -1}};
    for (auto [x, y] : cells) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        bool outside = false;
        EXPECT_FALSE(grid.GetTile(x, y, outside).has_value());
        EXPECT_TRUE(outside);
        EXPECT_EQ(grid.GetAutoTile(x, y), nullptr);
    }
}

// Row -1 is row 19 of the 20-row upper grid and row -20 is its row 0. Row -21 is past that grid's
// top, and the search ends there.
TEST_F(TileGridTest, ChainReachesOneLevelOnly)
{
    TileGrid& upper = MakeGrid(20, 20, 0.0f, 160.0f);
    TileGrid& grid = MakeGrid(20, 20);
    Chain(upper, grid);
    AutoTile wall;
    upper.AddTile(&wall, 4, 19, true);
    upper.SetProperty(4, 0, TileGrid::GRUB);

    // Starts as true so that the false expected below must have been written by the call.
    bool outside = true;
    ASSERT_TRUE(grid.GetTile(4, -1, outside).has_value());
    EXPECT_FALSE(outside);
    EXPECT_EQ(grid.GetAutoTile(4, -1), &wall);
    EXPECT_TRUE(grid.IsSolidTile(4, -1));
    EXPECT_TRUE(grid.GetProperty(4, -20, TileGrid::GRUB));
    EXPECT_FALSE(grid.GetProperty(4, -20, TileGrid::PORTAL));

    // Past the linked grid there is no cell, but outside stays false, unlike at a stage edge with
    // no link. A caller therefore can't take false to mean that a cell was found. The property
    // query still answers true, as it does above the stage.
    EXPECT_FALSE(grid.GetTile(4, -21, outside).has_value());
    EXPECT_FALSE(outside);
    EXPECT_TRUE(grid.GetProperty(4, -21, TileGrid::BLOCKS_WATER));
}

// The lower grid stands 32 units to the right, which is four columns, so upper column 5 is lower
// column 1. Going up the shift is added instead: lower column 1 is upper column 5.
TEST_F(TileGridTest, LowerLevelPlacedFurtherRightShiftsColumns)
{
    TileGrid& upper = MakeGrid(20, 10);
    TileGrid& lower = MakeGrid(20, 10, 32.0f, -80.0f);
    Chain(upper, lower);
    AutoTile wall;
    lower.AddTile(&wall, 1, 0, true);
    EXPECT_EQ(upper.GetAutoTile(5, 10), &wall);
    AutoTile upperWall;
    upper.AddTile(&upperWall, 5, 0, true);
    EXPECT_EQ(lower.GetAutoTile(1, -10), &upperWall);   // row -10 is row 0 of the upper grid, four columns on
    // Reset to false before each of the two reads, so that true can come from that read alone.
    bool outside = false;
    EXPECT_EQ(upper.GetAutoTile(1, 10, outside), nullptr);   // column -3 of the lower grid: outside
    EXPECT_TRUE(outside);
    outside = false;
    EXPECT_EQ(upper.GetAutoTile(2, 10, outside), nullptr);   // column -2 of the lower grid
    EXPECT_TRUE(outside);
    // Row 20 is row 10 of the lower grid, one past its last row. The column is valid there (5 - 4
    // = 1), so the result is no cell with outside false.
    EXPECT_FALSE(upper.GetTile(5, 20, outside).has_value());
    EXPECT_FALSE(outside);
}

// The last argument keeps the look-up within the level. The same coordinates (3, -1) give null
// with true, and the dirt in row 9 of the upper grid with false.
TEST_F(TileGridTest, DiggableLookUpWithinLevelOrChained)
{
    TileGrid& upper = MakeGrid(10, 10, 0.0f, 80.0f);
    TileGrid& grid = MakeGrid(10, 10);
    Chain(upper, grid);
    DiggableTile dirt;
    upper.AddDiggableTile(&dirt, 3, 9, true);
    EXPECT_EQ(grid.GetDiggableTile(-1, 3, true), nullptr);
    EXPECT_EQ(grid.GetDiggableTile(3, -1, true), nullptr);
    EXPECT_EQ(grid.GetDiggableTile(3, -1, false), &dirt);
}

// The eight-neighbour read answers what the one-by-one look-ups answer, for every cell: the rows
// read directly inside, the edges chained to the grids above and below (or not, within the level).
TEST_F(TileGridTest, NeighbourhoodReadAgreesWithSingleLookUpsEverywhere)
{
    TileGrid& upper = MakeGrid(6, 4, 0.0f, 32.0f);
    TileGrid& grid = MakeGrid(6, 4);
    TileGrid& lower = MakeGrid(6, 4, 0.0f, -32.0f);
    // The middle grid gets a neighbour on both sides, so its top and bottom rows both have a
    // chained edge to read.
    Chain(upper, grid);
    Chain(grid, lower);
    // A scattered pattern in all three grids, distinct per cell, so that a wrong row or column shows.
    uintptr_t n = 1;
    // The counter runs on across the grids, from 1 to 72. Which cells are filled repeats every six
    // numbers, hence on every row of six, so it is the distinct addresses that tell one row from
    // another. The 1000 added for walls keeps them apart from the dirt.
    for (TileGrid* g : {&upper, &grid, &lower}) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x, ++n) {
                if (n % 3 != 0) g->AddDiggableTile(Fake<DiggableTile>(n), x, y, false);
                if (n % 2 == 0) g->AddTile(Fake<AutoTile>(n + 1000), x, y, false);
            }
        }
    }
    // The order of the eight results: the row above from left to right, then left and right, then
    // the row below from left to right. The arrays dirt and wall use the same index.
    constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    for (bool withinLevel : {false, true}) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                TileGrid::Around around;
                grid.GetAround(x, y, withinLevel, around);
                for (int i = 0; i < 8; ++i) {
                    SCOPED_TRACE(testing::Message() << "cell " << x << "," << y << " neighbour " << i
                                                    << (withinLevel ? " within level" : " chained"));
                    const int nx = x + kDx[i];
                    const int ny = y + kDy[i];
                    EXPECT_EQ(around.dirt[i], grid.GetDiggableTile(nx, ny, withinLevel));
                    EXPECT_EQ(around.wall[i], withinLevel ? grid.GetAutoTileWithinLevel(nx, ny) : grid.GetAutoTile(nx, ny));
                }
            }
        }
    }
    // The chained edge really reaches the neighbours (not only nullptr on both sides).
    TileGrid::Around top;
    // Neighbour 0 of (2, 0) is (1, -1), which is (1, 3) in the upper grid. Its number is 3 * 6 + 1
    // + 1 = 20, not divisible by 3 but even, so it holds both dirt and a wall and neither pointer
    // may be null.
    grid.GetAround(2, 0, false, top);
    EXPECT_EQ(top.dirt[0], upper.GetDiggableTile(1, 3, true));
    EXPECT_NE(top.dirt[0], nullptr);
    EXPECT_EQ(top.wall[0], upper.GetAutoTileWithinLevel(1, 3));
    EXPECT_NE(top.wall[0], nullptr);
}

// Property writes don't follow the link although reads do. A write to row -1 or row 10 is dropped,
// and the upper grid's row 9 keeps its value 0.
TEST_F(TileGridTest, PropertyWritesStayInsideTheOwnCells)
{
    TileGrid& upper = MakeGrid(10, 10, 0.0f, 80.0f);
    TileGrid& grid = MakeGrid(10, 10);
    Chain(upper, grid);
    grid.SetProperty(3, -1, TileGrid::PORTAL);
    grid.SetProperties(3, 10, kAllFlags);
    grid.SetProperty(-1, 0, TileGrid::PORTAL);
    EXPECT_EQ(upper.GetPropertyValue(3, 9), 0u);
    // This read goes through the link to the real cell (3, 9) above. It answers false because that
    // cell exists and lacks the flag; without a link the same read would be true.
    EXPECT_FALSE(grid.GetProperty(3, -1, TileGrid::PORTAL));

    grid.SetProperties(2, 2, TileGrid::GRUB | TileGrid::PORTAL);
    // One matching bit is enough: PORTAL is set and SNAKE_BODY isn't, yet the answer is true.
    EXPECT_TRUE(grid.GetPropertiesWithinLevel(2, 2, TileGrid::PORTAL | TileGrid::SNAKE_BODY));
    grid.RemoveProperty(2, 2, TileGrid::GRUB);
    EXPECT_EQ(grid.GetPropertyValue(2, 2), static_cast<uint32_t>(TileGrid::PORTAL));
    grid.RemoveProperties(2, 2, kAllFlags);
    EXPECT_FALSE(grid.GetPropertyWithinLevel(2, 2, TileGrid::PORTAL));

    TileGrid& empty = MakeGrid(0, 0);
    empty.RemoveProperties(0, 0, kAllFlags);   // before any cells exist: nothing happens
    EXPECT_EQ(empty.GetPropertyValue(0, 0), 0u);
}

// One block fills four cells but is listed once, because just its first AddTile passes true.
// Clearing all four cells must drop that single entry and leave the other block's entry alone.
TEST_F(TileGridTest, RemoveTileClearsWallAndListOnceAndIgnoresOutside)
{
    TileGrid& grid = MakeGrid(4, 4);
    AutoTile block;
    grid.AddTile(&block, 0, 0, true);
    grid.AddTile(&block, 1, 0, false);
    grid.AddTile(&block, 0, 1, false);
    grid.AddTile(&block, 1, 1, false);
    AutoTile other;
    grid.AddTile(&other, 2, 0, true);

    // One step past each side, then a row far below. None of these may change the list, which
    // holds the two blocks.
    grid.RemoveTile(-1, 0);
    grid.RemoveTile(4, 0);
    grid.RemoveTile(0, -1);
    grid.RemoveTile(0, 4);
    grid.RemoveTile(0, 100000);
    EXPECT_EQ(grid.m_AutoTiles.size(), 2u);

    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) grid.RemoveTile(x, y);
    ASSERT_EQ(grid.m_AutoTiles.size(), 1u);
    EXPECT_EQ(grid.m_AutoTiles[0], &other);
    EXPECT_EQ(grid.GetAutoTileWithinLevel(1, 1), nullptr);
}

// Unlike RemoveTile, this clears the cell and leaves the entry in m_DiggableTiles. Code that walks
// the list must expect dirt that no longer lies in a cell.
TEST_F(TileGridTest, RemoveDiggableTileKeepsTheList)
{
    TileGrid& grid = MakeGrid(4, 4);
    DiggableTile dirt;
    grid.AddDiggableTile(&dirt, 1, 1, true);
    grid.RemoveDiggableTile(1, 1);
    EXPECT_EQ(grid.GetDiggableTile(1, 1, true), nullptr);
    EXPECT_EQ(grid.m_DiggableTiles.size(), 1u);
}

#ifdef NDEBUG
// Compiled only where NDEBUG is defined, so a debug run tells nothing about these writes.
TEST_F(TileGridTest, WritesOutsideTheGridDoNothingInReleaseBuilds)
{
    TileGrid& grid = MakeGrid(4, 4);
    AutoTile wall;
    DiggableTile dirt;
    engine::SceneObject& go = world.CreateObject("Solid");
    grid.AddTile(&wall, 4, 0, true);
    grid.AddDiggableTile(&dirt, 0, -1, true);
    grid.AddGenericTile(&go, -1, -1);
    grid.RemoveGenericTile(99, 99);
    grid.RemoveDiggableTile(-5, 2);
    grid.SetPortalEnd(0, 4, nullptr);
    // Both adds passed true, so the lists must stay empty too: a rejected cell write may not leave
    // a list entry behind.
    EXPECT_TRUE(grid.m_AutoTiles.empty());
    EXPECT_TRUE(grid.m_DiggableTiles.empty());
    // Looks at the whole grid because a bad column could land in a valid cell. In a row-by-row
    // index of width 4, (4, 0) would have the same number as (0, 1).
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_FALSE(grid.IsSolidTile(x, y));
    }
}
#endif

// An editor tile covers two by two cells, so tile (1, 1) stands for columns 2 to 3 and rows 2 to
// 3. The results run clockwise from the top left, and the triangle at (2, 3), which belongs to the
// last slot, is reported as null.
TEST_F(TileGridTest, SmallDiggableTilesOfAnEditorTile)
{
    TileGrid& grid = MakeGrid(6, 6);
    DiggableTile tl, tr, br, triangle;
    triangle.m_IsTriangle = true;
    grid.AddDiggableTile(&tl, 2, 2, true);
    grid.AddDiggableTile(&tr, 3, 2, false);
    grid.AddDiggableTile(&br, 3, 3, false);
    grid.AddDiggableTile(&triangle, 2, 3, false);
    DiggableTile* tiles[4] = {};
    TileGrid::GetSmallDiggableTiles(grid, 1, 1, tiles);
    EXPECT_EQ(tiles[0], &tl);
    EXPECT_EQ(tiles[1], &tr);
    EXPECT_EQ(tiles[2], &br);
    EXPECT_EQ(tiles[3], nullptr);
}

// Column is x / 8 and row is -y / 8, both cut toward zero, so x from just above -8 to just below 8
// gives column 0. The second conversion goes one row further up when y is positive: y = 4 gives
// row 0 and then -1, y = 8 gives -1 and then -2.
TEST(TileGridPositionTest, ConversionsTruncateTowardZero)
{
    struct Case { engine::Vec2 pos; Int2 grid; Int2 allowNegative; };
    // Far values stop at one thousand million either way, and the extra row is taken off after
    // that, hence -1000000001. Not-a-number gives column 0.
    const Case kCases[] = {
        {{-4, 0}, {0, 0}, {0, 0}},
        {{4, -8}, {0, 1}, {0, 1}},
        {{4, 4}, {0, 0}, {0, -1}},
        {{4, 8}, {0, -1}, {0, -2}},
        {{17, -23.9f}, {2, 2}, {2, 2}},
        {{-9, 0.5f}, {-1, 0}, {-1, -1}},
        // Far past any grid (a dig at the edge of int), or not a number: a far cell, never an overflow.
        {{8.0f * -2147483648.0f, 8.0f * -2147483648.0f}, {-1000000000, 1000000000}, {-1000000000, 1000000000}},
        {{3e38f, 3e38f}, {1000000000, -1000000000}, {1000000000, -1000000001}},
        {{std::nanf(""), -std::numeric_limits<float>::infinity()}, {0, 1000000000}, {0, 1000000000}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
        EXPECT_EQ(TileGrid::GridPositionFromPosition(c.pos), c.grid);
        EXPECT_EQ(TileGrid::GridPositionFromPositionAllowNegative(c.pos), c.allowNegative);
    }
    // The way back multiplies by 8 and turns the sign of the row: (3, 2) gives (24, -16).
    EXPECT_EQ(TileGrid::TopLeftAtGridPosition({3, 2}), (engine::Vec2{24, -16}));
}

TEST_F(TileGridTest, AddedLayerMarksTheWallFound)
{
    TileGrid& grid = MakeGrid(4, 4);
    AutoTile wall;
    grid.AddTile(&wall, 1, 1, true);
    // There is no wall in this cell, so the call has nothing to mark, and the wall at (1, 1) must
    // not be touched by it.
    grid.SetAddedLayer(0, 0);
    EXPECT_FALSE(wall.m_HasExtraLayerTile);
    grid.SetAddedLayer(1, 1);
    EXPECT_TRUE(wall.m_HasExtraLayerTile);
}

} // namespace

// The middle grid must clear its neighbours' pointers as it goes, otherwise they would lead to a
// destroyed grid. The two outer grids aren't joined to each other; both links end up null.
TEST_F(TileGridTest, DestroyedGridIsUnlinkedFromBothNeighbours)
{
    TileGrid& top = MakeGrid(10, 10, 0.0f, 160.0f);
    TileGrid& middle = MakeGrid(10, 10, 0.0f, 80.0f);
    TileGrid& bottom = MakeGrid(10, 10);
    Chain(top, middle);
    Chain(middle, bottom);
    AutoTile wall;
    middle.AddTile(&wall, 2, 0, true);
    middle.AddTile(&wall, 2, 9, true);
    // Proves that both links work first, so the null results later come from the destruction. Row
    // 10 of the top grid is the middle's row 0, and row -1 of the bottom grid is its row 9.
    ASSERT_EQ(top.GetAutoTile(2, 10), &wall);
    ASSERT_EQ(bottom.GetAutoTile(2, -1), &wall);

    // Destruction takes effect at the end of a frame, so one frame has to run before the links are
    // read.
    engine::Destroy(&middle.GetObject());
    RunFrame(0.02);
    EXPECT_EQ(top.m_NextVerticalGrid, nullptr);
    EXPECT_EQ(bottom.m_PreviousVerticalGrid, nullptr);
    // Across the gap there is now nothing: the edge of the stage.
    for (auto [grid, y] : {std::pair{&top, 10}, std::pair{&bottom, -1}}) {
        bool outside = false;
        EXPECT_FALSE(grid->GetTile(2, y, outside).has_value());
        EXPECT_TRUE(outside);
        EXPECT_EQ(grid->GetAutoTile(2, y), nullptr);
    }
}

// The water and portal side of a cell is kept apart from its walls and dirt: it must read back where
// it was set, through the chain too, and nowhere else, on grids that have it and grids that do not.
TEST_F(TileGridTest, WaterSideReadsBackWhereSetThroughTheChainAndNowhereElse)
{
    TileGrid& upper = MakeGrid(6, 4);
    TileGrid& lower = MakeGrid(6, 4, 0.0f, -32.0f);
    Chain(upper, lower);
    AutoTile wall;
    lower.AddTile(&wall, 2, 0, false);
    lower.SetCellWaterEffect(2, 0, Fake<WaterEffect>(1));
    lower.SetCellWaterOverlay(3, 1, Fake<WaterOverlay>(2));
    lower.SetFillWaterValue(4, 2, 7);
    // The portal end is read back in two ways below, through GetPortalEnd and as m_PortalLiquid of
    // the cell; both must agree.
    lower.SetPortalEnd(5, 3, Fake<PortalEnd>(3));

    // The returned cell joins what is stored apart: the wall and the water effect of (2, 0) arrive
    // together.
    const TileGrid::TILE below = upper.GetTile(2, 4);   // the lower grid's top row
    EXPECT_EQ(below.m_AutoTile, &wall);
    EXPECT_EQ(below.m_WaterEffect, Fake<WaterEffect>(1));
    EXPECT_EQ(lower.GetTile(3, 1).m_WaterOverlay, Fake<WaterOverlay>(2));
    EXPECT_EQ(lower.GetTile(4, 2).m_FillWaterValue, 7);
    EXPECT_EQ(lower.GetPortalEnd(5, 3), Fake<PortalEnd>(3));
    EXPECT_EQ(lower.GetTile(5, 3).m_PortalLiquid, Fake<PortalEnd>(3));
    // Counts cells with a water side among the 44 of 48 where nothing was set. The upper grid's
    // share shows that writes below don't leak upwards.
    int others = 0;
    for (TileGrid* grid : {&upper, &lower}) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool set = grid == &lower && ((x == 2 && y == 0) || (x == 3 && y == 1) || (x == 4 && y == 2) ||
                                                    (x == 5 && y == 3));
                if (!set) others += HasWaterSide(grid->GetTile(x, y));
            }
        }
    }
    EXPECT_EQ(others, 0);
    // The link leads to (2, 0) of the lower grid, which has a water effect but no water tile, so
    // one must not be taken for the other.
    EXPECT_EQ(upper.GetWaterTile(2, 4), nullptr);
    // Starts non-null so that the failed try is seen to write null.
    WaterTile* none = Fake<WaterTile>(4);
    EXPECT_FALSE(upper.TryGetWaterTileWithinLevel(2, 0, none));
    EXPECT_EQ(none, nullptr);

    // Clearing writes on a grid without a water side leave it without one; on the lower grid they clear.
    upper.SetPortalEnd(1, 1, nullptr);
    upper.SetFillWaterValue(1, 1, 0);
    upper.ClearCellWaterTile(1, 1);
    EXPECT_FALSE(HasWaterSide(upper.GetTile(1, 1)));
    lower.SetCellWaterEffect(2, 0, nullptr);
    lower.SetPortalEnd(5, 3, nullptr);
    EXPECT_EQ(lower.GetTile(2, 0).m_WaterEffect, nullptr);
    EXPECT_EQ(lower.GetPortalEnd(5, 3), nullptr);
    // Clearing two cells must leave the water side of the others standing.
    EXPECT_EQ(lower.GetTile(3, 1).m_WaterOverlay, Fake<WaterOverlay>(2));
}

// Fills and drops grids before making a new one, so cells whose memory was used before and not
// cleared would show up as filled. The new grid holds 100, 12 or 384 cells against the 100 of
// those dropped.
TEST(TileGridStorageTest, AGridMadeAfterOthersWereDroppedStartsEmpty)
{
    struct Case {
        const char* name;
        int w, h;
    };
    const Case cases[] = {{"same size", 10, 10}, {"smaller", 4, 3}, {"larger", 16, 24}};
    engine::test::HeadlessWorld env;
    AutoTile wall;
    DiggableTile dirt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            TileGrid& used = env.GetWorld().CreateObject("used").AddComponent<TileGrid>();
            used.CreateGrid(10, 10);
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 10; ++x) {
                    used.AddTile(&wall, x, y, false);
                    used.AddDiggableTile(&dirt, x, y, false);
                    used.SetProperties(x, y, kAllFlags);
                    used.SetCellWaterEffect(x, y, Fake<WaterEffect>(1));
                    used.SetCellWaterOverlay(x, y, Fake<WaterOverlay>(2));
                    used.SetPortalEnd(x, y, Fake<PortalEnd>(3));
                    used.SetFillWaterValue(x, y, 12);
                }
            }
            // Destroyed at once instead of at the end of a frame, so the grid is gone before the
            // next one asks for its cells.
            engine::DestroyImmediate(&used.GetObject());
        }
        TileGrid& fresh = env.GetWorld().CreateObject("fresh").AddComponent<TileGrid>();
        fresh.CreateGrid(c.w, c.h);
        ASSERT_EQ(fresh.Width(), c.w);
        ASSERT_EQ(fresh.Height(), c.h);
        // Counts leftovers over walls, dirt, flags, water and portal ends, so a single comparison
        // covers the whole grid.
        int filled = 0;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                filled += fresh.GetAutoTileWithinLevel(x, y) != nullptr;
                filled += fresh.GetDiggableTile(x, y, true) != nullptr;
                filled += fresh.GetPropertyValue(x, y) != 0u;
                filled += HasWaterSide(fresh.GetTile(x, y));
                filled += fresh.GetPortalEnd(x, y) != nullptr;
            }
        }
        EXPECT_EQ(filled, 0);
        // Made again in place, it is empty too, its water side included.
        fresh.AddTile(&wall, 0, 0, false);
        fresh.SetCellWaterEffect(1, 1, Fake<WaterEffect>(1));
        fresh.SetPortalEnd(1, 0, Fake<PortalEnd>(3));
        // The second call on a live grid must replace the cells even though the size is unchanged.
        fresh.CreateGrid(c.w, c.h);
        EXPECT_EQ(fresh.GetAutoTileWithinLevel(0, 0), nullptr);
        EXPECT_FALSE(HasWaterSide(fresh.GetTile(1, 1)));
        EXPECT_EQ(fresh.GetPortalEnd(1, 0), nullptr);
        engine::DestroyImmediate(&fresh.GetObject());
    }
}
