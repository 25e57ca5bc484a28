/*
 * Keeps a finite radius above zero, rebuilds when it changes and emits one circle at the offset;
 * the radius is stored unscaled, as the builder applies the object's scale.
 */
#include "engine/physics/CircleCollider.hpp"

#include <cmath>

#include "engine/physics/PhysicsImpl.hpp"

namespace engine {

void CircleCollider::SetRadius(float radius)
{
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Log::Error(DescribeObject(*this) + ": circle radius " + std::to_string(radius) + " refused; kept the old radius");
        return;
    }
    if (radius == m_Radius) return;
    m_Radius = radius;
    Rebuild();
}

bool CircleCollider::BuildShapes(ShapeBuilder& out) const
{
    out.AddCircle(Offset(), m_Radius);
    return true;
}

} // namespace engine
