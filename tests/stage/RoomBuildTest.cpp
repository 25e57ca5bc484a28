/*
 * Builds rooms from their level files and checks the result: dumps against golden files, the
 * limits on a dig, the objects each theme creates, and the merged wall rectangles stored in the
 * files. A dig request is first parsed into RoomBuildOptions, then checked against the room's
 * size, and carried out on the built level. The wall rectangle tests build a room from its text,
 * once as written and once with the rectangles cut out, and use the log to tell whether walls were
 * merged during the build. Stage, theme and level context are global, so they are reset after use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/RoomBuild.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/AutoTilingSet.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"
#include "TestPaths.hpp"

namespace {

const std::filesystem::path kGoldenDir = testpaths::FromProgram(BM_STAGE_TEST_DIR) / "golden";
const std::filesystem::path kBuildRooms = engine::Paths::DataPath() / "levels" / "test_rooms";

class RoomBuildTest : public ::testing::Test {
protected:
    ~RoomBuildTest() override
    {
        // Both values are static and outlive the test, so a theme or stage left by a build would
        // carry over into the next one.
        StageController::Stage = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
};

TEST_F(RoomBuildTest, BuiltAndDugRoomsMatchTheGoldenFiles)
{
    struct Case {
        const char* room;
        const char* dig;
        bool mirror;
        const char* golden;
    };
    const Case cases[] = {
        {"dig_room.xml", nullptr, false, "dig_room_built.txt"},
        {"dig_room.xml", "8,6,12", false, "dig_room_dug_r12.txt"},
        {"dig_room.xml", "3,3,12", true, "dig_room_dug_corner_mirrored.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        RoomBuildOptions options;
        options.file = kBuildRooms / c.room;
        options.mirror = c.mirror;
        if (c.dig) {
            ASSERT_TRUE(ParseDigOption(c.dig, options));
        }
        // Seeded again for every case, so a golden file depends on its own room and dig alone and
        // not on how many random numbers the cases before it used.
        engine::Random::InitState(7);
        std::ostringstream out;
        engine::LogCapture log;
        ASSERT_EQ(DumpBuiltRoomCommand(options, out), 0);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
        const std::optional<std::string> golden = engine::Files::ReadText(kGoldenDir / c.golden);
        ASSERT_TRUE(golden.has_value()) << "write it from: burrowmere --dump-room ... --built";
        EXPECT_EQ(out.str(), *golden);
    }
}

TEST_F(RoomBuildTest, DigOptionReadsThreeNumbers)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // Parsing checks the form and that the radius is above zero, but not the position: "-1,0,4"
    // passes here and is turned down only by DigFitsRoom, which knows the room's size. A fourth
    // number is an error and is not ignored.
    const Case cases[] = {{"8,6,12", true}, {"-1,0,4", true}, {"8,6", false}, {"a,6,12", false}, {"8,6,-2", false},
                          {"8,6,0", false},
                          {"8,6,12,1", false}};
    for (const Case& c : cases) {
        RoomBuildOptions options;
        EXPECT_EQ(ParseDigOption(c.text, options), c.ok) << c.text;
    }
}

// A room of 12 x 10 editor tiles: 24 x 20 cells, a diagonal of 31 whole cells.
TEST_F(RoomBuildTest, DigMustFallInTheRoom)
{
    // An editor tile is two cells wide and high, and the diagonal is the square root of 24 * 24 +
    // 20 * 20 = 976, about 31.2, cut to 31. A radius of 31 therefore fits and 32 does not.
    struct Case {
        const char* text;
        bool fits;
        const char* logged;
    };
    // The limits are tested on both sides: 23,19 is the last cell, while 24 and 20 are the first
    // ones outside. -2147483648 is the lowest 32-bit int, where careless arithmetic such as
    // negating it would overflow.
    const Case cases[] = {
        {"0,0,1", true, nullptr},
        {"23,19,31", true, nullptr},
        {"24,0,4", false, "the cell must lie in the room, x from 0 to 23 and y from 0 to 19"},
        {"0,20,4", false, "the cell must lie in the room"},
        {"-1,0,4", false, "the cell must lie in the room"},
        {"0,-2147483648,1", false, "the cell must lie in the room"},
        {"-2147483648,0,1", false, "the cell must lie in the room"},
        {"5,5,32", false, "the radius must lie from 1 to the room's diagonal, 31 cells"},
        {"5,5,1000000000", false, "the radius must lie from 1 to the room's diagonal, 31 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RoomBuildOptions options;
        ASSERT_TRUE(ParseDigOption(c.text, options));
        engine::LogCapture log;
        EXPECT_EQ(DigFitsRoom(options, 12, 10), c.fits);
        // A refused dig must log exactly one message, so a cell outside the room may not also
        // bring a complaint about its radius.
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), c.fits ? 0 : 1);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, std::string("--dig ") + c.text + ": " + c.logged));
        }
    }
    EXPECT_TRUE(DigFitsRoom(RoomBuildOptions{}, 12, 10));   // no dig asked
}

TEST_F(RoomBuildTest, EveryThemeDrawsDirtWallsAndBorders)
{
    for (int t = 0; t < kThemeCount; ++t) {
        const ThemeId theme = static_cast<ThemeId>(t);
        SCOPED_TRACE(ThemeIdName(theme));
        engine::World world;
        engine::Scene& scene = world.CreateScene("Room build");
        world.SetActiveScene(scene);
        RoomBuildOptions options;
        options.file = kBuildRooms / "dig_room.xml";
        options.theme = theme;
        options.dig = true;
        options.digX = 8;
        options.digY = 6;
        options.digRadius = 12.0f;
        engine::LogCapture log;
        Level* level = BuildRoom(scene, options);
        ASSERT_NE(level, nullptr);
        for (int i = 0; i < 8; ++i) world.RunFrame(0.02);
        DigRoom(*level, options);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
        int quads = 0, blocks = 0, borders = 0, wallBorders = 0;
        for (int i = 0; i < level->GetObject().ChildCount(); ++i) {
            const std::string& name = level->GetObject().Child(i)->Name();
            quads += name == "filling square front";
            // Adding a bool counts 1 for a match. Blocks that are present but inactive are left
            // out, so the total covers only those still standing after the dig.
            blocks += name.starts_with("tile_16_dirt") && level->GetObject().Child(i)->ActiveSelf();
            borders += name == "Dirt border";
            wallBorders += name == "tile border";
        }
        // Room and dig are the same for every theme, so these two counts must not vary with it.
        // For the borders it is enough that the theme draws some.
        EXPECT_EQ(quads, 4);
        EXPECT_EQ(blocks, 24);
        EXPECT_GT(borders, 0);
        EXPECT_GT(wallBorders, 0);
        // The context is static while the world ends with this pass of the loop, so it is cleared
        // before the next theme builds its own room.
        Level::SetContext(nullptr);
    }
}

std::string WithoutWallRectangles(const std::string& text)
{
    // The class [^] matches line breaks too, which a dot would not, so a block may span lines. The
    // lazy *? stops at the first closing tag and keeps the text between two blocks. A text without
    // such blocks comes back unchanged, and the callers compare the two texts to notice that.
    return std::regex_replace(text, std::regex(R"(<merged_tiles(_back)?>[^]*?</merged_tiles(_back)?>)"), "");
}

// A room's merged wall groups as sorted "x,y WxH set" lines. Their order follows when each was made
// (an exit's plate while the room is read, a file's rectangles at their element, a merge after the
// read), so only the groups themselves are compared.
std::string WallGroups(const Level& level)
{
    std::vector<std::string> lines;
    // A group at 4,2 that is 3 wide and 1 high with a set named "cave" gives "4,2 3x1 cave"; a
    // group without a tile set ends in "-".
    for (const Level::MERGED_TILE_GROUP& g : level.m_MergedTileGroups) {
        std::ostringstream line;
        line << g.rect.x << "," << g.rect.y << " " << g.rect.width << "x" << g.rect.height << " "
             << (g.tileset ? g.tileset->m_Name : "-") << "\n";
        lines.push_back(line.str());
    }
    // The sort is by text, so "10,0" comes before "2,0"; that does no harm, as both sides of a
    // comparison are sorted alike. Repeated groups are kept, so a doubled group shows up as a
    // difference.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

// Builds the room from its text as the stage does; the log keeps what the build logged.
bool BuildAsTheStageDoes(const std::filesystem::path& file, std::string text, engine::LogCapture& log,
                         std::string* groups = nullptr)
{
    engine::World world;
    engine::Scene& scene = world.CreateScene("Room build");
    world.SetActiveScene(scene);
    TerrainTemplates::RegisterAll();
    RoomBuildOptions options;
    options.file = file;
    // Cleared here so that one capture can serve several builds in a row and hold only the
    // messages of the latest.
    log.Clear();
    const Level* level = BuildRoomFromText(scene, options, std::move(text));
    // The groups are copied out as text because the level lives in the local world and is gone
    // once this function returns.
    if (level && groups) *groups = WallGroups(*level);
    Level::SetContext(nullptr);
    return level != nullptr;
}

// Every room the game or the room runs read carries its merged wall rectangles: building it as the
// stage does logs no run-time merge. A room's text without them does log it, so the check can fail.
TEST_F(RoomBuildTest, EveryShippedAndTestRoomCarriesItsWallRectangles)
{
    constexpr std::string_view kMerged = "MERGED TILES";
    const auto build = [](const std::filesystem::path& file, std::string text, engine::LogCapture& log) {
        return BuildAsTheStageDoes(file, std::move(text), log);
    };
    const std::filesystem::path levels = engine::Paths::DataPath() / "levels";
    int rooms = 0;
    for (const std::filesystem::path& file : engine::Files::List(levels, ".xml", true)) {
        // Conveyor patterns share the format but are read for their dirt layer only.
        if (file.parent_path().filename() == "conveyor_dirt_patterns") continue;
        SCOPED_TRACE(file.string());
        const std::optional<std::string> text = engine::Files::ReadText(file);
        ASSERT_TRUE(text.has_value());
        engine::LogCapture log;
        EXPECT_TRUE(build(file, *text, log));
        EXPECT_FALSE(log.Contains(kMerged));
        ++rooms;
    }
    // Keeps the loop from passing without having checked anything, for instance when the folder
    // yields no files.
    EXPECT_GT(rooms, 800);

    const std::optional<std::string> cave = engine::Files::ReadText(kBuildRooms / "small_cave.xml");
    ASSERT_TRUE(cave.has_value());
    const std::string plain = WithoutWallRectangles(*cave);
    // If nothing had been cut out, the build below would be the same as the shipped one and could
    // not show the merge.
    ASSERT_NE(plain, *cave);
    engine::LogCapture log;
    EXPECT_TRUE(build(kBuildRooms / "small_cave.xml", plain, log));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, kMerged));
}

// The test rooms' rectangles are the ones the run-time merge makes of their walls: read from the
// file or merged from the walls, a room gets the same wall groups.
TEST_F(RoomBuildTest, TestRoomRectanglesAreTheWallGroupsTheMergeMakes)
{
    // Rooms whose rectangles were drawn by hand before the test rooms took the merge's.
    const std::set<std::string> drawnByHand = {"dig_room.xml",  "figure_room.xml", "gem_dirt.xml",      "glubb_room.xml",
                                               "goon_hall.xml", "merged_hall.xml", "mushroom_enemies.xml"};
    int compared = 0;
    for (const std::filesystem::path& file : engine::Files::List(kBuildRooms, ".xml", false)) {
        // Hand-drawn rectangles may divide the same walls differently from the merge, so these
        // rooms cannot be compared group by group.
        if (drawnByHand.contains(file.filename().string())) continue;
        SCOPED_TRACE(file.filename().string());
        const std::optional<std::string> text = engine::Files::ReadText(file);
        ASSERT_TRUE(text.has_value());
        const std::string plain = WithoutWallRectangles(*text);
        // Nothing was removed, so the room has no stored rectangles to compare.
        if (plain == *text) continue;
        engine::LogCapture log;
        std::string written, merged;
        ASSERT_TRUE(BuildAsTheStageDoes(file, *text, log, &written));
        ASSERT_TRUE(BuildAsTheStageDoes(file, plain, log, &merged));
        // The second build cleared the log, so this message can only come from the text without
        // rectangles. It proves that merged really holds the merge's own groups.
        ASSERT_TRUE(log.Contains("MERGED TILES"));
        EXPECT_EQ(written, merged);
        ++compared;
    }
    EXPECT_GT(compared, 50);
}

} // namespace
