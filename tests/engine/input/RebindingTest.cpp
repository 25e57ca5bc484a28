/*
 * Checks how keys and controller buttons are bound to other actions, on an input system with its
 * SDL listening turned off. Presses come from a script or from callbacks tied to frame numbers,
 * and a key capture is stepped once per frame until it stops waiting. The changes land in the
 * player's own controller map, which the tests read back afterwards. Timing is part of the
 * behaviour, so several tests check the frame in which a capture ends.
 */
#include <vector>

#include "engine/input/InputScript.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/Rebinding.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

// Action ids as the default maps use them. The expectations below rely on the default keys: Z and
// Space for jump, X for attack, C for fire.
constexpr int kJump = 26, kAttack = 27, kFire = 28;

// Members are built in the order they are declared, and script and keyboard both need input, so
// input must stay first.
class RebindingTest : public test::WorldTest {
protected:
    InputSystem& input = world.AddSystem<InputSystem>([] { InputConfig c; c.listenToSdl = false; return c; }());
    InputScript script{input, env.BeforeFrame()};
    ControllerMap& keyboard = *input.GetPlayer("Player0")->KeyboardMap();
    std::vector<int> conflicts;

    Rebinding::KeyCapture MakeCapture(int action)
    {
        Rebinding::KeyCapture::Options o;
        o.actionId = action;
        o.excluded = {KeyCode::UP_ARROW, KeyCode::DOWN_ARROW, KeyCode::LEFT_ARROW, KeyCode::RIGHT_ARROW, KeyCode::RETURN};
        // The callback holds this, so a capture must not outlive its fixture.
        o.onConflict = [this](int a) { conflicts.push_back(a); };
        return Rebinding::KeyCapture(keyboard, o);
    }
    // Steps frames, feeding the capture once per frame; answers the frame it finished in (0: never).
    int Run(Rebinding::KeyCapture& capture, int frames)
    {
        // The world steps first, so the capture sees the presses of the frame just run. Frames
        // count from 1, which leaves 0 free to mean that it never finished.
        for (int i = 0; i < frames; ++i) {
            StepFixed(1);
            if (capture.Step(input, Time::RealtimeSinceStartup()) != Rebinding::CaptureStatus::WAITING) {
                return static_cast<int>(Time::FrameCount());
            }
        }
        return 0;
    }
};

// X in frame 3 belongs to attack, so it is reported and not bound; Up in frame 4 is excluded. K in
// frame 5 becomes the first key, and J in frame 6 the second, which ends the capture at once.
TEST_F(RebindingTest, ConflictIsReportedThenTwoKeysReplaceTheActionsKeys)
{
    auto capture = MakeCapture(kJump);
    script.TapKey(1, KeyCode::K);   // the frame the capture starts in: not taken
    script.TapKey(3, KeyCode::X);   // attack's first key
    script.TapKey(4, KeyCode::UP_ARROW);
    script.TapKey(5, KeyCode::K);
    script.TapKey(6, KeyCode::J);
    EXPECT_EQ(Run(capture, 10), 6);
    EXPECT_EQ(conflicts, (std::vector<int>{kAttack}));
    EXPECT_EQ(Rebinding::KeysForAction(keyboard, kJump), (std::vector<KeyCode>{KeyCode::K, KeyCode::J}));
    EXPECT_EQ(Rebinding::KeysForAction(keyboard, kAttack), (std::vector<KeyCode>{KeyCode::X}));
    EXPECT_EQ(keyboard.FirstWithKey(KeyCode::Z), nullptr);   // jump's old keys left the map
    EXPECT_EQ(keyboard.FirstWithKey(KeyCode::UP_ARROW)->actionId, 32);
}

TEST_F(RebindingTest, OneKeyEndsTheCaptureAfterTheSecondKeyWindow)
{
    auto capture = MakeCapture(kFire);
    script.TapKey(3, KeyCode::G);
    const int end = Run(capture, 30);
    // G lands in frame 3. Frame 13 is 10 × 0.02 = 0.2 s later and still within the window, so
    // frame 14 ends the capture.
    EXPECT_EQ(end, 3 + 11);   // 0.2 s at 50 frames per second, then the first frame past it
    EXPECT_EQ(Rebinding::KeysForAction(keyboard, kFire), (std::vector<KeyCode>{KeyCode::G}));
}

TEST_F(RebindingTest, EscapeCancelsAndKeepsWhatWasBound)
{
    auto capture = MakeCapture(kFire);
    env.At(3, [&] {
        input.PressKey(KeyCode::ESCAPE);
        input.PressKey(KeyCode::B);   // same frame: escape wins before any key is bound
    });
    EXPECT_EQ(Run(capture, 5), 3);
    // A finished capture keeps its answer when it is stepped again.
    EXPECT_EQ(capture.Step(input, 0), Rebinding::CaptureStatus::CANCELED);
    EXPECT_EQ(Rebinding::KeysForAction(keyboard, kFire), (std::vector<KeyCode>{KeyCode::C}));
}

TEST_F(RebindingTest, CaptureIgnoresMouseButtonsAndKeysWithoutASymbol)
{
    auto capture = MakeCapture(kFire);
    env.At(3, [&] { input.PressMouseButton(0); });   // the click on the menu entry
    env.At(4, [&] { input.PressKey(KeyCode::NONE); });
    env.At(5, [&] { input.ReleaseMouseButton(0); input.PressMouseButton(1); });
    script.TapKey(8, KeyCode::G);
    const int end = Run(capture, 30);
    // Any end from frame 9 to 19 passes. An earlier one would mean that a click or the symbol-less
    // key had been taken as a key.
    EXPECT_GT(end, 8);   // ended by the second-key window after G, the only key taken
    EXPECT_LE(end, 8 + 11);
    EXPECT_EQ(Rebinding::KeysForAction(keyboard, kFire), (std::vector<KeyCode>{KeyCode::G}));
    EXPECT_EQ(keyboard.FirstWithKey(KeyCode::MOUSE0), nullptr);
    EXPECT_EQ(keyboard.FirstWithKey(KeyCode::MOUSE1), nullptr);
    EXPECT_EQ(keyboard.FirstWithKey(KeyCode::NONE), nullptr);
}

TEST_F(RebindingTest, SecondKeyOfAnotherActionIsNoConflictAndIsTakenOver)
{
    // The last argument names an action to leave out of the search, with -1 for none; as a result,
    // -1 means no holder. Space answers -1 although jump has it, because only an action's first
    // key counts as a conflict.
    EXPECT_EQ(Rebinding::ActionHoldingKey(keyboard, KeyCode::SPACE, -1), -1);   // jump's second key
    EXPECT_EQ(Rebinding::ActionHoldingKey(keyboard, KeyCode::Z, -1), kJump);
    EXPECT_EQ(Rebinding::ActionHoldingKey(keyboard, KeyCode::Z, kJump), -1);
    // With 2 as the last argument fire keeps C beside Space; the joystick test passes 1, and there
    // the earlier button is let go.
    Rebinding::BindKey(keyboard, KeyCode::SPACE, kFire, 2);
    EXPECT_EQ(Rebinding::KeysForAction(keyboard, kFire), (std::vector<KeyCode>{KeyCode::SPACE, KeyCode::C}));   // map order
    EXPECT_EQ(Rebinding::KeysForAction(keyboard, kJump), (std::vector<KeyCode>{KeyCode::Z}));
}

TEST_F(RebindingTest, JoystickRebindUnbindsExtrasButKeepsThemInTheMap)
{
    int pad = input.AddVirtualJoystick("Pad", "03000000-5e04-0000-8e02-000000000000");
    ControllerMap& map = *input.GetPlayer("Player0")->MapForJoystick(pad);
    const size_t count = map.Bindings().size();
    EXPECT_FALSE(Rebinding::BindElement(map, "Y", kFire, 1));   // no binding has "Y": none is made
    EXPECT_TRUE(Rebinding::BindElement(map, "Left Shoulder", kFire, 1));
    // Rebinding a pad only changes the action ids of existing entries. B stays in the map with
    // action -1, so it can be bound again later.
    EXPECT_EQ(map.Bindings().size(), count);
    EXPECT_EQ(map.FirstWithElementName("B")->actionId, -1);   // fire's previous button
    EXPECT_EQ(map.FirstWithElementName("Left Shoulder")->actionId, kFire);
    EXPECT_EQ(Rebinding::ActionHoldingElement(map, "Left Shoulder", -1), kFire);
    EXPECT_EQ(Rebinding::ActionHoldingElement(map, "B", -1), -1);
}

} // namespace
} // namespace engine
