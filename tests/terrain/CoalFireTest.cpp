/*
 * Draws small maps of coal and plain dirt, starts a CircularFloodFill in a cell and checks which
 * cells catch fire and when. Each reached tile carries its own delay in m_DelayedBurnTimer, while
 * the fill lists the tiles it still has to burn in m_Tiles and its search in m_Visited. Fixed
 * steps then burn the tiles, and a frame removes a fill that has nothing left. Draw must run
 * before StartFill, because the fill reads the drawn cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/testing/WorldTest.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

class CoalFireTest : public engine::test::WorldTest {
protected:
    CoalFireTest()
    {
        m_Coal.m_Name = "coal";
        m_Coal.m_Id = DiggableTileSet::COAL;
        m_Plain.m_Name = "plain";
    }
    // 'd' coal, 'o' plain dirt; every cell gets an object, as built cells have.
    void Draw(FakeTerrainLevel& level, const std::vector<std::string>& rows)
    {
        level.Draw(rows, &m_Coal, &m_Plain);
        for (auto& cell : level.m_Cells) {
            engine::SceneObject& go = level.m_Object->CreateChild("cell");
            // Cells are 8 units wide with y growing downwards, and the object sits at the centre:
            // cell (2, 1) lands at (20, -12).
            go.SetLocalPosition(engine::Vec3{8.0f * cell->xT + 4.0f, -8.0f * cell->yT - 4.0f, 0.0f});
            cell->m_Go = &go;
        }
    }
    CircularFloodFill& StartFill(FakeTerrainLevel& level, int x, int y)
    {
        CircularFloodFill& fill = world.CreateObject("fill").AddComponent<CircularFloodFill>();
        // A failed start is reported but does not stop the test, since a helper that returns a
        // value cannot use ASSERT.
        EXPECT_TRUE(fill.FloodFillFromPosition(*level.m_Front, x, y));
        return fill;
    }
    DiggableTileSet m_Coal;
    DiggableTileSet m_Plain;
};

constexpr float kFireStep = 8.0f / CircularFloodFill::kUnitsPerStep;

TEST_F(CoalFireTest, BurnDelaysAreTheStraightDistanceFromTheStart)
{
    // The size counts blocks of 2 by 2 cells, so 4 by 2 leaves room for 8 by 4 cells.
    FakeTerrainLevel level(world, 4, 2);
    Draw(level, {"dddo.d", ".d....", ".dd..."});
    CircularFloodFill& fill = StartFill(level, 0, 0);
    struct Cell {
        int x, y;
        float delay;   // -1: never reached
    };
    const Cell cells[] = {
        {0, 0, 0.0f},           {1, 0, kFireStep},          {2, 0, 2 * kFireStep},
        {3, 0, -1.0f},          {5, 0, -1.0f},          {1, 1, std::sqrt(2.0f) * kFireStep},
        {1, 2, std::sqrt(5.0f) * kFireStep}, {2, 2, std::sqrt(8.0f) * kFireStep},
    };
    // Cell (2, 2) is four moves from the start by way of (1, 1), yet waits sqrt(8), about 2.83,
    // cell distances: the path decides whether a cell is reached, not when it burns.
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const DiggableTile* tile = level.m_Front->GetDiggableTile(c.x, c.y, true);
        ASSERT_NE(tile, nullptr);
        EXPECT_FLOAT_EQ(tile->m_DelayedBurnTimer, c.delay);
        EXPECT_FALSE(tile->m_InstantFloodFilled);
        const bool listed = std::find(fill.m_Tiles.begin(), fill.m_Tiles.end(), tile) != fill.m_Tiles.end();
        EXPECT_EQ(listed, c.delay >= 0.0f);
    }
    // The six are the connected coal cells; the plain cell at (3, 0) and the cut-off coal at (5,
    // 0) do not count.
    EXPECT_EQ(fill.m_Visited.size(), 6u);
}

TEST_F(CoalFireTest, NoDirtAtTheStartMeansNoFire)
{
    FakeTerrainLevel level(world, 2, 2);
    Draw(level, {".d"});
    CircularFloodFill& fill = world.CreateObject("fill").AddComponent<CircularFloodFill>();
    EXPECT_FALSE(fill.FloodFillFromPosition(*level.m_Front, 0, 0));
}

TEST_F(CoalFireTest, AFillVisitsAtMostFiveHundredCells)
{
    FakeTerrainLevel level(world, 15, 10);
    // 20 rows of 30 make 600 connected coal cells, 100 more than the limit.
    std::vector<std::string> rows(20, std::string(30, 'd'));
    Draw(level, rows);
    CircularFloodFill& fill = StartFill(level, 0, 0);
    EXPECT_EQ(fill.m_Visited.size(), 500u);
}

TEST_F(CoalFireTest, TheStartBurnsOnTheFirstStepAndTheFillGoesWhenNothingWaits)
{
    FakeTerrainLevel level(world, 3, 1);
    Draw(level, {"ddd"});
    CircularFloodFill& fill = StartFill(level, 0, 0);
    // The fill destroys its own object, so a handle is needed to ask about it afterwards.
    engine::Handle<engine::SceneObject> fillObject = &fill.GetObject();
    StepFixed();
    EXPECT_TRUE(level.m_Front->GetDiggableTile(0, 0, true)->m_Burnt);
    EXPECT_FALSE(level.m_Front->GetDiggableTile(2, 0, true)->m_Burnt);
    // A burnt tile leaves the list, so two of the three still wait.
    EXPECT_EQ(fill.m_Tiles.size(), 2u);
    StepFixed(12);   // the far cell's delay is 11.03 steps
    EXPECT_TRUE(level.m_Front->GetDiggableTile(2, 0, true)->m_Burnt);
    RunFrame(1.0 / 60.0);
    EXPECT_FALSE(fillObject.Get());
    EXPECT_TRUE(CircularFloodFill::Running().empty());
}

TEST_F(CoalFireTest, ANearerFireTakesOverTheCellsItReachesSooner)
{
    FakeTerrainLevel level(world, 3, 1);
    Draw(level, {"ddd"});
    CircularFloodFill& first = StartFill(level, 0, 0);
    CircularFloodFill& second = StartFill(level, 2, 0);
    const DiggableTile* left = level.m_Front->GetDiggableTile(0, 0, true);
    const DiggableTile* middle = level.m_Front->GetDiggableTile(1, 0, true);
    const DiggableTile* right = level.m_Front->GetDiggableTile(2, 0, true);
    EXPECT_EQ(first.m_Tiles, (std::vector<DiggableTile*>{const_cast<DiggableTile*>(left)}));
    // The middle cell is one cell from both starts, so on equal delays the later fill takes it,
    // and it leaves the first fill's list.
    EXPECT_EQ(second.m_Tiles.size(), 2u);
    EXPECT_TRUE(std::find(second.m_Tiles.begin(), second.m_Tiles.end(), middle) != second.m_Tiles.end());
    EXPECT_FLOAT_EQ(right->m_DelayedBurnTimer, 0.0f);
    EXPECT_FLOAT_EQ(left->m_DelayedBurnTimer, 0.0f);
}

} // namespace
