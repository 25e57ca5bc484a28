#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/util/PerlinNoise.hpp"

// The values the lift's sway is built on, pinned so a change of table, fade or gradients shows.
TEST(PerlinNoiseTest, PinnedValues)
{
    struct Case {
        float x, y, expected;
    };
    const Case kCases[] = {
        {0.0f, 0.0f, 0.5f},         {3.0f, 7.0f, 0.5f},         {-4.0f, 2.0f, 0.5f},        {0.5f, 0.0f, 0.375f},
        {0.25f, 0.0f, 0.387939f},   {1.3f, 0.0f, 0.557078f},    {2.7f, 0.0f, 0.317384f},    {0.68f, 0.0f, 0.435221f},
        {3.4f, 0.5f, 0.682152f},    {-1.25f, 0.75f, 0.484382f}, {10.1f, 5.9f, 0.500033f},   {300.5f, 0.0f, 0.75f},
    };
    for (const Case& c : kCases) EXPECT_NEAR(PerlinNoise::Sample(c.x, c.y), c.expected, 1e-5f) << c.x << "," << c.y;
}

// Always inside 0..1, never a jump between close points, and not flat.
TEST(PerlinNoiseTest, StaysInRangeAndMovesSmoothly)
{
    float low = 1.0f, high = 0.0f, previous = PerlinNoise::Sample(0.0f, 0.0f);
    for (int i = 1; i < 20000; ++i) {
        const float x = static_cast<float>(i) * 0.01f;
        const float v = PerlinNoise::Sample(x, 0.37f * x);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        EXPECT_LT(std::abs(v - previous), 0.05f) << x;
        previous = v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 0.25f);
    EXPECT_GT(high, 0.75f);
    // Points far out and bad input keep to the range.
    EXPECT_NEAR(PerlinNoise::Sample(1e9f, -1e9f), 0.5f, 0.5f);
    EXPECT_EQ(PerlinNoise::Sample(std::numeric_limits<float>::quiet_NaN(), 0.0f), 0.5f);
    EXPECT_EQ(PerlinNoise::Sample(std::numeric_limits<float>::infinity(), 1.0f), 0.5f);
}
