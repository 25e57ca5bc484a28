#pragma once
// Kinds of special room a level can be (the stage generator names it LevelGenerator::SPECIAL_ROOM_TYPE).
#include <cstdint>
#include <optional>
#include <string_view>

enum class SpecialRoomType : int32_t {
    NONE = 0,
    DECISION_ROOM = 1,
    BOSS_CONNECTION = 2,
    UNUSED = 3,
    BOSS = 4,
    MAGIC_BAG = 5,
    POST_BOSS = 6,
    VAULT_ENTRANCE = 7,
    VAULT = 8,
    CRYSTAL_CORE = 9,
    CRYSTAL_CORE_END = 10,
    TOMB_ROOM = 11,
    ENDLESS_TOWER = 12,
    RELIC_ROOM = 13,
    MAZE_START = 14,
    MAZE_NORMAL = 15,
    DOVOVI = 16,
    BONUS_CHUNK = 17,
    GENIE_BOSS = 18,
};

// The member's name ("BOSS"), or "" for a value outside the enumeration; and back (nullopt for an
// unknown name).
std::string_view SpecialRoomTypeName(SpecialRoomType type);
std::optional<SpecialRoomType> SpecialRoomTypeFromName(std::string_view name);
