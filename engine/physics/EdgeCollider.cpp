/*
 * Stores a chain of at least two finite points and emits one edge per neighbouring pair, so four
 * points give three segments and the ends are not joined.
 */
#include "engine/physics/EdgeCollider.hpp"

#include "engine/physics/PhysicsImpl.hpp"

namespace engine {

void EdgeCollider::SetPoints(std::vector<Vec2> points)
{
    if (points.size() < 2) {
        Log::Error(DescribeObject(*this) + ": an edge needs two points or more; kept the old points");
        return;
    }
    // All points are checked before the move, so a refused list leaves the old chain whole.
    for (Vec2 p : points) {
        if (!IsFinite(p)) {
            Log::Error(DescribeObject(*this) + ": edge point is not a number; kept the old points");
            return;
        }
    }
    m_Points = std::move(points);
    Rebuild();
}

bool EdgeCollider::BuildShapes(ShapeBuilder& out) const
{
    for (size_t i = 0; i + 1 < m_Points.size(); ++i) out.AddEdge(m_Points[i] + Offset(), m_Points[i + 1] + Offset());
    return true;
}

} // namespace engine
