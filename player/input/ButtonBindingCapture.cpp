// Capturing a new binding for an action: the next key or controller element the player presses.
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/Rebinding.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"

namespace {
// These three counts are rendered frames, not seconds, so the real length of each wait follows the
// frame rate.
constexpr int kFramesBeforeReleaseWait = 2;
constexpr int kFramesAfterPass = 2;
constexpr int kFramesAfterSecondBinding = 4;
// Compared as whole names: "Left Stick" is refused, but a longer name that merely starts with it
// is not.
const char* const kStickElements[] = {"Left Stick Button", "Right Stick Button", "Left Stick", "Right Stick", "Stick"};

bool IsIn(const std::vector<std::string>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

engine::Routine WaitFramesRendered(int frames)
{
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
}
} // namespace

// The flag and the handle are cleared before the callback runs, because the callback may start the
// next capture at once. Cleared afterwards, they would wipe that new capture's state; and with the
// old handle still set, CancelPolling would stop the routine this call is running in.
void ButtonBinding::EndPolling(const CaptureCallback& callback, bool cancelled)
{
    s_Polling = false;
    m_Capture = {};
    if (callback) callback(cancelled);
}

// Unlike EndPolling, this drops the capture without calling its callback, so the caller of a
// replaced capture hears nothing more.
void ButtonBinding::CancelPolling()
{
    if (m_Capture) StopRoutine(m_Capture);
    m_Capture = {};
    s_Polling = false;
}

void ButtonBinding::OnDestroy()
{
    // No callback is made here either, and the flag is left alone unless this component itself
    // holds a capture.
    if (m_Capture) s_Polling = false;
}

void ButtonBinding::StartPollingKeyboardInputForAction(engine::InputPlayer& player, int actionId, CaptureCallback callback,
                                                       FlashRedCallback flashRedCallback, bool save)
{
    CancelPolling();   // one capture at a time
    // The callbacks are moved into by-value parameters, so they live in the coroutine's frame
    // across its waits. The player is held by reference and must outlive the capture.
    m_Capture = StartRoutine(PollKeyboardInputForActionCor(player, actionId, std::move(callback), std::move(flashRedCallback), save));
}

void ButtonBinding::StartPollingControllerInputForAction(engine::InputPlayer& player, int actionId, CaptureCallback callback,
                                                         FlashRedCallback flashRedCallback, bool save)
{
    CancelPolling();
    m_Capture = StartRoutine(PollControllerInputForActionCor(player, actionId, std::move(callback), std::move(flashRedCallback), save));
}

// KeyCapture makes the bindings; this routine sets its options, steps it once per frame, saves
// what it has bound and turns its final status into the callback.
engine::Routine ButtonBinding::PollKeyboardInputForActionCor(engine::InputPlayer& player, int actionId, CaptureCallback callback,
                                                             FlashRedCallback flashRedCallback, bool save)
{
    s_Polling = true;
    engine::ControllerMap* keyboard = GetKeyboardMap(player);
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!keyboard || !input) {
        // A missing keyboard map or input system is reported as a cancel, so the caller still gets
        // its answer.
        EndPolling(callback, true);
        co_return;
    }
    // Reserved keys, and keys that have neither a picture nor a label to show, are never taken.
    engine::Rebinding::KeyCapture::Options options;
    options.actionId = actionId;
    options.secondKeySeconds = kSecondBindingSeconds;
    for (engine::KeyCode key : engine::AllKeyCodes()) {
        const std::string_view name = engine::KeyCodeName(key);
        const KeySprite sprite = GetSpriteForKeyCode(name);
        if (IsIn(KeysToExclude(), name) || (!sprite.picture && sprite.label.empty())) options.excluded.push_back(key);
    }
    // Either test above may have listed Escape. It is taken off again last, so the capture is not
    // told to ignore it.
    options.excluded.erase(std::remove(options.excluded.begin(), options.excluded.end(), engine::KeyCode::ESCAPE), options.excluded.end());
    options.onConflict = [flashRedCallback](int other) {
        if (flashRedCallback) flashRedCallback(GetActionName(other));
    };
    engine::Rebinding::KeyCapture capture(*keyboard, std::move(options));
    int saved = 0;
    for (;;) {
        // The frame the capture starts in is skipped: the key that opened it is not taken.
        const engine::Rebinding::CaptureStatus status = capture.Step(*input, engine::Time::RealtimeSinceStartup());
        // Saves once per new binding, not once per frame: the first key gives 1 > 0 and saves, the
        // following frames give 1 > 1 and don't, a second key gives 2 > 1. It stands before the
        // status checks so that a binding made in the finishing step is saved too.
        if (save && capture.BindingsMade() > saved) {
            saved = capture.BindingsMade();
            SaveKeyboardBinding(player);
        }
        if (status == engine::Rebinding::CaptureStatus::CANCELED) {
            EndPolling(callback, true);
            co_return;
        }
        if (status == engine::Rebinding::CaptureStatus::DONE) {
            EndPolling(callback, false);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

// First waits until no button is held, then looks at one press per frame. Escape or the back
// action ends it as cancelled; a second binding, or the time window after the first, ends it as
// done. With nothing bound yet there is no time limit.
engine::Routine ButtonBinding::PollControllerInputForActionCor(engine::InputPlayer& player, int actionId, CaptureCallback callback,
                                                               FlashRedCallback flashRedCallback, bool save)
{
    s_Polling = true;
    co_await engine::NextFrame{};
    int totalRemaps = 0;
    double timeFirstRemap = 0.0;
    // The loop below then holds until every button is up, so the press that opened the capture is
    // over before any element is read.
    co_await WaitFramesRendered(kFramesBeforeReleaseWait);
    while (player.GetAnyButton()) co_await engine::NextFrame{};
    // Captures for other actions skip this, so what was bound earlier in the pass stays in place.
    if (!save && actionId == GetActionByName("jump")) EmptyControllerMap(player, true);   // a pass over all actions begins
    co_await WaitFramesRendered(kFramesAfterPass);

    const engine::InputSystem* input = engine::InputSystem::Current();
    // Read once, so the cancelling action stays the same for the whole capture. The fallback
    // "attack" is what GetBackAction answers while select is jump.
    const std::string backAction =
        PlayerInput::instance ? std::string(PlayerInput::instance->GetBackAction()) : std::string(PlayerInput::ATTACK);
    for (;;) {
        if (input && input->GetKeyDown(engine::KeyCode::ESCAPE)) {
            EndPolling(callback, true);
            co_return;
        }
        // With no joystick connected only Escape is checked; the time window is not tested until
        // one is back.
        if (player.Joysticks().empty()) {
            co_await engine::NextFrame{};
            continue;
        }
        std::string name;
        if (const std::optional<engine::JoystickElementPress> press = player.FirstJoystickElementDown()) {
            // An empty name means no usable press this frame. An axis pushed to its negative side
            // stays empty unless CanElementBeNegative finds a binding for that side.
            if (press->type == engine::ElementType::BUTTON) name = press->elementName;
            else if (press->axisSign < 0) name = CanElementBeNegative(player, press->elementName) ? press->name : std::string();
            else name = press->name;
        }
        // Set when the pressed element belongs to an excluded action. The press is ignored and
        // this frame's window check is skipped, but the clock keeps running and a later frame can
        // still end the capture.
        bool skipWindow = false;
        if (!name.empty()) {
            const std::string bound = GetActionName(GetActionForElement(player, name));
            // A controller-only player must be able to leave: its back action cancels.
            if (!bound.empty() && bound == backAction && GetActionName(actionId) != backAction) {
                // Not reached while the back action itself is being captured, so its present
                // button can be pressed for it again.
                EndPolling(callback, true);
                co_return;
            }
            if (IsIn(ButtonActionsToExclude(), bound)) skipWindow = true;
        }
        if (!name.empty() && !skipWindow) {
            // Each refusal in this chain leaves totalRemaps and the window as they were, so the
            // player can simply press something else.
            if (std::find(std::begin(kStickElements), std::end(kStickElements), name) != std::end(kStickElements)) {
                engine::Log::Info("don't use a joystick button press: " + name);
            } else if (int other = AlreadyUsedControllerElement(player, name, actionId); other >= 0) {
                if (flashRedCallback) flashRedCallback(GetActionName(other));
            } else if (!GetSpriteForControllerElementName(name, ShouldUseControllerTemplate())) {
                // no picture to show for it
            } else if (engine::ControllerMap* map = GetControllerMap(player); map && map->FirstWithElementName(name)) {
                // The fourth argument is read before the count goes up: false for the first
                // binding, true for the second.
                RemapControllerInput(player, name, actionId, totalRemaps > 0, false, save);
                if (++totalRemaps == 1) timeFirstRemap = engine::Time::RealtimeSinceStartup();
                if (totalRemaps >= 2) {
                    // s_Polling stays true through these frames, since EndPolling clears it only
                    // afterwards.
                    co_await WaitFramesRendered(kFramesAfterSecondBinding);
                    EndPolling(callback, false);
                    co_return;
                }
            }
        }
        // Running out of time after one binding is a success, not a cancel: the second binding is
        // optional.
        if (!skipWindow && totalRemaps == 1 && engine::Time::RealtimeSinceStartup() - timeFirstRemap > kSecondBindingSeconds) {
            EndPolling(callback, false);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

// Answers from the current bindings, not from the hardware: an axis bound only with another range
// gives false, and the capture then ignores its negative side.
bool ButtonBinding::CanElementBeNegative(engine::InputPlayer& player, std::string_view element)
{
    engine::Log::Info("CanElementBeNegative: " + std::string(element));
    for (engine::ControllerMap* map : player.JoystickMaps()) {
        for (const engine::InputBinding& b : map->Bindings()) {
            if (b.elementName == element && b.elementType == engine::ElementType::AXIS && b.axisRange == engine::AxisRange::NEGATIVE)
                return true;
        }
    }
    return false;
}
