#pragma once
// What the objects in the ground need of their level beyond the grids: the lists they join, the
// gem-shape hint state and the level's own step. The level component implements it; terrain code
// reaches it from a placement record through GroundLevelOf.
#include <string>
#include <string_view>
#include <vector>

class DiggableTile;
class GemDirtShape;
class HardDirt;
class ITerrainLevel;
class InsideWallSecret;
class Level;

class IGroundLevel {
public:
    virtual ~IGroundLevel() = default;
    virtual ITerrainLevel& Terrain() = 0;
    virtual std::vector<HardDirt*>& HardDirts() = 0;
    // The four dirt cells of the editor tile holding grid cell (xT, yT), indestructible hard dirt.
    virtual std::vector<DiggableTile*> BuildHardDirtCells(int xT, int yT) = 0;
    // Keeps a chunk cell (editor tile xT, yT) for the level's step-by-step build.
    virtual void StoreTile(std::string_view layer, const std::string& name, int xT, int yT, int rotation,
                           bool flippedX) = 0;
    virtual std::vector<GemDirtShape*>& GemDirtShapes() = 0;
    virtual bool& GemDirtShapeDoFlash() = 0;
    virtual int& GemDirtShapeLastFlashTime() = 0;
    // Fixed steps since the level started.
    virtual int LevelTimer() const = 0;
    virtual std::vector<InsideWallSecret*>& SecretItems() = 0;
    virtual bool IsTutorialChunk() const = 0;
    // The hub's floor piles count themselves as they start.
    virtual int& GuildFloorPileCount() = 0;
    // Side rooms: the element the room holds (LevelGenerator::KEY_ELEMENT), whether it is left through
    // a warp door; for other rooms, whether their vertical chunk has a warp door and its room's quest.
    virtual int SideRoomElement() const { return 0; }
    virtual bool SideRoomExitIsWarpDoor() const { return false; }
    virtual bool VerticalChunkHasWarpDoor() const { return false; }
    virtual std::string WarpDoorRoomQuest() const { return {}; }
    // The level is entered through its top (rooms without a top entrance get an extra reed wall).
    virtual bool OpensAtTop() const { return true; }
    // An ambush room whose ambush has not started.
    virtual bool AmbushWaiting() const { return false; }
    // While set, the level's spiky dirt ignores the cycle's calls.
    virtual bool& DontTriggerNextSpikeDirt() = 0;
};

// The ground view of a placement record's level; nullptr for none (or before levelgen installs it).
inline IGroundLevel* (*s_GroundLevelOf)(Level* level) = nullptr;
inline IGroundLevel* GroundLevelOf(Level* level) { return level && s_GroundLevelOf ? s_GroundLevelOf(level) : nullptr; }
