#pragma once
// What the pop-rock buff's stones and catalysts ask of the enemy framework's projectiles, and of
// the camera. A stone's projectile and a catalyst answer these interfaces; until they exist a new
// stone is only placed and no entry of a room's stones turns into a catalyst.
#include <functional>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

class Level;

class ILevelCatalyst {
public:
    virtual ~ILevelCatalyst() = default;
    virtual void TurnIntoCatalyst() = 0;
    virtual void RevertToNormal() = 0;
};

// A thrown stone's projectile, set up for the room and the editor tile it lies on.
class ILevelStoneProjectile {
public:
    virtual ~ILevelStoneProjectile() = default;
    virtual void Init(Level& level, int xT, int yT) = 0;
};

namespace StonesLinks {

struct Hooks {
    // Whether a box of this size around a world point lies wholly off the camera's view; by
    // default the game camera's answer.
    Hook<bool(engine::Vec3 position, engine::Vec2 box)> isOffScreen{"StonesLinks.isOffScreen", LinkOwner::kStage};
};

Hooks& Get();
void Reset();

}   // namespace StonesLinks
