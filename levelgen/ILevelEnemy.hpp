#pragma once
// What the cell builder needs of an enemy made from a chunk cell. The enemy framework's `Enemy`
// answers it; an object without it is placed like any other object (and fills placeholders as
// spawn value 1).
#include <string_view>

#include "engine/core/Math.hpp"

class IPathFollower;
class Level;

class ILevelEnemy {
public:
    virtual ~ILevelEnemy() = default;

    // 1 to 6: how densely the enemy fills walker and flyer placeholders.
    virtual int SpawnValue() const { return 1; }
    // Added to the cell's corner (x shrinks by it instead in a mirrored room).
    virtual engine::Vec2 PositionOffset() const { return {}; }
    // The template's drawing depth, kept where the enemy is placed.
    virtual float Depth() const { return 0.0f; }
    virtual bool Flippable() const { return false; }
    virtual bool IsBoss() const { return false; }
    virtual bool IsBlackZiroveBoss() const { return false; }

    // Initialised for the room it is made in.
    virtual void Init(Level& level) {}
    // The in-game flip of a flippable enemy, and the cell's rotation (degrees).
    virtual void Flip() {}
    virtual void SetRotation(int rotation) {}
    // A worm follows the room's paths: it joins the room's worm list and learns its start.
    virtual IPathFollower* Worm() { return nullptr; }
    virtual void InitWorm(float x, float y, std::string_view name) {}
};
