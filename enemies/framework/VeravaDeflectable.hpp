#pragma once
// A shot the brass guard's shield can send back (the drill cannon's drill, once the hero has struck
// it). The guard finds it on the damage source of the hit, reads where it flies and rebounds it.
#include "engine/core/Math.hpp"

class IVeravaDeflectable {
public:
    virtual ~IVeravaDeflectable() = default;
    // The unit flight direction.
    virtual engine::Vec3 FlightDirection() const = 0;
    // Called when a shield blocks the shot; a shot the hero has not turned ignores it.
    virtual void DeflectFromVerava() = 0;
};
