/*
 * Checks how wall tiles turn their surroundings into what is drawn. Walls are placed in a small
 * fake level, each tile folds its eight neighbours into a bit mask, and the mask picks a named
 * border piece and whether it is mirrored. Further tests attach a mesh to a tile and compare its
 * texture coordinates, sorting and back layer, which depend on the global theme. The last ones
 * cover border objects, patch candidates and the optional side record of a wall. The mask has to
 * be worked out before the steps that use it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

class AutoTileTest : public engine::test::WorldTest {
protected:
    AutoTileTest()
    {
        m_Set.m_Name = "test walls";
        // A wall of this set covers two cells each way, which is why the tests place neighbouring
        // walls two cells apart.
        m_Set.SIZE = 2;
        for (const char* name : {"top", "bottom", "side", "corner top", "corner bottom", "anticorner top",
                                 "anticorner bottom", "side crack"}) {
            m_Set.m_BorderSprites.push_back({name, {std::string("wall pic ") + name}, {}});
        }
        // Init runs once the sprite list is complete; a test that changes the border list of a
        // copy has to run it again.
        m_Set.Init();
    }
    // The theme is global and outlives a test. Resetting it here also covers a test that a failed
    // ASSERT ends early.
    ~AutoTileTest() override { StageLink::Theme() = ThemeId::MUSHROOM; }
    // Walls get a pointer to this set. As a fixture member it outlives the levels declared in the
    // test bodies, and it is built anew for each test.
    AutoTilingSet m_Set;
};

// Ordered row by row from the top left, with the values 1, 2, 4, then 8, 16, then 32, 64, 128.
// Entry i belongs to the direction at index i of kDirs, so the two tables must be reordered
// together.
constexpr int kBits[8] = {AutoTile::TOP_LEFT, AutoTile::TOP, AutoTile::TOP_RIGHT, AutoTile::LEFT,
                          AutoTile::RIGHT, AutoTile::BOTTOM_LEFT, AutoTile::BOTTOM, AutoTile::BOTTOM_RIGHT};
// Steps are counted in walls, not cells, and y grows downwards: {0, -1} is the tile above.
constexpr Int2 kDirs[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Every arrangement of the eight neighbouring tiles: sides always count, a diagonal only with
// both sides next to it.
TEST_F(AutoTileTest, AllNeighbourArrangementsGiveTheirMask)
{
    for (int present = 0; present < 256; ++present) {
        SCOPED_TRACE(present);
        // A fresh level each round, so walls of the previous arrangement cannot leak into this
        // one.
        FakeTerrainLevel level(world, 3, 3);
        AutoTile& centre = level.AddWall(2, 2, &m_Set);
        for (int i = 0; i < 8; ++i) {
            if (present & kBits[i]) level.AddWall(2 + 2 * kDirs[i].x, 2 + 2 * kDirs[i].y, &m_Set);
        }
        // Sides pass straight through. For example, 9 (top left and left) gives 8, as the top is
        // missing and the diagonal drops out, while 11 (top left, top and left) stays 11.
        int expected = present & (AutoTile::TOP | AutoTile::LEFT | AutoTile::RIGHT | AutoTile::BOTTOM);
        auto both = [&](int a, int b) { return (present & a) && (present & b); };
        if (both(AutoTile::TOP, AutoTile::LEFT)) expected |= present & AutoTile::TOP_LEFT;
        if (both(AutoTile::TOP, AutoTile::RIGHT)) expected |= present & AutoTile::TOP_RIGHT;
        if (both(AutoTile::BOTTOM, AutoTile::LEFT)) expected |= present & AutoTile::BOTTOM_LEFT;
        if (both(AutoTile::BOTTOM, AutoTile::RIGHT)) expected |= present & AutoTile::BOTTOM_RIGHT;
        EXPECT_EQ(centre.CalculateBitTileValue(), expected);
    }
}

TEST_F(AutoTileTest, OtherKindsAndTheOutside)
{
    FakeTerrainLevel level(world, 3, 3);
    AutoTilingSet other;
    other.m_Id = 7;
    other.SIZE = 2;
    AutoTile& edge = level.AddWall(0, 2, &m_Set);   // left edge: the outside counts as wall
    level.AddWall(2, 2, &other);
    // The outside also lies to the upper and lower left, but those diagonals need a wall above or
    // below, and there is none yet. This must be checked before the corner tile is added, which
    // would give the edge a bottom neighbour.
    EXPECT_EQ(edge.CalculateBitTileValue(), AutoTile::LEFT);   // the wall on the right is of another kind
    AutoTile& corner = level.AddWall(0, 4, &m_Set);             // bottom-left corner, under the edge tile
    // 107 = 1 + 2 + 8 + 32 + 64: the edge tile above, and the outside to the left and below.
    // Bottom right is outside too, but is left out because nothing stands on the right.
    EXPECT_EQ(corner.CalculateBitTileValue(), 107);
}

TEST_F(AutoTileTest, BorderPieceByMask)
{
    struct Case {
        int mask;
        const char* piece;
        bool mirrored;
    };
    // A corner mask holds two sides and the diagonal between them: 11 is 1 + 2 + 8. An anticorner
    // lacks a single diagonal: 127 is 255 without bottom right (128). 90 is the four sides with no
    // diagonal and gets no piece.
    const Case cases[] = {
        {11, "corner bottom", false}, {22, "corner bottom", true},   {104, "corner top", false},
        {208, "corner top", true},    {127, "anticorner bottom", false}, {223, "anticorner bottom", true},
        {251, "anticorner top", false}, {254, "anticorner top", true}, {72, "top", true},
        {248, "top", true},           {31, "bottom", true},          {107, "side", false},
        {214, "side", true},          {90, "", false},
    };
    FakeTerrainLevel level(world, 3, 3);
    AutoTile& tile = level.AddWall(2, 2, &m_Set);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const AutoTile::BorderChoice choice = tile.ChooseBorder(c.mask);
        EXPECT_EQ(choice.name, c.piece);
        // With no piece there is nothing to mirror, so the flag is left unchecked.
        if (*c.piece) {
            EXPECT_EQ(choice.flipX, c.mirrored);
        }
    }
}

// A tall wall open on its left: top tile 208, the one under it 214 under a tile of another mask,
// further ones 214 under 214.
TEST_F(AutoTileTest, SideTopUnderTheCornerWhenTheSetHasIt)
{
    for (bool hasSideTop : {false, true}) {
        SCOPED_TRACE(hasSideTop);
        AutoTilingSet set = m_Set;
        // The copy brings along the dictionary of m_Set, so it is emptied before Init runs on the
        // changed list.
        set.m_BorderSprites_dict.clear();
        if (hasSideTop) set.m_BorderSprites.push_back({"side top", {"wall pic side top"}, {}});
        set.Init();
        FakeTerrainLevel level(world, 3, 5);
        AutoTile* column[4];
        for (int y = 0; y < 4; ++y) {
            column[y] = &level.AddWall(2, 2 * y + 2, &set);
            // The second column fills the right side, leaving the first one open only on its left
            // and at its top.
            level.AddWall(4, 2 * y + 2, &set);
        }
        // Every mask is stored before any border is chosen, because the choice for 214 also
        // depends on the mask of the tile above. The return value is not needed here; the checks
        // read m_BitTileValue.
        for (AutoTile* t : column) t->CalculateBitTileValue();
        EXPECT_EQ(column[0]->m_BitTileValue, 208);
        EXPECT_EQ(column[0]->ChooseBorder(208).name, "corner top");
        EXPECT_EQ(column[1]->m_BitTileValue, 214);
        EXPECT_EQ(column[1]->ChooseBorder(214).name, hasSideTop ? "side top" : "side");
        // Same mask as column[1], but the tile above has 214 instead of 208, so the plain side
        // piece is expected even when the set has a side top.
        EXPECT_EQ(column[2]->ChooseBorder(214).name, "side");
    }
}

TEST_F(AutoTileTest, TextureCoordinatesAndTheCastleShift)
{
    for (ThemeId theme : {ThemeId::MUSHROOM, ThemeId::DK_CASTLE}) {
        StageLink::Theme() = theme;
        FakeTerrainLevel level(world, 3, 3, {32.0f, -64.0f});
        AutoTile& tile = level.AddWall(2, 4, &m_Set);
        engine::SceneObject& look = world.CreateObject("wall");
        engine::MeshRenderer& r = look.AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad({-8, -8, 16, 16}));
        tile.AttachPrefab(&look, &r);
        // Cells are 8 units wide, so a wall at cell (2, 4) has its centre at 2 * 8 + 8 = 24 and
        // -(4 * 8) - 8 = -40, relative to the level.
        EXPECT_EQ(look.LocalPosition(), (engine::Vec3{24.0f, -40.0f, 0.0f}));
        tile.CalculateUVCoordinates();
        // The castle moves the window by 113 units vertically only: the bottom edge goes from -112
        // / 128 to 1 / 128.
        const float c = theme == ThemeId::DK_CASTLE ? -64.0f + 113.0f : -64.0f;
        const std::vector<engine::Vec2>& uv = r.GetMesh()->Uvs();
        ASSERT_EQ(uv.size(), 4u);
        // Coordinates follow the world position: the level's 32 plus the wall's left edge at 16
        // gives 48 / 128. Vertex 0 is the bottom left corner, vertex 3 the top right.
        EXPECT_FLOAT_EQ(uv[0].x, (32.0f + 16.0f) / 128.0f);
        EXPECT_FLOAT_EQ(uv[0].y, (c - 32.0f - 16.0f) / 128.0f);
        EXPECT_FLOAT_EQ(uv[3].x, (32.0f + 32.0f) / 128.0f);
        EXPECT_FLOAT_EQ(uv[3].y, (c - 32.0f) / 128.0f);
    }
}

// In the hive a wall of kind 1 with a second back layer draws on "Solid" at order 0, and its back
// layer takes the same texture window; elsewhere, or for other kinds, the back layer is left alone.
TEST_F(AutoTileTest, HiveBackLayerWallsShareTheirTextureWindow)
{
    struct Case {
        const char* name;
        ThemeId theme;
        int kind;
        bool shared;
    };
    const Case cases[] = {
        {"hive, kind 1", ThemeId::HIVE, 1, true},
        {"hive, kind 2", ThemeId::HIVE, 2, false},
        {"mushroom, kind 1", ThemeId::MUSHROOM, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageLink::Theme() = c.theme;
        FakeTerrainLevel level(world, 3, 3, {32.0f, -64.0f});
        AutoTile& tile = level.AddWall(2, 4, &m_Set);
        tile.m_Id = c.kind;
        engine::SceneObject& look = world.CreateObject("wall");
        engine::MeshRenderer& r = look.AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad({-8, -8, 16, 16}));
        // Layer and order start at values other than "Solid" and 0, so the shared case shows a
        // real change and the others show that the order stays.
        r.SetSortingLayerName("Background");
        r.SetSortingOrder(7);
        engine::SceneObject& back = look.CreateChild(std::string(AutoTile::kHiveBackLayerChild));
        engine::MeshRenderer& backRenderer =
            back.AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad({-8, -8, 16, 16}));
        // Taken by value, since a reference would follow the mesh and hide a change made by the
        // texture pass.
        const std::vector<engine::Vec2> before = backRenderer.GetMesh()->Uvs();
        tile.AttachPrefab(&look, &r);
        tile.CalculateUVCoordinates();
        const std::vector<engine::Vec2>& uv = r.GetMesh()->Uvs();
        if (c.shared) {
            EXPECT_EQ(backRenderer.GetMesh()->Uvs(), uv);
            EXPECT_EQ(r.SortingLayerName(), "Solid");
            EXPECT_EQ(r.SortingOrder(), 0);
        } else {
            EXPECT_EQ(backRenderer.GetMesh()->Uvs(), before);
            EXPECT_EQ(r.SortingOrder(), 7);
        }
    }
    StageLink::Theme() = ThemeId::MUSHROOM;
}

TEST_F(AutoTileTest, TopBorderMakesAPatchCandidate)
{
    AutoTilingSet set = m_Set;
    set.m_AddedLayerSprites.push_back({"top", {"patch top"}, {}});
    FakeTerrainLevel level(world, 3, 3);
    AutoTile& top = level.AddWall(2, 2, &set);
    level.AddWall(2, 4, &set);
    // The only neighbour is below, so the mask is 64 and the border is a top piece, the name the
    // added layer sprite is listed under.
    top.CalculateBitTileValue();
    top.GenerateBorders();
    EXPECT_EQ(level.m_Patches, (std::vector<AutoTile*>{&top}));
    ASSERT_TRUE(top.m_BorderObject);
    EXPECT_EQ(top.m_BorderObject->Name(), "tile border");
    EXPECT_EQ(top.m_BorderObject->LocalPosition(), (engine::Vec3{24.0f, -24.0f, 0.0f}));
}

// A room builds thousands of wall cells: the build itself (mask, texture window, border) gives a
// plain wall no side record; a wall carrying something gets one, and a copy gets its own.
TEST_F(AutoTileTest, OnlyWallsCarryingSomethingKeepASideRecord)
{
    FakeTerrainLevel level(world, 3, 3);
    std::vector<AutoTile*> walls;
    for (int y = 0; y < 6; y += 2) {
        // Nine walls fill the level's six by six cells. Their addresses are kept while more are
        // added, so AddWall must not move earlier walls.
        for (int x = 0; x < 6; x += 2) walls.push_back(&level.AddWall(x, y, &m_Set));
    }
    for (AutoTile* wall : walls) {
        engine::SceneObject& look = world.CreateObject("wall");
        wall->AttachPrefab(&look, &look.AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad({-8, -8, 16, 16})));
        wall->m_BitTileValue = wall->CalculateBitTileValue();
        wall->CalculateUVCoordinates();
        wall->GenerateBorders();
    }
    for (const AutoTile* wall : walls) {
        SCOPED_TRACE(::testing::Message() << wall->xT << ", " << wall->yT);
        EXPECT_TRUE(wall->GetExtras().m_SecretsInside.empty());
        EXPECT_FALSE(wall->GetExtras().m_ReedClumpOnTop);
        // Checked after the reads above, so it also shows that GetExtras does not create a record;
        // EditExtras is the call that does.
        EXPECT_FALSE(wall->HasExtras());
    }

    AutoTile& carrier = *walls[4];
    engine::SceneObject& reeds = world.CreateObject("reeds");
    carrier.EditExtras().m_ReedClumpOnTop = &reeds;
    carrier.EditExtras().m_SecretsInside.emplace_back(&world.CreateObject("chest"));
    AutoTile copy = carrier;
    copy.EditExtras().m_SecretsInside.emplace_back(&world.CreateObject("gem"));
    EXPECT_EQ(carrier.GetExtras().m_SecretsInside.size(), 1u);
    // The copy starts with the chest and adds the gem, while the carrier stays at one: the records
    // are separate.
    EXPECT_EQ(copy.GetExtras().m_SecretsInside.size(), 2u);
    EXPECT_EQ(copy.GetExtras().m_ReedClumpOnTop.Get(), &reeds);
    // Assigning a plain wall drops the copy's record and must leave the carrier's untouched.
    copy = *walls[0];
    EXPECT_FALSE(copy.HasExtras());
    EXPECT_EQ(carrier.GetExtras().m_ReedClumpOnTop.Get(), &reeds);
}

} // namespace
