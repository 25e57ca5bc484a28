#pragma once
// A room's warp door as its level sees it (the stage's door component implements it).
#include "engine/core/Math.hpp"

class IWarpDoor {
public:
    virtual ~IWarpDoor() = default;
    // Its position in the room's object, in world units.
    virtual engine::Vec3 LocalPosition() const = 0;
    // Flips the door's sprite.
    virtual void SetFlipX(bool flipped) = 0;
};
