#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

class CircleCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::CIRCLE; }
    float Radius() const { return m_Radius; }
    // A radius of zero or less (or NaN) is refused with a log line. Scales with the larger axis.
    void SetRadius(float radius);
    bool BuildShapes(ShapeBuilder& out) const override;

private:
    float m_Radius = 0.5f;
};

} // namespace engine
