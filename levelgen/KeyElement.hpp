/*
 * Numbers the things a side room can be planned to hold. The 32-bit values are written out, so a
 * new entry leaves the existing numbers alone; Level passes them on as plain ints through
 * SideRoomElement.
 */
#pragma once
// What a planned side room holds (the stage generator names it LevelGenerator::KEY_ELEMENT).
#include <cstdint>

enum class KeyElement : int32_t {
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
