#pragma once
// The terrain's object templates: the dirt block (quarters top-left, top-right, bottom-right,
// bottom-left; a 16 x 16 collider), the slope cell, the dirt border piece, the wall tile, a surface-patch
// piece, the springy mushroom, and the square that fills merged wall rectangles.
#include <string_view>

namespace TerrainTemplates {
inline constexpr std::string_view kSlope = "tile_dig_slope";
inline constexpr std::string_view kDirtBorder = "tile_dig_border";
inline constexpr std::string_view kWall = "tile_16";
inline constexpr std::string_view kWallSecondLayer = "tile_16_l2";
inline constexpr std::string_view kFillingSquare = "filling square";

void RegisterAll();
} // namespace TerrainTemplates
