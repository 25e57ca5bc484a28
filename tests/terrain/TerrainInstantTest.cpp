/*
 * Checks two ways in which terrain changes outside normal level building: a block of four dirt
 * cells made on the spot, and objects that wake and sleep with the tile grid. Each test builds its
 * own small FakeTerrainLevel in the fixture's world and then looks at the front grid and the
 * level's lists. Block creation shows its result at once, while waking, sleeping and destruction
 * need fixed steps or a frame to pass first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/WorldTest.hpp"
#include "terrain/DelayedActivation.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

class TerrainInstantTest : public engine::test::WorldTest {
protected:
    TerrainInstantTest()
    {
        // CreateInstantly looks up its block template by the name held in the set, so the
        // templates have to be registered before a test makes a block.
        TerrainTemplates::RegisterAll();
        m_Old.m_Name = "old dirt";
        m_New.m_Name = "new dirt";
        m_New.m_Id = DiggableTileSet::ASH;
    }
    DiggableTileSet m_Old;
    DiggableTileSet m_New;
};

TEST_F(TerrainInstantTest, CreateInstantlyReplacesTheDirtWithAWholeBlockOfTheSet)
{
    struct Case {
        const char* what;
        bool byPosition;
        bool dirtBefore;
    };
    for (const Case& c : {Case{"by cell over old dirt", false, true}, Case{"by position into open ground", true, false}}) {
        SCOPED_TRACE(c.what);
        FakeTerrainLevel level(world, 4, 4);
        std::vector<DiggableTile*> old;
        if (c.dirtBefore) {
            // The replaced cells stay owned by the level, so their addresses cannot be reused and
            // comparing pointers below really tells new cells from old ones.
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) old.push_back(&level.AddDirt(2 + dx, 2 + dy, &m_Old));
        }
        const size_t listed = level.m_Front->m_DiggableTiles.size();
        // A cell is 8 units wide and y falls downwards, so (16, -16) is the corner of cell (2, 2).
        // The block's centre lies one cell further each way, at (24, -24), for both ways of
        // calling.
        engine::SceneObject* block = c.byPosition ? DiggableBigTile::CreateInstantly(level, engine::Vec2{16.0f, -16.0f}, m_New)
                                                  : DiggableBigTile::CreateInstantly(level, 2, 2, m_New);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->Parent(), level.m_Object);
        EXPECT_EQ(block->LocalPosition(), (engine::Vec3{24.0f, -24.0f, 1.0f}));
        DiggableBigTile* big = block->GetComponent<DiggableBigTile>();
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->m_DiggableTileSet, &m_New);
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            SCOPED_TRACE(testing::Message() << dx << ", " << dy);
            DiggableTile* cell = level.m_Front->GetDiggableTile(2 + dx, 2 + dy, true);
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(std::find(old.begin(), old.end(), cell) == old.end());
            EXPECT_EQ(cell->m_DiggableTileSet, &m_New);
            EXPECT_EQ(cell->m_BigTile, big);
            EXPECT_TRUE(cell->m_CanCreateGround);
        }
        EXPECT_EQ(level.m_Front->m_DiggableTiles.size(), listed) << "new cells are not listed";
    }
}

TEST_F(TerrainInstantTest, CreateInstantlyWithoutItsBlockTemplateStillMakesTheCells)
{
    FakeTerrainLevel level(world, 2, 2);
    m_New.m_Tile_16_prefab = "no such block";
    EXPECT_EQ(DiggableBigTile::CreateInstantly(level, 0, 0, m_New), nullptr);
    // Cell (1, 1) is the far corner of the block at (0, 0), so finding it shows that the cells do
    // not depend on the block object.
    ASSERT_NE(level.m_Front->GetDiggableTile(1, 1, true), nullptr);
    EXPECT_EQ(level.m_Front->GetDiggableTile(1, 1, true)->m_DiggableTileSet, &m_New);
}

TEST_F(TerrainInstantTest, DelayedObjectsWakeWithTheTilesAndSleepWithThem)
{
    FakeTerrainLevel level(world, 2, 2);
    engine::SceneObject& first = level.m_Object->CreateChild("first");
    engine::SceneObject& second = level.m_Object->CreateChild("second");
    first.AddComponent<DelayedActivation>().Init(&level);
    second.AddComponent<DelayedActivation>().Init(&level);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(level.m_Delayed, (std::vector<engine::SceneObject*>{&first, &second}));

    level.m_Front->ActivateTiles(true);
    // Activating the grid does not wake the objects within the call; the following fixed step
    // does.
    StepFixed();
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf());

    engine::Destroy(&second);
    // The destruction is carried out during the frame, and the object has to leave the list then,
    // or the list would keep a pointer to a dead object.
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(level.m_Delayed, (std::vector<engine::SceneObject*>{&first}));

    level.m_Front->DeactivateTiles();
    // The level is no side room, so the sleep comes on step 79: after 78 steps the object is still
    // awake.
    StepFixed(78);
    EXPECT_TRUE(first.ActiveSelf());
    StepFixed(1);
    EXPECT_FALSE(first.ActiveSelf());

    engine::Destroy(level.m_Object);   // with its level, an object leaves no list behind
    RunFrame(1.0 / 60.0);
}

} // namespace
