#pragma once
// The block objects of moving dirt: their templates, and the build of a stored "Tile_dig" cell
// whose dirt belongs to a moving group.
#include <string>
#include <string_view>

namespace engine {
class SceneObject;
}
class DiggableTileSet;
class ITerrainLevel;
class MovingDiggableTileGroup;

namespace MovingBlocks {
inline constexpr std::string_view kConveyorBlock = "tile_dig_dk_castle_conveyor_16";
inline constexpr std::string_view kConveyorBlockVertical = "tile_dig_dk_castle_conveyor_16_90";
inline constexpr std::string_view kMovingBlock = "tile_dig_dk_castle_moving_16";
inline constexpr std::string_view kConveyorCellName = "Tile_dig_conveyor";

void RegisterTemplates();
// The template a stored cell builds over dirt of that group.
std::string_view BlockTemplate(const MovingDiggableTileGroup& group, std::string_view cellName);
// Builds the block over editor tile (xT, yT) for a group (made switched off: the grid shows it when
// the level activates). pathSet is the dirt set of path-driven dirt; a conveyor keeps its cells'
// own set. nullptr when the template is missing.
engine::SceneObject* BuildStoredBlock(ITerrainLevel& level, MovingDiggableTileGroup& group,
                                      std::string_view cellName, int xT, int yT, const DiggableTileSet* pathSet);
} // namespace MovingBlocks
