#pragma once
// Sorting layers the game draws in, back to front. The game defines them at start-up.
#include <string>
#include <string_view>
#include <vector>

namespace TerrainLayers {
inline constexpr std::string_view kBackground = "Background";
inline constexpr std::string_view kDefault = "Default";
inline constexpr std::string_view kSolid = "Solid";
inline constexpr std::string_view kWater = "Water";
// Gems and cogs freed from the dirt, in front of it.
inline constexpr std::string_view kGems = "Gems";
inline constexpr std::string_view kEffects = "Effects";
// Fronts the hero walks behind (shop facades).
inline constexpr std::string_view kForeground = "Foreground";
inline constexpr std::string_view kDebrisForeground = "Debris foreground";
// The hub intro's characters, over the whole scene.
inline constexpr std::string_view kIntroCutscene = "Intro cutscene";
// What must stay in front during a defeat effect: its flash and overlay, and the hero and boss drawn over them.
inline constexpr std::string_view kBossDefeatSequence = "Boss Defeat Sequence";

// Defines the game's sorting layers with the engine.
void DefineGameSortingLayers();
} // namespace TerrainLayers
