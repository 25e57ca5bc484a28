// The room checker over small rooms written here: each rule refusing a bad room and passing a good one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "devtools/RoomCheck.hpp"
#include "engine/core/Log.hpp"

namespace {

// A room drawn in editor tiles: '#' wall, 'd' dirt, '.' empty; every other character is empty ground
// carrying a named cell from the legend ('S' entrance, 'X' exit, 'P' the hero, 'E' an enemy, 'G' the
// genie arena's room type mark), but 'e' is an enemy on a wall tile.
std::string RoomCheckChunk(const std::vector<std::string>& rows)
{
    // The rows must be a non-empty list of strings of equal length. The width is read from the
    // first row alone, so a longer or shorter row would leave the layers with a different number
    // of entries than w times h.
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows.front().size());
    std::string tiles;
    std::string objects;
    std::string front;
    // Appends one entry with a comma before it unless the list is still empty. That test works
    // because an empty tile is written as "-" and not as an empty name, so the list is non-empty
    // from the first entry on.
    auto add = [](std::string& list, const std::string& name) { list += (list.empty() ? "" : ",") + name; };
    for (const std::string& row : rows) {
        for (char c : row) {
            // Each drawn character adds one entry to each of the three lists, "-" where that layer
            // has nothing, so entry y * w + x is the same tile in all of them. 'e' is a wall here
            // and an enemy in the object list below.
            add(tiles, c == '#' || c == 'e' ? "Tile_16" : c == 'd' ? "Tile_dig" : "-");
            add(objects, c == 'P'               ? "Player"
                         : c == 'E' || c == 'e' ? "Brassguard"
                         : c == 'G'             ? "Editor_genie_boss_elec_pair"
                                                : "-");
            add(front, c == 'S' ? "entrance_side_5" : c == 'X' ? "exit_bottom_5" : "-");
        }
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<level w=\"" + std::to_string(w) + "\" h=\"" +
           std::to_string(h) + "\">\n  <t>" + tiles + "</t>\n  <g>" + objects + "</g>\n  <f>" + front +
           "</f>\n</level>\n";
}

// Reduces findings to their rule names, keeping order and duplicates, so one comparison with an
// expected list checks which rules fired, how often and in what sequence.
std::vector<std::string> RoomCheckRules(const std::vector<devtools::RoomFinding>& findings)
{
    std::vector<std::string> rules;
    for (const devtools::RoomFinding& f : findings) rules.push_back(f.rule);
    return rules;
}

// One drawn room and its verdict. The label also serves as the room's file name, and the folder
// matters as much as the drawing, because the same tiles can pass in one folder and be refused in
// another.
struct RoomCheckCase {
    const char* label;
    const char* folder;
    std::vector<std::string> rows;
    std::vector<std::string> rules;   // the findings' rules, in order; empty: the room passes
};

// Jumps of four cells (two editor tiles) in these rooms, whatever the hero's template says.
constexpr int kRoomCheckTestJump = 4;

// FindingsNameTheCell takes the sealed exit by its position, entry 1, so new cases belong after
// it. Small rooms without dirt sit in boss folders, where the dirt rule is not applied. The two
// normal rooms near the end lie on either side of the dirt limit: 5 dirt tiles of 40 are refused,
// 8 of 40 pass.
const std::vector<RoomCheckCase> kRoomCheckCases = {
    {"dug down to the exit", "mushroom_vertical",
     {"##########",
      "#S.......#",
      "#dddddddd#",
      "#dddddddd#",
      "#dddddddd#",
      "#ddddddXd#",
      "#dddddddd#",
      "##########"},
     {}},
    {"exit sealed in walls", "mushroom_vertical",
     {"##########",
      "#S.......#",
      "#dddddddd#",
      "#ddddd###d",
      "#ddddd#X##",
      "#ddddd###d",
      "#dddddddd#",
      "##########"},
     {"reach"}},
    {"ledge of two tiles is jumped", "mushroom_boss",
     {"##########",
      "#........#",
      "#.......X#",
      "#......###",
      "#S.....###",
      "##########"},
     {}},
    {"ledge of three tiles is too high", "mushroom_boss",
     {"##########",
      "#........#",
      "#.......X#",
      "#......###",
      "#......###",
      "#S.....###",
      "##########"},
     {"reach"}},
    // In the genie's arena the owl carries the hero: every flap lifts him again, but not through stone.
    {"the owl lifts the hero up a ledge too high to jump", "boss_alt",
     {"##########",
      "#........#",
      "#.......X#",
      "#......###",
      "#......###",
      "#......###",
      "#......###",
      "#SG....###",
      "##########"},
     {}},
    {"the owl lifts the hero through a gap in a stone shelf", "boss_alt",
     {"##########",
      "#........#",
      "#.......X#",
      "#......###",
      "#......###",
      "######.###",
      "#SG....###",
      "##########"},
     {}},
    {"the owl does not fly into a sealed shaft", "boss_alt",
     {"##########",
      "#......#X#",
      "#......#.#",
      "#......###",
      "#SG......#",
      "##########"},
     {"reach"}},
    {"dirt under the ledge is dug into steps", "mushroom_boss",
     {"##########",
      "#........#",
      "#.......X#",
      "#......ddd",
      "#......ddd",
      "#S.....ddd",
      "##########"},
     {}},
    {"hero without an entrance starts the search", "mushroom_boss",
     {"########",
      "#P....X#",
      "########"},
     {}},
    {"hero in the air", "mushroom_boss",
     {"########",
      "#......#",
      "#..P...#",
      "#......#",
      "########"},
     {"hero-ground"}},
    {"hero on dirt", "mushroom_boss",
     {"########",
      "#......#",
      "#..P...#",
      "#..d...#",
      "########"},
     {}},
    {"enemy inside a wall", "mushroom_boss",
     {"########",
      "#......#",
      "###e####",
      "########"},
     {"enemy-in-wall"}},
    {"enemy on the floor", "mushroom_boss",
     {"########",
      "#..E...#",
      "########"},
     {}},
    {"normal room with too little dirt", "mushroom_horizontal",
     {"########",
      "#......#",
      "#dd....#",
      "#ddd...#",
      "########"},
     {"dirt"}},
    {"the same room as a boss room is exempt", "mushroom_boss",
     {"########",
      "#......#",
      "#dd....#",
      "#ddd...#",
      "########"},
     {}},
    {"normal room with enough dirt", "mushroom_horizontal",
     {"########",
      "#......#",
      "#dddd..#",
      "#dddd..#",
      "########"},
     {}},
};

TEST(RoomCheck, EachRuleRefusesItsBadRoomAndPassesTheGoodOne)
{
    devtools::RoomCheckOptions options;
    // A fixed jump keeps the ledge cases stable when the hero's template changes. A tile is two
    // cells high, so four cells clear the ledge of two tiles but not the one of three, which needs
    // six.
    options.jumpCells = kRoomCheckTestJump;
    for (const RoomCheckCase& c : kRoomCheckCases) {
        SCOPED_TRACE(c.label);
        const std::vector<devtools::RoomFinding> findings =
            devtools::CheckRoomText(RoomCheckChunk(c.rows), std::string(c.label) + ".xml", c.folder, options);
        // The whole list is compared, so a room that breaks its own rule and trips a second one
        // fails too, as does a good room with an unexpected finding.
        EXPECT_EQ(RoomCheckRules(findings), c.rules);
        for (const devtools::RoomFinding& f : findings) EXPECT_EQ(f.room, std::string(c.label) + ".xml");
    }
}

TEST(RoomCheck, FindingsNameTheCell)
{
    devtools::RoomCheckOptions options;
    options.jumpCells = kRoomCheckTestJump;
    // The same sealed room as in the table, checked here for where the finding points and not only
    // for its rule.
    const std::vector<devtools::RoomFinding> sealed =
        devtools::CheckRoomText(RoomCheckChunk(kRoomCheckCases[1].rows), "sealed.xml", "mushroom_vertical", options);
    // An assertion that stops the test, since the lines below index the first finding.
    ASSERT_EQ(sealed.size(), 1u);
    EXPECT_EQ(sealed[0].x, 14);   // the exit's tile (7, 4) in cells
    EXPECT_EQ(sealed[0].y, 8);
    // The message must carry both the position in cells and the exit's name, so that whoever reads
    // the printed line can find the spot in the room.
    EXPECT_NE(sealed[0].detail.find("(14, 8)"), std::string::npos) << sealed[0].detail;
    EXPECT_NE(sealed[0].detail.find("exit_bottom_5"), std::string::npos) << sealed[0].detail;
}

TEST(RoomCheck, TheHerosOwnJumpClearsOneTileButNotAWall)
{
    // The default options read the jump from the hero's template: a full jump rises well over a tile
    // and less than the height of a small room.
    const int jump = devtools::HeroJumpCells();
    // Three cells is the least jump that rises above a two-cell tile, and sixteen cells are eight
    // tiles. The wide range lets the hero's jump be tuned without touching this test.
    EXPECT_GE(jump, 3);
    EXPECT_LE(jump, 16);
    // The exit stands on a ledge one tile, or two cells, above the entrance. The empty options
    // below leave the jump at the hero's own value, unlike the table's rooms.
    const std::vector<std::string> step = {"######", "#...X#", "#S.###", "######"};
    EXPECT_TRUE(devtools::CheckRoomText(RoomCheckChunk(step), "step.xml", "mushroom_boss", {}).empty());
}

TEST(RoomCheck, EnemiesAreKnownFromTheCatalogues)
{
    const std::vector<std::string> names = devtools::CatalogueEnemyNames();
    // Brassguard is the enemy that the drawings place for 'E' and 'e'. The hero and a chest are
    // room objects as well, but must not be counted as enemies.
    EXPECT_NE(std::find(names.begin(), names.end(), "Brassguard"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Player"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Chest"), names.end());
}

TEST(RoomCheck, NormalRoomsAreTheStageCategories)
{
    // The endings overlap on purpose: hive_secrets is normal while hive_secrets_special is not,
    // and hive_top_connection is normal while hive_boss_connection is not. Matching on "secrets"
    // or "connection" somewhere in the name would get these wrong.
    const std::vector<std::pair<const char*, bool>> folders = {
        {"hive_vertical", true},           {"hive_horizontal", true},        {"hive_top_connection", true},
        {"hive_bottom_connection", true},  {"hive_downthrust", true},        {"hive_secrets", true},
        {"hive_locked_secrets", true},     {"hive_secrets_special", false},  {"hive_boss", false},
        {"hive_boss_connection", false},   {"hive_boss_cooldown", false},    {"levels", false},
        {"shop_levels", false},            {"hub_levels", false}};
    for (const auto& [folder, normal] : folders) EXPECT_EQ(devtools::IsNormalRoomFolder(folder), normal) << folder;
}

TEST(RoomCheck, AChunkTheImporterRefusesIsAFinding)
{
    const std::vector<std::string> bad = {
        "",
        "not xml at all",
        "<level w=\"8\" h=\"4\"><t>Tile_16</t>",     // unclosed
        "<level w=\"0\" h=\"4\"></level>",           // no size
        "<level w=\"99999\" h=\"4\"></level>",       // too large
        "<room w=\"8\" h=\"4\"></room>",             // no level
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        const std::vector<devtools::RoomFinding> findings =
            devtools::CheckRoomText(text, "bad.xml", "mushroom_vertical", {});
        // Exactly one finding is expected: a chunk that could not be imported has no room to test
        // for reach or dirt, so the other rules must stay silent.
        ASSERT_EQ(RoomCheckRules(findings), std::vector<std::string>{"import"});
        EXPECT_EQ(findings[0].room, "bad.xml");
    }
    // A path with no file behind it is reported in the same way as a bad chunk, as a finding and
    // not as an exception.
    const std::vector<devtools::RoomFinding> missing =
        devtools::CheckRoom("/nonexistent/room_check/missing.xml", {});
    EXPECT_EQ(RoomCheckRules(missing), std::vector<std::string>{"import"});
}

// A scratch folder that lives as long as the object. Its name joins the process id and the running
// test's name, so parallel test processes do not collide, but two of these alive at once in one
// test would share a folder and delete each other's files.
struct RoomCheckFolder {
    std::filesystem::path root;
    RoomCheckFolder()
    {
        root = std::filesystem::temp_directory_path() /
               ("room_check_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name, since a stray
        // room would change the counts and the sharing findings.
        std::filesystem::remove_all(root);
    }
    ~RoomCheckFolder() { std::filesystem::remove_all(root); }
    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read by the checker straight away.
        std::ofstream(file) << text;
    }
};

// A good normal room and its near-copies.
const std::vector<std::string> kRoomCheckBase = {
    "##########",
    "#S.......#",
    "#dddddddd#",
    "#dddddddd#",
    "#dddddddd#",
    "#ddddddXd#",
    "#dddddddd#",
    "##########"};

// The base with up to four of its dirt rows emptied: each changes 8 tiles, 32 of its 320 cells.
std::vector<std::string> RoomCheckVariant(int changedRows)
{
    std::vector<std::string> rows = kRoomCheckBase;
    // Row 5 is left out because it holds the exit. The argument must be from 0 to 4, the number of
    // entries here. Two changed rows, for example, alter 64 of 320 cells and leave 80 % shared.
    const int order[] = {2, 3, 4, 6};
    for (int r = 0; r < changedRows; ++r) rows[static_cast<size_t>(order[r])] = "#........#";
    return rows;
}

TEST(RoomCheck, NearCopiesInOneFolderShareTooManyCells)
{
    RoomCheckFolder folder;
    folder.Write("mushroom/mushroom_vertical/a.xml", RoomCheckChunk(kRoomCheckBase));
    folder.Write("mushroom/mushroom_vertical/b.xml", RoomCheckChunk(RoomCheckVariant(1)));       // near copy
    folder.Write("mushroom/mushroom_horizontal/c.xml", RoomCheckChunk(kRoomCheckBase));        // other folder
    std::vector<std::string> wide = kRoomCheckBase;
    // Widens each row from 10 to 11 tiles by doubling the tile in column 1. In the entrance's row
    // an empty tile goes in instead, so the room keeps a single entrance.
    for (std::string& row : wide) row.insert(row.begin() + 1, row[1] == 'S' ? '.' : row[1]);
    folder.Write("mushroom/mushroom_vertical/d.xml", RoomCheckChunk(wide));                      // other size
    devtools::RoomCheckOptions options;
    options.jumpCells = kRoomCheckTestJump;
    const devtools::RoomCheckReport report = devtools::CheckRooms(folder.root, options);
    EXPECT_EQ(report.roomsChecked, 4);
    // Of the four rooms only a and b have both folder and size in common, with 288 of 320 cells
    // equal. The pair gives one finding, on b, whose detail names a.
    ASSERT_EQ(RoomCheckRules(report.findings), std::vector<std::string>{"sharing"});
    EXPECT_EQ(std::filesystem::path(report.findings[0].room).filename(), "b.xml");
    EXPECT_NE(report.findings[0].detail.find("a.xml"), std::string::npos) << report.findings[0].detail;
}

TEST(RoomCheck, SharingCountsCellsAgainstTheLimit)
{
    // 100, 90, 80 % shared are too many; 70 % exactly is allowed, 60 % too.
    const std::vector<std::pair<int, bool>> cases = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& [rows, flagged] : cases) {
        SCOPED_TRACE(rows);
        // Declared inside the loop so that each case starts from an empty folder and the previous
        // case's rooms are gone.
        RoomCheckFolder folder;
        folder.Write("t/t_vertical/a.xml", RoomCheckChunk(kRoomCheckBase));
        folder.Write("t/t_vertical/b.xml", RoomCheckChunk(RoomCheckVariant(rows)));
        devtools::RoomCheckOptions options;
        options.jumpCells = kRoomCheckTestJump;
        const devtools::RoomCheckReport report = devtools::CheckRooms(folder.root, options);
        size_t sharing = 0;
        // Only the sharing findings are counted, because emptying dirt rows can bring in findings
        // of other rules. The comparison adds 1 or 0.
        for (const devtools::RoomFinding& f : report.findings) sharing += f.rule == "sharing";
        EXPECT_EQ(sharing, flagged ? 1u : 0u);
    }
}

TEST(RoomCheck, OneOfAKindRoomsAreNotComparedForSharing)
{
    // The tests' rooms, the special rooms and the named rooms at the root may share their layout.
    RoomCheckFolder folder;
    for (const char* dir : {"levels/test_rooms", "levels/special", "levels", "levels/t/t_vertical"}) {
        folder.Write(std::string(dir) + "/a.xml", RoomCheckChunk(kRoomCheckBase));
        folder.Write(std::string(dir) + "/b.xml", RoomCheckChunk(kRoomCheckBase));
    }
    devtools::RoomCheckOptions options;
    options.jumpCells = kRoomCheckTestJump;
    const devtools::RoomCheckReport report = devtools::CheckRooms(folder.root / "levels", options);
    // Eight identical rooms, two in each of four folders, give a single finding. It comes from the
    // section folder, which also shows that copies in different folders are not held against each
    // other.
    ASSERT_EQ(RoomCheckRules(report.findings), std::vector<std::string>{"sharing"});
    EXPECT_NE(report.findings[0].room.find("t_vertical"), std::string::npos) << report.findings[0].room;
}

TEST(RoomCheck, TheCommandPrintsOneLinePerFindingAndTheTotals)
{
    RoomCheckFolder folder;
    folder.Write("m/m_vertical/good.xml", RoomCheckChunk(kRoomCheckBase));
    std::ostringstream clean;
    EXPECT_EQ(devtools::CheckRoomsCommand(folder.root, clean), 0);
    EXPECT_EQ(clean.str(), "rooms checked: 1, findings: 0\n");

    // A chunk the reader refuses gives the reader's own line, not a finding; the folder's other rooms are
    // still checked, and the exit code is the bad-input one.
    folder.Write("m/m_vertical/broken.xml", "<level");
    // Built from the same root that is handed to the command, since the log line is matched with
    // the path spelled out in it.
    const std::string broken = (folder.root / "m/m_vertical/broken.xml").string();
    {
        // Each run has its own capture in its own block, so the counts below belong to that run
        // alone.
        engine::LogCapture log;
        std::ostringstream out;
        EXPECT_EQ(devtools::CheckRoomsCommand(folder.root, out), 2);
        // The refused room is still included in the number checked, and is counted under "refused"
        // instead of among the findings.
        EXPECT_EQ(out.str(), "rooms checked: 2, findings: 0, refused: 1\n");
        EXPECT_EQ(log.Count("level chunk '" + broken + "': not readable as XML"), 1);
    }
    // Alone it is the one line, as --room and --dump-room give it.
    {
        engine::LogCapture log;
        std::ostringstream alone;
        EXPECT_EQ(devtools::CheckRoomsCommand(broken, alone), 2);
        EXPECT_EQ(alone.str(), "");
        // Counts everything logged at warning level or above, so together with the next line it
        // proves that the refusal is reported once and nothing else is.
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 1);
        EXPECT_EQ(log.Count("level chunk '" + broken + "': not readable as XML"), 1);
    }

    std::ostringstream one;
    EXPECT_EQ(devtools::CheckRoomsCommand(folder.root / "m/m_vertical/good.xml", one), 0);
    EXPECT_EQ(one.str(), "rooms checked: 1, findings: 0\n");
    std::ostringstream none;
    // A path that does not exist gives the bad-input code too, so a mistyped folder cannot pass as
    // a run with no findings.
    EXPECT_EQ(devtools::CheckRoomsCommand(folder.root / "nothing_here", none), 2);
}

} // namespace

namespace {

// A 32-wide room's "f" and "a" layers with a side exit on the left (its cracks in column 4) and one on
// the right (cracks in the given column), each four rows from row 2; the right one bombable if asked.
std::string SideExitChunk(int rightCrackColumn, bool bombable, bool warpDoor)
{
    // These two must agree with the sizes written out in the returned level tag. Cells are stored
    // row by row, so column x of row y is at y * w + x.
    constexpr int w = 32;
    constexpr int h = 8;
    std::vector<std::string> front(w * h, "-");
    std::vector<std::string> above(w * h, "-");
    front[2 * w + 0] = "exit_side_5_random";
    front[2 * w + (w - 1)] = bombable ? "exit_side_5_bombable" : "exit_side_5_random";
    for (int y = 2; y < 6; ++y) {
        above[y * w + 4] = "Wall_crack";
        above[y * w + rightCrackColumn] = "Wall_crack";
    }
    if (warpDoor) above[7 * w + 10] = "WarpDoor";
    auto join = [](const std::vector<std::string>& cells) {
        std::string out;
        for (const std::string& c : cells) out += (out.empty() ? "" : ",") + c;
        return out;
    };
    return "<level w=\"32\" h=\"8\"><a>" + join(above) + "</a><f>" + join(front) + "</f></level>";
}

TEST(RoomCheck, SideExitKindsReadTheCracksDrawnAndMirrored)
{
    struct Case {
        const char* label;
        int rightCrack;
        bool bombable;
        bool drawn, mirrored;
    };
    // Mirroring moves column x to 31 - x. A right crack in column 27 lands on 4, where the left
    // one is drawn, but one in column 28 lands on 3. The left crack stays in column 4, so both
    // rooms serve as drawn.
    const Case cases[] = {
        {"cracks in mirrored columns 4 and 27", 27, true, true, true},
        {"the right crack in column 28: drawn only", 28, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const devtools::SideExitKinds kinds = devtools::ReadSideExitKinds(SideExitChunk(c.rightCrack, c.bombable, true), "room.xml");
        EXPECT_TRUE(kinds.cracked);
        EXPECT_EQ(kinds.simpleCrack, c.drawn);
        EXPECT_EQ(kinds.simpleCrackMirrored, c.mirrored);
        EXPECT_EQ(kinds.bombable, c.bombable);
        EXPECT_TRUE(kinds.warpDoor);
    }
    // Text that cannot be read as a chunk yields no cracked exits, not a failure.
    EXPECT_FALSE(devtools::ReadSideExitKinds("not a chunk", "bad.xml").cracked);
}

TEST(RoomCheck, EachFolderOfSectionsOffersTheSpecialRoomsTheirExits)
{
    // Makes a checked room in memory, without files. The path is set before the exits are read,
    // because the reader is given it as the room's name.
    auto room = [](const std::string& folder, const std::string& text) {
        devtools::CheckedRoom r;
        r.room = "levels/t/" + folder + "/r.xml";
        r.folder = folder;
        r.exits = devtools::ReadSideExitKinds(text, r.room);
        return r;
    };
    // Sections whose cracks serve only as drawn, none bombable, no warp door: three findings; a
    // folder of secrets without a warp door: one; a folder with all of them, or no cracked exits: none.
    const std::vector<devtools::CheckedRoom> rooms = {
        room("t_vertical", SideExitChunk(28, false, false)),
        room("t_downthrust", SideExitChunk(27, true, true)),
        room("t_secrets", SideExitChunk(27, false, false)),
        room("t_horizontal", SideExitChunk(28, false, false)),
    };
    const std::vector<devtools::RoomFinding> findings = devtools::CheckSpecialExits(rooms);
    std::vector<std::string> details;
    for (const devtools::RoomFinding& f : findings) {
        EXPECT_EQ(f.rule, "special-exits");
        details.push_back(std::filesystem::path(f.room).filename().string() + ": " + f.detail);
    }
    // The findings come ordered by folder name, not in the order the rooms were listed.
    // t_horizontal has the same layout as t_vertical yet must give nothing, so the kind of folder
    // decides which exits are demanded of it.
    EXPECT_EQ(details, (std::vector<std::string>{
                           "t_secrets: no room with a warp door for a warp exit's side room",
                           "t_vertical: no room with a simple crack side exit when mirrored",
                           "t_vertical: no room with a bombable side exit",
                           "t_vertical: no room with a warp door",
                       }));
}

} // namespace
