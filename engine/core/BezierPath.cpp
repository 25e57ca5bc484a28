/*
 * Fits a smooth open curve through given knots and samples it. The constructor computes the
 * handles once; afterwards PointAt picks a segment, Segment gathers its four control points and
 * Cubic blends them. Nothing changes after construction, so the handle arrays stay in step with
 * the knots.
 */
#include "engine/core/BezierPath.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vec3 Cubic(const std::array<Vec3, 4>& p, float t)
{
    const float u = 1.0f - t;
    const float a = u * u * u;
    const float b = 3.0f * u * u * t;
    const float c = 3.0f * u * t * t;
    const float d = t * t * t;
    return p[0] * a + p[1] * b + p[2] * c + p[3] * d;
}
} // namespace

// Maps a smoothing amount to a fraction approaching 1: 1 gives 0.5, 3 gives 0.75.
float BezierPath::HandleShare(float smoothing)
{
    if (!(smoothing > 0.0f)) return 0.0f;   // NaN and negatives: straight
    return smoothing / (1.0f + smoothing);
}

BezierPath::BezierPath(std::vector<Vec3> knots, float smoothing) : m_Knots(std::move(knots)), m_Smoothing(smoothing)
{
    const size_t n = m_Knots.size();
    if (n < 2) return;
    const float share = HandleShare(smoothing) / 3.0f;
    std::vector<Vec3> tangents(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& before = m_Knots[i == 0 ? 0 : i - 1];
        // For knots at x = 0, 3, 9 the middle tangent is 4.5; with smoothing 1 share is 1/6, so
        // its handles sit at 2.25 and 3.75.
        const Vec3& after = m_Knots[i + 1 == n ? n - 1 : i + 1];
        // Central differences inside, one-sided at the ends (the clamped ends).
        tangents[i] = (i == 0 || i + 1 == n) ? (after - before) : (after - before) * 0.5f;
    }
    m_OutHandles.resize(n - 1);
    m_InHandles.resize(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        m_OutHandles[i] = m_Knots[i] + tangents[i] * share;
        m_InHandles[i] = m_Knots[i + 1] - tangents[i + 1] * share;
    }
}

std::array<Vec3, 4> BezierPath::Segment(size_t i) const
{
    // Four equal points make Cubic return that point for every t.
    if (i >= SegmentCount()) {
        const Vec3 p = m_Knots.empty() ? Vec3{} : m_Knots.back();
        return {p, p, p, p};
    }
    return {m_Knots[i], m_OutHandles[i], m_InHandles[i], m_Knots[i + 1]};
}

Vec3 BezierPath::PointAt(float t) const
{
    if (m_Knots.empty()) return {};
    if (m_Knots.size() == 1 || !(t > 0.0f)) return m_Knots.front();   // NaN reads as the start
    if (t >= 1.0f) return m_Knots.back();
    const float scaled = t * static_cast<float>(SegmentCount());
    // With 4 segments, t = 0.6 scales to 2.4: segment 2 at local 0.4. The min keeps the index on
    // an existing segment.
    const size_t i = std::min(static_cast<size_t>(scaled), SegmentCount() - 1);
    return Cubic(Segment(i), scaled - static_cast<float>(i));
}

} // namespace engine
