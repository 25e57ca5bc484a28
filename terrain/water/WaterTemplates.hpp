#pragma once
// The water's templates ("water tile", "water source", the pooled effect, overlay, spray and
// destroy pieces, the spark) and the answers the ground objects ask of the water.
#include <string_view>

class TileGrid;
enum class HazardWater;

namespace WaterTemplates {
inline constexpr std::string_view kWaterTile = "water tile";
inline constexpr std::string_view kWaterSource = "water source";
inline constexpr std::string_view kPlacedSource = "Water_source";
inline constexpr std::string_view kPlacedSourceLeft = "Water_source_left";
inline constexpr std::string_view kWaterEvaporate1 = "water evaporate 1";
inline constexpr std::string_view kWaterEvaporate2 = "water evaporate 2";
inline constexpr std::string_view kElectricitySpark = "electricity spark";
void RegisterAll();
// The running water of a cell as hazards (wheels) see it: none outside the grid or without a live tile.
HazardWater HazardWaterAt(const TileGrid& grid, int xT, int yT);
} // namespace WaterTemplates
