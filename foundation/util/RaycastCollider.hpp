#pragma once
// Edge rays for kinematic movers: before a move by a velocity, cast short rays from the edges of
// the object's box in the direction of travel and report which sides would touch something.
#include <functional>
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Query.hpp"

namespace engine {
class BoxCollider;
class Physics;
} // namespace engine

namespace Generic {

class RaycastCollider : public engine::Component {
public:
    struct RaycastOrigins {
        engine::Vec2 topLeft, topRight, bottomLeft, bottomRight;
    };
    struct CollisionInfo {
        bool above = false, below = false, left = false, right = false;
        engine::RayHit aboveHit, belowHit, leftHit, rightHit;   // no collider when empty
        void Reset() { *this = CollisionInfo{}; }
    };

    static constexpr float skinWidth = 1.0f;   // world units the ray origins sit inside the box

    engine::BoxCollider* boxCollider = nullptr;
    int horizontalRayCount = 10;
    int verticalRayCount = 10;
    bool ignoreTriggers = false;
    std::function<bool(const engine::RayHit&)> raycastFilter = DefaultRaycastFilter;
    CollisionInfo collisions;   // the answer of the last UpdateCollisions

    // Raises the ray counts to at least 2 and spaces the rays over the shrunk box. Runs on start;
    // later size changes are not picked up.
    void CalculateRaySpacing();
    // Horizontal pass first, then vertical; a zero component casts nothing on that axis. Each ray
    // answers its nearest hit that the filter and the trigger rule accept.
    void UpdateCollisions(engine::Vec2 velocity, engine::LayerMask collisionMask);
    // Whether the box, where it stands, overlaps anything on the mask (filter and triggers not applied).
    bool IsInsideCollisions(engine::LayerMask collisionMask, engine::RayHit& hit) const;
    static bool DefaultRaycastFilter(const engine::RayHit&) { return true; }

    float HorizontalRaySpacing() const { return m_HorizontalRaySpacing; }
    float VerticalRaySpacing() const { return m_VerticalRaySpacing; }
    const RaycastOrigins& Origins() const { return m_RaycastOrigins; }

protected:
    void OnStart() override;

private:
    engine::Rect ShrunkBounds() const;
    void UpdateRaycastOrigins();
    bool Accept(const engine::RayHit& hit) const;
    std::optional<engine::RayHit> FirstAccepted(const engine::Physics& physics, engine::Vec2 origin, engine::Vec2 dir,
                                                float length, const engine::QueryFilter& filter) const;
    static constexpr int kMaxHitsPerRay = 16;
    bool m_HasSpacing = false;

    float m_HorizontalRaySpacing = 0.0f;
    float m_VerticalRaySpacing = 0.0f;
    RaycastOrigins m_RaycastOrigins;
};

} // namespace Generic
