/*
 * Checks level chunk files against the layout rules and writes the findings to one text report;
 * with m_MergeTiles set it also writes merged wall rectangles and summary attributes back into the
 * chunks. Scan walks the folders, ScanLevel resets the per-chunk state and reads the text, and
 * ReadLevelXml fills the front and back grids layer by layer through HandleCell before it runs the
 * checks that need the whole room. The grids, counters and current file header are members shared
 * by these steps, so one object scans one chunk at a time. Messages pass through ReportError,
 * which can filter them, or ReportFault, which can't.
 */
#include "devtools/LevelScanningTool.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ostream>
#include <sstream>

#include <pugixml.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "levelgen/LevelContentData.hpp"

namespace {
using WALL = LevelScanningTool::TILE::WALL_TYPE;

// Indices into the layout. Scan skips the first of the two sets entirely; the second is walked,
// its boss folder included, but ReportError drops its rule messages, so only faults such as an
// unreadable file show up.
constexpr int kMazeSet = 8;
constexpr int kGenieSet = 9;

// Plain text searched in the file, one list per theme 0 to 5.
const std::array<std::vector<std::string_view>, 6>& ElementsForThemes()
{
    // ReadLevelXml looks for these as substrings of the whole file, case included, so a short
    // entry also matches inside longer names. The comma in ",Water_source" demands that the name
    // starts a list entry that follows another.
    static const std::array<std::vector<std::string_view>, 6> lists = {{
        {"ShroomGoon", "Mushroom_spitter", "Mushdoom", "Bouncy_mushroom", "Triggered_block", "Mine"},
        {"SploDroid", "FlameThrower", "Tile_dig_coal", "Tile_dig_ash"},
        {"GiantCrab", "SpongeGlubb", "Driftlet", "Cell_dirt", "Tadvolt", "WaterWheel", ",Water_source", "Bubble_block", "LullWyrm"},
        {"SkeletonHive", "Torpeeto", "GrubEnemy", "MillBug", "Tile_dig_hive_spike", "DungBeetle"},
        {"TrashBadger", "PortalEnd", "MagicBook", "magicdirt", "Zanzim"},
        {"SmallLaser", "RidurSoldier", "elite_guard", "Brassguard_ridur", "Conveyor_roller"},
    }};
    return lists;
}

// An empty part is found in every text, which is why ReportError tests its filters for emptiness
// before it calls this.
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
// substr stops at the end of the text, so a text shorter than the part simply compares unequal.
bool StartsWith(std::string_view text, std::string_view part) { return text.substr(0, part.size()) == part; }

// Falls back to the plain number when the theme has no name.
std::string ThemeName(int theme)
{
    const std::string_view name = ThemeIdName(static_cast<ThemeId>(theme));
    return name == "?" ? std::to_string(theme) : std::string(name);
}

// The whole text must be one number: "12" and "-3" pass, while "", "+5", "12x" and a value too
// large for int give nothing.
std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Matches the exact name, so a trailing "+" has to be removed first, as HandleCell does.
bool IsEntranceOrExit(std::string_view n)
{
    static constexpr std::array<std::string_view, 9> names = {
        "entrance_bottom_5", "entrance_bottom_24", "entrance_side_5", "exit_bottom_5", "exit_bottom_24",
        "exit_side_5", "exit_side_5_open", "exit_side_5_random", "exit_side_5_bombable"};
    return std::find(names.begin(), names.end(), n) != names.end();
}
} // namespace

// Entries are matched as substrings of the folder path, so "vertical" also covers
// "stage_1_vertical". The first entry of this list and of the next one is the name shown in the
// wrong-folder message, so it should stay in front.
const std::array<std::string_view, 7> LevelScanningTool::verticalFolders = {
    "vertical", "downthrust", "side_drills", "lava_well", "queen_bee_well", "lance_well", "bonus_stage"};
const std::array<std::string_view, 11> LevelScanningTool::sideRoomFolders = {
    "secrets", "side_room_npc", "owl_rooms", "side_room_shared", "side_room_npc_shared", "side_room_special_shared",
    "dovovi", "super_skeleton", "genie", "genie_lamp_final", "giant_gem"};

std::filesystem::path LevelScanningTool::GetLocalTestFolderPath(std::string_view pathInLevelFolder) const
{
    // A root set by the caller wins; otherwise the flag picks between the build's data and the
    // source data.
    std::filesystem::path root = m_LevelsRoot;
    if (root.empty()) root = (m_FoldersInsideBuild ? engine::Paths::DataPath() : engine::Paths::SourceDataPath()) / "levels";
    return root / std::filesystem::path(pathInLevelFolder);
}

std::filesystem::path LevelScanningTool::ReportPath() const
{
    const std::filesystem::path folder = m_ReportFolder.empty() ? engine::Paths::PersistentDataPath() : m_ReportFolder;
    return folder / kReportName;
}

// ---- layer text ----

std::vector<std::string> LevelScanningTool::UnserializeLayerList(std::string_view layerXml)
{
    // Expands the run-length text: "a:3,b" gives a, a, a, b. Position in the list is position in
    // the room, so empty entries must be kept: "a,,b" gives three names with an empty one in the
    // middle.
    std::vector<std::string> names;
    if (layerXml.empty()) return names;
    size_t start = 0;
    // The test includes the end itself, so a text ending in a comma yields a last empty entry.
    while (start <= layerXml.size()) {
        size_t comma = layerXml.find(',', start);
        if (comma == std::string_view::npos) comma = layerXml.size();
        const std::string_view entry = layerXml.substr(start, comma - start);
        const size_t colon = entry.find(':');
        if (colon == std::string_view::npos) {
            names.emplace_back(entry);
        } else {
            const std::optional<int> count = ParseInt(entry.substr(colon + 1));
            // A count that is no number stands for one cell: the entry is not lost.
            const int n = count.value_or(1);
            // A count of 0 or below adds nothing, which moves all later cells forward.
            for (int i = 0; i < n; ++i) names.emplace_back(entry.substr(0, colon));
        }
        start = comma + 1;
    }
    return names;
}

// Turns equal neighbours into runs, so a, a, a, b becomes "a:3,b"; a single name is written
// without a count.
std::string LevelScanningTool::SerializeLayerList(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size();) {
        size_t j = i + 1;
        while (j < names.size() && names[j] == names[i]) ++j;
        if (!out.empty()) out += ',';
        out += names[i];
        if (j - i > 1) out += ':' + std::to_string(j - i);
        i = j;
    }
    return out;
}

// The marks are stripped in a fixed order, first the "+" at the end and then the "*" before them:
// "Tile_16**+" becomes "Tile_16", but "Tile_16+*" keeps its "+".
std::string LevelScanningTool::NameWithoutRotation(std::string_view name)
{
    while (!name.empty() && name.back() == '+') name.remove_suffix(1);
    while (!name.empty() && name.back() == '*') name.remove_suffix(1);
    return std::string(name);
}

bool LevelScanningTool::isScrewOrCrack(std::string_view raw)
{
    // The listed names must match exactly once the marks are gone; the projectile secret is
    // accepted anywhere inside a name.
    const std::string name = NameWithoutRotation(raw);
    static constexpr std::array<std::string_view, 6> names = {"Editor_screw_side", "Editor_screw_side_always_secret",
                                                              "Wall_crack", "Wall_crack_always_secret",
                                                              "Screwit_secret_tile", "Editor_screw_invisible"};
    return std::find(names.begin(), names.end(), name) != names.end() || Contains(name, "ridur_projectile_secret");
}

// ---- grid helpers ----

LevelScanningTool::TILE* LevelScanningTool::At(Grid& grid, int x, int y)
{
    // Grids are stored column first, as grid[x][y]. Coordinates outside give null, so callers can
    // probe past an edge, and they decide for themselves what a missing tile means.
    if (x < 0 || y < 0 || x >= static_cast<int>(grid.size())) return nullptr;
    auto& column = grid[static_cast<size_t>(x)];
    if (y >= static_cast<int>(column.size())) return nullptr;
    return &column[static_cast<size_t>(y)];
}

// Puts the name on each tile the object covers, replacing what was there. Parts that stick out of
// the room are skipped.
void LevelScanningTool::MarkFootprint(Grid& grid, int x, int y, int w, int h, const std::string& name)
{
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            if (TILE* t = At(grid, x + i, y + j)) t->contentName = name;
}

void LevelScanningTool::FloodFillFromTile(Grid& grid, int x, int y, std::vector<std::pair<int, int>>& out)
{
    // Iterative: a large breakable pocket must not run the stack dry.
    std::vector<std::pair<int, int>> stack = {{x, y}};
    // The first tile is taken whatever its wall type; only the neighbours have to be breakable. A
    // start outside the room leaves the list as it was.
    if (TILE* t = At(grid, x, y)) t->floodFilled = true;
    else return;
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        out.emplace_back(cx, cy);
        for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            TILE* n = At(grid, cx + dx, cy + dy);
            if (n && !n->floodFilled && n->wallType == WALL::BREAKABLE) {
                // Marked when pushed, not when popped, so a tile reachable from two sides enters
                // the stack once.
                n->floodFilled = true;
                stack.emplace_back(cx + dx, cy + dy);
            }
        }
    }
    // The marks are cleared again because the next fill on this grid would otherwise stop at the
    // tiles of this one. The list passed in should be empty, since every entry in it is looked up
    // here.
    for (const auto& [cx, cy] : out) At(grid, cx, cy)->floodFilled = false;
}

// Searches the breakable pocket around the tile. The loop doesn't stop at the first hit, because
// with fromSideExit set each screw or crack in the pocket is also checked for stickers, and those
// errors are reported as a side effect.
bool LevelScanningTool::AnyScrewOrCrackFromTile(Grid& grid, int x, int y, bool fromSideExit)
{
    std::vector<std::pair<int, int>> pocket;
    FloodFillFromTile(grid, x, y, pocket);
    bool any = false;
    for (const auto& [cx, cy] : pocket) {
        const TILE& t = *At(grid, cx, cy);
        if (!isScrewOrCrack(t.contentName)) continue;
        any = true;
        if (!fromSideExit) continue;
        if (t.hasAorB) ReportError("A or B sticker is used on screw or crack leading to a side exit (pink or yellow).");
        else if (t.hasPercentage) ReportError("Percentage sticker is used on screw or crack leading to a side exit (pink or yellow).");
    }
    return any;
}

// Passes false so that probing a wall reports no sticker errors. A position outside the room is
// not openable; callers that see it as free test for null themselves.
bool LevelScanningTool::IsOpenable(Grid& grid, int x, int y)
{
    const TILE* t = At(grid, x, y);
    return t && t->wallType == WALL::BREAKABLE && AnyScrewOrCrackFromTile(grid, x, y, false);
}

bool LevelScanningTool::IsExitClear(Grid& grid, const std::string& name, int x, int y)
{
    if (name == "exit_bottom_5") {
        // Passable: empty, or breakable with a screw or crack behind it; three in a row make the way out.
        int passable = 0;
        // Tiles outside the room count as passable. With the pattern wall, free, free, free, wall
        // the count reaches 3 at the fourth tile and the exit is clear; free, free, wall, free,
        // free never gets past 2.
        for (int i = 0; i < 5; ++i) {
            const TILE* t = At(grid, x + i, y);
            if (!t || t->wallType == WALL::NONE || IsOpenable(grid, x + i, y)) ++passable;
            else passable = 0;
            if (passable >= 3) return true;
        }
        return false;
    }
    if (name == "exit_bottom_24") {
        // Here two neighbouring empty tiles are enough, or two openable ones. A solid tile sets
        // both counts back to 0.
        int empty = 0, openable = 0;
        for (int i = 0; i < 23; ++i) {
            const TILE* t = At(grid, x + i, y);
            if (!t || t->wallType == WALL::NONE) {
                ++empty;
            } else {
                empty = 0;
                if (IsOpenable(grid, x + i, y)) ++openable;
                else openable = 0;
            }
            if (empty >= 2 || openable >= 2) return true;
        }
        return false;
    }
    // These exits must be covered: all four tiles have to be breakable for a true result. The
    // missing screw or crack is a separate error reported on the spot, so one exit can produce
    // both messages.
    if (name == "exit_side_5_random" || name == "exit_side_5_bombable") {
        bool all = true;
        for (int j = 0; j < 4; ++j) {
            const TILE* t = At(grid, x, y + j);
            if (!t || t->wallType != WALL::BREAKABLE) all = false;
        }
        const TILE* first = At(grid, x, y);
        if (!first || first->wallType != WALL::BREAKABLE || !AnyScrewOrCrackFromTile(grid, x, y, true))
            ReportError("No screw or crack from side exit (pink).");
        return all;
    }
    // The remaining names use one rule over their own area, 1 by 4 unless it is a bottom entrance.
    int w = 1, h = 4;
    if (name == "entrance_bottom_5") w = 5, h = 1;
    else if (name == "entrance_bottom_24") w = 22, h = 2;
    // The first tile with a wall settles the answer: a breakable one asks its pocket for a screw
    // or crack, a normal one blocks. Only an area without walls reaches the final true.
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const TILE* t = At(grid, x + i, y + j);
            if (!t || t->wallType == WALL::NONE) continue;
            if (t->wallType == WALL::BREAKABLE) return AnyScrewOrCrackFromTile(grid, x + i, y + j, true);
            return false;
        }
    }
    return true;
}

// Looks at the leftmost and rightmost columns only and reports at most one leak per room. It
// relies on the footprints HandleCell has marked, so it has to run after all layers are read. A
// breakable wall that can be opened counts as an opening.
void LevelScanningTool::CheckForLevelLeaks(Grid& grid)
{
    for (const int x : {0, m_GridWidth - 1}) {
        for (int y = 0; y < m_GridHeight; ++y) {
            const TILE* t = At(grid, x, y);
            if (!t) continue;
            const bool covered = Contains(t->contentName, "entrance") || Contains(t->contentName, "exit") ||
                                 StartsWith(t->contentName, "Single_block") ||
                                 t->wallType == WALL::NORMAL || (t->wallType == WALL::BREAKABLE && !IsOpenable(grid, x, y));
            if (!covered) {
                ReportError("An opening is not covered by an entrance or exit. Entrance or exit could be missing.");
                return;
            }
        }
    }
}

bool LevelScanningTool::InSideRoomFolder(const std::string& folder) const
{
    return std::any_of(sideRoomFolders.begin(), sideRoomFolders.end(), [&](std::string_view n) { return Contains(folder, n); });
}

void LevelScanningTool::CheckForCorrectFolder(const std::string& folder)
{
    // Maps the pair of entrance and exit to the folder kinds it belongs in. Pairs not listed here
    // are accepted without a check.
    std::vector<std::string_view> allowed;
    if (entrance == "entrance_bottom_24" && exit == "exit_bottom_24") allowed.assign(verticalFolders.begin(), verticalFolders.end());
    else if (entrance == "entrance_bottom_24" && exit == "exit_side_5") allowed = {"bottom_connection"};
    else if (entrance == "entrance_bottom_5" && exit == "exit_bottom_24") allowed = {"top_connection"};
    else if (entrance == "entrance_side_5" && exit == "exit_side_5") allowed = {"horizontal"};
    else if (entrance == "entrance_side_5" && exit.empty()) allowed.assign(sideRoomFolders.begin(), sideRoomFolders.end());
    else return;
    if (std::any_of(allowed.begin(), allowed.end(), [&](std::string_view n) { return Contains(folder, n); })) return;
    std::string first(allowed.front());
    for (char& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Scan passes folders with a trailing slash, which is cut off for the message; the empty test
    // keeps size() - 1 from wrapping around.
    const std::string shown = folder.empty() ? folder : folder.substr(0, folder.size() - 1);
    ReportError("WRONG FOLDER: Exit and entrance for " + first + " FOLDER used in " + shown + " folder.");
}

// ---- reporting ----

void LevelScanningTool::StartFileMessages()
{
    // The header is written with the first message only, so a room without messages leaves nothing
    // in the report.
    if (m_FileHeaderWritten) return;
    output += m_FileHeader;
    m_FileHeaderWritten = true;
}

void LevelScanningTool::ReportError(const std::string& message)
{
    // Rejected messages return before the count goes up, so the total in the intro matches the
    // lines in the report.
    if (m_CurrentScannedTheme == kMazeSet || m_CurrentScannedTheme == kGenieSet) return;
    if (!m_ErrorFilterOut.empty() && Contains(message, m_ErrorFilterOut)) return;
    if (!m_ErrorFilter.empty() && !Contains(message, m_ErrorFilter)) return;
    StartFileMessages();
    output += "\n" + message;
    ++m_TotalErrors;
}

// For files and folders that can't be processed. It ignores the filters and the silenced sets, and
// it logs at once as well as adding to the report.
void LevelScanningTool::ReportFault(const std::string& message)
{
    engine::Log::Error("level scan: " + message);
    StartFileMessages();
    output += "\n" + message;
    ++m_TotalErrors;
}

// ---- reading ----

void LevelScanningTool::HandleCell(Grid& grid, std::string_view layer, std::string name, int x, int y, const std::string& folder)
{
    // The flip mark is reported and then removed, because the exact name tests below would miss
    // "exit_side_5+" and the room would also be reported as lacking its exit.
    if (!name.empty() && name.back() == '+' && (Contains(name, "exit") || Contains(name, "entrance"))) {
        ReportError("Any entrance or exit has been flipped in the editor. It could cause an issue.");
        name.pop_back();
    }
    const std::string bare = NameWithoutRotation(name);
    TILE* tile = At(grid, x, y);
    const bool sideRoom = InSideRoomFolder(folder);
    if (name == "Tile_16_Back" || bare == "Tile_16" || bare == "Tile_16_Back_deco" || bare == "Tile_destructible" ||
        bare == "Tile_16_2") {
        // A wall replaces the whole tile, along with any content name and sticker flags.
        // ReadLevelXml therefore reads the wall layers before the layers that put objects on them.
        // The id of 1 keeps decorated back walls apart, so that Rewrite can merge them into their
        // own element.
        TILE fresh;
        fresh.wallType = (bare == "Tile_destructible" || bare == "Tile_16_2") ? WALL::BREAKABLE : WALL::NORMAL;
        fresh.id = bare == "Tile_16_Back_deco" ? 1 : 0;
        if (tile) *tile = fresh;
    } else if (IsEntranceOrExit(name)) {
        const bool wide = name == "entrance_bottom_24" || name == "exit_bottom_24";
        const bool bottom = StartsWith(name, "entrance_bottom") || StartsWith(name, "exit_bottom");
        // The footprint names are what CheckForLevelLeaks later accepts as covering the edge.
        if (bottom) MarkFootprint(grid, x, y, wide ? 23 : 5, 1, name);
        else MarkFootprint(grid, x, y, 1, 4, name);
        const bool onEdge = x == 0 || x == m_GridWidth - 1;
        const bool clear = IsExitClear(grid, name, x, y);
        if (StartsWith(name, "entrance")) {
            if (bottom && y != 0) ReportError("Entrance (green) not positioned at the top.");
            if (!bottom && !onEdge) ReportError("Entrance (green) not positioned on the edge.");
            ++totalNormalEntrances;
            const bool exempt = name == "entrance_bottom_24" &&
                                std::any_of(m_DontCheckWideEntrancesInFolders.begin(), m_DontCheckWideEntrancesInFolders.end(),
                                            [&](const std::string& n) { return Contains(folder, n); });
            if (!clear && !exempt) ReportError("Entrance (green) could be blocked by wall.");
        } else if (bottom || name == "exit_side_5") {
            if (bottom && y != m_GridHeight - 1) ReportError("Exit (yellow) not positioned at the bottom.");
            if (name == "exit_side_5") {
                // At the left edge of a horizontal or side room this exit is taken for a misplaced
                // entrance, so it gets that message instead of the position one.
                if (x == 0 && (Contains(folder, "horizontal") || sideRoom)) ReportError("Exit is being used instead of entrance.");
                else if (!onEdge) ReportError("Exit (yellow) not positioned on the edge.");
            }
            ++totalNormalExits;
            if (!clear) ReportError("Exit (yellow) could be blocked by wall.");
        } else {
            if (!onEdge) ReportError("Secret exit (pink) not positioned on the edge.");
            // Column 16 counts as neither side. The two flags together end up as "L", "R" or "LR"
            // in the rewritten file.
            if (x < 16) m_SecretExitsValue |= LEFT;
            if (x > 16) m_SecretExitsValue |= RIGHT;
            // Row 0 is the top of the room, so the smallest y belongs to the highest secret exit.
            m_HighestSecretGridY = std::min(m_HighestSecretGridY, y);
            if (!clear) {
                ReportError(name == "exit_side_5_open" ? "Secret exit (pink, forced open) could be blocked by wall."
                                                       : "Secret exit (pink) is missing some breakable tiles underneath.");
            }
        }
    } else if (name == "WarpDoor") {
        if (sideRoom && x <= 5)
            ReportError("Warp Door in side room doesn't leave enough space on the left for the wall to be filled. It needs 5 tiles minimum.");
        ++totalWarpDoors;
    } else if (name == "Editor_A_switch" || name == "Editor_B_switch") {
        // Stickers are kept as flags beside contentName, so that a screw or crack on the same tile
        // is still recognised.
        if (tile) tile->hasAorB = true;
    } else if (name == "Editor_1_10" || name == "Editor_1_3" || name == "Editor_50_percent") {
        if (tile) tile->hasPercentage = true;
    } else if (isScrewOrCrack(name)) {
        // Screws and cracks of layer "f" are entered by ReadLayerXml before its cells come here.
        // The positions recorded below are those from the other layers, against which that step
        // looks for duplicates.
        if (layer != "f" && tile) {
            tile->contentName = name;
            if ((x == 4 || x == 28) && !Contains(name, "ridur_projectile_secret")) m_HasSimpleCrewOrCrack = true;
            m_ScrewsOrCracksOnFLayer.emplace_back(x, y);
        }
    } else if (StartsWith(name, "Single_block")) {
        const std::string_view rest = std::string_view(name).substr(12);
        // The text after the 12 letters of "Single_block" holds the variant, and from three
        // characters on only its first one is read: "2**" gives 2 and a footprint of 2 by 2, "12"
        // gives 12 and 2 by 1. Text that is no number falls back to 4, a single tile.
        const std::optional<int> n = ParseInt(rest.size() >= 3 ? rest.substr(0, 1) : rest);
        const int v = n.value_or(4);
        if (v <= 3) MarkFootprint(grid, x, y, 2, 2, name);
        else if (v <= 6) MarkFootprint(grid, x, y, 1, 1, name);
        else if (v <= 9) MarkFootprint(grid, x, y, 1, 2, name);
        else MarkFootprint(grid, x, y, 2, 1, name);
    } else if (StartsWith(name, "Gem_val200") || StartsWith(name, "Hole_CogPattern")) {
        m_ContainsBigGem = true;
    } else if (name == "Spike_invisible") {
        m_ContainsAmbushDoor = true;
    } else if (name == "PDirt_Mark") {
        // Compares with the wall already on the tile, so the walls must have been read earlier.
        if (DETECT_PDIRT_MARKS && (!tile || tile->wallType != WALL::NORMAL)) ReportError("PDirt mark is not placed on a purple wall.");
    } else if (name == "Apple") {
        // Only remembered here; the pocket around the food can be judged once every layer is in.
        m_FoodToCheck.emplace_back(x, y);
        if (tile) tile->contentName = name;
    } else if (StartsWith(name, "Sand_block")) {
        if (StartsWith(name, "Sand_block_big")) MarkFootprint(grid, x, y, 2, 2, name);
        else if (tile) tile->contentName = name;
    }
    // Taken from any layer, and a later cell replaces an earlier one. CheckForCorrectFolder uses
    // the final pair.
    if (Contains(name, "entrance")) entrance = name;
    else if (Contains(name, "exit")) exit = name;
    // Gives otherwise unhandled objects a name, which the food check needs to see that the food
    // has company. Names set by a footprint or a screw are kept.
    if (layer == "a" && tile && tile->contentName.empty()) tile->contentName = name;
}

void LevelScanningTool::ReadLayerXml(Grid& grid, std::string_view layer, std::string_view layerText, const std::string& folder)
{
    const std::vector<std::string> cells = UnserializeLayerList(layerText);
    // Surplus cells are ignored and missing ones leave their tiles as they are. The limit also
    // guarantees that each position computed below lies inside the grid.
    const size_t count = std::min(cells.size(), static_cast<size_t>(m_GridWidth) * static_cast<size_t>(m_GridHeight));
    // A pass of its own before the cells are handled: an exit in this layer searches for screws
    // and cracks at once, and those listed after it would not be on the grid yet.
    if (layer == "f") {
        for (size_t i = 0; i < count; ++i) {
            if (!isScrewOrCrack(cells[i])) continue;
            // Cells run row by row. In a room 33 wide, cell 70 is x = 4, y = 2, since 70 = 2 * 33
            // + 4.
            const int x = static_cast<int>(i % static_cast<size_t>(m_GridWidth));
            const int y = static_cast<int>(i / static_cast<size_t>(m_GridWidth));
            At(grid, x, y)->contentName = cells[i];
            if ((x == 4 || x == 28) && !Contains(cells[i], "ridur_projectile_secret")) m_HasSimpleCrewOrCrack = true;
            if (std::find(m_ScrewsOrCracksOnFLayer.begin(), m_ScrewsOrCracksOnFLayer.end(), std::pair{x, y}) !=
                m_ScrewsOrCracksOnFLayer.end())
                ReportError("Screw or crack on tile using 2 different layers.");
        }
    }
    for (size_t i = 0; i < count; ++i) {
        // Both "-" and an empty entry stand for a cell with nothing in it.
        if (cells[i] == "-" || cells[i].empty()) continue;
        HandleCell(grid, layer, cells[i], static_cast<int>(i % static_cast<size_t>(m_GridWidth)),
                   static_cast<int>(i / static_cast<size_t>(m_GridWidth)), folder);
    }
}

bool LevelScanningTool::ReadLevelXml(const std::string& folder, const std::string& name, int theme, const std::string& text)
{
    pugi::xml_document doc;
    // A failed parse leaves a null node, so broken XML and a wrong root element end in the same
    // fault below.
    const pugi::xml_node root = doc.load_string(text.c_str()) ? doc.child("level") : pugi::xml_node();
    // Sizes read as plain ints (0: missing or not a number), which the optimiser follows through.
    const int w = root ? ParseInt(root.attribute("w").value()).value_or(0) : 0;
    const int h = root ? ParseInt(root.attribute("h").value()).value_or(0) : 0;
    if (!root || w <= 0 || h <= 0) {
        ReportFault("Malformed chunk file: no \"level\" root with numeric sizes.");
        return false;
    }
    m_GridWidth = w;
    m_GridHeight = h;
    // Both grids get the same size, and every tile starts afresh for this room.
    m_Grid_front.assign(static_cast<size_t>(m_GridWidth), std::vector<TILE>(static_cast<size_t>(m_GridHeight)));
    m_Grid_back = m_Grid_front;

    const bool sideRoom = InSideRoomFolder(folder);
    const bool horizontal = Contains(folder, "horizontal");
    if (sideRoom || horizontal) {
        const std::string kind = sideRoom ? "Side room" : "Horizontal room";
        if (m_GridHeight != 22) ReportError(kind + " height shoud be 22");
        if (m_GridWidth <= 32) ReportError((sideRoom ? "Side Room" : "Horizontal room") + std::string(" width should be at least 33"));
    }
    // First the walls with "b" on the back grid, then in a second loop the objects, whatever order
    // the file lists its layers in. Objects check the walls beneath them as they are read, and a
    // wall read later would wipe them out.
    for (const pugi::xml_node layer : root.children()) {
        const std::string_view n = layer.name();
        if (n == "b") ReadLayerXml(m_Grid_back, n, layer.text().get(), folder);
        else if (n == "t" || n == "f2") ReadLayerXml(m_Grid_front, n, layer.text().get(), folder);
    }
    for (const pugi::xml_node layer : root.children()) {
        const std::string_view n = layer.name();
        if (n == "a" || n == "f") ReadLayerXml(m_Grid_front, n, layer.text().get(), folder);
    }

    // A warp door can stand in for the entrance, and side rooms need no exit.
    if (totalNormalEntrances == 0 && totalWarpDoors == 0) ReportError("Missing entrance (green).");
    if (totalNormalEntrances > 1) ReportError("More than one entrance (green).");
    if (totalNormalExits == 0 && !sideRoom) ReportError("Missing exit (yellow).");
    if (totalNormalExits > 1) ReportError("More than one exit (yellow).");
    CheckForLevelLeaks(m_Grid_front);
    const bool vertical = std::any_of(verticalFolders.begin(), verticalFolders.end(), [&](std::string_view v) { return Contains(folder, v); });
    if (!m_ContainsBigGem && vertical && m_CurrentScannedTheme != 7 && !Contains(folder, "bonus_stage"))
        ReportError("No big gem in level.");
    if (m_ContainsAmbushDoor && totalWarpDoors > 0) ReportError("Warp door is not allowed for ambush room");
    // Shared rooms come with -1 and may mix elements. Themes without a list of their own are
    // checked against all six.
    if (theme >= 0) {
        const auto& lists = ElementsForThemes();
        for (int other = 0; other < static_cast<int>(lists.size()); ++other) {
            if (other == theme) continue;
            for (std::string_view element : lists[static_cast<size_t>(other)]) {
                if (!Contains(text, element)) continue;
                ReportError("Level contains element [" + std::string(element) + "] from " + ThemeName(other) + " but is in the " +
                            ThemeName(theme) + " folder");
            }
        }
    }
    if (DETECT_FOOD_IN_SECRETS) {
        for (const auto& [x, y] : m_FoodToCheck) {
            TILE* t = At(m_Grid_front, x, y);
            if (!t || t->wallType != WALL::BREAKABLE) {
                ReportError("Food is being used outside of a breakable wall.");
                continue;
            }
            std::vector<std::pair<int, int>> pocket;
            FloodFillFromTile(m_Grid_front, x, y, pocket);
            // Food needs company in its pocket; other food, the screw or crack that opens it and
            // single blocks don't count as such.
            const bool withOther = std::any_of(pocket.begin(), pocket.end(), [&](const auto& c) {
                const std::string& n = At(m_Grid_front, c.first, c.second)->contentName;
                return !n.empty() && n != "Apple" && !isScrewOrCrack(n) && !StartsWith(n, "Single_block");
            });
            if (!withOther) ReportError("Food is being used on its own inside a breakable wall.");
        }
    }
    CheckForCorrectFolder(folder);
    (void)name;
    // True means the file could be read as a room, even if rule errors were reported, so ScanLevel
    // may still rewrite it.
    return true;
}

// ---- walk ----

void LevelScanningTool::ScanLevel(const std::string& folder, const std::string& name, int theme)
{
    m_FileHeader = "\n\n**** LEVEL: " + name + " (" + folder + ")";
    m_FileHeaderWritten = false;
    // Everything gathered from the previous room is reset before the file is read. A value left
    // over would show up as a second entrance, a gem that isn't there or a wrong attribute in the
    // rewritten file.
    totalNormalEntrances = totalNormalExits = totalWarpDoors = 0;
    m_HasSimpleCrewOrCrack = false;
    m_SecretExitsValue = 0;
    m_HighestSecretGridY = 1000;
    m_ContainsBigGem = m_ContainsAmbushDoor = false;
    m_FoodToCheck.clear();
    m_ScrewsOrCracksOnFLayer.clear();
    entrance.clear();
    exit.clear();
    m_Grid_front.clear();
    m_Grid_back.clear();
    m_GridWidth = m_GridHeight = 0;

    const std::filesystem::path path = GetLocalTestFolderPath(folder) / (name + ".xml");
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        ReportFault("Cannot read " + path.string() + ".");
        return;
    }
    if (!ReadLevelXml(folder, name, theme, *text)) return;
    // Works on the grids just filled, so it must follow a successful read of the same file.
    if (m_MergeTiles) Rewrite(path, *text);
}

void LevelScanningTool::ScanLevelFolder(const std::string& folder, int theme)
{
    const std::filesystem::path dir = GetLocalTestFolderPath(folder);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        // There is no room at this point, so the folder gets a header of its own for the fault.
        m_FileHeader = "\n\n**** FOLDER: " + folder;
        m_FileHeaderWritten = false;
        ReportFault("Missing chunk folder " + dir.string() + ".");
        return;
    }
    for (const std::filesystem::path& file : engine::Files::List(dir, ".xml")) ScanLevel(folder, file.stem().string(), theme);
}

// The result says whether the report could be written, not whether the rooms are free of errors;
// m_TotalErrors tells that.
bool LevelScanningTool::Scan()
{
    m_TotalErrors = 0;
    m_RewrittenFiles = 0;
    output.clear();
    const std::vector<LevelContentData::SetFolders> layout = LevelContentData::Layout();
    for (int set = 0; set < static_cast<int>(layout.size()); ++set) {
        if (set == kMazeSet) continue;
        // The position in the layout doubles as the theme number, both for the element lists and
        // for the sets ReportError silences.
        m_CurrentScannedTheme = set;
        for (const std::string& category : layout[static_cast<size_t>(set)].categories) {
            if ((category == "boss" && set != kGenieSet) || category == "boss_cooldown" || category == "boss_connection" ||
                category == "blueprint")
                continue;
            ScanLevelFolder(layout[static_cast<size_t>(set)].prefix + category + "/", set);
        }
    }
    for (const char* shared : {"side_room_shared/", "side_room_npc_shared/", "side_room_special_shared/"}) ScanLevelFolder(shared, -1);

    if (m_TotalErrors == 0) m_LogIntro = "Level scan: No errors.";
    else m_LogIntro = "Level scan: " + std::to_string(m_TotalErrors) + (m_TotalErrors == 1 ? " error." : " errors.");
    // The total is known only after the walk, so the intro goes in front of the messages at the
    // end.
    output.insert(0, m_LogIntro);
    engine::Log::Info("OUTPUT\n" + output + "\n");
    const std::filesystem::path report = ReportPath();
    if (!engine::Files::WriteAtomic(report, output)) {
        engine::Log::Error("level scan: cannot write the report " + report.string());
        return false;
    }
    return true;
}

// ---- rewrite ----

std::vector<LevelScanningTool::Rect> LevelScanningTool::MergeTiles(Grid& grid, int id)
{
    // Covers the normal walls of one id with rectangles, greedily from the top row down and left
    // to right. Each free tile becomes the corner of the largest square that fits, which is then
    // stretched in one direction. A tile belongs to one rectangle only, so a second call for the
    // same id on the same grid finds nothing.
    const int w = static_cast<int>(grid.size());
    const int h = w > 0 ? static_cast<int>(grid[0].size()) : 0;
    auto candidate = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const TILE& t = grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
        return t.wallType == WALL::NORMAL && t.id == id && !t.belongsToGroup;
    };
    std::vector<Rect> rects;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!candidate(x, y)) continue;
            int n = 1;
            for (;; ++n) {
                bool grows = true;
                // To grow from n to n + 1, the new column and the new row, shared corner included,
                // must all be free candidates.
                for (int i = 0; i <= n && grows; ++i) grows = candidate(x + n, y + i) && candidate(x + i, y + n);
                if (!grows) break;
            }
            int right = 0;
            for (;; ++right) {
                bool all = true;
                for (int j = 0; j < n && all; ++j) all = candidate(x + n + right, y + j);
                if (!all) break;
            }
            int down = 0;
            for (;; ++down) {
                bool all = true;
                for (int i = 0; i < n && all; ++i) all = candidate(x + i, y + n + down);
                if (!all) break;
            }
            // The longer extension wins, and on a tie the rectangle goes down. A block 3 wide and
            // 2 high at the origin gives a square of 2, right = 1 and down = 0, so it is covered
            // by one rectangle of 3 by 2.
            const int cw = right > down ? n + right : n;
            const int ch = right > down ? n : n + down;
            for (int i = 0; i < cw; ++i)
                for (int j = 0; j < ch; ++j) grid[static_cast<size_t>(x + i)][static_cast<size_t>(y + j)].belongsToGroup = true;
            // Stored in half-tile units: that 3 by 2 block becomes 0, 0, 6, 4.
            rects.push_back({2 * x, 2 * y, 2 * cw, 2 * ch});
        }
    }
    return rects;
}

bool LevelScanningTool::Rewrite(const std::filesystem::path& path, const std::string& text)
{
    // The two back calls share a grid but not an id, so neither takes tiles from the other.
    const std::vector<Rect> back = MergeTiles(m_Grid_back, 0);
    const std::vector<Rect> back2 = MergeTiles(m_Grid_back, 1);
    const std::vector<Rect> front = MergeTiles(m_Grid_front, 0);

    pugi::xml_document doc;
    // The file's own XML declaration is skipped by the default parse options; keeping it lets the
    // saved text match the original.
    if (!doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_declaration)) return false;
    pugi::xml_node root = doc.child("level");
    // An attribute whose condition no longer holds is removed, so values from an earlier rewrite
    // don't linger.
    auto setOrRemove = [&](const char* attr, bool set, const char* value) {
        if (!set) {
            root.remove_attribute(attr);
            return;
        }
        pugi::xml_attribute a = root.attribute(attr);
        if (!a) a = root.append_attribute(attr);
        a.set_value(value);
    };
    setOrRemove("simple_crack", m_HasSimpleCrewOrCrack, "1");
    static constexpr std::array<const char*, 4> sides = {"", "L", "R", "LR"};
    // The flags are used as an index, so this order of texts needs LEFT to be 1 and RIGHT to be 2.
    setOrRemove("secret_exit", m_SecretExitsValue != 0, sides[static_cast<size_t>(m_SecretExitsValue & 3)]);
    setOrRemove("low_secret", m_HighestSecretGridY > 11, "1");
    // Results of an earlier rewrite go first, all copies of them; otherwise each run would add
    // another set.
    for (const char* old : {"merged_tiles", "merged_tiles_back", "merged_tiles_back_2"})
        while (pugi::xml_node n = root.child(old)) root.remove_child(n);
    auto fill = [](pugi::xml_node element, const std::vector<Rect>& rects) {
        for (const Rect& r : rects) {
            pugi::xml_node rect = element.append_child("rect");
            rect.append_attribute("x").set_value(r.x);
            rect.append_attribute("y").set_value(r.y);
            rect.append_attribute("width").set_value(r.width);
            rect.append_attribute("height").set_value(r.height);
        }
    };
    // The layers are collected before anything is inserted, so the list of children doesn't change
    // during the walk over it.
    std::vector<pugi::xml_node> bs, ts;
    for (pugi::xml_node n : root.children("b")) bs.push_back(n);
    for (pugi::xml_node n : root.children("t")) ts.push_back(n);
    for (pugi::xml_node b : bs) {
        // Both elements are inserted directly after the layer, so the second one ends up in front:
        // "b", then "merged_tiles_back_2", then "merged_tiles_back".
        fill(root.insert_child_after("merged_tiles_back", b), back);
        fill(root.insert_child_after("merged_tiles_back_2", b), back2);
    }
    for (pugi::xml_node t : ts) fill(root.insert_child_after("merged_tiles", t), front);

    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string rewritten = out.str();
    // Unchanged text counts as success but is neither written nor added to m_RewrittenFiles.
    if (rewritten == text) return true;
    if (!engine::Files::WriteAtomic(path, rewritten)) {
        ReportFault("Cannot write " + path.string() + ".");
        return false;
    }
    ++m_RewrittenFiles;
    return true;
}

int devtools::LevelScanCommand(const std::filesystem::path& levelsRoot, std::ostream& out)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(levelsRoot, ec)) {
        out << "burrowmere: --level-scan: no level folder at " << levelsRoot.string() << "\n";
        return 2;
    }
    LevelScanningTool tool;
    // Keeps the command from changing any chunk; the report is the only file it writes.
    tool.m_MergeTiles = false;
    tool.m_LevelsRoot = levelsRoot;
    const bool written = tool.Scan();
    out << tool.GetScanResult() << "\n";
    if (!written) {
        out << "burrowmere: --level-scan: cannot write " << tool.ReportPath().string() << "\n";
        return 2;
    }
    out << "File " << LevelScanningTool::kReportName << " has been saved.\n";
    // Rule errors don't change the exit code: 0 means the report was saved, 2 that the level
    // folder was missing or the report couldn't be written.
    return 0;
}
