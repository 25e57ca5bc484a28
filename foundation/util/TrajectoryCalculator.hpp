#pragma once
// Samples a Bezier arc through authored control points (de Casteljau).
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class TrajectoryCalculator : public engine::Component {
public:
    // Control points start, (mid x, height, 0), end; height is an absolute y, not an offset.
    std::vector<engine::Vec3> SetTrajectory(engine::Vec3 start, engine::Vec3 end, float height) const;
    // Points per control point = max(smoothness, 1) rounded half to even; t runs 0..1 inclusive.
    static std::vector<engine::Vec3> SetTrajectoryCurve(const std::vector<engine::Vec3>& arrayToCurve, float smoothness);

    float Smoothness() const { return m_Smoothness; }
    void SetSmoothness(float smoothness) { m_Smoothness = smoothness; }

private:
    float m_Smoothness = 6.0f;
};
