#pragma once
// Private state of InputSystem, shared with its SDL bridge.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/input/InputEdge.hpp"
#include "engine/input/InputSystem.hpp"

namespace engine {

struct InputSystem::Impl {
    struct ButtonEvent {
        int64_t key = 0;
        bool down = false;
    };
    struct AxisEvent {
        int joystickId = 0;
        int elementId = 0;
        float value = 0.0f;
    };
    enum class TouchEventKind { DOWN, MOVE, UP, CANCEL };
    struct TouchEvent {
        int64_t fingerId = 0;
        TouchEventKind kind = TouchEventKind::DOWN;
        Vec2 position;
    };

    std::vector<ButtonEvent> keyEvents;
    std::vector<ButtonEvent> mouseEvents;
    std::vector<ButtonEvent> joystickButtonEvents;   // key: joystick id * 64 + element
    std::vector<AxisEvent> axisEvents;
    std::vector<ButtonEvent> actionEvents;           // key: player index * 4096 + action id
    std::vector<TouchEvent> touchEvents;
    std::string pendingText;
    float pendingWheel = 0.0f;

    std::unordered_map<int32_t, InputEdge> keys;
    std::array<InputEdge, 7> mouse{};
    // Per joystick: two edges per element (index 2e: pressed or pushed positive; 2e + 1: pushed negative).
    std::map<int, std::array<InputEdge, kGamepadElementCount * 2>> joystickEdges;
    InputEdge anyKey;       // held: some key is held
    InputEdge anyKeyDown;   // pulsed when some key went down

    uint64_t sdlListener = 0;
    std::unordered_map<int32_t, int> sdlToJoystick;   // SDL instance id -> our joystick id
    std::vector<std::string> unknownActionsLogged;
    bool touchRangeLogged = false;
};

// SDL glue (InputSdl.cpp); no-ops when SDL never started.
struct InputSdlBridge {
    static uint64_t Listen(InputSystem& system);
    static void Handle(InputSystem& system, const void* sdlEvent);
    static void OpenController(InputSystem& system, int deviceIndex);
    static void ReleaseEverything(InputSystem& system);
    static void Unlisten(uint64_t token);
    static void Rumble(void* device, const std::array<float, 4>& motors, uint32_t milliseconds);
    static void CloseDevice(void* device);
    static void ShowCursor(bool visible);
    static void TextInput(bool on);
};

} // namespace engine
