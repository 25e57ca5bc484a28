// Controller presence: a check every two seconds of real time loads a connected controller type's
// bindings and refreshes the device's prompts; a controller going away opens the pause a moment
// later. A second check shows the cursor while the mouse moves. Both run on real time, so a frozen
// game does not stop them.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/InputCanvasLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr std::string_view kUnknownControllerId = "unknown";
constexpr float kMouseWakePixels = 1.0f;
} // namespace

engine::Routine PlayerInput::DoCheckForControllerPluggedIn()
{
    m_InitialDetect = true;
    m_ControllerIsPluggedIn_last = false;
    for (;;) {
        co_await engine::WaitRealSeconds(kControllerCheckSeconds);
        CheckForControllerPluggedIn();
    }
}

void PlayerInput::CheckForControllerPluggedIn()
{
    const bool found = m_InputPlayer && ButtonBinding::GetValidController(*m_InputPlayer) != nullptr;
    if (found && (m_InitialDetect || !m_ControllerIsPluggedIn_last)) {
        OnControllerPluggedIn();
    } else if (!found && (m_InitialDetect || m_ControllerIsPluggedIn_last)) {
        OnControllerPluggedOut();
    }
    const bool before = m_ControllerIsPluggedIn;
    m_ControllerIsPluggedIn = found;
    m_InitialDetect = false;
    if (before != found) {
        InputCanvasLink::Get().updateControllerPluggedIn();
        // The steps above ran on the old presence; the cursor follows the new one.
        if (engine::InputSystem* input = engine::InputSystem::Current()) input->SetCursorVisible(MouseShouldBeVisible());
    }
    m_ControllerIsPluggedIn_last = found;
}

void PlayerInput::OnControllerPluggedIn()
{
    engine::InputSystem* input = engine::InputSystem::Current();
    if (input) m_InputPlayer = input->GetPlayer(kLibraryPlayer);
    std::string id = m_InputPlayer ? ButtonBinding::ControllerId(ButtonBinding::GetCurrentControllerGUID(*m_InputPlayer)) : std::string();
    if (id.empty()) id = std::string(kUnknownControllerId);
    engine::Log::Info("OnControllerPluggedIn: " + id);
    engine::Log::Info("last controller id: " + m_LastControllerId);
    m_ControllerSeen = true;
    if (m_InputPlayer) {
        engine::InputPlayer& player = *m_InputPlayer;
        if (std::find(m_FirstPluggedInControllerIds.begin(), m_FirstPluggedInControllerIds.end(), id) ==
            m_FirstPluggedInControllerIds.end()) {
            m_FirstPluggedInControllerIds.push_back(id);
            ButtonBinding::StoreControllerDefaultSettings(player);
        }
        if (engine::ControllerMap* map = ButtonBinding::GetValidController(player)) ButtonBinding::ControllerMap_save = *map;
        if (id != m_LastControllerId) {
            if (!SaveManager::HasKey(std::string(ButtonBinding::kControllerRemapKey) + id)) {
                ButtonBinding::ResetController(player);
                ButtonBinding::SaveControllerBinding(player);
            }
            ButtonBinding::LoadControllerBinding(player);
        }
        m_LastControllerId = id;
        ButtonBinding::SetJoystickEnabled(player, m_ControllerEnabled);
    } else {
        m_LastControllerId = id;
    }
    RefreshControllerPrompts();
    if (input) input->SetCursorVisible(MouseShouldBeVisible());
}

void PlayerInput::OnControllerPluggedOut()
{
    // Without any pad this run, the steps below only set the keyboard prompts: not worth a line.
    if (m_ControllerSeen) {
        engine::Log::Info("OnControllerPluggedOut");
    } else {
        engine::Log::Debug("OnControllerPluggedOut (no controller yet)");
    }
    RefreshControllerPrompts();
    if (engine::InputSystem* input = engine::InputSystem::Current()) input->SetCursorVisible(MouseShouldBeVisible());
    // Only a controller that was there pauses by going away: a keyboard player starting without
    // one is not stopped two seconds into the game.
    if (!GameSessionController::MobilePlatform && m_ControllerEnabled && m_ControllerSeen && !m_PauseRoutine) {
        m_PauseRoutine = StartRoutine(OpenPauseAfterControllerPluggedOutCor());
        if (!*m_PauseRoutine) m_PauseRoutine.reset();
    }
}

engine::Routine PlayerInput::OpenPauseAfterControllerPluggedOutCor()
{
    co_await engine::WaitRealSeconds(kPauseAfterUnplugSeconds);
    if (!ControllerIsActive()) InputCanvasLink::Get().pauseForUnpluggedController();
    m_PauseRoutine.reset();
}

void PlayerInput::RefreshControllerPrompts() { InputCanvasLink::Get().refreshControllerPrompts(); }

engine::Routine PlayerInput::DoCheckForMouseAwake()
{
    m_MouseLast = {};
    m_MouseIsMoving = true;
    for (;;) {
        CheckForMouseAwake();
        co_await engine::WaitRealSeconds(kMouseCheckSeconds);
    }
}

void PlayerInput::CheckForMouseAwake()
{
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return;
    const engine::Vec2 mouse = input->MousePosition();
    const engine::Vec2 d = mouse - m_MouseLast;
    if (std::sqrt(d.x * d.x + d.y * d.y) > kMouseWakePixels) {
        input->SetCursorVisible(true);
        m_MouseIsMoving = true;
    } else if (m_MouseIsMoving) {
        m_MouseIsMoving = false;
        input->SetCursorVisible(MouseShouldBeVisible());
    }
    m_MouseLast = mouse;
}

void PlayerInput::ReloadControllerSettings()
{
    PlayerInput* main = instance ? instance : this;
    if (SaveManager::HasKey(ButtonBinding::kKeyboardRemappedKey)) {
        if (m_InputPlayer) ButtonBinding::LoadKeyboardBinding(*m_InputPlayer);
    } else if (main->m_InputPlayer) {
        ButtonBinding::ResetKeyboard(*main->m_InputPlayer);
    }
    m_SelectIsJump = SaveManager::GetInt(kSelectIsJumpKey, 1) == 1;
    m_ControllerEnabled = SaveManager::GetInt(kControllerEnabledKey, 1) == 1;
    if (m_ControllerIsPluggedIn) {
        m_LastControllerId.clear();
        OnControllerPluggedIn();
    }
}
