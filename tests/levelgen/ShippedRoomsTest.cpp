/*
 * Reads the room files under the data path's levels folder and checks them against the rules the
 * level code relies on. There are two views of a room: ReadCells gives the cells as written, for
 * checks on walls, cracks and rectangles, and LevelImporter builds a Level, for checks on the
 * entrance and the registered exits. A table gives each content category or named room a Role,
 * RuleOf turns the role into permitted openings and sizes, and ExpectOpenings applies that rule to
 * the room both as written and mirrored. Other tests cover entries read by position, the measures
 * of the boss halls and whether something reads each file. New rooms normally need a fitting
 * category or a table entry here, not new code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Xml.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/LevelImporter.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/SpecialRoomLists.hpp"
#include "levelgen/generator/ThemeElements.hpp"
#include "levelgen/WallCrack.hpp"
#include "terrain/TerrainTemplates.hpp"

namespace {

namespace fs = std::filesystem;
using G = RoomExit::GEOMETRY;

// Cells the hub and the decision rooms hold for the stage flow.
constexpr std::string_view kWellTrigger = "End_of_stage_trigger";
constexpr std::string_view kWellPassage = "Verava_passage";
constexpr std::string_view kTunnelTop = "Editor_tunnel_top";

constexpr int kMainPathWidth = 32;   // crack columns 4 and 28, side exits split at 16
// Main-path rooms of their own width. The tinker's hall: its boss's sums read a room 528 wide
// with the side walls' faces 48 in from its edges; the hive boss's carry reads its edge zones off
// a room 528 wide.
const std::map<std::string, int, std::less<>> kOwnWidths = {{"smeltworks_boss_1", 33}, {"hive_boss_1", 33}};
// The tower's sections: its ally's sums read a room 528 wide, whose right platform runs end there.
constexpr std::string_view kTowerSectionPrefix = "tower_of_dusk_";
constexpr int kTowerSectionWidth = 33;
// Height in editor tiles that rules of size SIDE demand exactly. Their width has just a lower
// bound, the next constant.
constexpr int kSideRoomHeight = 22;
constexpr int kSideRoomMinWidth = 33;
// A narrow side opening is four tiles high despite the 5 in its cell name, the same length the
// table in ExpectOpeningsClear uses.
constexpr int kSideOpeningRows = 4;

fs::path LevelsRoot() { return engine::Paths::DataPath() / "levels"; }

// What a room is for, and so which openings it needs.
enum class Role {
    VERTICAL,           // a main-path section: wide top entrance, wide way down first
    TOP_CONNECTION,     // entered through a narrow top opening, wide way down
    BOTTOM_CONNECTION,  // wide top entrance, the main path turns sideways
    HORIZONTAL,         // entered from the side, narrow way down
    SIDE_ROOM,          // entered from the side, no way on
    SACRIFICE,          // entered from the side, a side exit to its reward rooms
    DECISION,           // wide top entrance, the two wells, no way on
    MAZE_SIDE,          // maze rooms that lead on
    MAZE_TOP,
    MAZE_TOP_END,       // maze rooms entered from above that lead nowhere
    HUB,
    GENIE_ARENA,        // the genie's arena: linked by hand through any side
};

// What ExpectOpenings accepts for a role. Entrances and firstExit list alternatives of which one
// must match, and otherExits applies to the exits from index 1 on, or to all of them in rooms
// placed by hand.
struct RoleRule {
    std::vector<G> entrances;
    std::vector<G> firstExit;    // empty: the room has no exit
    std::vector<G> otherExits;
    // MAIN_PATH fixes the width, SIDE fixes the height and a least width, and ANY leaves both
    // open.
    enum class Size { MAIN_PATH, SIDE, ANY } size;
    // Hub rooms stand at fixed places: any of their exits may be of otherExits, and wide side
    // ones too, as no stage routine runs through them.
    bool placedByHand = false;
};

// Both sides are listed together because each room is also checked mirrored, where a left opening
// becomes a right one.
const std::vector<G> kSideNarrow = {G::LEFT_NARROW, G::RIGHT_NARROW};
const std::vector<G> kAnyNarrow = {G::LEFT_NARROW, G::RIGHT_NARROW, G::BOTTOM_NARROW};

// A role without an entry makes at() throw, so a new Role needs a rule before it is given to any
// room. The reference stays valid because the table is static.
const RoleRule& RuleOf(Role role)
{
    using S = RoleRule::Size;
    static const std::map<Role, RoleRule> kRules = {
        {Role::VERTICAL, {{G::TOP_WIDE}, {G::BOTTOM_WIDE}, kSideNarrow, S::MAIN_PATH}},
        {Role::TOP_CONNECTION, {{G::TOP_NARROW}, {G::BOTTOM_WIDE}, kSideNarrow, S::MAIN_PATH}},
        {Role::BOTTOM_CONNECTION, {{G::TOP_WIDE}, kSideNarrow, kSideNarrow, S::MAIN_PATH}},
        {Role::HORIZONTAL, {kSideNarrow, {G::BOTTOM_NARROW}, {}, S::SIDE}},
        {Role::SIDE_ROOM, {kSideNarrow, {}, {}, S::SIDE}},
        {Role::SACRIFICE, {kSideNarrow, kSideNarrow, {}, S::SIDE}},
        {Role::DECISION, {{G::TOP_WIDE}, {}, {}, S::MAIN_PATH}},
        {Role::MAZE_SIDE, {kSideNarrow, kAnyNarrow, kAnyNarrow, S::SIDE}},
        {Role::MAZE_TOP, {{G::TOP_NARROW}, kAnyNarrow, kAnyNarrow, S::SIDE}},
        {Role::MAZE_TOP_END, {{G::TOP_NARROW}, {}, {}, S::SIDE}},
        {Role::HUB, {{G::TOP_WIDE, G::TOP_NARROW, G::LEFT_WIDE, G::RIGHT_WIDE}, {}, {G::LEFT_WIDE, G::RIGHT_WIDE, G::BOTTOM_NARROW},
                     S::ANY, true}},
        {Role::GENIE_ARENA, {{G::TOP_WIDE, G::LEFT_NARROW, G::RIGHT_NARROW, G::BOTTOM_NARROW}, {},
                             {G::BOTTOM_WIDE, G::BOTTOM_NARROW, G::TOP_NARROW, G::LEFT_NARROW, G::RIGHT_NARROW}, S::ANY, true}},
    };
    return kRules.at(role);
}

// Every category of the content catalogue, by what its rooms are for. A category missing here
// fails the test, so a new one gets its rule.
const std::map<std::string, Role>& CategoryRoles()
{
    // The keys must equal the catalogue's m_CategoryName texts exactly. The lookup does not fall
    // back from a stage_1_ name to the plain one, so both forms are listed where both exist.
    static const std::map<std::string, Role> kRoles = {
        {"vertical", Role::VERTICAL},
        {"downthrust", Role::VERTICAL},
        {"bonus_stage", Role::VERTICAL},
        {"side_drills", Role::VERTICAL},
        {"lava_well", Role::VERTICAL},
        {"lance_well", Role::VERTICAL},
        {"queen_bee_well", Role::VERTICAL},
        {"stage_1_vertical", Role::VERTICAL},
        // The boss rooms keep their way down until the stage is closed.
        {"boss", Role::VERTICAL},
        {"boss_alt", Role::GENIE_ARENA},
        {"boss_cooldown", Role::VERTICAL},
        {"boss_connection", Role::VERTICAL},
        {"top_connection", Role::TOP_CONNECTION},
        {"stage_1_top_connection", Role::TOP_CONNECTION},
        {"bottom_connection", Role::BOTTOM_CONNECTION},
        {"stage_1_bottom_connection", Role::BOTTOM_CONNECTION},
        {"horizontal", Role::HORIZONTAL},
        {"stage_1_horizontal", Role::HORIZONTAL},
        {"secrets", Role::SIDE_ROOM},
        {"locked_secrets", Role::SIDE_ROOM},
        {"secrets_special", Role::SIDE_ROOM},
        {"side_room_npc", Role::SIDE_ROOM},
        {"dovovi", Role::SIDE_ROOM},
        {"giant_gem", Role::SIDE_ROOM},
        {"genie", Role::SIDE_ROOM},
        {"genie_lamp_final", Role::SIDE_ROOM},
        {"super_skeleton", Role::SIDE_ROOM},
        {"blueprint", Role::SIDE_ROOM},
        {"owl_rooms", Role::SIDE_ROOM},
        {"ambush", Role::MAZE_SIDE},   // stands in for the start room, so it keeps its way down
        {"start", Role::MAZE_SIDE},
        {"normal_side_entrance", Role::MAZE_SIDE},
        {"normal_top_entrance", Role::MAZE_TOP},
        {"wrong_path_side_entrance", Role::SIDE_ROOM},
        {"end_side_entrance", Role::SIDE_ROOM},
        {"wrong_path_top_entrance", Role::MAZE_TOP_END},
        {"end_top_entrance", Role::MAZE_TOP_END},
    };
    return kRoles;
}

// The rooms read by name from the top of data/levels/.
const std::map<std::string, Role>& NamedRoomRoles()
{
    // Keys are file names without the extension. They are turned into paths both by the test that
    // opens these rooms and by the one that looks for unread files, so a new named room has to be
    // added here to satisfy the latter.
    static const std::map<std::string, Role> kRoles = {
        {"lvl_start", Role::VERTICAL},
        {"lvl_start_stage", Role::VERTICAL},
        {"lvl_start_tutorial", Role::VERTICAL},
        {"lvl_start_relic_room", Role::VERTICAL},
        {"lvl_start_crystal_core", Role::VERTICAL},
        {"lvl_end_of_stage", Role::DECISION},
        {"lvl_end_of_stage_blocked", Role::DECISION},
        {"lvl_end_of_stage_blocked_blueprint", Role::DECISION},
        {"lvl_end_of_stage_locked", Role::DECISION},
        {"lvl_end_of_stage_relics", Role::DECISION},
        {"lvl_vault_entrance", Role::VERTICAL},
        {"lvl_crystal_core_end", Role::VERTICAL},
        {"lvl_tomb_room", Role::VERTICAL},
        {"black_zirove_boss", Role::VERTICAL},
        {"lvl_overworld_pit", Role::HUB},
        {"lvl_shop", Role::HUB},
        {"lvl_overworld_left", Role::HUB},
        {"lvl_overworld_guild", Role::HUB},
        {"lvl_overworld_guild_secret", Role::HUB},
    };
    return kRoles;
}

// One room's cells as written, per layer, row by row.
struct CellModel {
    int w = 0;
    int h = 0;
    // Keyed by layer name, each layer holding w * h cell names row by row, with "-" for an empty
    // cell.
    std::map<std::string, std::vector<std::string>> layers;
    std::string cellText;   // every layer's name and text, for telling rooms apart
    std::vector<std::array<int, 4>> mergedWalls;   // "merged_tiles" rectangles, grid cells

    // A missing layer or a place outside the room reads as an empty cell, so callers may look past
    // the edges. Column 3 of row 2 in a room 32 wide is index 2 * 32 + 3 = 67.
    const std::string& At(const std::string& layer, int x, int y) const
    {
        // Static, because the function returns a reference that must outlive the call.
        static const std::string kEmpty = "-";
        const auto it = layers.find(layer);
        if (it == layers.end() || x < 0 || y < 0 || x >= w || y >= h) return kEmpty;
        return it->second[static_cast<size_t>(y * w + x)];
    }
    // Every (layer, x, y) of a cell of that name.
    std::vector<std::tuple<std::string, int, int>> Find(std::string_view name) const
    {
        std::vector<std::tuple<std::string, int, int>> found;
        for (const auto& [layer, cells] : layers) {
            for (size_t i = 0; i < cells.size(); ++i) {
                // Undoes the row-by-row index: in a room 32 wide, index 67 is column 67 % 32 = 3
                // and row 67 / 32 = 2.
                if (cells[i] == name) found.emplace_back(layer, static_cast<int>(i) % w, static_cast<int>(i) / w);
            }
        }
        return found;
    }
    // Ordinary and breakable blocks both count as wall. Other tiles such as Tile_dig do not, and
    // neither does anything outside the room.
    bool IsWall(int x, int y) const
    {
        const std::string& t = At("t", x, y);
        return t.starts_with("Tile_16") || t == "Tile_destructible";
    }
};

// Gives nullopt when the file cannot be read or parsed, or when its size is missing or not
// positive. Callers assert on that before using the cells.
std::optional<CellModel> ReadCells(const fs::path& file)
{
    const std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) return std::nullopt;
    engine::XmlDocument document;
    if (!document.Parse(*text)) return std::nullopt;
    const engine::XmlNode root = document.Root();
    CellModel model;
    const std::optional<int> w = ChunkFormat::ParseInt(root.AttributeOr("w", ""));
    const std::optional<int> h = ChunkFormat::ParseInt(root.AttributeOr("h", ""));
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    model.w = *w;
    model.h = *h;
    for (const engine::XmlNode& layer : root.Children()) {
        const std::string name(layer.Name());
        // The rectangles are no cell list, so they are collected apart and the loop moves on. They
        // also stay out of cellText, so two rooms differing in their rectangles alone still count
        // as the same room.
        if (name == "merged_tiles") {
            for (const engine::XmlNode& rect : layer.Children("rect")) {
                std::array<int, 4> r{};
                int i = 0;
                for (const char* attribute : {"x", "y", "width", "height"}) {
                    // A missing or unreadable number becomes -1, which later fails the range check
                    // on the rectangle instead of passing as a plausible value.
                    r[static_cast<size_t>(i++)] = ChunkFormat::ParseInt(rect.AttributeOr(attribute, "")).value_or(-1);
                }
                model.mergedWalls.push_back(r);
            }
            continue;
        }
        // Further elements whose names begin this way are not cell layers either and are skipped.
        // The exact name was handled above, so this test has to come second.
        if (name.starts_with("merged_tiles")) continue;
        auto& cells = model.layers[name];
        // Every cell starts as empty, so places the reader does not report keep "-" and the vector
        // has its full size in any case.
        cells.assign(static_cast<size_t>(model.w * model.h), "-");
        ChunkFormat::ReadCellList(layer.Text(), model.w, model.h, file.filename().string(), name,
                                  [&](int x, int y, const ChunkCell& cell) {
                                      cells[static_cast<size_t>(y * model.w + x)] = cell.name;
                                  });
        // Uses the raw text together with the layer name, so that equal text in two different
        // layers does not make two rooms look alike.
        model.cellText += name + ":" + std::string(layer.Text()) + "\n";
    }
    return model;
}

bool Contains(const std::vector<G>& set, G g) { return std::find(set.begin(), set.end(), g) != set.end(); }

// Lists the exits in order for failure messages, where the order matters because the first exit
// has its own rule.
std::string Names(const std::vector<std::shared_ptr<RoomExit>>& exits)
{
    std::string text;
    for (const auto& exit : exits) text += std::string(RoomExit::GeometryName(exit->m_Geometry)) + " ";
    return text;
}

// The openings of a room stand where its cells say, clear of walls; possible side exits stand
// in a cracked wall that reaches the crack column.
void ExpectOpeningsClear(const CellModel& room)
{
    struct Opening {
        const char* cell;
        int across;     // tiles along the wall
        bool vertical;  // a side opening runs down the wall
    };
    // The number is how many tiles the opening takes along the wall, counted right from a top or
    // bottom cell and down from a side cell.
    static const Opening kOpenings[] = {
        {"entrance_bottom_24", 24, false}, {"exit_bottom_24", 24, false}, {"entrance_bottom_5", 5, false},
        {"exit_bottom_5", 5, false},       {"entrance_side_5", 4, true},  {"exit_side_5", 4, true},
        {"exit_side_5_open", 4, true},
    };
    for (const Opening& o : kOpenings) {
        for (const auto& [layer, x, y] : room.Find(o.cell)) {
            SCOPED_TRACE(std::string(o.cell) + " at " + std::to_string(x) + "," + std::to_string(y));
            // A side opening must sit in the first or last column, a top or bottom one in the
            // first or last row.
            if (o.vertical) {
                EXPECT_TRUE(x == 0 || x == room.w - 1) << "side openings stand on the room's edge";
            } else {
                EXPECT_TRUE(y == 0 || y == room.h - 1) << "top and bottom openings stand on the room's edge";
            }
            // Walks along the opening: a 24-wide cell at column 4 needs columns 4 to 27 free of
            // wall.
            for (int i = 0; i < o.across; ++i) {
                const int cx = o.vertical ? x : x + i;
                const int cy = o.vertical ? y + i : y;
                // The bounds are tested on their own because a place outside the room reads as
                // empty and would otherwise pass as free.
                EXPECT_TRUE(cx < room.w && cy < room.h && !room.IsWall(cx, cy)) << "wall in the opening at " << cx
                                                                                  << "," << cy;
            }
        }
    }
    for (const char* cell : {"exit_side_5_random", "exit_side_5_bombable"}) {
        for (const auto& [layer, x, y] : room.Find(cell)) {
            SCOPED_TRACE(std::string(cell) + " at " + std::to_string(x) + "," + std::to_string(y));
            // Fatal, because the crack column is worked out from the side the cell lies on. It
            // leaves this helper only, and the calling test goes on.
            ASSERT_TRUE(x == 0 || x == room.w - 1) << "side exits stand on the room's edge";
            // The cracks of the two sides stand in mirrored columns, 4 from either edge.
            const int crackColumn = x == 0 ? 4 : room.w - 5;
            int cracks = 0;
            for (int row = y; row < y + kSideOpeningRows; ++row) {
                // Covers the wall from the edge to the crack column on either side: in a room 32
                // wide that is columns 0 to 4 on the left and 27 to 31 on the right. Each of these
                // tiles must be breakable over all four rows, or the way out would stay blocked.
                for (int cx = std::min(x, crackColumn); cx <= std::max(x, crackColumn); ++cx) {
                    EXPECT_EQ(room.At("t", cx, row), "Tile_destructible") << "at " << cx << "," << row;
                }
                // The crack may be written on any layer, so all of them are searched at this spot.
                for (const auto& [l, cells] : room.layers) {
                    if (room.At(l, crackColumn, row) == "Wall_crack") ++cracks;
                }
            }
            // One crack somewhere in the four rows is enough.
            EXPECT_GT(cracks, 0) << "no crack on the wall in front of the side exit";
        }
    }
}

// The front wall rectangles stand for the wall cells of the "t" layer exactly: each wall tile is
// covered once, nothing else is. (The room is built from them and not merged again.)
void ExpectMergedWallsMatchTheWallCells(const CellModel& room)
{
    // A room with no rectangles at all fails here, since its walls would have nothing standing for
    // them.
    ASSERT_FALSE(room.mergedWalls.empty());
    // Counts how many rectangles cover each editor tile, so that an overlap shows up as 2 and a
    // gap as 0.
    std::vector<int> covered(static_cast<size_t>(room.w * room.h), 0);
    for (const auto& [x, y, w, h] : room.mergedWalls) {
        // Rectangles are given in grid cells, two per editor tile, so odd values would cut a tile
        // in half. The check also keeps the indices below inside the vector, which is why it is
        // fatal.
        ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x % 2 == 0 && y % 2 == 0 && w % 2 == 0 && h % 2 == 0 &&
                    (x + w) / 2 <= room.w && (y + h) / 2 <= room.h)
            << "rect " << x << "," << y << " " << w << "x" << h << " is off the editor grid or the room";
        // A rectangle at 4,6 of size 8x2 covers editor columns 2 to 5 of row 3, as the upper
        // bounds (4 + 8) / 2 = 6 and (6 + 2) / 2 = 4 are exclusive.
        for (int ty = y / 2; ty < (y + h) / 2; ++ty) {
            for (int tx = x / 2; tx < (x + w) / 2; ++tx) ++covered[static_cast<size_t>(ty * room.w + tx)];
        }
    }
    for (int ty = 0; ty < room.h; ++ty) {
        for (int tx = 0; tx < room.w; ++tx) {
            // Only the ordinary blocks are merged. Breakable tiles are expected to stay uncovered,
            // although IsWall counts them as wall.
            const int expected = room.At("t", tx, ty).starts_with("Tile_16") ? 1 : 0;
            EXPECT_EQ(covered[static_cast<size_t>(ty * room.w + tx)], expected) << "tile " << tx << "," << ty;
        }
    }
}

class ShippedRoomsTest : public engine::test::WorldTest {
protected:
    // The terrain templates have to be registered before any room is built, and the constructor
    // runs ahead of each test's body.
    ShippedRoomsTest() { TerrainTemplates::RegisterAll(); }

    // Imports the room (both ways round) and checks its entrance and registered exits.
    void ExpectOpenings(const fs::path& file, const CellModel& cells, Role role)
    {
        const RoleRule& rule = RuleOf(role);
        switch (rule.size) {
        case RoleRule::Size::MAIN_PATH: {
            // Widths are looked up by the bare file name. A room in kOwnWidths overrides the tower
            // prefix, which in turn overrides the common width.
            const std::string stem = file.stem().string();
            const auto own = kOwnWidths.find(stem);
            int width = stem.starts_with(kTowerSectionPrefix) ? kTowerSectionWidth : kMainPathWidth;
            if (own != kOwnWidths.end()) width = own->second;
            EXPECT_EQ(cells.w, width);
            break;
        }
        case RoleRule::Size::SIDE:
            EXPECT_EQ(cells.h, kSideRoomHeight);
            EXPECT_GE(cells.w, kSideRoomMinWidth);
            break;
        case RoleRule::Size::ANY: break;
        }
        const std::optional<std::string> text = engine::Files::ReadText(file);
        ASSERT_TRUE(text.has_value());
        LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
        // Mirroring swaps left and right openings and moves the top and bottom ones, so a room can
        // be right one way round and wrong the other.
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(mirror ? "mirrored" : "as written");
            Level& level = world.CreateObject("Level").AddComponent<Level>();
            ASSERT_TRUE(importer.ReadLevelXml(*text, level, mirror, file.filename().string()));
            // Fatal, because the next check reads through the pointer.
            ASSERT_NE(level.m_Entrance, nullptr) << "every room has an entrance";
            EXPECT_TRUE(Contains(rule.entrances, level.m_Entrance->m_Geometry))
                << RoomExit::GeometryName(level.m_Entrance->m_Geometry);
            // Rooms placed by hand have no order to keep: each exit just has to be of a permitted
            // kind, and having none is fine.
            if (rule.placedByHand) {
                for (const auto& exit : level.m_Exits) {
                    EXPECT_TRUE(Contains(rule.otherExits, exit->m_Geometry)) << Names(level.m_Exits);
                }
            } else if (rule.firstExit.empty()) {
                EXPECT_TRUE(level.m_Exits.empty()) << Names(level.m_Exits);
            } else {
                // The first exit carries the main path, so it must exist, be a normal exit and
                // have one of the geometries named for it. Later exits are held to the looser
                // list.
                ASSERT_FALSE(level.m_Exits.empty());
                EXPECT_TRUE(Contains(rule.firstExit, level.m_Exits[0]->m_Geometry)) << Names(level.m_Exits);
                EXPECT_EQ(level.m_Exits[0]->m_ExitType, RoomExit::EXIT_TYPE::NORMAL);
                for (size_t i = 1; i < level.m_Exits.size(); ++i) {
                    EXPECT_TRUE(Contains(rule.otherExits, level.m_Exits[i]->m_Geometry)) << Names(level.m_Exits);
                }
            }
            // A wide side exit ends the stage routine; no room it runs through has one.
            for (const auto& exit : level.m_Exits) {
                // Hub rooms may have wide side exits, as their rule lists them, so this ban is
                // skipped for them.
                if (rule.placedByHand) break;
                EXPECT_NE(exit->m_Geometry, G::LEFT_WIDE);
                EXPECT_NE(exit->m_Geometry, G::RIGHT_WIDE);
            }
            // Removed at once, so that the second pass and the many rooms after it do not pile up
            // in one world.
            engine::DestroyImmediate(&level.GetObject());
        }
        engine::DestroyImmediate(&importer.GetObject());
    }
};

TEST_F(ShippedRoomsTest, EveryShippedRoomLoadsWithoutWarnings)
{
    // Searches the subfolders too, so rooms that no list names are loaded here as well.
    const std::vector<fs::path> files = engine::Files::List(LevelsRoot(), ".xml", true);
    ASSERT_FALSE(files.empty());
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        for (bool mirror : {false, true}) {
            Level& level = world.CreateObject("Level").AddComponent<Level>();
            // Created anew for each pass, so a warning is charged to the room and direction that
            // caused it.
            engine::LogCapture log;
            const std::optional<std::string> text = engine::Files::ReadText(file);
            ASSERT_TRUE(text.has_value());
            EXPECT_TRUE(importer.ReadLevelXml(*text, level, mirror, file.filename().string()));
            // Each call does one step and returns true when the building is finished, so the empty
            // body is intended. The build is run to its end because a cell may log its warning
            // there and not while the room is read.
            while (!level.BuildNextStep(true)) {
            }
            EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
            engine::DestroyImmediate(&level.GetObject());
        }
    }
}

TEST_F(ShippedRoomsTest, EveryCategoryHoldsDistinctRoomsWithTheOpeningsItNeeds)
{
    engine::LogCapture log;
    const std::shared_ptr<LevelContentData> catalogue = LevelContentData::ProcessData(LevelsRoot());
    // Counted straight after loading, so this judges the catalogue itself and not the rooms
    // imported further down.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    for (const LevelContentData::LEVEL_SET& set : catalogue->m_LevelSets) {
        for (const auto& category : set.m_LevelCategories) {
            SCOPED_TRACE(set.name + " / " + category.m_CategoryName);
            EXPECT_FALSE(category.m_LevelDataList.empty()) << "the generator asks for this category";
            // An unknown category stops the test here, before its missing role would be used.
            const auto role = CategoryRoles().find(category.m_CategoryName);
            ASSERT_NE(role, CategoryRoles().end()) << "a category without a room rule";
            // Starts empty for each category: a room may appear again in another category, but not
            // twice in the same one.
            std::map<std::string, std::string> seen;   // cells -> room
            for (const LevelContentData::LEVEL_DATA& data : category.m_LevelDataList) {
                ASSERT_NE(data.level, nullptr);
                SCOPED_TRACE(data.level->name);
                const std::optional<CellModel> cells = ReadCells(data.level->path);
                ASSERT_TRUE(cells.has_value());
                // When the text is already known, emplace inserts nothing and returns the earlier
                // entry, so the message can name the room that was there first.
                const auto [at, fresh] = seen.emplace(cells->cellText, data.level->name);
                EXPECT_TRUE(fresh) << "same cells as " << at->second;
                // The first two checks work on the cells as written, and the third imports the
                // room.
                ExpectOpeningsClear(*cells);
                ExpectMergedWallsMatchTheWallCells(*cells);
                ExpectOpenings(data.level->path, *cells, role->second);
            }
        }
    }
}

// Side exits open through their cracks once the crack cell builds.
class CrackContext : public DefaultLevelContext {
public:
    // Knows the crack template alone. Other cells find no template through this context, while the
    // side exits get the overlays they depend on.
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (name == WallCrack::kTemplateName) return std::string(name);
        return std::nullopt;
    }
};

TEST_F(ShippedRoomsTest, PlannedSideRoomsFindTheirCrackedExit)
{
    WallCrack::RegisterTemplate();
    CrackContext context;
    // The context is a local of this test and the fixture does not manage one, so it is installed
    // here and taken out again at the end.
    Level::SetContext(&context);
    const std::shared_ptr<LevelContentData> catalogue = LevelContentData::ProcessData(LevelsRoot());
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
    int roomsWithSideExits = 0;
    for (const LevelContentData::LEVEL_SET& set : catalogue->m_LevelSets) {
        for (const auto& category : set.m_LevelCategories) {
            for (const LevelContentData::LEVEL_DATA& data : category.m_LevelDataList) {
                const std::string& text = data.level->Text();
                // The trailing underscore limits this to rooms with the longer spellings, such as
                // _random, _bombable and _open. A plain exit_side_5 does not match.
                if (text.find("exit_side_5_") == std::string::npos) continue;
                ++roomsWithSideExits;
                for (SideExitType exitType : {SideExitType::OPEN, SideExitType::SECRET, SideExitType::LOCKED}) {
                    for (bool mirror : {false, true}) {
                        SCOPED_TRACE(testing::Message() << data.level->name << " exit type " << static_cast<int>(exitType)
                                                        << (mirror ? " mirrored" : ""));
                        Level& level = world.CreateObject("Level").AddComponent<Level>();
                        // Has to be known before the room is read, because reading picks the side
                        // exit and keeps or drops it by this type.
                        level.m_SideRoomInfo.exitType = exitType;
                        engine::LogCapture log;
                        ASSERT_TRUE(importer.ReadLevelXml(text, level, mirror, data.level->name + ".xml"));
                        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
                        const auto sideExits = std::count_if(level.m_Exits.begin(), level.m_Exits.end(), [](const auto& e) {
                            return e->m_ExitType == RoomExit::EXIT_TYPE::SIDE_ROOM;
                        });
                        // A room may offer several candidates, yet exactly one side exit must be
                        // left after the choice.
                        EXPECT_EQ(sideExits, 1);
                        engine::DestroyImmediate(&level.GetObject());
                    }
                }
            }
        }
    }
    // Without this the test would pass even if the search text matched no room and the loops
    // checked nothing.
    EXPECT_GT(roomsWithSideExits, 0);
    // The level code holds a plain pointer, which must not outlive the local context.
    Level::SetContext(nullptr);
}

TEST_F(ShippedRoomsTest, CategoriesReadByPositionHoldTheirEntries)
{
    const std::shared_ptr<LevelContentData> catalogue = LevelContentData::ProcessData(LevelsRoot());
    struct CountCase {
        const char* set;
        const char* category;
        size_t atLeast;
    };
    // The generator takes owl rooms 0 to 3 and maze start rooms 0 and 1 by position.
    const CountCase kCases[] = {
        {"hive", "owl_rooms", 4},
        {"magic_landfill", "owl_rooms", 4},
        {"maze_levels", "start", 2},
        {"crystal_core", "vertical", 3},
    };
    // A list that is too short would make a read by position run past its end, so the size is what
    // counts here and not the names.
    for (const CountCase& c : kCases) {
        SCOPED_TRACE(std::string(c.set) + " / " + c.category);
        const auto* list = catalogue->GetLevelList(std::string_view(c.set), c.category);
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->size(), c.atLeast);
    }
    // Walks the theme numbers from 0 up to the castle, the last one included, and expects a list
    // for each.
    for (int theme = 0; theme <= static_cast<int>(ThemeId::DK_CASTLE); ++theme) {
        SCOPED_TRACE(theme);
        const auto* vertical = catalogue->GetLevelList(theme, LevelContentData::VERTICAL);
        ASSERT_NE(vertical, nullptr);
        EXPECT_GE(vertical->size(), 3u);
        // A shared secret room joins every theme's secrets after the theme's own.
        const auto* secrets = catalogue->GetLevelList(theme, LevelContentData::SECRETS);
        ASSERT_NE(secrets, nullptr);
        // The first entry must be the theme's own and the last a shared one. They cannot be the
        // same entry, so a theme needs at least one room of its own next to a shared one.
        EXPECT_TRUE(secrets->front().isThematicChunkInPoolThatContainsSharedChunks);
        EXPECT_FALSE(secrets->back().isThematicChunkInPoolThatContainsSharedChunks);
    }

    // The tower starts with its start chunk, then needs digs, bop pairs and shield bops, each
    // twice so no kind repeats a chunk.
    const auto* tower = catalogue->GetLevelList(std::string_view("tower_of_dusk"), LevelContentData::VERTICAL);
    ASSERT_NE(tower, nullptr);
    // Fatal, since the next line reads the first entry.
    ASSERT_FALSE(tower->empty());
    EXPECT_NE(tower->front().level->name.find("start"), std::string::npos);
    int digs = 0, bops = 0, shieldBops = 0;
    // Begins at 1 because the start chunk was checked above and belongs to none of the three
    // kinds.
    for (size_t i = 1; i < tower->size(); ++i) {
        const std::string& name = (*tower)[i].level->name;
        // The longer name has to be tested first: it contains "bop" as well and would otherwise be
        // counted with the plain bops. Whatever contains neither counts as a dig.
        if (name.find("verava_bop") != std::string::npos) {
            ++shieldBops;
        } else if (name.find("bop") != std::string::npos) {
            ++bops;
        } else {
            ++digs;
        }
    }
    EXPECT_GE(digs, 2);
    EXPECT_GE(bops, 2);
    EXPECT_GE(shieldBops, 2);
    EXPECT_NE(catalogue->m_BlackZiroveBossLevel, nullptr);
    // The conveyor boss takes patterns in pairs from index 1: at least patterns 0 to 2.
    EXPECT_GE(catalogue->m_ConveyorDirtPatterns.size(), 3u);
}

TEST_F(ShippedRoomsTest, MainElementSectionsFindRoomsWithTheStagesElement)
{
    const std::shared_ptr<LevelContentData> catalogue = LevelContentData::ProcessData(LevelsRoot());
    for (int t = 0; t <= static_cast<int>(ThemeId::DK_CASTLE); ++t) {
        const ThemeId theme = static_cast<ThemeId>(t);
        for (int stage = 1; stage <= 3; ++stage) {
            const ThemeElements::ThemeLists lists = ThemeElements::ListsForTheme(theme, stage, WellParameters{});
            // Stages count from 1 and the lists from 0, so stage 3 reads entry 2.
            const std::vector<std::string>& mustHave = lists.mustHave[static_cast<size_t>(stage - 1)];
            // A stage with nothing it must show places no demand on the rooms.
            if (mustHave.empty()) continue;
            // The hive's first stage draws from categories of its own: "vertical" becomes
            // "stage_1_vertical", and likewise for the other three.
            const bool hiveFirst = theme == ThemeId::HIVE && stage == 1;
            for (std::string_view category : {"vertical", "top_connection", "bottom_connection", "horizontal"}) {
                const std::string name = (hiveFirst ? "stage_1_" : "") + std::string(category);
                SCOPED_TRACE(std::string(ThemeIdName(theme)) + " stage " + std::to_string(stage) + " " + name);
                const auto* list = catalogue->GetLevelList(theme, name);
                ASSERT_NE(list, nullptr);
                // A section that must show the stage's main element finds a room that does.
                const auto shows = std::count_if(list->begin(), list->end(), [&](const LevelContentData::LEVEL_DATA& d) {
                    // One matching element is enough for a room to count, even where the stage
                    // lists several.
                    return std::any_of(mustHave.begin(), mustHave.end(), [&](const std::string& element) {
                        return std::find(d.themedContent.begin(), d.themedContent.end(), element) != d.themedContent.end();
                    });
                });
                // Checked per category, because a section of one kind cannot borrow a fitting room
                // from another.
                EXPECT_GE(shows, 1);
            }
        }
    }
}

TEST_F(ShippedRoomsTest, RoomsReadByNameExistWithTheirOpenings)
{
    for (const auto& [name, role] : NamedRoomRoles()) {
        SCOPED_TRACE(name);
        // An absent file gives an empty optional, so a named room that is gone fails here under
        // its own name.
        const std::optional<fs::path> path = LevelImporter::ChunkPath(name, false);
        ASSERT_TRUE(path.has_value());
        const std::optional<CellModel> cells = ReadCells(*path);
        ASSERT_TRUE(cells.has_value()) << path->string();
        ExpectOpeningsClear(*cells);
        ExpectMergedWallsMatchTheWallCells(*cells);
        ExpectOpenings(*path, *cells, role);
        if (role == Role::DECISION) {
            // Two wells, each with its passage, tunnel top and trigger.
            EXPECT_EQ(cells->Find(kWellPassage).size(), 2u);
            EXPECT_EQ(cells->Find(kTunnelTop).size(), 2u);
            EXPECT_EQ(cells->Find(kWellTrigger).size(), 2u);
        }
    }
    // These rooms are held to the side room rule for size and openings. Their walls and rectangles
    // are not looked at here.
    for (const fs::path& room : engine::Files::List(LevelsRoot() / "magic_bag_rooms", ".xml")) {
        SCOPED_TRACE(room.string());
        const std::optional<CellModel> cells = ReadCells(room);
        ASSERT_TRUE(cells.has_value());
        ExpectOpenings(room, *cells, Role::SIDE_ROOM);
    }
}

TEST_F(ShippedRoomsTest, HubPitHoldsTheHeroAndTheWell)
{
    const std::optional<fs::path> path = LevelImporter::ChunkPath("lvl_overworld_pit", false);
    ASSERT_TRUE(path.has_value());
    const std::optional<CellModel> cells = ReadCells(*path);
    ASSERT_TRUE(cells.has_value());
    const auto players = cells->Find("Player");
    // Fatal, because the position of this one player cell is compared further down.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(cells->Find(kTunnelTop).size(), 1u);
    EXPECT_EQ(cells->Find(kWellTrigger).size(), 1u);

    const std::optional<std::string> text = engine::Files::ReadText(*path);
    ASSERT_TRUE(text.has_value());
    LevelImporter& importer = world.CreateObject("Stage").AddComponent<LevelImporter>();
    Level& level = world.CreateObject("Level").AddComponent<Level>();
    ASSERT_TRUE(importer.ReadLevelXml(*text, level, false, path->filename().string()));
    // Find returns layer, column and row, so elements 1 and 2 are x and y. The room is imported
    // unmirrored, so the written tile and the recorded one must agree.
    EXPECT_EQ(level.m_PlayerTilePos, (Int2{std::get<1>(players[0]), std::get<2>(players[0])}));
    EXPECT_TRUE(level.m_HasTunnelEntrance);
}

TEST_F(ShippedRoomsTest, TinkerHallWallsStandOnTheSlamsWallLines)
{
    const std::optional<fs::path> path = LevelImporter::ChunkPath("smeltworks/smeltworks_boss/smeltworks_boss_1", false);
    ASSERT_TRUE(path.has_value());
    const std::optional<CellModel> cells = ReadCells(*path);
    ASSERT_TRUE(cells.has_value());
    // 33 editor tiles of 16 units make the 528 that the boss's sums expect.
    ASSERT_EQ(cells->w * 16, 528);
    // Open from x 48 to 480 over the hall's rows: the slam's bow stops on the right wall's face,
    // the back-up on the left one.
    for (int y = 6; y <= cells->h - 9; ++y) {
        // Column 2 ends at 3 * 16 = 48 and column 30 starts at 480. Wall at 2 and 30 with free
        // tiles at 3 and 29 puts both faces exactly on those lines, and a single shifted row would
        // break this.
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_TRUE(cells->IsWall(2, y));
        EXPECT_FALSE(cells->IsWall(3, y));
        EXPECT_FALSE(cells->IsWall(29, y));
        EXPECT_TRUE(cells->IsWall(30, y));
    }
    // The lava spans the room from its left edge.
    const auto lava = cells->Find("TinkerLava");
    ASSERT_EQ(lava.size(), 1u);
    // Element 1 is the column, so the lava's one cell must stand in column 0.
    EXPECT_EQ(std::get<1>(lava[0]), 0);
    EXPECT_EQ(cells->Find("TinkerRidur").size(), 1u);
}

TEST_F(ShippedRoomsTest, HiveHallIsEvenAboutTheRoomsMiddle)
{
    const std::optional<fs::path> path = LevelImporter::ChunkPath("hive/hive_boss/hive_boss_1", false);
    ASSERT_TRUE(path.has_value());
    const std::optional<CellModel> cells = ReadCells(*path);
    ASSERT_TRUE(cells.has_value());
    ASSERT_EQ(cells->w * 16, 528);
    const auto boss = cells->Find("HiveZirove");
    ASSERT_EQ(boss.size(), 1u);
    // Row of the boss's cell, used as the lower end of the hall in the checks below.
    const int floor = std::get<2>(boss[0]);
    // Open from x 48 to 480 over the hall's rows, a whole floor under the boss's feet.
    for (int y = 6; y <= floor; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_TRUE(cells->IsWall(2, y));
        EXPECT_FALSE(cells->IsWall(3, y));
        EXPECT_FALSE(cells->IsWall(29, y));
        EXPECT_TRUE(cells->IsWall(30, y));
    }
    // The ground lies two rows below the boss's cell. It has to be diggable in all 27 columns
    // between the walls, 3 to 29, with no gap.
    for (int x = 3; x <= 29; ++x) EXPECT_EQ(cells->At("t", x, floor + 2), "Tile_dig") << "floor column " << x;
    // The dig spots and the vault points stand in pairs about the room's middle, so neither end of
    // the hall has the edge zones' half of them.
    for (const char* name : {"waypoint1", "waypoint2"}) {
        // Multisets keep repeated columns, so two points above each other on one side need two on
        // the other side as well.
        std::multiset<int> xs, mirrored;
        for (const auto& [layer, x, y] : cells->Find(name)) {
            xs.insert(x);
            // In a room 33 wide, column 5 pairs with 33 - 1 - 5 = 27, and the middle column 16
            // pairs with itself.
            mirrored.insert(cells->w - 1 - x);
        }
        // Two empty sets would be equal, so the comparison below needs this one to mean anything.
        EXPECT_GE(xs.size(), 2u) << name;
        EXPECT_EQ(xs, mirrored) << name;
    }
    EXPECT_EQ(cells->Find("Zerar").size(), 1u);
}

TEST_F(ShippedRoomsTest, SpecialRoomListsNameRoomsWithTheirOpenings)
{
    engine::LogCapture log;
    const SpecialRoomLists lists = SpecialRoomLists::Load(LevelsRoot());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    // Guards the split below, which takes entries 0 to 3 and then entry 4.
    ASSERT_GE(lists.tutorialRooms.size(), 5u);   // four sections and the tutorial side room
    EXPECT_FALSE(lists.armourerAmbushRooms.empty());
    EXPECT_FALSE(lists.sacrificeRooms.empty());
    EXPECT_FALSE(lists.flyByRooms.empty());

    struct ListCase {
        const std::vector<std::string>* rooms;
        Role role;
    };
    // The tutorial list mixes two roles by position, so it is divided here. The cases keep
    // pointers to these copies, which live until the test ends.
    const std::vector<std::string> tutorialSections(lists.tutorialRooms.begin(), lists.tutorialRooms.begin() + 4);
    const std::vector<std::string> tutorialSideRoom = {lists.tutorialRooms[4]};
    const ListCase kCases[] = {
        {&lists.relicChallengeRooms, Role::VERTICAL}, {&tutorialSections, Role::VERTICAL},
        {&tutorialSideRoom, Role::SIDE_ROOM},         {&lists.armourerAmbushRooms, Role::SIDE_ROOM},
        {&lists.sacrificeRooms, Role::SACRIFICE},     {&lists.flyByRooms, Role::VERTICAL},
    };
    for (const ListCase& c : kCases) {
        for (const std::string& name : *c.rooms) {
            SCOPED_TRACE(name);
            // List entries are paths below the levels folder without the extension, which is added
            // here.
            const fs::path path = LevelsRoot() / (name + ".xml");
            const std::optional<CellModel> cells = ReadCells(path);
            ASSERT_TRUE(cells.has_value());
            ExpectOpeningsClear(*cells);
            ExpectMergedWallsMatchTheWallCells(*cells);
            ExpectOpenings(path, *cells, c.role);
        }
    }

    // Every relic with a challenge room finds it.
    LevelGenerator& generator = world.CreateObject("Generator").AddComponent<LevelGenerator>();
    // The generator looks rooms up in its own list, so it is handed the loaded one before it is
    // asked.
    generator.m_RelicsChallengeRooms = lists.relicChallengeRooms;
    for (const char* relic :
         {"MOBILE_GEAR", "ICE_WAND", "COFFER", "GHOST_CAST", "BLITZSHARPER", "WIND_ROD", "BUBBLE_FROG", "OTHER"}) {
        SCOPED_TRACE(relic);
        EXPECT_TRUE(generator.GetChallengeRoomForRelic(relic).has_value());
    }
}

TEST_F(ShippedRoomsTest, EveryShippedRoomIsReadBySomething)
{
    // Gathers the paths of all rooms that some list, category or name leads to, then compares them
    // with the files that are there.
    std::set<fs::path> read;
    const std::shared_ptr<LevelContentData> catalogue = LevelContentData::ProcessData(LevelsRoot());
    for (const auto& set : catalogue->m_LevelSets) {
        for (const auto& category : set.m_LevelCategories) {
            for (const auto& data : category.m_LevelDataList) read.insert(data.level->path);
        }
    }
    for (const auto& pattern : catalogue->m_ConveyorDirtPatterns) read.insert(pattern->path);
    // The role does not matter here, just the name, so the table of named rooms doubles as the
    // list of rooms read by name.
    for (const auto& [name, role] : NamedRoomRoles()) read.insert(LevelsRoot() / (name + ".xml"));
    const SpecialRoomLists lists = SpecialRoomLists::Load(LevelsRoot());
    for (const auto* list : {&lists.relicChallengeRooms, &lists.tutorialRooms, &lists.armourerAmbushRooms,
                             &lists.sacrificeRooms, &lists.flyByRooms}) {
        for (const std::string& name : *list) read.insert(LevelsRoot() / (name + ".xml"));
    }
    for (const fs::path& file : engine::Files::List(LevelsRoot(), ".xml", true)) {
        const fs::path relative = fs::relative(file, LevelsRoot());
        // First part of the relative path: hive/hive_boss/hive_boss_1.xml gives "hive", and a file
        // lying directly in the folder gives its own name.
        const std::string top = relative.begin()->string();
        // Test rooms are not meant for the catalogue, and the magic bag rooms are taken as a whole
        // folder by another test above.
        if (top == LevelContentData::kTestRoomsFolder || top == "magic_bag_rooms") continue;
        // Paths are compared as text and not resolved on disk, so both sides must be built from
        // LevelsRoot() to match.
        EXPECT_TRUE(read.count(file)) << relative.string() << " is read by nothing";
    }
}

} // namespace
