/*
 * Answers questions about one player's actions, maps and joysticks, mostly by reading edges and
 * values that are updated elsewhere. A query by name goes through ResolveAction to an id and then
 * through State to an entry that may be absent, so an unknown action reads as released or 0.
 * Joystick queries start from the ids in m_JoystickIds and look each one up in the system at call
 * time, so a lookup can come back empty. Map pointers handed out stay owned by m_Maps.
 */
#include "engine/input/InputPlayer.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/InputSystemImpl.hpp"

namespace engine {

InputPlayer::InputPlayer(InputSystem& system, int id, std::string name) : m_System(system), m_Id(id), m_Name(std::move(name)) {}

int InputPlayer::ResolveAction(std::string_view action) const
{
    int id = m_System.ActionId(action);
    if (id < 0) {
        // The list belongs to the input system, not the player, so a name that one player has
        // already reported stays quiet for the others too.
        auto& logged = m_System.m_Impl->unknownActionsLogged;
        if (std::find(logged.begin(), logged.end(), action) == logged.end()) {
            logged.emplace_back(action);
            Log::Warning("input: no action named '" + std::string(action) + "'");
        }
    }
    return id;
}

// Bounds check shared by the action queries: the negative id that ResolveAction returns for an
// unknown name ends here as nullptr. The pointer leads into m_Actions, so it must not be kept
// across a resize of that vector.
const InputPlayer::ActionState* InputPlayer::State(int actionId) const
{
    if (actionId < 0 || static_cast<size_t>(actionId) >= m_Actions.size()) return nullptr;
    return &m_Actions[static_cast<size_t>(actionId)];
}

bool InputPlayer::GetButton(int actionId) const
{
    const ActionState* s = State(actionId);
    return s && s->edge.held;
}

bool InputPlayer::GetButtonDown(int actionId) const
{
    const ActionState* s = State(actionId);
    return s && s->edge.WentDown();
}

bool InputPlayer::GetButtonUp(int actionId) const
{
    const ActionState* s = State(actionId);
    return s && s->edge.WentUp();
}

bool InputPlayer::GetButton(std::string_view action) const { return GetButton(ResolveAction(action)); }
bool InputPlayer::GetButtonDown(std::string_view action) const { return GetButtonDown(ResolveAction(action)); }
bool InputPlayer::GetButtonUp(std::string_view action) const { return GetButtonUp(ResolveAction(action)); }

float InputPlayer::GetAxis(std::string_view action) const
{
    const ActionState* s = State(ResolveAction(action));
    return s ? s->value : 0.0f;
}

bool InputPlayer::GetAnyButton() const { return m_Any.held; }
bool InputPlayer::GetAnyButtonDown() const { return m_Any.WentDown(); }

std::vector<ControllerMap*> InputPlayer::Maps()
{
    std::vector<ControllerMap*> out;
    for (auto& m : m_Maps) out.push_back(m.get());
    return out;
}

ControllerMap* InputPlayer::KeyboardMap()
{
    for (auto& m : m_Maps) {
        if (m->Kind() == MapKind::KEYBOARD) return m.get();
    }
    return nullptr;
}

// Searches m_Maps alone, so the map of an unplugged controller, parked in m_UnpluggedMaps, is not
// found until it returns.
ControllerMap* InputPlayer::FindMap(int id)
{
    for (auto& m : m_Maps) {
        if (m->Id() == id) return m.get();
    }
    return nullptr;
}

std::vector<ControllerMap*> InputPlayer::JoystickMaps()
{
    std::vector<ControllerMap*> out;
    for (auto& m : m_Maps) {
        if (m->Kind() == MapKind::JOYSTICK) out.push_back(m.get());
    }
    return out;
}

ControllerMap* InputPlayer::MapForJoystick(int joystickId)
{
    for (auto& m : m_Maps) {
        if (m->Kind() == MapKind::JOYSTICK && m->JoystickId() == joystickId) return m.get();
    }
    return nullptr;
}

void InputPlayer::SetAllMapsEnabled(bool enabled)
{
    for (auto& m : m_Maps) m->SetEnabled(enabled);
}

std::vector<const Joystick*> InputPlayer::Joysticks() const
{
    std::vector<const Joystick*> out;
    for (int id : m_JoystickIds) {
        // An id the system cannot find is skipped, so the result may be shorter than
        // m_JoystickIds.
        if (const Joystick* j = m_System.FindJoystick(id)) out.push_back(j);
    }
    return out;
}

namespace {
// element must be an id that FindGamepadElement knows, because info is read without a null check;
// the one caller stays below kGamepadElementCount. Side 0 is the positive direction and side 1 the
// negative one.
JoystickElementPress MakePress(const Joystick& j, int element, int side)
{
    const GamepadElementInfo* info = FindGamepadElement(element);
    JoystickElementPress p;
    p.joystickId = j.Id();
    p.elementId = element;
    p.type = info->isAxis ? ElementType::AXIS : ElementType::BUTTON;
    p.axisSign = info->isAxis ? (side == 0 ? 1 : -1) : 0;
    p.elementName = std::string(info->name);
    p.name = std::string(side == 0 ? info->positiveName : info->negativeName);
    return p;
}
} // namespace

// Looks at the player's first joystick only. The lowest element id that satisfies pred wins, and
// its positive side is tried before its negative one.
template <class Pred>
std::optional<JoystickElementPress> InputPlayer::FirstJoystickElement(Pred pred) const
{
    if (m_JoystickIds.empty()) return std::nullopt;
    const int id = m_JoystickIds.front();
    const Joystick* j = m_System.FindJoystick(id);
    auto it = m_System.m_Impl->joystickEdges.find(id);
    if (!j || it == m_System.m_Impl->joystickEdges.end()) return std::nullopt;
    for (int e = 0; e < kGamepadElementCount; ++e) {
        for (int side = 0; side < 2; ++side) {
            // The edges lie in pairs, one per side: element 3 has its positive edge at index 6 and
            // its negative edge at 7.
            if (pred(it->second[static_cast<size_t>(e) * 2 + static_cast<size_t>(side)])) return MakePress(*j, e, side);
        }
    }
    return std::nullopt;
}

std::optional<JoystickElementPress> InputPlayer::FirstJoystickElementDown() const
{
    return FirstJoystickElement([](const auto& edge) { return edge.WentDown(); });
}

std::optional<JoystickElementPress> InputPlayer::FirstJoystickElementHeld() const
{
    return FirstJoystickElement([](const auto& edge) { return edge.held; });
}

void InputPlayer::SetVibration(int motor, float level, float durationSeconds)
{
    for (int id : m_JoystickIds) m_System.SetVibration(id, motor, level, durationSeconds);
}

void InputPlayer::StopVibration()
{
    for (int id : m_JoystickIds) {
        for (int m = 0; m < 4; ++m) m_System.SetVibration(id, m, 0.0f);
    }
}

} // namespace engine
