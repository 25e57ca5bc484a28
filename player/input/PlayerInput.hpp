#pragma once
// The game's one input service: reads the player's devices once per rendered frame in the active
// control scheme, keeps the held state, forwards presses to the hero, and owns the named input locks.
// Input is live only while no lock is held.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"

namespace engine {
class InputPlayer;
class InputSystem;
}

class IPlayerInputHandlers;

// The on-screen buttons the VIRTUAL_BUTTONS scheme polls (the canvas's live button panel,
// ui/touch/VirtualButtonsPanel, answers them).
class IVirtualButton {
public:
    virtual ~IVirtualButton() = default;
    virtual bool WentDown() = 0;         // once per press
    virtual bool PressCompleted() = 0;   // once per press released on the button
    virtual bool IsHeld() const = 0;
};

struct VirtualButtonsInput {
    IVirtualButton* m_ActionButton = nullptr;
    IVirtualButton* m_RelicButton = nullptr;
    IVirtualButton* m_JumpButton = nullptr;
    IVirtualButton* m_SmallUpDirectionButton = nullptr;
    IVirtualButton* m_SmallDownDirectionButton = nullptr;
    IVirtualButton* m_LeftButton = nullptr;
    IVirtualButton* m_RightButton = nullptr;
    // Shown exactly while the scheme is VIRTUAL_BUTTONS.
    engine::SceneObject* m_DirectionButtons = nullptr;
    engine::SceneObject* m_ActionButtons = nullptr;
    // Shows the small up and down buttons (a hidden one is released).
    std::function<void(bool up, bool down)> m_SetVerticalButtons;
};

class PlayerInput : public engine::Component {
public:
    enum class CONTROL_TYPE : int32_t { SWIPE_MULTIPLE = 0, VIRTUAL_BUTTONS = 1, KEYS = 2 };
    enum class HOR_DIRECTION : int32_t { NONE = 0, LEFT = 1, RIGHT = 2 };
    using EndCondition = std::function<bool()>;

    struct DISABLE_EVENT {
        std::string ID;
        bool resetOnRestart = true;
        bool resetOnChangeStage = true;
        EndCondition endCondition;
    };

    static constexpr std::string_view kTemplateName = "PlayerInput";
    static constexpr std::string_view ATTACK = "attack";
    static constexpr std::string_view JUMP = "jump";
    static constexpr std::string_view FIRE = "fire";
    static constexpr std::string_view kLibraryPlayer = "Player0";
    static constexpr std::string_view kSelectIsJumpKey = "select is jump";
    static constexpr std::string_view kControllerEnabledKey = "controller enabled";

    // Registers the "PlayerInput" template (the service and its bindings).
    static void RegisterTemplate();

    static PlayerInput* instance;
    static PlayerInput* instanceP2;
    // Developer setting: "up" also jumps.
    static inline bool UpToJump = false;

    ~PlayerInput() override;

    // Locks.
    void DisableInput(std::string ID, bool resetOnRestart = true, bool resetOnChangeStage = true,
                      EndCondition endCondition = {});
    void EnableInput(std::string_view ID);
    void ResetDisableEvents(bool resetStageOnly);
    bool DisabledInput() const { return !m_DisableEvents.empty(); }
    bool IsLockHeld(std::string_view ID) const { return m_DisableEvents.find(ID) != m_DisableEvents.end(); }
    // The direction the player holds: the scripted one while locked.
    HOR_DIRECTION GetHorDirection() const { return DisabledInput() ? m_AutoDirection : HorDirection; }
    void SetHorDirection(HOR_DIRECTION direction) { HorDirection = direction; }

    // Hero binding.
    void SetPlayerRef(IPlayerInputHandlers* player) { m_Player = player; }
    void ClearPlayer(IPlayerInputHandlers* player);
    IPlayerInputHandlers* Player() const { return m_Player; }

    // Control scheme and settings.
    CONTROL_TYPE ControlType() const { return m_ControlType; }
    void SetControlType(CONTROL_TYPE type);
    bool SelectIsJump() const { return m_SelectIsJump; }
    void InvertSelectIsJump();
    bool ControllerEnabled() const { return m_ControllerEnabled; }
    void SetControllerEnabled(bool enabled);

    // Confirm and back, read directly whatever the scheme and the locks.
    bool GetSelectButtonDown() const;
    bool GetSelectButtonUp() const;
    bool GetBackButtonDown() const;
    std::string_view GetSelectAction() const { return m_SelectIsJump ? JUMP : ATTACK; }
    std::string_view GetBackAction() const { return m_SelectIsJump ? ATTACK : JUMP; }

    engine::InputPlayer* InputPlayer() const { return m_InputPlayer; }
    // The canvas's button panel; without it the virtual scheme reads nothing and SetControlType
    // skips showing the panel (logged once).
    void SetButtonsPanel(VirtualButtonsInput* panel) { m_ButtonsPanel = panel; }
    VirtualButtonsInput* ButtonsPanel() const { return m_ButtonsPanel; }
    void ClearButtonsPanel(VirtualButtonsInput* panel)
    {
        if (m_ButtonsPanel == panel) m_ButtonsPanel = nullptr;
    }
    // The hero's context buttons (up, down) in the VIRTUAL_BUTTONS scheme.
    void SetVerticalButtons(bool up, bool down);
    // Stage queries the KEYS scheme makes (the stage fills them in; unset reads false).
    std::function<bool()> m_IsGameUpsideDown;
    std::function<bool()> m_IsPaused;
    // Asked when the scheme changes: the hero's variable jump and down-to-dig follow it.
    std::function<void(CONTROL_TYPE)> m_OnControlTypeChanged;

    // Reads the devices once; the rendered frame calls it.
    void ReadInput();

    // One tracked finger of the swipe gestures.
    struct TOUCH_INFO {
        bool leftTouch = false;       // began in the left half of the screen
        engine::Vec2 startPos;        // screen pixels, y up: the swipe is measured from here
        bool hasSwiped = false;       // made a gesture or a held attack: no tap on release
        float time = 0.0f;            // fixed steps a right-hand touch has been held still
        bool holdingAction = false;   // this touch holds the attack down
    };
    // Records by finger id.
    std::map<int64_t, TOUCH_INFO> m_Touches_dict;
    // The per-frame gestures (SWIPE_MULTIPLE) and the per-step hold timing.
    void ReadSwipes();
    void StepTouchHolds();
    // Swipe distance and the jump's share of it, in screen pixels.
    static float SwipeThreshold(int screenWidth);

    // Controller presence.
    bool ControllerIsActive() const { return m_ControllerIsPluggedIn && m_ControllerEnabled; }
    bool MouseShouldBeVisible() const { return !m_ControllerIsPluggedIn || !m_ControllerEnabled; }
    void OnControllerPluggedIn();
    void OnControllerPluggedOut();
    // One pass of the two-second check (the routine runs it; tests call it).
    void CheckForControllerPluggedIn();
    // One pass of the mouse-wake check.
    void CheckForMouseAwake();
    // Re-reads the slot's input settings (after a save slot change).
    void ReloadControllerSettings();
    const std::string& LastControllerId() const { return m_LastControllerId; }
    bool PauseAfterUnplugPending() const { return m_PauseRoutine.has_value(); }
    static constexpr float kControllerCheckSeconds = 2.0f;
    static constexpr float kMouseCheckSeconds = 0.3f;
    static constexpr float kPauseAfterUnplugSeconds = 0.15f;

    int m_PlayerIndex = 1;
    std::string m_PlayerAttackInput;
    std::string m_PlayerJumpInput;
    std::string m_PlayerFireInput;
    bool m_HoldingUp = false;
    bool m_HoldingDown = false;
    bool m_HoldingJump = false;
    bool m_HoldingAction = false;
    HOR_DIRECTION m_AutoDirection = HOR_DIRECTION::NONE;
    HOR_DIRECTION HorDirection = HOR_DIRECTION::NONE;
    HOR_DIRECTION m_HorDirection_last = HOR_DIRECTION::NONE;
    bool m_ControllerIsPluggedIn = false;
    bool m_InGame = false;

    // Stage controller first, then input, then the hero.
    int ExecutionOrder() const override { return -90; }

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine DoCheckForControllerPluggedIn();
    engine::Routine DoCheckForMouseAwake();
    engine::Routine OpenPauseAfterControllerPluggedOutCor();
    void RefreshControllerPrompts();
    void ClearTouchRecords();
    float TopBandPixels(int screenHeight) const;

    void ExpireLocks();
    void ReadKeys();
    void ReadVirtualButtons();

    IPlayerInputHandlers* m_Player = nullptr;
    engine::InputPlayer* m_InputPlayer = nullptr;
    VirtualButtonsInput* m_ButtonsPanel = nullptr;
    CONTROL_TYPE m_ControlType = CONTROL_TYPE::SWIPE_MULTIPLE;
    bool m_ControllerEnabled = true;
    bool m_SelectIsJump = true;
    bool m_MissingPanelLogged = false;
    std::vector<std::string> m_FirstPluggedInControllerIds;
    std::string m_LastControllerId;
    bool m_InitialDetect = true;
    bool m_ControllerIsPluggedIn_last = false;
    // A controller was seen in this program run: only its going away pauses.
    bool m_ControllerSeen = false;
    std::optional<engine::RoutineHandle> m_PauseRoutine;
    engine::Vec2 m_MouseLast;
    bool m_MouseIsMoving = true;
    engine::ScopedEventHandler<engine::Scene&, engine::LoadSceneMode> m_SceneLoadedHook;
    // Keyed by name; expiry tests them in this order.
    std::map<std::string, DISABLE_EVENT, std::less<>> m_DisableEvents;
};
