// The SDL side of the input system, on SDL's dummy video driver and a virtual game controller.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/SdlEventHub.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

// SDL has to be running before the input system is added, so the system is created in SetUp and
// kept by pointer instead of being an initialised member.
class InputSdlTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        // The video driver is chosen inside SDL_Init, so the hint must be set first; with it the
        // tests need no display. When SDL can't start, the skip leaves SetUp with input still
        // null, and gtest then doesn't run the test body.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
        input = &world.AddSystem<InputSystem>();
    }
    void TearDown() override { SDL_Quit(); }

    // What the window loop does each frame.
    void Pump()
    {
        // Events queued with SDL_PushEvent reach the listeners only here, so tests call Pump first
        // and StepFixed after it. Polling also makes SDL look for attached and detached devices.
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl::Dispatch(e);
    }
    void PushKey(SDL_Keycode key, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Only the keycode is filled in, not the scancode, so the system has to recognise keys by
        // their symbol.
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }

    InputSystem* input = nullptr;
};

// All events are queued first and handed over by one Pump, so a single step has to show every one
// of them.
TEST_F(InputSdlTest, KeysMouseAndTextArriveThroughTheEventHub)
{
    PushKey(SDLK_RETURN, true);
    PushKey(SDLK_a, true);
    PushKey(SDLK_KP_ENTER, true);
    PushKey(SDLK_UP, true);
    PushKey(SDLK_UP, true, true);   // key repeat is not a new press
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The letter is two bytes in UTF-8, so this also shows that typed text isn't cut into single
    // bytes.
    std::strcpy(text.text.text, "é");
    SDL_PushEvent(&text);
    Pump();
    StepFixed(1);
    EXPECT_TRUE(input->GetKeyDown(KeyCode::RETURN));
    EXPECT_TRUE(input->GetKeyDown(KeyCode::A));
    EXPECT_TRUE(input->GetKeyDown(KeyCode::KEYPAD_ENTER));
    // The same arrow press must show as a player action too, through the keyboard map.
    EXPECT_TRUE(input->GetPlayer("Player0")->GetButtonDown("up"));
    EXPECT_FLOAT_EQ(input->MouseWheelDelta(), -1.0f);
    EXPECT_EQ(input->TypedText(), "é");
    // Only A is released. Up gets no key-up event, so it must still read as held one step later.
    PushKey(SDLK_a, false);
    Pump();
    StepFixed(1);
    EXPECT_TRUE(input->GetKeyUp(KeyCode::A));
    EXPECT_TRUE(input->GetKey(KeyCode::UP_ARROW));
}

// SDL mirrors touches as mouse events and the mouse as touches; each press must count once.
TEST_F(InputSdlTest, SyntheticMouseAndTouchCopiesAreFiltered)
{
    // SDL gives finger positions as fractions of the window. 0.25 and 0.5 are the point (320, 360)
    // of a 1280 by 720 window, the spot the button events below use.
    auto finger = [](Uint32 type, SDL_TouchID touch, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.25f;
        e.tfinger.y = 0.5f;
        return e;
    };
    // The which field tells the two apart: SDL_TOUCH_MOUSEID marks a mouse event made from a
    // touch, while 0 stands for a real mouse here.
    auto button = [](Uint32 type, Uint32 mouse) {
        SDL_Event e{};
        e.type = type;
        e.button.which = mouse;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 320;
        e.button.y = 360;
        return e;
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.which = SDL_TOUCH_MOUSEID;
    motion.motion.x = 5;
    motion.motion.y = 5;
    // A known position, so that the copied motion to (5, 5) would show if it got through.
    input->MoveMouse({100, 100});
    // A finger tap, and the mouse copy SDL makes of it.
    sdl::Dispatch(finger(SDL_FINGERDOWN, 1, 5));
    // Events go straight to Dispatch instead of the queue, so the copies are exactly those written
    // here, whatever SDL would mirror by itself.
    sdl::Dispatch(button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID));
    sdl::Dispatch(motion);
    StepFixed(1);
    EXPECT_EQ(input->TouchCount(), 1);
    EXPECT_FALSE(input->GetMouseButtonDown(0));
    EXPECT_FALSE(input->GetMouseButton(0));
    EXPECT_EQ(input->MousePosition(), (Vec2{100, 100}));
    sdl::Dispatch(finger(SDL_FINGERUP, 1, 5));
    sdl::Dispatch(button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID));
    StepFixed(2);
    EXPECT_EQ(input->TouchCount(), 0);
    // A mouse click, and the touch copy SDL makes of it.
    sdl::Dispatch(button(SDL_MOUSEBUTTONDOWN, 0));
    // SDL_MOUSE_TOUCHID marks a touch made from the mouse. The click counts and this finger
    // doesn't, the reverse of the case above.
    sdl::Dispatch(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0));
    StepFixed(1);
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_EQ(input->TouchCount(), 0);
}

TEST_F(InputSdlTest, LosingFocusLetsGoOfHeldKeysAndButtons)
{
    PushKey(SDLK_z, true);
    PushKey(SDLK_LEFT, true);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&click);
    Pump();
    StepFixed(1);
    // Without these checks the expectations below could pass merely because nothing was ever held.
    ASSERT_TRUE(input->GetKey(KeyCode::Z));
    ASSERT_TRUE(input->GetMouseButton(0));
    // No step runs between this press and the loss of focus, so the system must also drop a press
    // that no frame has seen yet.
    PushKey(SDLK_x, true);   // pressed in the frame the window loses focus
    Pump();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Sent after the Pump, so it is certain to arrive behind the X press.
    sdl::Dispatch(focus);
    StepFixed(2);
    EXPECT_FALSE(input->GetKey(KeyCode::Z));
    EXPECT_FALSE(input->GetKey(KeyCode::LEFT_ARROW));
    EXPECT_FALSE(input->GetKey(KeyCode::X));
    EXPECT_FALSE(input->GetMouseButton(0));
    // Z is one of jump's keys, so the action has to be let go along with the key.
    EXPECT_FALSE(input->GetPlayer("Player0")->GetButton("jump"));
    EXPECT_FALSE(input->AnyKey());
}

TEST(SdlEventHubTest, AListenerRemovedDuringADispatchIsNotCalled)
{
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference, and filled in once the
    // second is registered. The listener reads it only during the dispatch, when it holds the real
    // id.
    uint64_t second = 0;
    const uint64_t first = sdl::AddEventListener([&](const SDL_Event&) {
        calls.push_back("first");
        sdl::RemoveEventListener(second);   // say, the system behind it was ended by this event
    });
    second = sdl::AddEventListener([&](const SDL_Event&) { calls.push_back("second"); });
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    sdl::Dispatch(e);
    // The listener refers to locals of this test, so it has to be gone before they are. The second
    // one was already removed during the dispatch.
    sdl::RemoveEventListener(first);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(InputSdlTest, VirtualControllerPlugsInDrivesActionsAndUnplugs)
{
    int connected = 0, disconnected = 0;
    input->ControllerConnected().Add([&](const Joystick&) { ++connected; });
    input->ControllerDisconnected().Add([&](const Joystick&) { ++disconnected; });
    // With as many axes and buttons as a game controller has, the SDL_CONTROLLER constants can
    // serve as raw indices below.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << SDL_GetError();
    Pump();
    StepFixed(1);
    if (connected == 0) {
        // The device is detached before the skip, since leaving the test here passes over the
        // detach further down.
        SDL_JoystickDetachVirtual(device);
        GTEST_SKIP() << "no controller mapping for virtual joysticks";
    }
    ASSERT_EQ(input->JoystickCount(), 1);
    // 32 hexadecimal digits and 4 dashes make 36 characters.
    EXPECT_EQ(input->GetJoystickAt(0)->HardwareGuid().size(), 36u);
    // SDL finds only opened joysticks by instance id, so a result here also shows that the input
    // system opened the pad.
    SDL_Joystick* js = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(js, nullptr);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, -32767);   // pushed up
    // Values set on a virtual joystick become events only when SDL updates its joysticks; Pump
    // then delivers them.
    SDL_JoystickUpdate();
    Pump();
    StepFixed(1);
    InputPlayer& p = *input->GetPlayer("Player0");
    EXPECT_TRUE(p.GetButtonDown("jump"));
    EXPECT_TRUE(p.GetButton("up"));
    p.SetVibration(0, 0.5f, 0.1f);   // the virtual pad accepts rumble; the state is ours
    EXPECT_FLOAT_EQ(input->GetJoystickAt(0)->MotorLevel(0), 0.5f);
    // A is never released before the pad goes, so unplugging must itself end the held jump.
    SDL_JoystickDetachVirtual(device);
    Pump();
    StepFixed(1);
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(input->JoystickCount(), 0);
    EXPECT_FALSE(p.GetButton("jump"));
}

TEST_F(InputSdlTest, ControllersPluggedInBeforeTheSystemExistsAreFound)
{
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0 || !SDL_IsGameController(device)) GTEST_SKIP() << "no virtual game controller";
    test::HeadlessWorld other;
    InputSystem& late = other.GetWorld().AddSystem<InputSystem>();
    // Counted before any Pump, so the pad can't have come from an event: the new system has to
    // look for attached devices itself.
    EXPECT_EQ(late.JoystickCount(), 1);
    Pump();   // the added notice SDL still sends is not a second pad
    EXPECT_EQ(late.JoystickCount(), 1);
    // The older system learns of the pad from the same Pump, as the hub serves both worlds.
    EXPECT_EQ(input->JoystickCount(), 1);
    SDL_JoystickDetachVirtual(device);
    Pump();
    EXPECT_EQ(late.JoystickCount(), 0);
}

} // namespace
} // namespace engine
