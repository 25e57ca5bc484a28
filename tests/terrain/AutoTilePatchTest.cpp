/*
 * Checks the decorative patches that AddPatch lays along the edge of a group of walls: which
 * pieces appear, where they sit and which random numbers they use up. Levels are drawn as rows of
 * characters, built into walls, and a patch is started from one chosen tile. Pieces are then read
 * back from the walls that own them. The draw order is checked as strictly as the pictures,
 * because one draw more or less shifts every later result of the same seed. The theme is shared
 * global state, and it decides whether mushrooms grow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/SpringyMushroom.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TerrainTestSupport.hpp"

namespace {

const char* const kPieceNames[] = {"top", "right", "left", "bottom", "corner top right", "corner top left",
                                   "anticorner top right", "anticorner top left", "anticorner bottom right",
                                   "anticorner bottom left"};

// A laid piece as the tests compare it: the cell of the wall that owns it and the name of its
// picture, which is empty when the piece has no sprite.
struct Piece {
    int x;   // cells
    int y;
    std::string picture;
    bool operator==(const Piece&) const = default;
};

// Lets a failed comparison print cells and picture names in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const Piece& p) { return os << "(" << p.x << ", " << p.y << ") " << p.picture; }

class AutoTilePatchTest : public engine::test::WorldTest {
protected:
    AutoTilePatchTest()
    {
        TerrainTemplates::RegisterAll();
        // Any theme but the mushroom one keeps mushrooms off the pieces; the destructor puts the
        // shared value back.
        StageLink::Theme() = ThemeId::WATER;
    }
    ~AutoTilePatchTest() override { StageLink::Theme() = ThemeId::MUSHROOM; }

    // Each name gets exactly one picture, so the random pick has one outcome and the expected
    // pictures can be written down. Without end pictures a patch has nothing to close with, which
    // is a case of its own.
    static AutoTilingSet MakeSet(bool endPictures)
    {
        AutoTilingSet set;
        set.m_Name = "patch walls";
        set.SIZE = 2;
        for (const char* name : kPieceNames) {
            const std::string n = name;
            set.m_AddedLayerSprites.push_back({n, {"pic " + n}, {}});
            if (endPictures) set.m_AddedLayerSprites.push_back({n + " end", {"pic " + n + " end"}, {}});
        }
        // Only these three have a start picture, so no corner piece has one to begin a patch with.
        for (const char* name : {"top", "right", "left"}) {
            const std::string n = name;
            set.m_AddedLayerSprites.push_back({n + " start", {"pic " + n + " start"}, {}});
        }
        set.m_SpringyMushroom_prefabs = {std::string(SpringyMushroom::kTemplateName)};
        // Comes after the lists are filled; a test that adds pictures later has to call it again.
        set.Init();
        return set;
    }

    // One character per editor tile: '#' a wall.
    static void Build(FakeTerrainLevel& level, const std::vector<std::string>& rows, const AutoTilingSet* set)
    {
        for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                // Characters are tiles and walls are placed in cells, two per tile: column 3 of
                // row 2 becomes cell (6, 4).
                if (rows[y][x] == '#') level.AddWall(2 * x, 2 * y, set);
            }
        }
        // A second pass, so that each wall is worked out with all its neighbours in place.
        for (auto& wall : level.m_Walls) wall->CalculateBitTileValue();
    }

    // Pieces come in the order the walls were added, row by row from the top, and not in the order
    // the patch laid them.
    static std::vector<Piece> Pieces(const FakeTerrainLevel& level)
    {
        std::vector<Piece> pieces;
        for (const auto& wall : level.m_Walls) {
            engine::SceneObject* piece = wall->GetExtras().m_AddedLayerObject.Get();
            // A dropped patch may leave pieces that are marked destroyed but not yet gone, and
            // those do not count.
            if (!piece || piece->IsDestroyed()) continue;
            const auto* r = piece->GetComponent<engine::SpriteRenderer>();
            pieces.push_back({wall->xT, wall->yT, r && r->GetSprite() ? r->GetSprite()->name : std::string()});
        }
        return pieces;
    }
};

const std::vector<std::string> kFlatTop = {"......", "......", "######", "######"};
// The inner corner of the step is tile (4, 2), cell (8, 4). A patch started at cell (6, 4) meets
// it after one tile, too soon for a piece on every second tile, so it begins at (4, 4) instead.
const std::vector<std::string> kPatchStep = {"....####", "....####", "########", "########"};
// The same corner right beside the left edge: stepping back from tile 0 finds no tile, and no
// patch is laid.
const std::vector<std::string> kStepAtTheEdge = {".#####", ".#####", "######", "######"};
// The left side of the column runs from cell (4, 2) down to (4, 20).
const std::vector<std::string> kColumn = {"....", "..##", "..##", "..##", "..##", "..##",
                                          "..##", "..##", "..##", "..##", "..##"};

TEST_F(AutoTilePatchTest, WalksLayPiecesEverySecondTileAndKeepOrDropThePatch)
{
    struct Case {
        const char* what;
        const std::vector<std::string>* rows;
        int startX, startY;   // cells
        // A maximum of 0 sets no limit. A minimum of 0 still asks for three pieces: three stand on
        // the flat top and two are dropped, while a minimum of 2 lets two stand.
        int maxLen, minLen, minVert;
        bool endPictures;
        std::vector<Piece> pieces;   // rows from the top, each from the left
    };
    // Pieces are four cells apart. The column is walked upwards, so the start picture comes last
    // in its list: from row 20 the pieces sit at 20, 16, 12, 8 and 4. Starting one piece higher,
    // with the same vertical minimum of 3, keeps nothing.
    const std::vector<Case> cases = {
        {"a flat top to its end", &kFlatTop, 0, 4, 0, 0, 0, true,
         {{0, 4, "pic top start"}, {4, 4, "pic top"}, {8, 4, "pic top end"}}},
        {"stops at its length", &kFlatTop, 0, 4, 2, 2, 0, true, {{0, 4, "pic top start"}, {4, 4, "pic top end"}}},
        {"too short is dropped", &kFlatTop, 0, 4, 2, 0, 0, true, {}},
        {"no end picture loses the last piece", &kFlatTop, 0, 4, 0, 2, 0, false,
         {{0, 4, "pic top start"}, {4, 4, "pic top"}}},
        {"no end picture, then too short", &kFlatTop, 0, 4, 0, 0, 0, false, {}},
        {"an inner corner at once restarts one tile back", &kPatchStep, 6, 4, 0, 0, 0, true,
         {{8, 2, "pic left end"}, {4, 4, "pic top start"}, {8, 4, "pic anticorner top left"}}},
        {"no tile behind: no patch", &kStepAtTheEdge, 0, 4, 0, 0, 0, true, {}},
        {"two side pieces before a corner are too few", &kColumn, 4, 16, 0, 0, 3, true, {}},
        {"three side pieces turn the corner", &kColumn, 4, 20, 0, 0, 3, true,
         {{4, 4, "pic left end"}, {4, 8, "pic left"}, {4, 12, "pic left"}, {4, 16, "pic left"},
          {4, 20, "pic left start"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoTilingSet set = MakeSet(c.endPictures);
        set.m_AddedLayerMaxLength = c.maxLen;
        set.m_AddedLayerMinLength = c.minLen;
        set.m_AddedLayerMinVerticalLength = c.minVert;
        // A new level for each case, because tiles stay marked after a patch and would block the
        // next one.
        FakeTerrainLevel level(world, static_cast<int>((*c.rows)[0].size()), static_cast<int>(c.rows->size()));
        Build(level, *c.rows, &set);
        AutoTile* start = level.m_Front->GetAutoTileWithinLevel(c.startX, c.startY);
        ASSERT_NE(start, nullptr);
        start->AddPatch();
        EXPECT_EQ(Pieces(level), c.pieces);
    }
}

TEST_F(AutoTilePatchTest, CoveredTilesAndTheirNeighboursStayMarkedEvenWhenDropped)
{
    AutoTilingSet set = MakeSet(true);
    set.m_AddedLayerMinLength = 5;   // the flat top gives three: dropped
    FakeTerrainLevel level(world, 6, 4);
    Build(level, kFlatTop, &set);
    level.m_Front->GetAutoTileWithinLevel(0, 4)->AddPatch();
    // Every tile of the top row and of the row below is marked, though pieces were only tried at
    // cells 0, 4 and 8.
    for (int x = 0; x < 12; x += 2) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(level.m_Front->GetAutoTileWithinLevel(x, 4)->m_HasExtraLayerTile);
        EXPECT_TRUE(level.m_Front->GetAutoTileWithinLevel(x, 6)->m_HasExtraLayerTile);
    }
    EXPECT_TRUE(Pieces(level).empty());
    // A second attempt over marked tiles lays nothing and draws nothing.
    engine::RandomDrawRecorder recorder;
    // A refused attempt must not use up random numbers, or everything drawn after it would change.
    level.m_Front->GetAutoTileWithinLevel(0, 4)->AddPatch();
    EXPECT_EQ(recorder.Count(), 0);
}

TEST_F(AutoTilePatchTest, PiecesSitOnTheBorderAndLeftPiecesAreMirrored)
{
    AutoTilingSet set = MakeSet(true);
    for (const char* name : {"top", "side", "anticorner top", "corner top"}) set.m_BorderSprites.push_back({name, {name}, {}});
    // MakeSet has already run Init with no border pictures, so the lookup is emptied before it is
    // built again.
    set.m_BorderSprites_dict.clear();
    set.Init();
    // An origin away from zero, so that mixing up level and world positions would show.
    FakeTerrainLevel level(world, 8, 4, {100.0f, -50.0f});
    Build(level, kPatchStep, &set);
    // The borders have to exist before the check, as each piece's position is measured against its
    // wall's border.
    for (auto& wall : level.m_Walls) wall->GenerateBorders();
    level.m_Front->GetAutoTileWithinLevel(6, 4)->AddPatch();
    struct Expect {
        int x, y;
        engine::Vec3 offset;
        float scaleX;
    };
    // The plain top piece keeps its scale; the inner corner and the side piece, both left ones,
    // are flipped. The side piece also sits 16 above its border.
    for (const Expect& e : {Expect{4, 4, {0, 0, 0}, 1.0f}, Expect{8, 4, {0, 0, 0}, -1.0f}, Expect{8, 2, {0, 16, 0}, -1.0f}}) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y);
        AutoTile* wall = level.m_Front->GetAutoTileWithinLevel(e.x, e.y);
        ASSERT_TRUE(wall->GetExtras().m_AddedLayerObject);
        ASSERT_NE(wall->m_BorderSpriteRenderer, nullptr);
        const engine::Vec3 border = wall->m_BorderSpriteRenderer->GetObject().Position();
        EXPECT_EQ(wall->GetExtras().m_AddedLayerObject->Position(), border + e.offset);
        EXPECT_EQ(wall->GetExtras().m_AddedLayerObject->LocalScale().x, e.scaleX);
        // Pieces hang under the level object and not under their wall.
        EXPECT_EQ(wall->GetExtras().m_AddedLayerObject->Parent(), &level.LevelObject());
    }
}

TEST_F(AutoTilePatchTest, EveryPieceDrawsItsPictureAndTheMushroomChanceOutsideTheMushroomTheme)
{
    AutoTilingSet set = MakeSet(true);
    FakeTerrainLevel level(world, 6, 4);
    Build(level, kFlatTop, &set);
    engine::RandomDrawRecorder recorder;
    level.m_Front->GetAutoTileWithinLevel(0, 4)->AddPatch();
    const std::vector<engine::DrawRecord>& d = recorder.Draws();
    // Three pieces with two draws each, plus one: 7. The last piece first draws its ordinary
    // picture and then its end picture, which replaces it.
    ASSERT_EQ(d.size(), 7u);   // picture and chance per piece, then the end picture
    for (int piece = 0; piece < 3; ++piece) {
        EXPECT_EQ(d[2 * piece].b, 1);
        // The chance is drawn even though nothing can grow in this theme, so the draws before the
        // mushrooms are the same in every theme.
        EXPECT_EQ(d[2 * piece + 1].a, 0);
        EXPECT_EQ(d[2 * piece + 1].b, 3);
    }
    EXPECT_EQ(d[6].b, 1);
}

// In the mushroom theme a piece that drew 0 grows one to three mushrooms; each one draws its
// template and spacing, and a "top", "bottom", "left" or "right" piece's mushrooms draw their stems.
TEST_F(AutoTilePatchTest, MushroomsGrowOnPiecesThatDrewZeroWithTheirDrawsInOrder)
{
    StageLink::Theme() = ThemeId::MUSHROOM;
    // The names at the time of drawing: the third piece is still a plain "top", since its end
    // picture is only drawn after the walk.
    const std::vector<std::string> pieceNames = {"top start", "top", "top"};
    bool grewOnTop = false;
    // Tries seeds until one grows mushrooms on a plain top piece; every seed tried on the way is
    // checked in full too.
    for (int seed = 1; seed < 40 && !grewOnTop; ++seed) {
        SCOPED_TRACE(seed);
        AutoTilingSet set = MakeSet(true);
        FakeTerrainLevel level(world, 6, 4);
        Build(level, kFlatTop, &set);
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder recorder;
        level.m_Front->GetAutoTileWithinLevel(0, 4)->AddPatch();
        const std::vector<engine::DrawRecord>& d = recorder.Draws();
        size_t k = 0;
        // Takes the next recorded draw, checks its kind and bounds and hands back its result, so
        // the loop below follows the same branches as the patch did. Past the end it fails and
        // gives 0, which also ends the mushroom loop.
        auto next = [&](engine::DrawKind kind, double a, double b) {
            EXPECT_LT(k, d.size());
            if (k >= d.size()) return 0.0;
            EXPECT_EQ(d[k].kind, kind) << "draw " << k;
            EXPECT_EQ(d[k].a, a) << "draw " << k;
            EXPECT_EQ(d[k].b, b) << "draw " << k;
            return d[k++].result;
        };
        for (size_t p = 0; p < pieceNames.size(); ++p) {
            next(engine::DrawKind::RANGE_INT, 0, 1);
            // One chance in three; any other result means the piece makes no further draws.
            if (next(engine::DrawKind::RANGE_INT, 0, 3) != 0) continue;
            // The upper bound is excluded, so 1 to 3 mushrooms.
            const int n = static_cast<int>(next(engine::DrawKind::RANGE_INT, 1, 4));
            AutoTile* wall = level.m_Front->GetAutoTileWithinLevel(static_cast<int>(4 * p), 4);
            std::vector<SpringyMushroom*> grown;
            for (const auto& child : wall->GetExtras().m_AddedLayerObject->Children()) {
                if (auto* m = child->GetComponent<SpringyMushroom>(); m && !child->IsDestroyed()) grown.push_back(m);
            }
            const bool onTop = pieceNames[p] == "top";
            // The "top start" piece draws a count, templates and spacings like the others but
            // keeps no mushroom: a count of 2 there means four more draws and no children.
            EXPECT_EQ(grown.size(), onTop ? static_cast<size_t>(n) : 0u);
            for (int i = 0; i < n; ++i) {
                next(engine::DrawKind::RANGE_INT, 0, 1);
                next(engine::DrawKind::RANGE_FLOAT, 7, 12);
                if (!onTop) continue;
                grewOnTop = true;
                // One stem in five is long, 5 to 8; the others are 3 to 5. Which range is drawn
                // depends on the draw before it.
                const bool longStem = next(engine::DrawKind::RANGE_INT, 0, 5) == 0;
                const double length = longStem ? next(engine::DrawKind::RANGE_FLOAT, 5, 8)
                                               : next(engine::DrawKind::RANGE_FLOAT, 3, 5);
                // The size check above does not stop the test, so the index is guarded here.
                if (i < static_cast<int>(grown.size())) {
                    EXPECT_FLOAT_EQ(grown[i]->m_StemLength, static_cast<float>(length));
                    // Each head is one above its own stem, and each mushroom lies wholly above the
                    // one before: stem 43 and head 44, then 45 and 46.
                    EXPECT_EQ(grown[i]->m_HeadSr->SortingOrder(), 44 + 2 * i);
                    EXPECT_EQ(grown[i]->m_StemSr->SortingOrder(), 43 + 2 * i);
                    EXPECT_TRUE(grown[i]->m_HasInit);
                }
            }
        }
        next(engine::DrawKind::RANGE_INT, 0, 1);   // the end picture
        // Nothing may be left over, so a draw too many is caught as well as a missing one.
        EXPECT_EQ(k, d.size());
    }
    // Without this the stem checks could be skipped for every seed and the test would still pass.
    EXPECT_TRUE(grewOnTop) << "pick seeds that grow mushrooms on a top piece";
}

} // namespace
