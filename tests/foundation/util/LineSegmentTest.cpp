/*
 * Checks a segment's crossing test, direction and centre on points small enough to work out by
 * hand. Intersects answers through its return value and writes the crossing to an out parameter,
 * so the checks share one hit variable and see what each call leaves in it.
 */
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
    // A miss overwrites the earlier (2, 0, 0) with a zero vector, so callers can't read a stale
    // point.
    EXPECT_EQ(hit, Vec3());
    // The endless lines would meet at (1.5, 1.5), but the first segment stops at (1, 1).
    EXPECT_FALSE(LineSegment({0, 0}, {1, 1}).Intersects(LineSegment({0, 3}, {3, 0}), hit));   // would cross past the end
    EXPECT_EQ(LineSegment({1, 1, 1}, {1, 1, 1}).Directon(), Vec3());
    EXPECT_EQ(LineSegment({0, 0}, {0, 4}).Directon(), Vec3(0, 1, 0));
    EXPECT_EQ(LineSegment({0, 0, 2}, {4, 2, 0}).GetCentre(), Vec3(2, 1, 1));
}

TEST(LineSegmentTest, DirectionIsTheDisplacementDividedByItsLength)
{
    // Multiplying by the reciprocal of the length lands one step off for some components.
    const struct { Vec3 start, end; } cases[] = {
        {{0, 0, 0}, {1, 6, 0}}, {{2, 3, 0}, {3, 9, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{5, 5, 1}, {5, 5, 1.000001f}},
    };
    for (const auto& c : cases) {
        const LineSegment line(c.start, c.end);
        const Vec3 d = c.end - c.start;
        const float length = d.Length();
        // Below the 0.00001 length limit the direction is zero: the last case is about 0.000001
        // long, so it gives no unit z.
        const Vec3 expected = length > 0.00001f ? Vec3{d.x / length, d.y / length, d.z / length} : Vec3{};
        EXPECT_EQ(line.Directon(), expected) << c.end.x << "," << c.end.y << "," << c.end.z;
    }
}
