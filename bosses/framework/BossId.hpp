#pragma once
// Which boss a room holds: the one numbering of the bosses (NONE first) that the boss rooms and the
// hub's overworld conditions share. The defeat save key of a boss is its member name followed by
// "_DEFEATED"; NONE has none.
#include <optional>
#include <string>
#include <string_view>

namespace BossId {

enum class BOSS : int {
    NONE = 0,
    SPORE_ZIROVE = 1,
    TINKER_ZIROVE = 2,
    AQUA_MOLE_ZIROVE = 3,
    HIVE_ZIROVE = 4,
    SCRAP_ZIROVE = 5,
    ZORID_OZAVUV = 6,
    ENCHANTRESS = 7,
    BLACK_ZIROVE = 8,
    GENIE = 9,
};
inline constexpr int kBossCount = 10;
inline constexpr std::string_view kDefeatedSuffix = "_DEFEATED";

// The member's name; "" for a value outside the enumeration.
std::string_view BossName(BOSS boss);
std::optional<BOSS> BossFromName(std::string_view name);
// "" for NONE and for a value outside the enumeration.
std::string DefeatKey(BOSS boss);

} // namespace BossId
