/*
 * Turns control points into a path, straight or curved, open or closed, and answers positions
 * along it by distance rather than by curve parameter. The setters only mark the cached samples
 * stale; GetPointByPercent rebuilds them on its next call. SampleEvenly leaves that cache alone
 * and walks a polyline of its own.
 */
#include "engine/render/SplinePath.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kSamplesPerSegment = 24;
} // namespace

void SplinePath::SetPoints(std::vector<Vec2> points)
{
    m_Points = std::move(points);
    m_Ready = false;
}

void SplinePath::SetClosed(bool closed)
{
    m_Closed = closed;
    m_Ready = false;
}

void SplinePath::SetCurved(bool curved)
{
    m_Curved = curved;
    m_Ready = false;
}

// Uniform Catmull-Rom between points segment and segment + 1: t = 0 gives the first exactly, t = 1
// the second, and the outer neighbours only shape the bend. Needs at least one point.
Vec2 SplinePath::CurvePoint(int segment, float t) const
{
    const int n = static_cast<int>(m_Points.size());
    auto at = [&](int i) {
        // Adding n before the second modulo keeps negative indices in range: with 4 points, -1
        // becomes 3. An open path repeats its end points instead.
        if (m_Closed) return m_Points[static_cast<size_t>(((i % n) + n) % n)];
        return m_Points[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    const Vec2 p1 = at(segment);
    const Vec2 p2 = at(segment + 1);
    if (!m_Curved) return Vec2::Lerp(p1, p2, t);
    const Vec2 p0 = at(segment - 1);
    const Vec2 p3 = at(segment + 2);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

void SplinePath::SetUp()
{
    m_Samples.clear();
    m_Lengths.clear();
    m_Ready = true;
    const int n = static_cast<int>(m_Points.size());
    if (n == 0) return;
    const int segments = m_Closed ? n : n - 1;
    m_Samples.push_back(m_Points.front());
    m_Lengths.push_back(0.0f);
    for (int s = 0; s < segments; ++s) {
        // Starts at 1 because t = 0 is the previous segment's last sample. Both arrays grow
        // together, each length being the distance walked up to the sample of the same index.
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const Vec2 p = CurvePoint(s, static_cast<float>(k) / kSamplesPerSegment);
            m_Lengths.push_back(m_Lengths.back() + Vec2::Distance(m_Samples.back(), p));
            m_Samples.push_back(p);
        }
    }
}

Vec2 SplinePath::GetPointByPercent(float percent, bool loop, SplineSpace space)
{
    if (!m_Ready) SetUp();
    Vec2 local;
    if (!m_Samples.empty()) {
        float f = percent;
        // Looping keeps the fraction, so 1.25 and -0.75 both give 0.25, and exactly 1 returns to
        // the start.
        if (loop) f -= std::floor(f);
        else f = math::Clamp01(f);
        const float target = f * Length();
        // Lengths never decrease, so a binary search finds the first sample at or past the target;
        // the point lies between it and the one before.
        const auto it = std::lower_bound(m_Lengths.begin(), m_Lengths.end(), target);
        if (it == m_Lengths.begin()) {
            local = m_Samples.front();
        } else if (it == m_Lengths.end()) {
            local = m_Samples.back();
        } else {
            const size_t i = static_cast<size_t>(it - m_Lengths.begin());
            const float span = m_Lengths[i] - m_Lengths[i - 1];
            const float t = span > 0.0f ? (target - m_Lengths[i - 1]) / span : 0.0f;
            local = Vec2::Lerp(m_Samples[i - 1], m_Samples[i], t);
        }
    }
    if (space == SplineSpace::SELF) return local;
    return GetObject().TransformPoint(Vec3{local.x, local.y, 0.0f}).XY();
}

std::vector<Vec2> SplinePath::SampleEvenly(float spacing, int resolution) const
{
    const int n = static_cast<int>(m_Points.size());
    // Written as a negation so that a NaN spacing is caught too; the control points then come back
    // as they are.
    if (n < 2 || !(spacing > 0.0f)) return m_Points;
    const float finest = spacing / static_cast<float>(std::max(1, resolution));
    // The curve as a fine polyline: each segment split by its chord so no step is longer than finest.
    std::vector<Vec2> line{m_Points.front()};
    const int segments = m_Closed ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        const float chord = Vec2::Distance(CurvePoint(s, 0.0f), CurvePoint(s, 1.0f));
        const int steps = std::max(kSamplesPerSegment, static_cast<int>(std::ceil(chord * 2.0f / finest)));
        for (int k = 1; k <= steps; ++k) line.push_back(CurvePoint(s, static_cast<float>(k) / static_cast<float>(steps)));
    }
    std::vector<Vec2> out{line.front()};
    float carried = 0.0f;   // length walked since the last point put out
    for (size_t i = 1; i < line.size(); ++i) {
        Vec2 from = line[i - 1];
        float left = Vec2::Distance(from, line[i]);
        // One step may yield several points. With spacing 1, carried 0.4 and left 2, points fall
        // 0.6 and 1.6 along the step, and 0.4 is carried on.
        while (carried + left >= spacing) {
            const float t = (spacing - carried) / left;
            from = Vec2::Lerp(from, line[i], t);
            out.push_back(from);
            left -= spacing - carried;
            carried = 0.0f;
        }
        carried += left;
    }
    // Adds the path's end, so the last gap may be shorter than spacing, unless rounding alone
    // separates it from the last point.
    if (carried > spacing * 1e-3f) out.push_back(line.back());
    return out;
}

} // namespace engine
