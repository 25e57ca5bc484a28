#pragma once
// What the fulton device's balloon lift needs of the object it carries off: whether it may be
// lifted, taking it out of play, the pose the lift shows, where the lift starts, the facing and how
// far the figure reaches below the lift (to tell when it has left the screen).
#include "engine/core/Math.hpp"
#include "foundation/anim/Animated.hpp"

class ILiftableByFultonDevice {
public:
    virtual ~ILiftableByFultonDevice() = default;
    virtual bool IsLiftableByFultonDevice() const = 0;
    virtual void FultonDeviceRemove() = 0;
    virtual Animated::ANIMATION GetFultonDeviceAnimation() const = 0;
    virtual engine::Vec2 GetFultonLiftPosition() const = 0;
    virtual bool GetFultonLiftGoingRight() const = 0;
    virtual float GetFultonLiftDistanceToBottom() const = 0;
};
