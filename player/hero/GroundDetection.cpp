/*
 * Answers whether the hero stands on something, by testing circles at his ground points against
 * the solid ground layers.
 */
#include "player/hero/GroundDetection.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"

void GroundDetection::UpdateGround()
{
    // The old answer must be saved before the new test, or a landing could not be told from
    // standing.
    m_WasGrounded = m_IsGrounded;
    m_IsGrounded = TestGround();
}

engine::Vec2 GroundDetection::GroundPoint(size_t index) const
{
    const engine::Vec3 p = GetObject().Position();
    return engine::Vec2{p.x, p.y} + m_GroundPoints[index];
}

bool GroundDetection::TestGround(float addedDepth) const
{
    engine::World* world = engine::World::Current();
    if (!world) return false;
    engine::Physics* physics = &engine::Physics::Of(*world);
    if (!physics) return false;
    const engine::QueryFilter filter = engine::QueryFilter::Solid(m_GroundLayers);
    // One hit is enough; with no points he is never grounded.
    for (size_t i = 0; i < m_GroundPoints.size(); ++i) {
        const engine::Vec2 point = GroundPoint(i) - engine::Vec2{0.0f, addedDepth};
        if (physics->OverlapCircle(point, kProbeRadius, filter)) return true;
    }
    return false;
}
