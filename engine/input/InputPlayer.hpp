#pragma once
// A player of the action-mapping layer ("Player0"): named actions read from its enabled maps.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ControllerMap.hpp"
#include "engine/input/InputEdge.hpp"

namespace engine {

class InputSystem;
class Joystick;

// The element of a joystick that went down (or is held), with the side an axis was pushed to.
struct JoystickElementPress {
    int joystickId = -1;
    int elementId = -1;
    ElementType type = ElementType::BUTTON;
    int axisSign = 0;           // +1 / -1 for axes, 0 for buttons
    std::string elementName;    // "Left Stick X", "A"
    std::string name;           // buttons: the element name; axes: the side's name ("Left Stick X -")
};

class InputPlayer {
public:
    InputPlayer(InputSystem& system, int id, std::string name);

    int Id() const { return m_Id; }
    const std::string& Name() const { return m_Name; }

    // Actions. "Down"/"Up" follow the rule in InputSystem.hpp: once per rendered frame for frame code,
    // once per press for fixed-step code. Unknown names read as not held (and log once).
    bool GetButton(std::string_view action) const;
    bool GetButtonDown(std::string_view action) const;
    bool GetButtonUp(std::string_view action) const;
    bool GetButton(int actionId) const;
    bool GetButtonDown(int actionId) const;
    bool GetButtonUp(int actionId) const;
    // -1..1 from axes and keys (negative contributions subtract).
    float GetAxis(std::string_view action) const;
    // Any bound element of an enabled map (or a scripted action) held / went down.
    bool GetAnyButton() const;
    bool GetAnyButtonDown() const;

    // Maps: the keyboard map is id 0; joystick maps are made when a controller connects. An unplugged
    // controller's map leaves Maps() and comes back, rebinds and all, when a pad with its GUID connects.
    std::vector<ControllerMap*> Maps();
    ControllerMap* KeyboardMap();
    ControllerMap* FindMap(int id);
    std::vector<ControllerMap*> JoystickMaps();
    ControllerMap* MapForJoystick(int joystickId);
    // Switches every map of the player (keyboard and joysticks) on or off at once.
    void SetAllMapsEnabled(bool enabled);

    // Joysticks assigned to this player, in connection order.
    std::vector<const Joystick*> Joysticks() const;
    // The first element of the first joystick that went down this frame; nullopt when none did.
    std::optional<JoystickElementPress> FirstJoystickElementDown() const;
    std::optional<JoystickElementPress> FirstJoystickElementHeld() const;

    // Vibration of every joystick of the player: motor 0 low, 1 high frequency, 2 and 3 the triggers.
    // level 0..1; durationSeconds < 0 keeps it until changed or stopped.
    void SetVibration(int motor, float level, float durationSeconds = -1.0f);
    void StopVibration();

private:
    template <class Pred>
    std::optional<JoystickElementPress> FirstJoystickElement(Pred pred) const;
    friend class InputSystem;
    struct ActionState {
        InputEdge edge;
        float value = 0.0f;
        int scriptedHolds = 0;   // presses by scripted input still held
    };
    const ActionState* State(int actionId) const;
    int ResolveAction(std::string_view action) const;

    InputSystem& m_System;
    int m_Id = 0;
    std::string m_Name;
    std::vector<std::unique_ptr<ControllerMap>> m_Maps;
    // Maps of unplugged controllers, kept with their rebinds until a pad with the same GUID returns.
    std::vector<std::unique_ptr<ControllerMap>> m_UnpluggedMaps;
    std::vector<int> m_JoystickIds;
    std::vector<ActionState> m_Actions;   // indexed by action id
    int m_NextMapId = 1;
    InputEdge m_Any;
};

} // namespace engine
