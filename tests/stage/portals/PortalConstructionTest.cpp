/*
 * Builds small rooms with portal ends at chosen tiles, runs the portal building on them, and
 * checks what it leaves behind: flags on the tile grid, links between ends, child pieces and
 * teleporters. Positions given to the End helper count editor tiles, while the grid is read in
 * cells, two to a tile each way, so tile (3, 4) begins at cell (6, 8). Ends have to be placed, and
 * connected where a test needs that, before the build call, since the build is what links them.
 * The last test runs the same build over the level files on disk instead of hand-made rooms.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "levelgen/LevelImporter.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "stage/portals/PortalFixture.hpp"

namespace {

using PortalConstructionTest = PortalTest;

// A cell counts once if it has at least one bit of the flag, so a mask of several bits would still
// add only 1 per cell.
int CountCells(const TileGrid& grid, uint32_t flag)
{
    int n = 0;
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) n += (grid.GetPropertyValue(x, y) & flag) ? 1 : 0;
    }
    return n;
}

// Looks at direct children only. Sorting by x makes neighbours in the result neighbours in the
// opening, whatever order the pieces were created in; the name only settles equal x values.
std::vector<std::string> MiddlePieces(const engine::SceneObject& end)
{
    std::vector<std::pair<float, std::string>> found;
    for (int i = 0; i < end.ChildCount(); ++i) {
        const engine::SceneObject* c = end.Child(i);
        if (c->TemplateName().starts_with("portal middle")) found.emplace_back(c->Position().x, c->TemplateName());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

TEST_F(PortalConstructionTest, EndsFourApartMakeAThreeColumnOpening)
{
    Level& level = Room();
    PortalEnd& a1 = End(level, 2, 4, 0);
    PortalEnd& a2 = End(level, 6, 4, 0);
    PortalEnd& b1 = End(level, 12, 4, 0);
    PortalEnd& b2 = End(level, 16, 4, 0);
    // Ends at tiles 2 and 6 leave columns 3, 4 and 5 between them, which gives the three middle
    // pieces and, at 16 units a tile, the width of 48.
    Pair pair = Connect(level, a1, a2, b1, b2);
    EXPECT_TRUE(a1.IsLinked());
    EXPECT_EQ(a1.OtherEnd(), &a2);
    EXPECT_EQ(pair.In().Width, 48.0f);
    EXPECT_EQ(MiddlePieces(a1.GetObject()).size(), 3u);
    // Two portals, each 5 editor tiles wide and 4 deep: 4 cells a tile.
    const TileGrid& grid = *level.m_TileGrid;
    EXPECT_EQ(CountCells(grid, TileGrid::PORTAL), 2 * 5 * 4 * 4);
    // Only the end tiles carry this flag: two portals, two ends each, 4 cells a tile, 16 in all.
    // The behind flag on the next line covers two of the four tile rows, 80 cells.
    EXPECT_EQ(CountCells(grid, TileGrid::PORTAL_END), 2 * 2 * 4);
    EXPECT_EQ(CountCells(grid, TileGrid::BEHIND_PORTAL), 2 * 5 * 2 * 4);
    // Cells 4 to 13 are tiles 2 to 6, end tiles included. Rows 8 and 15 are the first and last of
    // the four tiles of depth, so row 16 below must be clear.
    for (int x = 4; x < 14; ++x) {
        EXPECT_TRUE(grid.GetPropertyValue(x, 8) & TileGrid::PORTAL) << x;
        EXPECT_TRUE(grid.GetPropertyValue(x, 15) & TileGrid::PORTAL) << x;
    }
    EXPECT_FALSE(grid.GetPropertyValue(4, 16) & TileGrid::PORTAL);
    EXPECT_EQ(grid.GetPortalEnd(6, 8), &a1);       // the opening keeps its end
    EXPECT_EQ(grid.GetPortalEnd(4, 8), nullptr);   // the end tiles do not
    // The first end was named by the connection: it is the primary one and holds the helpers.
    EXPECT_EQ(a2.DATA.primaryEnd, &a1);
    // The second end becomes a child of the primary one, so moving or destroying the primary takes
    // the whole portal with it.
    EXPECT_EQ(a2.GetObject().Parent(), &a1.GetObject());
    for (std::string_view name : {PortalEnd::kTeleporterName, PortalEnd::kBorderCollisionName, PortalEnd::kMaskerName,
                                  PortalEnd::kBehindEntranceName, PortalEnd::kBehindExitName}) {
        EXPECT_NE(a1.GetObject().FindChild(name), nullptr) << name;
    }
}

TEST_F(PortalConstructionTest, TheWalkDrawsOnceThenTwicePerColumnAndOnceForEachCorner)
{
    Level& level = Room();
    PortalEnd& a1 = End(level, 2, 4, 0);
    End(level, 6, 4, 0);
    engine::RandomDrawRecorder draws;
    level.BuildPortals();
    // Three columns give 1 + 6 + 2 = 9 draws. This has to be an ASSERT, because the lines below
    // index into the recorded draws.
    ASSERT_EQ(draws.Count(), 1 + 3 * 2 + 2);
    EXPECT_EQ(draws.Draws()[0].b, 3.0);   // the first middle variant
    for (int i = 1; i < draws.Count(); ++i) EXPECT_EQ(draws.Draws()[i].b, 2.0) << i;
    EXPECT_TRUE(a1.IsLinked());
}

TEST_F(PortalConstructionTest, AMirroredEndWalksTheOtherWay)
{
    Level& level = Room();
    // The mirrored end is created first and its partner lies to its left, with columns 6, 7 and 8
    // between them. The pieces are then looked up under the right end, which shows that it led the
    // walk.
    PortalEnd& right = End(level, 9, 3, 0, true);
    PortalEnd& left = End(level, 5, 3, 0);
    level.BuildPortals();
    EXPECT_TRUE(right.IsLinked());
    EXPECT_EQ(right.OtherEnd(), &left);
    EXPECT_EQ(MiddlePieces(right.GetObject()).size(), 3u);
}

TEST_F(PortalConstructionTest, NeighbouringOpeningTilesNeverRepeatAMiddleVariant)
{
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        // Each seed gets its own room 200 units further down. A room of 6 tiles is 96 units high,
        // so the rooms do not overlap.
        Level& level = Room(24, 6, {0.0f, -200.0f * seed});
        PortalEnd& a = End(level, 1, 2, 0);
        End(level, 20, 2, 0);
        level.BuildPortals();
        const std::vector<std::string> pieces = MiddlePieces(a.GetObject());
        // Ends at tiles 1 and 20 leave columns 2 to 19, which is 18 pieces. A missing piece would
        // make two distant ones look like neighbours in the check below.
        ASSERT_EQ(pieces.size(), 18u);
        for (size_t i = 1; i < pieces.size(); ++i) EXPECT_NE(pieces[i], pieces[i - 1]) << i;
    }
}

TEST_F(PortalConstructionTest, TheFirstBuiltPortalWaitsForItsPairToGetAnExit)
{
    Level& level = Room();
    PortalEnd& a1 = End(level, 2, 4, 0);
    PortalEnd& a2 = End(level, 6, 4, 0);
    PortalEnd& b1 = End(level, 12, 4, 0);
    PortalEnd& b2 = End(level, 16, 4, 0);
    a1.ConnectToOtherPortal(b1.GetObject());
    // The two portals are built one at a time, not through the level, so that the state between
    // the builds can be checked: the first has a teleporter but no exit yet.
    a1.BuildPortal();
    Teleporter& first = *a1.DATA.teleporter;
    EXPECT_EQ(first.Out_teleporter, nullptr);
    EXPECT_EQ(first.Data.primaryEnd, nullptr);   // empty until paired
    b1.BuildPortal();
    Teleporter& second = *b1.DATA.teleporter;
    EXPECT_EQ(first.Out_teleporter, &second);
    EXPECT_EQ(second.Out_teleporter, &first);
    EXPECT_EQ(first.Data.pairedTeleporter, &second);
    EXPECT_EQ(second.Data.primaryEnd, &b1);
    // The pairing crosses over: an end of the first portal points at the second teleporter, and
    // the other way round. The secondary ends get it too, not just the two that were connected.
    EXPECT_EQ(a2.DATA.pairedTeleporter, &second);
    EXPECT_EQ(b2.DATA.pairedTeleporter, &first);
}

TEST_F(PortalConstructionTest, ThePointTestCountsItsBoxEdge)
{
    Level& level = Room();
    PortalEnd& a1 = End(level, 2, 4, 0);
    PortalEnd& a2 = End(level, 6, 4, 0);
    level.BuildPortals();
    // Ends at x 40 and 104, y -72: the box is centred on (72, -80), 40 by 16 half extents.
    struct Case {
        const char* name;
        engine::Vec3 point;
        bool inside;
    };
    // The box runs from 72 - 40 = 32 to 112 in x and from -96 to -64 in y. Points exactly on those
    // limits count as inside; 112.01 and -63.99 are just beyond them.
    const Case cases[] = {
        {"centre", {72.0f, -80.0f, 0.0f}, true},
        {"left edge", {32.0f, -80.0f, 0.0f}, true},
        {"right edge, top edge", {112.0f, -64.0f, 0.0f}, true},
        {"bottom edge", {72.0f, -96.0f, 0.0f}, true},
        {"just past the right edge", {112.01f, -80.0f, 0.0f}, false},
        {"just above", {72.0f, -63.99f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a1.IsPointInPortal(c.point), c.inside);
        EXPECT_EQ(a2.IsPointInPortal(c.point), c.inside);
        // The level must give the same answer as either end, though it takes a 2D point.
        EXPECT_EQ(level.IsPointInPortal(engine::Vec2{c.point.x, c.point.y}), c.inside);
    }
}

TEST_F(PortalConstructionTest, DecorationsStayOffAroundThePortalIntoTheRoomAbove)
{
    // Four tiles of 16 units make this room 64 high, so placed at y 64 its bottom meets the top of
    // the room below at 0. The grids are then linked in both directions by hand.
    Level& above = Room(20, 4, {0.0f, 64.0f}, "Level above(0)");
    Level& level = Room(20, 8);
    level.m_TileGrid->m_PreviousVerticalGrid = above.m_TileGrid;
    above.m_TileGrid->m_NextVerticalGrid = level.m_TileGrid;
    End(level, 4, 1, 180);   // a ceiling portal near the top walks left
    End(level, 1, 1, 180);
    level.BuildPortals();
    const TileGrid& up = *above.m_TileGrid;
    // The portal's cells reach 4 rows above this room's top (its back goes up); four more rows
    // go further into the room above.
    EXPECT_TRUE(up.GetPropertyValue(4, up.Height() - 1) & TileGrid::NO_DECORATION);
    EXPECT_TRUE(up.GetPropertyValue(4, up.Height() - 8) & TileGrid::NO_DECORATION);
    EXPECT_FALSE(up.GetPropertyValue(4, up.Height() - 9) & TileGrid::NO_DECORATION);
    // The portal covers tiles 1 to 4, cells 2 to 9. Cell 0 lies two cells to the side and is still
    // kept free of decorations, while cell 16 is far enough away to allow them.
    EXPECT_TRUE(level.m_TileGrid->GetPropertyValue(0, 0) & TileGrid::NO_DECORATION);
    EXPECT_FALSE(level.m_TileGrid->GetPropertyValue(16, 0) & TileGrid::NO_DECORATION);
}

TEST_F(PortalConstructionTest, AnEndWithoutAPartnerBuildsNothing)
{
    Level& level = Room(10, 6);
    PortalEnd& lone = End(level, 3, 2, 0);
    // An end at angle 0 looks for its partner along its own row. This one shares the column but
    // sits two rows lower, so the walk does not meet it.
    End(level, 3, 4, 0);   // another end, but not on its line
    level.BuildPortals();
    EXPECT_FALSE(lone.IsLinked());
    EXPECT_EQ(lone.DATA.teleporter, nullptr);
    EXPECT_EQ(CountCells(*level.m_TileGrid, TileGrid::PORTAL), 0);
    EXPECT_TRUE(MiddlePieces(lone.GetObject()).empty());
}

TEST_F(PortalConstructionTest, AnEndTurnedOffAQuarterIsReportedOnceAndNotBuilt)
{
    Level& level = Room(10, 6);
    engine::LogCapture log;
    PortalEnd& slanted = End(level, 2, 2, 45);
    End(level, 6, 2, 0);
    // Halves round to the even degree, and the turn is kept within 0 to 359.
    PortalEnd& turned = End(level, 2, 4, -90);
    level.BuildPortals();
    // The second build is there to show that the same slanted end is not reported again.
    level.BuildPortals();
    EXPECT_EQ(log.Count("not a quarter turn"), 1);
    // The odd angle is kept as given; the end is left unlinked even though another end stands on
    // its row.
    EXPECT_EQ(slanted.ZRot(), 45);
    EXPECT_EQ(turned.ZRot(), 270);
    EXPECT_FALSE(slanted.IsLinked());
}

TEST_F(PortalConstructionTest, BreakableWallsInTheOpeningGoAndDeeperOnesLoseTheirCollider)
{
    TerrainTemplates::RegisterAll();
    Level& level = Room(12, 8);
    AutoTilingSet walls;
    // A deque keeps its elements in place when it grows at the end. The grid holds pointers to
    // these tiles and the test holds references, and a growing vector would break both.
    std::deque<AutoTile> tiles;
    auto wall = [&](int x, int y, bool breakable) -> AutoTile& {
        AutoTile& w = tiles.emplace_back();
        w.m_Breakable = breakable;
        // The wall template breakable blocks are made from, with the collider they carry.
        engine::SceneObject& look = engine::Templates::Instantiate(TerrainTemplates::kWall, {}, &level.GetObject());
        w.m_GameObject = &look;
        // One wall fills a block of 2 by 2 cells, all pointing at the same tile; the last argument
        // is true only for the top left cell.
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) level.m_TileGrid->AddTile(&w, 2 * x + dx, 2 * y + dy, dy == 0 && dx == 0);
        return w;
    };
    AutoTile& opening = wall(3, 2, true);
    // Tile row 4 is the third of the portal's four rows, 2 to 5, so this wall is inside the portal
    // but not in its opening row.
    AutoTile& deep = wall(3, 4, true);
    AutoTile& hard = wall(4, 2, false);
    engine::SceneObject* deepLook = deep.m_GameObject.Get();
    ASSERT_NE(deepLook->GetComponent<engine::BoxCollider>(), nullptr);
    ASSERT_TRUE(deepLook->GetComponent<engine::BoxCollider>()->IsEnabled());
    End(level, 2, 2, 0);
    End(level, 6, 2, 0);
    level.BuildPortals();
    StepFixed(1);
    EXPECT_EQ(level.m_TileGrid->GetAutoTileWithinLevel(6, 4), nullptr);
    EXPECT_EQ(opening.m_GameObject.Get(), nullptr);
    // The cell has lost its tile but is marked to stop ghost casts.
    EXPECT_TRUE(level.m_TileGrid->GetPropertyValue(6, 4) & TileGrid::STOP_GHOST_CAST);
    ASSERT_NE(deepLook, nullptr);
    // The deeper wall keeps its object and its collider component; the collider is only switched
    // off.
    EXPECT_FALSE(deepLook->GetComponent<engine::BoxCollider>()->IsEnabled());
    EXPECT_EQ(level.m_TileGrid->GetAutoTileWithinLevel(8, 4), &hard);   // an unbreakable wall stays
    EXPECT_TRUE(level.m_TileGrid->GetPropertyValue(8, 4) & TileGrid::PORTAL);
}

// Every shipped room with portal ends, both ways round, builds each of its portals and joins it
// to a partner: no end walks off the room and no portal is left with nothing to carry to.
// The magic landfill catalogue's answer for the cell, without loading the theme.
class PortalCellContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (name == PortalEnd::kTemplateName) return std::string(name);
        return std::nullopt;
    }
};

TEST_F(PortalConstructionTest, EveryShippedRoomWithPortalEndsBuildsJoinedPortals)
{
    TerrainTemplates::RegisterAll();
    PortalCellContext cells;
    Level::SetContext(&cells);
    const std::vector<std::filesystem::path> files = engine::Files::List(engine::Paths::DataPath() / "levels", ".xml", true);
    // An empty list would skip the loop and check nothing, so it fails here.
    ASSERT_FALSE(files.empty());
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
    int rooms = 0;
    for (const std::filesystem::path& file : files) {
        const std::optional<std::string> text = engine::Files::ReadText(file);
        ASSERT_TRUE(text.has_value()) << file.string();
        if (text->find(std::string(PortalEnd::kTemplateName)) == std::string::npos) continue;
        ++rooms;
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(file.filename().string() + (mirror ? " mirrored" : " as written"));
            Level& level = world.CreateObject("Level").AddComponent<Level>();
            engine::LogCapture log;
            ASSERT_TRUE(importer.ReadLevelXml(*text, level, mirror, file.filename().string()));
            // The work happens in the condition: each call does one step, and the loop ends when a
            // call returns true. The portals are built only after that.
            while (!level.BuildNextStep(true)) {
            }
            level.BuildPortals();
            for (const engine::LogLine& line : log.Lines()) {
                if (line.level == engine::LogLevel::ERROR) ADD_FAILURE() << line.text;
            }
            // Zero ends would pass the check for multiples of four below, so an empty list is
            // ruled out first.
            ASSERT_FALSE(level.m_PortalEnds.empty());
            EXPECT_EQ(level.m_PortalEnds.size() % 4, 0u) << "portals come in joined pairs of two ends each";
            for (IPortalEnd* e : level.m_PortalEnds) {
                const auto* end = dynamic_cast<const PortalEnd*>(e);
                ASSERT_NE(end, nullptr);
                const engine::Vec3 at = end->GetObject().LocalPosition();
                SCOPED_TRACE("end at " + std::to_string(at.x) + ", " + std::to_string(at.y));
                EXPECT_TRUE(end->IsLinked());
                EXPECT_NE(end->DATA.pairedTeleporter, nullptr) << "the portal carries nowhere";
            }
            // The level is removed at once, so the next pass, mirrored or from another file,
            // starts without its objects.
            engine::DestroyImmediate(&level.GetObject());
        }
    }
    // Rooms are picked by a text search for the template name, so this fails if fewer than two
    // files contain it.
    EXPECT_GT(rooms, 1);
}

}   // namespace
