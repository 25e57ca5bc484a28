#pragma once
// Rebinding primitives over input maps: who already holds a key or element, binding with a limit on
// bindings per action, and a capture that waits for the next key press to bind.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/input/ControllerMap.hpp"
#include "engine/input/KeyCode.hpp"

namespace engine {

class InputSystem;

namespace Rebinding {

// The action whose first key is this key (looked up through the first binding with the key);
// -1 when no binding has the key, the binding is unbound or ignoredActionId, or the key is not that
// action's first key.
int ActionHoldingKey(const ControllerMap& keyboard, KeyCode key, int ignoredActionId);
// The same over joystick bindings by element name.
int ActionHoldingElement(const ControllerMap& joystick, std::string_view elementName, int ignoredActionId);
// Key names of an action's keyboard bindings, in binding order.
std::vector<KeyCode> KeysForAction(const ControllerMap& keyboard, int actionId);

// Gives the key to the action (its first binding, or a new one with a positive contribution), then
// keeps at most maxBindings bindings on the action counting this one: later extra bindings are unbound
// and, on a keyboard map, deleted.
void BindKey(ControllerMap& keyboard, KeyCode key, int actionId, int maxBindings);
// The same for a joystick element that already has a binding (none is created: false). Extra
// bindings stay in the map, unbound.
bool BindElement(ControllerMap& joystick, std::string_view elementName, int actionId, int maxBindings);

enum class CaptureStatus { WAITING, DONE, CANCELED };

// Keyboard capture, stepped once per rendered frame. The frame it starts in is skipped (the press
// that opened it is not taken). Mouse buttons and keys without a symbol are ignored. Keys that went
// down are handled in ascending code order: the cancel key ends it; excluded keys are skipped; a key
// that is another action's first key is reported to onConflict and skipped; others are bound. The first binding replaces the action's keys, a second
// joins them and ends the capture; one binding ends it once secondKeySeconds of real time have passed.
class KeyCapture {
public:
    struct Options {
        int actionId = -1;
        std::vector<KeyCode> excluded;
        KeyCode cancelKey = KeyCode::ESCAPE;
        double secondKeySeconds = 0.2;
        std::function<void(int conflictingActionId)> onConflict;
    };
    KeyCapture(ControllerMap& keyboard, Options options);

    // realSeconds: the real-time clock now.
    CaptureStatus Step(const InputSystem& input, double realSeconds);
    int BindingsMade() const { return m_Bound; }

private:
    ControllerMap& m_Map;
    Options m_Options;
    bool m_Started = false;
    int m_Bound = 0;
    double m_FirstBindSeconds = 0.0;
    CaptureStatus m_Status = CaptureStatus::WAITING;
};

} // namespace Rebinding
} // namespace engine
