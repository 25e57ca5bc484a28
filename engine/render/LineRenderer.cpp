/*
 * Turns a list of points into one quad per segment, widened by half the line width to each side.
 * Points are first brought into world space and repeated neighbours dropped, then each point gets
 * one offset that both adjoining quads use, so joins have no gaps. Bounds rebuilds the same quads,
 * so it costs as much as building them.
 */
#include "engine/render/LineRenderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kMiterLimit = 4.0f;   // longer joins than this many half widths are cut to it

// Unit normal to the left of the direction a to b: (1, 0) gives (0, 1). Equal points give zero.
Vec2 Normal(Vec2 a, Vec2 b)
{
    Vec2 d{b.x - a.x, b.y - a.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    return len > 0.0f ? Vec2{-d.y / len, d.x / len} : Vec2{};
}
} // namespace

std::vector<std::array<Vec2, 4>> LineRenderer::BuildQuads() const
{
    std::vector<Vec2> pts;
    pts.reserve(m_Points.size() + 1);
    for (Vec2 p : m_Points) {
        Vec2 w = (m_WorldSpace || !GetObjectPtr()) ? p : GetObject().TransformPoint(Vec3{p, 0.0f}).XY();
        if (pts.empty() || w.x != pts.back().x || w.y != pts.back().y) pts.push_back(w);   // no zero-length segments
    }
    // A loop needs at least three points left after the filtering; its first point is then
    // repeated to close it.
    const bool loop = m_Loop && pts.size() > 2;
    if (loop) pts.push_back(pts.front());
    std::vector<std::array<Vec2, 4>> quads;
    if (pts.size() < 2 || m_Width <= 0.0f) return quads;
    const float half = m_Width * 0.5f;
    const size_t n = pts.size();
    // The offset at point i: the mitre of the segments meeting there.
    auto offset = [&](size_t i) {
        bool hasPrev = i > 0 || loop, hasNext = i + 1 < n || loop;
        // In a loop the last point is a copy of the first, so the neighbours across the seam are n
        // - 2 and 1.
        size_t prev = i > 0 ? i - 1 : n - 2, next = i + 1 < n ? i + 1 : 1;
        Vec2 nIn = hasPrev ? Normal(pts[prev], pts[i]) : Normal(pts[i], pts[next]);
        Vec2 nOut = hasNext ? Normal(pts[i], pts[next]) : nIn;
        Vec2 m{nIn.x + nOut.x, nIn.y + nOut.y};
        float len = std::sqrt(m.x * m.x + m.y * m.y);
        // Opposite normals cancel out and leave no direction to normalise, so the outgoing normal
        // is used.
        if (len < 1e-6f) return Vec2{nOut.x * half, nOut.y * half};   // doubles back
        m = {m.x / len, m.y / len};
        float cosHalf = m.x * nOut.x + m.y * nOut.y;
        // Dividing by the cosine keeps the width constant through a bend: a right angle gives
        // 0.707, so the offset is 1.41 half widths. The limit takes over below a cosine of 0.25.
        float scale = std::min(half / std::max(cosHalf, 1e-6f), half * kMiterLimit);
        return Vec2{m.x * scale, m.y * scale};
    };
    std::vector<Vec2> offs(n);
    for (size_t i = 0; i < n; ++i) offs[i] = offset(i);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 a = pts[i], b = pts[i + 1], oa = offs[i], ob = offs[i + 1];
        // Corner order is start right, start left, end right, end left, seen along the segment.
        quads.push_back({Vec2{a.x - oa.x, a.y - oa.y}, Vec2{a.x + oa.x, a.y + oa.y}, Vec2{b.x - ob.x, b.y - ob.y},
                         Vec2{b.x + ob.x, b.y + ob.y}});
    }
    return quads;
}

// Measured from the quads, so it includes the width and the mitred corners; a line that draws
// nothing gives an empty rectangle.
Rect LineRenderer::Bounds() const
{
    std::vector<std::array<Vec2, 4>> quads = BuildQuads();
    if (quads.empty()) return {};
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const auto& q : quads)
        for (Vec2 p : q) {
            lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
            hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
        }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace engine
