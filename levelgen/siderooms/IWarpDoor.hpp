#pragma once
// A room's warp door as its level sees it (the stage's door component implements it).
#include "engine/core/Math.hpp"

class Level;

class IWarpDoor {
public:
    virtual ~IWarpDoor() = default;
    // Its position in the room's object, in world units.
    virtual engine::Vec3 LocalPosition() const = 0;
    // Flips the door's sprite.
    virtual void SetFlipX(bool flipped) = 0;
    virtual bool FlipX() const { return false; }
    // Placed by its room: a back door stands in a side room.
    virtual void Init(Level& /*level*/, bool /*backDoor*/) {}
    // The room of the other door of the pair.
    virtual void SetWarpLevel(const Level* /*level*/) {}
};
