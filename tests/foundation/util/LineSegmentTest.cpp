#include <gtest/gtest.h>

#include "foundation/util/LineSegment.hpp"

using engine::Vec3;

TEST(LineSegmentTest, IntersectsIncludingEndPointsButNeverWhenParallel)
{
    Vec3 hit;
    EXPECT_TRUE(LineSegment({0, 0}, {2, 2}).Intersects(LineSegment({0, 2}, {2, 0}), hit));
    EXPECT_EQ(hit, Vec3(1, 1, 0));
    EXPECT_TRUE(LineSegment({0, 0}, {2, 0}).Intersects(LineSegment({2, 0}, {3, 5}), hit));
    EXPECT_EQ(hit, Vec3(2, 0, 0));
    EXPECT_FALSE(LineSegment({0, 0}, {2, 0}).Intersects(LineSegment({1, 0}, {3, 0}), hit));   // overlapping
    EXPECT_EQ(hit, Vec3());
    EXPECT_FALSE(LineSegment({0, 0}, {1, 1}).Intersects(LineSegment({0, 3}, {3, 0}), hit));   // would cross past the end
    EXPECT_EQ(LineSegment({1, 1, 1}, {1, 1, 1}).Directon(), Vec3());
    EXPECT_EQ(LineSegment({0, 0}, {0, 4}).Directon(), Vec3(0, 1, 0));
    EXPECT_EQ(LineSegment({0, 0, 2}, {4, 2, 0}).GetCentre(), Vec3(2, 1, 1));
}
