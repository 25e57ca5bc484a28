#pragma once
// What moving terrain (conveyor belts, moving dirt, paths, platforms) needs of the level that holds
// it: its activation, its lists of moving things, its conveyor state and its cell builder. The
// level component implements it; objects find it in their parent chain.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "foundation/util/Int2.hpp"

namespace engine {
class SceneObject;
}
class ConveyorWallRoll;
class DiggableTileSet;
class FlameThrower;
class ITerrainLevel;
class MovingDiggableTileGroup;
class MovingPlatform;
class PDirt;
class ProductionLineMouth;
class PathObject;

// The conveyor state of one level: a reversal or a pattern change waits for the belts' next block.
struct ConveyorLevelState {
    bool m_ConveyorDirectionSwitched = false;
    bool m_WillSwitchConveyorDirection = false;
    bool m_WillChangeConveyorPattern = false;
    int m_ConveyorPattern = 0;
    bool m_ChangingDirection = false;   // the reversal routine is running
};

class IMovingLevel {
public:
    virtual ~IMovingLevel() = default;

    virtual ITerrainLevel& Terrain() = 0;
    // The level is awake (set by its activation; the grid's first activation is asked separately).
    virtual bool IsLevelActivated() const = 0;
    // Activated and its front grid has completed its first activation.
    bool IsReadyToMove();
    virtual bool IsVaultRoom() const { return false; }
    virtual bool IsAmbushRoom() const { return false; }
    virtual bool IsAmbushActivated() const { return false; }
    // Whether a boss fight lets paths of this boss room move (the boss exists and has begun).
    virtual bool BossLetsPathsMove() const { return false; }

    virtual ConveyorLevelState& Conveyors() = 0;
    // The dirt set of conveyor belts and of path-driven dirt in this level.
    virtual const DiggableTileSet* ConveyorDirtSet() const = 0;
    virtual const DiggableTileSet* MovingDirtSet() const = 0;
    // The first dirt set of the stage's theme (P-dirt blocks).
    virtual const DiggableTileSet* ThemeDirtSet() const = 0;
    virtual std::vector<MovingDiggableTileGroup*>& MovingGroups() = 0;
    virtual std::vector<ConveyorWallRoll*>& ConveyorWallRolls() = 0;
    virtual std::vector<MovingPlatform*>& MovingPlatforms() = 0;
    virtual std::vector<FlameThrower*>& FlameThrowers() = 0;
    virtual std::vector<PDirt*>& PDirts() = 0;
    virtual std::vector<ProductionLineMouth*>& LineMouths() = 0;

    // Keeps a chunk cell for the step-by-step build.
    virtual void StoreTile(std::string_view layer, const std::string& name, int xT, int yT, int rotation,
                           bool flippedX) = 0;
    // Builds one chunk cell now; nullptr when nothing builds it.
    virtual engine::SceneObject* CreateLevelObject(std::string_view layer, const std::string& name, int xT, int yT,
                                                   int rotation, bool flippedX) = 0;
    // Reverses every belt of the level after one fixed step, unless a reversal is already running.
    virtual void DoChangeConveyorDirection() = 0;

    // Raised by the level for every editor parameter cell ("Editor_slow", ...) with its editor tile.
    static inline engine::Event<IMovingLevel&, Int2, const std::string&> OnEditorParameter;

    // The moving level an object belongs to: the first in its parent chain, or nullptr.
    static IMovingLevel* Of(const engine::SceneObject& object);
};
