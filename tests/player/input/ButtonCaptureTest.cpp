/*
 * Checks the interactive capture of a new key or button, and the choice of pictures that show a
 * binding. A capture is started with an action and two callbacks and then reads input frame by
 * frame. The first callback reports the end and whether it was cancelled, the second names the
 * action that already holds a pressed key. The fixture collects both in lists, so a test presses
 * something, runs frames and compares. Polling state, pictures and platform records are reached
 * through the class and not through one object, so they can outlast a single component.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.hpp"
#include "engine/input/Joystick.hpp"

using A = ButtonBinding::Action;
using engine::KeyCode;
using E = engine::GamepadElement;

namespace {
const std::string kCaptureXboxGuid = "03000000-5e04-0000-8e02-000010010000";
const std::string kCapturePs4Guid = "03000000-4c05-0000-c405-000000010000";
// With this step the 0.2 s wait for a second key takes only a few frames: two make 0.1 s, and five
// make 0.25 s and are past it.
constexpr double kCaptureFrame = 0.05;

class ButtonCaptureTest : public inputtest::InputTest {
protected:
    // Puts the capture component on a new service's object, so destroying that object removes
    // both. Tests that call this in a loop do so at the end of each pass.
    ButtonBinding& Binding()
    {
        InitializeCurrent();
        service = &MakeService();
        return service->GetObject().AddComponent<ButtonBinding>();
    }
    ButtonBinding::CaptureCallback Done()
    {
        // True stands for a cancelled capture and false for a completed one. The length of the
        // list shows how often the callback ran, so an empty list means it has not been called.
        return [this](bool cancelled) { results.push_back(cancelled); };
    }
    ButtonBinding::FlashRedCallback Flash()
    {
        return [this](const std::string& action) { flashed.push_back(action); };
    }
    void Frame() { RunFrame(kCaptureFrame); }
    void Tap(KeyCode key)
    {
        // The key goes up after the frame, so the release is first seen in the next one. Two taps
        // in a row therefore fall in consecutive frames, 0.05 s apart and well within the wait for
        // a second key.
        input->PressKey(key);
        Frame();
        input->ReleaseKey(key);
    }
    void TapPad(E element)
    {
        // Unlike in Tap, the release gets a frame of its own, so the next button is not pressed
        // while this one still counts as held.
        input->SetJoystickButton(pad, static_cast<int>(element), true);
        Frame();
        input->SetJoystickButton(pad, static_cast<int>(element), false);
        Frame();
    }
    std::vector<std::string> Keys(int action) { return ButtonBinding::GetKeyboardElementsForAction(*player, action); }

    PlayerInput* service = nullptr;
    // Stays -1 until a test plugs in a pad; TapPad needs the index that AddVirtualJoystick
    // returns.
    int pad = -1;
    std::vector<bool> results;
    std::vector<std::string> flashed;
};
} // namespace

TEST_F(ButtonCaptureTest, OneKeyEndsAfterTheWindowAndASecondWithinItEndsAtOnce)
{
    ButtonBinding& binding = Binding();
    binding.StartPollingKeyboardInputForAction(*player, A::jump, Done(), Flash(), true);
    EXPECT_TRUE(ButtonBinding::Polling());
    Frame();
    Tap(KeyCode::J);
    EXPECT_EQ(Keys(A::jump), std::vector<std::string>{"J"}) << "the first key replaces the action's keys";
    EXPECT_TRUE(results.empty());
    // These two frames bring the time since J to 0.1 s, within the wait. The three after them
    // bring it to 0.25 s, and the capture ends on its own with the one key.
    Frame();
    Frame();   // 0.1 s
    EXPECT_TRUE(ButtonBinding::Polling());
    Frame();
    Frame();
    Frame();   // past 0.2 s
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(ButtonBinding::Polling());
    EXPECT_EQ(SaveManager::GetString("remap key keycode 1").empty(), false);

    results.clear();
    binding.StartPollingKeyboardInputForAction(*player, A::jump, Done(), Flash(), false);
    Frame();
    Tap(KeyCode::K);
    // K replaces J, and L joins K as the second key. No frame follows, so the result has to come
    // from the very frame in which L is pressed.
    Tap(KeyCode::L);
    EXPECT_EQ(results, std::vector<bool>{false}) << "the second key ends it at once";
    EXPECT_EQ(Keys(A::jump), (std::vector<std::string>{"K", "L"}));
}

TEST_F(ButtonCaptureTest, ReservedAndTakenKeysBindNothingAndEscapeCancels)
{
    struct Case {
        KeyCode key;
        std::vector<std::string> flashed;
    };
    // X belongs to attack, so its owner is reported through the flash callback. The arrow, Return
    // and F15 are refused without one.
    const Case cases[] = {{KeyCode::UP_ARROW, {}}, {KeyCode::RETURN, {}}, {KeyCode::X, {"attack"}}, {KeyCode::F15, {}}};
    ButtonBinding& binding = Binding();
    const std::vector<std::string> before = Keys(A::jump);
    binding.StartPollingKeyboardInputForAction(*player, A::jump, Done(), Flash(), false);
    Frame();
    // One capture runs through the whole loop. It spans eight frames, or 0.4 s, and must still be
    // polling, so a refused key neither ends it nor starts the wait for a second key.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        flashed.clear();
        Tap(c.key);
        Frame();
        EXPECT_EQ(flashed, c.flashed);
        EXPECT_EQ(Keys(A::jump), before);
        EXPECT_TRUE(ButtonBinding::Polling());
    }
    Tap(KeyCode::ESCAPE);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(ButtonBinding::Polling());

    // A menu closing ends a capture without calling back.
    results.clear();
    binding.StartPollingKeyboardInputForAction(*player, A::jump, Done(), Flash(), false);
    binding.CancelPolling();
    EXPECT_FALSE(ButtonBinding::Polling());
    // A capture that was still alive would bind this key to jump, which the two checks below would
    // show.
    Tap(KeyCode::J);
    Frame();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(Keys(A::jump), before);
}

TEST_F(ButtonCaptureTest, TheControllerCaptureWaitsForReleaseAndRefusesSticksAndExcludedActions)
{
    ButtonBinding& binding = Binding();
    pad = input->AddVirtualJoystick("Pad", kCaptureXboxGuid);
    Frame();
    input->SetJoystickButton(pad, static_cast<int>(E::BACK), true);   // still held from the menu
    Frame();
    engine::LogCapture log;
    binding.StartPollingControllerInputForAction(*player, A::fire, Done(), Flash(), false);
    // Back is down for these six frames, 0.3 s in all, and keeps its action minus: a button held
    // since before the start is not taken as the answer.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(ButtonBinding::GetActionForElement(*player, "Back"), A::minus) << "nothing bound while held";
    input->SetJoystickButton(pad, static_cast<int>(E::BACK), false);
    for (int i = 0; i < 4; ++i) Frame();

    // The next three presses are refused in three ways: the stick button with a log line, the left
    // shoulder silently, and Start by flashing the action that holds it. The capture goes on after
    // each.
    TapPad(E::LEFT_STICK_BUTTON);
    EXPECT_TRUE(log.Contains("don't use a joystick button press: Left Stick Button"));
    TapPad(E::LEFT_SHOULDER);   // "L": excluded, no flash
    TapPad(E::START);           // "plus": another action's
    EXPECT_EQ(flashed, std::vector<std::string>{"plus"});
    EXPECT_TRUE(ButtonBinding::Polling());
    // Back can be taken over from minus, unlike Start from plus. The six frames that follow
    // outlast the wait for a second button, so the capture ends as completed.
    TapPad(E::BACK);
    EXPECT_EQ(ButtonBinding::GetActionForElement(*player, "Back"), A::fire);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(ButtonCaptureTest, TheControllersBackActionOrEscapeCancelsTheControllerCapture)
{
    struct Case {
        bool escape;
    };
    // Both passes share one fixture, so the results are cleared and the service and pad are made
    // anew each time.
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.escape);
        results.clear();
        ButtonBinding& binding = Binding();
        pad = input->AddVirtualJoystick("Pad", kCaptureXboxGuid);
        Frame();
        binding.StartPollingControllerInputForAction(*player, A::fire, Done(), Flash(), false);
        for (int i = 0; i < 6; ++i) Frame();
        if (c.escape) Tap(KeyCode::ESCAPE);
        else TapPad(E::ACTION_LEFT);   // "attack", the back action while select is jump
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_FALSE(ButtonBinding::Polling());
        // The button that cancels is not also captured: X keeps attack and does not go to fire.
        EXPECT_EQ(ButtonBinding::GetActionForElement(*player, "X"), A::attack);
        engine::Destroy(&service->GetObject());
        input->RemoveJoystick(pad);
        // Destruction takes effect at the end of a frame, so one has to run before the next pass
        // creates another service.
        Frame();
    }
}

TEST_F(ButtonCaptureTest, KeyPicturesAreTheBlankCapWithItsCharacterOrTheKeysOwn)
{
    struct Case {
        const char* key;
        const char* picture;   // "" none
        const char* label;
    };
    // Z and Alpha5 share the blank cap and differ in the label, where Alpha5 is reduced to its
    // digit. Space has a picture of its own and needs no label. F15 has neither, which is why the
    // check allows for a null picture.
    const Case cases[] = {{"Z", "glyph keyboard key", "Z"},
                          {"Alpha5", "glyph keyboard key", "5"},
                          {"Space", "key_Space", ""},
                          {"F15", "", ""}};
    ButtonBinding::LoadPictures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ButtonBinding::KeySprite s = ButtonBinding::GetSpriteForKeyCode(c.key);
        EXPECT_EQ(s.picture ? s.picture->name : std::string(), c.picture);
        EXPECT_EQ(s.label, c.label);
    }
}

TEST_F(ButtonCaptureTest, AControllerTypeWithARecordShowsItsOwnPicturesAndOthersTheTemplates)
{
    struct Case {
        const char* guid;
        bool useTemplate;
        const char* family;
    };
    const Case cases[] = {{kCapturePs4Guid.c_str(), false, "playstation"}, {kCaptureXboxGuid.c_str(), true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        Binding();
        ButtonBinding::LoadPictures();
        pad = input->AddVirtualJoystick("Pad", c.guid);
        Frame();
        EXPECT_EQ(ButtonBinding::ShouldUseControllerTemplate(), c.useTemplate);
        // The sign in the element name turns into a word in the picture's name, so "+" is looked
        // up as "plus", with or without the template.
        const ButtonBinding::Picture* stick = ButtonBinding::GetSpriteForControllerElementName("Left Stick X +", c.useTemplate);
        ASSERT_NE(stick, nullptr);
        EXPECT_EQ(stick->name, "Left Stick X plus");
        // The index selects among the action's elements. Jump has a single one on the pad, so 0
        // gives A and 1 has nothing to show. Both pads give A, since the element name does not
        // depend on the controller type.
        const ButtonBinding::PictureChoice jump = ButtonBinding::ChoosePicture("jump", 0, ButtonBinding::PictureDevice::CONTROLLER);
        ASSERT_TRUE(jump.shown);
        ASSERT_NE(jump.picture, nullptr);
        EXPECT_EQ(jump.picture->element, "A");
        EXPECT_EQ(jump.family, c.family);
        EXPECT_FALSE(ButtonBinding::ChoosePicture("jump", 1, ButtonBinding::PictureDevice::CONTROLLER).shown);
        engine::Destroy(&service->GetObject());
        input->RemoveJoystick(pad);
        Frame();
    }
}

TEST_F(ButtonCaptureTest, TheDeviceFollowsTheSchemeAndTheControllerUnlessForced)
{
    struct Case {
        PlayerInput::CONTROL_TYPE scheme;
        bool controllerActive;
        bool force, forceKeyboard;
        ButtonBinding::PictureDevice device;
    };
    using D = ButtonBinding::PictureDevice;
    using T = PlayerInput::CONTROL_TYPE;
    // Unforced, the key scheme shows the controller if one is active and the keyboard if not,
    // while the two touch schemes show nothing, even with a controller. Forcing overrides both
    // inputs: swiping can still give the keyboard, and the controller can be shown with none
    // active.
    const Case cases[] = {{T::KEYS, false, false, false, D::KEYBOARD},        {T::KEYS, true, false, false, D::CONTROLLER},
                          {T::VIRTUAL_BUTTONS, true, false, false, D::NONE},  {T::SWIPE_MULTIPLE, false, false, false, D::NONE},
                          {T::SWIPE_MULTIPLE, false, true, true, D::KEYBOARD}, {T::KEYS, false, true, false, D::CONTROLLER}};
    Binding();
    for (const Case& c : cases) {
        service->SetControlType(c.scheme);
        // Set directly, so no pad has to be plugged in. No frame runs inside the loop that could
        // update the flag again.
        service->m_ControllerIsPluggedIn = c.controllerActive;
        EXPECT_EQ(ButtonBinding::DeviceForPictures(c.force, c.forceKeyboard), c.device);
    }
}

TEST_F(ButtonCaptureTest, ARecordWithAMalformedGuidIsSkipped)
{
    engine::LogCapture log;
    // Of the three records the middle one is dropped with an error that quotes its GUID, and the
    // other two move together, so the last is found at index 1. Its GUID is stored in lower case,
    // with 7E05 becoming 7e05.
    ButtonBinding::LoadPicturesFromText(R"({"keyboard": {"blank": "cap"}, "platforms": [
        {"hardwareTypeGuid": "", "pictures": {"Action Bottom Row 1": "A"}},
        {"hardwareTypeGuid": "not-a-guid", "family": "switch", "pictures": {"A": "A"}},
        {"hardwareTypeGuid": "03000000-7E05-0000-0920-000000010000", "family": "switch", "pictures": {"A": "A"}}]})");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "not-a-guid"));
    ASSERT_EQ(ButtonBinding::m_Platforms.size(), 2u);
    EXPECT_EQ(ButtonBinding::m_Platforms[1].m_HardwareTypeGuid, "03000000-7e05-0000-0920-000000010000");
    // The records belong to the class and would outlast this test, so the regular ones are loaded
    // over them for whatever runs next.
    ButtonBinding::LoadPictures();
}
