#pragma once
// What terrain code needs of the level that owns a grid. The level component implements it
// (terrain never includes the level builder); it is the same chain as foundation's ILevelLink.
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/links/StageLink.hpp"

namespace engine {
class SceneObject;
}
class AutoTile;
class AutoTilingSet;
class DiggableTile;
class TileGrid;

class ITerrainLevel : public ILevelLink {
public:
    // The level's own object: its transform is the level's origin (top-left corner).
    virtual engine::SceneObject& LevelObject() = 0;
    virtual int LevelWidth() const = 0;    // editor tiles of 16 units
    virtual int LevelHeight() const = 0;
    virtual bool IsMirrored() const = 0;
    virtual const std::string& LevelName() const = 0;
    virtual bool IsSideRoomLevel() const = 0;
    virtual TileGrid* FrontTileGrid() const = 0;
    virtual TileGrid* BackTileGrid() const = 0;

    // Lists terrain code fills.
    virtual std::vector<DiggableTile*>& SpikeyDirtTiles() = 0;
    virtual std::vector<AutoTile*>& PatchList() = 0;
    virtual std::vector<DiggableTile*>& DiggableTilesForInitialBorders() = 0;
    virtual std::vector<engine::SceneObject*>& DelayedActivationObjects() = 0;

    // A new dirt cell the level keeps for as long as it lives (slopes made in play).
    virtual DiggableTile& NewOwnedDiggableTile() = 0;
    // Records a merged wall rectangle (cells: x, y of its top-left, width, height) drawn and collided as one.
    virtual void AddMergedTileGroup(const engine::Rect& rect, const AutoTilingSet* tileset) = 0;

    // A boss fights in this level; this level holds the tunnel entrance (its tunnel top cell).
    virtual bool IsBossLevel() const { return false; }
    virtual bool HasTunnelEntrance() const { return false; }

    // Work of the level's first activation; rooms, exits, portals and the wishes fill these in.
    virtual void OpenSideRooms() {}
    virtual void AddSideExitSigns() {}
    virtual void BuildPortals() {}
    virtual bool ShouldOpenSideRoomsDueToWish() const { return false; }
    virtual void ClearOpenSideRoomsWish() {}
    virtual void AddMagicLandfillObjectsOnWalls() {}
};
