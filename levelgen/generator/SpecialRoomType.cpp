/*
 * Turns special room kinds into names and back through one table indexed by the enumerator's
 * value, so the table must keep the enumeration's order and length.
 */
#include "levelgen/generator/SpecialRoomType.hpp"

#include <array>

namespace {
constexpr std::array<std::string_view, 19> kNames = {
    "NONE",          "DECISION_ROOM",  "BOSS_CONNECTION", "UNUSED",       "BOSS",        "MAGIC_BAG",    "POST_BOSS",
    "VAULT_ENTRANCE", "VAULT",         "CRYSTAL_CORE",    "CRYSTAL_CORE_END", "TOMB_ROOM", "ENDLESS_TOWER", "RELIC_ROOM",
    "MAZE_START",    "MAZE_NORMAL",    "DOVOVI",          "BONUS_CHUNK",  "GENIE_BOSS",
};
} // namespace

std::string_view SpecialRoomTypeName(SpecialRoomType type)
{
    // A negative value becomes a huge unsigned one, so the single comparison covers both ends.
    const auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<SpecialRoomType> SpecialRoomTypeFromName(std::string_view name)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<SpecialRoomType>(i);
    }
    return std::nullopt;
}
