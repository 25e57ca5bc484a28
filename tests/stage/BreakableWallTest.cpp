#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"

namespace {

// A closed box with a ledge across its middle: stone at editor tiles 1 and 4, two breakable blocks
// at 2 and 3, open below.
constexpr const char* kRoom = R"(<level w="6" h="6">
  <t>Tile_16:7,-:4,Tile_16:2,-:4,Tile_16:3,Tile_destructible:2,Tile_16:3,-:4,Tile_16:7</t>
</level>)";

constexpr float kLedgeTop = -48.0f;   // row 3's top edge
constexpr float kFloorTop = -80.0f;   // row 5's top edge
constexpr float kHalf = 4.0f;         // the bodies are 8 wide

class BreakableWallTest : public ::testing::Test {
protected:
    ~BreakableWallTest() override
    {
        Level::SetContext(nullptr);
        StageController::Stage = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    // A falling box dropped from the row above the ledge, over editor tile column x.
    static engine::Rigidbody& Drop(engine::Scene& scene, const Level& level, int x)
    {
        engine::SceneObject& body = scene.CreateObject("falling box");
        const engine::Vec2 origin = level.GetObject().Position2D();
        body.SetPosition(engine::Vec3{origin.x + 16.0f * x + 8.0f, origin.y - 36.0f, 0.0f});
        body.AddComponent<engine::BoxCollider>().SetSize({2 * kHalf, 2 * kHalf});
        engine::Rigidbody& rb = body.AddComponent<engine::Rigidbody>();
        rb.SetFreezeRotation(true);
        rb.SetGravityScale(40.0f);   // the world's units are pixels
        return rb;
    }
    static float Bottom(const engine::Rigidbody& body, const Level& level)
    {
        return body.GetObject().Position().y - kHalf - level.GetObject().Position().y;
    }
};

// Stone and breakable blocks hold a body alike, in every theme; once the breakable row breaks, the
// body over it falls to the floor below and the one over stone stays.
TEST_F(BreakableWallTest, ABreakableRowHoldsABodyUntilItBreaks)
{
    TerrainTemplates::RegisterAll();
    TerrainLayers::DefineGameSortingLayers();
    for (int t = 0; t < kThemeCount; ++t) {
        const ThemeId theme = static_cast<ThemeId>(t);
        SCOPED_TRACE(ThemeIdName(theme));
        engine::World world;
        engine::Scene& scene = world.CreateScene("Breakable wall");
        world.SetActiveScene(scene);
        RoomBuildOptions options;
        options.file = "breakable_ledge.xml";
        options.theme = theme;
        Level* level = BuildRoomFromText(scene, options, kRoom);
        ASSERT_NE(level, nullptr);
        for (int i = 0; i < 8; ++i) world.RunFrame(0.02);

        TileGrid& grid = *level->FrontGrid();
        AutoTile* block = grid.GetAutoTileWithinLevel(4, 6);
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(block->m_Breakable);
        engine::SceneObject* look = block->m_GameObject.Get();
        ASSERT_NE(look, nullptr);
        ASSERT_TRUE(look->ActiveInHierarchy());
        // The block collides as the merged stone does: a solid box of its two by two cells, on the
        // same layer.
        const engine::BoxCollider* box = look->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsEnabled());
        EXPECT_FALSE(box->IsTrigger());
        EXPECT_EQ(box->Size(), (engine::Vec2{16.0f, 16.0f}));
        const engine::SceneObject* merged = level->GetObject().FindChild("merged walls");
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(look->Layer(), merged->Layer());

        engine::Rigidbody& onStone = Drop(scene, *level, 1);
        engine::Rigidbody& onBreakable = Drop(scene, *level, 2);
        for (int i = 0; i < 40; ++i) world.RunFrame(0.02);
        EXPECT_NEAR(Bottom(onStone, *level), kLedgeTop, 0.5f);
        EXPECT_NEAR(Bottom(onBreakable, *level), kLedgeTop, 0.5f);

        grid.DestroyFromPosition(block, 0.0f, false);
        for (int i = 0; i < 40; ++i) world.RunFrame(0.02);
        EXPECT_EQ(grid.GetAutoTileWithinLevel(4, 6), nullptr);
        EXPECT_EQ(grid.GetAutoTileWithinLevel(6, 6), nullptr);   // its breakable neighbour went with it
        EXPECT_NEAR(Bottom(onBreakable, *level), kFloorTop, 0.5f);
        EXPECT_NEAR(Bottom(onStone, *level), kLedgeTop, 0.5f);
    }
}

} // namespace
