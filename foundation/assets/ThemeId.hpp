#pragma once
// Stage themes. The stage controller exposes this as StageController::THEME_ID; saved bit
// positions and per-theme tables index by these numbers.
#include <cstdint>
#include <optional>
#include <string_view>

enum class ThemeId : int32_t {
    MUSHROOM = 0,
    SMELT_WORKS = 1,
    WATER = 2,
    HIVE = 3,
    MAGIC_LANDFILL = 4,
    DK_CASTLE = 5,
    CHRYSTAL_CORE = 6,
};

inline constexpr int kThemeCount = 7;

// "MUSHROOM", ...; "?" outside the enumeration.
std::string_view ThemeIdName(ThemeId theme);
std::optional<ThemeId> ThemeIdFromName(std::string_view name);
