/*
 * Changes which action a key or joystick element triggers by editing the bindings of a
 * ControllerMap in place. KeyCapture::Step takes the keys pressed this frame, uses
 * ActionHoldingKey to refuse another action's first key, and hands accepted keys to BindKey, which
 * trims the action's surplus bindings through LimitDuplicates. An actionId of -1 marks a binding
 * as unbound.
 */
#include "engine/input/Rebinding.hpp"

#include <algorithm>

#include "engine/input/InputSystem.hpp"

namespace engine::Rebinding {
namespace {
// Unbinds surplus bindings of the action but spares the one just changed. That one is not counted,
// hence the >= test: with a limit of 2 the first other binding stays (1 >= 2 is false) and the
// second is unbound.
template <class Same>
void LimitDuplicates(ControllerMap& map, int actionId, int maxBindings, Same isChanged)
{
    int others = 0;
    for (InputBinding& b : map.Bindings()) {
        if (b.actionId != actionId || isChanged(b)) continue;
        if (++others >= maxBindings) b.actionId = -1;
    }
    // Deletion waits until the loop over the bindings has ended, and also removes bindings that
    // were unbound earlier. Joystick maps keep theirs because BindElement can reuse an element's
    // binding but not create one.
    if (map.Kind() == MapKind::KEYBOARD) map.DeleteBindingsWhere([](const InputBinding& b) { return b.actionId == -1; });
}

// Mouse buttons click the menu that runs the capture; a key without a symbol has no name to save.
bool IsCapturable(KeyCode key)
{
    const auto code = static_cast<int32_t>(key);
    return key != KeyCode::NONE && (code < static_cast<int32_t>(KeyCode::MOUSE0) || code > static_cast<int32_t>(KeyCode::MOUSE6));
}
} // namespace

int ActionHoldingKey(const ControllerMap& keyboard, KeyCode key, int ignoredActionId)
{
    const InputBinding* b = keyboard.FirstWithKey(key);
    if (!b || b->actionId < 0 || b->actionId == ignoredActionId) return -1;
    // Compares with the action's first binding: if action 5 has W and then UpArrow, W answers 5
    // but UpArrow answers -1, so a capture may take UpArrow over.
    for (const InputBinding& other : keyboard.Bindings()) {
        if (other.actionId == b->actionId) return other.keyCode == key ? b->actionId : -1;
    }
    return -1;
}

int ActionHoldingElement(const ControllerMap& joystick, std::string_view elementName, int ignoredActionId)
{
    const InputBinding* b = joystick.FirstWithElementName(elementName);
    if (!b || b->actionId < 0 || b->actionId == ignoredActionId) return -1;
    for (const InputBinding& other : joystick.Bindings()) {
        if (other.actionId == b->actionId) return other.elementName == elementName ? b->actionId : -1;
    }
    return -1;
}

std::vector<KeyCode> KeysForAction(const ControllerMap& keyboard, int actionId)
{
    std::vector<KeyCode> out;
    for (const InputBinding& b : keyboard.Bindings()) {
        if (b.actionId == actionId) out.push_back(b.keyCode);
    }
    return out;
}

void BindKey(ControllerMap& keyboard, KeyCode key, int actionId, int maxBindings)
{
    if (InputBinding* b = keyboard.FirstWithKey(key)) {
        // Reusing the binding takes the key from its former action; resetting the contribution
        // keeps a negative one from carrying over.
        b->actionId = actionId;
        b->contribution = AxisContribution::POSITIVE;
    } else {
        InputBinding nb;
        nb.actionId = actionId;
        nb.keyCode = key;
        keyboard.CreateBinding(nb);
    }
    LimitDuplicates(keyboard, actionId, std::max(1, maxBindings), [key](const InputBinding& b) { return b.keyCode == key; });
}

bool BindElement(ControllerMap& joystick, std::string_view elementName, int actionId, int maxBindings)
{
    InputBinding* b = joystick.FirstWithElementName(elementName);
    if (b) {
        b->actionId = actionId;
        b->contribution = AxisContribution::POSITIVE;
    }
    LimitDuplicates(joystick, actionId, std::max(1, maxBindings),
                    [elementName](const InputBinding& other) { return other.elementName == elementName; });
    return b != nullptr;
}

// The map is held by reference, so it must outlive the capture.
KeyCapture::KeyCapture(ControllerMap& keyboard, Options options) : m_Map(keyboard), m_Options(std::move(options)) {}

CaptureStatus KeyCapture::Step(const InputSystem& input, double realSeconds)
{
    if (m_Status != CaptureStatus::WAITING) return m_Status;
    if (!m_Started) {
        m_Started = true;
        return m_Status;
    }
    if (input.AnyKeyDown()) {
        for (KeyCode key : AllKeyCodes()) {
            if (!input.GetKeyDown(key) || !IsCapturable(key)) continue;
            // Tested before the pressed key is bound, so cancel wins over lower codes: Tab (9) and
            // Escape (27) going down in one frame cancel without binding Tab.
            if (input.GetKeyDown(m_Options.cancelKey)) return m_Status = CaptureStatus::CANCELED;
            if (std::find(m_Options.excluded.begin(), m_Options.excluded.end(), key) != m_Options.excluded.end()) continue;
            if (int other = ActionHoldingKey(m_Map, key, m_Options.actionId); other >= 0) {
                if (m_Options.onConflict) m_Options.onConflict(other);
                continue;
            }
            // If the action had Space, pressing W uses limit 1 and drops Space; UpArrow then uses
            // limit 2 and W stays.
            BindKey(m_Map, key, m_Options.actionId, m_Bound > 0 ? 2 : 1);
            if (++m_Bound == 1) m_FirstBindSeconds = realSeconds;
            if (m_Bound >= 2) return m_Status = CaptureStatus::DONE;
        }
    }
    // A first binding made at 10.0 s with the default 0.2 ends the capture at the first step later
    // than 10.2 s. Before a first binding there is no time limit.
    if (m_Bound == 1 && realSeconds - m_FirstBindSeconds > m_Options.secondKeySeconds) m_Status = CaptureStatus::DONE;
    return m_Status;
}

} // namespace engine::Rebinding
