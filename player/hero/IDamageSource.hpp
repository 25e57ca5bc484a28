#pragma once
// The damage source on a harmful object (DoDamage, built with the enemies), as the hero's contact
// and spike rules read it. The hero finds it on the touching object or its parents.
#include "engine/core/Object.hpp"

class Player;

class IDamageSource : public engine::Component {
public:
    // Half pips when the hero is hurt.
    virtual int DamagePoints() const = 0;
    virtual bool IsSpike() const = 0;
    // Met through the edge test of spike collisions instead of plain contact.
    virtual bool UseSpikeDetection() const = 0;
    virtual bool IsIce() const = 0;
    virtual bool Electrocutes() const = 0;
    // Raised with the hero when the source hurts it.
    virtual void RaisePlayerEvent(Player& player) = 0;
};
