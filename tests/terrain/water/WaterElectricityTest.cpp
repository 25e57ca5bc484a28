/*
 * Checks how electricity spreads through connected water and how the delayed passes carry it out.
 * A zap user registers a position with static lists on TileGrid; the next pass finds the touching
 * tiles, electrifies them and hands them back through a callback, and the later passes redraw
 * sprites and swap materials. Since the lists are shared by every grid, they are emptied after
 * each round and again when a test ends. The tests also cover users and tiles that die between
 * registering and the pass.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "WaterTestSupport.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/water/DelayedElectricityUpdater.hpp"
#include "terrain/water/WaterTemplates.hpp"

namespace {

using Movement = WaterTile::Movement;

// A zap user as the electric water creatures are: it keeps what the last pass handed it.
class Zapper : public engine::Component {
public:
    // Hands over the tiles from the last pass so that an inactive registration can release them,
    // and a callback that replaces them with the new result. The callback holds a raw pointer to
    // this object, so the object is also passed as owner: a pass skips the callback once the owner
    // is destroyed.
    void Register(bool active, TileGrid& grid, engine::Vec3 position, Int2 box = {})
    {
        TileGrid::RegisterElectricityData(
            active, position, &grid, m_Tiles, [this](const WaterTileList& tiles) { m_Tiles = tiles; ++m_Calls; }, box, this);
    }
    WaterTileList m_Tiles;
    // Counts callbacks, including those that hand back an empty list.
    int m_Calls = 0;
};

class WaterElectricityTest : public engine::test::WorldTest {
protected:
    WaterElectricityTest() { WaterTemplates::RegisterAll(); }
    ~WaterElectricityTest() override { TileGrid::CleanStaticElectricityData(); }

    // One fixed step's passes, in the updater's order.
    void Passes()
    {
        // Processing comes first because it decides which tiles the material pass must change;
        // that way a zap shows its material after a single round.
        TileGrid::ProcessElectricityData();
        TileGrid::DoDelayedUpdateWaterSprites();
        TileGrid::DoDelayedUpdateElectrifiedMaterials();
        // Emptied only after all three passes have read the lists, so a user must register again
        // to take part in the next round.
        TileGrid::CleanStaticElectricityData();
        // A tile is redrawn at most once per step number, so without this the next round would
        // skip tiles drawn in this one.
        ++stage.step;
    }
    Zapper& NewZapper() { return world.CreateObject("zapper").AddComponent<Zapper>(); }
    // A cell's centre in world units.
    static engine::Vec3 At(const WaterRoom& room, int x, int y)
    {
        const engine::Vec3 o = room.level.m_Object->Position();
        // Rows count downwards while world y grows upwards, hence the subtraction. In a room at
        // the origin, cell (3, 1) gives x = 8 * 3 + 4 = 28 and y = -8 - 4 = -12.
        return {o.x + 8.0f * x + 4.0f, o.y - 8.0f * y - 4.0f, 0.0f};
    }

    FakeWaterStage stage;
};

std::vector<std::string> OpenRoom(int w, int h)
{
    // Width and height must not be negative: the casts would turn -1 into a huge size.
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    return rows;
}

TEST_F(WaterElectricityTest, AZapInACellWithoutWaterElectrifiesNothingAndHandsBackNothing)
{
    WaterRoom room(world, OpenRoom(8, 4));
    WaterTile& far = room.AddTile(6, 3, Movement::Horizontal, true);
    Zapper& user = NewZapper();
    user.Register(true, room.Grid(), At(room, 1, 1));
    // The same dry spot again, now with a box. Both registrations must be answered, which makes
    // two calls although nothing was found.
    user.Register(true, room.Grid(), At(room, 1, 1), {1, 1});
    Passes();
    EXPECT_EQ(user.m_Calls, 2);
    EXPECT_TRUE(user.m_Tiles.empty());
    EXPECT_FALSE(far.Electrocutes());
}

TEST_F(WaterElectricityTest, TwoZapsOnOneBodyKeepItElectrifiedWhileEitherRegisters)
{
    WaterRoom room(world, OpenRoom(12, 4));
    std::vector<WaterTile*> body;
    // The body is a row of seven with a column of three standing on its cell (5, 3), ten tiles in
    // all; columns 9 and 10 stay dry and cut off the tile at 11.
    for (int x = 2; x < 9; ++x) body.push_back(&room.AddTile(x, 3, Movement::Horizontal, true));
    for (int y = 0; y < 3; ++y) body.push_back(&room.AddTile(5, y, Movement::Vertical, true));
    WaterTile& apart = room.AddTile(11, 3, Movement::Horizontal, true);

    Zapper& a = NewZapper();
    Zapper& b = NewZapper();
    a.Register(true, room.Grid(), At(room, 2, 3));
    b.Register(true, room.Grid(), At(room, 8, 3));
    Passes();
    EXPECT_EQ(a.m_Tiles.size(), body.size());   // the first zap holds the whole body
    EXPECT_LE(b.m_Tiles.size(), 1u);            // only what the first zap's scans left: its own tile
    for (WaterTile* t : body) EXPECT_TRUE(t->Electrocutes());
    EXPECT_FALSE(apart.Electrocutes());

    // The first user stops; the second's next pass reaches the body itself.
    a.Register(false, room.Grid(), At(room, 2, 3));
    b.Register(true, room.Grid(), At(room, 8, 3));
    // Checked before the passes run: an inactive registration empties the user's list at once.
    EXPECT_TRUE(a.m_Tiles.empty());
    Passes();
    EXPECT_EQ(b.m_Tiles.size(), body.size());
    // Flag and material are checked separately, because Electrocutes can still be true after the
    // flag has been cleared. The flag that the first user's leaving took away must be set again by
    // the second user's pass.
    for (WaterTile* t : body) {
        EXPECT_TRUE(t->m_Electrified);
        EXPECT_TRUE(t->m_HasElectrifiedMaterial);
    }
}

TEST_F(WaterElectricityTest, AColumnIsFollowedIntoTheLowerLevelButARowNeverLeavesItsGrid)
{
    WaterRoom upper(world, OpenRoom(8, 4));
    // Four rows of 8 units make 32, so this room starts exactly where the upper one ends and
    // column 3 continues from one into the other.
    WaterRoom lower(world, OpenRoom(8, 4), {0.0f, -32.0f});
    ChainGrids(upper.level, lower.level);
    for (int y = 1; y < 4; ++y) upper.AddTile(3, y, Movement::Vertical, true);
    for (int y = 0; y < 3; ++y) lower.AddTile(3, y, Movement::Vertical, true);
    for (int x = 3; x < 8; ++x) lower.AddTile(x, 3, Movement::Horizontal, true);
    WaterTile& lowerRowStart = lower.AddTile(0, 3, Movement::Horizontal, true);   // beyond a dry cell

    Zapper& user = NewZapper();
    user.Register(true, upper.Grid(), At(upper, 3, 1));
    Passes();
    // Three tiles of the upper column, three of the lower one, and the five in columns 3 to 7 of
    // the bottom row.
    EXPECT_EQ(user.m_Tiles.size(), 3u + 3u + 5u);
    for (WaterTile* t : lower.Grid().m_WaterTiles) EXPECT_EQ(t->Electrocutes(), t != &lowerRowStart);
}

TEST_F(WaterElectricityTest, ElectrifiedWaterShowsTheNormalMaterialFromThePassAfterItsUserDies)
{
    WaterRoom room(world, OpenRoom(8, 4));
    WaterTile& tile = room.AddTile(3, 3, Movement::Horizontal, true);
    Zapper& user = NewZapper();
    const WaterTileSet& set = WaterTileSet::Placeholder();

    user.Register(true, room.Grid(), At(room, 3, 3));
    Passes();
    EXPECT_EQ(tile.m_Sr->SharedMaterial(), set.m_Electrified);

    // Dying, the user registers once more, inactive: the flag goes at once, the material a pass later.
    user.Register(false, room.Grid(), At(room, 3, 3));
    EXPECT_FALSE(tile.m_Electrified);
    // Electrocutes follows the material still on show, not the flag, so the water stays live until
    // the pass has changed its look.
    EXPECT_TRUE(tile.Electrocutes());
    Passes();
    EXPECT_FALSE(tile.Electrocutes());
    EXPECT_EQ(tile.m_Sr->SharedMaterial(), set.m_Normal);
}

TEST_F(WaterElectricityTest, TilesAndUsersDestroyedBetweenPassesAreSkipped)
{
    WaterRoom room(world, OpenRoom(8, 4));
    for (int x = 1; x < 6; ++x) room.AddTile(x, 3, Movement::Horizontal, true);
    Zapper& keeper = NewZapper();
    keeper.Register(true, room.Grid(), At(room, 1, 3));
    Passes();
    ASSERT_EQ(keeper.m_Tiles.size(), 5u);

    // Tiles the keeper holds, and tiles queued for a redraw, die before its next registration.
    WaterTile* queued = room.Grid().m_WaterTiles[4];
    TileGrid::RegisterWaterTileForUpdateSprite(queued);
    // The tile sits in both queues when it dies, so the sprite pass and the material pass each
    // meet a dead entry.
    TileGrid::RegisterWaterTileForUpdateElectrifiedMaterial(queued);
    engine::DestroyImmediate(&room.Grid().m_WaterTiles[0]->GetObject());
    engine::DestroyImmediate(&queued->GetObject());
    // Registers from column 2 because the tile at column 1 is gone; the keeper's old list still
    // names both dead tiles at this point.
    keeper.Register(true, room.Grid(), At(room, 2, 3));

    // A user that dies after registering gets nothing back.
    int calls = 0;
    engine::SceneObject& doomed = world.CreateObject("doomed zapper");
    WaterTileList doomedTiles;
    TileGrid::RegisterElectricityData(
        true, At(room, 3, 3), &room.Grid(), doomedTiles, [&calls](const WaterTileList&) { ++calls; }, {},
        &doomed.AddComponent<Zapper>());
    engine::DestroyImmediate(&doomed);
    Passes();
    EXPECT_EQ(calls, 0);
    // Five tiles less the two destroyed at the ends leaves columns 2 to 4.
    EXPECT_EQ(keeper.m_Tiles.size(), 3u);
}

TEST_F(WaterElectricityTest, ASearchWithCutoffsPassesOverTilesOutsideThemButScansOn)
{
    WaterRoom room(world, OpenRoom(8, 8));
    // The water forms a U: two columns joined along row 7, with the search starting at the bottom
    // left corner.
    for (int y = 0; y < 8; ++y) room.AddTile(2, y, Movement::Vertical, true);
    for (int x = 3; x < 6; ++x) room.AddTile(x, 7, Movement::Horizontal, true);
    for (int y = 0; y < 7; ++y) room.AddTile(5, y, Movement::Vertical, true);
    // Rows 0 to 4 lie above the top cut-off (world y -36); rows 5 to 7 are searched.
    const float inf = std::numeric_limits<float>::infinity();
    WaterTile& seed = *room.Grid().GetWaterTile(2, 7);
    // Minus infinity leaves the lower side open. The other limit, -36, is the centre height of row
    // 4 (-8 * 4 - 4).
    const std::vector<WaterTile*> found = TileGrid::WaterTilesTouching(seed, -inf, -36.0f, false);
    EXPECT_EQ(found.size(), 3u + 2u + 2u + 1u);
    for (WaterTile* t : found) EXPECT_GE(t->yT, 5);
    // The search marks tiles while it works; a mark left on any tile, found or passed over, would
    // carry into the next search.
    for (WaterTile* t : room.Grid().m_WaterTiles) EXPECT_FALSE(t->m_InResults);
}

TEST_F(WaterElectricityTest, OutsideTheWaterThemeTheUpdaterRunsNoPass)
{
    WaterRoom room(world, OpenRoom(8, 4));
    WaterTile& tile = room.AddTile(3, 3, Movement::Horizontal, true);
    world.CreateObject("updater").AddComponent<DelayedElectricityUpdater>();
    Zapper& user = NewZapper();
    StageLink::Theme() = ThemeId::MUSHROOM;
    user.Register(true, room.Grid(), At(room, 3, 3));
    StepFixed();
    EXPECT_FALSE(tile.Electrocutes());
    StageLink::Theme() = ThemeId::WATER;
    // The user does not register again: its earlier registration must still be waiting, so the
    // skipped step may not have emptied the lists.
    StepFixed();
    EXPECT_TRUE(tile.Electrocutes());
    // The theme outlives the test, so it is not left at WATER. The checks above do not stop the
    // test, so this line runs even when one fails.
    StageLink::Theme() = ThemeId::MUSHROOM;
}

TEST_F(WaterElectricityTest, ATileIsRedrawnOnceAStepHoweverOftenItWasQueued)
{
    WaterRoom room(world, OpenRoom(8, 4));
    WaterTile& tile = room.AddTile(3, 3, Movement::Horizontal, true);
    for (int i = 0; i < 3; ++i) TileGrid::RegisterWaterTileForUpdateSprite(&tile);
    TileGrid::DoDelayedUpdateWaterSprites();
    EXPECT_EQ(tile.lastFrameDidDelayedUpdateSprite, stage.step);
    // Moved after the pass: a second pass in the same step draws nothing.
    tile.xT = 5;
    TileGrid::RegisterWaterTileForUpdateSprite(&tile);
    TileGrid::DoDelayedUpdateWaterSprites();
    // Still 3 * 8 = 24, the old column; after the step advances, the same request moves the tile
    // to 5 * 8 = 40.
    EXPECT_FLOAT_EQ(tile.GetObject().LocalPosition().x, 24.0f);
    TileGrid::CleanStaticElectricityData();
    ++stage.step;
    TileGrid::RegisterWaterTileForUpdateSprite(&tile);
    TileGrid::DoDelayedUpdateWaterSprites();
    EXPECT_FLOAT_EQ(tile.GetObject().LocalPosition().x, 40.0f);
}

} // namespace
