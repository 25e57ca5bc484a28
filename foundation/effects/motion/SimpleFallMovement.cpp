/*
 * Adds gravity to a per-step velocity, damps its sideways part, then moves the object by the
 * result.
 */
#include "foundation/effects/motion/SimpleFallMovement.hpp"

void SimpleFallMovement::OnEnable()
{
    ApplyGravity = true;
    m_Vel = {};
}

void SimpleFallMovement::OnFixedUpdate()
{
    if (ApplyGravity) {
        m_Vel.x *= m_Friction;
        m_Vel.y += m_FallAccel;
    }
    GetObject().Translate(engine::Vec3{m_Vel.x, m_Vel.y, 0.0f});
}
