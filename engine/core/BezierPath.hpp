#pragma once
// An open path of cubic Bézier segments through a list of knots: one segment between each two
// neighbouring knots, each taking an equal share of the parameter. The smoothing amount sets how far
// the handles reach along the knot's tangent: 0 gives straight lines from knot to knot, larger
// amounts round the corners (the handles approach a third of the tangent, as a Catmull-Rom curve's
// do). The end knots take their tangent from their one neighbour, so the path leaves the first knot
// towards the second.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class BezierPath {
public:
    BezierPath() = default;
    BezierPath(std::vector<Vec3> knots, float smoothing);

    // The point at parameter t: 0 the first knot, 1 the last; outside [0, 1] the end on that side.
    // No knots: the origin.
    Vec3 PointAt(float t) const;
    const std::vector<Vec3>& Knots() const { return m_Knots; }
    size_t SegmentCount() const { return m_Knots.size() < 2 ? 0 : m_Knots.size() - 1; }
    // The four control points of segment i (its two knots and their handles).
    std::array<Vec3, 4> Segment(size_t i) const;
    float Smoothing() const { return m_Smoothing; }

    // How much of a third of the tangent the handles take for a smoothing amount.
    static float HandleShare(float smoothing);

private:
    std::vector<Vec3> m_Knots;
    std::vector<Vec3> m_OutHandles;   // after knot i
    std::vector<Vec3> m_InHandles;    // before knot i + 1
    float m_Smoothing = 0.0f;
};

} // namespace engine
