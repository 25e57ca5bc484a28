#pragma once
// The room checker: reads level chunks as the game imports them and reports what would make a room
// unplayable or dull (an exit the entrance cannot reach, a hero in the air, an enemy in a wall, too
// little dirt, near-copies of one room). For level authors and for the room generator's output.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace devtools {

// Rule names as printed.
inline constexpr std::string_view kRuleImport = "import";
inline constexpr std::string_view kRuleReach = "reach";
inline constexpr std::string_view kRuleHeroGround = "hero-ground";
inline constexpr std::string_view kRuleEnemyInWall = "enemy-in-wall";
inline constexpr std::string_view kRuleDirt = "dirt";
inline constexpr std::string_view kRuleSharing = "sharing";
inline constexpr std::string_view kRuleSpecialExits = "special-exits";

// A normal room's dirt share of its open (non-wall) cells, and the largest share of equal front cells
// two rooms of one folder may have.
// Whole percents, so that a share right at a limit passes exactly.
inline constexpr int kMinDirtPercent = 40;
inline constexpr int kMaxSharedPercent = 70;

struct RoomFinding {
    std::string room;     // the file as given (path)
    std::string rule;
    std::string detail;
    int x = -1;           // grid cell, -1 when the finding has no place
    int y = -1;
};

struct RoomCheckOptions {
    // How many cells the hero's feet rise in a full jump; negative: worked out from his template.
    int jumpCells = -1;
    // Whether a cell name is an enemy; empty: the catalogues' "Enemies" categories.
    std::function<bool(std::string_view)> isEnemy;
};

// The side exits a room offers the special side rooms, as the stage's chunk search and side-exit
// choice ask for them.
struct SideExitKinds {
    bool cracked = false;          // a cracked side exit at all
    bool simpleCrack = false;      // one whose cracks all stand in a simple crack column, as drawn
    bool simpleCrackMirrored = false;   // ... and one in the room mirrored
    bool bombable = false;
    bool warpDoor = false;
};

// One room read for the checks across rooms: its folder and front grid as characters.
struct CheckedRoom {
    std::string room;
    std::string folder;
    int width = 0;
    int height = 0;
    std::string front;   // width x height cells, row by row
    SideExitKinds exits;
    bool refused = false;   // the reader refused the chunk (its line is logged)
};

// The side exit kinds of a chunk's text (no kinds for one that does not read).
SideExitKinds ReadSideExitKinds(std::string_view text, const std::string& room);
// The special-exits rule over rooms already read, one finding per folder and kind missing: a folder
// of main-path sections with cracked side exits holds a section whose simple crack serves a forced
// side room (the blueprint, the armourer's ambush, the maze start, a tiny exit) drawn and one mirrored,
// one with a bombable wall and one with a warp door; a folder of secrets or locked secrets a room with
// a warp door (a warp exit's side room).
std::vector<RoomFinding> CheckSpecialExits(const std::vector<CheckedRoom>& rooms);

// The hero's full jump (the jump button held) in cells, from the "Player" template's data and the
// game's gravity.
int HeroJumpCells();
// The enemy templates of every catalogue under data/catalogues.
std::vector<std::string> CatalogueEnemyNames();
// Whether rooms of this folder (named "<theme>_<category>") must hold the dirt share: the categories
// the generator fills a stage with (vertical, horizontal, top and bottom connections, downthrust,
// secrets and locked secrets). Boss, shop, hub, special secrets, side and named rooms are exempt.
bool IsNormalRoomFolder(std::string_view folderName);

// Whether rooms of this folder are compared with each other: not the tests' rooms ("test_rooms"), the
// special rooms ("special") or the named rooms at the root of the levels ("levels").
bool ComparedForSharing(std::string_view folderName);

// Checks one room's text; room names it in findings, folder is its folder's name (the category).
// Builds a world of its own: call it when no game world runs. checked (if given) receives the grid.
std::vector<RoomFinding> CheckRoomText(std::string_view text, const std::string& room, const std::string& folder,
                                       const RoomCheckOptions& options, CheckedRoom* checked = nullptr);
// As above, from a file (an unreadable file is an import finding).
std::vector<RoomFinding> CheckRoom(const std::filesystem::path& file, const RoomCheckOptions& options,
                                   CheckedRoom* checked = nullptr);
// The sharing rule over rooms already read: one finding per pair of one folder and size too alike.
std::vector<RoomFinding> CheckSharing(const std::vector<CheckedRoom>& rooms);

struct RoomCheckReport {
    int roomsChecked = 0;
    std::vector<RoomFinding> findings;
    // Chunks the reader refused: each has the reader's logged line instead of findings.
    int roomsRefused = 0;
};
// Every "*.xml" chunk of a file or a folder (recursive, in path order), then the sharing rule.
RoomCheckReport CheckRooms(const std::filesystem::path& path, const RoomCheckOptions& options);
// "ROOM: RULE: detail" per finding and the totals (", refused: N" when the reader refused some); the
// exit code: 0, 1 with findings, 2 when the reader refused a chunk or the path does not exist. A single
// chunk the reader refuses gives only the reader's line, as --room and --dump-room do.
int CheckRoomsCommand(const std::filesystem::path& path, std::ostream& out);

} // namespace devtools
