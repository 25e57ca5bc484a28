/*
 * Numbers the kinds of content a side room can be planned with and turns each number into its name
 * for logs, the number serving directly as the index into the name table.
 */
#pragma once
// What a planned side room holds (the stage generator names it LevelGenerator::KEY_ELEMENT).
#include <cstdint>
#include <iterator>
#include <string_view>

// The values run from 0 to 25 without gaps and match the order of kNames. A new kind needs its
// name at the same position in that table.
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

// The element's name as written in logs and listings ("?" outside the list).
inline std::string_view KeyElementName(KeyElement element)
{
    static constexpr std::string_view kNames[] = {
        "NONE",        "DIDAROD",        "FOOD_SHOP",     "SENSEI_SHOP",      "CHEST",          "CLOCHE",
        "GEM",         "WARP_DOOR",      "TOMBOLA",       "ARMOURER_AMBUSH",  "NEST",           "SACRIFICE",
        "BLUEPRINT_MUSHROOM", "SCREWDRIVER_RELIC", "HIGH_REWARD", "AMBUSH", "NPC",            "SPECIAL",
        "HEALTH_UPGRADE", "MAGIC_UPGRADE", "PIPE_ROOM_NO_OWL", "MAZE_START",   "DOVOVI",         "GENIE",
        "GENIE_GIANT_GEM", "SUPER_SKELETON",
    };
    // The cast turns a negative value into a very large one, so the single comparison below
    // rejects values on both sides of the table.
    const auto i = static_cast<size_t>(element);
    return i < std::size(kNames) ? kNames[i] : "?";
}
