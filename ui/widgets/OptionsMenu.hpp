#pragma once
// The vertical list menu: rows, one selected; "up" and "down" move the selection with hold-to-repeat,
// wrapping round when looping; the select button activates the row, the back button closes the menu.
// What a row does is up to its owner's events. Rows are shown by platform and input mode and greyed
// out by runtime conditions; the selection frame moves onto the chosen row at the end of the frame and
// a scrolled list follows it.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class Graphic;
class Slider;
class TextLabel;
class Toggle;
class UiImage;
} // namespace engine
class SimpleButton;

class OptionsMenu : public engine::Component {
public:
    static constexpr std::string_view kMoveSound = "ui_menu_cursor_move";
    static constexpr std::string_view kErrorSound = "ui_menu_error";
    static constexpr std::string_view kBackSound = "ui_menu_back";

    // Flag sets, one bit per member.
    struct PLATFORM_FILTER {
        static constexpr int32_t ALLOWED_ON_PC = 1, ALLOWED_ON_CONSOLE = 2, ALLOWED_ON_MOBILE_PLATFORM = 4;
    };
    struct PLATFORM_ENABLER {
        static constexpr int32_t ALLOWED_ON_PC = 1, ALLOWED_ON_MAC = 2, ALLOWED_ON_CONSOLE = 4, ALLOWED_ON_IOS = 8,
                                 ALLOWED_ON_TVOS = 16;
    };
    struct CURRENT_INPUT_FILTER {
        static constexpr int32_t ALLOWED_WITH_TOUCHSCREEN_ACTIVE = 1, ALLOWED_WITH_CONTROLLER_ACTIVE = 2;
    };
    struct GREY_OUT_CONDITION {
        static constexpr int32_t NO_CONTROLLER = 1, CUTSCENE_PLAYING = 2;
    };

    struct OptionsMenuOption {
        OptionsMenuOption() = default;
        OptionsMenuOption(std::string rowName) : name(std::move(rowName)) {}
        std::string name;
        bool active = true;   // an inactive row is skipped
        // The row's object: the row counts as active only while it is active in the hierarchy.
        engine::Handle<engine::SceneObject> rect;
        engine::Handle<SimpleButton> button;   // selects and activates the row by pointer or touch
        bool controllerUsesRelease = false;    // with a controller, activate on the select button's release
        bool buttonOnRelease = false;          // the button activates on a completed click, not on press
        // Visibility by input mode, for rows that use neither filter.
        bool pc = true;
        bool touch = true;
        bool controller = true;
        bool m_UsePlatformFilter = false;
        bool m_UsePlatformEnabler = false;   // wins over the filter when both are set
        int32_t m_PlatformFilter = 0;
        int32_t m_CurrentInputFilter = 0;
        int32_t m_PlatformEnabler = 0x7FFFFFFF;   // every flag set
        bool hideOnTVOS = false;
        bool hideInOverworld = false;
        std::function<void()> activateEvent;
        std::function<void()> selectEvent;
        std::function<void(int index)> selectEventIndex;
        std::function<void()> deselectEvent;
        std::function<void()> rightEvent;
        std::function<void()> leftEvent;
        std::function<void()> downEvent;
        std::function<void()> upEvent;
        // Owners' descriptive data; the menu does not read it.
        std::string m_Title;
        std::string m_Description;
        std::string m_MoveType;
        std::string m_Sprite;
        std::string activateEventSoundClip;
        std::vector<std::string> m_AddedActivateInputs;   // further actions that activate the row
        bool m_MuteSetSelectionSoundOnSelect = false;
        bool m_ForceGreyOut = false;
        int32_t m_GreyOutCondition = 0;
        engine::Handle<engine::TextLabel> m_GreyOutText;
        engine::Handle<engine::Toggle> m_GreyOutToggle;
        std::vector<engine::Handle<engine::Graphic>> m_GreyOutImages;
        bool m_Shown = true;   // by the input mode and stage, for a row without an object of its own
    };
    // The input mode rows are shown for.
    enum class InputMode { KEYBOARD, TOUCH, CONTROLLER };
    // What row availability reads of the platform and input; the hero's input and the session when unset.
    struct Platform {
        InputMode mode = InputMode::KEYBOARD;
        bool controllerActive = false;
        bool mobile = false;
        bool tvOS = false;
        bool apple = false;
    };

    // Runtime conditions read by the menu, neutral until their owners fill them in.
    static inline std::function<bool()> s_CutscenePlaying;
    static inline std::function<void()> s_ShowAchievements;
    static inline std::string s_VersionText = "1.0";

    std::function<void()> backEvent;
    // Runs once the rows the platform shows are chosen, so a list can lay out the shown rows alone.
    std::function<void(OptionsMenu&)> onRowsShown;
    std::function<void()> generalUpEvent;
    std::function<void()> generalDownEvent;
    std::function<void()> generalLeftEvent;
    std::function<void()> generalRightEvent;
    std::function<void(int index)> generalSelectEvent;
    std::function<void(int direction)> moveEvent;
    std::vector<OptionsMenuOption> options;
    bool hideSelectRectOnMobile = false;
    engine::Handle<engine::SceneObject> selectionRect;
    engine::Vec2 selectionRectOffsetMin{-4.0f, -1.0f};
    engine::Vec2 selectionRectOffsetMax{4.0f, 1.0f};
    std::vector<engine::Handle<engine::SceneObject>> touchOnlyObjects;
    engine::Handle<SimpleButton> closeButton;
    engine::Handle<SimpleButton> gameCenterButton;
    bool customNavigation = false;   // up and down go to the row instead of moving the selection
    int m_DefaultSelectionIndex = 0;
    bool ignoreBackButton = false;
    // The scrolled rows (its parent is the viewport) and the scrollbar: 1 shows the top of the list.
    engine::Handle<engine::SceneObject> m_ContentPanel;
    engine::Handle<engine::Slider> m_Scrollbar;
    float repeatRate = 0.5f;
    float waitBeforeRepeat = 1.0f;
    bool m_LoopSelection = true;
    bool locked = false;
    bool moveLocked = false;
    bool m_IsGenericMessagePopup = false;   // keeps working while the message pop-up is open
    bool preventClose = false;
    bool debug = false;
    bool mute = false;
    std::vector<engine::Handle<OptionsMenu>> m_MuteList;
    std::string alternateMoveSound;
    engine::Handle<engine::TextLabel> m_VersionNumberTxt;
    bool HideSelectionIfOptionListIsEmpty = false;
    // The input mode and platform rows are filtered by; the hero's input and the session when unset.
    std::function<InputMode()> m_InputModeSource;
    std::function<Platform()> m_PlatformSource;

    int SelectionIndex() const { return selectionIndex; }
    bool Locked() const { return locked; }
    bool MoveLocked() const { return moveLocked; }
    // A player's selection: sounds when it changes, the frame moves at the end of the frame.
    void SetSelectionIndex(int i) { SetSelectionIndex(i, false, false); }
    void SetSelectionIndex(int i, bool onStart, bool instant);
    void PreSetSelectionIndex(int index) { selectionIndex = index; }
    void ResetSelection() { SetSelectionIndex(0, true, true); }
    void TouchSelect(int i);
    void SetDefaultSelectionIndex(int index) { m_DefaultSelectionIndex = index; }
    // Moves by i rows (-1 up, +1 down), wrapping or clamping, then past inactive rows.
    void MoveSelectionIndex(int i);
    void LockInput(bool isLocked);
    void LockMovement(bool isMoveLocked) { moveLocked = isMoveLocked; }
    void AddOption(OptionsMenuOption option) { options.push_back(std::move(option)); }
    bool IsRowActive(int index) const;
    bool IsGreyedOut(int index) const { return m_GreyedOutOptions.count(index) > 0; }
    // Shows the rows that suit the platform, the input mode and the stage, hides the rest.
    void UpdateAvailableOptions();
    void UpdateGreyedOutOptions(bool forceUpdate);
    // Moves the frame back under the menu and hides it, before the owner destroys code-made rows.
    void SaveSelectionRect();
    void UpdateTextContainerResizes();
    void SetScrollValue(float value);
    float ScrollValue() const { return m_ScrollValue; }
    void PlayCursorMoveSound();
    void InvokeSelectedOption();
    void InvokeUpEvent();
    void InvokeDownEvent();
    void InvokeLeftEvent();
    void InvokeRightEvent();
    void InvokeSelectEvent();
    void InvokeDeselectEvent() { InvokeDeselectEvent(selectionIndex); }
    void InvokeDeselectEvent(int index);
    // Selects the row and activates it (row buttons).
    void SelectOption(int index);
    // The close button, the back button, or Escape on the title screen: back to the first row, then Close.
    void CheckForClose();
    void CheckForClose(bool backPressed);
    void Close();
    void PressGameCenter();
    void SetMute(bool isMute);
    void MuteFromList(int index);
    void UnmuteFromList(int index);
    void MuteAllExceptFromList(int index);
    // One rendered frame of the hold-and-repeat rule, with the frame's game time.
    void StepHold(bool upHeld, bool downHeld, float deltaSeconds);
    int MoveSounds() const { return m_MoveSounds; }
    int ErrorSounds() const { return m_ErrorSounds; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void StepUp();
    void StepDown();
    void PlaySound(std::string_view key);
    void PlaceSelectionRect(int oldIndex, bool instant);
    engine::Routine MoveRectCor(int oldIndex);
    void MoveRect(int oldIndex);
    void ScrollToSelection(int oldIndex);
    void ShowSelectionRect();
    Platform CurrentPlatform() const;
    bool CloseRequested(bool backPressed) const;
    void ActivateOnInput();

    int selectionIndex = 0;
    bool resetInput = true;
    float holdTimer = 0.0f;
    float repeatTimer = 0.0f;
    bool m_MuteSetSelectionIndexSound = false;
    int32_t m_ConditionsMetLast = 0;
    bool m_GreyEvaluated = false;
    std::set<int> m_GreyedOutOptions;
    float m_ScrollValue = 1.0f;
    std::optional<float> m_ContentTop;   // the content's place with the top of the list shown
    int m_MoveSounds = 0;
    int m_ErrorSounds = 0;
};
