/*
 * Devices are plugged in, moved and removed by calls on InputSystem, and the tests read back what
 * the system and the player make of them. Pads go through the longest path: adding one gives the
 * player a map, the map turns elements into actions, and removal takes the map away until a pad
 * with the same GUID returns. Touch, mouse and vibration are checked for how they change from
 * frame to frame. State set in an env.At hook shows once that frame has run, so the reads come
 * after StepFixed. The key code table is tested without a world.
 */
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

// Maps are matched to pads by this string, so tests that plug a pad in again must pass the same
// one.
constexpr const char* kGuid = "03000000-5e04-0000-8e02-000000000000";

class InputDevicesTest : public test::WorldTest {
protected:
    InputSystem& input = world.AddSystem<InputSystem>([] { InputConfig c; c.listenToSdl = false; return c; }());
    InputPlayer& player = *input.GetPlayer("Player0");
};

TEST(KeyCodeTest, NamesRoundTripAndKeepTheirCodes)
{
    // The numbers are written out so that a change to the enum's values fails here, even if names
    // and parsing still agree with each other.
    struct Case { KeyCode code; const char* name; int value; };
    const Case cases[] = {{KeyCode::UP_ARROW, "UpArrow", 273}, {KeyCode::RETURN, "Return", 13},
                          {KeyCode::KEYPAD_ENTER, "KeypadEnter", 271}, {KeyCode::ALPHA1, "Alpha1", 49},
                          {KeyCode::A, "A", 97}, {KeyCode::D, "D", 100}, {KeyCode::S, "S", 115}, {KeyCode::W, "W", 119},
                          {KeyCode::ESCAPE, "Escape", 27}, {KeyCode::MOUSE0, "Mouse0", 323}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyCodeName(c.code), c.name);
        EXPECT_EQ(static_cast<int>(c.code), c.value);
        auto parsed = ParseKeyCode(c.name);
        // The value is read on the next line, so a failed parse has to end the test here.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.code);
    }
    // Parsing respects case and refuses empty text, giving no value instead of a default key.
    EXPECT_FALSE(ParseKeyCode("uparrow").has_value());
    EXPECT_FALSE(ParseKeyCode("").has_value());
    auto all = AllKeyCodes();
    // Strictly rising values show that the list is sorted and that no code appears twice.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(static_cast<int>(all[i - 1]), static_cast<int>(all[i]));
    // Each name must lead back to its own code, which also rules out two keys sharing a name.
    for (KeyCode k : all) EXPECT_EQ(ParseKeyCode(KeyCodeName(k)), k);
}

TEST_F(InputDevicesTest, ControllerHotPlugMakesAndRemovesItsMapWithNotices)
{
    std::vector<std::string> notices;
    // The listeners are added before the pad so that they hear it arrive. The text includes the
    // map count at that moment: "maps 1" proves that the player's map exists before listeners are
    // told.
    input.ControllerConnected().Add([&](const Joystick& j) {
        notices.push_back("in " + j.Name() + " maps " + std::to_string(player.JoystickMaps().size()));
    });
    input.ControllerDisconnected().Add([&](const Joystick& j) { notices.push_back("out " + j.Name()); });
    int pad = input.AddVirtualJoystick("Pad", kGuid);
    ASSERT_EQ(input.JoystickCount(), 1);
    EXPECT_EQ(input.GetJoystickAt(0)->HardwareGuid(), kGuid);
    ControllerMap* map = player.MapForJoystick(pad);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Kind(), MapKind::JOYSTICK);
    EXPECT_NE(map->Id(), 0);   // the keyboard map keeps id 0
    EXPECT_EQ(player.KeyboardMap()->Id(), 0);
    EXPECT_EQ(map->HardwareGuid(), kGuid);
    ASSERT_NE(map->FirstWithElementName("A"), nullptr);
    EXPECT_EQ(input.ActionName(map->FirstWithElementName("A")->actionId), "jump");

    env.At(1, [&] { input.SetJoystickButton(pad, static_cast<int>(GamepadElement::ACTION_BOTTOM), true); });
    StepFixed(1);
    EXPECT_TRUE(player.GetButtonDown("jump"));
    // The button is still down when the pad goes. Jump must end with it, as no release will ever
    // come from a removed pad.
    input.RemoveJoystick(pad);
    StepFixed(1);
    EXPECT_EQ(input.JoystickCount(), 0);
    EXPECT_TRUE(player.JoystickMaps().empty());
    EXPECT_FALSE(player.GetButton("jump"));
    EXPECT_EQ(notices, (std::vector<std::string>{"in Pad maps 1", "out Pad"}));
}

TEST_F(InputDevicesTest, RebindsSurviveUnplugAndComeBackWithTheSameGuid)
{
    // Any GUID other than kGuid will do here; it makes the second pad a different kind of device.
    const std::string otherGuid = "03000000-4c05-0000-cc09-000000000000";
    int pad = input.AddVirtualJoystick("Pad", kGuid);
    ControllerMap* map = player.MapForJoystick(pad);
    ASSERT_NE(map, nullptr);
    // The id is copied now because the map leaves the player when the pad is removed, and the
    // pointer is not used after that.
    const int mapId = map->Id();
    // Writing to the map entry changes the binding in place. It is this edit, not the default,
    // that must come back with the pad.
    map->FirstWithElementName("A")->actionId = input.ActionId("attack");
    input.RemoveJoystick(pad);
    EXPECT_TRUE(player.JoystickMaps().empty());
    int other = input.AddVirtualJoystick("Other pad", otherGuid);   // a different pad gets the defaults
    EXPECT_EQ(input.ActionName(player.MapForJoystick(other)->FirstWithElementName("A")->actionId), "jump");
    int again = input.AddVirtualJoystick("Pad", kGuid);
    ControllerMap* back = player.MapForJoystick(again);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Id(), mapId);
    // The returning map keeps its own id but is tied to the joystick id of the new connection.
    EXPECT_EQ(back->JoystickId(), again);
    EXPECT_EQ(input.ActionName(back->FirstWithElementName("A")->actionId), "attack");
    EXPECT_EQ(player.JoystickMaps().size(), 2u);
    env.At(1, [&] { input.SetJoystickButton(again, static_cast<int>(GamepadElement::ACTION_BOTTOM), true); });
    StepFixed(1);
    EXPECT_TRUE(player.GetButtonDown("attack"));
    EXPECT_FALSE(player.GetButton("jump"));
}

TEST_F(InputDevicesTest, TouchOutOfRangeAnswersAnEndedTouchAndLogsOnce)
{
    LogCapture log;
    // No touch exists, so even index 0 is out of range. The answer has finger id -1 and a finished
    // phase, which keeps a caller from treating it as a live touch.
    for (int index : {0, -1, 3}) {
        const Touch& t = input.GetTouch(index);
        EXPECT_EQ(t.fingerId, -1);
        EXPECT_EQ(t.phase, TouchPhase::ENDED);
    }
    // Three bad reads give one error in total; the second check shows that this one is about
    // touches.
    EXPECT_EQ(log.CountAtLeast(LogLevel::ERROR), 1);
    EXPECT_EQ(log.Count("touch"), 1);
}

TEST_F(InputDevicesTest, FirstElementDownNamesTheAxisSide)
{
    int pad = input.AddVirtualJoystick("Pad", kGuid);
    StepFixed(1);
    EXPECT_FALSE(player.FirstJoystickElementDown().has_value());
    // An axis and a button become active in the same frame, so the result depends on the search
    // order and not on which came first.
    env.At(2, [&] {
        input.SetJoystickAxis(pad, static_cast<int>(GamepadElement::LEFT_STICK_Y), -1.0f);
        input.SetJoystickButton(pad, static_cast<int>(GamepadElement::ACTION_TOP), true);
    });
    StepFixed(1);
    auto first = player.FirstJoystickElementDown();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->elementId, 1);   // lowest element id first
    // The side is part of the answer: pushing to -1.0 gives sign -1 and adds " -" to the name,
    // while elementName stays without it.
    EXPECT_EQ(first->axisSign, -1);
    EXPECT_EQ(first->name, "Left Stick Y -");
    EXPECT_EQ(first->elementName, "Left Stick Y");
    StepFixed(1);
    EXPECT_FALSE(player.FirstJoystickElementDown().has_value());   // held, no longer new
    auto held = player.FirstJoystickElementHeld();
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->elementId, 1);
    EXPECT_EQ(FindGamepadElement(9)->name, "Y");
}

TEST_F(InputDevicesTest, VibrationRunsForItsDurationOrUntilStopped)
{
    int pad = input.AddVirtualJoystick("Pad", kGuid);
    // At 0.02 s a step, 0.1 s is five steps. The motor must still run after four steps (0.08 s)
    // and be off after six (0.12 s).
    player.SetVibration(0, 0.75f, 0.1f);
    player.SetVibration(1, 2.0f);   // clamped, no duration
    const Joystick* j = input.FindJoystick(pad);
    EXPECT_FLOAT_EQ(j->MotorLevel(0), 0.75f);
    EXPECT_FLOAT_EQ(j->MotorLevel(1), 1.0f);
    StepFixed(4);   // 0.08 s
    EXPECT_FLOAT_EQ(j->MotorLevel(0), 0.75f);
    StepFixed(2);
    EXPECT_FLOAT_EQ(j->MotorLevel(0), 0.0f);
    // Motor 1 was given no duration, so it outlasts motor 0 and runs until StopAllVibration.
    EXPECT_FLOAT_EQ(j->MotorLevel(1), 1.0f);
    input.StopAllVibration();
    EXPECT_FLOAT_EQ(j->MotorLevel(1), 0.0f);
}

TEST_F(InputDevicesTest, TouchesGoThroughTheirPhases)
{
    input.SetScreenSize(1136, 640);
    // 7 is the finger's own id, while GetTouch below takes a position in the list of current
    // touches. With one finger down, that position is 0.
    env.At(1, [&] { input.TouchDown(7, {100, 200}); });
    env.At(3, [&] { input.TouchMove(7, {130, 200}); });
    // The finger lifts at a new position, but the frame reports ENDED and not MOVED.
    env.At(5, [&] { input.TouchUp(7, {130, 210}); });
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 6; ++i) {
        StepFixed(1);
        // An ended touch stays listed for the frame in which it ends, frame 5, and is gone in
        // frame 6. Six steps therefore record five phases.
        if (input.TouchCount() > 0) phases.push_back(input.GetTouch(0).phase);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::BEGAN, TouchPhase::STATIONARY, TouchPhase::MOVED,
                                               TouchPhase::STATIONARY, TouchPhase::ENDED}));
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.ScreenWidth(), 1136);
}

TEST_F(InputDevicesTest, MouseButtonsWheelAndCursor)
{
    env.At(1, [&] {
        input.MoveMouse({10, 20});
        input.PressMouseButton(0);
        input.ScrollMouse(2);
    });
    StepFixed(1);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // A mouse button is also a key code, so key queries and AnyKeyDown see it too.
    EXPECT_TRUE(input.GetKey(KeyCode::MOUSE0));
    EXPECT_TRUE(input.AnyKeyDown());
    EXPECT_FLOAT_EQ(input.MouseWheelDelta(), 2.0f);
    EXPECT_EQ(input.MousePosition().x, 10.0f);
    StepFixed(1);
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    // The wheel value covers one frame and falls back to zero when nothing scrolls.
    EXPECT_FLOAT_EQ(input.MouseWheelDelta(), 0.0f);
    input.SetCursorVisible(false);
    EXPECT_FALSE(input.IsCursorVisible());
}

} // namespace
} // namespace engine
