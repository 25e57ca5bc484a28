#pragma once
// The vertical list menu: rows, one selected; "up" and "down" move the selection with hold-to-repeat,
// wrapping round when looping; the select button activates the row, the back button closes the menu.
// What a row does is up to its owner's events.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

class OptionsMenu : public engine::Component {
public:
    static constexpr std::string_view kMoveSound = "ui_menu_cursor_move";
    static constexpr std::string_view kErrorSound = "ui_menu_error";
    static constexpr std::string_view kBackSound = "ui_menu_back";

    struct OptionsMenuOption {
        OptionsMenuOption() = default;
        OptionsMenuOption(std::string rowName) : name(std::move(rowName)) {}
        std::string name;
        bool active = true;   // an inactive row is skipped
        std::function<void()> activateEvent;
        // The row's object: the row counts as active only while it is active in the hierarchy.
        engine::Handle<engine::SceneObject> rect;
        // Visibility by input mode, and hidden in the hub.
        bool pc = true;
        bool touch = true;
        bool controller = true;
        bool hideInOverworld = false;
        bool m_ForceGreyOut = false;
        std::string activateEventSoundClip;
        std::function<void()> selectEvent;
        std::function<void()> deselectEvent;
        std::function<void()> leftEvent;
        std::function<void()> rightEvent;
        bool m_Shown = true;   // by the input mode and stage, for a row without an object of its own
    };
    // The input mode rows are shown for.
    enum class InputMode { KEYBOARD, TOUCH, CONTROLLER };

    std::vector<OptionsMenuOption> options;
    float repeatRate = 0.5f;
    float waitBeforeRepeat = 1.0f;
    bool m_LoopSelection = true;
    bool locked = false;
    bool moveLocked = false;
    bool mute = false;
    bool ignoreBackButton = false;
    bool preventClose = false;
    int m_DefaultSelectionIndex = 0;
    bool HideSelectionIfOptionListIsEmpty = false;
    engine::Handle<engine::SceneObject> selectionRect;
    std::function<void(int direction)> moveEvent;
    std::function<void(int index)> generalSelectEvent;
    std::function<void()> backEvent;
    // The input mode and stage number rows are filtered by; the hero's input and the stage when unset.
    std::function<InputMode()> m_InputModeSource;

    int SelectionIndex() const { return selectionIndex; }
    void SetSelectionIndex(int i);
    void SetDefaultSelectionIndex(int index) { m_DefaultSelectionIndex = index; }
    // Moves by i rows (-1 up, +1 down), wrapping or clamping, then past inactive rows.
    void MoveSelectionIndex(int i);
    void InvokeSelectedOption();
    void InvokeLeftEvent();
    void InvokeRightEvent();
    void LockInput(bool isLocked) { locked = isLocked; }
    void AddOption(OptionsMenuOption option) { options.push_back(std::move(option)); }
    bool IsRowActive(int index) const;
    bool IsGreyedOut(int index) const;
    // Shows the rows that suit the input mode (and the stage), hides the rest.
    void UpdateAvailableOptions();
    // The back button's close: the selection goes back to the first row, then Close.
    void CheckForClose(bool backPressed);
    void Close();
    // One rendered frame of the hold-and-repeat rule, with the frame's game time.
    void StepHold(bool upHeld, bool downHeld, float deltaSeconds);
    int MoveSounds() const { return m_MoveSounds; }
    int ErrorSounds() const { return m_ErrorSounds; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void PlayMoveSound();
    void PlaySound(std::string_view key);
    void UpdateSelectionRect();
    InputMode CurrentInputMode() const;

    int selectionIndex = 0;
    bool resetInput = true;
    float holdTimer = 0.0f;
    float repeatTimer = 0.0f;
    int m_MoveSounds = 0;
    int m_ErrorSounds = 0;
};
