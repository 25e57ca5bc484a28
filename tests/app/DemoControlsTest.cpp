/*
 * Runs the demo controls on scripted keyboard and pad input and checks the walker's position and
 * the jump sound. The script is built from the input system, so that member must stay declared
 * before it.
 */
#include "app/demo/DemoControls.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/testing/WorldTest.hpp"

using engine::KeyCode;

namespace {
class DemoControlsTest : public engine::test::WorldTest {
protected:
    engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
    engine::AudioSystem& audio = world.AddSystem<engine::AudioSystem>();
    engine::SceneObject& sprite = world.CreateObject("walker");
    engine::InputScript script{input, env.BeforeFrame()};
    void SetUp() override
    {
        AddDemoControls(sprite);
        StepFixed(1);
    }
};
} // namespace

TEST_F(DemoControlsTest, KeyboardMovesTheSpriteAndJumpPlaysTheBlip)
{
    script.PressKey(2, KeyCode::RIGHT_ARROW);
    script.ReleaseKey(12, KeyCode::RIGHT_ARROW);
    StepFixed(12);
    // Held from 2 until the release at 12, the key moves the sprite for ten steps: 10 * 60 * 0.02
    // = 12 units.
    EXPECT_NEAR(sprite.Position().x, 10 * 60.0f * 0.02f, 1e-3f);
    EXPECT_FLOAT_EQ(sprite.Position().y, 0.0f);
    engine::AudioSource* blip = audio.FindSource("demo blip");
    ASSERT_NE(blip, nullptr);
    // The source exists but is silent before the tap, so the last check shows that Z started it.
    EXPECT_FALSE(blip->IsPlaying());
    script.TapKey(14, KeyCode::Z);
    StepFixed(2);
    EXPECT_TRUE(blip->IsPlaying());
}

TEST_F(DemoControlsTest, GamepadDpadMovesTheSprite)
{
    int pad = input.AddVirtualJoystick("Test Pad", "03000000test");
    script.At(2, [pad](engine::InputSystem& in) { in.SetJoystickButton(pad, static_cast<int>(engine::GamepadElement::DPAD_UP), true); });
    StepFixed(6);
    EXPECT_GT(sprite.Position().y, 0.0f);
}
