/*
 * Checks the arithmetic of a four-bolt volley on plain values, with no scene or physics objects.
 * The results feed one another: the hero's position is clamped to an aim point, a crossbow's pivot
 * gets a rotation toward it, and two such aims are crossed to find a meeting point. MoveData turns
 * the four starts and that point into a timed plan, which Flight::Shoot takes and Flight::Advance
 * plays out step by step. The last cases cover the order in which a volley breaks and an aim that
 * falls due while its crossbow is deactivated.
 */
#include "enemies/air/crossbows/CrossbowVolley.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>

namespace {
constexpr float kCrossbowVolleyStep = 0.02f;

// Runs a flight by fixed steps until it reaches its target; returns the steps taken.
int CrossbowVolleyStepsToTarget(CrossbowVolley::Flight& flight)
{
    int steps = 0;
    // The cap of 10000 steps, 200 seconds of flight, ends the loop for a flight that does not
    // arrive.
    while (!flight.HasReachedTarget() && steps < 10000) {
        flight.Advance(kCrossbowVolleyStep);
        ++steps;
    }
    return steps;
}
}  // namespace

TEST(CrossbowVolleyAim, HeldInsideTheBoxAboveTheAnchor)
{
    struct Case { engine::Vec2 hero; engine::Vec2 expected; };
    // Camera x 100, anchor y 200: the box spans x 45..155 and y 227..259.
    const Case cases[] = {
        {{120.0f, 240.0f}, {120.0f, 240.0f}},
        {{-500.0f, 240.0f}, {45.0f, 240.0f}},
        {{900.0f, 100.0f}, {155.0f, 227.0f}},
        {{100.0f, 1000.0f}, {100.0f, 259.0f}},
    };
    for (const Case& c : cases) {
        const engine::Vec2 aim = CrossbowVolley::AimPoint(c.hero, 100.0f, 200.0f);
        EXPECT_FLOAT_EQ(aim.x, c.expected.x);
        EXPECT_FLOAT_EQ(aim.y, c.expected.y);
    }
}

TEST(CrossbowVolleyAim, PivotRotationPointsTheArtAtTheAimPoint)
{
    const engine::Vec2 from{10.0f, 300.0f};
    // Straight down, level right, up and to the left, then two aims just either side of straight
    // up, where the sign of x flips.
    const engine::Vec2 targets[] = {{10.0f, 0.0f}, {200.0f, 300.0f}, {-50.0f, 350.0f}, {11.0f, 500.0f}, {-1.0f, 500.0f}};
    for (const engine::Vec2& aim : targets) {
        const float z = CrossbowVolley::PivotRotationToward(from, aim);
        // Comparing directions instead of angles lets rotations a full turn apart count as equal;
        // the last check below pins the raw angle, so 135 would fail there although it points the
        // same way as -225.
        const engine::Vec2 dir = CrossbowVolley::AimDirection(z);
        const engine::Vec2 want = (aim - from) / (aim - from).Length();
        EXPECT_NEAR(dir.x, want.x, 1e-4f) << aim.x << "," << aim.y;
        EXPECT_NEAR(dir.y, want.y, 1e-4f) << aim.x << "," << aim.y;
    }
    // Straight down from above is a rotation of -45 - 180.
    EXPECT_FLOAT_EQ(CrossbowVolley::PivotRotationToward({0.0f, 10.0f}, {0.0f, 0.0f}), -225.0f);
}

TEST(CrossbowVolleyOverlap, TopPairMeetsAtTheSharedAimPoint)
{
    const engine::Vec2 aim{30.0f, 240.0f};
    const engine::Vec2 left{-100.0f, 400.0f};
    const engine::Vec2 right{140.0f, 380.0f};
    // The two lines are not parallel, so they cross at one point only, and that has to be the
    // point both were aimed at.
    const engine::Vec2 meet = CrossbowVolley::OverlapPoint(left, CrossbowVolley::PivotRotationToward(left, aim), right,
                                                           CrossbowVolley::PivotRotationToward(right, aim));
    EXPECT_NEAR(meet.x, aim.x, 1e-2f);
    EXPECT_NEAR(meet.y, aim.y, 1e-2f);
}

TEST(CrossbowVolleyOverlap, VerticalAimStillCrosses)
{
    // One crossbow aims straight down: a slope would be infinite.
    const engine::Vec2 aim{0.0f, 100.0f};
    const engine::Vec2 above{0.0f, 300.0f};
    const engine::Vec2 side{200.0f, 300.0f};
    const engine::Vec2 meet = CrossbowVolley::OverlapPoint(above, CrossbowVolley::PivotRotationToward(above, aim), side,
                                                           CrossbowVolley::PivotRotationToward(side, aim));
    ASSERT_TRUE(std::isfinite(meet.x) && std::isfinite(meet.y));
    EXPECT_NEAR(meet.x, 0.0f, 1e-2f);
    EXPECT_NEAR(meet.y, 100.0f, 1e-2f);
}

TEST(CrossbowVolleyOverlap, ParallelAimsMeetWhereTheFirstSlopeIsRaisedByAHundredth)
{
    // Both aim along slope m; the first line's slope becomes m + 0.01 and the lines are intersected.
    const engine::Vec2 p0{0.0f, 0.0f}, p1{100.0f, 40.0f};
    const engine::Vec2 d = CrossbowVolley::AimDirection(-150.0f);
    // The slope below divides by d.x, so the chosen rotation must not be upright.
    ASSERT_GT(std::fabs(d.x), 1e-3f);
    const float m = d.y / d.x;
    const float m0 = m + 0.01f;
    const float c = p0.y - m0 * p0.x;
    // Solves m0 * x + c = m * x + (p1.y - m * p1.x) for x. With p0 at the origin c is 0, which
    // leaves (40 - 100 * m) / 0.01.
    const float x = (p1.y - m * p1.x - c) / (m0 - m);
    const engine::Vec2 meet = CrossbowVolley::OverlapPoint(p0, -150.0f, p1, -150.0f);
    // Dividing by a slope difference of only 0.01 magnifies float rounding, so the tolerance
    // scales with the result.
    EXPECT_NEAR(meet.x, x, std::fabs(x) * 1e-3f);
    EXPECT_NEAR(meet.y, c + m0 * x, std::fabs(c + m0 * x) * 1e-3f);
}

TEST(CrossbowVolleyOverlap, TwoUprightAimsMeetHalfwayBetweenThePivots)
{
    // Neither line has a finite slope, so raising one by a hundredth cannot help; the midpoint of
    // (0, 300) and (100, 200) is (50, 250).
    const float down = CrossbowVolley::PivotRotationToward({0.0f, 300.0f}, {0.0f, 0.0f});
    const engine::Vec2 meet = CrossbowVolley::OverlapPoint({0.0f, 300.0f}, down, {100.0f, 200.0f}, down);
    EXPECT_NEAR(meet.x, 50.0f, 1e-3f);
    EXPECT_NEAR(meet.y, 250.0f, 1e-3f);
}

TEST(CrossbowVolleyPlan, NearestFliesSteadyAndTwiceAsFarStartsAt2700)
{
    const engine::Vec2 meet{0.0f, 0.0f};
    const float d = 180.0f;
    // Only the distances to the meeting point matter here: 180, 360, 360 and 540. The shortest
    // sets the flight time for the others, 180 / 900 = 0.2 seconds.
    const std::array<engine::Vec2, 4> starts{{{-d, 0.0f}, {2.0f * d, 0.0f}, {0.0f, -2.0f * d}, {0.0f, 3.0f * d}}};

    const CrossbowVolley::MovementData nearest = CrossbowVolley::MoveData(starts, 0, meet);
    EXPECT_FLOAT_EQ(nearest.t, d / 900.0f);
    EXPECT_FLOAT_EQ(nearest.u, 900.0f);
    EXPECT_NEAR(nearest.a, 0.0f, 1e-2f);
    EXPECT_FLOAT_EQ(nearest.v, 900.0f);
    EXPECT_FLOAT_EQ(nearest.s, d);
    EXPECT_FLOAT_EQ(nearest.overlapPoint.z, 0.0f);

    const CrossbowVolley::MovementData twice = CrossbowVolley::MoveData(starts, 1, meet);
    EXPECT_FLOAT_EQ(twice.t, nearest.t);
    // Distance is mean speed times time: 360 = (u + 900) / 2 * 0.2 gives u = 2700. Slowing from
    // there to 900 within 0.2 seconds takes a = -9000.
    EXPECT_NEAR(twice.u, 2700.0f, 1e-2f);
    EXPECT_NEAR(twice.u + twice.a * twice.t, 900.0f, 1e-1f);
    EXPECT_FLOAT_EQ(twice.s, 2.0f * d);
}

TEST(CrossbowVolleyPlan, AllFourBoltsArriveTogether)
{
    const engine::Vec2 meet{25.0f, 240.0f};
    const std::array<engine::Vec2, 4> starts{{{-120.0f, 420.0f}, {160.0f, 400.0f}, {150.0f, 40.0f}, {-140.0f, 60.0f}}};
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        CrossbowVolley::Flight flight;
        // The direction is passed at full length; Shoot uses only its heading, and the speed comes
        // from the plan.
        flight.Shoot(meet - starts[static_cast<std::size_t>(i)], CrossbowVolley::MoveData(starts, i, meet));
        const int steps = CrossbowVolleyStepsToTarget(flight);
        if (first < 0) first = steps;
        // Within one step of each other: the 12-unit shortfall is reached at nearly the same time.
        EXPECT_LE(std::abs(steps - first), 1) << "bolt " << i;
        // Bolts that start farther away brake toward 900 from above, so a lower speed on arrival
        // would mean the braking ran past the end of the plan.
        EXPECT_GE(flight.Speed(), 900.0f - 0.5f);
    }
}

TEST(CrossbowVolleyPlan, BoltStartingOnTheMeetingPointFliesAt900)
{
    const engine::Vec2 meet{0.0f, 0.0f};
    // The first bolt's distance is 0, so the shared time is 0 for the other three too. Working out
    // u and a by dividing by that time would give infinity or NaN, hence the plain 900 with no
    // acceleration.
    const std::array<engine::Vec2, 4> starts{{meet, {100.0f, 0.0f}, {0.0f, 100.0f}, {-50.0f, 0.0f}}};
    for (int i = 0; i < 4; ++i) {
        const CrossbowVolley::MovementData plan = CrossbowVolley::MoveData(starts, i, meet);
        EXPECT_TRUE(std::isfinite(plan.u) && std::isfinite(plan.a)) << i;
        EXPECT_FLOAT_EQ(plan.t, 0.0f);
        EXPECT_FLOAT_EQ(plan.u, 900.0f);
        EXPECT_FLOAT_EQ(plan.a, 0.0f);
        CrossbowVolley::Flight flight;
        flight.Shoot({1.0f, 0.0f}, plan);
        // This step already lies beyond the planned time of 0, so it also shows that the speed
        // holds once the plan has run out.
        flight.Advance(kCrossbowVolleyStep);
        EXPECT_FLOAT_EQ(flight.Velocity().x, 900.0f);
    }
}

TEST(CrossbowVolleyFlight, VelocityFollowsThePlanAndReactivationRestoresIt)
{
    CrossbowVolley::MovementData plan;
    plan.overlapPoint = {10.0f, 20.0f, 0.0f};
    plan.u = 2700.0f;
    plan.t = 0.2f;
    plan.a = -9000.0f;
    plan.v = 900.0f;
    plan.s = 360.0f;
    CrossbowVolley::Flight flight;
    flight.Shoot({0.0f, -5.0f}, plan);
    EXPECT_FLOAT_EQ(flight.Velocity().y, -2700.0f);
    EXPECT_FLOAT_EQ(flight.Target().x, 10.0f);
    EXPECT_FLOAT_EQ(flight.Target().y, 20.0f);
    // Halfway through the plan the speed is 2700 - 9000 * 0.1 = 1800 and the distance 270 - 45 =
    // 225. That leaves 135 of the 360 units, well short of arrival.
    flight.Advance(0.1f);
    EXPECT_NEAR(flight.Speed(), 1800.0f, 1e-2f);
    EXPECT_NEAR(flight.DistanceTravelled(), 2700.0f * 0.1f - 9000.0f * 0.01f / 2.0f, 1e-2f);
    EXPECT_FALSE(flight.HasReachedTarget());
    // Velocity is worked out again from the time already flown, so the call must neither advance
    // the flight nor start it over at 2700.
    flight.UpdateVelocity();  // reactivation: same time, same velocity
    EXPECT_NEAR(flight.Velocity().y, -1800.0f, 1e-2f);
    flight.Advance(0.1f);
    EXPECT_FLOAT_EQ(flight.Speed(), 900.0f);
    EXPECT_TRUE(flight.HasReachedTarget());

    CrossbowVolley::Flight still;
    // A zero direction cannot be normalised; the bolt has to stand still and not carry NaN into
    // its velocity.
    still.Shoot({0.0f, 0.0f}, plan);
    EXPECT_FLOAT_EQ(still.Velocity().Length(), 0.0f);
}

TEST(CrossbowVolleyBreak, EveryBoltBreaksThoughBreakingEmptiesTheLiveList)
{
    std::vector<int> live{0, 1, 2, 3};
    std::vector<int> broken;
    // A broken bolt leaves the live list, as a bolt's object does when it goes back to the pool.
    CrossbowVolley::BreakVolley(live, 2, [&](int bolt) {
        broken.push_back(bolt);
        // The list shrinks while BreakVolley is still running. Walking it by index would skip
        // bolts: once 0 is gone, index 1 holds 2.
        live.erase(std::remove(live.begin(), live.end(), bolt), live.end());
    });
    // The bolt named in the call breaks last, after the others in list order.
    EXPECT_EQ(broken, (std::vector<int>{0, 1, 3, 2}));
    EXPECT_TRUE(live.empty());
}

TEST(CrossbowVolleyPendingAim, SpinEndingWhileDeactivatedAimsOnReactivation)
{
    CrossbowVolley::PendingAim pending;
    // The argument says whether the crossbow is deactivated, and the result whether to aim right
    // now. An aim taken at once leaves nothing owed.
    EXPECT_TRUE(pending.OnSpinEnd(false));
    EXPECT_FALSE(pending.OnReactivate());

    EXPECT_FALSE(pending.OnSpinEnd(true));
    EXPECT_TRUE(pending.IsOwed());
    EXPECT_TRUE(pending.OnReactivate());
    // Only once.
    EXPECT_FALSE(pending.OnReactivate());

    // A reset in between drops the owed aim: the crossbow is idle again.
    pending.OnSpinEnd(true);
    pending.Clear();
    EXPECT_FALSE(pending.OnReactivate());
}
