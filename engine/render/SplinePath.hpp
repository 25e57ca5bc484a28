#pragma once
// A 2D path through control points (a Catmull-Rom curve, or straight segments), evaluated by the
// fraction of its length. SetUp measures the curve; it runs by itself on the first evaluation
// after the points change.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {

enum class SplineSpace { SELF, WORLD };

class SplinePath : public Component {
public:
    // Control points in the object's own space.
    const std::vector<Vec2>& Points() const { return m_Points; }
    void SetPoints(std::vector<Vec2> points);
    bool IsClosed() const { return m_Closed; }
    // A closed path runs from the last point back to the first.
    void SetClosed(bool closed);
    bool IsCurved() const { return m_Curved; }
    void SetCurved(bool curved);

    void SetUp();
    float Length() const { return m_Lengths.empty() ? 0.0f : m_Lengths.back(); }
    // The point at that fraction of the length; loop wraps the fraction into [0, 1), otherwise it
    // is clamped. No points: the origin of the space.
    Vec2 GetPointByPercent(float percent, bool loop, SplineSpace space);
    // Points along the curve at equal arc lengths of spacing, in the object's own space, from the
    // first control point on; the end point closes the list when it lies past the last full step.
    // resolution measures the curve finer (steps of at most spacing / resolution). Fewer than two
    // control points, or a spacing of 0 or less: the control points as they are.
    std::vector<Vec2> SampleEvenly(float spacing, int resolution) const;

private:
    Vec2 CurvePoint(int segment, float t) const;

    std::vector<Vec2> m_Points;
    bool m_Closed = false;
    bool m_Curved = true;
    bool m_Ready = false;
    std::vector<Vec2> m_Samples;    // the measured curve
    std::vector<float> m_Lengths;   // length up to each sample
};

} // namespace engine
