/*
 * Turns keys, controller buttons or on-screen buttons into held flags, a direction and calls on
 * the hero. OnAwake claims the shared instance and finds the input player, OnStart launches the
 * watching routines, and each OnUpdate goes through ReadInput, which expires locks and then runs
 * the reader of the current scheme. Locks don't stop the readers: they switch GetHorDirection to
 * the scripted direction and clear some held flags afterwards. Key bindings and two settings come
 * from the save in OnAwake, and each change of a setting is written back at once.
 */
#include "player/input/PlayerInput.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInputHandlers.hpp"
#include "save/SaveManager.hpp"

PlayerInput* PlayerInput::instance = nullptr;
PlayerInput* PlayerInput::instanceP2 = nullptr;

namespace {
constexpr std::string_view kGameScene = "game";
}

void PlayerInput::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<PlayerInput>();
        root.AddComponent<ButtonBinding>();
    });
}

// The comparisons matter here and in OnDestroy: a duplicate that goes away must not clear the
// pointer to the service that stays.
PlayerInput::~PlayerInput()
{
    if (instance == this) instance = nullptr;
    if (instanceP2 == this) instanceP2 = nullptr;
}

void PlayerInput::OnAwake()
{
    if (m_PlayerIndex != 1) {
        // Any index but 1 stops here, before the devices are looked up, so such a service has no
        // input player and its key reader returns at once.
        if (!instanceP2) instanceP2 = this;
        return;
    }
    if (instance && instance != this) {
        // Destroys the whole object, bindings included, and returns before the duplicate hooks
        // scene loads or touches the saved bindings.
        engine::Destroy(&GetObject());
        return;
    }
    instance = this;
    if (engine::World* world = engine::World::Current()) {
        // The handler below hears only later loads, so the scene already open is read directly.
        if (engine::Scene* scene = GetObject().GetScene()) m_InGame = scene->Name() == kGameScene;
        if (!GetObject().Parent()) world->DontDestroyOnLoad(GetObject());
        // The handler captures this, so its lifetime is tied to the component by keeping it in a
        // scoped member.
        m_SceneLoadedHook = engine::ScopedEventHandler<engine::Scene&, engine::LoadSceneMode>(
            world->SceneLoaded(), [this](engine::Scene& scene, engine::LoadSceneMode) {
                if (IsEnabled()) m_InGame = scene.Name() == kGameScene;
            });
    }
    engine::InputSystem* input = engine::InputSystem::Current();
    m_InputPlayer = input ? input->GetPlayer(kLibraryPlayer) : nullptr;
    if (!m_InputPlayer) {
        engine::Log::Error("PlayerInput: no input player \"Player0\"; the devices are not read");
    } else {
        // Must come before the saved bindings are loaded, or the player's remapped keys would be
        // stored as the defaults.
        ButtonBinding::StoreKeyboardDefaultSettings(*m_InputPlayer);
        if (SaveManager::HasKey(ButtonBinding::kKeyboardRemappedKey)) {
            ButtonBinding::LoadKeyboardBinding(*m_InputPlayer);
        } else {
            ButtonBinding::SaveKeyboardBinding(*m_InputPlayer);
        }
    }
    // A missing key reads as 1, so both settings start out on; a stored value other than 1 means
    // off.
    m_SelectIsJump = SaveManager::GetInt(kSelectIsJumpKey, 1) == 1;
    m_ControllerEnabled = SaveManager::GetInt(kControllerEnabledKey, 1) == 1;
}

void PlayerInput::OnStart()
{
    m_PlayerAttackInput = std::string(ATTACK);
    m_PlayerJumpInput = std::string(JUMP);
    m_PlayerFireInput = std::string(FIRE);
    // The main service watches the controller and the mouse for the whole program run.
    if (m_PlayerIndex == 1 && instance == this) {
        StartRoutine(DoCheckForControllerPluggedIn());
        StartRoutine(DoCheckForMouseAwake());
    }
}

void PlayerInput::OnFixedUpdate() { StepTouchHolds(); }

void PlayerInput::OnDestroy()
{
    if (instance == this) instance = nullptr;
    if (instanceP2 == this) instanceP2 = nullptr;
}

void PlayerInput::OnUpdate()
{
    ReadInput();
}

// Locks

void PlayerInput::DisableInput(std::string ID, bool resetOnRestart, bool resetOnChangeStage, EndCondition endCondition)
{
    if (m_DisableEvents.count(ID)) return;   // the first holder's flags and condition stay
    // The event copies ID before the map key takes it by move; in the other order the stored ID
    // could come out empty.
    DISABLE_EVENT e{ID, resetOnRestart, resetOnChangeStage, std::move(endCondition)};
    m_DisableEvents.emplace(std::move(ID), std::move(e));
}

// Locks are not counted: one call releases a name however often it was disabled. An unknown name
// does nothing.
void PlayerInput::EnableInput(std::string_view ID)
{
    if (auto it = m_DisableEvents.find(ID); it != m_DisableEvents.end()) m_DisableEvents.erase(it);
}

// Exactly one of the two flags is consulted. A lock with resetOnChangeStage set and resetOnRestart
// off goes at a stage change but survives a restart.
void PlayerInput::ResetDisableEvents(bool resetStageOnly)
{
    std::erase_if(m_DisableEvents, [resetStageOnly](const auto& entry) {
        return resetStageOnly ? entry.second.resetOnChangeStage : entry.second.resetOnRestart;
    });
}

// Names are collected first because erasing inside the loop would invalidate its iterator. For the
// same reason an end condition must not release its own lock. Locks without a condition stay until
// they are enabled or reset.
void PlayerInput::ExpireLocks()
{
    std::vector<std::string> ended;
    for (const auto& [name, e] : m_DisableEvents) {
        if (e.endCondition && e.endCondition()) ended.push_back(name);
    }
    for (const std::string& name : ended) m_DisableEvents.erase(name);
}

void PlayerInput::ClearPlayer(IPlayerInputHandlers* player)
{
    // A late call from a former hero leaves its successor bound.
    if (m_Player == player) m_Player = nullptr;
}

// Scheme and settings

void PlayerInput::SetControlType(CONTROL_TYPE type)
{
    // Fingers tracked under another scheme would go on being timed (and attack) under this one.
    if (type != m_ControlType) ClearTouchRecords();
    // Stored before the callback below, so a listener that asks ControlType gets the new scheme.
    m_ControlType = type;
    if (m_ButtonsPanel) {
        const bool show = type == CONTROL_TYPE::VIRTUAL_BUTTONS;
        // Done even when the type is unchanged, so repeating the call brings a newly set panel
        // into line.
        if (m_ButtonsPanel->m_DirectionButtons) m_ButtonsPanel->m_DirectionButtons->SetActive(show);
        if (m_ButtonsPanel->m_ActionButtons) m_ButtonsPanel->m_ActionButtons->SetActive(show);
    } else if (type == CONTROL_TYPE::VIRTUAL_BUTTONS && !m_MissingPanelLogged) {
        // The panel is made on touch screens only; other schemes have no buttons to show or hide.
        m_MissingPanelLogged = true;
        engine::Log::Warning("PlayerInput: no canvas button panel; the on-screen buttons are not shown or hidden");
    }
    if (m_OnControlTypeChanged) m_OnControlTypeChanged(type);
}

void PlayerInput::SetVerticalButtons(bool up, bool down)
{
    if (m_ButtonsPanel && m_ButtonsPanel->m_SetVerticalButtons) m_ButtonsPanel->m_SetVerticalButtons(up, down);
}

void PlayerInput::InvertSelectIsJump()
{
    // One flag decides both buttons: true makes jump confirm and attack go back, false swaps them.
    m_SelectIsJump = !m_SelectIsJump;
    SaveManager::SetInt(kSelectIsJumpKey, m_SelectIsJump ? 1 : 0);
    SaveManager::Save();
}

void PlayerInput::SetControllerEnabled(bool enabled)
{
    m_ControllerEnabled = enabled;
    SaveManager::SetInt(kControllerEnabledKey, enabled ? 1 : 0);
    SaveManager::Save();
}

bool PlayerInput::GetSelectButtonDown() const
{
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!m_InputPlayer) return false;
    // With attack as the confirm button, Return and keypad Enter don't confirm.
    if (!m_SelectIsJump) return m_InputPlayer->GetButtonDown(ATTACK);
    return m_InputPlayer->GetButtonDown(JUMP) ||
           (input && (input->GetKeyDown(engine::KeyCode::RETURN) || input->GetKeyDown(engine::KeyCode::KEYPAD_ENTER)));
}

bool PlayerInput::GetSelectButtonUp() const
{
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!m_InputPlayer) return false;
    if (!m_SelectIsJump) return m_InputPlayer->GetButtonUp(ATTACK);
    return m_InputPlayer->GetButtonUp(JUMP) ||
           (input && (input->GetKeyUp(engine::KeyCode::RETURN) || input->GetKeyUp(engine::KeyCode::KEYPAD_ENTER)));
}

bool PlayerInput::GetBackButtonDown() const
{
    if (!m_InputPlayer) return false;
    return m_InputPlayer->GetButtonDown(m_SelectIsJump ? ATTACK : JUMP);
}

// Reading

void PlayerInput::ReadInput()
{
    // Without a hero nothing is read: held flags and direction keep their last values, and lock
    // conditions are not tested.
    if (!m_Player) return;
    // Comes before the reading, so a lock that ends this frame no longer affects it.
    ExpireLocks();
    switch (m_ControlType) {
    case CONTROL_TYPE::KEYS: ReadKeys(); break;
    case CONTROL_TYPE::VIRTUAL_BUTTONS: ReadVirtualButtons(); break;
    case CONTROL_TYPE::SWIPE_MULTIPLE: ReadSwipes(); break;
    }
    m_HorDirection_last = GetHorDirection();
    // Must follow the readers, which set these flags anew. Under KEYS, down is read again each
    // frame, but jump is set only at the press, so a jump key held through a lock does not count
    // as held until it is pressed again.
    if (DisabledInput()) {
        m_HoldingDown = false;
        m_HoldingJump = false;
    }
}

void PlayerInput::ReadKeys()
{
    if (!m_InputPlayer) return;
    engine::InputPlayer& p = *m_InputPlayer;
    // Outside the game scene the held flags and the direction are still tracked, but the hero gets
    // no calls.
    IPlayerInputHandlers* hero = m_InGame ? m_Player : nullptr;
    const bool upsideDown = m_IsGameUpsideDown && m_IsGameUpsideDown();

    // Left wins when both are held. Upside down, only the stored direction is mirrored: holding
    // "left" stores RIGHT, while the hero still gets DirectionLeft.
    if (p.GetButton("left")) {
        HorDirection = upsideDown ? HOR_DIRECTION::RIGHT : HOR_DIRECTION::LEFT;
        if (hero) hero->DirectionLeft();
    } else if (p.GetButton("right")) {
        HorDirection = upsideDown ? HOR_DIRECTION::LEFT : HOR_DIRECTION::RIGHT;
        if (hero) hero->DirectionRight();
    } else {
        HorDirection = HOR_DIRECTION::NONE;
    }
    // The press is handled before the release further down, so a tap that starts and ends within
    // one frame reaches the hero in that order and leaves the flag false.
    if (p.GetButtonDown(ATTACK)) {
        m_HoldingAction = true;
        if (hero) hero->ActionPressedDown();
    }
    if (p.GetButtonDown("down") && hero) hero->DirectionDown();
    m_HoldingDown = p.GetButton("down");
    if (p.GetButtonDown("up") && hero) hero->DirectionUp();
    m_HoldingUp = p.GetButton("up");
    if (p.GetButtonUp(ATTACK)) {
        m_HoldingAction = false;
        if (hero) hero->ActionReleased();
    }
    // With UpToJump on, one press of "up" sends both DirectionUp and OnJumpInput.
    if (p.GetButtonDown(JUMP) || (UpToJump && p.GetButtonDown("up"))) {
        m_HoldingJump = true;
        if (hero) hero->OnJumpInput();
    }
    if (p.GetButtonUp(JUMP) || (UpToJump && p.GetButtonUp("up"))) m_HoldingJump = false;
    // Only the relic press is held back while paused. An unset m_IsPaused counts as not paused.
    if (p.GetButtonDown(FIRE) && !(m_IsPaused && m_IsPaused()) && hero) hero->RelicPressedDown();
}

void PlayerInput::ReadVirtualButtons()
{
    if (!m_ButtonsPanel) return;
    VirtualButtonsInput& panel = *m_ButtonsPanel;
    IPlayerInputHandlers* hero = m_InGame ? m_Player : nullptr;
    // A null button reads as untouched, so the panel may be partly filled.
    auto wentDown = [](IVirtualButton* b) { return b && b->WentDown(); };
    auto completed = [](IVirtualButton* b) { return b && b->PressCompleted(); };
    auto held = [](IVirtualButton* b) { return b && b->IsHeld(); };

    // The button is asked before the hero is tested, so a press made outside the game scene is
    // used up there instead of arriving later.
    if (wentDown(panel.m_ActionButton) && hero) hero->ActionPressedDown();
    if (completed(panel.m_ActionButton) && hero) hero->ActionReleased();
    if (wentDown(panel.m_RelicButton) && hero) hero->RelicPressedDown();
    completed(panel.m_RelicButton);   // consumed; it triggers nothing
    if (wentDown(panel.m_JumpButton) && hero) hero->OnJumpInput();
    m_HoldingAction = held(panel.m_ActionButton);
    m_HoldingJump = held(panel.m_JumpButton);

    const bool up = held(panel.m_SmallUpDirectionButton);
    const bool down = held(panel.m_SmallDownDirectionButton);
    // The flags still hold the previous frame's state, so each press is sent once. If both buttons
    // go down in the same frame only up is sent, and down is then recorded as held.
    if (up && !m_HoldingUp) {
        if (hero) hero->DirectionUp();
    } else if (down && !m_HoldingDown) {
        if (hero) hero->DirectionDown();
    }
    m_HoldingDown = down;
    m_HoldingUp = up;

    // Unlike up and down, the direction is sent to the hero on each frame it is held.
    if (held(panel.m_LeftButton)) {
        HorDirection = HOR_DIRECTION::LEFT;
        if (hero) hero->DirectionLeft();
    } else if (held(panel.m_RightButton)) {
        HorDirection = HOR_DIRECTION::RIGHT;
        if (hero) hero->DirectionRight();
    } else {
        HorDirection = HOR_DIRECTION::NONE;
    }
}
