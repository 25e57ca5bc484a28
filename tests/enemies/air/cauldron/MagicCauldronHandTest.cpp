/*
 * Checks how MagicCauldronHand trails, glides and fidgets, on a small hierarchy in which a socket
 * carries the lagging hand object and that object carries the orbit pivot. The lag and reappearing
 * tests call the component directly and read local positions, so no world step blurs the
 * arithmetic. The glide and finger roll tests go through StepFixed, and take one step first so
 * that the component has started.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/air/cauldron/MagicCauldronHand.hpp"

namespace {
// Has to match the step that UpdateLag eases by: at the resting speed of 5 one call covers 5 x
// 0.02 = 0.1 of the gap.
constexpr float kHandTestFixedStep = 0.02f;
constexpr float kHandTestRestLagSpeed = 5.0f;

engine::Vec3 HandTestLerp(engine::Vec3 a, engine::Vec3 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
}  // namespace

class MagicCauldronHandTest : public engine::test::WorldTest {
protected:
    // Members are initialised in the order they are declared, so the socket has to stay above its
    // children, and lagObject above the hand and the pivot.
    engine::SceneObject& socket = world.CreateObject("socket");
    engine::SceneObject& lagObject = socket.CreateChild("hand");
    MagicCauldronHand& hand = lagObject.AddComponent<MagicCauldronHand>();
    engine::SceneObject& pivot = lagObject.CreateChild("orbit pivot");
    engine::SceneObject& rubAt = socket.CreateChild("rub at");
    engine::SceneObject& reenable = socket.CreateChild("reenable");

    void SetUp() override
    {
        hand.orbitPivot = engine::Handle<engine::SceneObject>(&pivot);
        hand.moveToRubHandsPivot = engine::Handle<engine::SceneObject>(&rubAt);
        hand.rubHandsReenablePivot = engine::Handle<engine::SceneObject>(&reenable);
        // Speeds of 0 to 20 map onto lags of 2 to 10, so a speed of 10 gives a lag of 6.
        hand.minLag = 2.0f;
        hand.maxLag = 10.0f;
        hand.speedMin = 0.0f;
        hand.speedMax = 20.0f;
    }
};

TEST_F(MagicCauldronHandTest, LagTrailsBehindTheTravelByTheSpeed)
{
    struct Case {
        float speed;
        engine::Vec2 direction;
        engine::Vec3 target;
    };
    const Case kCases[] = {
        {40.0f, {1.0f, 0.0f}, {-10.0f, 0.0f, 0.0f}},   // at or above speedMax: the whole lag
        {10.0f, {0.0f, 2.0f}, {0.0f, -6.0f, 0.0f}},    // halfway: halfway lag, direction normalised
        {0.0f, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},      // no travel: back to the socket
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.speed);
        lagObject.SetLocalPosition(engine::Vec3{1.0f, 1.0f, 0.0f});
        // UpdateLag also moves lagSpeed toward 5. Starting each case at 5 keeps the eased fraction
        // at 0.1: in the first case x goes from 1 toward -10 and lands on 1 - 11 x 0.1 = -0.1.
        hand.lagSpeed = kHandTestRestLagSpeed;
        const engine::Vec3 from = lagObject.LocalPosition();
        hand.UpdateLag(c.speed, c.direction);
        const engine::Vec3 expected = HandTestLerp(from, c.target, kHandTestRestLagSpeed * kHandTestFixedStep);
        EXPECT_NEAR(lagObject.LocalPosition().x, expected.x, 1e-4f);
        EXPECT_NEAR(lagObject.LocalPosition().y, expected.y, 1e-4f);
    }
}

TEST_F(MagicCauldronHandTest, StoppedRubbingReappearsAtTheReenablePointAndEasesBackSlowly)
{
    // With the pivot 8 above the hand object, the object itself has to land on (3, 5) - (0, 8) =
    // (3, -3) for the pivot to sit on the re-enable point.
    pivot.SetLocalPosition(engine::Vec3{0.0f, 8.0f, 0.0f});
    reenable.SetLocalPosition(engine::Vec3{3.0f, 5.0f, 0.0f});
    hand.StartRubbingHands();
    EXPECT_TRUE(hand.IsRubbingHands);
    hand.StopRubbingHands();
    EXPECT_FALSE(hand.IsRubbingHands);
    // The orbit pivot, and so the visible hand, sits on the re-enable point.
    EXPECT_NEAR(lagObject.LocalPosition().x + pivot.LocalPosition().x, 3.0f, 1e-5f);
    EXPECT_NEAR(lagObject.LocalPosition().y + pivot.LocalPosition().y, 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(hand.lagSpeed, 1.0f);
    hand.UpdateLag(0.0f, {});
    EXPECT_NEAR(hand.lagSpeed, 1.4f, 1e-5f) << "recovers a tenth of the way toward 5 per step";
}

TEST_F(MagicCauldronHandTest, GlidesToTheRubbingSpotIn015Seconds)
{
    rubAt.SetLocalPosition(engine::Vec3{-14.0f, 0.0f, 0.0f});
    StepFixed();   // started
    lagObject.SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    hand.StartRubbingHands();
    StepFixed(3);   // 0.06 s of a 0.15 s glide: still on the way
    EXPECT_LT(lagObject.LocalPosition().x, -1.0f);
    EXPECT_GT(lagObject.LocalPosition().x, -13.0f);
    EXPECT_FALSE(hand.IsAtRubHandsPos);
    // Nine steps make 0.18 s, past the 7.5 steps that the glide lasts, so the hand must now be
    // exactly on the spot.
    StepFixed(6);
    EXPECT_FLOAT_EQ(lagObject.LocalPosition().x, -14.0f);
    EXPECT_TRUE(hand.IsAtRubHandsPos);
}

TEST_F(MagicCauldronHandTest, EachIdleEndRollsOnceForAFingerRoll)
{
    Animated& anim = pivot.AddComponent<Animated>();
    for (const char* clip : {"idle", "finger roll"}) {
        anim.AddAnimationFromLibrary(std::string("magic cauldron hand ") + clip).name = clip;
    }
    anim.PlayAnimation("idle", true);
    // Has to be set before the first step, since that is when the idle's end is hooked.
    hand.animated = &anim;
    StepFixed();   // started: the idle end is hooked
    int rolls = 0;
    int draws = 0;
    for (int i = 0; i < 600; ++i) {
        // A new recorder each pass counts the draws of that one step.
        engine::RandomDrawRecorder recorder;
        const bool wasIdle = anim.GetCurrentAnimation() == "idle";
        StepFixed();
        draws += recorder.Count();
        if (wasIdle && anim.GetCurrentAnimation() == MagicCauldronHand::kFingerRoll) ++rolls;
        // Puts the idle back if some other clip, or none, is current, so that idle ends keep
        // coming for the whole 12 seconds.
        if (anim.GetCurrentAnimation() != "idle" && anim.GetCurrentAnimation() != MagicCauldronHand::kFingerRoll) {
            anim.PlayAnimation("idle", true);
        }
    }
    EXPECT_GT(draws, 5) << "one draw per idle play";
    EXPECT_GT(rolls, 0);
    EXPECT_LT(rolls, draws);
}
