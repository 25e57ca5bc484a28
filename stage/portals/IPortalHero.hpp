#pragma once
// What portals and warp doors need of the hero (a later folder). The hero's template carries a
// component answering it, found on the hero's object; tests answer it with a fake.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class IPortalHero {
public:
    virtual ~IPortalHero() = default;

    // Facing and state.
    virtual bool FacesLeft() const = 0;
    virtual bool FacesRight() const = 0;
    virtual bool IsDead() const { return false; }
    virtual bool IsInvincible() const { return false; }
    virtual bool IsInFlareRazer() const { return false; }
    // The hero stands on a moving object that belongs to a mobile gear.
    virtual bool IsOnMobileGear() const { return false; }

    // The portal pass's rules for the hero, in the order the pass applies them.
    virtual void SetJumpReleased() {}
    virtual void StopVerticalVelocity() {}
    virtual void InterruptFlareRazer() {}
    virtual void ResetTimeSinceLastTeleport() {}
    // Digs a width x height rectangle at the point in the current level (any dirt, 3 puffs at least).
    virtual void DigRectangle(engine::Vec3 /*at*/, float /*width*/, float /*height*/) {}
    virtual void SetInvincible(int /*steps*/, bool /*flash*/) {}
    // The fishing rod, when out, goes at once with what it holds.
    virtual void DestroyFishingRod() {}

    // The hero's sorting service (follow items included).
    virtual void SetSortingLayer(std::string_view /*layer*/, int /*order*/) {}

    // Warp doors: where the hero stands, whether it may be taken (idle, not charging, not small,
    // shovel in hand, not hurt or dead, not using a relic or in a coffer), and its parking inside.
    virtual engine::Vec3 HeroPosition() const = 0;
    virtual void MoveTo(engine::Vec3 /*position*/) {}
    virtual bool IsReadyForWarpDoor() const { return false; }
    virtual bool HasLookingGlass() const { return false; }
    virtual bool IsSpriteShown() const { return true; }
    virtual void SetSpriteShown(bool /*shown*/) {}
    virtual void SetInputLock(std::string_view /*name*/, bool /*locked*/) {}
    // Colliders off and the body kinematic and still; and back.
    virtual void SetParked(bool /*parked*/) {}
    virtual void SetInsideWarpDoor(bool /*inside*/) {}
    // The flame-jump aura goes while the hero is inside a warp door.
    virtual void HideFlameJumpAura() {}
    // The hero's object (its companions follow it), or nullptr.
    virtual engine::SceneObject* HeroObject() { return nullptr; }
    // A square dig of half side radius at the point, with the object as digger.
    virtual void DigSquare(engine::Vec3 /*at*/, float /*radius*/, engine::SceneObject* /*digObject*/) {}

    // Bouncy exits: the states reset for a bounce, then the upward speed.
    virtual void Bounce(float /*upwardSpeed*/) {}

    // The stage's hero (index 0 or 1) as portals and doors see it, or nullptr.
    static IPortalHero* OfStageHero(int index = 0);
};
