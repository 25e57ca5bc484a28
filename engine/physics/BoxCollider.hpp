#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::BOX; }
    Vec2 Size() const { return m_Size; }
    // A size below the smallest the solver handles (or NaN) is refused with a log line.
    void SetSize(Vec2 size);
    float EdgeRadius() const { return 0.0f; }
    bool BuildShapes(ShapeBuilder& out) const override;

private:
    Vec2 m_Size{1.0f, 1.0f};
};

} // namespace engine
