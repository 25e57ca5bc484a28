/*
 * Drives the swipe scheme of PlayerInput with scripted fingers and checks which hero calls come
 * out. A touch on the right can become a tap attack, a held attack or a jump, while one on the
 * left steers. The service keeps a record for each finger in m_Touches_dict, made at the press
 * step, compared with later positions and dropped at release, so a press and its movement need
 * separate steps. Holds are timed in fixed steps, which is why the step counts here are exact.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"

using HOR = PlayerInput::HOR_DIRECTION;

namespace {
using TouchCalls = std::vector<std::string>;
constexpr int kTouchTestWidth = 2272;   // threshold 40, jump swipe over 52
constexpr int kTouchTestHeight = 1280;
// The middle of the screen is x = 1136, so this point and the next lie well inside the right and
// left halves. Y grows upwards: a positive y delta is a swipe up.
constexpr engine::Vec2 kTouchTestRight{1800.0f, 300.0f};
constexpr engine::Vec2 kTouchTestLeft{400.0f, 300.0f};

class TouchTest : public inputtest::InputTest {
protected:
    PlayerInput& Swipes()
    {
        InitializeCurrent();
        input->SetScreenSize(kTouchTestWidth, kTouchTestHeight);
        PlayerInput& in = MakeService();
        // MakeService picks KEYS, which makes no touch records, so the swipe scheme has to be set
        // before the first finger goes down.
        in.SetControlType(PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE);
        return in;
    }
    // Down in one frame, moved by delta in the next.
    void Swipe(int64_t finger, engine::Vec2 from, engine::Vec2 delta)
    {
        input->TouchDown(finger, from);
        // This step makes the finger's record at its starting point; the movement read in the next
        // step is measured against it.
        StepFixed();
        input->TouchMove(finger, from + delta);
        StepFixed();
    }
    int Count(std::string_view call) const
    {
        return static_cast<int>(std::count(hero.calls.begin(), hero.calls.end(), call));
    }
};
} // namespace

TEST_F(TouchTest, ThresholdsFollowTheScreenWidth)
{
    // The threshold grows in proportion to the width: 20 pixels at 1136, and 40 at twice that.
    EXPECT_FLOAT_EQ(PlayerInput::SwipeThreshold(1136), 20.0f);
    EXPECT_FLOAT_EQ(PlayerInput::SwipeThreshold(kTouchTestWidth), 40.0f);
}

TEST_F(TouchTest, ARightTapAttacksOnReleaseAndAHoldAttacksOnTheSixthStep)
{
    PlayerInput& in = Swipes();
    input->TouchDown(1, kTouchTestRight);
    StepFixed(3);
    EXPECT_TRUE(hero.calls.empty()) << "a tap attacks on release";
    input->TouchUp(1, kTouchTestRight + engine::Vec2{10.0f, 5.0f});   // within the threshold
    StepFixed();
    EXPECT_EQ(hero.calls, (TouchCalls{"ActionPressedDown"}));
    EXPECT_TRUE(in.m_Touches_dict.empty());

    // Held still: the first fixed step after the press frame counts 1, the sixth attacks.
    hero.calls.clear();
    input->TouchDown(2, kTouchTestRight);
    // Step 1 takes the press and steps 2 to 6 count 1 to 5, so nothing is called yet. The seventh
    // step brings the count to 6 and with it the attack.
    StepFixed(6);
    EXPECT_TRUE(hero.calls.empty());
    StepFixed();
    EXPECT_EQ(hero.calls, (TouchCalls{"ActionPressedDown"}));
    EXPECT_TRUE(in.m_HoldingAction);
    StepFixed(10);
    input->TouchUp(2, kTouchTestRight);
    StepFixed();
    EXPECT_EQ(Count("ActionPressedDown"), 1) << "a held attack's release makes no tap";
    EXPECT_FALSE(in.m_HoldingAction);
}

TEST_F(TouchTest, InTheAirARightTouchBecomesAHeldAttackAtOnce)
{
    Swipes();
    hero.airborne = true;
    input->TouchDown(1, kTouchTestRight);
    StepFixed();
    EXPECT_TRUE(hero.calls.empty());
    // The press step only makes the record; in the air the very next step attacks, without the
    // count to six.
    StepFixed();
    EXPECT_EQ(hero.calls, (TouchCalls{"ActionPressedDown"}));
}

TEST_F(TouchTest, RightHandSwipesJumpOnlyWhenMostlyUpAndLongEnough)
{
    struct Case {
        engine::Vec2 delta;
        TouchCalls calls;   // after the swipe and the release
    };
    // With a threshold of 40 the jump limit is 1.3 x 40 = 52. So 60 up jumps, 45 up is too short
    // for a jump but too long for a tap, and 30 up still attacks on release.
    const Case cases[] = {
        {{0.0f, 60.0f}, {"OnJumpInput"}},   // past 1.3 x the threshold
        {{0.0f, 45.0f}, {}},                // past the threshold only: the tap is cancelled
        {{60.0f, 10.0f}, {}},               // mostly sideways
        {{0.0f, -60.0f}, {}},               // down does nothing more
        {{0.0f, 30.0f}, {"ActionPressedDown"}},   // within the threshold: still a tap
    };
    Swipes();
    int64_t finger = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x << "," << c.delta.y);
        hero.calls.clear();
        Swipe(finger, kTouchTestRight, c.delta);
        input->TouchUp(finger, kTouchTestRight + c.delta);
        StepFixed();
        EXPECT_EQ(hero.calls, c.calls);
        // Each case gets a new id, so a record of an earlier finger cannot be taken for this one.
        ++finger;
    }
}

TEST_F(TouchTest, ALeftSwipeWalksUntilLiftedAndDownWorksOnlyWhenUsable)
{
    PlayerInput& in = Swipes();
    Swipe(1, kTouchTestLeft, {50.0f, 5.0f});
    EXPECT_EQ(in.HorDirection, HOR::RIGHT);
    EXPECT_EQ(Count("DirectionRight"), 1);
    input->TouchUp(1, kTouchTestLeft + engine::Vec2{50.0f, 5.0f});
    StepFixed();
    EXPECT_EQ(in.HorDirection, HOR::NONE);

    // Down while the hero cannot use it: nothing, and the holds stay clear.
    Swipe(2, kTouchTestLeft, {0.0f, -50.0f});
    EXPECT_EQ(Count("DirectionDown"), 0);
    EXPECT_FALSE(in.m_HoldingDown);
    input->TouchUp(2, kTouchTestLeft);
    StepFixed();

    hero.downUsable = true;
    Swipe(3, kTouchTestLeft, {0.0f, -50.0f});
    EXPECT_EQ(Count("DirectionDown"), 1);
    EXPECT_TRUE(in.m_HoldingDown);
    // This is 70 pixels beyond the last position, more than a whole threshold, so a swipe measured
    // afresh from there would call DirectionDown again.
    input->TouchMove(3, kTouchTestLeft + engine::Vec2{0.0f, -120.0f});   // further down: still held, no repeat
    StepFixed();
    EXPECT_EQ(Count("DirectionDown"), 1);
    input->TouchUp(3, kTouchTestLeft);
    StepFixed();
    EXPECT_FALSE(in.m_HoldingDown);
    EXPECT_FALSE(in.m_HoldingUp);
}

TEST_F(TouchTest, TouchesEndingInTheTopBandNeitherAttackNorStopTheWalk)
{
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    PlayerInput& in = Swipes();
    camera.m_PixelRatio = 4.0f;   // the band: the top 200 pixels
    // An offset with x = 0, so each release adds its own x. Both land at y = 1180, inside the band
    // that starts at 1280 - 200 = 1080.
    const engine::Vec2 top{0.0f, kTouchTestHeight - 100.0f};

    Swipe(1, kTouchTestLeft, {60.0f, 0.0f});
    ASSERT_EQ(in.HorDirection, HOR::RIGHT);
    input->TouchUp(1, engine::Vec2{kTouchTestLeft.x + 60.0f, 0.0f} + top);
    StepFixed();
    EXPECT_EQ(in.HorDirection, HOR::RIGHT) << "the walk goes on";

    input->TouchDown(2, kTouchTestRight);
    StepFixed();
    input->TouchUp(2, engine::Vec2{kTouchTestRight.x, 0.0f} + top);
    StepFixed();
    EXPECT_EQ(Count("ActionPressedDown"), 0);
    EXPECT_TRUE(in.m_Touches_dict.empty()) << "the records go all the same";
}

TEST_F(TouchTest, AFingerWithoutARecordIsSkippedAloneAndHoldsAreTimedByFinger)
{
    InitializeCurrent();
    input->SetScreenSize(kTouchTestWidth, kTouchTestHeight);
    PlayerInput& in = MakeService();   // KEYS: no records are made
    input->TouchDown(7, kTouchTestLeft);
    StepFixed();
    in.SetControlType(PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE);
    input->TouchDown(42, kTouchTestLeft + engine::Vec2{0.0f, 200.0f});   // touch 1, finger 42
    StepFixed();
    ASSERT_EQ(in.m_Touches_dict.count(42), 1u);
    // Finger 7 (index 0) moves without a record; finger 42 behind it still steers.
    input->TouchMove(7, kTouchTestLeft + engine::Vec2{90.0f, 0.0f});
    // Both fingers move in the same step and pull opposite ways, finger 7 by 90 to the right and
    // finger 42 by 60 to the left, each over the threshold of 40. LEFT can therefore only come
    // from finger 42.
    input->TouchMove(42, kTouchTestLeft + engine::Vec2{-60.0f, 200.0f});
    StepFixed();
    EXPECT_EQ(in.HorDirection, HOR::LEFT);
    EXPECT_EQ(in.m_HorDirection_last, HOR::LEFT) << "the end of the frame's reading ran";
    input->TouchUp(42, kTouchTestLeft);
    input->TouchUp(7, kTouchTestLeft);
    StepFixed();

    // A right-hand finger whose id is not its index still becomes a held attack.
    input->TouchDown(100, kTouchTestRight);
    // One step for the press and six counted ones, the same timing as for a finger on the ground
    // in the hold test.
    StepFixed(7);
    EXPECT_EQ(Count("ActionPressedDown"), 1);
    EXPECT_TRUE(in.m_HoldingAction);
}

TEST_F(TouchTest, ChangingTheSchemeDropsTheRecords)
{
    PlayerInput& in = Swipes();
    hero.airborne = true;
    input->TouchDown(3, kTouchTestRight);
    StepFixed(2);
    ASSERT_TRUE(in.m_HoldingAction);
    hero.calls.clear();
    // Finger 3 is still down here, so it is the change of scheme that clears the records and the
    // hold, not a release.
    in.SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    EXPECT_TRUE(in.m_Touches_dict.empty());
    EXPECT_FALSE(in.m_HoldingAction);
    input->TouchDown(4, kTouchTestRight);   // read by no scheme now, and never timed
    // Eight steps are one more than a held attack needs on the ground, so a touch that was still
    // being timed would show up as a call.
    StepFixed(8);
    EXPECT_TRUE(hero.calls.empty());
}

TEST_F(TouchTest, ALeftTouchSteersOnceDuringAnAttack)
{
    struct Case {
        bool facingRight;
        HOR direction;
        const char* call;
    };
    const Case cases[] = {{true, HOR::RIGHT, "DirectionRight"}, {false, HOR::LEFT, "DirectionLeft"}};
    PlayerInput& in = Swipes();
    int64_t finger = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        hero.calls.clear();
        // The previous case left this true; clearing it lets the touch begin before the attack
        // does.
        hero.attacking = false;
        hero.facingRight = c.facingRight;
        input->TouchDown(finger, kTouchTestLeft);
        StepFixed();
        hero.attacking = true;
        // The finger does not move: during an attack the touch itself steers to the side the hero
        // faces. The first of these steps makes the call, and hasSwiped marks the touch as used so
        // the others add none.
        StepFixed(3);
        EXPECT_EQ(hero.calls, (TouchCalls{c.call})) << "once per touch";
        EXPECT_EQ(in.HorDirection, c.direction);
        // Asserted first, so that the next line reads an existing record and not a default one
        // made by indexing a missing key.
        ASSERT_EQ(in.m_Touches_dict.count(finger), 1u);
        EXPECT_TRUE(in.m_Touches_dict[finger].hasSwiped);
        input->TouchUp(finger, kTouchTestLeft);
        StepFixed();
        ++finger;
    }
}
