// The level scanner over a scratch tree: the checks and their report, the merged rectangles, the
// rewrite (only when the content changes), and the faults that must not read as a clean scan.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/LevelScanningTool.hpp"
#include "engine/core/Files.hpp"
#include "levelgen/LevelContentData.hpp"

namespace {

// A room of w by h editor tiles; cells set by (x, y) per layer, "-" elsewhere.
struct Room {
    // The defaults are the smallest size that passes as a horizontal room: the height must be
    // exactly 22 and the width at least 33.
    int w = 33, h = 22;
    // Only cells that were set are stored. The outer map is sorted by name, so the layers are
    // written in alphabetical order whatever the order of the Set calls.
    std::map<std::string, std::map<std::pair<int, int>, std::string>> layers;
    // Goes into the level tag unchanged, right after the height, so the text has to begin with a
    // space.
    std::string extraAttributes;

    // Setting a cell again replaces its name. Returning the room lets a test chain calls and build
    // a variant in one expression.
    Room& Set(const std::string& layer, int x, int y, const std::string& name)
    {
        layers[layer][{x, y}] = name;
        return *this;
    }
    // Cells are written row by row, so (x, y) lands at index y * w + x. A cell outside the current
    // width and height is dropped without a word, which matters when a test shrinks a room after
    // filling it.
    std::string Xml() const
    {
        std::string out = "<?xml version=\"1.0\"?>\n<level w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"" +
                          extraAttributes + ">\n";
        for (const auto& [layer, cells] : layers) {
            std::vector<std::string> names;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    auto it = cells.find({x, y});
                    names.push_back(it == cells.end() ? "-" : it->second);
                }
            out += "  <" + layer + ">" + LevelScanningTool::SerializeLayerList(names) + "</" + layer + ">\n";
        }
        return out + "</level>\n";
    }
};

// The clean horizontal room: side entrance at column 0, side exit at the last one, rows 5-8 free,
// walls on every other cell of both side columns.
Room HorizontalRoom()
{
    Room room;
    for (int y = 0; y < room.h; ++y) {
        if (y >= 5 && y <= 8) continue;
        room.Set("t", 0, y, "Tile_16").Set("t", room.w - 1, y, "Tile_16");
    }
    // A marker stands in the top row of its opening and covers four rows, so one at row 5 accounts
    // for rows 5 to 8. The walls leave out exactly those rows; one more missing wall cell would
    // count as an uncovered opening.
    room.Set("a", 0, 5, "entrance_side_5").Set("a", room.w - 1, 5, "exit_side_5");
    return room;
}

// Each test gets a complete but empty levels tree, because a chunk folder that is missing is
// itself reported as an error and would spoil an otherwise clean scan.
class LevelScanningToolTest : public testing::Test {
protected:
    LevelScanningToolTest()
    {
        root = std::filesystem::temp_directory_path() /
               ("level_scan_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        // Every folder the walk visits, empty.
        for (const auto& set : LevelContentData::Layout())
            for (const std::string& category : set.categories) std::filesystem::create_directories(root / "levels" / (set.prefix + category));
        for (const char* shared : {"side_room_shared", "side_room_npc_shared", "side_room_special_shared"})
            std::filesystem::create_directories(root / "levels" / shared);
        // The report goes beside the levels folder and not into it, so writing it never adds a
        // file to the tree being walked.
        tool.m_LevelsRoot = root / "levels";
        tool.m_ReportFolder = root;
    }
    ~LevelScanningToolTest() override { std::filesystem::remove_all(root); }

    // Replaces a file that is already there but creates no folder. The target must be one that the
    // constructor made or that the test has made again.
    void Put(const std::string& relative, const std::string& text)
    {
        std::ofstream(root / "levels" / relative) << text;
    }
    std::string Read(const std::string& relative) const
    {
        return engine::Files::ReadText(root / "levels" / relative).value_or("<unreadable>");
    }
    std::string Report() const { return engine::Files::ReadText(root / "LevelScan_errors.txt").value_or("<none>"); }

    std::filesystem::path root;
    LevelScanningTool tool;
};

TEST_F(LevelScanningToolTest, CleanHorizontalRoomReportsNothing)
{
    Put("mushroom_mines/mushroom_horizontal/h1.xml", HorizontalRoom().Xml());
    // With merging off the scanner only checks and writes its report; the chunk files stay as they
    // were put.
    tool.m_MergeTiles = false;
    ASSERT_TRUE(tool.Scan());
    EXPECT_EQ(tool.GetScanResult(), "Level scan: No errors.");
    EXPECT_EQ(Report(), "Level scan: No errors.");
}

// One room per row, alone in the tree: the whole report is compared.
TEST_F(LevelScanningToolTest, ErrorsAreReportedExactly)
{
    struct Case {
        const char* what;
        std::string folder;
        Room room;
        std::string expected;   // the report after the summary line
    };
    // Starts from the clean room and moves the exit to the left side. The right opening is walled
    // up in rows 5 to 8, the marker goes to column 0 at row 12, and rows 12 to 15 are opened for
    // it, so the misplaced exit stays the only thing to report.
    Room exitAtLeft = HorizontalRoom();
    exitAtLeft.layers["a"].erase({32, 5});
    exitAtLeft.Set("t", 32, 5, "Tile_16").Set("t", 32, 6, "Tile_16").Set("t", 32, 7, "Tile_16").Set("t", 32, 8, "Tile_16");
    exitAtLeft.Set("a", 0, 12, "exit_side_5");
    for (int y = 12; y < 16; ++y) exitAtLeft.layers["t"].erase({0, y});

    // The left opening is closed again along with its marker. If it stayed open, the room would be
    // reported for an uncovered opening and say nothing about the warp door.
    Room warpOnly = HorizontalRoom();
    warpOnly.layers["a"].erase({0, 5});
    warpOnly.Set("t", 0, 5, "Tile_16").Set("t", 0, 6, "Tile_16").Set("t", 0, 7, "Tile_16").Set("t", 0, 8, "Tile_16");
    warpOnly.Set("a", 10, 10, "WarpDoor");

    Room sideRoom = HorizontalRoom();
    sideRoom.layers["a"].erase({32, 5});
    sideRoom.Set("t", 32, 5, "Tile_16").Set("t", 32, 6, "Tile_16").Set("t", 32, 7, "Tile_16").Set("t", 32, 8, "Tile_16");

    // One column and two rows too small, so both size messages are due, height first. The layers
    // are cleared because the copied right wall stands at column 32, which is outside a width of
    // 32, and the wall is built again at column 31.
    Room narrow = HorizontalRoom();
    narrow.w = 32;
    narrow.h = 20;
    narrow.layers.clear();
    for (int y = 0; y < narrow.h; ++y) {
        if (y >= 5 && y <= 8) continue;
        narrow.Set("t", 0, y, "Tile_16").Set("t", 31, y, "Tile_16");
    }
    narrow.Set("a", 0, 5, "entrance_side_5").Set("a", 31, 5, "exit_side_5");

    // Row 6 lies inside the exit's rows 5 to 8, so a single wall cell is enough for the warning.
    Room blocked = HorizontalRoom();
    blocked.Set("t", 32, 6, "Tile_16");

    // Row 15 is far from the entrance's four rows, so no marker covers the gap.
    Room leak = HorizontalRoom();
    leak.layers["t"].erase({0, 15});

    Room foreign = HorizontalRoom();
    foreign.Set("a", 5, 5, "SploDroid");

    // Both markers are of the bottom kind and the side walls are unbroken, so the missing big gem
    // is all there is to report. The same room is used again in the genie folder, where even that
    // stays unreported.
    Room vertical;
    vertical.w = 30;
    vertical.h = 30;
    vertical.Set("a", 3, 0, "entrance_bottom_24").Set("a", 3, 29, "exit_bottom_24");
    for (int y = 0; y < vertical.h; ++y) vertical.Set("t", 0, y, "Tile_16").Set("t", 29, y, "Tile_16");

    const std::vector<Case> cases = {
        {"exit at column 0 counts as the exit", "mushroom_mines/mushroom_horizontal/", exitAtLeft,
         "\n\n**** LEVEL: r (mushroom_mines/mushroom_horizontal/)\nExit is being used instead of entrance."},
        {"a warp door stands for the entrance", "mushroom_mines/mushroom_horizontal/", warpOnly, ""},
        {"a side room needs no exit", "mushroom_mines/mushroom_secrets/", sideRoom, ""},
        {"a vertical room without a big gem", "mushroom_mines/mushroom_vertical/", vertical,
         "\n\n**** LEVEL: r (mushroom_mines/mushroom_vertical/)\nNo big gem in level."},
        {"sizes of a horizontal room", "mushroom_mines/mushroom_horizontal/", narrow,
         "\n\n**** LEVEL: r (mushroom_mines/mushroom_horizontal/)\nHorizontal room height shoud be 22\nHorizontal room width should be at least 33"},
        {"a wall in the exit", "mushroom_mines/mushroom_horizontal/", blocked,
         "\n\n**** LEVEL: r (mushroom_mines/mushroom_horizontal/)\nExit (yellow) could be blocked by wall."},
        {"an opening in the side wall", "mushroom_mines/mushroom_horizontal/", leak,
         "\n\n**** LEVEL: r (mushroom_mines/mushroom_horizontal/)\nAn opening is not covered by an entrance or exit. Entrance or exit could be missing."},
        {"an element of another theme", "mushroom_mines/mushroom_horizontal/", foreign,
         "\n\n**** LEVEL: r (mushroom_mines/mushroom_horizontal/)\nLevel contains element [SploDroid] from SMELT_WORKS but is in the MUSHROOM folder"},
        {"a horizontal pair in a vertical folder", "water/water_vertical/", HorizontalRoom(),
         "\n\n**** LEVEL: r (water/water_vertical/)\nNo big gem in level.\nWRONG FOLDER: Exit and entrance for HORIZONTAL FOLDER used in water/water_vertical folder."},
        {"the genie set is never reported", "genie_levels/boss/", vertical, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied before the room is put in and again after the check, so the report
        // can only speak of this one room.
        std::filesystem::remove_all(root / "levels" / c.folder);
        std::filesystem::create_directories(root / "levels" / c.folder);
        Put(c.folder + "r.xml", c.room.Xml());
        tool.m_MergeTiles = false;
        ASSERT_TRUE(tool.Scan());
        // The number of errors is read off the expected text. Two newlines come before the header
        // and one before each message, so a text with one message has three newlines, and 3 - 2 =
        // 1. An empty text has none to subtract from.
        const int count = static_cast<int>(std::count(c.expected.begin(), c.expected.end(), '\n')) -
                          (c.expected.empty() ? 0 : 2);
        const std::string summary = count == 0 ? "Level scan: No errors."
                                               : "Level scan: " + std::to_string(count) + (count == 1 ? " error." : " errors.");
        EXPECT_EQ(Report(), summary + c.expected);
        // The next scan starts afresh.
        std::filesystem::remove_all(root / "levels" / c.folder);
        std::filesystem::create_directories(root / "levels" / c.folder);
    }
}

TEST_F(LevelScanningToolTest, FaultsAreReportedAndTheScanGoesOn)
{
    // Takes away one of the folders that the constructor made. Together with the malformed file
    // and the foreign element that makes the three errors counted below, each from a different
    // stage of the scan.
    std::filesystem::remove_all(root / "levels" / "water" / "water_horizontal");
    Put("mushroom_mines/mushroom_horizontal/a_broken.xml", "<level w=\"x\" h=\"22\"></level>");
    Put("mushroom_mines/mushroom_horizontal/b_room.xml", HorizontalRoom().Set("a", 5, 5, "SploDroid").Xml());
    tool.m_MergeTiles = false;
    // The return value says whether the report could be written, not whether the levels are in
    // order, so a scan with errors still returns true.
    ASSERT_TRUE(tool.Scan());
    const std::string report = Report();
    EXPECT_EQ(tool.TotalErrors(), 3) << report;
    EXPECT_EQ(report.rfind("Level scan: 3 errors.", 0), 0u) << report;
    EXPECT_NE(report.find("**** LEVEL: a_broken (mushroom_mines/mushroom_horizontal/)\nMalformed chunk file"), std::string::npos) << report;
    EXPECT_NE(report.find("[SploDroid]"), std::string::npos) << report;   // the file after the broken one
    EXPECT_NE(report.find("**** FOLDER: water/water_horizontal/\nMissing chunk folder"), std::string::npos) << report;

    // A tree that is not there at all is no clean scan either.
    LevelScanningTool mistyped;
    mistyped.m_LevelsRoot = root / "nowhere";
    mistyped.m_ReportFolder = root;
    ASSERT_TRUE(mistyped.Scan());
    EXPECT_NE(mistyped.GetScanResult(), "Level scan: No errors.");

    // An unwritable report folder answers false.
    LevelScanningTool lost;
    lost.m_LevelsRoot = root / "levels";
    // A regular file is given as the folder, so no file can be created beneath it. This fails for
    // any user, which a folder without write permission would not.
    lost.m_ReportFolder = root / "levels" / "mushroom_mines" / "mushroom_horizontal" / "b_room.xml";
    lost.m_MergeTiles = false;
    EXPECT_FALSE(lost.Scan());
}

// Rectangles are in half tiles, so every cell coordinate and size is doubled. The block from x 1
// to 3 and y 0 to 1 becomes x 2, y 0, width 6, height 4. In the L both arms are two cells long;
// the vertical one takes the shared corner, and the cell at (1, 0) is left as a rectangle of its
// own.
TEST(LevelScanningToolMerge, RectanglesTable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> cells;
        std::vector<LevelScanningTool::Rect> expected;
    };
    const std::vector<Case> cases = {
        {"3 by 2 block", {{1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}, {3, 1}}, {{2, 0, 6, 4}}},
        {"L: the tie goes to the vertical", {{0, 0}, {1, 0}, {0, 1}}, {{0, 0, 2, 4}, {2, 0, 2, 2}}},
        {"2 by 2 square", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 0, 4, 4}}},
        {"a row of four", {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, {{0, 4, 8, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The grid is a list of columns, six wide and four high, so it is indexed by x first and
        // then y. A default tile counts as no wall, and its id is the 0 that is merged below.
        LevelScanningTool::Grid grid(6, std::vector<LevelScanningTool::TILE>(4));
        for (const auto& [x, y] : c.cells) grid[static_cast<size_t>(x)][static_cast<size_t>(y)].wallType = LevelScanningTool::TILE::WALL_TYPE::NORMAL;
        grid[5][3].wallType = LevelScanningTool::TILE::WALL_TYPE::NORMAL;
        grid[5][3].id = 1;   // another id: never merged with id 0
        EXPECT_EQ(LevelScanningTool::MergeTiles(grid, 0), c.expected);
    }
}

// Each pair is checked in both directions. A run of one is written without a count, so "b" and not
// "b:1"; otherwise reading and writing a file back would change its text and count as a rewrite.
TEST(LevelScanningToolLayers, SerializeRoundTrip)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a:3,b,-:2", {"a", "a", "a", "b", "-", "-"}},
        {"Tile_16*+:2,x", {"Tile_16*+", "Tile_16*+", "x"}},
    };
    for (const auto& [text, names] : cases) {
        EXPECT_EQ(LevelScanningTool::UnserializeLayerList(text), names) << text;
        EXPECT_EQ(LevelScanningTool::SerializeLayerList(names), text) << text;
    }
    // A count of zero or less gives no cells at all. The trailing * and + marks stay part of a
    // name in the list and are taken off only by NameWithoutRotation.
    EXPECT_TRUE(LevelScanningTool::UnserializeLayerList("a:0,b:-2").empty());
    EXPECT_EQ(LevelScanningTool::NameWithoutRotation("Tile_16**++"), "Tile_16");
}

TEST_F(LevelScanningToolTest, RewriteSetsAttributesAndRectanglesOnlyWhenChanged)
{
    Room room = HorizontalRoom();
    // A stale attribute: this room has no secret exit, so the rewrite has to remove it as well as
    // add what is missing.
    room.extraAttributes = " secret_exit=\"R\"";
    // Two neighbouring back tiles that must not merge, since the name with "_deco" belongs to the
    // second back layer. Doubled, x 2 becomes the rectangle at 4 and x 3 the one at 6, each in its
    // own element.
    room.Set("b", 2, 2, "Tile_16_Back").Set("b", 3, 2, "Tile_16_Back_deco");
    Put("mushroom_mines/mushroom_horizontal/h1.xml", room.Xml());
    // A secret exit high on the right, in the shared side rooms (rewritten, never reported).
    Room secret = HorizontalRoom();
    secret.layers["a"].erase({32, 5});
    // These rows replace the plain wall with the breakable kind behind the exit marker at row 2,
    // which covers rows 2 to 5. The ordinary exit was taken out first, so the secret one is the
    // only exit left.
    for (int y = 2; y < 6; ++y) secret.Set("t", 32, y, "Tile_16_2");
    secret.Set("a", 32, 2, "exit_side_5_random").Set("f", 32, 3, "Wall_crack");
    Put("side_room_shared/s1.xml", secret.Xml());

    ASSERT_TRUE(tool.Scan());
    EXPECT_EQ(tool.RewrittenFiles(), 2);
    const std::string h1 = Read("mushroom_mines/mushroom_horizontal/h1.xml");
    EXPECT_NE(h1.find("low_secret=\"1\""), std::string::npos) << h1;
    EXPECT_EQ(h1.find("secret_exit"), std::string::npos) << h1;
    // "b", then the second back layer's rectangles, then the first's.
    EXPECT_NE(h1.find("</b>\n  <merged_tiles_back_2>\n    <rect x=\"6\" y=\"4\" width=\"2\" height=\"2\" />\n  </merged_tiles_back_2>\n"
                      "  <merged_tiles_back>\n    <rect x=\"4\" y=\"4\" width=\"2\" height=\"2\" />"),
              std::string::npos)
        << h1;
    // The left wall above the entrance is rows 0 to 4 of column 0: five cells of height and one of
    // width, doubled to 10 and 2.
    EXPECT_NE(h1.find("</t>\n  <merged_tiles>\n    <rect x=\"0\" y=\"0\" width=\"2\" height=\"10\" />"), std::string::npos) << h1;
    const std::string s1 = Read("side_room_shared/s1.xml");
    EXPECT_NE(s1.find("secret_exit=\"R\""), std::string::npos) << s1;
    EXPECT_EQ(s1.find("low_secret"), std::string::npos) << s1;

    // A second scan finds nothing to change and writes nothing.
    const auto before = std::filesystem::last_write_time(root / "levels" / "side_room_shared" / "s1.xml");
    ASSERT_TRUE(tool.Scan());
    // The counter starts again with each scan; otherwise it would still show the 2 from the first
    // one.
    EXPECT_EQ(tool.RewrittenFiles(), 0);
    EXPECT_EQ(Read("mushroom_mines/mushroom_horizontal/h1.xml"), h1);
    EXPECT_EQ(std::filesystem::last_write_time(root / "levels" / "side_room_shared" / "s1.xml"), before);

    // Without m_MergeTiles nothing is written at all.
    const std::string original = room.Xml();
    Put("mushroom_mines/mushroom_horizontal/h1.xml", original);
    tool.m_MergeTiles = false;
    ASSERT_TRUE(tool.Scan());
    EXPECT_EQ(Read("mushroom_mines/mushroom_horizontal/h1.xml"), original);
}

// The console's "levelscan": a rewrite only when the line asks for it, the saved line only when the
// report was written, and the folder choice kept (last word wins).
TEST_F(LevelScanningToolTest, ConsoleCommandRewritesOnlyOnMergeAndSavesTheReport)
{
    using Pair = DebugConsole::Console::PARAMETER_PAIR;
    // Builds the pairs by hand, as the console's parser would hand them over, so the command is
    // tested without a console.
    auto word = [](const char* keyword, bool off = false) {
        Pair pair;
        pair.keyword = keyword;
        pair.isOff = off;
        return pair;
    };
    const Pair inside = word("inside"), outside = word("outside"), merge = word("merge"), mergeOff = word("merge", true);
    struct Case {
        const char* line;
        std::vector<Pair> pairs;
        bool rewritten;
        bool inside;
        std::vector<std::string> printed;
    };
    const std::string saved = "File LevelScan_errors.txt has been saved.";
    // The cases run in order on one tool. "merge" follows "inside" and finds the folder choice
    // still set, while the last case follows "merge" and rewrites nothing, so the wish to merge
    // lasts for one line only.
    const std::vector<Case> cases = {
        {"levelscan", {}, false, false, {"Level scan: No errors.", saved}},
        {"levelscan merge off", {mergeOff}, false, false, {"Level scan: No errors.", saved}},
        {"levelscan inside", {inside}, false, true, {"Level scan: No errors.", saved}},
        // The tool keeps "inside" from the line before.
        {"levelscan merge", {merge}, true, true, {"Level scan: No errors.", "Chunk files rewritten: 1", saved}},
        {"levelscan inside outside", {inside, outside}, false, false, {"Level scan: No errors.", saved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The chunk is put back for every case, because the merge case changes it and the
        // comparison at the end needs an unmerged file to start from.
        const std::string original = HorizontalRoom().Xml();
        Put("mushroom_mines/mushroom_horizontal/h1.xml", original);
        std::vector<std::string> printed;
        ConsoleToolCommands::LevelScan(tool, c.pairs, [&](const std::string& line) { printed.push_back(line); });
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(tool.FoldersInsideBuild(), c.inside);
        EXPECT_EQ(Read("mushroom_mines/mushroom_horizontal/h1.xml") != original, c.rewritten);
        EXPECT_EQ(Report(), "Level scan: No errors.");
    }

    // A report that cannot be written is said so, and not called saved.
    tool.m_ReportFolder = root / "levels" / "mushroom_mines" / "mushroom_horizontal" / "h1.xml";
    std::vector<std::string> printed;
    ConsoleToolCommands::LevelScan(tool, {}, [&](const std::string& line) { printed.push_back(line); });
    // The scan itself was clean, so its result still comes first, and only the second line
    // changes. That line is compared by its beginning, since the rest holds a path that differs
    // from run to run.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "Level scan: No errors.");
    EXPECT_EQ(printed[1].rfind("File LevelScan_errors.txt could not be written to ", 0), 0u) << printed[1];
}

// The two optional checks: food must sit in a breakable pocket that holds something else, a purple
// dirt mark on a purple wall. Both stay silent while switched off.
TEST_F(LevelScanningToolTest, OptionalFoodAndPurpleDirtChecks)
{
    struct Case {
        const char* what;
        // Each check has its own switch, and the cases with both off use the same cells as a
        // failing case. Their silence is therefore due to the switch and not to the room.
        bool food, pdirt;
        std::vector<std::tuple<const char*, int, int, const char*>> cells;
        std::string expected;   // the report after the level header, "" for a clean scan
    };
    const std::string outside = "Food is being used outside of a breakable wall.";
    const std::string alone = "Food is being used on its own inside a breakable wall.";
    const std::string mark = "PDirt mark is not placed on a purple wall.";
    // Two neighbouring "Tile_16_2" cells form one breakable pocket, with the apple on the first.
    // What lies on the second decides: a sand block counts as company, a crack does not. For the
    // marks, "Tile_16" is the purple wall and the breakable tile is not.
    const std::vector<Case> cases = {
        {"food in the open", true, false, {{"a", 10, 10, "Apple"}}, outside},
        {"food in the open, check off", false, false, {{"a", 10, 10, "Apple"}}, ""},
        {"food alone in a pocket", true, false, {{"t", 10, 10, "Tile_16_2"}, {"t", 11, 10, "Tile_16_2"}, {"a", 10, 10, "Apple"}}, alone},
        {"a crack is no company", true, false,
         {{"t", 10, 10, "Tile_16_2"}, {"t", 11, 10, "Tile_16_2"}, {"a", 10, 10, "Apple"}, {"a", 11, 10, "Wall_crack"}}, alone},
        {"food with sand", true, false,
         {{"t", 10, 10, "Tile_16_2"}, {"t", 11, 10, "Tile_16_2"}, {"a", 10, 10, "Apple"}, {"a", 11, 10, "Sand_block"}}, ""},
        {"a mark in the open", false, true, {{"a", 10, 10, "PDirt_Mark"}}, mark},
        {"a mark on a breakable wall", false, true, {{"t", 10, 10, "Tile_16_2"}, {"a", 10, 10, "PDirt_Mark"}}, mark},
        {"a mark on a purple wall", false, true, {{"t", 10, 10, "Tile_16"}, {"a", 10, 10, "PDirt_Mark"}}, ""},
        {"a mark in the open, check off", false, false, {{"a", 10, 10, "PDirt_Mark"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room room = HorizontalRoom();
        for (const auto& [layer, x, y, name] : c.cells) room.Set(layer, x, y, name);
        Put("mushroom_mines/mushroom_horizontal/h1.xml", room.Xml());
        // A new tool for every case, so no switch set for one carries over into the next.
        LevelScanningTool scan;
        scan.m_LevelsRoot = root / "levels";
        scan.m_ReportFolder = root;
        scan.m_MergeTiles = false;
        scan.DETECT_FOOD_IN_SECRETS = c.food;
        scan.DETECT_PDIRT_MARKS = c.pdirt;
        ASSERT_TRUE(scan.Scan());
        if (c.expected.empty()) EXPECT_EQ(Report(), "Level scan: No errors.");
        else EXPECT_EQ(Report(), "Level scan: 1 error.\n\n**** LEVEL: h1 (mushroom_mines/mushroom_horizontal/)\n" + c.expected);
    }
}

} // namespace
