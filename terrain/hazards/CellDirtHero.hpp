#pragma once
// The hero as a cell of cell dirt sees it. The hero's in-cell component answers; it sits on the
// hero's object, so the object of a strike finds it among its parents.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class CellDirtBlock;

class ICellDirtHero : public engine::Component {
public:
    enum class Held : int32_t { NONE = 0, LEFT = 1, RIGHT = 2 };

    // Where the hero is and how it swings.
    virtual engine::Vec2 HeroPosition() const = 0;
    virtual void SetHeroPosition(engine::Vec2 position) = 0;
    virtual bool FacingRight() const = 0;
    // The swing that plays strikes downwards.
    virtual bool StrikesDown() const = 0;
    virtual bool InsideCellState() const = 0;
    virtual bool HurtInsideState() const = 0;
    virtual bool Invincible() const = 0;
    // Steps the invincibility has lasted.
    virtual int InvincibleTimer() const = 0;
    virtual bool HoldingUp() const = 0;
    virtual bool HoldingDown() const = 0;
    virtual Held HeldDirection() const = 0;

    // The cell the hero is in, the cells struck this step and a scheduled way out.
    virtual CellDirtBlock* Cell() const = 0;
    virtual void SetCell(CellDirtBlock* cell) = 0;
    virtual void AddCellHit(CellDirtBlock& cell) = 0;
    virtual bool ExitScheduled() const = 0;
    virtual void SetInsideCellState(bool inside) = 0;

    // Sideways speed and body velocity to zero.
    virtual void StopMoving() = 0;
    virtual void SetVelocity(engine::Vec2 velocity) = 0;
    virtual void ChangeAttackToAirAttack() = 0;
    virtual void ResetDigBuffer() = 0;

    // Harm inside: the hurt-inside state ends with 90 flashing invincible steps.
    virtual void EndHurtInside() = 0;
    virtual bool LightningRingReady() const = 0;
    // The ring swallows the zap: invincible for 90 flashing steps, no damage.
    virtual void LightningRingTakesHit() = 0;
    // Invincible and hurt inside, less health; marked to die when the health runs out.
    virtual void TakeInsideHit(int halfPips) = 0;
    // The worn armour's colours on the figure drawn in the cell.
    virtual void ApplyArmourColours(engine::SceneObject& /*figure*/) {}
    virtual void CountEnemyKill() {}
};
