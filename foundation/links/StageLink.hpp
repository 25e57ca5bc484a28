#pragma once
// What foundation code needs of the stage flow and of the levels. The stage controller, the
// level and the level tracker (later folders) fill these in; foundation never includes them.
#include <functional>
#include <optional>

#include "engine/core/Math.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

namespace engine {
class SceneObject;
}

// Implemented by the level component: its reset list and what removal events ask of it.
class ILevelLink {
public:
    virtual ~ILevelLink() = default;
    // Adds an object whose Reset the level resets, deactivates and reactivates (once).
    virtual void AddResetObject(engine::SceneObject& object) = 0;
    virtual void RemoveResetObject(engine::SceneObject& object) = 0;
    // The level's special room type as its number (decision room 1, boss connection 2, ...).
    virtual int SpecialRoomType() const = 0;
    // The level of the grid directly below this one, or nullptr.
    virtual ILevelLink* LevelBelow() const = 0;
    // True when the world point lies inside one of the level's portals.
    virtual bool IsPointInPortal(engine::Vec2 /*worldPoint*/) const { return false; }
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
};

namespace StageLink {
// The current stage, or nullptr outside a stage scene.
IStageLink* Current();
void SetCurrent(IStageLink* stage);
// Clears the current stage only if it is this one.
void ClearCurrent(IStageLink* stage);

// Run-wide state kept across scenes (StageController::Theme, GameSessionController::GameSpeed).
ThemeId& Theme();
float& GameSpeed();

// The level whose rectangle holds a world point; nullptr until the level tracker installs it.
using LevelLocator = std::function<ILevelLink*(engine::Vec2 worldPosition)>;
void SetLevelLocator(LevelLocator locator);
ILevelLink* LevelAtPosition(engine::Vec2 worldPosition);

// The hero's world position; nullopt while there is no hero (or nothing installed).
using HeroLocator = std::function<std::optional<engine::Vec2>()>;
void SetHeroLocator(HeroLocator locator);
std::optional<engine::Vec2> HeroPosition();
} // namespace StageLink
