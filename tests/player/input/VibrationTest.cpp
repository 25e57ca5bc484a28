/*
 * Drives the rumble component through a virtual joystick and reads back the motor levels it sets.
 * The fixture builds the camera first, at a known x, and then the pad and the component, because
 * sources are judged by their distance from that camera. Tests pass positions as offsets from the
 * camera and compare motor levels, or the pair of shares returned for left and right.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/input/Vibration.hpp"

namespace {
constexpr float kVibrationCameraX = 500.0f;

class VibrationTest : public inputtest::InputTest {
protected:
    VibrationTest()
    {
        // The enabled flag is static and outlives a test, so it is set here and again in the
        // destructor; otherwise the test that disables it would silence the next one.
        Vibration::SetIsEnabled(true);
        engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.AddComponent<CameraController>();
        cameraObject.SetPosition(engine::Vec2{kVibrationCameraX, 40.0f});
        pad = input->AddVirtualJoystick("Pad", "03000000-5e04-0000-8e02-000010010000");
        StepFixed();
        vibration = &world.CreateObject("Vibration").AddComponent<Vibration>();
    }
    ~VibrationTest() override { Vibration::SetIsEnabled(true); }
    float Motor(int motor) const { return input->FindJoystick(pad)->MotorLevel(motor); }

    int pad = -1;
    Vibration* vibration = nullptr;
};
} // namespace

TEST_F(VibrationTest, TheDistributionGivesNothingBeyondTheBandOnEitherSide)
{
    struct Case {
        float offset;   // from the camera's x
        float left, right;
    };
    // The band includes its edges: 200 still gives a full share to one side, 201 gives nothing. At
    // the centre the shares are 0.5625 and 0.25, so they are neither equal nor a split of one.
    const Case cases[] = {
        {0.0f, 0.5625f, 0.25f}, {-200.0f, 1.0f, 0.0f}, {200.0f, 0.0f, 1.0f},
        {201.0f, 0.0f, 0.0f},   {-201.0f, 0.0f, 0.0f},   // far left: no longer t < 0 passing the gate
        {-600.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const auto [left, right] = vibration->GetSpacialDistribution(kVibrationCameraX + c.offset);
        EXPECT_FLOAT_EQ(left, c.left);
        EXPECT_FLOAT_EQ(right, c.right);
    }
}

TEST_F(VibrationTest, PulsesRunTheTwoMainMotorsAtFullLevelOnlyForSourcesOnScreen)
{
    struct Case {
        float offset;
        bool pulses;
    };
    const Case cases[] = {{0.0f, true}, {-200.0f, true}, {150.0f, true}, {250.0f, false}, {-250.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        vibration->StopAllVibration();
        vibration->Vibrate(Vibration::VibrationObject{kVibrationCameraX + c.offset, 0.8f, 0.5f});
        // The level is not scaled by the distribution. At offset -200 the right share is 0, yet
        // motor 1 still gets the whole 0.8.
        EXPECT_FLOAT_EQ(Motor(0), c.pulses ? 0.8f : 0.0f);
        EXPECT_FLOAT_EQ(Motor(1), c.pulses ? 0.8f : 0.0f);
        EXPECT_FLOAT_EQ(Motor(2), 0.0f) << "the triggers stay still";
    }
}

TEST_F(VibrationTest, DisabledPulsesAreIgnoredButALevelStillSetsEveryMotor)
{
    Vibration::SetIsEnabled(false);
    vibration->VibrateParams(kVibrationCameraX, 0.8f, 0.5f);
    EXPECT_FLOAT_EQ(Motor(0), 0.0f);
    vibration->Vibrate(0.4f);
    for (int motor = 0; motor < 4; ++motor) EXPECT_FLOAT_EQ(Motor(motor), 0.4f) << motor;
    vibration->StopAllVibration();
    EXPECT_FLOAT_EQ(Motor(3), 0.0f);
}

TEST_F(VibrationTest, OneInstanceAndUnreadableRumbleFilesAreLogged)
{
    EXPECT_EQ(Vibration::Instance(), vibration);
    world.CreateObject("Second").AddComponent<Vibration>();
    // The step gives the second component time to run before the instance is compared, so the
    // first one must keep its place.
    StepFixed();
    EXPECT_EQ(Vibration::Instance(), vibration);

    engine::LogCapture log;
    vibration->m_VibFiles = {"input/rumble/no_such_pattern.txt"};
    vibration->LoadVibFiles();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no_such_pattern"));
    EXPECT_TRUE(vibration->VibLookup().empty());
}
