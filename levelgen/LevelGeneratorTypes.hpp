#pragma once
// Side-room vocabulary of the stage generator (LevelGenerator::KEY_ELEMENT, SIDE_EXIT_TYPE, SIDE and
// SIDE_ROOM_INFO). Declared on their own until the generator itself exists, the way
// SpecialRoomType.hpp declares the special room kinds.
#include <cstdint>
#include <string>

namespace LevelGenerator {

// What a planned side room holds.
enum class KEY_ELEMENT : int32_t {
    NONE = 0,
    DIDAROD = 1,
    FOOD_SHOP = 2,
    SENSEI_SHOP = 3,
    CHEST = 4,
    CLOCHE = 5,
    GEM = 6,
    WARP_DOOR = 7,
    TOMBOLA = 8,
    ARMOURER_AMBUSH = 9,
    NEST = 10,
    SACRIFICE = 11,
    BLUEPRINT_MUSHROOM = 12,
    SCREWDRIVER_RELIC = 13,
    HIGH_REWARD = 14,
    AMBUSH = 15,
    NPC = 16,
    SPECIAL = 17,
    HEALTH_UPGRADE = 18,
    MAGIC_UPGRADE = 19,
    PIPE_ROOM_NO_OWL = 20,
    MAZE_START = 21,
    DOVOVI = 22,
    GENIE = 23,
    GENIE_GIANT_GEM = 24,
    SUPER_SKELETON = 25,
};

// How a side room is entered (for a side room) or how the side exit is closed (for its parent).
enum class SIDE_EXIT_TYPE : int32_t {
    NONE = 0,
    OPEN = 1,
    SECRET = 2,
    WARP_DOOR = 3,
    LOCKED = 4,
    BOMBABLE_WALL = 5,
};

enum class SIDE : int32_t {
    ANY = 0,
    RIGHT = 1,
    LEFT = 2,
    TOP = 3,
    BOTTOM = 4,
};

// The plan of one section: the room behind the main level's side exit, and one more behind a warp door.
struct SIDE_ROOM_INFO {
    KEY_ELEMENT element = KEY_ELEMENT::NONE;
    SIDE_EXIT_TYPE exitType = SIDE_EXIT_TYPE::NONE;
    std::string questID;
    bool verticalChunkHasWarpDoor = false;
    KEY_ELEMENT warpDoorRoomElement = KEY_ELEMENT::NONE;
    std::string warpDoorRoomQuestID;
    bool shopCanBeAmbush = false;
};

}  // namespace LevelGenerator
