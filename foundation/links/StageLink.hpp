#pragma once
// What foundation code needs of the stage flow and of the levels. The stage controller, the
// level and the level tracker (later folders) fill these in; foundation never includes them.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

namespace engine {
class SceneObject;
}
class IHeroLink;

// Direction of a camera pan between levels (CameraController::PANNING_DIRECTION).
enum class CameraPanningDirection : int32_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

// Sides of a level, for its exits and entrances.
enum class LevelSide : int32_t { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3 };

// Where the camera stops inside a level and by how much it is pulled in (world units).
struct LevelCameraStops {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    float decalLeft = 0.0f;
    float decalRight = 0.0f;
    float decalUp = 0.0f;
    float decalDown = 0.0f;
};

// Implemented by the level component: its reset list and what removal events ask of it.
class ILevelLink {
public:
    virtual ~ILevelLink() = default;
    // Adds an object whose Reset the level resets, deactivates and reactivates (once).
    virtual void AddResetObject(engine::SceneObject& object) = 0;
    virtual void RemoveResetObject(engine::SceneObject& object) = 0;
    // The level's special room type as its number (decision room 1, boss connection 2, ...).
    virtual int SpecialRoomType() const = 0;
    // Special room numbers the falling grit tests.
    static constexpr int kVaultRoom = 8;
    static constexpr int kEndlessTowerRoom = 12;
    virtual bool IsBossLevel() const { return false; }
    virtual bool IsInfiniteMagicZone() const { return false; }
    // The level of the grid directly below this one, or nullptr.
    virtual ILevelLink* LevelBelow() const = 0;
    // True when the world point lies inside one of the level's portals.
    virtual bool IsPointInPortal(engine::Vec2 /*worldPoint*/) const { return false; }

    // What the camera reads. Special room numbers it tests.
    static constexpr int kMazeNormalRoom = 15;
    static constexpr int kGenieBossRoom = 18;
    // Top-left corner in world units; the level spans Width x 16 right and Height x 16 down.
    virtual engine::Vec2 LevelPosition() const { return {}; }
    virtual int WidthTiles() const { return 0; }
    virtual int HeightTiles() const { return 0; }
    virtual LevelCameraStops CameraStops() const { return {}; }
    virtual bool HasExit(LevelSide /*side*/) const { return false; }
    virtual bool HasEntrance(LevelSide /*side*/) const { return false; }
    // Rows (editor tiles from the top) of the level's exits.
    virtual std::vector<int> ExitRows() const { return {}; }
    virtual bool IsSideRoom() const { return false; }
    virtual int LocationId() const { return 0; }

    // What the camera calls on a level change.
    virtual void Clear() {}
    virtual void SwapItemsAccordingToPlayerNeeds() {}
    virtual void RebuildMushDooms() {}
    // Opens the bottom of a boss room onto the next room (clears its bottom camera stop).
    virtual void ConnectBossRoomToNextRoom() {}
    // Resets the block challenge when the level holds challenge tiles.
    virtual void ResetBlockChallengeIfAny() {}
    // The genie room's cloud platforms at its bottom exit take their longer warning.
    virtual void SetLongCloudWarning() {}
};

// Implemented by the stage controller of the current stage scene.
class IStageLink {
public:
    virtual ~IStageLink() = default;
    virtual TimeScaleBypass::FreezeList& FreezeList() = 0;
    virtual bool IsPaused() const = 0;
    // Objects with a Reset that lie under no level.
    virtual void AddContinuousResetObject(engine::SceneObject& object) = 0;
    virtual void RemoveContinuousResetObject(engine::SceneObject& object) = 0;

    // What the camera reads and calls. Defaults answer "no stage content".
    virtual ILevelLink* CurrentLevel() const { return nullptr; }
    virtual void SetCurrentLevel(ILevelLink* /*level*/) {}
    virtual ILevelLink* FirstLevel() const { return nullptr; }
    // Hero 0 or 1; nullptr when absent.
    virtual IHeroLink* Hero(int /*index*/) const { return nullptr; }
    virtual IHeroLink* GetPlayerAhead() const { return Hero(0); }
    // Steps of the stage's fixed-step counter.
    virtual int32_t StageTimer() const { return 0; }
    virtual bool IsDebugFlightMode() const { return false; }
    // Makes the matching next level (or the previous one) current; unchanged when none matches.
    virtual void MoveToNextLevel(CameraPanningDirection /*direction*/, IHeroLink& /*hero*/) {}
    virtual void MoveToPreviousLevel() {}
    // Recomputes every level's camera stops and margins from the camera's half view.
    virtual void CalculateLevelLimits() {}
    virtual void DeactivateLevelGroup(ILevelLink& /*level*/) {}
    virtual void ActivateLevelGroup(ILevelLink& /*level*/, int /*enemyLogicDelayFrames*/) {}
    virtual void ResetLevelGroup(ILevelLink& /*level*/) {}
    virtual void ActivateBackgroundElementsInArea(bool /*active*/, int /*locationId*/) {}
};

namespace StageLink {
// The current stage, or nullptr outside a stage scene.
IStageLink* Current();
void Install(IStageLink* stage);
// Clears the current stage only if it is this one.
void Uninstall(IStageLink* stage);
bool IsInstalled();

// Run-wide state kept across scenes (StageController::Theme, GameSessionController::GameSpeed).
ThemeId& Theme();
float& GameSpeed();
// StageController::Stage: 0 is the hub.
int32_t& StageNumber();

// The level whose rectangle holds a world point; nullptr until the level tracker installs it.
using LevelLocator = std::function<ILevelLink*(engine::Vec2 worldPosition)>;
void SetLevelLocator(LevelLocator locator);
ILevelLink* LevelAtPosition(engine::Vec2 worldPosition);

// The hero's world position; nullopt while there is no hero (or nothing installed).
using HeroLocator = std::function<std::optional<engine::Vec2>()>;
void SetHeroLocator(HeroLocator locator);
std::optional<engine::Vec2> HeroPosition();
} // namespace StageLink
