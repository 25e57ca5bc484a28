/*
 * Declares a collider whose direction picks the axis that counts as its length.
 */
#pragma once
#include "engine/physics/Collider.hpp"

namespace engine {

enum class CapsuleDirection { VERTICAL, HORIZONTAL };

// A box with round ends along its direction.
class CapsuleCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::CAPSULE; }
    Vec2 Size() const { return m_Size; }
    void SetSize(Vec2 size);
    CapsuleDirection Direction() const { return m_Direction; }
    void SetDirection(CapsuleDirection direction);
    bool BuildShapes(ShapeBuilder& out) const override;

private:
    // Full extents, round ends included: the defaults give a 0.5 by 0.5 middle box with caps of
    // radius 0.25.
    Vec2 m_Size{0.5f, 1.0f};
    CapsuleDirection m_Direction = CapsuleDirection::VERTICAL;
};

} // namespace engine
