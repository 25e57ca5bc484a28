/*
 * Validates polygon outlines and turns them into shapes that Box2D accepts. Setting points stores
 * them and triggers a rebuild; building then shifts a copy by the collider's offset and either
 * hands it over whole or cuts it into triangles. The geometry tests all rest on one signed cross
 * product, positive for a counter-clockwise turn.
 */
#include "engine/physics/PolygonCollider.hpp"

#include "engine/physics/PhysicsImpl.hpp"

namespace engine {
namespace {
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex when no two turns have opposite signs; collinear points give zero and are skipped, so an
// extra point on a straight edge does not count against it.
bool IsConvex(const std::vector<Vec2>& p)
{
    const size_t n = p.size();
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        float c = Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
        if (c == 0.0f) continue;
        int s = c > 0.0f ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Ear clipping of a simple polygon into counter-clockwise triangles.
std::vector<std::array<Vec2, 3>> Triangulate(std::vector<Vec2> p)
{
    // Sums to twice the signed area: the default unit square gives 2, while the same square listed
    // clockwise gives -2 and is reversed, since the ear tests below need counter-clockwise points.
    float area = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) area += Cross({}, p[i], p[(i + 1) % p.size()]);
    if (area < 0.0f) std::reverse(p.begin(), p.end());
    std::vector<std::array<Vec2, 3>> out;
    size_t guard = 0;
    while (p.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            // Reflex and straight corners cannot be ears.
            if (Cross(a, b, c) <= 0.0f) continue;
            bool empty = true;
            for (size_t j = 0; j < p.size() && empty; ++j) {
                Vec2 q = p[j];
                if (q == a || q == b || q == c) continue;
                if (InTriangle(q, a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;   // not simple: keep what was cut
    }
    // Four points give two triangles: one clipped above, then this remainder.
    if (p.size() == 3) out.push_back({p[0], p[1], p[2]});
    return out;
}
} // namespace

void PolygonCollider::SetPoints(std::vector<Vec2> points)
{
    if (points.size() < 3) {
        Log::Error(DescribeObject(*this) + ": a polygon needs three points or more; kept the old points");
        return;
    }
    for (Vec2 p : points) {
        if (!IsFinite(p)) {
            Log::Error(DescribeObject(*this) + ": polygon point is not a number; kept the old points");
            return;
        }
    }
    m_Points = std::move(points);
    Rebuild();
}

bool PolygonCollider::BuildShapes(ShapeBuilder& out) const
{
    std::vector<Vec2> p = m_Points;
    for (Vec2& v : p) v += Offset();
    if (p.size() <= b2_maxPolygonVertices && IsConvex(p)) {
        out.AddConvex(p.data(), static_cast<int>(p.size()));
        return true;
    }
    for (auto& t : Triangulate(p)) {
        ShapeBuilder& b = out;
        b.AddConvex(t.data(), 3);
    }
    return true;
}

} // namespace engine
