/*
 * Checks how many samples a curve gets and where an arc starts, peaks and ends. The sample count
 * is the number of control points times a rounded smoothness, which is at least 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/util/TrajectoryCalculator.hpp"

using engine::Vec3;

TEST(TrajectoryCalculatorTest, SamplesPerControlPointRoundHalfToEven)
{
    const std::vector<Vec3> pts{{0, 0}, {5, 10}, {10, 0}};
    EXPECT_EQ(TrajectoryCalculator::SetTrajectoryCurve(pts, 0.3f).size(), 3u);
    // 2.5 rounds to 2, giving 3 * 2 = 6, while 3.5 rounds to 4, giving 12. Rounding halves up
    // would make this one 9.
    EXPECT_EQ(TrajectoryCalculator::SetTrajectoryCurve(pts, 2.5f).size(), 6u);
    EXPECT_EQ(TrajectoryCalculator::SetTrajectoryCurve(pts, 3.5f).size(), 12u);
    TrajectoryCalculator calc;
    const auto arc = calc.SetTrajectory({0, 0, 4}, {10, 0, 4}, 10.0f);
    ASSERT_EQ(arc.size(), 18u);
    EXPECT_EQ(arc.front(), Vec3(0, 0, 4));
    EXPECT_EQ(arc.back(), Vec3(10, 0, 4));
    // The quadratic's apex is half of the middle point's height (an absolute y, z 0).
    float top = 0;
    for (const Vec3& p : arc) top = std::max(top, p.y);
    // The 18 samples straddle the apex, so the highest is about 4.98, hence the tolerance.
    EXPECT_NEAR(top, 5.0f, 0.05f);
    EXPECT_EQ(TrajectoryCalculator::SetTrajectoryCurve({{1, 2}}, 1.0f), (std::vector<Vec3>{{1, 2}}));
}
