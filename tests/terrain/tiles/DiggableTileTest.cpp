/*
 * Builds small rooms of dirt in a FakeTerrainLevel, runs a DiggableTile or grid operation on them
 * and compares the cells, border pieces, slopes, groups or random draws that result. Many rooms
 * are drawn as text, one character per cell; a level built with a size of 2 by 2 holds 4 by 4
 * cells. One fixture supplies a dirt set with border pictures, the other a pair of sets that grow
 * slopes. Hooks and services set by a test are global and are put back at its end. Destroyed
 * objects go away when a frame runs, hence the RunFrame calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TerrainTestSupport.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {

// Tiles keep a pointer to their dirt set, so the two shared sets live in the fixture and outlast
// the levels, which are locals of the tests.
class DiggableTileTest : public engine::test::WorldTest {
protected:
    DiggableTileTest()
    {
        TerrainTemplates::RegisterAll();
        m_Set.m_Name = "test dirt";
        m_Set.m_DebrisName = "test debris";
        // Upper bound, not included, of the debris variant draw; HitTileDrawsArePinned expects to
        // see this 3.
        m_Set.m_DebrisTotal = 3;
        for (const char* name : {"flat side", "flat top", "flat bottom", "corner top", "corner bottom",
                                 "inside corner top", "inside corner bottom", "slope top", "slope bottom"}) {
            m_Set.m_DigBorderSprites.push_back({name, {std::string("pic ") + name}, {}});
        }
        // The dictionary is built from m_DigBorderSprites, so this has to follow the loop that
        // fills it.
        m_Set.CreateBorderDictionary();
        m_Other.m_Name = "other dirt";
        m_Other.m_Id = DiggableTileSet::COAL;
    }
    DiggableTileSet m_Set;
    DiggableTileSet m_Other;
};

TEST_F(DiggableTileTest, RowOutsideMovesIntoTheChainedGridOrIsLeftOutWithALogLine)
{
    // Each level is 8 by 6 cells. The offset of 48 is the height of one level, 6 rows of 8 units,
    // so the three stack without a gap.
    FakeTerrainLevel upper(world, 4, 3, {0.0f, 48.0f});
    FakeTerrainLevel level(world, 4, 3);
    FakeTerrainLevel lower(world, 4, 3, {0.0f, -48.0f});
    ChainGrids(upper, level);
    ChainGrids(level, lower);

    // Row -1 lies one above the first row and becomes -1 + 6 = 5 in the grid above. Grid, row and
    // level must change together, or the tile would claim a cell it does not occupy.
    DiggableTile& above = level.AddDirt(3, -1, &m_Set);
    EXPECT_EQ(above.m_TileGrid, upper.m_Front);
    EXPECT_EQ(above.yT, 5);   // the last row of the grid above
    EXPECT_EQ(above.m_Level, &upper);
    EXPECT_EQ(upper.m_Front->GetDiggableTile(3, 5, true), &above);

    // Row 6 is one past the last row and becomes 6 - 6 = 0 in the grid below.
    DiggableTile& below = level.AddDirt(2, 6, &m_Set);
    EXPECT_EQ(below.m_TileGrid, lower.m_Front);
    EXPECT_EQ(below.yT, 0);
    EXPECT_EQ(lower.m_Front->GetDiggableTile(2, 0, true), &below);

    FakeTerrainLevel alone(world, 4, 3);
    engine::LogCapture log;
    // The tile is still returned and names this grid, but it is entered neither in the cells nor
    // in the grid's tile list. The caller thus holds a valid reference to a tile that no look-up
    // finds.
    DiggableTile& out = alone.AddDirt(1, -1, &m_Set);
    EXPECT_EQ(log.Count("lies above its grid and no level is chained there"), 1);
    EXPECT_EQ(out.m_TileGrid, alone.m_Front);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 6; ++y) EXPECT_EQ(alone.m_Front->GetDiggableTile(x, y, true), nullptr);
    }
    EXPECT_TRUE(alone.m_Front->m_DiggableTiles.empty());
}

TEST_F(DiggableTileTest, InitAppliesTheSetKind)
{
    FakeTerrainLevel level(world, 2, 2);
    DiggableTileSet spiky, ash, mushdoom;
    spiky.m_Id = DiggableTileSet::SPIKY;
    ash.m_Id = DiggableTileSet::ASH;
    mushdoom.m_Id = DiggableTileSet::MUSHDOOM;
    DiggableTile& s = level.AddDirt(0, 0, &spiky);
    DiggableTile& a = level.AddDirt(1, 0, &ash);
    DiggableTile& m = level.AddDirt(2, 0, &mushdoom);
    // The kind takes effect while the tile is added, with no further call. The last check makes
    // sure the spiky tile picks up neither of the flags that belong to the other two kinds.
    EXPECT_EQ(level.m_Spikey, (std::vector<DiggableTile*>{&s}));
    EXPECT_TRUE(a.m_Burnt);
    EXPECT_TRUE(m.m_CanCreateGround);
    EXPECT_FALSE(s.m_Burnt || s.m_CanCreateGround);
}

// A cut draws 0..2 for debris (debris on 2, then its variant), then 0..6 for the dust puff,
// the puff draw made even when the puff is forced.
TEST_F(DiggableTileTest, HitTileDrawsArePinned)
{
    struct Case {
        int seed;
        bool forced;
    };
    std::vector<Case> cases;
    for (int seed = 1; seed <= 12; ++seed) {
        cases.push_back({seed, false});
        cases.push_back({seed, true});
    }
    bool sawDebris = false;
    bool sawNoDebris = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << (c.forced ? " forced" : ""));
        FakeTerrainLevel level(world, 2, 2);
        DiggableTile& tile = level.AddDirt(1, 1, &m_Set);
        // HitTile draws nothing for a tile without an object, so one is needed here;
        // HitTileWithoutObjectOnlyClearsTheCell covers the other case.
        tile.m_Go = &world.CreateObject("cell");
        engine::Random::InitState(c.seed);
        // Recording starts after the seeding and after the tile is built, so the list holds the
        // draws of HitTile alone.
        engine::RandomDrawRecorder recorder;
        tile.HitTile(nullptr, c.forced);
        const std::vector<engine::DrawRecord>& d = recorder.Draws();
        // Two is the smallest valid count, the debris chance and the puff. The assert ends the
        // test before d[1] is read from a shorter list.
        ASSERT_GE(d.size(), 2u);
        EXPECT_EQ(d[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(d[0].a, 0);
        EXPECT_EQ(d[0].b, 3);
        size_t next = 1;
        if (d[0].result == 2) {
            sawDebris = true;
            EXPECT_EQ(d[1].a, 0);
            EXPECT_EQ(d[1].b, 3);   // the debris variant; no pool, so no speeds are drawn
            next = 2;
        } else {
            sawNoDebris = true;
        }
        // With debris, next is 2 and three draws are expected; without it, next is 1 and two are.
        // The count is exact because an extra or missing draw would shift the results of whatever
        // draws next from the same generator.
        ASSERT_EQ(d.size(), next + 1);
        EXPECT_EQ(d[next].a, 0);
        EXPECT_EQ(d[next].b, 7);
        EXPECT_EQ(level.m_Front->GetDiggableTile(1, 1, true), nullptr);
        EXPECT_FALSE(tile.m_Go);
    }
    // If the seeds showed one outcome only, the other branch of the loop would go untested without
    // notice.
    EXPECT_TRUE(sawDebris && sawNoDebris) << "pick seeds that show both debris outcomes";
}

// Debris flies away from the direction the hero holds: the horizontal speed first, then the upward.
TEST_F(DiggableTileTest, DebrisFliesAwayFromTheHeldDirection)
{
    // Registered before the pool is made, since the pool entry names this template as its variant.
    engine::Templates::Register("t test debris", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>();
    });
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_dirt_debris";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(
        pooltest::PoolScope::Entries{R"({"name": "test debris", "total": 1, "expandPool": true, "variants": ["t test debris"]})"},
        world, dir);
    ASSERT_NE(pool.pool, nullptr);
    // Matches the single variant in the pool entry. The variant is still drawn, which keeps the
    // two speeds at positions 2 and 3 of the draws.
    m_Set.m_DebrisTotal = 1;
    using Held = TerrainHeroServices::Held;
    struct Case {
        const char* name;
        Held held;
        float x0, x1, y0, y1;
    };
    // With right held the horizontal range is -130 to 0, so debris goes left; with left held it is
    // 0 to 130. The upward ranges are not twins: the top is 220 for right and 200 for left.
    const Case cases[] = {
        {"nothing held", Held::NONE, -40.0f, 40.0f, 90.0f, 280.0f},
        {"right held", Held::RIGHT, -130.0f, 0.0f, 30.0f, 220.0f},
        {"left held", Held::LEFT, 0.0f, 130.0f, 30.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainHeroLink::Services().heldDirection = [held = c.held] { return held; };
        FakeTerrainLevel level(world, 2, 2);
        DiggableTile& tile = level.AddDirt(1, 1, &m_Set);
        tile.m_SpawnParticlesWhenDestroyed = true;
        // A seed whose first draw in 0..2 is 2: debris flies.
        int32_t seed = 1;
        // Searching for a seed keeps the test free of assumptions about which seed gives which
        // number. Each try seeds anew, so the draw examined is the first one of that seed.
        for (;; ++seed) {
            engine::Random::InitState(seed);
            if (engine::Random::Range(0, 3) == 2) break;
        }
        // The search has used up the draw it looked for. Setting the same seed again lets
        // CreateDebris meet that 2 as its own first draw.
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder recorder;
        tile.CreateDebris();
        const std::vector<engine::DrawRecord>& d = recorder.Draws();
        ASSERT_EQ(d.size(), 4u);
        EXPECT_EQ(d[2].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(d[2].a, c.x0);
        EXPECT_EQ(d[2].b, c.x1);
        EXPECT_EQ(d[3].a, c.y0);
        EXPECT_EQ(d[3].b, c.y1);
        TerrainHeroLink::Reset();
    }
}

// A forced dust puff comes out of the shared pool, whose entries are keyed by name and variant.
TEST_F(DiggableTileTest, AForcedDustPuffComesFromTheSharedPool)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_dirt_dust";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(world, dir, {"dust puff"});
    ASSERT_NE(pool.pool, nullptr);
    FakeTerrainLevel level(world, 2, 2);
    DiggableTile& tile = level.AddDirt(1, 1, &m_Set);
    tile.m_Go = &world.CreateObject("cell");
    // Forcing takes chance out of the result: whatever the puff draw gives, one puff must be live.
    tile.HitTile(nullptr, true);
    EXPECT_EQ(pool.Live("dust puff"), 1);
}

TEST_F(DiggableTileTest, HitTileWithoutObjectOnlyClearsTheCell)
{
    FakeTerrainLevel level(world, 2, 2);
    DiggableTile& tile = level.AddDirt(0, 0, &m_Set);
    engine::RandomDrawRecorder recorder;
    tile.HitTile(nullptr, true);
    // Without an object there is no draw even though the puff is forced, yet the cell is emptied
    // all the same.
    EXPECT_EQ(recorder.Count(), 0);
    EXPECT_EQ(level.m_Front->GetDiggableTile(0, 0, true), nullptr);
}

// Rooms as pictures; after the isolated-cell pass over the whole room the cells left.
TEST_F(DiggableTileTest, IsolatedCellsGo)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    // The cells that stay in these rooms are those lying in some 2 by 2 block of the same dirt.
    // The column of four shows that length alone does not save a cell, and the last room that dirt
    // of another set does not complete a block for 'd'.
    const Case cases[] = {
        {"a lone cell", {"....", ".d..", "....", "...."}, {"....", "....", "....", "...."}},
        {"a one-wide column", {".d..", ".d..", ".d..", ".d.."}, {"....", "....", "....", "...."}},
        {"a 2 x 2 block stays", {"....", ".dd.", ".dd.", "...."}, {"....", ".dd.", ".dd.", "...."}},
        {"a sliver on a block", {"dddd", "dddd", "d...", "...."}, {"dddd", "dddd", "....", "...."}},
        {"other dirt does not count", {"oooooo", "oooooo", "oodooo", "oooooo", "oooooo", "oooooo"},
         {"oooooo", "oooooo", "oo.ooo", "oooooo", "oooooo", "oooooo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int cells = static_cast<int>(c.before.size());
        // Sizes are given in pairs of cells, so the side of the picture is halved: 4 becomes 2 and
        // 6 becomes 3.
        FakeTerrainLevel level(world, cells / 2, cells / 2);
        level.Draw(c.before, &m_Set, &m_Other);
        DiggableTile::RemoveIsolatedTilesFromPosition(level, 2, 2, 6, -1);
        for (int y = 0; y < cells; ++y) {
            std::string row;
            for (int x = 0; x < cells; ++x) {
                const DiggableTile* t = level.m_Front->GetDiggableTile(x, y, true);
                // Turns the cells back into the letters of the pictures, so a mismatch prints as a
                // readable row.
                row += !t ? '.' : t->m_DiggableTileSet == &m_Other ? 'o' : 'd';
            }
            EXPECT_EQ(row, c.after[y]) << "row " << y;
        }
    }
}

TEST_F(DiggableTileTest, SlopesGoWithoutTheirFilledDiagonalOrNextToAnotherSlope)
{
    FakeTerrainLevel level(world, 3, 3);
    level.Draw({"......", "dddd..", "ddddd.", "dddd..", "......", "......"}, &m_Set);
    DiggableTile& gone = level.AddDirt(4, 3, &m_Set);
    gone.m_IsTriangle = true;
    gone.ANGLE = 90.0f;   // filled corner bottom-right: its diagonal (5, 4) is open
    EXPECT_TRUE(gone.CheckForTileToRemove());
    EXPECT_EQ(level.m_Front->GetDiggableTile(4, 3, true), nullptr);

    // Angle 0 fills the bottom-left corner, so the diagonal that must hold dirt lies down and to
    // the left: from (4, 1) to (3, 2).
    DiggableTile& kept = level.AddDirt(4, 1, &m_Set);
    kept.m_IsTriangle = true;
    kept.ANGLE = 0.0f;   // diagonal (3, 2) holds dirt
    EXPECT_FALSE(kept.CheckForTileToRemove());
    DiggableTile& neighbour = level.AddDirt(5, 1, &m_Set);
    neighbour.m_IsTriangle = true;
    // The same call returned false a moment ago. The diagonal is unchanged; the slope now standing
    // beside it is enough to remove the tile.
    EXPECT_TRUE(kept.CheckForTileToRemove());
}

TEST_F(DiggableTileTest, NeighbourClassification)
{
    FakeTerrainLevel level(world, 2, 2);
    AutoTilingSet walls;
    DiggableTileSet shows;
    shows.m_Id = DiggableTileSet::MAGIC;
    shows.m_OtherDirtHasBorders = true;
    // '#' is drawn with walls and 'o' with shows. The tested cell (0, 1) lies on the left edge,
    // and its neighbours outside the grid add no bits to the mask.
    level.Draw({"#o..", "dd..", "....", "...."}, &m_Set, &shows, &walls);
    DiggableTile& cell = *level.m_Front->GetDiggableTile(0, 1, true);
    // Wall above counts as filled, the magic dirt at top-right as open, the right cell as filled.
    EXPECT_EQ(cell.GetBitTileInfo(false), DiggableTile::TOP + DiggableTile::RIGHT);
    // A neighbour that counts as filled answers 2 and an open one 0, in agreement with the mask.
    EXPECT_EQ(cell.GetTilesInfo(DiggableTile::TOP), 2);
    EXPECT_EQ(cell.GetTilesInfo(DiggableTile::TOP_RIGHT), 0);
    EXPECT_EQ(cell.GetTilesInfo(DiggableTile::RIGHT), 2);
    // The flag turns the wall above from filled to open, so the TOP bit leaves the mask, while the
    // dirt on the right still counts.
    cell.m_AllowBordersNextToSolidTiles = true;
    EXPECT_EQ(cell.GetBitTileInfo(false), DiggableTile::RIGHT);
    EXPECT_EQ(cell.GetTilesInfo(DiggableTile::TOP), 0);
}

// Joins the names in the order of m_BorderTiles, so a comparison checks the order of the pieces as
// well as their choice and mirroring.
std::string Pieces(const DiggableTile& t)
{
    std::string out;
    for (const DiggableTile::BORDER_TILE& b : t.m_BorderTiles) {
        if (!out.empty()) out += " + ";
        out += b.name + (b.flipX ? " (mirrored)" : "");
    }
    return out.empty() ? "none" : out;
}

TEST_F(DiggableTileTest, BorderChoice)
{
    struct Case {
        const char* name;
        std::vector<std::string> room;
        int x, y;
        const char* pieces;
    };
    // A mask adds one weight per filled neighbour, 255 for all eight. In the first mask room
    // top-right (4) and bottom-left (32) are open: 255 - 4 - 32 = 219, and each gap yields one
    // inside corner. With top-left and bottom-right open it is 255 - 1 - 128 = 126, with
    // bottom-left alone 255 - 32 = 223. Pictures are made for an opening on the right; one on the
    // left uses the same picture mirrored.
    const Case cases[] = {
        {"strip middle", {"......", "dddddd", "......"}, 2, 1, "flat top"},
        {"strip end open right", {"......", "dddd..", "......"}, 3, 1, "corner top"},
        {"strip start open left", {"......", "..dddd", "......"}, 2, 1, "corner top (mirrored)"},
        {"mask 219", {"dd..", "ddd.", ".ddd", "...."}, 1, 1, "inside corner top + inside corner bottom (mirrored)"},
        {"mask 126", {".ddd", "dddd", "dd..", "...."}, 1, 1, "inside corner top (mirrored) + inside corner bottom"},
        {"mask 223", {"ddd.", "ddd.", ".ddd", "...."}, 1, 1, "inside corner bottom (mirrored)"},
        {"right side open", {"dd..", "dd..", "dd..", "...."}, 1, 1, "flat side"},
        {"left side open", {".dd.", ".dd.", ".dd.", "...."}, 1, 1, "flat side (mirrored)"},
        {"underside", {"ddd.", "ddd.", "....", "...."}, 1, 1, "flat bottom"},
        {"underside at the open left edge", {"ddd.", "ddd.", "....", "...."}, 0, 1, "corner bottom (mirrored)"},
        {"enclosed", {"ddd.", "ddd.", "ddd.", "...."}, 1, 1, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerrainLevel level(world, 3, 2);
        level.Draw(c.room, &m_Set);
        DiggableTile* cell = level.m_Front->GetDiggableTile(c.x, c.y, true);
        ASSERT_NE(cell, nullptr);
        // A cell open both above and below, as in the strips, gets the top piece alone; the bottom
        // piece appears where the cell above is filled. For the cell at x 0 the outside of the
        // grid counts as open.
        cell->GenerateBorders(false, false);
        EXPECT_EQ(Pieces(*cell), c.pieces);
    }
}

TEST_F(DiggableTileTest, EnclosedCellKeepsItsPiecesUnlessItMayCreateGround)
{
    FakeTerrainLevel level(world, 2, 2);
    level.Draw({"ddd.", "ddd.", "ddd.", "...."}, &m_Set);
    DiggableTile& cell = *level.m_Front->GetDiggableTile(1, 1, true);
    // Plants a piece that an enclosed cell would not choose, so the calls below show whether it is
    // kept or cleared.
    cell.CreateBorder("flat top", false, false);
    // With the first argument false the mask is stored but the pieces stay, so a false result does
    // not mean that the cell has no pieces.
    EXPECT_FALSE(cell.GenerateBorders(false, false));
    EXPECT_EQ(cell.m_BitTileInfo, 255);
    EXPECT_EQ(Pieces(cell), "flat top");
    EXPECT_TRUE(cell.GenerateBorders(true, false));
    EXPECT_EQ(Pieces(cell), "none");
}

TEST_F(DiggableTileTest, SameBorderKeepsItsPieceAndNoStageDestroysReturnedOnes)
{
    FakeTerrainLevel level(world, 2, 2);
    level.Draw({"....", "dddd", "....", "...."}, &m_Set);
    DiggableTile& cell = *level.m_Front->GetDiggableTile(1, 1, true);
    cell.GenerateBorders(false, false);
    ASSERT_EQ(cell.m_BorderTiles.size(), 1u);
    engine::SceneObject* piece = cell.m_BorderTiles[0].go.Get();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->Name(), "Dirt border");
    // The centre of cell (1, 1): 1 * 8 + 4 = 12 to the right and the same distance down, where y
    // is negative.
    EXPECT_EQ(piece->LocalPosition(), (engine::Vec3{12.0f, -12.0f, -1.0f}));
    cell.GenerateBorders(false, false);
    // Generating again with nothing changed must reuse the very same object, hence the comparison
    // of pointers.
    EXPECT_EQ(cell.m_BorderTiles[0].go.Get(), piece);
    // A Handle turns false once its object is destroyed, so it can be tested after the frame, when
    // the raw pointer may no longer be used.
    const engine::Handle<engine::SceneObject> handle(piece);
    cell.CreateBorder("flat bottom", false, false);
    RunFrame(0.02);
    EXPECT_FALSE(handle);
}

TEST_F(DiggableTileTest, MissingBorderPicturesLogOncePerSetAndName)
{
    FakeTerrainLevel level(world, 2, 2);
    DiggableTileSet bare;
    bare.m_Name = "bare dirt";
    level.Draw({"....", "dddd", "....", "...."}, &bare);
    engine::LogCapture log;
    // Both cells lie inside the strip and ask for "flat top", so two failed look-ups must share
    // one log line.
    for (int x = 1; x < 3; ++x) level.m_Front->GetDiggableTile(x, 1, true)->GenerateBorders(false, false);
    EXPECT_EQ(log.Count("dirt set \"bare dirt\" has no border pictures named \"flat top\""), 1);
}

} // namespace

namespace {

class TriangleCornerTest : public engine::test::WorldTest {
protected:
    TriangleCornerTest()
    {
        TerrainTemplates::RegisterAll();
        m_Set.m_AddRoundedCorners = true;
        m_Set.m_TriangleTile_prefab = std::string(TerrainTemplates::kSlope);
        // Copied after the slope settings are made, so both sets can grow slopes and differ in
        // kind alone. Where the two meet and no slope appears, the mix of kinds is the cause and
        // not a missing prefab.
        m_Coal = m_Set;
        m_Coal.m_Id = DiggableTileSet::COAL;
    }
    // Lists the slopes row by row from the top as "(x,y angle)", the angle cut to a whole number.
    // A room without slopes gives an empty string.
    static std::string Slopes(const FakeTerrainLevel& level)
    {
        std::string out;
        for (int y = 0; y < level.m_Front->Height(); ++y) {
            for (int x = 0; x < level.m_Front->Width(); ++x) {
                const DiggableTile* t = level.m_Front->GetDiggableTile(x, y, true);
                if (t && t->m_IsTriangle) {
                    out += "(" + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(static_cast<int>(t->ANGLE)) + ")";
                }
            }
        }
        return out;
    }
    DiggableTileSet m_Set;
    DiggableTileSet m_Coal;
};

TEST_F(TriangleCornerTest, CornersFillInnerRightAngles)
{
    struct Case {
        const char* name;
        std::vector<std::string> room;
        const char* slopes;
    };
    // The angle tells the filled corner: 0 is bottom-left, 90 bottom-right, -90 top-left. In the
    // first room (0, 1), (0, 2) and (1, 2) surround the empty (1, 1), so a slope with angle 0 goes
    // there. In the fourth room a slope hanging from (1, 0) would fit the same cell, but a cell
    // holds one tile and the bottom-left slope comes first.
    const Case cases[] = {
        {"a step", {"....", "d...", "dd..", "...."}, "(1,1 0)"},
        {"a step the other way", {"....", "...d", "..dd", "...."}, "(2,1 90)"},
        {"under an overhang", {"....", "dd..", "d...", "...."}, "(1,2 -90)"},
        {"a step above and below: the first slope fills the cell", {"dd..", "d...", "dd..", "...."}, "(1,1 0)"},
        {"at the left edge nothing beside", {"....", "d...", "d...", "...."}, ""},
        {"other dirt makes none", {"....", "o...", "dd..", "...."}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerrainLevel level(world, 2, 2);
        level.Draw(c.room, &m_Set, &m_Coal);
        level.m_Front->AddTriangleCornersFromPosition(1, 1, 3, -1, false, false);
        EXPECT_EQ(Slopes(level), c.slopes);
    }
}

TEST_F(TriangleCornerTest, InitialListLooksAtTheOneCellAndGrows)
{
    FakeTerrainLevel level(world, 2, 2);
    level.Draw({"....", "d..d", "dddd", "...."}, &m_Set);
    // With the initial flag set the reach of 5 has no effect: (3, 1) would give a mirrored slope
    // at (2, 1), yet only the one beside the named cell (0, 1) appears. The new tile is also
    // entered in the level's initial list.
    level.m_Front->AddTriangleCornersFromPosition(0, 1, 5, 5, true, false);
    EXPECT_EQ(Slopes(level), "(1,1 0)");
    ASSERT_EQ(level.m_Initial.size(), 1u);
    EXPECT_TRUE(level.m_Initial[0]->m_IsTriangle);
    ASSERT_NE(level.m_Initial[0]->m_Go.Get(), nullptr);
    EXPECT_EQ(level.m_Initial[0]->m_Go->LocalPosition(), (engine::Vec3{12.0f, -12.0f, 0.0f}));
}

TEST_F(TriangleCornerTest, ASlopeOnMovingDirtRidesWithTheDiagonalOnlyWhenTheDirtMovesUpOrDown)
{
    using DIRECTION = MovingProperty::DIRECTION;
    struct Case {
        DIRECTION supportDirection;
        int expectedGroup;   // 0: the tile it grew from, 2: the diagonal
    };
    const Case cases[] = {{DIRECTION::LEFT, 0}, {DIRECTION::RIGHT, 0}, {DIRECTION::UP, 2}, {DIRECTION::DOWN, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.supportDirection));
        FakeTerrainLevel level(world, 2, 2);
        level.Draw({"....", "d...", "dd..", "...."}, &m_Set);
        // The tile, its support below and the diagonal each ride a group of their own.
        MovingDiggableTileGroup* groups[3];
        const Int2 cells[3] = {{0, 1}, {0, 2}, {1, 2}};
        // Membership is held on both sides, as a pointer in the tile and an entry in the group's
        // list, so both are set here and both are checked below.
        for (int i = 0; i < 3; ++i) {
            groups[i] = &world.CreateObject("group").AddComponent<MovingDiggableTileGroup>();
            DiggableTile* tile = level.m_Front->GetDiggableTile(cells[i].x, cells[i].y, true);
            tile->m_MovingDiggableTileGroup = groups[i];
            groups[i]->m_DiggableTiles.push_back(tile);
        }
        // The tile's own group has no direction; the one that varies is that of the support at (0,
        // 2). Left or right keeps the slope in group 0, up or down puts it in group 2 with (1, 2),
        // the cell right beneath it.
        groups[0]->m_Direction = DIRECTION::NONE;
        groups[1]->m_Direction = c.supportDirection;
        level.m_Front->AddTriangleCornersFromPosition(0, 1, 0, 0, false, false);
        DiggableTile* slope = level.m_Front->GetDiggableTile(1, 1, true);
        ASSERT_NE(slope, nullptr);
        ASSERT_TRUE(slope->m_IsTriangle);
        EXPECT_EQ(slope->m_MovingDiggableTileGroup, groups[c.expectedGroup]);
        for (int i = 0; i < 3; ++i) {
            const bool member = std::find(groups[i]->m_DiggableTiles.begin(), groups[i]->m_DiggableTiles.end(), slope) !=
                                groups[i]->m_DiggableTiles.end();
            EXPECT_EQ(member, i == c.expectedGroup) << i;
        }
        // The lists are emptied first so the groups hold no tiles when they go, and the frame runs
        // while this round's level still exists.
        for (MovingDiggableTileGroup* group : groups) {
            group->m_DiggableTiles.clear();
            engine::Destroy(&group->GetObject());
        }
        RunFrame(0.02);
    }
}

} // namespace

TEST_F(DiggableTileTest, AFloodedBodyJoinsItsGroupInDepthFirstOrder)
{
    // Left, right, above, below, each cell joining when it is reached: a 3 by 3 body flooded from
    // its top-left cell snakes along the top row and back along the middle one.
    FakeTerrainLevel level(world, 3, 3);
    for (int y = 0; y < 3; ++y) {
        // The bottom-right cell belongs to the other set and must still join, so the flood follows
        // connected dirt and not its kind.
        for (int x = 0; x < 3; ++x) level.AddDirt(x, y, x == 2 && y == 2 ? &m_Other : &m_Set);
    }
    DiggableTile* start = level.m_Front->GetDiggableTile(0, 0, true);
    // Given no group to join, the flood creates the one it returns.
    MovingDiggableTileGroup* group = start->FloodTileForMovingGroup(nullptr);
    ASSERT_NE(group, nullptr);
    // From (2, 0) the left cell is taken and the right one empty, so the flood goes down to (2,
    // 1), left to (0, 1), down to (0, 2) and right to (2, 2). Visiting neighbours in another order
    // would change this list.
    const Int2 expected[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
    ASSERT_EQ(group->m_DiggableTiles.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const DiggableTile* cell = group->m_DiggableTiles[i];
        EXPECT_EQ(cell->xT, expected[i].x);
        EXPECT_EQ(cell->yT, expected[i].y);
        EXPECT_EQ(cell->m_MovingDiggableTileGroup, group);
        EXPECT_TRUE(cell->m_HasBeenFloodFilledForPath);
    }
    EXPECT_EQ(group->m_MoveSpeed, 0.0f);
    EXPECT_EQ(group->m_Direction, MovingProperty::DIRECTION::RIGHT);
    EXPECT_EQ(group->m_UpdateFrequency, 2);
    // The group lets go of its cells before the level's cells are freed.
    engine::Destroy(&group->GetObject());
    RunFrame(0.02);
}

// A throwable in a cell is handed to the enemy code to be freed whether the cell is dug or only
// goes, and the cell reports it had something inside; an empty cell reports nothing.
TEST_F(DiggableTileTest, AThrowableInsideIsFreedWhenItsCellGoes)
{
    FakeTerrainLevel level(world, 2, 2);
    std::vector<const Projectile*> freed;
    // The hook is static while its lambda refers to a local vector, so it has to be reset before
    // the test ends.
    DiggableTile::s_FreeBuriedProjectile = [&freed](Projectile& p) { freed.push_back(&p); };
    // The terrain only passes the throwable on; any object stands in for one here.
    int marker = 0;
    // Serves only as an address to compare. No Projectile lives there, so the hook must not read
    // through its argument.
    Projectile* const inside = reinterpret_cast<Projectile*>(&marker);
    for (const bool dug : {true, false}) {
        freed.clear();
        DiggableTile& tile = level.AddDirt(0, 0, &m_Set);
        tile.m_ProjectileInside = inside;
        EXPECT_TRUE(tile.CheckForElementToRemove(dug)) << "dug " << dug;
        ASSERT_EQ(freed.size(), 1u) << "dug " << dug;
        EXPECT_EQ(freed[0], inside);
        tile.m_ProjectileInside = nullptr;
        EXPECT_FALSE(tile.CheckForElementToRemove(dug));
        EXPECT_EQ(freed.size(), 1u);
        // Empties cell (0, 0), where the next round places its own tile.
        tile.HitTile(nullptr, false);
    }
    DiggableTile::s_FreeBuriedProjectile = {};
}
