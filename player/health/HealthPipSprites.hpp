#pragma once
// The sprite names a bar's pips draw with, one array per pip size and kind, read from
// data/health/. The fill rule reads fixed indices; an array too short for one of them is logged
// once when loaded and that pip draws nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"

struct HealthPipSprites {
    std::vector<std::string> m_SmallHealthSprites;       // full, empty
    std::vector<std::string> m_MediumHealthSprites;      // full, half, empty
    std::vector<std::string> m_BigHealthSprites;         // full, two thirds, one third, empty
    std::vector<std::string> m_TempSmallHealthSprites;   // full
    std::vector<std::string> m_TempHealthSprites;        // full, half
    std::vector<std::string> m_TempBigHealthSprites;     // full, two thirds, one third

    static constexpr std::string_view kPlayerFile = "health/player_pip_sprites.json";

    // Reads the arrays from a JSON object; missing arrays stay empty (logged, naming where).
    static HealthPipSprites FromValue(const engine::Value& value, std::string_view where);
    // Reads a file under the data folder; a missing or broken file is logged and answers empty arrays.
    static HealthPipSprites Load(std::string_view relativePath);
};

// The name at index, or empty when the array is too short (logged once per array and index).
const std::string& PipSpriteAt(const std::vector<std::string>& array, size_t index, std::string_view arrayName);
