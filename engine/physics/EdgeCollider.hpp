#pragma once
#include <vector>

#include "engine/physics/Collider.hpp"

namespace engine {

// An open chain of line segments, solid from both sides.
class EdgeCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::EDGE; }
    const std::vector<Vec2>& Points() const { return m_Points; }
    void SetPoints(std::vector<Vec2> points);
    bool BuildShapes(ShapeBuilder& out) const override;

private:
    std::vector<Vec2> m_Points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

} // namespace engine
