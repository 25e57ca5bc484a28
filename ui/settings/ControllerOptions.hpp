#pragma once
// The controls pages: the remapping list (`ControllerOptions`) that rebinds each action of the
// keyboard or the gamepad, one at a time or all in a row, and the controls page (`ControlOptions`)
// that turns the gamepad on or off and swaps confirm and cancel. Binding, storage and pictures are
// `ButtonBinding`'s; the lists are `OptionsMenu`s.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "ui/widgets/NavigationInfo.hpp"

namespace engine {
class InputPlayer;
class TextLabel;
}
class ButtonBinding;
class OptionsMenu;

class ControllerOptions : public engine::Component {
public:
    enum class EDIT_MODE { EDITING_SINGLE = 0, EDITING_ALL = 1 };
    // Rows 0 to 2 run the page's commands (remap one, remap all, defaults); the rest are actions.
    static constexpr int kFirstActionRow = 3;
    static constexpr float kFlashSeconds = 0.15f;
    static constexpr std::string_view kFirstInputName = "input 1";
    static constexpr std::string_view kSecondInputName = "input 2";

    engine::Color m_SelectedColor{0.98f, 0.29f, 0.02f, 1.0f};
    engine::Handle<OptionsMenu> m_OptionsMenu;
    engine::Handle<NavigationInfo> m_NavInfo;
    engine::Handle<engine::SceneObject> controllerImage;
    int m_ActivatedAction = -1;
    NavigationInfo::CONTROL_TYPE m_ControlType = NavigationInfo::CONTROL_TYPE::KEYBOARD;
    int total = 9;
    // The capture and the maps edited; unset: the input service's.
    engine::Handle<ButtonBinding> m_Binding;
    engine::InputPlayer* m_Player = nullptr;

    static inline bool EDITING_ALL_LOCKED = false;
    static inline bool IsOpen = false;
    static inline ControllerOptions* Instance = nullptr;

    // Keyboard for 0, the controller for any other value.
    void Open(int type);
    void EditSingle();
    void EditAll();
    void SetToDefault();
    void SelectAction(int index);
    void ActivateAction(int index);
    void SetAllInputSymbols();
    void SetInputSymbolsForOptionIndex(int optionIndex);
    void ResetActionColors();
    void ResetInputAfterPolling(int actionIndex);
    void SetInputPolling(int actionIndex);
    void RemapPollingCallback(bool interrupted);
    void FlashActionRed(const std::string& action);
    EDIT_MODE Mode() const { return m_Mode; }
    void SetMode(EDIT_MODE mode);
    // The page is open and one of its rows waits for an input: Escape belongs to the capture.
    static bool Polling();
    void SetControllerType(NavigationInfo::CONTROL_TYPE type) { m_ControlType = type; }
    static engine::SceneObject* GetChildByName(const engine::SceneObject& parent, std::string_view name);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool EditsController() const { return m_ControlType != NavigationInfo::CONTROL_TYPE::KEYBOARD; }
    engine::InputPlayer* Player() const;
    ButtonBinding* Binding() const;
    engine::SceneObject* Row(int index) const;
    bool IsActionRow(int index) const;
    int LastRow() const;
    void RefreshNavigation();
    engine::Routine FlashCor(engine::Handle<engine::TextLabel> text);

    EDIT_MODE m_Mode = EDIT_MODE::EDITING_SINGLE;
};

class ControlOptions : public engine::Component {
public:
    static constexpr float kSwapLockSeconds = 0.3f;
    static constexpr std::string_view kEnabledTerm = "UI_CONTROLLER_ENABLED";
    static constexpr std::string_view kDisabledTerm = "UI_CONTROLLER_DISABLED";

    engine::Handle<OptionsMenu> m_OptionsMenu;
    engine::Handle<NavigationInfo> m_NavInfo;
    NavigationInfo::CONTROL_TYPE m_ControlType = NavigationInfo::CONTROL_TYPE::KEYBOARD;
    engine::Handle<engine::TextLabel> m_ControllerEnabledTxt;
    engine::Handle<engine::SceneObject> m_mobileControlsPopup;
    bool m_LockedInput_last = true;

    void ChangeControlType();
    void SwitchConfirmCancelInput();
    void UpdateControllerTypeDisplay();
    bool SwapLockRunning() const { return m_SwapUnlock && IsRunning(m_SwapUnlock); }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    engine::Routine UnlockAfterSwapCor();
    engine::RoutineHandle m_SwapUnlock;
};
