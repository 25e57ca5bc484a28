/*
 * Checks which cells of a small level get a flag from a marker object, and when that flag is set
 * and cleared. The fixture hangs markers under the level object, and the tests either call
 * SetProperties and RemoveProperties directly or run a frame so that the marker stamps as it
 * starts. The result is read back from the front grid and not from the marker, except where the
 * marker's own tile list is the point. Flags are plain bits shared by all markers over a cell, so
 * each case has to leave the grid empty for the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GroundTestSupport.hpp"
#include "terrain/objects/AddTileProperty.hpp"

namespace {

class AddTilePropertyTest : public GroundTest {
protected:
    AddTilePropertyTest() : level(world, 4, 4) {}

    // Returns before any frame has run, so a test can still change fields, scale or rotation
    // before the marker stamps at its start.
    AddTileProperty& Marker(engine::Vec2 position, Int2 size, bool newCode = false)
    {
        engine::SceneObject& object = level.terrain.LevelObject().CreateChild("marker");
        object.SetLocalPosition(engine::Vec3{position.x, position.y, 0.0f});
        AddTileProperty& marker = object.AddComponent<AddTileProperty>();
        marker.SetLevel(&level.terrain);
        marker.m_SizeInTiles = size;
        marker.m_UseNewCode = newCode;
        marker.m_Properties = TileGrid::BLOCKS_WATER;
        return marker;
    }
    // Tests a single bit, so other flags on a cell do not matter. The 8 x 8 scan covers the 4 x 4
    // tiles of the level at two cells a tile.
    std::vector<Int2> Marked() const
    {
        std::vector<Int2> cells;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (level.terrain.m_Front->GetPropertyValue(x, y) & TileGrid::BLOCKS_WATER) cells.push_back({x, y});
            }
        }
        return cells;
    }
    // Vectors compare in order, and the order in which a marker lists its cells is not what these
    // tests are about.
    static std::vector<Int2> Sorted(std::vector<Int2> v)
    {
        std::sort(v.begin(), v.end(), [](Int2 a, Int2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return v;
    }

    FakeGroundLevel level;
};

TEST_F(AddTilePropertyTest, MarksTheRectangleAroundItsCentreCell)
{
    struct Case {
        const char* what;
        engine::Vec2 position;
        Int2 size;
        bool newCode;
        bool mirrored;
        Int2 extra;
        std::vector<Int2> cells;
    };
    // The marker at (16, -16) has cell (2, 2) as its centre and covers offsets from -size/2 up to,
    // but not including, size/2, halved as integers. Width 4 gives columns 0 to 3, width 3 only 1
    // and 2, and height 1 no row at all. Mirroring negates the column offsets: -2 to 1 become 2 to
    // -1, so columns 1 to 4.
    const Case cases[] = {
        {"2 x 2 around a corner", {16, -16}, {2, 2}, false, false, {0, 0}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"the second method too", {16, -16}, {2, 2}, true, false, {0, 0}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"3 x 1 covers two columns and no row", {16, -16}, {3, 1}, false, false, {0, 0}, {}},
        {"4 x 2 to the right", {16, -16}, {4, 2}, false, false, {0, 0}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {"mirrored, the columns turn around the centre", {16, -16}, {4, 2}, false, true, {0, 0},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"an extra cell offset", {16, -16}, {2, 2}, false, false, {2, 1}, {{3, 2}, {4, 2}, {3, 3}, {4, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddTileProperty& marker = Marker(c.position, c.size, c.newCode);
        marker.m_ExtraCenterOffsetInTiles = c.extra;
        if (c.mirrored) marker.GetObject().SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        marker.SetProperties();
        EXPECT_EQ(Sorted(Marked()), Sorted(c.cells));
        marker.RemoveProperties();
        EXPECT_TRUE(Marked().empty());
        // Destroyed before the frame runs: left alive, the marker would start in that frame and
        // stamp its cells into the next row's grid.
        engine::Destroy(&marker.GetObject());
        RunFrame(0.02);
    }
}

TEST_F(AddTilePropertyTest, ATurnedMarkerMarksTheSameCellsOnEveryCall)
{
    for (bool newCode : {false, true}) {
        SCOPED_TRACE(newCode ? "second method" : "first method");
        AddTileProperty& marker = Marker({32, -32}, {2, 2}, newCode);
        marker.m_RotatesWithTransform = true;
        // An offset off the centre is needed here, since turning a zero offset would show nothing.
        // A quarter turn moves (16, 0) onto the vertical axis; turning that result again would
        // give (-16, 0) and other cells.
        marker.m_CenterOffset = {16.0f, 0.0f};
        marker.GetObject().SetLocalRotation(90.0f);
        marker.SetProperties();
        const std::vector<Int2> first = Sorted(marker.TileList());
        ASSERT_EQ(first.size(), 4u);
        marker.RemoveProperties();
        marker.SetProperties();
        EXPECT_EQ(Sorted(marker.TileList()), first) << "the authored offset is turned again from the start";
        EXPECT_FLOAT_EQ(marker.m_CenterOffset.x, 16.0f);
        engine::Destroy(&marker.GetObject());
        RunFrame(0.02);
    }
}

TEST_F(AddTilePropertyTest, DeactivatingTheObjectClearsTheMarkAndSwitchingOffTheComponentDoesNot)
{
    AddTileProperty& marker = Marker({16, -16}, {2, 2});
    RunFrame(0.02);
    ASSERT_EQ(Marked().size(), 4u) << "a marker with a level stamps when it starts";
    marker.SetEnabled(false);
    EXPECT_EQ(Marked().size(), 4u);
    // Switched on again first, so that the next line tests the object's deactivation on a marker
    // that is enabled.
    marker.SetEnabled(true);
    marker.GetObject().SetActive(false);
    EXPECT_TRUE(Marked().empty());
}

// A level that goes to sleep and wakes again keeps its markers' flags: they stamp only when they start.
TEST_F(AddTilePropertyTest, ALevelGoingToSleepKeepsTheMark)
{
    Marker({16, -16}, {2, 2});
    RunFrame(0.02);
    ASSERT_EQ(Marked().size(), 4u);
    // The markers are children of the level object, so they become inactive with it. Their flags
    // must stay all the same, because waking does not stamp them again.
    level.terrain.LevelObject().SetActive(false);
    EXPECT_EQ(Marked().size(), 4u);
    level.terrain.LevelObject().SetActive(true);
    RunFrame(0.02);
    EXPECT_EQ(Marked().size(), 4u);
}

TEST_F(AddTilePropertyTest, TheFirstOfTwoMarkersToLeaveClearsTheSharedFlag)
{
    AddTileProperty& a = Marker({16, -16}, {2, 2});
    AddTileProperty& b = Marker({16, -16}, {2, 2});
    RunFrame(0.02);
    engine::Destroy(&a.GetObject());
    RunFrame(0.02);
    EXPECT_TRUE(Marked().empty()) << "flags are bits, not counts";
    // The second marker still lists its four cells: the list tells what it stamped, not what the
    // grid holds now.
    EXPECT_EQ(b.TileList().size(), 4u);
}

TEST_F(AddTilePropertyTest, AMarkerWithoutALevelDoesNothing)
{
    engine::SceneObject& object = world.CreateObject("lost marker");
    AddTileProperty& marker = object.AddComponent<AddTileProperty>();
    marker.m_Properties = TileGrid::BLOCKS_WATER;
    RunFrame(0.02);
    // Called twice, so that a first call without a level leaves nothing behind that the second one
    // trips over.
    marker.SetProperties();
    marker.SetProperties();
    EXPECT_TRUE(marker.TileList().empty());
    marker.RemoveProperties();
}

} // namespace
