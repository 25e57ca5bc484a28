#pragma once
// What foundation code needs of the hero (a later folder): its position and state, its input, the
// camera-pan hold and edge reposition, and its sorting. The player fills these in.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/StageLink.hpp"

namespace engine {
class SpriteRenderer;
}

class PlayerSortingLink;

class IHeroLink {
public:
    // Unique animation states the camera tests.
    static constexpr int kStateRisingDagger = 8;
    static constexpr int kStateAir = 100;
    static constexpr int kStateInsideCell = 109;
    static constexpr int kStateInsideCoffer = 114;
    enum class HorDirection : int32_t { NONE = 0, LEFT = 1, RIGHT = 2 };

    virtual ~IHeroLink() = default;

    virtual engine::Vec2 Position() const = 0;
    virtual engine::Vec2 Velocity() const = 0;
    // Switches the hero's object on or off.
    virtual void SetObjectActive(bool /*active*/) {}
    // Moves the hero's body vertically (maze rooms keep it below their top).
    virtual void SetPositionY(float /*y*/) {}
    virtual int UniqueState() const = 0;
    virtual std::string_view AnimationName() const = 0;
    // The hero's current animation is "hurt".
    virtual bool IsHurt() const { return AnimationName() == "hurt"; }

    // Input: the horizontal direction held (scripted while locked) and whether any named lock is held.
    virtual HorDirection HorizontalInput() const = 0;
    // Sets the held and the last horizontal direction to none (after a warp).
    virtual void ClearHorizontalInput() {}
    virtual bool IsInputLocked() const = 0;

    virtual bool IsInsideWarpDoor() const { return false; }
    // Parked off screen in a two-player game.
    virtual bool IsDisabledOffscreen() const { return false; }
    virtual bool IsCarriedByFlappingOwl() const { return false; }
    virtual bool OwlHasFlapped() const { return false; }
    // Riding inside the coffer relic (its additive state).
    virtual bool IsInsideCoffer() const { return false; }
    // The highest camera y the coffer relic allows, when it forbids moving up.
    virtual std::optional<float> CofferMaxCameraY() const { return std::nullopt; }
    // Fixed steps since the hero (or its phasing form) last moved into a portal.
    virtual int TimeSinceMovingIntoPortal() const { return 1 << 20; }

    // The camera pan hold: input lock "camera pan", gravity off, vertical speed kept.
    virtual void SetCameraPanningMovement(bool active, float slowFactor, CameraPanningDirection direction) = 0;
    virtual bool IsCameraPanningMovement() const = 0;
    virtual float SlowMovingFactor() const = 0;
    virtual void RepositionPlayerAtLevelEdge(ILevelLink& level, CameraPanningDirection edge, float margin) = 0;

    // The renderer that draws the hero (its layer and order), or nullptr.
    virtual engine::SpriteRenderer* SpriteRenderer() const { return nullptr; }
    // The hero's sorting component, or nullptr.
    virtual PlayerSortingLink* Sorting() const { return nullptr; }
};

// The hero's sorting component (PlayerSorting), looked up on colliders' objects by zones.
class PlayerSortingLink : public engine::Component {
public:
    virtual void SetSortingLayer(std::string_view layerName, int order, bool changeFollowItems) = 0;
    virtual void ResetSortingLayer(bool changeFollowItems) = 0;
    virtual engine::Vec2 GetRefPosition() const = 0;
    virtual engine::Vec2 GetRefVelocity() const = 0;
    virtual void SetMatchLandingDustToSortingLayer(bool match) = 0;
};
