/*
 * Predicts contacts for a box about to move. The box is shrunk by the skin, its corners become ray
 * origins, and rays spread along the leading edge are cast as far as the velocity reaches.
 * UpdateCollisions refreshes the origins on each call but reuses the stored spacing, and leaves
 * its answer in collisions. It moves nothing; the caller reads the result and decides.
 */
#include "foundation/util/RaycastCollider.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"

namespace Generic {

void RaycastCollider::OnStart() { CalculateRaySpacing(); }

engine::Rect RaycastCollider::ShrunkBounds() const
{
    if (!boxCollider) return {};
    engine::Rect b = boxCollider->Bounds();
    // Each side moves in by the skin, so a box needs to be more than 2 units wide and high to keep
    // a positive size.
    return {b.x + skinWidth, b.y + skinWidth, b.width - 2.0f * skinWidth, b.height - 2.0f * skinWidth};
}

void RaycastCollider::CalculateRaySpacing()
{
    const engine::Rect b = ShrunkBounds();
    // Two is the least that covers both ends of an edge, and a count of 1 would divide by zero
    // below.
    horizontalRayCount = std::max(horizontalRayCount, 2);
    verticalRayCount = std::max(verticalRayCount, 2);
    // Horizontal rays are stacked up the box's height: a height of 20 shrinks to 18, and 10 rays
    // leave 9 gaps of 2.
    m_HorizontalRaySpacing = b.height / static_cast<float>(horizontalRayCount - 1);
    m_VerticalRaySpacing = b.width / static_cast<float>(verticalRayCount - 1);
    // UpdateCollisions no longer spaces the rays by itself after this, so call this method again
    // when the box or a ray count changes.
    m_HasSpacing = true;
}

void RaycastCollider::UpdateRaycastOrigins()
{
    const engine::Rect b = ShrunkBounds();
    m_RaycastOrigins.bottomLeft = {b.x, b.y};
    m_RaycastOrigins.bottomRight = {b.x + b.width, b.y};
    m_RaycastOrigins.topLeft = {b.x, b.y + b.height};
    m_RaycastOrigins.topRight = {b.x + b.width, b.y + b.height};
}

bool RaycastCollider::Accept(const engine::RayHit& hit) const
{
    // An empty filter accepts everything. The filter runs before the trigger rule, so it also sees
    // triggers that are then refused.
    if (raycastFilter && !raycastFilter(hit)) return false;
    if (ignoreTriggers && hit.IsTrigger()) return false;
    return true;
}

std::optional<engine::RayHit> RaycastCollider::FirstAccepted(const engine::Physics& physics, engine::Vec2 origin,
                                                             engine::Vec2 dir, float length,
                                                             const engine::QueryFilter& filter) const
{
    // A refused hit (a trigger, a one-way platform, the caster's own box) is passed over: it must not
    // hide the wall behind it.
    std::array<engine::RayHit, kMaxHitsPerRay> hits;
    const int count = physics.RayCast(origin, dir, length, filter, hits);
    // Taking the first accepted hit yields the nearest one only because the hits are expected in
    // order of distance.
    for (int i = 0; i < count; ++i) {
        if (Accept(hits[i])) return hits[i];
    }
    return std::nullopt;
}

void RaycastCollider::UpdateCollisions(engine::Vec2 velocity, engine::LayerMask collisionMask)
{
    // Asked before its own start (an owner that probes in the frame it was made): space the rays now.
    if (!m_HasSpacing) CalculateRaySpacing();
    UpdateRaycastOrigins();
    // Clears both axes, so an axis without velocity reports no contact instead of an old one.
    collisions.Reset();
    engine::Physics& physics = engine::Physics::Get();
    const engine::QueryFilter filter{collisionMask, true};

    if (velocity.x != 0.0f) {
        const float dirX = velocity.x >= 0.0f ? 1.0f : -1.0f;
        // The skin is added because rays start inside the box: a velocity of 3 casts 4 and reaches
        // 3 past the edge.
        float rayLength = std::fabs(velocity.x) + skinWidth;
        for (int i = 0; i < horizontalRayCount; ++i) {
            engine::Vec2 origin = dirX < 0.0f ? m_RaycastOrigins.bottomLeft : m_RaycastOrigins.bottomRight;
            origin.y += m_HorizontalRaySpacing * static_cast<float>(i);
            const std::optional<engine::RayHit> hit = FirstAccepted(physics, origin, {dirX, 0.0f}, rayLength, filter);
            if (!hit) continue;
            // Later rays are cut to this distance, so a farther surface cannot replace a nearer
            // one. The distance still includes the skin: 2.5 means a gap of 1.5.
            rayLength = hit->distance;
            collisions.left = dirX < 0.0f;
            collisions.right = velocity.x >= 0.0f;
            collisions.leftHit = dirX < 0.0f ? *hit : engine::RayHit{};
            collisions.rightHit = dirX > 0.0f ? *hit : engine::RayHit{};
        }
    }

    if (velocity.y != 0.0f) {
        const float dirY = velocity.y >= 0.0f ? 1.0f : -1.0f;
        float rayLength = std::fabs(velocity.y) + skinWidth;
        for (int i = 0; i < verticalRayCount; ++i) {
            // These origins are not shifted by velocity.x; both passes test from where the box
            // stands now.
            engine::Vec2 origin = dirY < 0.0f ? m_RaycastOrigins.bottomLeft : m_RaycastOrigins.topLeft;
            origin.x += m_VerticalRaySpacing * static_cast<float>(i);
            const std::optional<engine::RayHit> hit = FirstAccepted(physics, origin, {0.0f, dirY}, rayLength, filter);
            if (!hit) continue;
            rayLength = hit->distance;
            collisions.below = dirY < 0.0f;
            collisions.above = velocity.y >= 0.0f;
            collisions.belowHit = dirY < 0.0f ? *hit : engine::RayHit{};
            collisions.aboveHit = dirY > 0.0f ? *hit : engine::RayHit{};
        }
    }
}

bool RaycastCollider::IsInsideCollisions(engine::LayerMask collisionMask, engine::RayHit& hit) const
{
    hit = {};
    if (!boxCollider) return false;
    // Uses the full box without the skin, unlike the rays.
    const engine::Vec2 center = GetObject().Position2D() + boxCollider->Offset();
    // A cast of length 0 reports what the box overlaps where it stands.
    const std::optional<engine::RayHit> found =
        engine::Physics::Get().BoxCast(center, boxCollider->Size(), 0.0f, {1.0f, 0.0f}, 0.0f, engine::QueryFilter{collisionMask, true});
    if (!found) return false;
    hit = *found;
    return true;
}

} // namespace Generic
