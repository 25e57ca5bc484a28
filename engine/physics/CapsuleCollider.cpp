/*
 * Builds a capsule from a middle box and two end circles, all centred on the offset, and rebuilds
 * it when size or direction changes.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include <cmath>

#include "engine/physics/PhysicsImpl.hpp"

namespace engine {

void CapsuleCollider::SetSize(Vec2 size)
{
    if (!IsFinite(size) || size.x <= 0.0f || size.y <= 0.0f) {
        Log::Error(DescribeObject(*this) + ": capsule size (" + std::to_string(size.x) + ", " +
                   std::to_string(size.y) + ") refused; kept the old size");
        return;
    }
    if (size == m_Size) return;
    m_Size = size;
    Rebuild();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction)
{
    if (direction == m_Direction) return;
    m_Direction = direction;
    Rebuild();
}

bool CapsuleCollider::BuildShapes(ShapeBuilder& out) const
{
    const bool vertical = m_Direction == CapsuleDirection::VERTICAL;
    const float along = vertical ? m_Size.y : m_Size.x;
    const float across = vertical ? m_Size.x : m_Size.y;
    // The caps are circles; they scale with the larger axis, as circles do.
    const float scaleAcross = vertical ? std::fabs(out.ScaleX()) : std::fabs(out.ScaleY());
    const float scaleMax = std::fmax(std::fabs(out.ScaleX()), std::fabs(out.ScaleY()));
    // AddCircle multiplies by the larger scale, so that is divided out beforehand. A vertical 1 by
    // 3 capsule at scale (2, 4) gets 1 * 0.5 * 2 / 4 = 0.25, which AddCircle turns into 1, half
    // the scaled width.
    const float radius = scaleMax > 0.0f ? across * 0.5f * scaleAcross / scaleMax : 0.0f;
    const float middle = along - across;
    // A length no greater than the width leaves no room for a box, so one circle of the across
    // size stands in.
    if (middle <= 0.0f) {
        out.AddCircle(Offset(), radius);
        return true;
    }
    const Vec2 axis = vertical ? Vec2{0.0f, middle * 0.5f} : Vec2{middle * 0.5f, 0.0f};
    out.AddBox(Offset(), vertical ? Vec2{across, middle} : Vec2{middle, across});
    out.AddCircle(Offset() + axis, radius);
    out.AddCircle(Offset() - axis, radius);
    return true;
}

} // namespace engine
