/*
 * Translates between boss numbers, their names and the save keys of their defeats, all through one
 * name table indexed by the enumeration's value.
 */
#include "bosses/framework/BossId.hpp"

#include <array>

namespace BossId {
namespace {
// Entries must stay in enumerator order: the value is the index, so swapping two would change
// which save key a defeat writes.
constexpr std::array<std::string_view, kBossCount> kNames = {
    "NONE",         "SPORE_ZIROVE", "TINKER_ZIROVE", "AQUA_MOLE_ZIROVE", "HIVE_ZIROVE",
    "SCRAP_ZIROVE", "ZORID_OZAVUV", "ENCHANTRESS",   "BLACK_ZIROVE",     "GENIE",
};
} // namespace

std::string_view BossName(BOSS boss)
{
    const int i = static_cast<int>(boss);
    return i >= 0 && i < kBossCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<BOSS> BossFromName(std::string_view name)
{
    for (int i = 0; i < kBossCount; ++i) {
        if (kNames[static_cast<size_t>(i)] == name) return static_cast<BOSS>(i);
    }
    return std::nullopt;
}

std::string DefeatKey(BOSS boss)
{
    const std::string_view name = BossName(boss);
    if (boss == BOSS::NONE || name.empty()) return {};
    return std::string(name) + std::string(kDefeatedSuffix);
}

} // namespace BossId
