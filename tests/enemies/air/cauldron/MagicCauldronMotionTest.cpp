/*
 * Pins down the step counts and speeds of the cauldron's timers and motion rules without building
 * a world. The timers keep their count between calls, so the tests step them in a loop and note
 * the step at which each answer changes. The motion functions take a velocity and return the next
 * one, which the tests feed back in to play out a whole dash or recoil.
 */
#include "enemies/air/cauldron/MagicCauldronMotion.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The last three fields count steps from 1: telegraphAfter from the start of the idle, lockAt and
// dashAt from the start of the telegraph.
struct CauldronTimingCase {
    const char* name;
    bool harder;
    int telegraphAfter;
    int lockAt;
    int dashAt;
};
constexpr CauldronTimingCase kCauldronTimingCases[] = {{"normal", false, 300, 50, 75}, {"more threat", true, 100, 30, 40}};
}  // namespace

TEST(MagicCauldronTiming, TelegraphsAfterTheCooldownOnScreenLocksThenDashes)
{
    for (const CauldronTimingCase& c : kCauldronTimingCases) {
        SCOPED_TRACE(c.name);
        const MagicCauldronTuning tuning = MagicCauldronTuning::For(c.harder);
        MagicCauldronIdleTimer idle;
        // Counts the steps that returned false, so the one that fires is added back below. The 500
        // off-screen steps before it exceed both cooldowns and would fire if they counted.
        int steps = 0;
        // Steps off screen do not count.
        for (int i = 0; i < 500; ++i) EXPECT_FALSE(idle.Step(true, false, tuning));
        while (!idle.Step(false, false, tuning)) ++steps;
        EXPECT_EQ(steps + 1, c.telegraphAfter);

        MagicCauldronTelegraph telegraph;
        telegraph.Begin();
        int lock = -1;
        int dash = -1;
        // Stops at the dash. The cap of 200 keeps a telegraph that never dashes from hanging the
        // test, and dash then stays -1 and fails.
        for (int i = 1; i <= 200 && dash < 0; ++i) {
            const MagicCauldronTelegraph::Action a = telegraph.Step(tuning);
            if (a == MagicCauldronTelegraph::Action::LOCK) lock = i;
            if (a == MagicCauldronTelegraph::Action::DASH) dash = i;
        }
        EXPECT_EQ(lock, c.lockAt);
        EXPECT_EQ(dash, c.dashAt);
    }
}

TEST(MagicCauldronTiming, RubbingHandsHoldsADueTelegraphAndMayStartOnlyAfterFiftySteps)
{
    const MagicCauldronTuning tuning = MagicCauldronTuning::For(true);
    MagicCauldronIdleTimer idle;
    for (int i = 0; i < 49; ++i) idle.Step(false, false, tuning);
    EXPECT_FALSE(idle.MayRubHands());
    idle.Step(false, false, tuning);
    EXPECT_TRUE(idle.MayRubHands());
    // With the harder cooldown of 100 the telegraph falls due 50 steps into these 200. The count
    // runs on during the rubbing and just the answer is held back, which is why the next free step
    // fires.
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(idle.Step(false, true, tuning)) << "step " << i;
    EXPECT_TRUE(idle.Step(false, false, tuning)) << "the rubbing is over: the telegraph comes at once";
}

TEST(MagicCauldronMotionTest, DashSlowsFromSixHundredShowsIdleBelowHundredAndEndsBelowTwentyFive)
{
    // A 3-4-5 direction gives a starting velocity of (360, -480), whose ratio of -0.75 is checked
    // again at the end.
    engine::Vec2 v = MagicCauldronMotion::Direction({3.0f, -4.0f}) * MagicCauldronMotion::kDashSpeed;
    int lastDash = -1;
    int lastStreak = -1;
    int end = -1;
    // Each returned velocity goes into the next call, so after step n the speed is 600 x 0.96^n:
    // about 103.7 at step 43 and 99.6 at step 44.
    for (int i = 1; i <= 200 && end < 0; ++i) {
        const MagicCauldronMotion::DashStep step = MagicCauldronMotion::Dash(v);
        v = step.velocity;
        if (step.showsDash) lastDash = i;
        if (step.showsStreak) lastStreak = i;
        if (step.ends) end = i;
    }
    // 600 x 0.96^n: at least 100 up to step 43, above 150 up to step 33, below 25 at step 78.
    EXPECT_EQ(lastDash, 43);
    EXPECT_EQ(lastStreak, 33);
    EXPECT_EQ(end, 78);
    EXPECT_NEAR(v.x / v.y, -0.75f, 1e-4f) << "the direction holds";
}

TEST(MagicCauldronMotionTest, RecoilLeavesTheHeroAtFourHundredAndSlowsTwiceAsFastOffScreen)
{
    // The argument points from the cauldron to the hero. Its length of 10 does not matter; the
    // result has a fixed length of 400 the other way.
    const engine::Vec2 away = MagicCauldronMotion::RecoilVelocity({0.0f, 10.0f});
    EXPECT_FLOAT_EQ(away.x, 0.0f);
    EXPECT_FLOAT_EQ(away.y, -400.0f);
    struct Case {
        bool offscreen;
        int playsOutAt;
    };
    // Falling from 400 to below 40 takes 76 steps in view and half as many, 38, out of it.
    for (const Case c : {Case{false, 76}, Case{true, 38}}) {
        engine::Vec2 v = away;
        int at = -1;
        for (int i = 1; i <= 200 && at < 0; ++i) {
            const MagicCauldronMotion::RecoilStep step = MagicCauldronMotion::Recoil(v, c.offscreen);
            v = step.velocity;
            if (step.playsOut) at = i;
        }
        EXPECT_EQ(at, c.playsOutAt) << (c.offscreen ? "off screen" : "on screen");
    }
    EXPECT_EQ(MagicCauldronMotion::RecoilVelocity({}).Length(), 0.0f) << "on the hero: no direction, no push";
}

TEST(MagicCauldronMotionTest, FloatBlendsSlowlyTowardOrAcrossAndQuicklyWhenSlowingDown)
{
    struct Case {
        const char* name;
        float current;
        float target;
        float next;
    };
    // Speeding up and turning close 2% of the gap per step, slowing down 20%: 10 toward -20 gives
    // 10 - 30 x 0.02 = 9.4, and 180 toward 20 gives 180 - 160 x 0.2 = 148. The y axis runs the
    // same numbers with the sign flipped.
    const Case cases[] = {
        {"speeding up", 0.0f, 20.0f, 0.4f},
        {"turning", 10.0f, -20.0f, 9.4f},
        {"slowing down", 180.0f, 20.0f, 148.0f},
        {"at speed", 20.0f, 20.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Vec2 v = MagicCauldronMotion::BlendToward({c.current, -c.current}, {c.target, -c.target});
        EXPECT_NEAR(v.x, c.next, 1e-3f);
        EXPECT_NEAR(v.y, -c.next, 1e-3f);
    }
    // Idle follows the hero's side on each axis (level with him counts as above and right); leaving
    // goes sideways away from the view's centre.
    const MagicCauldronTuning harder = MagicCauldronTuning::For(true);
    const engine::Vec2 t = MagicCauldronMotion::IdleTarget({-5.0f, 0.0f}, harder);
    EXPECT_FLOAT_EQ(t.x, -30.0f);
    EXPECT_FLOAT_EQ(t.y, 30.0f);
    EXPECT_FLOAT_EQ(MagicCauldronMotion::LeaveTarget(90.0f, 100.0f).x, -180.0f);
    EXPECT_FLOAT_EQ(MagicCauldronMotion::LeaveTarget(100.0f, 100.0f).x, 180.0f);
}

TEST(MagicCauldronMotionTest, PulledBackUnderTheTopOnlyWhenHighAndNotRising)
{
    struct Case {
        float y;
        float vy;
        float expected;
    };
    // With 100 passed in, the limit is 140. A rising cauldron is left alone at 200, and one
    // exactly on the limit stays put.
    const Case cases[] = {{200.0f, 0.0f, 140.0f}, {200.0f, -5.0f, 140.0f}, {200.0f, 5.0f, 200.0f}, {140.0f, 0.0f, 140.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(MagicCauldronMotion::ClampUnderTop(c.y, c.vy, 100.0f), c.expected) << c.y << " " << c.vy;
}

TEST(MagicCauldronTiming, FirstCauldronAt120ThenSixOrTwoHundredStepsAfterOneIsDestroyed)
{
    MagicCauldronSpawnTimer timer;
    // Starts at 1 so that the step that returns true is counted as well.
    int steps = 1;
    while (!timer.Step()) ++steps;
    EXPECT_EQ(steps, 120);
    for (const bool harder : {false, true}) {
        // Replaces the count that has just run out, so the timer can be used again without
        // building a new one.
        timer.OnDestroyed(harder);
        steps = 1;
        while (!timer.Step()) ++steps;
        EXPECT_EQ(steps, harder ? 200 : 600);
    }
    timer.AmbushStarts();
    EXPECT_TRUE(timer.Step()) << "an ambush brings one at once";
    for (const bool harder : {false, true}) {
        // Called while the ambush's count is still due, so this also shows that a spawn overrides
        // it.
        timer.OnSpawned(harder);
        steps = 1;
        while (!timer.Step()) ++steps;
        EXPECT_EQ(steps, harder ? 175 : 350) << "a rising cauldron restarts the count";
    }
}
