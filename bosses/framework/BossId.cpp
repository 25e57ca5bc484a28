#include "bosses/framework/BossId.hpp"

#include <array>

namespace AppearInOverworldCondition {
namespace {
constexpr std::array<std::string_view, kBossCount> kNames = {
    "NONE",         "SPORE_ZIROVE", "TINKER_ZIROVE", "AQUA_MOLE_ZIROVE", "HIVE_ZIROVE",
    "SCRAP_ZIROVE", "ZORID_OZAVUV", "ENCHANTRESS",   "BLACK_ZIROVE",     "GENIE",
};
} // namespace

std::string_view BossName(BOSS boss)
{
    const int i = static_cast<int>(boss);
    return i >= 0 && i < kBossCount ? kNames[i] : std::string_view{};
}

std::optional<BOSS> BossFromName(std::string_view name)
{
    for (int i = 0; i < kBossCount; ++i) {
        if (kNames[i] == name) return static_cast<BOSS>(i);
    }
    return std::nullopt;
}

std::string DefeatKey(BOSS boss) { return std::string(BossName(boss)) + "_DEFEATED"; }

} // namespace AppearInOverworldCondition
