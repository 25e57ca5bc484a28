// Where the fight's ally first stands: on the first step after it is made, at a stand's length
// inside the right end of the current room's highest right side run, so that runs the room's
// platforms record as they start (after the fight made the ally) count; without one it stays put.
#include <gtest/gtest.h>

#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"

#include <deque>

namespace {

Level::TOD_PLATFORM PlacementRun(float x, float y, float width)
{
    Level::TOD_PLATFORM p;
    p.x = x;
    p.y = y;
    p.width = width;
    return p;
}

class BossRavadaVuzaziPlacementTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        room = &world.CreateObject("Level tower(0)").AddComponent<Level>();
        stage->m_CurrentLevel = room;
    }
    BossRavadaVuzazi& MakePlacedAlly(engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject("ravada vuzazi");
        o.SetPosition(at);
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        BossRavadaVuzazi& ally = o.AddComponent<BossRavadaVuzazi>();
        ally.m_Body = &body;
        ally.m_Level = room;
        ally.DEBUG_JUMP = false;
        return ally;
    }

    StageController* stage = nullptr;
    Level* room = nullptr;
};

TEST_F(BossRavadaVuzaziPlacementTest, TheAllyStandsOnTheHighestRightRunRecordedBeforeItsFirstStep)
{
    struct Case {
        const char* name;
        std::vector<Level::TOD_PLATFORM> runs;
        engine::Vec3 expected;
    };
    const engine::Vec3 made{100.0f, -50.0f, 0.0f};
    const std::vector<Case> cases = {
        {"the higher of two right runs", {PlacementRun(416.0f, -224.0f, 112.0f), PlacementRun(416.0f, -144.0f, 112.0f)}, {512.0f, -144.0f, 0.0f}},
        {"left runs do not count", {PlacementRun(0.0f, -100.0f, 112.0f), PlacementRun(448.0f, -300.0f, 80.0f)}, {512.0f, -300.0f, 0.0f}},
        {"no right run: it stays where it was made", {PlacementRun(0.0f, -100.0f, 112.0f), PlacementRun(400.0f, -100.0f, 112.0f)}, made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room->m_TOD_Platforms.clear();
        BossRavadaVuzazi& ally = MakePlacedAlly(made);
        // The room's platforms record their runs after the fight made the ally.
        room->m_TOD_Platforms = c.runs;
        EXPECT_EQ(ally.CurPos(), made) << "nothing moves before the first step";
        StepFixed();
        EXPECT_FLOAT_EQ(ally.CurPos().x, c.expected.x);
        EXPECT_FLOAT_EQ(ally.CurPos().y, c.expected.y);
        engine::DestroyImmediate(&ally.GetObject());
    }
}

// The room lies below the origin, as a tower section does; its wall stands in the cells of the
// row just over a run (where the ally's feet are) or only beside the run's own row.
TEST_F(BossRavadaVuzaziPlacementTest, TheAllyStartsBesideTheWallItsRightRunReachesThrough)
{
    struct Case {
        const char* name;
        Level::TOD_PLATFORM run;   // in room units; the room's position is added
        int wallFromColumn;        // grid columns from here to the right border are wall
        int wallRow;               // the one grid row of wall
        float expectedX;           // in room units
    };
    constexpr int kColumns = 66;   // 33 tiles: the border at x = 528
    constexpr int kRows = 40;
    const engine::Vec3 roomAt{0.0f, -320.0f, 0.0f};
    const std::vector<Case> cases = {
        {"a one-tile wall: a stand inside its face", PlacementRun(416.0f, -144.0f, 112.0f), 64, 17, 496.0f},
        {"a five-tile wall: beside the shaft", PlacementRun(400.0f, -48.0f, 128.0f), 56, 5, 432.0f},
        {"wall only in the run's own row: the border end", PlacementRun(416.0f, -144.0f, 112.0f), 56, 18, 512.0f},
        {"a run all inside the wall keeps its end", PlacementRun(448.0f, -48.0f, 80.0f), 56, 5, 512.0f},
        {"less than a stand out of the wall keeps its end", PlacementRun(440.0f, -48.0f, 88.0f), 56, 5, 512.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<AutoTile> walls;
        TileGrid grid;
        grid.CreateGrid(kColumns, kRows);
        for (int x = c.wallFromColumn; x < kColumns; ++x) grid.AddTile(&walls.emplace_back(), x, c.wallRow, false);
        room->GetObject().SetPosition(roomAt);
        room->m_TileGrid = &grid;
        Level::TOD_PLATFORM run = c.run;
        run.x += roomAt.x;
        run.y += roomAt.y;
        room->m_TOD_Platforms = {run};
        BossRavadaVuzazi& ally = MakePlacedAlly({0.0f, 0.0f, 0.0f});
        StepFixed();
        EXPECT_FLOAT_EQ(ally.CurPos().x, roomAt.x + c.expectedX);
        EXPECT_FLOAT_EQ(ally.CurPos().y, run.y);
        engine::DestroyImmediate(&ally.GetObject());
        room->m_TileGrid = nullptr;
    }
}

} // namespace
