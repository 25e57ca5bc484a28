/*
 * Checks how a tile grid shows and hides its tiles over time. Fill puts hidden walls and dirt
 * blocks into a level, ActivateTiles and DeactivateTiles start the change, and Shown counts what
 * is active after a number of frames or steps. Showing is spread over frames, while hiding first
 * waits a number of fixed steps that an activation can still cancel.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

class TileGridActivationTest : public engine::test::WorldTest {
protected:
    TileGridActivationTest() { TerrainTemplates::RegisterAll(); }

    // walls wall tiles with hidden objects and dirt blocks of four cells each (hidden).
    void Fill(FakeTerrainLevel& level, int walls, int blocks)
    {
        // Ten walls fit in a row, two cells apart: wall 12 goes to cell (4, 2).
        for (int i = 0; i < walls; ++i) {
            AutoTile& wall = level.AddWall(2 * (i % 10), 2 * (i / 10), &m_Walls);
            engine::SceneObject& look = level.m_Object->CreateChild("wall look");
            // Hidden before the wall gets it, so a visible wall later can only come from the
            // grid's activation.
            look.SetActive(false);
            wall.AttachPrefab(&look, nullptr);
        }
        for (int i = 0; i < blocks; ++i) {
            const int x = 2 * (i % 10);
            // Dirt starts at row 8, which leaves room for four rows of walls, 40 in all, before
            // the two would overlap.
            const int y = 8 + 2 * (i / 10);
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
                level.AddDirt(x + dx, y + dy, &m_Dirt);
                if (dx || dy) level.m_Front->m_DiggableTiles.pop_back();   // a block lists its first cell only
            }
            engine::SceneObject& obj = engine::Templates::Instantiate(DiggableBigTile::kTemplateName, {}, level.m_Object);
            // The four cells have to be in the grid before the block is initialised, as Shown
            // reaches the block through its listed cell's m_BigTile.
            obj.GetComponent<DiggableBigTile>()->Init(&level, x, y, false, nullptr, nullptr);
            obj.SetActive(false);
        }
    }
    // Counts walls or dirt blocks, not cells. Every listed tile needs its object or block, because
    // none is tested for null.
    static int Shown(const FakeTerrainLevel& level, bool walls)
    {
        int n = 0;
        if (walls) {
            for (const AutoTile* t : level.m_Front->m_AutoTiles) n += t->m_GameObject->ActiveSelf();
        } else {
            for (const DiggableTile* t : level.m_Front->m_DiggableTiles) n += t->m_BigTile->GetObject().ActiveSelf();
        }
        return n;
    }
    AutoTilingSet m_Walls;
    DiggableTileSet m_Dirt;
};

TEST_F(TileGridActivationTest, FirstActivationShowsTenOfEachPerFrame)
{
    FakeTerrainLevel level(world, 10, 10);
    Fill(level, 25, 7);
    level.m_Front->ActivateTiles(false);   // the first resume runs at once and waits a frame
    EXPECT_TRUE(level.m_Front->Activated());
    EXPECT_EQ(Shown(level, true), 0);
    struct Step {
        int walls;
        int dirt;
    };
    // The 25 walls need three frames, 10 + 10 + 5, while the 7 blocks fit in the first batch.
    const Step steps[] = {{10, 7}, {20, 7}, {25, 7}};
    for (const Step& s : steps) {
        RunFrame(0.02);
        EXPECT_EQ(Shown(level, true), s.walls);
        EXPECT_EQ(Shown(level, false), s.dirt);
    }
    // The last batch is out, but the activation learns that nothing is left only on the next
    // frame.
    EXPECT_FALSE(level.m_Front->m_FirstActivationIsComplete);
    RunFrame(0.02);
    EXPECT_TRUE(level.m_Front->m_FirstActivationIsComplete);
}

TEST_F(TileGridActivationTest, DeactivationWaitsLongerOutsideSideRooms)
{
    for (bool sideRoom : {true, false}) {
        SCOPED_TRACE(sideRoom);
        FakeTerrainLevel level(world, 10, 10);
        Fill(level, 0, 3);
        level.m_Front->ActivateTiles(true);
        for (int i = 0; i < 4; ++i) RunFrame(0.02);
        ASSERT_EQ(Shown(level, false), 3);
        // Set after the tiles are shown, so the flag can affect just the deactivation.
        level.m_SideRoom = sideRoom;
        level.m_Front->DeactivateTiles();
        // The wait is 4 fixed steps in a side room and 79 elsewhere. Checking one step before and
        // at the limit pins the exact step.
        const int steps = sideRoom ? 4 : 79;
        StepFixed(steps - 1);
        EXPECT_TRUE(level.m_Front->Activated());
        StepFixed(1);
        EXPECT_FALSE(level.m_Front->Activated());
        // The grid counts as inactive as soon as hiding begins; the blocks and then the level
        // object follow in the next frames.
        EXPECT_TRUE(level.m_Front->IsChunkDeactivating());
        RunFrame(0.02);
        RunFrame(0.02);
        EXPECT_EQ(Shown(level, false), 0);
        EXPECT_FALSE(level.m_Object->ActiveSelf());
    }
}

TEST_F(TileGridActivationTest, ActivationDuringThePendingDeactivationCancelsIt)
{
    FakeTerrainLevel level(world, 10, 10);
    Fill(level, 3, 3);
    level.m_Front->ActivateTiles(true);
    for (int i = 0; i < 4; ++i) RunFrame(0.02);
    level.m_Front->DeactivateTiles();
    StepFixed(30);
    level.m_Front->ActivateTiles(false);
    // Only 30 of the 79 steps have passed, so a timer left running would fire well within the 100
    // steps that follow.
    EXPECT_EQ(level.m_Front->m_DelayedDeactivationTimer, 0);
    StepFixed(100);
    EXPECT_TRUE(level.m_Front->Activated());
    EXPECT_EQ(Shown(level, false), 3);
    EXPECT_TRUE(level.m_Object->ActiveSelf());
}

} // namespace
