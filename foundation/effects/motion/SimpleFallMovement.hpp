#pragma once
// A dust sprite that moves by its own velocity, with friction and gravity per fixed step.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class SimpleFallMovement : public engine::Component {
public:
    void SetVel(engine::Vec2 vel) { m_Vel = vel; }
    // Off: the velocity stays as it is, without friction.
    bool ApplyGravity = true;

    float m_Friction = 0.98f;
    float m_FallAccel = -0.15f;
    engine::Vec2 m_Vel{};   // world units per fixed step

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
};
