#pragma once
// Enemy kinds that rooms name but that are not built yet (none just now):
// their placements build nothing. Each kind is named once in the log, however many rooms place it.
#include <array>
#include <string_view>

namespace SkippedEnemies {
inline constexpr std::array<std::string_view, 0> kNames{};
void RegisterTemplates();
// Forgets which kinds were named (tests).
void ResetLog();
} // namespace SkippedEnemies
