#pragma once
#include <vector>

#include "engine/physics/Collider.hpp"

namespace engine {

// A simple polygon (convex or not; split into convex pieces internally).
class PolygonCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::POLYGON; }
    const std::vector<Vec2>& Points() const { return m_Points; }
    void SetPoints(std::vector<Vec2> points);
    bool BuildShapes(ShapeBuilder& out) const override;

private:
    std::vector<Vec2> m_Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

} // namespace engine
