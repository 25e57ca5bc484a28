/*
 * Keeps a finite box size above zero and rebuilds the shapes when it changes; a tiny positive size
 * is accepted here, and AddBox then adds no shape for it.
 */
#include "engine/physics/BoxCollider.hpp"

#include <cmath>

#include "engine/physics/PhysicsImpl.hpp"

namespace engine {

void BoxCollider::SetSize(Vec2 size)
{
    if (!IsFinite(size) || size.x <= 0.0f || size.y <= 0.0f) {
        Log::Error(DescribeObject(*this) + ": box size (" + std::to_string(size.x) + ", " + std::to_string(size.y) +
                   ") refused; kept the old size");
        return;
    }
    if (size == m_Size) return;
    m_Size = size;
    Rebuild();
}

bool BoxCollider::BuildShapes(ShapeBuilder& out) const
{
    out.AddBox(Offset(), m_Size);
    return true;
}

} // namespace engine
