#include <gtest/gtest.h>

#include <string>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {
class FireSpreadTest : public engine::test::WorldTest {
protected:
    FireSpreadTest() : level(world, 16, 8)
    {
        engine::Templates::Register(std::string(CircularFloodFill::kTemplateName),
                                    [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<CircularFloodFill>(); });
        coal.m_Id = DiggableTileSet::COAL;
    }
    DiggableTile& Coal(int x, int y)
    {
        DiggableTile& cell = level.AddDirt(x, y, &coal);
        engine::SceneObject& go = level.m_Object->CreateChild("cell");
        go.SetLocalPosition(engine::Vec3{8.0f * x + 4.0f, -8.0f * y - 4.0f, 0.0f});
        cell.m_Go = &go;
        return cell;
    }
    static engine::Vec2 CellCentre(int x, int y) { return {8.0f * x + 4.0f, -8.0f * y - 4.0f}; }

    FakeTerrainLevel level;
    DiggableTileSet coal;
};
} // namespace

// A spread looks through the cells within its reach of the point's cell, columns left to right and
// rows top to bottom, and starts one fill from the first that burns; out of reach, or with no level,
// nothing burns.
TEST_F(FireSpreadTest, TheFirstBurnableCellWithinReachCatches)
{
    DiggableTile& lowLeft = Coal(5, 8);
    DiggableTile& right = Coal(6, 5);
    struct Case {
        const char* what;
        int xCells;
        int yCells;
        bool starts;
        DiggableTile* first;
    };
    const Case cases[] = {
        {"one cell either side", 1, 3, false, nullptr},
        {"three cells each way", 3, 3, true, &lowLeft},
        {"three across, two up and down", 3, 2, true, &right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lowLeft.m_Burnt = false;
        right.m_Burnt = false;
        EXPECT_EQ(CircularFloodFill::LaunchFireSpread(&level, CellCentre(3, 5), c.xCells, c.yCells), c.starts);
        StepFixed();
        if (c.first) { EXPECT_TRUE(c.first->m_Burnt); }
        for (DiggableTile* other : {&lowLeft, &right}) {
            if (other != c.first) { EXPECT_FALSE(other->m_Burnt) << "one fill, from one cell"; }
        }
        for (CircularFloodFill* fill : std::vector<CircularFloodFill*>(CircularFloodFill::Running())) engine::Destroy(&fill->GetObject());
        StepFixed();
    }
    EXPECT_FALSE(CircularFloodFill::LaunchFireSpread(nullptr, CellCentre(3, 5), 3, 3));
}

// On a ring every sixteenth of a turn that finds dirt starts its own fill (where the rectangle starts
// only the first); a ring over no dirt starts nothing and leaves no object behind.
TEST_F(FireSpreadTest, ARingStartsOneFillPerAngleThatFindsDirt)
{
    // From cell (8, 4) with reach 3: angle 0 tries (10, 3), a quarter turn (7, 6), a half turn (4, 3).
    EXPECT_EQ(CircularFloodFill::LaunchFireSpreadOnCircle(&level, CellCentre(8, 4), 3, 3), 0);
    EXPECT_TRUE(CircularFloodFill::Running().empty()) << "no fill object left over";
    DiggableTile& east = Coal(10, 3);
    DiggableTile& south = Coal(7, 6);
    DiggableTile& west = Coal(4, 3);
    Coal(12, 7);   // on no angle
    EXPECT_EQ(CircularFloodFill::LaunchFireSpreadOnCircle(&level, CellCentre(8, 4), 3, 3), 3);
    EXPECT_EQ(CircularFloodFill::Running().size(), 3u);
    StepFixed();
    for (DiggableTile* tile : {&east, &south, &west}) EXPECT_TRUE(tile->m_Burnt);
    for (CircularFloodFill* fill : std::vector<CircularFloodFill*>(CircularFloodFill::Running())) engine::Destroy(&fill->GetObject());
    StepFixed();
    EXPECT_EQ(CircularFloodFill::LaunchFireSpreadOnCircle(nullptr, CellCentre(8, 4), 3, 3), 0);
}
