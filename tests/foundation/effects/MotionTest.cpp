/*
 * Checks three motion components by placing them in a known pose, advancing them and comparing
 * positions and angles with values worked out by hand or read from the path. Swaying and spline
 * following are advanced by running frames, while the arm is stepped directly. Expected values are
 * relative to the pose an object had before its component ran, since both sway and spline add
 * their offset to it. The cases at the limits, such as no path, a target out of reach or a target
 * on the shoulder, must leave a valid pose.
 */
#include <cmath>

#include "engine/render/SplinePath.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/effects/motion/FollowSpline.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/motion/SwayScript.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {
class MotionTest : public engine::test::WorldTest {};
} // namespace

TEST_F(MotionTest, SwayAtZeroFrequencyHoldsItsPoseAndScaleZeroSwaysOnlyTheRotation)
{
    engine::SceneObject& o = world.CreateObject("lava wave");
    o.SetLocalPosition(Vec3{3, 4, 5});
    o.SetLocalRotation(10.0f);
    SwayScript& sway = o.AddComponent<SwayScript>();
    sway._amplitude = {6, 7, 0};
    sway._rotAmplitude = {0, 0, 20};
    // Amplitudes are set but the frequencies are untouched, so these frames add no offset. Their
    // 0.35 s still count towards the time used further down.
    RunFrame(0.1);
    RunFrame(0.25);
    EXPECT_EQ(o.LocalPosition(), Vec3(3, 4, 5));
    EXPECT_FLOAT_EQ(o.LocalRotation(), 10.0f);

    sway._frequency = {2, 2, 0};
    sway._rotFrequency = {0, 0, 2};
    sway.Scale = 0.0f;
    RunFrame(0.25);
    EXPECT_EQ(o.LocalPosition(), Vec3(3, 4, 5));
    // The time is 0.1 + 0.25 + 0.25 = 0.6 s, so the angle is 10 + 20 x sin(1.2), about 28.6. The
    // scale of 0 removes the position sway and leaves the rotation alone.
    EXPECT_NEAR(o.LocalRotation(), 10.0f + 20.0f * std::sin(0.6f * 2.0f), 1e-3);
}

// Half-way along a straight path, and the same fraction eased out (2p - p²) and in (p²).
TEST_F(MotionTest, SplineFractionWithEasing)
{
    struct Case {
        float easing;
        float fraction;
    };
    const Case kCases[] = {{0.0f, 0.5f}, {1.0f, 0.75f}, {-1.0f, 0.25f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.easing);
        engine::SceneObject& o = world.CreateObject("platform");
        o.SetLocalPosition(Vec3{10, 20, 0});
        engine::SplinePath& path = o.AddComponent<engine::SplinePath>();
        // The path has a corner, so the expected point is asked of the path itself; the test then
        // covers the easing and the offset from (10, 20).
        path.SetPoints({{0, 0}, {40, 0}, {40, 40}});
        FollowSpline& follow = o.AddComponent<FollowSpline>();
        follow.position = 0.5f;
        follow.easing = c.easing;
        RunFrame(0.02);
        const Vec2 expected = path.GetPointByPercent(c.fraction, false, engine::SplineSpace::SELF);
        EXPECT_NEAR(o.LocalPosition().x, 10 + expected.x, 1e-4);
        EXPECT_NEAR(o.LocalPosition().y, 20 + expected.y, 1e-4);
        engine::DestroyImmediate(&o);
    }
    // On a straight two-point path the fraction of the length is exact.
    engine::SceneObject& line = world.CreateObject("line");
    engine::SplinePath& path = line.AddComponent<engine::SplinePath>();
    path.SetPoints({{0, 0}, {100, 0}});
    EXPECT_NEAR(path.GetPointByPercent(0.5f, false, engine::SplineSpace::SELF).x, 50.0f, 1e-3);
    // With the flag set 1.25 wraps round to 0.25, which is x = 25; without it the fraction is held
    // at 1, the end of the path.
    EXPECT_NEAR(path.GetPointByPercent(1.25f, true, engine::SplineSpace::SELF).x, 25.0f, 1e-3);
    EXPECT_NEAR(path.GetPointByPercent(1.25f, false, engine::SplineSpace::SELF).x, 100.0f, 1e-3);
    line.SetPosition(Vec3{5, 5, 0});
    EXPECT_NEAR(path.GetPointByPercent(0.5f, false, engine::SplineSpace::WORLD).x, 55.0f, 1e-3);
}

TEST_F(MotionTest, FollowingWithoutAPathStaysPut)
{
    engine::SceneObject& o = world.CreateObject("lost");
    o.SetLocalPosition(Vec3{1, 2, 0});
    FollowSpline& follow = o.AddComponent<FollowSpline>();
    follow.position = 0.7f;
    RunFrame(0.02);
    // The object has no path component, so following never initializes and the position of 0.7 has
    // no effect.
    EXPECT_FALSE(follow.initialized);
    EXPECT_EQ(o.LocalPosition(), Vec3(1, 2, 0));
}

// Lengths 30 and 20: reach 50, folded nearer than 10.
TEST_F(MotionTest, ArmPosesByTargetDistance)
{
    struct Case {
        const char* name;
        Vec2 target;
        float shoulder, elbow;
    };
    // The law of cosines for a triangle with sides 30, 20 and 40, converted to degrees: alpha is
    // acos(0.875), about 28.96, and beta is acos(-0.25), about 104.48.
    const float alpha = std::acos((40.0f * 40.0f + 900.0f - 400.0f) / (2.0f * 40.0f * 30.0f)) * 57.29578f;
    const float beta = std::acos((900.0f + 400.0f - 1600.0f) / (2.0f * 30.0f * 20.0f)) * 57.29578f;
    // In the bent case the shoulder turns down by alpha and the elbow back up by 180 - beta, about
    // 75.5, which puts the hand on (40, 0). Folded, the hand lies at 30 - 20 = 10, the nearest it
    // can get, so a target at 4 gives the same pose.
    const Case kCases[] = {
        {"at reach: straight", {50, 0}, 0.0f, 0.0f},
        {"beyond: straight at it", {0, 80}, 90.0f, 0.0f},
        {"within: bent", {40, 0}, -alpha, 180.0f - beta},
        {"at |a - b|: folded", {10, 0}, 0.0f, 180.0f},
        {"nearer than |a - b|: folded", {4, 0}, 0.0f, 180.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& shoulder = world.CreateObject("shoulder");
        engine::SceneObject& elbow = shoulder.CreateChild("elbow");
        elbow.SetLocalPosition(Vec3{30, 0, 0});
        engine::SceneObject& hand = elbow.CreateChild("hand");
        hand.SetLocalPosition(Vec3{20, 0, 0});
        engine::SceneObject& target = world.CreateObject("target");
        target.SetPosition(Vec3{c.target.x, c.target.y, 0});
        InverseKinematicArm& arm = shoulder.AddComponent<InverseKinematicArm>();
        arm.Joint0 = &shoulder;
        arm.Joint1 = &elbow;
        arm.Hand = &hand;
        arm.Target = &target;
        arm.m_CanUpdate = false;
        // Has to come before Step, which works with the lengths of 30 and 20 given by the joint
        // offsets above.
        arm.UpdateLengths();
        arm.Step();
        // Out of reach the cosine leaves the range -1 to 1, and acos would return NaN: a target at
        // 4 gives 516 / 240 = 2.15.
        ASSERT_FALSE(std::isnan(shoulder.LocalRotation()));
        ASSERT_FALSE(std::isnan(elbow.LocalRotation()));
        EXPECT_NEAR(shoulder.LocalRotation(), c.shoulder, 0.05f);
        EXPECT_NEAR(elbow.LocalRotation(), c.elbow, 0.05f);

        // At the shoulder itself the last pose stays.
        target.SetPosition(shoulder.Position());
        // At distance 0 there is no direction to aim in and the cosine would divide by zero, so
        // the angles must not change.
        arm.Step();
        EXPECT_NEAR(shoulder.LocalRotation(), c.shoulder, 0.05f);
        EXPECT_NEAR(elbow.LocalRotation(), c.elbow, 0.05f);
        // Takes the elbow and hand along as its children; the target is a separate root and is
        // destroyed on its own.
        engine::DestroyImmediate(&shoulder);
        engine::DestroyImmediate(&target);
    }
}
