/*
 * Checks which cells an overlay marks as water around its hit boxes on a fixed step. The fixture
 * replaces the static marking hook with one that records calls, and points the level look-up at a
 * fake level. A case sets the theme and the step number by hand, runs one fixed step and reads the
 * recorded cells. Marks appear in the water theme on even steps, so both have to be set before a
 * case can expect any.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GroundTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"

namespace {

struct Mark {
    int x;
    int y;
    int step;
};
// Lets the hook reach the marks of the running fixture; the constructor points it there before
// installing the hook.
std::vector<Mark>* g_Marks = nullptr;

class WaterOverlayTest : public GroundTest {
protected:
    // The hook, the stage and the locator are static, so they are set anew for each test. The
    // locator ignores the position and answers with the one fake level.
    WaterOverlayTest() : level(world, 6, 6)
    {
        g_Marks = &marks;
        AddWaterOverlay::s_MarkWaterCell = [](TileGrid&, int x, int y, int step) { g_Marks->push_back({x, y, step}); };
        StageLink::Install(&stage);
        ITerrainLevel* terrain = &level.terrain;
        StageLink::SetLevelLocator([terrain](engine::Vec2) -> ILevelLink* { return terrain; });
    }
    // Undoes the static state while the level and marks still exist, since members are destroyed
    // after this body. Putting the theme back matters too: the first test expects to start outside
    // the water theme.
    ~WaterOverlayTest() override
    {
        AddWaterOverlay::s_MarkWaterCell = nullptr;
        StageLink::SetLevelLocator(nullptr);
        StageLink::Uninstall(&stage);
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    AddWaterOverlay& Overlay(float width)
    {
        engine::SceneObject& object = world.CreateObject("wader");
        object.SetPosition(engine::Vec3{40.0f, -40.0f, 0.0f});
        engine::BoxCollider& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize({width, 4.0f});
        box.SetTrigger(true);
        AddWaterOverlay& overlay = object.AddComponent<AddWaterOverlay>();
        // The overlay works from this list, so the box is entered by hand.
        overlay.m_HitBoxes.push_back(&box);
        return overlay;
    }
    // Gives the span from the leftmost to the rightmost marked column, so a gap in between would
    // be counted as well. With no marks the starting limits would give a negative span, hence the
    // 0.
    int Columns() const
    {
        int lo = 1000, hi = -1000;
        for (const Mark& m : marks) {
            lo = std::min(lo, m.x);
            hi = std::max(hi, m.x);
        }
        return marks.empty() ? 0 : hi - lo + 1;
    }

    FakeGroundLevel level;
    StepStage stage;
    std::vector<Mark> marks;
};

// Each of the first two steps fails one condition: step 4 is even but in another theme, step 5 is
// in the water theme but odd. Step 6 meets both.
TEST_F(WaterOverlayTest, MarksOnlyInTheWaterThemeOnEvenSteps)
{
    Overlay(8.0f);
    stage.step = 4;
    StepFixed(1);
    EXPECT_TRUE(marks.empty()) << "outside the water theme";
    StageLink::Theme() = ThemeId::WATER;
    stage.step = 5;
    StepFixed(1);
    EXPECT_TRUE(marks.empty()) << "odd step";
    stage.step = 6;
    StepFixed(1);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front().step, 6);
}

// Columns are edge / 8 with the right edge included: for width 6 the edge 48 opens column 6, so 32
// to 48 makes three columns.
TEST_F(WaterOverlayTest, BoxesWidenByTheirWidth)
{
    StageLink::Theme() = ThemeId::WATER;
    struct Case {
        float width;
        int columns;
    };
    // Centre x 40: a box of 6 widens by 5 and 5 to 32 .. 48 (columns 4 .. 6); 10 by 5 and 10 to 30 .. 55
    // (3 .. 6); 14 by 10 and 10 to 23 .. 57 (2 .. 7).
    const Case cases[] = {{6.0f, 3}, {10.0f, 4}, {14.0f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The hook appends, so marks of an earlier case would widen the span.
        marks.clear();
        AddWaterOverlay& overlay = Overlay(c.width);
        stage.step = 8;
        StepFixed(1);
        EXPECT_EQ(Columns(), c.columns);
        engine::Destroy(&overlay.GetObject());
        RunFrame(0.02);
    }
}

// A box switched off, or on a switched-off object, marks nothing.
TEST_F(WaterOverlayTest, BoxesSwitchedOffMarkNothing)
{
    StageLink::Theme() = ThemeId::WATER;
    for (const bool objectOff : {false, true}) {
        SCOPED_TRACE(objectOff ? "object inactive" : "box disabled");
        marks.clear();
        AddWaterOverlay& overlay = Overlay(8.0f);
        // Stands at x = 64. Were its box live, it would stretch the span well to the right of
        // column 6, and the count of 4 below would fail.
        engine::SceneObject& other = overlay.GetObject().CreateChild("other size");
        other.SetLocalPosition(engine::Vec3{24.0f, 0.0f, 0.0f});
        engine::BoxCollider& otherBox = other.AddComponent<engine::BoxCollider>();
        otherBox.SetSize({8.0f, 4.0f});
        overlay.m_HitBoxes.push_back(&otherBox);
        if (objectOff) {
            other.SetActive(false);
        } else {
            otherBox.SetEnabled(false);
        }
        // With the first box off as well, no live box remains, so the step must mark nothing at
        // all.
        overlay.m_HitBoxes.front()->SetEnabled(false);
        stage.step = 10;
        StepFixed(1);
        EXPECT_TRUE(marks.empty());
        overlay.m_HitBoxes.front()->SetEnabled(true);
        stage.step = 12;
        StepFixed(1);
        // The live box alone: centre x 40, width 8 widened by 5 and 10 to 31 .. 54, columns 3 .. 6.
        EXPECT_EQ(Columns(), 4);
        engine::Destroy(&overlay.GetObject());
        RunFrame(0.02);
    }
}

// The hero keeps his overlay while the levels under him are unloaded (a stage change, the hub set
// aside): a level whose object is gone is looked up again, never read.
TEST_F(WaterOverlayTest, ALevelUnloadedUnderTheOverlayIsLookedUpAgain)
{
    StageLink::Theme() = ThemeId::WATER;
    FakeTerrainLevel* here = &level.terrain;
    // Captures the variable by reference, so assigning here later changes the answer without a new
    // locator.
    StageLink::SetLevelLocator([&here](engine::Vec2) -> ILevelLink* { return here; });
    Overlay(8.0f);
    stage.step = 2;
    StepFixed(1);
    ASSERT_FALSE(marks.empty());

    auto next = std::make_unique<FakeTerrainLevel>(world, 6, 6);
    TileGrid* nextGrid = next->FrontTileGrid();
    std::vector<TileGrid*> grids;
    AddWaterOverlay::s_MarkWaterCell = nullptr;
    AddWaterOverlay::s_MarkWaterCell = [&grids](TileGrid& grid, int, int, int) { grids.push_back(&grid); };
    // The level's object goes at once while the C++ fixture member lives on, so the overlay has to
    // notice the missing object, not a null pointer.
    engine::DestroyImmediate(&level.terrain.LevelObject());
    here = next.get();
    stage.step = 4;
    StepFixed(1);
    ASSERT_FALSE(grids.empty());
    // Each mark after the change must be in the new level's front grid; one in the old grid would
    // mean the former level was still used.
    for (TileGrid* grid : grids) EXPECT_EQ(grid, nextGrid);
}

} // namespace
