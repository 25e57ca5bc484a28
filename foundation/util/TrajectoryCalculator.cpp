/*
 * Turns control points into evenly stepped samples of a smooth curve; the three-point arc feeds
 * the general function with the component's smoothness.
 */
#include "foundation/util/TrajectoryCalculator.hpp"

#include <algorithm>

#include "foundation/util/Extensions.hpp"

std::vector<engine::Vec3> TrajectoryCalculator::SetTrajectory(engine::Vec3 start, engine::Vec3 end, float height) const
{
    const std::vector<engine::Vec3> points{start, {(start.x + end.x) / 2.0f, height, 0.0f}, end};
    return SetTrajectoryCurve(points, m_Smoothness);
}

std::vector<engine::Vec3> TrajectoryCalculator::SetTrajectoryCurve(const std::vector<engine::Vec3>& arrayToCurve, float smoothness)
{
    // Three points at smoothness 6 give 18 samples with t = i / 17, so the first sample is the
    // start and the last is the end.
    const int s = static_cast<int>(Extensions::RoundHalfToEven(std::max(smoothness, 1.0f)));
    const int n = static_cast<int>(arrayToCurve.size());
    const int count = n * s;
    std::vector<engine::Vec3> out;
    if (n == 0) return out;
    out.reserve(static_cast<size_t>(count));
    std::vector<engine::Vec3> work;
    for (int i = 0; i < count; ++i) {
        const float t = count > 1 ? engine::math::Clamp01(static_cast<float>(i) / static_cast<float>(count - 1)) : 0.0f;
        work = arrayToCurve;
        // Each pass blends neighbours in place and leaves one point fewer. With y values 0, 10, 0
        // and t = 0.5 the passes give 5, 5 and then 5.
        for (int m = n - 1; m >= 1; --m) {
            for (int k = 0; k < m; ++k) {
                const engine::Vec3 a = work[static_cast<size_t>(k)];
                const engine::Vec3 b = work[static_cast<size_t>(k + 1)];
                work[static_cast<size_t>(k)] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
            }
        }
        out.push_back(work[0]);
    }
    return out;
}
