// The open Bézier path: it meets every knot at its share of the parameter, holds its ends outside
// [0, 1], runs straight without smoothing and leaves each end towards its neighbour with it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/BezierPath.hpp"

// Its own scope: the test programs compile their files a dozen at a time.
namespace bezier_path_test {

namespace {
using engine::BezierPath;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

const std::vector<Vec3> kLob = {{0, 0, 0}, {20, 300, 0}, {100, 450, 0}, {180, 300, 0}, {200, -20, 0}};

TEST(BezierPathTest, PassesThroughEveryKnotAtItsShareOfTheParameter)
{
    struct Case {
        float smoothing;
        std::vector<Vec3> knots;
    };
    const Case cases[] = {
        {0.0f, kLob},
        {8.0f, kLob},
        {1.0f, {{-5, 2, 1}, {7, -3, 1}}},
        {50.0f, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 20, 0}, {30, 20, 0}, {30, -8, 0}}},
    };
    for (const Case& c : cases) {
        const BezierPath path(c.knots, c.smoothing);
        ASSERT_EQ(path.SegmentCount(), c.knots.size() - 1);
        for (size_t i = 0; i < c.knots.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(c.knots.size() - 1);
            SCOPED_TRACE(testing::Message() << "smoothing " << c.smoothing << " knot " << i);
            ExpectNear(path.PointAt(t), c.knots[i]);
        }
    }
}

TEST(BezierPathTest, ParametersOutsideTheRangeGiveTheEndOnThatSide)
{
    const BezierPath path(kLob, 8.0f);
    const struct {
        float t;
        Vec3 expected;
    } cases[] = {{-0.5f, kLob.front()}, {-1e-6f, kLob.front()}, {0.0f, kLob.front()}, {1.0f, kLob.back()},
                 {1.0001f, kLob.back()}, {7.0f, kLob.back()}, {NAN, kLob.front()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        ExpectNear(path.PointAt(c.t), c.expected);
    }
}

TEST(BezierPathTest, WithoutSmoothingEachSegmentIsTheStraightLineBetweenItsKnots)
{
    const BezierPath path(kLob, 0.0f);
    for (size_t i = 0; i + 1 < kLob.size(); ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(kLob.size() - 1);
        const Vec3 middle = (kLob[i] + kLob[i + 1]) * 0.5f;
        SCOPED_TRACE(testing::Message() << "segment " << i);
        ExpectNear(path.PointAt(t), middle);
    }
}

TEST(BezierPathTest, SmoothingRoundsTheCornersAndLeavesTheEndsTowardsTheirNeighbours)
{
    // A right angle: without smoothing the path turns at the corner, with it the path cuts inside.
    const std::vector<Vec3> corner = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
    const Vec3 straight = BezierPath(corner, 0.0f).PointAt(0.4f);
    const Vec3 smooth = BezierPath(corner, 8.0f).PointAt(0.4f);
    EXPECT_NEAR(straight.y, 0.0f, 1e-4f);
    EXPECT_LT(smooth.y, 0.0f);   // the tangent at the corner points up-right, so the curve swings below first
    // The first handle lies on the line to the second knot, the last on the line from the one before.
    const BezierPath path(kLob, 8.0f);
    const auto first = path.Segment(0);
    const auto last = path.Segment(path.SegmentCount() - 1);
    const Vec3 outDir = first[1] - first[0];
    const Vec3 toSecond = kLob[1] - kLob[0];
    EXPECT_NEAR(outDir.x * toSecond.y - outDir.y * toSecond.x, 0.0f, 1e-2f);
    const Vec3 inDir = last[3] - last[2];
    const Vec3 fromBefore = kLob[4] - kLob[3];
    EXPECT_NEAR(inDir.x * fromBefore.y - inDir.y * fromBefore.x, 0.0f, 1e-2f);
    // The handle share grows with the amount and stays below a whole third of the tangent.
    EXPECT_FLOAT_EQ(BezierPath::HandleShare(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(BezierPath::HandleShare(-3.0f), 0.0f);
    EXPECT_LT(BezierPath::HandleShare(1.0f), BezierPath::HandleShare(8.0f));
    EXPECT_LT(BezierPath::HandleShare(1e6f), 1.0f + 1e-6f);
}

TEST(BezierPathTest, NoKnotsGiveTheOriginAndOneKnotGivesItself)
{
    EXPECT_EQ(BezierPath().SegmentCount(), 0u);
    ExpectNear(BezierPath().PointAt(0.5f), Vec3{});
    const BezierPath one({{3, 4, 5}}, 8.0f);
    EXPECT_EQ(one.SegmentCount(), 0u);
    ExpectNear(one.PointAt(0.7f), Vec3{3, 4, 5});
}
} // namespace

} // namespace bezier_path_test
