#pragma once
// What portals and warp doors need of the hero (a later folder). The hero's template carries a
// component answering it, found on the hero's object; tests answer it with a fake.
#include "engine/core/Math.hpp"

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
};
