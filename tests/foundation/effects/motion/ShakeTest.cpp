/*
 * Checks Shake and Throb, which offset or scale an object by sine waves around its rest pose,
 * against values from the same formulas. StartShake makes the first tick itself and later ones
 * come with the fixed steps. A shake takes the object's place at its start as the centre and
 * returns there when it ends, unless it is stopped without a reset.
 */
#include <cmath>

#include "engine/testing/WorldTest.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/Throb.hpp"

using engine::Vec3;

namespace {
class ShakeTest : public engine::test::WorldTest {
protected:
    engine::SceneObject& obj = world.CreateObject("shaker");
    Shake& shake = obj.AddComponent<Shake>();
    // The centre lies away from the origin, so a return to it cannot be mistaken for a position
    // cleared to zero.
    void SetUp() override { obj.SetLocalPosition(Vec3{10, 20, 3}); }
};
} // namespace

TEST_F(ShakeTest, TicksDecayUntilRadiusAtMostPointSevenThenRestore)
{
    shake.StartShake(2.0f, 2.0f, false, 0.5f);
    // First tick happens inside StartShake at the full radii and phase 1.
    EXPECT_NEAR(obj.LocalPosition().x, 10 + std::cos(1.0f) * 2.0f, 1e-5);
    EXPECT_NEAR(obj.LocalPosition().y, 20 + std::sin(1.0f) * 2.0f, 1e-5);
    EXPECT_FLOAT_EQ(obj.LocalPosition().z, 3);
    // 2 * 0.87^n <= 0.7 first at n = 8: eight moving ticks, then the restoring one.
    int frames = 0;
    // 2 * 0.87^7 = 0.754 still moves and 2 * 0.87^8 = 0.656 does not. One moving tick has already
    // run in StartShake, so the loop sees seven more and the restoring one. The bound of 100 ends
    // the loop if the shake does not.
    while (shake.IsShaking() && frames < 100) {
        StepFixed(1);
        ++frames;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(obj.LocalPosition(), Vec3(10, 20, 3));
}

TEST_F(ShakeTest, IgnoredWhileRunningOrInactiveAndOverridePhaseSticks)
{
    shake.StartShake(3.0f, 3.0f, true, 0.0f);
    shake.StartShake(9.0f, 9.0f, false, 1.0f);
    EXPECT_FLOAT_EQ(shake.GetRadius(), 3.0f);
    shake.StopShake();
    EXPECT_EQ(obj.LocalPosition(), Vec3(10, 20, 3));

    obj.SetActive(false);
    shake.StartShake(3.0f, 3.0f, false, 0.0f);
    EXPECT_FALSE(shake.IsShaking());
    EXPECT_FLOAT_EQ(shake.GetRadius(), 3.0f);
    obj.SetActive(true);

    // The override replaces the last argument, so 0.3 has no effect and the offset is (2 * cos 0,
    // 1 * sin 0) = (2, 0). The second pass shows that the override is not used up.
    shake.SetInitialValueOverride(0.0f);
    for (int i = 0; i < 2; ++i) {
        shake.StartShake(2.0f, 1.0f, true, 0.3f);
        EXPECT_NEAR(obj.LocalPosition().x, 12.0f, 1e-5);   // cos 0 = 1
        EXPECT_NEAR(obj.LocalPosition().y, 20.0f, 1e-5);
        shake.StopShake();
    }
}

TEST_F(ShakeTest, DeactivationMidShakeRestoresAndAllowsTheNextShake)
{
    shake.StartShake(5.0f, 5.0f, true, 0.4f);
    StepFixed(3);
    // Deactivation has to end the shake as well as restore the position, since a start is ignored
    // while one is running.
    obj.SetActive(false);
    EXPECT_FALSE(shake.IsShaking());
    EXPECT_EQ(obj.LocalPosition(), Vec3(10, 20, 3));
    obj.SetActive(true);
    shake.StartShake(5.0f, 5.0f, true, 0.4f);
    EXPECT_TRUE(shake.IsShaking());
}

TEST_F(ShakeTest, ConstantSmallShakeEndsUnlessAutoStopIsOffAndNoResetPosMovesTheCentre)
{
    // A radius of 0.5 is already under the limit of 0.7, so the shake is over when StartShake
    // returns.
    shake.StartShake(0.5f, 0.5f, true, 0.1f);
    EXPECT_FALSE(shake.IsShaking());
    shake.SetAllowAutoStoppingWhenConstant(false);
    shake.StartShake(0.5f, 0.5f, true, 0.1f);
    StepFixed(5);
    EXPECT_TRUE(shake.IsShaking());
    Vec3 offset = obj.LocalPosition();
    shake.StopShakeNoResetPos();
    EXPECT_EQ(obj.LocalPosition(), offset);
    shake.SetAllowAutoStoppingWhenConstant(true);
    // The object was left off its old centre, and the new shake takes that place as its own.
    shake.StartShake(2.0f, 2.0f, false, 0.0f);
    EXPECT_EQ(shake.StartPos(), offset);
}

TEST_F(ShakeTest, PauseHoldsStillAndScaledTimeFreezesWithTheGame)
{
    shake.SetScaledTime(true);
    shake.StartShake(4.0f, 4.0f, true, 0.5f);
    Vec3 held = obj.LocalPosition();
    shake.Pause();
    StepFixed(4);
    EXPECT_EQ(obj.LocalPosition(), held);
    shake.Unpause();
    // The time scale is global, not part of the shake, and is set back to 1 before the last step.
    engine::Time::SetTimeScale(0.0);
    env.RunFrames(1, 0.02);   // the paused check resumes on a frame and ticks once
    Vec3 frozen = obj.LocalPosition();
    EXPECT_NE(frozen, held);
    env.RunFrames(4, 0.02);
    EXPECT_EQ(obj.LocalPosition(), frozen);   // then it waits for a fixed step, and none runs
    held = frozen;
    engine::Time::SetTimeScale(1.0);
    StepFixed(1);
    EXPECT_NE(obj.LocalPosition(), held);
}

TEST(ThrobTest, ScalesInOppositePhaseAndStopsWhenWeak)
{
    engine::test::HeadlessWorld env;
    engine::SceneObject& obj = env.GetWorld().CreateObject("crystal");
    Throb& throb = obj.AddComponent<Throb>();
    throb.StartThrob(0.2f, 0.2f, 10.0f, 0.5f, true);
    // At speed 10 the angle is 10 * 0.02 = 0.2, which makes x about 1.040 and y about 0.960.
    env.StepFixed(1);
    // timer 0.02: sin(0.2) and sin(0.2 + pi) with the strengths before decay.
    EXPECT_NEAR(obj.LocalScale().x, 1 + 0.2f * std::sin(0.2f), 1e-5);
    EXPECT_NEAR(obj.LocalScale().y, 1 + 0.2f * std::sin(0.2f + 3.1415927f), 1e-5);
    // The factor 0.5 halves the strength per tick, so 20 more steps leave next to nothing of 0.2.
    env.StepFixed(20);
    EXPECT_FALSE(throb.IsThrobbing());
    EXPECT_EQ(obj.LocalScale(), Vec3(1, 1, 1));

    throb.StartThrob(0.2f, 0.2f, 10.0f, 1.0f, false);
    env.StepFixed(200);
    EXPECT_TRUE(throb.IsThrobbing());   // factor 1 never decays
}
