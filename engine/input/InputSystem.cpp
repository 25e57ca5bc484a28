/*
 * Raw input feeds append events to queues in Impl, and Latch drains those queues once at the start
 * of a frame into the edges, joystick values and touches that the getters read. Polling code
 * therefore sees one steady picture for the whole frame, while the mouse position and screen size
 * change as soon as they are fed. Latch works in a fixed order: devices first, then scripted
 * holds, then UpdatePlayers, which turns device state into action state through each player's
 * maps. Connecting or removing a joystick acts at once and moves its map between a player's active
 * and unplugged lists.
 */
#include "engine/input/InputSystem.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Log.hpp"
#include "engine/input/InputSystemImpl.hpp"

namespace engine {
namespace {
constexpr double kRumbleRearmSeconds = 30.0;   // SDL caps one rumble request near a minute
// Packs joystick id and element into one event key: joystick 3, element 7 gives 3 * 64 + 7 = 199,
// and 199 / 64 = 3, 199 % 64 = 7 unpack it. Element ids must stay below 64.
constexpr int64_t kJoystickKeyStride = 64;
// Same packing for player index and action id: player 1, action 12 gives 4108. An action id of
// 4096 or more would decode as an action of the next player.
constexpr int64_t kPlayerActionStride = 4096;

// Applies button events in order. A release of a key pressed earlier in the same batch waits for the
// next frame (with every later event of that key), so a tap inside one frame is still seen held once.
template <class Apply>
void ApplyButtons(std::vector<InputSystem::Impl::ButtonEvent>& queue, Apply apply)
{
    std::vector<InputSystem::Impl::ButtonEvent> later;
    // Holds only presses from this batch, so releasing a key that was held since an earlier frame
    // is applied at once.
    std::unordered_set<int64_t> pressed;
    std::unordered_set<int64_t> deferred;
    for (const auto& e : queue) {
        // Once one event of a key waits, its later ones must wait too, or they would overtake it.
        // Down, up, down applies the first down now and leaves up, down for the next frame.
        if (deferred.count(e.key)) {
            later.push_back(e);
            continue;
        }
        if (!e.down && pressed.count(e.key)) {
            deferred.insert(e.key);
            later.push_back(e);
            continue;
        }
        if (e.down) pressed.insert(e.key);
        apply(e.key, e.down);
    }
    // Replaced only after the loop, which is still iterating the queue. For the same reason the
    // apply callback must not push into this queue.
    queue = std::move(later);
}
} // namespace

InputSystem::InputSystem(InputConfig config) : m_Config(std::move(config)), m_Impl(std::make_unique<Impl>())
{
    m_Actions = m_Config.actions.empty() ? DefaultInputActions() : m_Config.actions;
    if (m_Config.keyboardDefaults.empty()) m_Config.keyboardDefaults = DefaultKeyboardBindings();
    if (m_Config.joystickDefaults.empty()) m_Config.joystickDefaults = DefaultJoystickBindings();
    // At least one player must exist, because ConnectJoystick takes the front player as the
    // default owner.
    if (m_Config.players.empty()) m_Config.players.push_back("Player0");
    m_ScreenWidth = m_Config.screenWidth;
    m_ScreenHeight = m_Config.screenHeight;
    // Action state is indexed directly by action id, so the array is sized by the highest id, not
    // by the number of actions: ids 0, 3 and 7 need 8 slots.
    int maxAction = 0;
    for (const InputAction& a : m_Actions) maxAction = std::max(maxAction, a.id);
    for (size_t i = 0; i < m_Config.players.size(); ++i) {
        auto player = std::make_unique<InputPlayer>(*this, static_cast<int>(i), m_Config.players[i]);
        player->m_Actions.resize(static_cast<size_t>(maxAction) + 1);
        auto keyboard = std::make_unique<ControllerMap>(MapKind::KEYBOARD, 0);
        for (const InputBinding& b : m_Config.keyboardDefaults) keyboard->CreateBinding(b);
        player->m_Maps.push_back(std::move(keyboard));
        m_Players.push_back(std::move(player));
    }
    // Comes last so that the players and default maps already exist when the listener gets hold of
    // this system.
    if (m_Config.listenToSdl) m_Impl->sdlListener = InputSdlBridge::Listen(*this);
}

InputSystem::~InputSystem()
{
    // Stop listening first, so no SDL event is handed to a system that is being torn down.
    if (m_Impl->sdlListener) InputSdlBridge::Unlisten(m_Impl->sdlListener);
    for (auto& j : m_Joysticks) {
        if (j->m_Device) {
            // Zero levels for zero milliseconds stop the motors before the handle is closed.
            // Virtual joysticks have no device and are skipped.
            InputSdlBridge::Rumble(j->m_Device, {0, 0, 0, 0}, 0);
            InputSdlBridge::CloseDevice(j->m_Device);
        }
    }
}

InputSystem* InputSystem::Current()
{
    World* w = World::Current();
    return w ? w->GetSystem<InputSystem>() : nullptr;
}

InputPlayer* InputSystem::GetPlayer(std::string_view name)
{
    for (auto& p : m_Players) {
        if (p->Name() == name) return p.get();
    }
    return nullptr;
}

InputPlayer* InputSystem::GetPlayer(int id)
{
    if (id < 0 || id >= static_cast<int>(m_Players.size())) return nullptr;
    return m_Players[static_cast<size_t>(id)].get();
}

int InputSystem::ActionId(std::string_view name) const
{
    for (const InputAction& a : m_Actions) {
        if (a.name == name) return a.id;
    }
    return -1;
}

std::string_view InputSystem::ActionName(int id) const
{
    for (const InputAction& a : m_Actions) {
        if (a.id == id) return a.name;
    }
    // A found name is a view into m_Actions, so it must not outlive this system.
    return {};
}

// Keyboard and mouse -------------------------------------------------------------------------------

bool InputSystem::GetKey(KeyCode key) const
{
    // A key gets its entry with its first event, so one that was never touched has none and reads
    // as not held.
    auto it = m_Impl->keys.find(static_cast<int32_t>(key));
    return it != m_Impl->keys.end() && it->second.held;
}

bool InputSystem::GetKeyDown(KeyCode key) const
{
    auto it = m_Impl->keys.find(static_cast<int32_t>(key));
    return it != m_Impl->keys.end() && it->second.WentDown();
}

bool InputSystem::GetKeyUp(KeyCode key) const
{
    auto it = m_Impl->keys.find(static_cast<int32_t>(key));
    return it != m_Impl->keys.end() && it->second.WentUp();
}

// Two separate edges are needed: pressing a second key while the first is held leaves anyKey
// unchanged, yet must still pulse anyKeyDown.
bool InputSystem::AnyKey() const { return m_Impl->anyKey.held; }
bool InputSystem::AnyKeyDown() const { return m_Impl->anyKeyDown.WentDown(); }

void InputSystem::StartTextInput() { InputSdlBridge::TextInput(true); }
void InputSystem::StopTextInput() { InputSdlBridge::TextInput(false); }

bool InputSystem::GetMouseButton(int button) const
{
    // The limit of 7 is the size of the Impl::mouse array.
    return button >= 0 && button < 7 && m_Impl->mouse[static_cast<size_t>(button)].held;
}

bool InputSystem::GetMouseButtonDown(int button) const
{
    return button >= 0 && button < 7 && m_Impl->mouse[static_cast<size_t>(button)].WentDown();
}

bool InputSystem::GetMouseButtonUp(int button) const
{
    return button >= 0 && button < 7 && m_Impl->mouse[static_cast<size_t>(button)].WentUp();
}

void InputSystem::SetCursorVisible(bool visible)
{
    if (visible == m_CursorVisible) return;
    m_CursorVisible = visible;
    InputSdlBridge::ShowCursor(visible);
}

void InputSystem::PressKey(KeyCode key) { m_Impl->keyEvents.push_back({static_cast<int64_t>(key), true}); }
void InputSystem::ReleaseKey(KeyCode key) { m_Impl->keyEvents.push_back({static_cast<int64_t>(key), false}); }

void InputSystem::PressMouseButton(int button)
{
    // The range is checked before queuing because Latch indexes the mouse array with this number
    // unchecked.
    if (button >= 0 && button < 7) m_Impl->mouseEvents.push_back({button, true});
}

void InputSystem::ReleaseMouseButton(int button)
{
    if (button >= 0 && button < 7) m_Impl->mouseEvents.push_back({button, false});
}

// Not queued: the new position is visible at once, even in the middle of a frame.
void InputSystem::MoveMouse(Vec2 pixels) { m_MousePosition = pixels; }
// Scrolls between two latches add up, so 1.0 and 0.5 are reported as one delta of 1.5.
void InputSystem::ScrollMouse(float delta) { m_Impl->pendingWheel += delta; }
void InputSystem::TypeText(std::string_view utf8) { m_Impl->pendingText.append(utf8); }

void InputSystem::TouchDown(int64_t fingerId, Vec2 pixels)
{
    m_Impl->touchEvents.push_back({fingerId, Impl::TouchEventKind::DOWN, pixels});
}

void InputSystem::TouchMove(int64_t fingerId, Vec2 pixels)
{
    m_Impl->touchEvents.push_back({fingerId, Impl::TouchEventKind::MOVE, pixels});
}

void InputSystem::TouchUp(int64_t fingerId, Vec2 pixels, bool canceled)
{
    m_Impl->touchEvents.push_back({fingerId, canceled ? Impl::TouchEventKind::CANCEL : Impl::TouchEventKind::UP, pixels});
}

const Touch& InputSystem::GetTouch(int index) const
{
    // Static, so the returned reference stays valid after the call.
    static const Touch kNoTouch{-1, TouchPhase::ENDED, {}};
    if (index < 0 || index >= TouchCount()) {
        // Touches come and go between frames, so a stale index is a caller's slip, not a crash.
        if (!m_Impl->touchRangeLogged) {
            m_Impl->touchRangeLogged = true;
            Log::Error("input: touch " + std::to_string(index) + " asked for with " + std::to_string(TouchCount()) +
                       " touches; answering an ended touch");
        }
        return kNoTouch;
    }
    // This reference points into m_Touches, which the next Latch rearranges, so callers should
    // copy what they want to keep beyond the frame.
    return m_Touches[static_cast<size_t>(index)];
}

void InputSystem::SetScreenSize(int width, int height)
{
    // Each dimension is checked on its own; zero or a negative number keeps the previous value.
    if (width > 0) m_ScreenWidth = width;
    if (height > 0) m_ScreenHeight = height;
}

// Joysticks ----------------------------------------------------------------------------------------

const Joystick* InputSystem::GetJoystickAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Joysticks.size())) return nullptr;
    return m_Joysticks[static_cast<size_t>(index)].get();
}

const Joystick* InputSystem::FindJoystick(int joystickId) const
{
    for (const auto& j : m_Joysticks) {
        if (j->Id() == joystickId) return j.get();
    }
    return nullptr;
}

// Casting const away is legal here because m_Joysticks owns the objects as non-const; it lets both
// lookups share one search.
Joystick* InputSystem::MutableJoystick(int joystickId) { return const_cast<Joystick*>(FindJoystick(joystickId)); }

bool InputSystem::GetJoystickElementDown(int joystickId, int elementId) const
{
    auto it = m_Impl->joystickEdges.find(joystickId);
    if (it == m_Impl->joystickEdges.end() || elementId < 0 || elementId >= kGamepadElementCount) return false;
    // Either direction counts. Element 1 owns edges 2 and 3, so pushing a stick up or down both
    // answer true. A stick thrown from one side to the other between frames reports down and up
    // together.
    return it->second[static_cast<size_t>(elementId) * 2].WentDown() || it->second[static_cast<size_t>(elementId) * 2 + 1].WentDown();
}

bool InputSystem::GetJoystickElementUp(int joystickId, int elementId) const
{
    auto it = m_Impl->joystickEdges.find(joystickId);
    if (it == m_Impl->joystickEdges.end() || elementId < 0 || elementId >= kGamepadElementCount) return false;
    return it->second[static_cast<size_t>(elementId) * 2].WentUp() || it->second[static_cast<size_t>(elementId) * 2 + 1].WentUp();
}

int InputSystem::AddVirtualJoystick(std::string name, std::string hardwareGuid)
{
    auto j = std::make_unique<Joystick>();
    j->m_Name = std::move(name);
    j->m_HardwareGuid = std::move(hardwareGuid);
    // Read before connecting, since ConnectJoystick assigns this id and advances the counter.
    int id = m_NextJoystickId;
    ConnectJoystick(std::move(j));
    return id;
}

void InputSystem::ConnectJoystick(std::unique_ptr<Joystick> joystick)
{
    joystick->m_Id = m_NextJoystickId++;
    // The object lives on the heap, so this reference survives the move of its pointer into the
    // vector.
    Joystick& j = *joystick;
    m_Joysticks.push_back(std::move(joystick));
    m_Impl->joystickEdges[j.Id()] = {};
    // A pad plugged in again gets back the map (and player) it had; a new one starts from the defaults.
    InputPlayer* owner = m_Players.front().get();
    std::unique_ptr<ControllerMap> map;
    for (auto& p : m_Players) {
        // Matching is by hardware GUID alone. With two identical pads the first saved map is taken
        // and removed from the list, so the second pad gets the next one.
        auto saved = std::find_if(p->m_UnpluggedMaps.begin(), p->m_UnpluggedMaps.end(),
                                  [&](const auto& m) { return m->HardwareGuid() == j.HardwareGuid(); });
        if (saved == p->m_UnpluggedMaps.end()) continue;
        owner = p.get();
        map = std::move(*saved);
        p->m_UnpluggedMaps.erase(saved);
        break;
    }
    if (!map) {
        // Map ids are counted per player. Only newly built maps draw one; a restored map keeps the
        // id it had.
        map = std::make_unique<ControllerMap>(MapKind::JOYSTICK, owner->m_NextMapId++);
        map->SetHardwareGuid(j.HardwareGuid());
        for (const InputBinding& b : m_Config.joystickDefaults) map->CreateBinding(b);
    }
    // A restored map carries joystick id -1 from its removal, so it must be tied to the new id
    // before its bindings can read the pad.
    map->SetJoystickId(j.Id());
    owner->m_JoystickIds.push_back(j.Id());
    owner->m_Maps.push_back(std::move(map));
    Log::Info("controller connected: " + j.Name() + " (" + j.HardwareGuid() + ")");
    m_Connected.Invoke(j);
}

void InputSystem::RemoveJoystick(int joystickId)
{
    auto it = std::find_if(m_Joysticks.begin(), m_Joysticks.end(), [&](const auto& j) { return j->Id() == joystickId; });
    if (it == m_Joysticks.end()) return;
    Log::Info("controller disconnected: " + (*it)->Name());
    m_Disconnected.Invoke(**it);
    for (auto& p : m_Players) {
        std::erase(p->m_JoystickIds, joystickId);
        auto map = std::find_if(p->m_Maps.begin(), p->m_Maps.end(),
                                [&](const auto& m) { return m->Kind() == MapKind::JOYSTICK && m->JoystickId() == joystickId; });
        if (map == p->m_Maps.end()) continue;
        (*map)->SetJoystickId(-1);
        // The map is kept with its player, ready for a pad with the same GUID. It is moved out
        // before the emptied slot is erased.
        p->m_UnpluggedMaps.push_back(std::move(*map));
        p->m_Maps.erase(map);
    }
    if ((*it)->m_Device) InputSdlBridge::CloseDevice((*it)->m_Device);
    m_Impl->joystickEdges.erase(joystickId);
    // Queued events of the removed pad go too; dividing the key by the stride recovers the
    // joystick id.
    std::erase_if(m_Impl->joystickButtonEvents, [&](const Impl::ButtonEvent& e) { return e.key / kJoystickKeyStride == joystickId; });
    std::erase_if(m_Impl->axisEvents, [&](const Impl::AxisEvent& e) { return e.joystickId == joystickId; });
    // Erased last because it destroys the Joystick, whose device handle is still needed above.
    m_Joysticks.erase(it);
}

void InputSystem::SetJoystickButton(int joystickId, int elementId, bool down)
{
    if (!FindJoystick(joystickId) || elementId < 0 || elementId >= kGamepadElementCount) return;
    // Joystick 2, element 6 becomes key 134. The product is 64-bit because the stride is.
    m_Impl->joystickButtonEvents.push_back({joystickId * kJoystickKeyStride + elementId, down});
}

void InputSystem::SetJoystickAxis(int joystickId, int elementId, float value)
{
    if (!FindJoystick(joystickId) || elementId < 0 || elementId >= kGamepadElementCount) return;
    m_Impl->axisEvents.push_back({joystickId, elementId, std::clamp(value, -1.0f, 1.0f)});
}

void InputSystem::SetVibration(int joystickId, int motor, float level, float durationSeconds)
{
    Joystick* j = MutableJoystick(joystickId);
    if (!j || motor < 0 || motor > 3) return;
    j->m_Motors[static_cast<size_t>(motor)] = std::clamp(level, 0.0f, 1.0f);
    // Any negative duration is stored as -1, which means no time limit.
    j->m_MotorSecondsLeft[static_cast<size_t>(motor)] = durationSeconds < 0.0f ? -1.0 : durationSeconds;
    // The whole motor set is sent again, since one rumble request covers all four levels.
    ApplyRumble(*j);
}

void InputSystem::StopAllVibration()
{
    for (auto& j : m_Joysticks) {
        j->m_Motors = {};
        j->m_MotorSecondsLeft = {-1, -1, -1, -1};
        ApplyRumble(*j);
    }
}

void InputSystem::ApplyRumble(Joystick& j)
{
    // Restarting the countdown here means that any change of vibration also postpones the periodic
    // renewal in Latch.
    j.m_RumbleRearmSeconds = kRumbleRearmSeconds;
    if (!j.m_Device) return;
    double longest = 0.0;
    bool forever = false;
    // One request has one duration, so it must cover the longest running motor. With motors set
    // for 0.5 s and 2 s it asks for 2000 ms, and Latch sends a new request when the shorter one
    // expires.
    for (size_t m = 0; m < 4; ++m) {
        if (j.m_Motors[m] <= 0.0f) continue;
        if (j.m_MotorSecondsLeft[m] < 0.0) forever = true;
        else longest = std::max(longest, j.m_MotorSecondsLeft[m]);
    }
    // An unlimited motor asks for 65535 ms, about 65 s, and is renewed every 30 s before that runs
    // out. Finite times are capped at the same figure, and with all motors at zero the duration is
    // 0.
    uint32_t ms = forever ? 0xFFFFu : static_cast<uint32_t>(std::min(longest * 1000.0, 65535.0));
    InputSdlBridge::Rumble(j.m_Device, j.m_Motors, ms);
}

// Scripted actions ---------------------------------------------------------------------------------

void InputSystem::PressAction(std::string_view player, std::string_view action)
{
    InputPlayer* p = GetPlayer(player);
    int id = ActionId(action);
    if (!p || id < 0) {
        Log::Warning("scripted input: no player '" + std::string(player) + "' or action '" + std::string(action) + "'");
        return;
    }
    m_Impl->actionEvents.push_back({p->Id() * kPlayerActionStride + id, true});
}

void InputSystem::ReleaseAction(std::string_view player, std::string_view action)
{
    InputPlayer* p = GetPlayer(player);
    int id = ActionId(action);
    if (!p || id < 0) return;
    m_Impl->actionEvents.push_back({p->Id() * kPlayerActionStride + id, false});
}

// Latching -----------------------------------------------------------------------------------------

void InputSystem::OnBeginFrame() { Latch(); }

// Runs once per frame. Later stages read what earlier ones wrote, so their order matters: mouse
// buttons feed the key table before anyKey is computed, and players come last.
void InputSystem::Latch()
{
    Impl& im = *m_Impl;
    const uint64_t frame = Time::FrameCount();
    const uint64_t nextFixed = Time::FixedStepCount() + 1;
    // Written as a negated comparison so that zero, negative and NaN time scales all count as
    // frozen.
    const bool frozen = !(Time::TimeScale() > 0.0);

    m_TypedText = std::move(im.pendingText);
    // A moved-from string has unspecified content, so it is cleared explicitly before new text is
    // appended.
    im.pendingText.clear();
    m_WheelDelta = im.pendingWheel;
    im.pendingWheel = 0.0f;

    // Touches: ended ones leave, the rest rest until an event moves them.
    std::erase_if(m_Touches, [](const Touch& t) { return t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED; });
    // Touches that ended last frame have just been dropped, so each one was visible for exactly
    // one latched frame in its final phase.
    for (Touch& t : m_Touches) t.phase = TouchPhase::STATIONARY;
    std::vector<Impl::TouchEvent> laterTouches;
    std::unordered_set<int64_t> begun;
    for (const auto& e : im.touchEvents) {
        auto it = std::find_if(m_Touches.begin(), m_Touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        const bool up = e.kind == Impl::TouchEventKind::UP || e.kind == Impl::TouchEventKind::CANCEL;
        // A tap that starts and ends within one batch shows as BEGAN now and as ENDED or CANCELED
        // in the next frame.
        if (begun.count(e.fingerId) && up) {
            laterTouches.push_back(e);
            begun.erase(e.fingerId);
            continue;
        }
        if (e.kind == Impl::TouchEventKind::DOWN) {
            // A second DOWN for a finger replaces its touch, which keeps at most one entry per
            // finger id.
            if (it != m_Touches.end()) m_Touches.erase(it);
            m_Touches.push_back({e.fingerId, TouchPhase::BEGAN, e.position});
            begun.insert(e.fingerId);
        } else if (it != m_Touches.end()) {
            it->position = e.position;
            // A finger that went down and moved in the same frame stays BEGAN, with the newer
            // position, so callers don't miss the start.
            if (e.kind == Impl::TouchEventKind::MOVE && it->phase != TouchPhase::BEGAN) it->phase = TouchPhase::MOVED;
            if (e.kind == Impl::TouchEventKind::UP) it->phase = TouchPhase::ENDED;
            if (e.kind == Impl::TouchEventKind::CANCEL) it->phase = TouchPhase::CANCELED;
        }
    }
    im.touchEvents = std::move(laterTouches);

    // Keys and mouse buttons (the buttons also answer as the keys Mouse0..Mouse6).
    ApplyButtons(im.keyEvents, [&](int64_t key, bool down) {
        InputEdge& edge = im.keys[static_cast<int32_t>(key)];
        // Tested before Set changes held, so repeated down events for a key already held don't
        // pulse again.
        if (down && !edge.held) im.anyKeyDown.Pulse(frame, nextFixed, frozen);
        edge.Set(down, frame, nextFixed, frozen);
    });
    ApplyButtons(im.mouseEvents, [&](int64_t button, bool down) {
        if (down && !im.mouse[static_cast<size_t>(button)].held) im.anyKeyDown.Pulse(frame, nextFixed, frozen);
        im.mouse[static_cast<size_t>(button)].Set(down, frame, nextFixed, frozen);
        im.keys[static_cast<int32_t>(KeyCode::MOUSE0) + static_cast<int32_t>(button)].Set(down, frame, nextFixed, frozen);
    });
    bool anyKey = false;
    // Recomputed from the whole table, so releasing one of two held keys keeps anyKey held. Mouse
    // buttons are included because they were mirrored into the table above.
    for (const auto& [code, edge] : im.keys) anyKey = anyKey || edge.held;
    im.anyKey.Set(anyKey, frame, nextFixed, frozen);

    // Joysticks.
    ApplyButtons(im.joystickButtonEvents, [&](int64_t key, bool down) {
        if (Joystick* j = MutableJoystick(static_cast<int>(key / kJoystickKeyStride))) {
            j->m_Values[static_cast<size_t>(key % kJoystickKeyStride)] = down ? 1.0f : 0.0f;
        }
    });
    // Axis values are not deferred like buttons: when several arrive for one element, the last one
    // wins.
    for (const auto& e : im.axisEvents) {
        if (Joystick* j = MutableJoystick(e.joystickId)) j->m_Values[static_cast<size_t>(e.elementId)] = e.value;
    }
    im.axisEvents.clear();
    const float threshold = m_Config.pressThreshold;
    for (auto& j : m_Joysticks) {
        auto& edges = im.joystickEdges[j->Id()];
        for (int e = 0; e < kGamepadElementCount; ++e) {
            const float v = j->m_Values[static_cast<size_t>(e)];
            // With a threshold of 0.5, a value of -0.8 sets only the second, negative edge. A
            // button holds 0 or 1 and so uses just the first.
            edges[static_cast<size_t>(e) * 2].Set(v >= threshold, frame, nextFixed, frozen);
            edges[static_cast<size_t>(e) * 2 + 1].Set(v <= -threshold, frame, nextFixed, frozen);
        }
        // Timed vibration runs on unscaled time, so a paused game still stops it.
        bool changed = false;
        for (size_t m = 0; m < 4; ++m) {
            double& left = j->m_MotorSecondsLeft[m];
            // A negative time means no limit, and silent motors have nothing to count down.
            if (left < 0.0 || j->m_Motors[m] <= 0.0f) continue;
            left -= Time::UnscaledDeltaTime();
            if (left <= 0.0) {
                left = -1.0;
                j->m_Motors[m] = 0.0f;
                changed = true;
            }
        }
        j->m_RumbleRearmSeconds -= Time::UnscaledDeltaTime();
        // Sends a request when a motor expired or the renewal is due; ApplyRumble then restarts
        // the countdown.
        if (changed || j->m_RumbleRearmSeconds <= 0.0) ApplyRumble(*j);
    }

    // Scripted actions.
    ApplyButtons(im.actionEvents, [&](int64_t key, bool down) {
        InputPlayer* p = GetPlayer(static_cast<int>(key / kPlayerActionStride));
        const size_t action = static_cast<size_t>(key % kPlayerActionStride);
        if (!p || action >= p->m_Actions.size()) return;
        // Holds are counted, so an action pressed by two scripts stays held until both release it.
        // A surplus release stops at zero instead of cancelling a later press.
        int& holds = p->m_Actions[action].scriptedHolds;
        holds = down ? holds + 1 : std::max(0, holds - 1);
    });

    UpdatePlayers(frame, nextFixed, frozen);
}

// The return value says whether the binding counts as pressed, while value carries the analog
// amount. An axis at 0.3 with threshold 0.5 returns false but still delivers 0.3, which
// UpdatePlayers uses.
bool InputSystem::BindingHeld(const ControllerMap& map, const InputBinding& b, float& value) const
{
    const float sign = b.contribution == AxisContribution::NEGATIVE ? -1.0f : 1.0f;
    value = 0.0f;
    if (map.Kind() == MapKind::KEYBOARD) {
        if (b.keyCode == KeyCode::NONE || !GetKey(b.keyCode)) return false;
        value = sign;
        return true;
    }
    // A map whose pad is gone has joystick id -1, finds nothing and stays at zero.
    const Joystick* j = FindJoystick(map.JoystickId());
    if (!j || b.elementId < 0) return false;
    const float raw = j->Value(b.elementId);
    const float threshold = m_Config.pressThreshold;
    if (b.elementType == ElementType::BUTTON) {
        if (raw < threshold) return false;
        value = sign;
        return true;
    }
    switch (b.axisRange) {
    case AxisRange::FULL: value = raw * sign; return std::fabs(raw) >= threshold;
    case AxisRange::POSITIVE: value = std::max(raw, 0.0f) * sign; return raw >= threshold;
    // The pushed half is turned into a positive amount first: raw -0.8 gives 0.8, and a NEGATIVE
    // contribution makes it -0.8 again.
    case AxisRange::NEGATIVE: value = -std::min(raw, 0.0f) * sign; return raw <= -threshold;
    }
    return false;
}

void InputSystem::UpdatePlayers(uint64_t frame, uint64_t nextFixed, bool frozen)
{
    for (auto& p : m_Players) {
        std::vector<bool> held(p->m_Actions.size(), false);
        std::vector<float> values(p->m_Actions.size(), 0.0f);
        bool any = false;
        for (const auto& map : p->m_Maps) {
            if (!map->Enabled()) continue;
            for (const InputBinding& b : map->Bindings()) {
                float v = 0.0f;
                const bool h = BindingHeld(*map, b, v);
                // Bindings to action ids outside the table are ignored instead of indexing past
                // the arrays.
                if (b.actionId < 0 || static_cast<size_t>(b.actionId) >= held.size()) continue;
                const size_t a = static_cast<size_t>(b.actionId);
                if (h) {
                    held[a] = true;
                    any = true;
                }
                // The value furthest from zero wins; contributions are not summed. Against a stick
                // at 0.3, a key giving -1 yields -1. On a tie the earlier binding stays, so keys
                // for +1 and -1 held together don't cancel out.
                if (std::fabs(v) > std::fabs(values[a])) values[a] = v;
            }
        }
        bool anyDown = false;
        for (size_t a = 0; a < p->m_Actions.size(); ++a) {
            auto& s = p->m_Actions[a];
            if (s.scriptedHolds > 0) {
                held[a] = true;
                any = true;
                // A scripted hold reads as a full positive press, unless a binding already
                // delivers full deflection in either direction.
                if (std::fabs(values[a]) < 1.0f) values[a] = 1.0f;
            }
            // A scripted press is a press like any other ("press any button" sees it too).
            anyDown = anyDown || (held[a] && !s.edge.held);
            s.edge.Set(held[a], frame, nextFixed, frozen);
            s.value = values[a];
        }
        // Unbound controller buttons count too ("press any button").
        for (int id : p->m_JoystickIds) {
            const Joystick* j = FindJoystick(id);
            if (!j) continue;
            const auto& edges = m_Impl->joystickEdges[id];
            for (int e = 0; e < kGamepadElementCount; ++e) {
                // Sticks and triggers are left out here, so they count towards "any" only through
                // a binding. The lookup can't return null, as e stays within the table.
                if (FindGamepadElement(e)->isAxis) continue;
                const InputEdge& edge = edges[static_cast<size_t>(e) * 2];
                any = any || edge.held;
                // Comparing with the current frame picks out presses latched just now, not buttons
                // that were already held.
                anyDown = anyDown || (edge.held && edge.downFrame == frame);
            }
        }
        // The level and the pulse are written separately, so a second button pressed while the
        // first is held still registers as a new press.
        p->m_Any.held = any;
        if (anyDown) p->m_Any.Pulse(frame, nextFixed, frozen);
    }
}

} // namespace engine
