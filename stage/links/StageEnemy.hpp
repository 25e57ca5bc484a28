#pragma once
// What the stage's enemy registry needs of an enemy. The enemy framework's `Enemy` answers it, so
// the stage can list, query and sweep enemies without knowing the enemy folder. An enemy joins the
// registry when it is set up and leaves it itself when it dies or is destroyed.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Level;

class IStageEnemy {
public:
    virtual ~IStageEnemy() = default;

    virtual engine::Component& EnemyComponent() = 0;
    // The level it was made for (none for continuous enemies), and the level it is in now (the
    // level-crossing tracker's, when it has one).
    virtual Level* OwnLevel() const = 0;
    virtual Level* CurrentLevel() const = 0;
    virtual bool IsBoss() const = 0;
    virtual bool IsHidden() const = 0;
    virtual bool IsImmuneToKillAll() const = 0;
    virtual bool WorksInAmbush() const = 0;
    virtual engine::Vec2 CenterOffset() const = 0;
    virtual void SetKnockbackValueOnDeath(float value) = 0;
    // The stage's sweeps: a plain hit of damage (not bopped, no hero, not shielded, not wind).
    virtual void TakeSweepHit(float damage, bool isFromPlayer) = 0;
    virtual void RemoveSafely() = 0;
};
