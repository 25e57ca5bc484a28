#pragma once
// The damage source on a harmful object (DoDamage, built with the enemies), as the hero's contact,
// spike and hit rules read it. The hero finds it on the touching object or its parents.
#include "engine/core/Object.hpp"

class Player;

class IDamageSource : public engine::Component {
public:
    // Half pips when the hero is hurt.
    virtual int DamagePoints() const = 0;
    virtual bool IsSpike() const { return false; }
    // Met through the edge test of spike collisions instead of plain contact.
    virtual bool UseSpikeDetection() const { return false; }
    virtual bool UseDefaultElectrocutionDamage() const { return false; }
    virtual bool Electrocutes() const { return false; }
    virtual bool IsFire() const { return false; }
    virtual bool IsExplosion() const { return false; }
    virtual bool IsIce() const { return false; }
    virtual bool IsWind() const { return false; }
    // Raised with the hero when the source hurts it.
    virtual void RaisePlayerEvent(Player& /*player*/) {}
};
