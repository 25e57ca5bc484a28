#pragma once
// Input maps of a player: the keyboard map (id 0) and one map per joystick, each an ordered list of
// bindings from a key or controller element to an action.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.hpp"

namespace engine {

enum class MapKind { KEYBOARD, JOYSTICK };
enum class ElementType { AXIS, BUTTON };
enum class AxisRange { FULL, POSITIVE, NEGATIVE };
enum class AxisContribution { POSITIVE, NEGATIVE };

struct InputBinding {
    int actionId = -1;   // -1: unbound
    AxisContribution contribution = AxisContribution::POSITIVE;
    ElementType elementType = ElementType::BUTTON;
    AxisRange axisRange = AxisRange::FULL;
    KeyCode keyCode = KeyCode::NONE;   // keyboard maps
    int elementId = -1;                // joystick maps (see Joystick.hpp for the element ids)
    std::string elementName;           // joystick maps; operations address joystick bindings by it
};

// A plain value: copies keep their bindings and the hardware GUID they were made for.
class ControllerMap {
public:
    ControllerMap() = default;
    ControllerMap(MapKind kind, int id) : m_Kind(kind), m_Id(id) {}

    MapKind Kind() const { return m_Kind; }
    int Id() const { return m_Id; }
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    // Instance id of the attached joystick, -1 when none (a saved copy, or a keyboard map).
    int JoystickId() const { return m_JoystickId; }
    void SetJoystickId(int id) { m_JoystickId = id; }
    // The 36-character hardware GUID text the map was made for (joystick maps).
    const std::string& HardwareGuid() const { return m_HardwareGuid; }
    void SetHardwareGuid(std::string guid) { m_HardwareGuid = std::move(guid); }

    const std::vector<InputBinding>& Bindings() const { return m_Bindings; }
    std::vector<InputBinding>& Bindings() { return m_Bindings; }
    InputBinding& CreateBinding(InputBinding binding);
    // False for an index out of range.
    bool DeleteBinding(size_t index);
    // Deletes every binding the predicate accepts; answers how many went.
    size_t DeleteBindingsWhere(const std::function<bool(const InputBinding&)>& pred);
    void ClearBindings() { m_Bindings.clear(); }

    InputBinding* FirstWithKey(KeyCode key);
    InputBinding* FirstWithElementName(std::string_view name);
    const InputBinding* FirstWithKey(KeyCode key) const;
    const InputBinding* FirstWithElementName(std::string_view name) const;

private:
    MapKind m_Kind = MapKind::KEYBOARD;
    int m_Id = 0;
    bool m_Enabled = true;
    int m_JoystickId = -1;
    std::string m_HardwareGuid;
    std::vector<InputBinding> m_Bindings;
};

} // namespace engine
