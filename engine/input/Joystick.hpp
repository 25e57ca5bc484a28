#pragma once
// A connected game controller (SDL game controller layout) and its element table.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Element ids of every controller; the names below are the ones bindings and pictures use.
enum class GamepadElement : int {
    LEFT_STICK_X = 0, LEFT_STICK_Y = 1, RIGHT_STICK_X = 2, RIGHT_STICK_Y = 3,
    LEFT_TRIGGER = 4, RIGHT_TRIGGER = 5,
    ACTION_BOTTOM = 6, ACTION_RIGHT = 7, ACTION_LEFT = 8, ACTION_TOP = 9,
    LEFT_SHOULDER = 10, RIGHT_SHOULDER = 11, BACK = 12, START = 13,
    LEFT_STICK_BUTTON = 14, RIGHT_STICK_BUTTON = 15,
    DPAD_UP = 16, DPAD_RIGHT = 17, DPAD_DOWN = 18, DPAD_LEFT = 19, GUIDE = 20,
};
constexpr int kGamepadElementCount = 21;

struct GamepadElementInfo {
    int id = 0;
    bool isAxis = false;
    std::string_view name;           // "A", "Left Stick X", "D-Pad Up"...
    std::string_view positiveName;   // axes: the side pushed positive ("Left Stick X +"); buttons: the name
    std::string_view negativeName;   // axes: "Left Stick X -"; buttons: empty
    std::string_view templateName;   // the gamepad-template name ("Action Bottom Row 1"...)
};
// nullptr for an id outside 0..kGamepadElementCount-1.
const GamepadElementInfo* FindGamepadElement(int id);
const GamepadElementInfo* FindGamepadElement(std::string_view name);

class Joystick {
public:
    int Id() const { return m_Id; }   // instance id, unique for the program run
    const std::string& Name() const { return m_Name; }
    // Hardware type GUID as 8-4-4-4-12 lower-case hex groups.
    const std::string& HardwareGuid() const { return m_HardwareGuid; }
    // Axes in -1..1 (sticks: x right, y up; triggers 0..1); buttons 0 or 1.
    float Value(int elementId) const;
    bool IsElementHeld(int elementId) const;   // buttons pressed, axes past the press threshold
    float MotorLevel(int motor) const { return motor >= 0 && motor < 4 ? m_Motors[motor] : 0.0f; }
    bool IsVirtual() const { return m_Device == nullptr; }

private:
    friend class InputSystem;
    friend struct InputSdlBridge;
    int m_Id = 0;
    std::string m_Name;
    std::string m_HardwareGuid;
    void* m_Device = nullptr;   // SDL_GameController*, none for scripted joysticks
    std::array<float, kGamepadElementCount> m_Values{};
    std::array<float, 4> m_Motors{};
    std::array<double, 4> m_MotorSecondsLeft{-1, -1, -1, -1};   // -1: until stopped
    double m_RumbleRearmSeconds = 0.0;
};

} // namespace engine
