/*
 * Maps theme ids to names and back through one table in enumeration order, so a theme's name must
 * sit at the index equal to its number.
 */
#include "foundation/assets/ThemeId.hpp"

#include <array>

namespace {
constexpr std::array<std::string_view, kThemeCount> kThemeNames = {
    "MUSHROOM", "SMELT_WORKS", "WATER", "HIVE", "MAGIC_LANDFILL", "DK_CASTLE", "CHRYSTAL_CORE",
};
} // namespace

std::string_view ThemeIdName(ThemeId theme)
{
    const int i = static_cast<int>(theme);
    if (i < 0 || i >= kThemeCount) return "?";
    return kThemeNames[static_cast<size_t>(i)];
}

std::optional<ThemeId> ThemeIdFromName(std::string_view name)
{
    // An exact, case-sensitive search; an unknown name gives nullopt.
    for (size_t i = 0; i < kThemeNames.size(); ++i) {
        if (kThemeNames[i] == name) return static_cast<ThemeId>(i);
    }
    return std::nullopt;
}
