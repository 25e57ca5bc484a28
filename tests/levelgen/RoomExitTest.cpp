/*
 * Builds small levels cell by cell through Level::CreateObject and checks what the cells leave
 * behind: openings, cracked walls, side exits, tunnel tops, blocks, secrets and screws. A fixture
 * installs its own context object through Level::SetContext before a test and clears it
 * afterwards, and the level code asks that context for templates, theme, stage and parent room.
 * The contexts form a chain: ExitContext looks templates up in the engine registry and records
 * discarded tiles, and CellContext and ParentContext derive from it. A test sets context and level
 * fields first, then creates walls, cracks and exits, and last reads the lists and grid tiles.
 * Cells use editor tiles while grid lookups use half-size cells, so an editor tile (31, 2) is read
 * back at grid cell (62, 4).
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelImporter.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/WallCrack.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;
using SideExit = LevelGenerator::SIDE_EXIT_TYPE;

// Serves both as the template's name and as the cell name written into rooms, so that a cell with
// this text builds an object carrying a WallCrack.
constexpr const char* kCrack = "RoomExitTest_crack";

// Every registered template is in the catalogue.
class ExitContext : public DefaultLevelContext {
public:
    // Hands the name back unchanged when the registry knows it. A cell whose template a test has
    // not registered therefore gets nullopt, which is how the tests steer what can be placed.
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
    // Keeps raw pointers to the tile and level, not copies. Tests thus see the tile as it stands
    // when they look, after the whole call that discarded it, and must look while the level still
    // exists.
    void AddDiscardedObject(AutoTile& tile, Level& level, ThemeId theme) override
    {
        discarded.push_back({&tile, &level, theme});
    }
    struct Discarded {
        AutoTile* tile;
        Level* level;
        ThemeId theme;
    };
    std::vector<Discarded> discarded;
};

// Fixture for openings and side exits. The context is a member, so it lives as long as one test
// and its list of discarded tiles starts empty for the next.
class RoomExitTest : public engine::test::WorldTest {
protected:
    // Runs once before the first test of the suite, while the context is set and cleared around
    // each test.
    static void SetUpTestSuite()
    {
        engine::Templates::Register(kCrack, [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<WallCrack>();
        });
    }
    void SetUp() override { Level::SetContext(&context); }
    // Level holds the pointer statically, so it has to be cleared here, before the fixture and its
    // context member are destroyed.
    void TearDown() override { Level::SetContext(nullptr); }

    // Makes an empty room of w by h editor tiles, 32 by 10 unless told otherwise. The source name
    // matters to the log tests, which look for 'exit_room.xml' in the message. Tests that need
    // several rooms call this again instead of clearing one.
    Level& NewLevel(int w = 32, int h = 10, bool mirrored = false)
    {
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_FlippedX = mirrored;
        level.m_SourceName = "exit_room.xml";
        level.CreateGrid(w, h);
        return level;
    }
    // A cracked wall four editor tiles high in column x, rows y to y + 3; the crack overlays on the
    // rows listed.
    static void CrackedWall(Level& level, int x, int y, std::vector<int> crackRows = {0})
    {
        // The wall goes on layer "t" and the overlays on layer "g". With an empty crackRows the
        // wall is still breakable but has no crack, a state that several tests below depend on.
        for (int dy = 0; dy < 4; ++dy) level.CreateObject("t", "Tile_destructible", x, y + dy, 0, false);
        for (int dy : crackRows) level.CreateObject("g", kCrack, x, y + dy, 0, false);
    }
    // Shares its name with the SideExit alias above. Inside this fixture a plain SideExit(...) is
    // this function, while SideExit::OPEN still finds the enum, because lookup before :: skips
    // functions. The returned pointer may be ignored, since the tests judge the result by
    // level.m_Exits, where the exit can be absent.
    static std::shared_ptr<RoomExit> SideExit(Level& level, int x, int y, bool extra = false)
    {
        return RoomExit::Create(level, x, y, level.m_FlippedX, RoomExit::TYPE::EXIT, Geometry::RIGHT_NARROW,
                                RoomExit::EXIT_TYPE::SIDE_ROOM, extra, false);
    }

    ExitContext context;
};

// One cell to place and the opening expected from it: x and y are the cell's editor tile, px and
// py the opening's position. The two differ for right and bottom openings and for mirrored rooms.
struct CellCase {
    const char* cell;
    int x, y;
    bool mirrored;
    bool entrance;
    Geometry geometry;
    float px, py;
};

TEST_F(RoomExitTest, CellsMakeOpeningsOnTheSideTheyLieOn)
{
    // Narrow and wide right openings lie one column past their cell, 31 to 32, except
    // exit_side_5_open, which stays at 31. Bottom openings lie one row below it, 9 to 10. In a
    // mirrored room the position moves left across the opening: a _24 cell at 26 gives 4 and one
    // at 27 gives 5, while a _5 cell at 10 gives 6.
    const CellCase kCases[] = {
        {"exit_side_5", 0, 3, false, false, Geometry::LEFT_NARROW, 0, 3},
        {"exit_side_5", 31, 3, false, false, Geometry::RIGHT_NARROW, 32, 3},
        {"exit_side_5", 16, 3, false, false, Geometry::LEFT_NARROW, 16, 3},   // exactly half is the left half
        {"exit_side_5_open", 31, 3, false, false, Geometry::RIGHT_NARROW, 31, 3},
        {"exit_side_24", 31, 2, false, false, Geometry::RIGHT_WIDE, 32, 2},
        {"exit_side_24", 3, 2, false, false, Geometry::LEFT_WIDE, 3, 2},
        {"exit_bottom_24", 4, 9, false, false, Geometry::BOTTOM_WIDE, 4, 10},
        {"exit_bottom_24", 26, 9, true, false, Geometry::BOTTOM_WIDE, 4, 10},
        {"exit_bottom_5", 6, 0, false, false, Geometry::TOP_NARROW, 6, 0},
        {"exit_bottom_5", 6, 8, false, false, Geometry::BOTTOM_NARROW, 6, 9},
        {"exit_bottom_5", 10, 8, true, false, Geometry::BOTTOM_NARROW, 6, 9},
        {"entrance_bottom_24", 27, 0, true, true, Geometry::TOP_WIDE, 5, 0},
        {"entrance_bottom_24", 27, 0, false, true, Geometry::TOP_WIDE, 27, 0},
        {"entrance_bottom_5", 10, 0, true, true, Geometry::TOP_NARROW, 6, 0},
        {"entrance_side_24", 31, 1, false, true, Geometry::RIGHT_WIDE, 32, 1},
        {"entrance_side_5", 31, 1, false, true, Geometry::RIGHT_NARROW, 32, 1},
        {"entrance_side_5", 0, 1, false, true, Geometry::LEFT_NARROW, 0, 1},
    };
    for (const CellCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.cell << " at " << c.x << "," << c.y << (c.mirrored ? " mirrored" : ""));
        // A new room per case keeps the openings of earlier cases out of m_Exits, where exactly
        // one entry is expected.
        Level& level = NewLevel(32, 10, c.mirrored);
        level.CreateObject("f", c.cell, c.x, c.y, 0, false);
        const RoomExit* opening = nullptr;
        // An entrance cell fills m_Entrance and must leave the exit list alone. An exit cell adds
        // one entry to the list.
        if (c.entrance) {
            opening = level.m_Entrance.get();
            EXPECT_TRUE(level.m_Exits.empty());
        } else {
            // The fatal form leaves the test here if the list is empty, so index 0 below is not
            // read from nothing.
            ASSERT_EQ(level.m_Exits.size(), 1u);
            opening = level.m_Exits[0].get();
        }
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->m_Geometry, c.geometry) << RoomExit::GeometryName(opening->m_Geometry);
        EXPECT_EQ(opening->m_Position.x, c.px);
        EXPECT_EQ(opening->m_Position.y, c.py);
        // The grid position keeps the cell's own column, doubled, even where the opening's
        // position moves: the mirrored cell at 26 has grid column 52 and position 4.
        EXPECT_EQ(opening->m_GridPosition.x, 2 * c.x);
    }
}

TEST_F(RoomExitTest, SideExitCellsMakeNothingOnTheMarkerLayer)
{
    Level& level = NewLevel();
    // All four spellings of the narrow side exit are tried on layer "f2". None may add an exit,
    // queue a candidate or set the forced-open flag.
    for (const char* cell : {"exit_side_5", "exit_side_5_open", "exit_side_5_random", "exit_side_5_bombable"}) {
        level.CreateObject("f2", cell, 31, 3, 0, false);
    }
    EXPECT_TRUE(level.m_Exits.empty());
    EXPECT_TRUE(level.m_PossibleSideExits.empty());
    EXPECT_FALSE(level.m_HasAnyForcedOpenExit);
}

TEST_F(RoomExitTest, ExitListKeepsNormalFirstSideAfterAndWarpLast)
{
    Level& level = NewLevel();
    // Set before any side exit is created. A level left with its default side room info drops the
    // exit again, as a later test shows.
    level.m_SideRoomInfo.exitType = SideExit::OPEN;
    auto normal = [&](int x) {
        return RoomExit::Create(level, x, 9, false, RoomExit::TYPE::EXIT, Geometry::BOTTOM_WIDE,
                                RoomExit::EXIT_TYPE::NORMAL, false, false);
    };
    // Passes true as the last argument, unlike the SideExit helper, and this test builds no
    // cracked wall for the exit to open through.
    auto side = [&](int y) {
        return RoomExit::Create(level, 31, y, false, RoomExit::TYPE::EXIT, Geometry::RIGHT_NARROW,
                                RoomExit::EXIT_TYPE::SIDE_ROOM, false, true);
    };
    // a goes in, s follows it, then b takes the front, which gives b, a, s. A newer normal exit
    // thus pushes older ones back. The vectors hold shared pointers, so the comparison checks for
    // the very same objects in that order.
    auto a = normal(2);
    auto s = side(2);
    auto b = normal(8);
    EXPECT_EQ(level.m_Exits, (std::vector<std::shared_ptr<RoomExit>>{b, a, s}));
    // A warp door appends its own exit.
    auto warp = std::make_shared<RoomExit>();
    warp->m_Geometry = Geometry::WARP;
    level.m_Exits.push_back(warp);
    // The warp exit is already last when this side exit arrives, so the new one must slip in
    // before it and after s.
    auto t = side(5);
    EXPECT_EQ(level.m_Exits, (std::vector<std::shared_ptr<RoomExit>>{b, a, s, t, warp}));
}

TEST_F(RoomExitTest, TheCameraSeesEachOpeningOnItsSide)
{
    Level& level = NewLevel();
    // Makes a bare exit with nothing but its geometry set, so the answers below can come from the
    // geometry alone.
    auto opening = [](Geometry g) {
        auto e = std::make_shared<RoomExit>();
        e->m_Geometry = g;
        return e;
    };
    level.m_Entrance = opening(Geometry::TOP_NARROW);
    // The warp exit belongs to no side: the table expects an exit at the bottom and the right and
    // none at the top or left.
    level.m_Exits = {opening(Geometry::BOTTOM_WIDE), opening(Geometry::RIGHT_NARROW), opening(Geometry::WARP)};
    const struct {
        LevelSide side;
        bool exit;
        bool entrance;
    } cases[] = {
        {LevelSide::TOP, false, true},
        {LevelSide::BOTTOM, true, false},
        {LevelSide::RIGHT, true, false},
        {LevelSide::LEFT, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        EXPECT_EQ(level.HasExit(c.side), c.exit);
        EXPECT_EQ(level.HasEntrance(c.side), c.entrance);
    }
    // With no entrance object at all the query must answer false instead of following a null
    // pointer.
    level.m_Entrance.reset();
    EXPECT_FALSE(level.HasEntrance(LevelSide::TOP));
}

TEST_F(RoomExitTest, LockingTwiceSavesOnceAndRestoreBringsBackTheRoom)
{
    Level& level = NewLevel();
    level.CreateObject("f", "entrance_bottom_24", 4, 0, 0, false);
    level.CreateObject("f", "exit_bottom_24", 4, 9, 0, false);
    level.CreateObject("f", "exit_side_24", 31, 2, 0, false);
    // Copies the shared pointers, so the objects outlive the emptied list and the restored list
    // can be compared with them by identity.
    const std::vector<std::shared_ptr<RoomExit>> before = level.m_Exits;
    ASSERT_TRUE(level.HasTopEntrance());
    ASSERT_TRUE(level.HasBottomExit());

    level.LockExitsInLevel();
    // The second call finds the exits already taken away. If it saved again, it would replace the
    // saved list with an empty one and the restore below would have nothing to bring back.
    level.LockExitsInLevel();
    EXPECT_TRUE(level.m_Exits.empty());
    // The entrance object stays in place with its geometry set to NONE. That turns HasTopEntrance
    // false without making m_Entrance null, and the restore has to put TOP_WIDE back.
    EXPECT_EQ(level.m_Entrance->m_Geometry, Geometry::NONE);
    EXPECT_FALSE(level.HasTopEntrance());
    EXPECT_FALSE(level.HasBottomExit());
    EXPECT_FALSE(level.HasWideRightExit());

    level.RestoreExitsInLevel();
    EXPECT_EQ(level.m_Exits, before);
    EXPECT_EQ(level.m_Entrance->m_Geometry, Geometry::TOP_WIDE);
    // An emptied save list leaves the level ready to be locked again.
    EXPECT_TRUE(level.m_Exits_save.empty());
    EXPECT_TRUE(level.HasWideBottomExit());
    EXPECT_TRUE(level.HasWideRightExit());
}

TEST_F(RoomExitTest, BeatenBossRoomGainsAWideBottomExitFirst)
{
    Level& level = NewLevel();
    // Gives the room an exit beforehand, so the test can tell an exit put at the front from one
    // appended: the new bottom exit must be index 0 of two.
    level.CreateObject("f", "exit_side_24", 31, 2, 0, false);
    level.ConnectBossRoomToNextRoom();
    ASSERT_EQ(level.m_Exits.size(), 2u);
    EXPECT_EQ(level.m_Exits[0]->m_Geometry, Geometry::BOTTOM_WIDE);
    // The new exit is expected at (0, 1), although the room is 10 rows high and a bottom exit made
    // from a cell in row 9 lies at row 10.
    EXPECT_EQ(level.m_Exits[0]->m_Position.x, 0.0f);
    EXPECT_EQ(level.m_Exits[0]->m_Position.y, 1.0f);
}

namespace {
// Minimal stage that names one level as the current one. It exists as a link for as long as the
// object lives, so a test only has to declare it on the stack.
class CurrentLevelStage : public IStageLink {
public:
    // The members are initialised before the constructor body runs, so the stage is complete when
    // Install makes it reachable.
    explicit CurrentLevelStage(ILevelLink& level) : current(&level) { StageLink::Install(this); }
    // Takes the stage out of the link before its members go, so nothing can ask a destroyed stage
    // for its level.
    ~CurrentLevelStage() override { StageLink::Uninstall(this); }
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return false; }
    void AddContinuousResetObject(engine::SceneObject&) override {}
    void RemoveContinuousResetObject(engine::SceneObject&) override {}
    ILevelLink* CurrentLevel() const override { return current; }

    ILevelLink* current;
    TimeScaleBypass::FreezeList freezes;
};
} // namespace

TEST_F(RoomExitTest, BeatenBossRoomLetsTheViewFollowTheHeroDown)
{
    Level& level = NewLevel();
    level.m_CameraStopsDown = true;
    // Must come before ConnectBossRoomToNextRoom, so that a stage with this level as its current
    // one is in place when the camera flag is expected to change.
    CurrentLevelStage stage(level);
    level.ConnectBossRoomToNextRoom();
    EXPECT_FALSE(level.m_CameraStopsDown);
    EXPECT_TRUE(level.HasWideBottomExit());
}

TEST_F(RoomExitTest, EntranceQueriesOfARoomWithoutEntranceAnswerFalseAndLogOnce)
{
    Level& level = NewLevel();
    engine::LogCapture log;
    // Four different queries share one message: the first may log, the other three must stay
    // silent.
    EXPECT_FALSE(level.HasTopEntrance());
    EXPECT_FALSE(level.HasBottomEntrance());
    EXPECT_FALSE(level.HasLeftEntrance());
    EXPECT_FALSE(level.HasRightEntrance());
    EXPECT_EQ(log.Count("level chunk 'exit_room.xml': room has no entrance"), 1);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
    // A room played on its own may have none: the same line, not an error.
    Level& alone = NewLevel();
    // A second level has not logged yet, so the total of matching lines rises to 2. The error
    // count stays at 1, which shows that the line of a room played alone has a lower level.
    alone.m_PlayedAlone = true;
    EXPECT_FALSE(alone.HasTopEntrance());
    EXPECT_EQ(log.Count("room has no entrance"), 2);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
}

TEST_F(RoomExitTest, RemovedCracksAreReportedAsPlainWallForTheMagicLandfill)
{
    Level& level = NewLevel();
    CrackedWall(level, 31, 2, {0, 1});
    // The side room info is left at its default, so this exit leads nowhere and its cracks are
    // taken away.
    SideExit(level, 31, 2);
    // One report per cracked row: rows 0 and 1 had overlays, the other two wall rows had none and
    // are not reported.
    ASSERT_EQ(context.discarded.size(), 2u);
    for (const ExitContext::Discarded& d : context.discarded) {
        EXPECT_EQ(d.level, &level);
        EXPECT_EQ(d.theme, ThemeId::MAGIC_LANDFILL);
        EXPECT_EQ(d.tile->m_Destructible, nullptr);
        EXPECT_TRUE(d.tile->m_DestructibleShouldBeDisabled);
    }
}

TEST_F(RoomExitTest, SideExitOfARoomWithoutSideRoomRemovesTheCracks)
{
    Level& level = NewLevel();
    CrackedWall(level, 31, 2, {0, 1});
    // Editor tile (31, 2) doubled is grid cell (62, 4), where the first crack sits.
    AutoTile* wall = level.FrontGrid()->GetAutoTile(62, 4);
    ASSERT_NE(wall->m_Destructible, nullptr);
    // Fetched before the exit is created, because the call clears the tile's pointer and the
    // overlay could not be found through it afterwards.
    auto* overlay = dynamic_cast<WallCrack*>(wall->m_Destructible);
    SideExit(level, 31, 2);
    EXPECT_TRUE(level.m_Exits.empty());
    EXPECT_FALSE(level.HasRightExit());
    EXPECT_EQ(wall->m_Destructible, nullptr);
    EXPECT_TRUE(wall->m_DestructibleShouldBeDisabled);
    // The overlay object is switched off as well as unlinked from its tile, so it no longer shows
    // on a wall that cannot be broken.
    EXPECT_FALSE(overlay->GetObject().ActiveSelf());
    // The second crack is one editor row lower, row 3, which is grid row 6. It must go too, not
    // just the one at the exit's own tile.
    EXPECT_EQ(level.FrontGrid()->GetAutoTile(62, 6)->m_Destructible, nullptr);
}

TEST_F(RoomExitTest, SideExitWithoutCrackIsLoggedAndDropped)
{
    Level& level = NewLevel();
    level.m_SideRoomInfo.exitType = SideExit::SECRET;
    // The empty list leaves out the overlays: a wall of breakable tiles alone does not count as
    // cracked.
    CrackedWall(level, 31, 2, {});
    engine::LogCapture log;
    // The room does have a side room here, so the missing crack is the one reason for the exit to
    // be dropped and the error to be logged.
    SideExit(level, 31, 2);
    EXPECT_TRUE(level.m_Exits.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR,
                             "level chunk 'exit_room.xml': side exit at editor tile (31, 2) has no cracked wall"));
}

TEST_F(RoomExitTest, SecretSideExitKeepsItsCrackAndRegistersAtTheEnd)
{
    struct Case {
        ThemeId theme;
        LevelGenerator::KEY_ELEMENT element;
    };
    // A maze entrance needs an X-bone, which only two themes have; elsewhere the crack stays.
    const Case kCases[] = {
        {ThemeId::MUSHROOM, LevelGenerator::KEY_ELEMENT::GEM},
        {ThemeId::HIVE, LevelGenerator::KEY_ELEMENT::MAZE_START},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(ThemeIdName(c.theme));
        // Set before the level and its exit are made, since the theme is what decides between the
        // two outcomes for a maze element.
        context.m_Theme = c.theme;
        Level& level = NewLevel();
        level.m_SideRoomInfo.exitType = SideExit::SECRET;
        level.m_SideRoomInfo.element = c.element;
        CrackedWall(level, 31, 2);
        // Recording starts after the room is built, so the count of 0 below covers the exit's
        // creation alone. A draw there would shift the random sequence for whatever is generated
        // next.
        engine::RandomDrawRecorder draws;
        SideExit(level, 31, 2);
        ASSERT_EQ(level.m_Exits.size(), 1u);
        EXPECT_EQ(level.m_Exits[0]->m_Geometry, Geometry::RIGHT_NARROW);
        EXPECT_EQ(level.m_Exits[0]->m_Position.x, 32.0f);
        // A secret exit stays hidden behind its crack: the overlay remains bound to the wall while
        // the exit is already in the list at column 32.
        EXPECT_NE(level.FrontGrid()->GetAutoTile(62, 4)->m_Destructible, nullptr);
        EXPECT_EQ(draws.Count(), 0);
    }
}

TEST_F(RoomExitTest, LockedSideExitCountsAKeyUseWhileStatisticsAreCollected)
{
    struct Case {
        // Written out in full because in this fixture the short name SideExit would find the
        // helper function where a plain type is needed.
        LevelGenerator::SIDE_EXIT_TYPE exitType;
        bool collecting;
        int keyUses;
    };
    // A locked door is a place for a key whether or not its template exists yet.
    const Case kCases[] = {
        {SideExit::LOCKED, true, 1},
        {SideExit::LOCKED, false, 0},
        {SideExit::OPEN, true, 0},
        {SideExit::BOMBABLE_WALL, true, 0},
    };
    for (const Case& c : kCases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(static_cast<int>(c.exitType));
        std::vector<std::pair<GeneratorLinks::DataCollectId, int>> collected;
        // Both callbacks capture by reference: this one reads the case's collecting flag, the next
        // appends to the vector declared in this turn of the loop. They are valid for this turn
        // alone.
        GeneratorLinks::RunStatisticsLink().isActive = [&] { return c.collecting; };
        GeneratorLinks::RunStatisticsLink().collectData = [&](GeneratorLinks::DataCollectId id, int value) {
            collected.emplace_back(id, value);
        };
        Level& level = NewLevel();
        level.m_SideRoomInfo.exitType = c.exitType;
        CrackedWall(level, 31, 2);
        SideExit(level, 31, 2);
        // The exit is registered in all four cases, so a key count of 0 cannot come from an exit
        // that was dropped.
        ASSERT_EQ(level.m_Exits.size(), 1u);
        ASSERT_EQ(collected.size(), static_cast<size_t>(c.keyUses));
        for (const auto& [id, value] : collected) {
            EXPECT_EQ(id, GeneratorLinks::DataCollectId::TOTAL_KEY_USES);
            EXPECT_EQ(value, 1);
        }
    }
    // The callbacks of the last case still refer to variables of a finished loop turn, so they are
    // removed before any later test could run them.
    GeneratorLinks::Reset();
}

TEST_F(RoomExitTest, BreakableWallsAreTestedJustInsideTheExit)
{
    struct Case {
        int exitX;
        int wallX;   // editor column of the breakable wall strip
        bool breakable;
    };
    const Case kCases[] = {
        {31, 30, true},    // right: grid column 2x - 2
        {0, 1, true},      // left, column 0: grid column 2
        {2, 3, true},      // left: grid column 2x + 2 = 6, editor column 3
        {2, 2, false},     // not x + 2 = 4
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.exitX << " / " << c.wallX);
        Level& level = NewLevel();
        // No cracks are placed: the query depends on the tiles being breakable, not on an overlay.
        // Nor does the room need an exit, since column and row are passed in.
        CrackedWall(level, c.wallX, 2, {});
        // For exit column 31 the tested grid column is 2 * 31 - 2 = 60, which is editor column 30.
        // The query starts at row 2, the top of the strip.
        EXPECT_EQ(RoomExit::ExitHasBreakableWallsInLevel(level, c.exitX, 2), c.breakable);
    }
    Level& level = NewLevel();
    // Rows 2 to 4 are breakable and row 5 is an ordinary block, so a check that stopped short of
    // the fourth row would wrongly answer true.
    for (int dy = 0; dy < 3; ++dy) level.CreateObject("t", "Tile_destructible", 30, 2 + dy, 0, false);
    level.CreateObject("t", "Tile_16", 30, 5, 0, false);
    EXPECT_FALSE(RoomExit::ExitHasBreakableWallsInLevel(level, 31, 2));   // the last block is not breakable
}

TEST_F(RoomExitTest, SimpleCrackAndBombableRoomsChooseTheirSideExit)
{
    Level& level = NewLevel();
    // The candidates are filled in directly, without reading a room, so that each can be judged by
    // its index. The first two are _random cells, the last a _bombable one.
    level.m_PossibleSideExits = {
        {"f", "exit_side_5_random", 4, 2, 0, false},
        {"f", "exit_side_5_random", 10, 2, 0, false},
        {"f", "exit_side_5_bombable", 28, 2, 0, false},
    };
    CrackedWall(level, 4, 2);
    CrackedWall(level, 10, 2);
    CrackedWall(level, 28, 2);
    // The forced simple crack looks at where the crack is: editor columns 4 and 28 pass as grid
    // columns 8 and 56, editor column 10 does not.
    level.m_ForcedSimpleCrack = true;
    EXPECT_TRUE(LevelImporter::SideExitCandidatePasses(level, 0));    // crack in grid column 8
    EXPECT_FALSE(LevelImporter::SideExitCandidatePasses(level, 1));   // column 20
    EXPECT_TRUE(LevelImporter::SideExitCandidatePasses(level, 2));    // column 56
    level.m_ForcedSimpleCrack = false;
    // A bombable side room looks at the cell instead: candidate 0 is refused although its crack
    // column passed above, and candidate 2 passes as the _bombable cell.
    level.m_SideRoomInfo.exitType = SideExit::BOMBABLE_WALL;
    EXPECT_FALSE(LevelImporter::SideExitCandidatePasses(level, 0));
    EXPECT_TRUE(LevelImporter::SideExitCandidatePasses(level, 2));
    level.m_SideRoomInfo.exitType = SideExit::OPEN;
    // Without either demand even the candidate in column 10 passes.
    EXPECT_TRUE(LevelImporter::SideExitCandidatePasses(level, 1));
}

TEST_F(RoomExitTest, ImportedRoomTurnsTheChosenCandidateIntoItsSideExit)
{
    // Three candidates; only the middle one's crack is not simple.
    auto layer = [](const char* name, int rows) {
        std::vector<std::string> cells(32 * 8, "-");
        for (int x : {4, 10, 28}) {
            // Cells are stored row by row, so column 4 of row 2 is index 2 * 32 + 4 = 68.
            for (int dy = 0; dy < rows; ++dy) cells[(2 + dy) * 32 + x] = name;
        }
        std::string text;
        // The comma is left out before the first cell, as an extra one would add a cell to the
        // list.
        for (const std::string& c : cells) text += (text.empty() ? "" : ",") + c;
        return text;
    };
    // Walls are four rows high, while cracks and candidates take one row, the top row of the wall.
    const std::string room = "<level w=\"32\" h=\"8\"><t>" + layer("Tile_destructible", 4) + "</t><g>" +
                             layer(kCrack, 1) + "</g><f>" + layer("exit_side_5_random", 1) + "</f></level>";
    // Several seeds vary the draws, so that the refused middle candidate has a chance to be drawn
    // first. One lucky seed would prove little.
    for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        // Both conditions must be set before the room is read, because the candidate is chosen
        // during ReadLevelXml.
        level.m_ForcedSimpleCrack = true;
        level.m_SideRoomInfo.exitType = SideExit::SECRET;
        LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
        engine::LogCapture log;
        ASSERT_TRUE(importer.ReadLevelXml(room, level, false, "choice.xml"));
        ASSERT_EQ(level.m_SideExitChoices.size(), 3u);
        int chosen = -1;
        for (int i = 0; i < 3; ++i) {
            // The importer marks the candidates it rejects, so the chosen one is the entry without
            // the mark.
            if (!level.m_SideExitChoices[i].isExtraSideExitToDelete) chosen = i;
        }
        EXPECT_NE(chosen, 1);
        ASSERT_EQ(level.m_Exits.size(), 1u);
        // Ties the registered exit to the chosen candidate: a cell in column 28 must give grid
        // column 56.
        EXPECT_EQ(level.m_Exits[0]->m_GridPosition.x, 2 * level.m_SideExitChoices[chosen].cell.xT);
        EXPECT_EQ(log.Count("exit loop"), 0);
    }
}

TEST_F(RoomExitTest, NoSimpleCrackAnywhereWarnsOnceAndTakesTheLastDraw)
{
    Level& level = NewLevel();
    level.m_PossibleSideExits = {{"f", "exit_side_5_random", 10, 2, 0, false},
                                 {"f", "exit_side_5_random", 12, 2, 0, false},
                                 {"f", "exit_side_5_random", 14, 2, 0, false}};
    // Grid columns 20, 24 and 28 hold the cracks. None of them counts as simple, so no draw can
    // succeed.
    for (int x : {10, 12, 14}) CrackedWall(level, x, 2);
    level.m_ForcedSimpleCrack = true;
    engine::LogCapture log;
    engine::RandomDrawRecorder draws;
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
    importer.ChooseSideExit(level);
    // The number of draws is capped, so a room without a fitting candidate ends the search instead
    // of looping for good.
    EXPECT_EQ(draws.Count(), LevelImporter::kMaxSideExitDraws);
    EXPECT_EQ(log.Count("exit loop: exit with simple crack could not be found for BLUEPRINT_MUSHROOM or ARMOURER_AMBUSH"), 1);
}

}  // namespace

namespace {

// Stands in for the session: it notes where a player was asked for and serves one tile set,
// whatever theme is asked about.
class CellContext : public ExitContext {
public:
    // Creates nothing. The optional stays empty until the first request, so a test can tell a
    // request at (0, 0) from no request at all.
    void AttemptToCreatePlayer(Level&, int xT, int yT, bool flipped) override
    {
        m_PlayerAt = Int2{xT, yT};
        m_PlayerFlipped = flipped;
    }
    const ThemeTileSet* GetThemeTileSet(ThemeId) const override { return &m_Set; }
    std::optional<Int2> m_PlayerAt;
    bool m_PlayerFlipped = false;
    ThemeTileSet m_Set;
};

// Fixture for cells that build objects. Its levels are 8 by 8 editor tiles and name themselves
// cells.xml in log lines.
class BuildingCellTest : public engine::test::WorldTest {
protected:
    static void SetUpTestSuite()
    {
        // Empty builders are enough here, since these objects just have to be found and placed. No
        // tunnel top is registered for the water theme, which the tunnel test needs for its last
        // case.
        for (const char* name : {"Tunnel_top_mushroom", "Tunnel_bottom_mushroom", "Editor_tunnel_top", "BuildingCellTest_block"}) {
            engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
        }
        // Carries a sprite renderer so that the secret test can see whether the block's picture is
        // on or off.
        engine::Templates::Register("BuildingCellTest_block_picture", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<engine::SpriteRenderer>();
        });
        engine::Templates::Register("BuildingCellTest_resettable", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<::Reset>();
        });
    }
    void SetUp() override
    {
        // Two entries, picked by the number in the cell name counting from 1: Single_block2 gives
        // the block with the picture, and Single_block4 is out of range.
        context.m_Set.singleBlock_prefabs = {"BuildingCellTest_block", "BuildingCellTest_block_picture"};
        Level::SetContext(&context);
    }
    void TearDown() override { Level::SetContext(nullptr); }
    Level& NewLevel()
    {
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_SourceName = "cells.xml";
        level.CreateGrid(8, 8);
        return level;
    }
    CellContext context;
};

TEST_F(BuildingCellTest, PlayerCellRecordsItsTileAndAsksTheSession)
{
    Level& level = NewLevel();
    // The player cell yields no object. What it leaves is the tile stored in the level and the
    // request to the context, including the flip flag.
    EXPECT_EQ(level.CreateObject("f", "Player", 3, 5, 0, true), nullptr);
    EXPECT_EQ(level.m_PlayerTilePos.x, 3);
    EXPECT_EQ(level.m_PlayerTilePos.y, 5);
    ASSERT_TRUE(context.m_PlayerAt.has_value());
    EXPECT_TRUE(context.m_PlayerFlipped);
}

TEST_F(BuildingCellTest, TunnelTopsArePlacedExceptInTheHubAndTheCastleVault)
{
    struct Case {
        ThemeId theme;
        int stage;
        bool placed;
    };
    const Case kCases[] = {
        {ThemeId::MUSHROOM, 1, true},
        {ThemeId::MUSHROOM, 0, false},
        {ThemeId::DK_CASTLE, 3, false},
        {ThemeId::CHRYSTAL_CORE, 2, true},   // the editor's own tunnel top
        {ThemeId::WATER, 2, false},          // no such template registered: nothing placed or recorded
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << ThemeIdName(c.theme) << " " << c.stage);
        context.m_Theme = c.theme;
        context.m_Stage = c.stage;
        Level& level = NewLevel();
        level.CreateObject("f", "Editor_tunnel_top", 2, 1, 0, false);
        // The flag is set by the cell itself, even when no tunnel top object is placed.
        EXPECT_TRUE(level.m_HasTunnelEntrance);
        EXPECT_EQ(level.m_TunnelTops.size(), c.placed ? 1u : 0u);
        // In stage 0 and in the castle's stage 3 the position is kept although no object is made.
        // The water case keeps neither, because its template is missing.
        const bool positionOnly = c.stage == 0 || (c.theme == ThemeId::DK_CASTLE && c.stage == 3);
        // The condition reads as (placed or positionOnly) ? 1 : 0, since || binds tighter than the
        // conditional operator.
        EXPECT_EQ(level.m_TunnelTopPositions.size(), c.placed || positionOnly ? 1u : 0u);
    }
}

TEST_F(BuildingCellTest, SingleBlocksFillTheirCellsAndBadIndicesAreLogged)
{
    Level& level = NewLevel();
    engine::SceneObject* block = level.CreateObject("f", "Single_block1", 2, 3, 0, false);
    ASSERT_NE(block, nullptr);
    // Editor tile (2, 3) covers grid columns 4 and 5 and rows 6 and 7. Looking at the far corner
    // (5, 7) shows that the block fills all of its tile, not just the first cell.
    EXPECT_EQ(level.FrontGrid()->GetGenericTile(5, 7), block);
    engine::LogCapture log;
    EXPECT_EQ(level.CreateObject("f", "Single_block4", 1, 1, 0, false), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "level chunk 'cells.xml': \"Single_block4\""));
}

TEST_F(BuildingCellTest, SingleBlockWithAMarkerHidesItsPictureInTheWall)
{
    Level& level = NewLevel();
    // Without a marker after the number the block is an ordinary one and gets no secret component.
    engine::SceneObject* plain = level.CreateObject("f", "Single_block2", 5, 1, 0, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetComponent<InsideWallSecret>(), nullptr);

    // The wall must stand at the tile first, since the secret decides whether it is inside a wall
    // by what is there.
    level.CreateObject("t", "Tile_destructible", 2, 3, 0, false);
    engine::SceneObject* hidden = level.CreateObject("f", "Single_block2_secret", 2, 3, 0, false);
    ASSERT_NE(hidden, nullptr);
    const InsideWallSecret* secret = hidden->GetComponent<InsideWallSecret>();
    ASSERT_NE(secret, nullptr);
    EXPECT_TRUE(secret->m_InsideWall);
    EXPECT_TRUE(hidden->ActiveSelf()) << "the block stays in the grid, solid";
    // Only the picture is turned off. The object stays active and in its grid cells, so it still
    // blocks movement.
    EXPECT_FALSE(hidden->GetComponent<engine::SpriteRenderer>()->IsEnabled());
    EXPECT_EQ(level.FrontGrid()->GetGenericTile(5, 7), hidden);
    ASSERT_EQ(level.SecretItems().size(), 1u);

    // Index 2 is read from the first character after the name alone.
    engine::SceneObject* open = level.CreateObject("f", "Single_block2_secret", 6, 5, 0, false);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->GetComponent<InsideWallSecret>()->m_InsideWall) << "no wall there";
    // Same cell name but no wall around it: the component is still added, and the picture stays
    // visible because there is nothing to hide it in.
    EXPECT_TRUE(open->GetComponent<engine::SpriteRenderer>()->IsEnabled());
}

TEST_F(BuildingCellTest, ResetChildJoinsItsLevelOnce)
{
    Level& level = NewLevel();
    engine::SceneObject* object = level.CreateObject("f", "BuildingCellTest_resettable", 1, 1, 0, false);
    ASSERT_NE(object, nullptr);
    // Creating the cell registers the object right away, before any frame has run.
    EXPECT_EQ(level.m_ResetObjects.size(), 1u);
    StepFixed();   // the reset component's own start registers it too
    // A second entry would mean that the same object is reset twice.
    EXPECT_EQ(level.m_ResetObjects.size(), 1u);
}

}  // namespace

namespace {

// Answers with one fixed parent whichever level asks. It stays null, meaning no parent, until a
// test sets it.
class ParentContext : public ExitContext {
public:
    const Level* FindParentLevel(const Level&) const override { return m_Parent; }
    const Level* m_Parent = nullptr;
};

class TinyEntranceTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Level::SetContext(&context); }
    void TearDown() override { Level::SetContext(nullptr); }
    ParentContext context;
};

TEST_F(TinyEntranceTest, MushroomSideRoomBehindATinyExitIsTinyToo)
{
    Level& parent = world.CreateObject("Level parent(0)").AddComponent<Level>();
    parent.CreateGrid(32, 10);
    // The parent needs nothing but this exit: the side room learns its size from a tiny exit of
    // type SIDE_ROOM in its parent's list.
    auto tinyExit = std::make_shared<RoomExit>();
    tinyExit->m_ExitType = RoomExit::EXIT_TYPE::SIDE_ROOM;
    tinyExit->m_IsTiny = true;
    parent.m_Exits.push_back(tinyExit);
    context.m_Parent = &parent;

    struct Case {
        ThemeId theme;
        SideExit entered;
        bool tiny;
    };
    const Case kCases[] = {
        {ThemeId::MUSHROOM, SideExit::OPEN, true},
        {ThemeId::MUSHROOM, SideExit::SECRET, true},
        {ThemeId::MUSHROOM, SideExit::LOCKED, false},
        {ThemeId::WATER, SideExit::OPEN, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << ThemeIdName(c.theme) << " " << static_cast<int>(c.entered));
        context.m_Theme = c.theme;
        Level& room = world.CreateObject("Level side(1)").AddComponent<Level>();
        room.CreateGrid(32, 10);
        // The side room flag and the way in are set before the entrance cell is created, since the
        // entrance's size is settled by that call.
        room.m_IsSideRoom = true;
        room.m_SideRoomInfo.exitType = c.entered;
        room.CreateObject("f", "entrance_side_5", 0, 2, 0, false);
        ASSERT_NE(room.m_Entrance, nullptr);
        EXPECT_EQ(room.m_Entrance->IsTiny(), c.tiny);
        // A tiny room also has its threat value raised to 4, and the other rooms keep 0.
        EXPECT_EQ(room.m_ContinuousThreat2Value, c.tiny ? 4 : 0);
    }
}

}  // namespace

namespace {

TEST_F(BuildingCellTest, InvisibleScrewBindsToItsWallAndStartsAsleep)
{
    // The builder adds no components, so a WallCrack found on the screw was put there by the
    // handling of the cell. The template's name also differs from that of the cell placed below.
    engine::Templates::Register("Editor_screw_side", [](engine::SceneObject&, const engine::Value&) {});
    Level& level = NewLevel();
    level.CreateObject("t", "Tile_destructible", 2, 3, 0, false);
    level.CreateObject("f", "Editor_screw_invisible", 2, 3, 90, true);
    ASSERT_EQ(level.m_BossRoomDestructs.size(), 1u);
    engine::SceneObject* screw = level.m_BossRoomDestructs[0].Get();
    ASSERT_NE(screw, nullptr);
    EXPECT_FALSE(screw->ActiveSelf());
    // The screw sits in the middle of its tile, at 16 units per editor tile: 2 * 16 + 8 = 40
    // across and -(3 * 16 + 8) = -56 down, as y grows upwards.
    EXPECT_EQ(screw->LocalPosition().x, 40.0f);
    EXPECT_EQ(screw->LocalPosition().y, -56.0f);
    // The cell was placed flipped, which shows as a negative x scale.
    EXPECT_LT(screw->LocalScale().x, 0.0f);
    AutoTile* wall = level.FrontGrid()->GetAutoTile(4, 6);
    ASSERT_NE(wall, nullptr);
    // The tile points back at the crack on the screw although the screw object itself is still
    // inactive.
    EXPECT_EQ(wall->m_Destructible, screw->GetComponent<WallCrack>());
    EXPECT_TRUE(wall->m_HasExtraLayerTile);
}

}  // namespace
