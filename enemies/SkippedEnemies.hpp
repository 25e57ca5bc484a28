#pragma once
// Enemy kinds that rooms name but that are not built yet (the mushdoom):
// their placements build nothing. Each kind is named once in the log, however many rooms place it.
#include <string_view>

namespace SkippedEnemies {
inline constexpr std::string_view kNames[] = {"Mushdoom"};
void RegisterTemplates();
// Forgets which kinds were named (tests).
void ResetLog();
} // namespace SkippedEnemies
