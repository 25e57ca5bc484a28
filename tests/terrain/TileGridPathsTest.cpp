/*
 * Checks the two searches that walk over a tile grid. GenerateDirtPathData numbers dirt blocks by
 * their distance from the hero, and the result is compared as a small text picture.
 * FloodFillFromTile walks from wall to wall with two caller-supplied tests, one for where to go
 * and one for what to list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

// The field of the even cells, one row of blocks per line: the value, or '-' when unreached.
std::string FieldPicture(const TileGrid& grid)
{
    std::string out;
    // Steps by two because a path block is two by two cells and its top-left cell stands for it: a
    // grid of 8 x 6 cells gives three lines of four values.
    for (int y = 0; y < grid.Height(); y += 2) {
        for (int x = 0; x < grid.Width(); x += 2) {
            const int v = grid.GetTile(x, y).m_DirtPathValue;
            if (x) out += ' ';
            out += v == TileGrid::kUnreachedPathValue ? std::string("-") : std::to_string(v);
        }
        out += '\n';
    }
    return out;
}

// One room with a hero and the expected picture. The hero's position is relative to the room's
// top-left corner, with y negative downwards.
struct DirtPathCase {
    const char* name;
    std::vector<std::string> room;   // 'd' dirt, 's' dirt under a snake body
    engine::Vec2 hero;
    // Reach of the zero area around the hero, in cells: with 2 each way from cell (2, 2) the
    // blocks in columns and rows 0 to 2 all start at zero.
    int numSide, numDown, numUp;
    const char* field;
};

class TileGridPathsTest : public engine::test::WorldTest, public testing::WithParamInterface<DirtPathCase> {};

TEST_P(TileGridPathsTest, FieldCountsBlockStepsFromTheHero)
{
    const DirtPathCase& c = GetParam();
    // The picture counts cells and the level wants tiles, hence the halves. The first row is read
    // for the width, so a room cannot be empty. The level stands away from the origin to show that
    // its position is taken into account.
    FakeTerrainLevel level(world, static_cast<int>(c.room[0].size()) / 2, static_cast<int>(c.room.size()) / 2,
                           {16.0f, -32.0f});
    DiggableTileSet dirt;
    level.Draw(c.room, &dirt);
    for (int y = 0; y < static_cast<int>(c.room.size()); ++y) {
        for (int x = 0; x < static_cast<int>(c.room[y].size()); ++x) {
            // Draw passes over 's', so these cells get their dirt here along with the property
            // that bars the path.
            if (c.room[y][x] == 's') {
                level.AddDirt(x, y, &dirt);
                level.m_Front->SetProperty(x, y, TileGrid::SNAKE_BODY);
            }
        }
    }
    // Shifted by the same offset as the level, as the call expects a world position.
    level.m_Front->GenerateDirtPathData(c.hero + engine::Vec2{16.0f, -32.0f}, c.numSide, c.numDown, c.numUp);
    // Values rise by two per block, so a corridor of four reads 0 2 4 6. A block with just three
    // dirt cells or a snake body is not entered, and what lies behind it stays unreached.
    EXPECT_EQ(FieldPicture(*level.m_Front), c.field);
    // The list of blocks still to visit has to be used up, or the next search would begin with
    // leftovers.
    EXPECT_TRUE(level.m_Front->m_PathCurrentList.empty());
}

// The hero stands in block (0, 2) unless the case says otherwise.
const DirtPathCase kDirtPathCases[] = {
    {"HeroInRowZeroKeepsTheOldField",
     {"dddddd", "dddddd", "dddddd", "dddddd", "dddddd", "dddddd"},
     {4.0f, -4.0f}, 0, 0, 2,
     "0 0 0\n0 0 0\n0 0 0\n"},
    {"NoDirtLeavesEveryBlockUnreached",
     {"......", "......", "......", "......", "......", "......"},
     {4.0f, -20.0f}, 2, 2, 2,
     "- - -\n- - -\n- - -\n"},
    {"TunnelCountsUpByTwo",
     {"........", "........", "dddddddd", "dddddddd", "........", "........"},
     {4.0f, -20.0f}, 0, 0, 0,
     "- - - -\n0 2 4 6\n- - - -\n"},
    {"SeedWindowIsZeroAroundTheHero",
     {"dddddddd", "dddddddd", "dddddddd", "dddddddd", "dddddddd", "dddddddd"},
     {20.0f, -20.0f}, 2, 2, 2,
     "0 0 0 2\n0 0 0 2\n0 0 0 2\n"},
    {"SnakeBodyCutsTheCorridor",
     {"........", "........", "ddsddddd", "ddsddddd", "........", "........"},
     {4.0f, -20.0f}, 0, 0, 0,
     "- - - -\n0 - - -\n- - - -\n"},
    {"ThreeQuarterBlockStopsThePath",
     {"........", "........", "dddddddd", "ddd.dddd", "........", "........"},
     {4.0f, -20.0f}, 0, 0, 0,
     "- - - -\n0 - - -\n- - - -\n"},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(DirtPaths, TileGridPathsTest, testing::ValuesIn(kDirtPathCases),
                         [](const testing::TestParamInfo<DirtPathCase>& info) { return std::string(info.param.name); });

class TileGridFloodFillTest : public engine::test::WorldTest {};

TEST_F(TileGridFloodFillTest, CrackConditionListsConnectedBreakableBlocksOfOneKind)
{
    FakeTerrainLevel level(world, 5, 2);
    AutoTilingSet set;
    // Row of five walls: crack, plain breakable of the same kind, crack, crack of another kind, crack.
    AutoTile* walls[5];
    for (int i = 0; i < 5; ++i) {
        walls[i] = &level.AddWall(2 * i, 0, &set);
        walls[i]->m_Breakable = true;
        // Wall 3 gets the other kind. Wall 4 has the first kind again and a crack, but can be
        // reached only through wall 3.
        walls[i]->m_Id = i == 3 ? 2 : 1;
    }
    // Another row below: an unbreakable wall under the first crack.
    AutoTile& solid = level.AddWall(0, 2, &set);
    // Same kind as the crack above it but not breakable, so it is kept out by that flag alone.
    solid.m_Id = 1;
    // Does nothing when called; the search below only asks whether a wall has a crack at all.
    struct Crack final : IWallCrackLink {
        bool ReplacesAutotileBorder() const override { return false; }
        void Hide() override {}
        void Hit() override {}
    } crack;
    for (int i : {0, 2, 3, 4}) walls[i]->m_Destructible = &crack;

    // Decides whether to step onto a wall, given the one it is reached from. The first wall has no
    // previous one, so null has to be accepted.
    auto flood = [](AutoTile* t, AutoTile* previous) {
        return t->m_Breakable && (!previous || previous->m_Id == t->m_Id);
    };
    // Decides only what is listed; a wall that fails here is still walked through.
    auto hasCrack = [](AutoTile* t, AutoTile*) { return t->m_Destructible != nullptr; };
    const std::vector<AutoTile*> found = level.m_Front->FloodFillFromTile(walls[0], flood, hasCrack, 2);
    // Through the plain block (walked, not listed) to the second crack; the other kind stops the fill.
    EXPECT_EQ(found, (std::vector<AutoTile*>{walls[0], walls[2]}));

    auto every = [](AutoTile*, AutoTile*) { return true; };
    // With everything listed, the order shows: the start first, then its left and its right
    // neighbour.
    EXPECT_EQ(level.m_Front->FloodFillFromTile(walls[1], flood, every, 2),
              (std::vector<AutoTile*>{walls[1], walls[0], walls[2]}));
    // A missing start gives an empty list and calls neither test, so callers may pass an empty
    // cell's null.
    EXPECT_TRUE(level.m_Front->FloodFillFromTile(nullptr, flood, every, 2).empty());
}

}  // namespace
