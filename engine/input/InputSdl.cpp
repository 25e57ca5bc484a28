// SDL2 glue of the input system: events from the window loop, controllers, rumble, cursor.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/app/SdlEventHub.hpp"
#include "engine/input/InputSystemImpl.hpp"

namespace engine {
namespace {
// Maps an SDL key code to the engine's KeyCode. Codes without a counterpart become NONE, which
// Handle drops.
KeyCode FromSdlKey(SDL_Keycode k)
{
    // Printable ASCII keeps its value, with capitals folded to lower case: 'A' (65) becomes 97,
    // the same key as 'a'.
    if (k >= 32 && k <= 126) {
        if (k >= 'A' && k <= 'Z') k += 'a' - 'A';
        return static_cast<KeyCode>(k);
    }
    // Each range is carried over by its offset, so F5 becomes F1 + 4; this needs the KeyCode
    // members to be consecutive too. SDL does not number F13 right after F12, hence two ranges,
    // and it puts keypad 0 after 9, hence its own case below.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    if (k >= SDLK_F13 && k <= SDLK_F15) return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (k - SDLK_F13));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::KEYPAD1) + (k - SDLK_KP_1));
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::BACKSPACE;
    case SDLK_TAB: return KeyCode::TAB;
    case SDLK_CLEAR: return KeyCode::CLEAR;
    case SDLK_RETURN: return KeyCode::RETURN;
    case SDLK_PAUSE: return KeyCode::PAUSE;
    case SDLK_ESCAPE: return KeyCode::ESCAPE;
    case SDLK_DELETE: return KeyCode::DELETE;
    case SDLK_KP_0: return KeyCode::KEYPAD0;
    case SDLK_KP_PERIOD: return KeyCode::KEYPAD_PERIOD;
    case SDLK_KP_DIVIDE: return KeyCode::KEYPAD_DIVIDE;
    case SDLK_KP_MULTIPLY: return KeyCode::KEYPAD_MULTIPLY;
    case SDLK_KP_MINUS: return KeyCode::KEYPAD_MINUS;
    case SDLK_KP_PLUS: return KeyCode::KEYPAD_PLUS;
    case SDLK_KP_ENTER: return KeyCode::KEYPAD_ENTER;
    case SDLK_KP_EQUALS: return KeyCode::KEYPAD_EQUALS;
    case SDLK_UP: return KeyCode::UP_ARROW;
    case SDLK_DOWN: return KeyCode::DOWN_ARROW;
    case SDLK_RIGHT: return KeyCode::RIGHT_ARROW;
    case SDLK_LEFT: return KeyCode::LEFT_ARROW;
    case SDLK_INSERT: return KeyCode::INSERT;
    case SDLK_HOME: return KeyCode::HOME;
    case SDLK_END: return KeyCode::END;
    case SDLK_PAGEUP: return KeyCode::PAGE_UP;
    case SDLK_PAGEDOWN: return KeyCode::PAGE_DOWN;
    case SDLK_NUMLOCKCLEAR: return KeyCode::NUMLOCK;
    case SDLK_CAPSLOCK: return KeyCode::CAPS_LOCK;
    case SDLK_SCROLLLOCK: return KeyCode::SCROLL_LOCK;
    case SDLK_RSHIFT: return KeyCode::RIGHT_SHIFT;
    case SDLK_LSHIFT: return KeyCode::LEFT_SHIFT;
    case SDLK_RCTRL: return KeyCode::RIGHT_CONTROL;
    case SDLK_LCTRL: return KeyCode::LEFT_CONTROL;
    case SDLK_RALT: return KeyCode::RIGHT_ALT;
    case SDLK_LALT: return KeyCode::LEFT_ALT;
    case SDLK_RGUI: return KeyCode::RIGHT_COMMAND;
    case SDLK_LGUI: return KeyCode::LEFT_COMMAND;
    case SDLK_MODE: return KeyCode::ALT_GR;
    case SDLK_HELP: return KeyCode::HELP;
    case SDLK_PRINTSCREEN: return KeyCode::PRINT;
    case SDLK_SYSREQ: return KeyCode::SYS_REQ;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::MENU;
    default: return KeyCode::NONE;
    }
}

// SDL counts left, middle, right from 1, while here right is 1 and middle is 2, so subtracting one
// would swap them. Other buttons give -1 and are ignored by Handle.
int FromSdlButton(uint8_t b)
{
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// SDL names the face buttons by the Xbox layout, so A is the bottom one and Y the top one whatever
// is printed on the pad. Buttons not listed give -1.
int FromSdlControllerButton(uint8_t b)
{
    using E = GamepadElement;
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(E::ACTION_BOTTOM);
    case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(E::ACTION_RIGHT);
    case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(E::ACTION_LEFT);
    case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(E::ACTION_TOP);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(E::LEFT_SHOULDER);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(E::RIGHT_SHOULDER);
    case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(E::BACK);
    case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(E::START);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return static_cast<int>(E::LEFT_STICK_BUTTON);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return static_cast<int>(E::RIGHT_STICK_BUTTON);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(E::DPAD_UP);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(E::DPAD_RIGHT);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(E::DPAD_DOWN);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(E::DPAD_LEFT);
    case SDL_CONTROLLER_BUTTON_GUIDE: return static_cast<int>(E::GUIDE);
    default: return -1;
    }
}

std::string GuidText(SDL_JoystickGUID guid)
{
    // 16 bytes make 32 hex digits; with 4 dashes and the terminator that is 37 characters. The
    // bytes are printed in stored order, without swapping.
    char out[37];
    const uint8_t* d = guid.data;
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", d[0], d[1], d[2],
                  d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13], d[14], d[15]);
    return out;
}

// False also for a window with no area, so callers keep the last usable screen size. When the
// window is unknown, w and h are left as they were.
bool WindowSize(uint32_t windowId, int& w, int& h)
{
    SDL_Window* win = SDL_GetWindowFromID(windowId);
    if (!win) return false;
    SDL_GetWindowSize(win, &w, &h);
    return w > 0 && h > 0;
}
} // namespace

void InputSdlBridge::OpenController(InputSystem& s, int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    // A device index shifts as pads come and go, while the instance id stays with a pad for as
    // long as it is connected. Later events carry the instance id, so the table is keyed by it.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (s.m_Impl->sdlToJoystick.count(instance)) return;   // SDL reports pads present at start-up again
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_Joystick* js = SDL_GameControllerGetJoystick(c);
    auto j = std::make_unique<Joystick>();
    const char* name = SDL_GameControllerName(c);
    // SDL may have no name for a pad and return null, which must not reach std::string.
    j->m_Name = name ? name : "Controller";
    j->m_HardwareGuid = GuidText(SDL_JoystickGetGUID(js));
    j->m_Device = c;
    // Takes the next id before ConnectJoystick runs, so the entry is right only as long as that
    // call gives this same id to the pad.
    s.m_Impl->sdlToJoystick[SDL_JoystickInstanceID(js)] = s.m_NextJoystickId;
    s.ConnectJoystick(std::move(j));
}

// Takes in the pads and window size that already exist, then subscribes to events. The listener
// holds a reference to system, so Unlisten must be called with the returned token before the
// system is destroyed.
uint64_t InputSdlBridge::Listen(InputSystem& system)
{
    // Pads plugged in before this system existed, and the window already open.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(system, i);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
            int width = 0, height = 0;
            SDL_GetWindowSize(w, &width, &height);
            system.SetScreenSize(width, height);
        }
    }
    return sdl::AddEventListener([&system](const SDL_Event& e) { Handle(system, &e); });
}

void InputSdlBridge::Unlisten(uint64_t token) { sdl::RemoveEventListener(token); }

// raw must point to an SDL_Event. Positions are turned from SDL's top-left origin to a bottom-left
// one before they are passed on.
void InputSdlBridge::Handle(InputSystem& s, const void* raw)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    InputSystem::Impl& im = *s.m_Impl;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat of a held key would otherwise count as further presses.
        if (e.key.repeat) break;
        KeyCode k = FromSdlKey(e.key.keysym.sym);
        if (k == KeyCode::NONE) break;
        if (e.type == SDL_KEYDOWN) s.PressKey(k);
        else s.ReleaseKey(k);
        break;
    }
    case SDL_TEXTINPUT: s.TypeText(e.text.text); break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;   // SDL's copy of a finger: the touch itself counts
        int w = 0, h = 0;
        // The size is refreshed first because the flip below depends on it: at height 720, a y of
        // 100 from the top becomes 620 from the bottom.
        if (WindowSize(e.motion.windowID, w, h)) s.SetScreenSize(w, h);
        s.MoveMouse({static_cast<float>(e.motion.x), static_cast<float>(s.ScreenHeight() - e.motion.y)});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = FromSdlButton(e.button.button);
        if (b < 0) break;
        // Moves the pointer before the button changes, so the press is handled with the position
        // of the click even if no motion event came before it.
        s.MoveMouse({static_cast<float>(e.button.x), static_cast<float>(s.ScreenHeight() - e.button.y)});
        if (e.type == SDL_MOUSEBUTTONDOWN) s.PressMouseButton(b);
        else s.ReleaseMouseButton(b);
        break;
    }
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) s.ScrollMouse(static_cast<float>(e.wheel.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;   // a finger SDL made from the mouse
        // SDL gives finger positions as fractions of the window: on a 1280 by 720 screen, (0.25,
        // 0.25) becomes (320, 540).
        Vec2 p{e.tfinger.x * static_cast<float>(s.ScreenWidth()), (1.0f - e.tfinger.y) * static_cast<float>(s.ScreenHeight())};
        if (e.type == SDL_FINGERDOWN) s.TouchDown(e.tfinger.fingerId, p);
        else if (e.type == SDL_FINGERMOTION) s.TouchMove(e.tfinger.fingerId, p);
        else s.TouchUp(e.tfinger.fingerId, p);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
            int w = 0, h = 0;
            if (WindowSize(e.window.windowID, w, h)) s.SetScreenSize(w, h);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything(s);
        break;
    // For this event alone, which is a device index; in the removal, button and axis events it is
    // an instance id.
    case SDL_CONTROLLERDEVICEADDED: OpenController(s, e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = im.sdlToJoystick.find(e.cdevice.which);
        if (it == im.sdlToJoystick.end()) break;
        // The id is copied out because erasing the entry invalidates it.
        const int id = it->second;
        im.sdlToJoystick.erase(it);
        s.RemoveJoystick(id);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = im.sdlToJoystick.find(e.cbutton.which);
        const int element = FromSdlControllerButton(e.cbutton.button);
        // Events from pads that were never opened here, and buttons without an element, are
        // dropped.
        if (it == im.sdlToJoystick.end() || element < 0) break;
        s.SetJoystickButton(it->second, element, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = im.sdlToJoystick.find(e.caxis.which);
        if (it == im.sdlToJoystick.end()) break;
        // Scales SDL's 16-bit range so that 32767 becomes 1.0. Triggers start from 0 and keep
        // their sign; only the two vertical stick axes are negated below, as SDL reports down as
        // positive.
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        int element = -1;
        using E = GamepadElement;
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: element = static_cast<int>(E::LEFT_STICK_X); break;
        case SDL_CONTROLLER_AXIS_LEFTY: element = static_cast<int>(E::LEFT_STICK_Y); v = -v; break;   // up is positive
        case SDL_CONTROLLER_AXIS_RIGHTX: element = static_cast<int>(E::RIGHT_STICK_X); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: element = static_cast<int>(E::RIGHT_STICK_Y); v = -v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: element = static_cast<int>(E::LEFT_TRIGGER); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: element = static_cast<int>(E::RIGHT_TRIGGER); break;
        default: break;
        }
        if (element >= 0) s.SetJoystickAxis(it->second, element, v);
        break;
    }
    default: break;
    }
}

// Keys and buttons let go in another window never send their release here: let go of them all.
void InputSdlBridge::ReleaseEverything(InputSystem& s)
{
    InputSystem::Impl& im = *s.m_Impl;
    // Works out the state an input will have once the queued events are applied, as the stored
    // held flag does not include them yet. A key stored as up with a press in the queue counts as
    // held and gets a release; one stored as held with its release already queued gets no second
    // one.
    auto lastState = [](const std::vector<InputSystem::Impl::ButtonEvent>& queue, int64_t key, bool held) {
        for (const auto& ev : queue) {
            if (ev.key == key) held = ev.down;
        }
        return held;
    };
    std::vector<int64_t> keys;
    for (const auto& [code, edge] : im.keys) {
        // Mouse button codes are left out here, since the loop over im.mouse below releases the
        // buttons.
        if (code < static_cast<int32_t>(KeyCode::MOUSE0) || code > static_cast<int32_t>(KeyCode::MOUSE6)) keys.push_back(code);
    }
    // A key pressed for the first time since the last update may exist only in the queue. Codes
    // are gathered into a list of their own, so ReleaseKey does not run while im.keys or the queue
    // is being walked.
    for (const auto& ev : im.keyEvents) keys.push_back(ev.key);
    // unique removes only neighbouring duplicates, so the list has to be sorted first; without
    // this a key found in both places would be released twice.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (int64_t key : keys) {
        auto it = im.keys.find(static_cast<int32_t>(key));
        // A key with no stored entry starts as not held, which leaves the decision to its queued
        // events.
        if (lastState(im.keyEvents, key, it != im.keys.end() && it->second.held)) s.ReleaseKey(static_cast<KeyCode>(key));
    }
    for (int b = 0; b < static_cast<int>(im.mouse.size()); ++b) {
        if (lastState(im.mouseEvents, b, im.mouse[static_cast<size_t>(b)].held)) s.ReleaseMouseButton(b);
    }
}

// Motors 0 and 1 are the low and high frequency ones, 2 and 3 the left and right triggers. Does
// nothing for a null device, or once the controller subsystem is shut down and the handle is no
// longer valid.
void InputSdlBridge::Rumble(void* device, const std::array<float, 4>& motors, uint32_t milliseconds)
{
    if (!device || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    auto* c = static_cast<SDL_GameController*>(device);
    // Levels must lie in 0..1, since converting a float outside the range of Uint16 is undefined.
    // The fraction is cut off: 0.5 gives 32767.
    auto level = [](float v) { return static_cast<Uint16>(v * 65535.0f); };
    SDL_GameControllerRumble(c, level(motors[0]), level(motors[1]), milliseconds);
    SDL_GameControllerRumbleTriggers(c, level(motors[2]), level(motors[3]), milliseconds);
}

void InputSdlBridge::CloseDevice(void* device)
{
    // SDL closes its controllers itself when the subsystem shuts down, so closing the handle after
    // that would touch freed memory.
    if (device && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(static_cast<SDL_GameController*>(device));
}

void InputSdlBridge::ShowCursor(bool visible)
{
    // Without SDL video, as in a run with no window, there is no cursor to change and the call
    // does nothing.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void InputSdlBridge::TextInput(bool on)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // SDL sends SDL_TEXTINPUT events only while text input is on, so this decides whether Handle
    // has text to pass to TypeText.
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

} // namespace engine
