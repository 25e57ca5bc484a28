#pragma once
// The state of one stage generation (the fields of the stage routine) and the rules that choose
// and create the level behind each exit of the level being extended.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "levelgen/generator/LevelGeneratorTypes.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"

class Level;
class LevelGenerator;

// Sections per stage of one theme; 0 in a stage column means the normal count applies.
struct SectionsParam {
    int normal = 0;
    int downthrust = 0;
    int stage1 = 0;
    int stage2 = 0;
    int stage3 = 0;
};

// What a side room's section plan asks of a main-path chunk (LevelGenerator::FILTER_FOR_SIDEROOM).
struct FilterForSideRoom {
    std::vector<std::vector<std::string>> addedRequiredLists;
    std::vector<std::string> addedBannedList;
    SideRoomInfo sideRoomInfo;
    bool forceSimpleCrack = false;
    bool forceTinyExitForRegularShrunkLevel = false;
};

// Maze arrows of the tunnel (TunnelLoop::ROCK_TYPE).
enum class MazeArrow : int { NORMAL = 0, LEFT_ARROW = 1, RIGHT_ARROW = 2, DOWN_ARROW = 3 };

struct StageRun {
    bool showTutorial = false;
    int stage = 0;
    std::vector<std::string> banned_elements_for_theme_chunk;
    bool downthrust_section = false;
    bool side_drills_section = false;
    bool lance_section = false;
    bool queen_bee_section = false;
    bool finished = false;
    bool shouldExit = false;
    Level* level = nullptr;
    bool firstRoomHasAnyExit = false;
    int totalUniqueSets = 0;
    int incr = 0;
    std::vector<SpecialRoomType> endStageRooms;
    int totalMazeRooms = 0;
};

namespace StageGeneration {

// The level name of a developer test chunk built in place of a chosen chunk.
constexpr std::string_view kTestChunkName = "test chunk";

// The table of seven rows indexed by theme number.
std::array<SectionsParam, 7> SectionsTable();
// TOTAL_SECTIONS from the table and the stage's special sections (set-up step 8), with its draws.
int CountSections(LevelGenerator& generator, const StageRun& run);
// The start room's chunk name (set-up step 13).
std::string StartRoomName(const LevelGenerator& generator, const StageRun& run);
// The closing rooms of the stage (set-up step 14).
std::vector<SpecialRoomType> EndStageRooms(const LevelGenerator& generator, const StageRun& run);

// What an exit of prevLevel leads to.
enum class ExitKind { VERTICAL_SECTION, CLOSING_ROOM, TOP_CONNECTION, SIDE_ROOM, HORIZONTAL_ROOM, NONE };
ExitKind KindOfExit(RoomExit::GEOMETRY geometry, bool sideRoomStep, int totalUniqueSets, int totalSections);

// Creates the level behind the exit by the rules of its kind; nullptr when none is made (the
// tower's end, or a chunk that could not be found, which is logged).
Level* CreateLevelForExit(LevelGenerator& generator, StageRun& run, ExitKind kind, const RoomExit& exit,
                          bool sideRoomStep, bool wrongPath);

// The level the next step extends: searching back from the newest, the first main-path level,
// unextended sacrifice room or maze start, or maze room still growing; the hundredth entry when
// none of the last hundred qualifies; nullptr when the list runs out first.
Level* FindLevelToExtend(const std::vector<Level*>& levels, bool editorMode, int totalMazeRooms);

// Links the new level to prevLevel and places it so that its entrance meets the exit.
void LinkAndPlace(LevelGenerator& generator, Level& prevLevel, Level& level, const RoomExit& exit,
                  bool sideRoomStep);

} // namespace StageGeneration
