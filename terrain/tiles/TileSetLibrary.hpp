#pragma once
// The wall and dirt sets of every theme, read from data/tilesets/ on first use and kept for the
// program run. A theme's sets are listed by name in its theme catalogue ("themeTileSet"), at the
// indices level building asks for; the library answers for any theme, current or not.
#include <string>
#include <string_view>

#include "foundation/assets/ThemeId.hpp"

class AutoTilingSet;
class DiggableTileSet;
struct ThemeTileSet;

namespace TileSetLibrary {

inline constexpr std::string_view kGenieBossWallSet = "AutoTilingSet Genie Boss";

// The set of that name, prepared (dictionaries built); nullptr, logged once naming it, when
// data/tilesets/ has no readable file for it.
const AutoTilingSet* Wall(std::string_view name);
const DiggableTileSet* Dirt(std::string_view name);

// Entry `index` of a theme's wall or dirt list; nullptr, logged once naming set, theme and index,
// when the catalogue lists nothing there or the set cannot be read.
const AutoTilingSet* ThemeWall(ThemeId theme, int index);
const DiggableTileSet* ThemeDirt(ThemeId theme, int index);

// The water tile set a theme's catalogue names; empty when it names none.
std::string ThemeWaterTileSetName(ThemeId theme);

// Prepares every set a theme's art record lists (called as the asset catalogue takes in a theme).
void Prepare(const ThemeTileSet& themeTileSet);
// Subscribes Prepare to the asset catalogue's theme preparation (once).
void Install();

// The file a set is read from: data/tilesets/<name, lower case, spaces as '_'>.json.
std::string FileNameFor(std::string_view setName);

// Forgets every set and theme list (tests, data reloads). Sets handed out before become invalid.
void Clear();

} // namespace TileSetLibrary
