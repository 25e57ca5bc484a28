/*
 * Holds the fixed table of gamepad elements, with lookup by id or name, and answers a joystick's
 * latched element values, treating unknown ids as zero.
 */
#include "engine/input/Joystick.hpp"

#include <cmath>

namespace engine {
namespace {
constexpr float kHeldThreshold = 0.5f;

// Rows must stay in id order without gaps, because the lookup by id uses the id as the array
// index.
constexpr GamepadElementInfo kElements[kGamepadElementCount] = {
    {0, true, "Left Stick X", "Left Stick X +", "Left Stick X -", "Left Stick X"},
    {1, true, "Left Stick Y", "Left Stick Y +", "Left Stick Y -", "Left Stick Y"},
    {2, true, "Right Stick X", "Right Stick X +", "Right Stick X -", "Right Stick X"},
    {3, true, "Right Stick Y", "Right Stick Y +", "Right Stick Y -", "Right Stick Y"},
    {4, true, "Left Trigger", "Left Trigger", "", "Left Shoulder 2"},
    {5, true, "Right Trigger", "Right Trigger", "", "Right Shoulder 2"},
    {6, false, "A", "A", "", "Action Bottom Row 1"},
    {7, false, "B", "B", "", "Action Bottom Row 2"},
    {8, false, "X", "X", "", "Action Top Row 1"},
    {9, false, "Y", "Y", "", "Action Top Row 2"},
    {10, false, "Left Shoulder", "Left Shoulder", "", "Left Shoulder 1"},
    {11, false, "Right Shoulder", "Right Shoulder", "", "Right Shoulder 1"},
    {12, false, "Back", "Back", "", "Center 1"},
    {13, false, "Start", "Start", "", "Center 2"},
    {14, false, "Left Stick Button", "Left Stick Button", "", "Left Stick Button"},
    {15, false, "Right Stick Button", "Right Stick Button", "", "Right Stick Button"},
    {16, false, "D-Pad Up", "D-Pad Up", "", "D-Pad Up"},
    {17, false, "D-Pad Right", "D-Pad Right", "", "D-Pad Right"},
    {18, false, "D-Pad Down", "D-Pad Down", "", "D-Pad Down"},
    {19, false, "D-Pad Left", "D-Pad Left", "", "D-Pad Left"},
    {20, false, "Guide", "Guide", "", "Center 3"},
};
} // namespace

// The pointer refers to the static table, so it stays valid for the whole run and must not be
// freed.
const GamepadElementInfo* FindGamepadElement(int id)
{
    if (id < 0 || id >= kGamepadElementCount) return nullptr;
    return &kElements[id];
}

const GamepadElementInfo* FindGamepadElement(std::string_view name)
{
    for (const GamepadElementInfo& e : kElements) {
        // Compares the full text, case included, so "left trigger" does not find "Left Trigger".
        if (e.name == name) return &e;
    }
    return nullptr;
}

float Joystick::Value(int elementId) const
{
    if (elementId < 0 || elementId >= kGamepadElementCount) return 0.0f;
    return m_Values[static_cast<size_t>(elementId)];
}

// The absolute value makes both directions count: -0.6 is held, 0.4 is not. This limit is fixed
// and does not follow InputConfig::pressThreshold.
bool Joystick::IsElementHeld(int elementId) const { return std::fabs(Value(elementId)) >= kHeldThreshold; }

} // namespace engine
