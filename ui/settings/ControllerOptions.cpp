/*
 * Lets the player rebind actions for the keyboard or the controller, one row at a time or all rows
 * in one pass, and holds the page that turns the controller on or off and swaps the confirm and
 * cancel buttons. ActivateAction locks the menu and starts a capture in ButtonBinding; the capture
 * reports to RemapPollingCallback, which unlocks the menu and either stops or starts the next row.
 * The edit mode decides whether a capture saves itself or waits for the end of the pass. Every way
 * out of a capture has to release both menu locks.
 */
#include "ui/settings/ControllerOptions.hpp"

#include "foundation/text/Localize.hpp"
#include <algorithm>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr engine::Color kControllerOptionsWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kControllerOptionsDarkRed{0.7f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kControllerOptionsRed{1.0f, 0.0f, 0.0f, 1.0f};

// Gathers the labels of the row's direct children in child order, which callers depend on: the
// first label is the one that flashes, the second is shown only during a capture. Inactive
// children are not filtered out, so the hidden second label keeps its place.
std::vector<engine::TextLabel*> RowTexts(const engine::SceneObject& row)
{
    std::vector<engine::TextLabel*> texts;
    for (const auto& child : row.Children()) {
        if (!child) continue;
        if (auto* t = child->GetComponent<engine::TextLabel>()) texts.push_back(t);
    }
    return texts;
}
} // namespace

// ---- ControllerOptions ------------------------------------------------------------------------

engine::SceneObject* ControllerOptions::GetChildByName(const engine::SceneObject& parent, std::string_view name)
{
    for (const auto& child : parent.Children()) {
        if (child && child->Name() == name) return child.get();
    }
    return nullptr;
}

engine::InputPlayer* ControllerOptions::Player() const
{
    // A player set on the page wins over the input service's. The result is null when neither
    // exists, so callers check it.
    if (m_Player) return m_Player;
    return PlayerInput::instance ? PlayerInput::instance->InputPlayer() : nullptr;
}

ButtonBinding* ControllerOptions::Binding() const
{
    if (ButtonBinding* b = m_Binding.Get()) return b;
    return PlayerInput::instance ? PlayerInput::instance->GetObject().GetComponent<ButtonBinding>() : nullptr;
}

engine::SceneObject* ControllerOptions::Row(int index) const
{
    OptionsMenu* menu = m_OptionsMenu.Get();
    // A missing menu, a bad index and a lost row object all give null, so callers need to test
    // only the result.
    if (!menu || index < 0 || index >= static_cast<int>(menu->options.size())) return nullptr;
    return menu->options[static_cast<size_t>(index)].rect.Get();
}

bool ControllerOptions::IsActionRow(int index) const { return index >= kFirstActionRow && index <= LastRow() && Row(index); }

int ControllerOptions::LastRow() const
{
    const int rows = m_OptionsMenu ? static_cast<int>(m_OptionsMenu->options.size()) : 0;
    // The smaller of the two counts limits the rows: a total of 10 with 12 options gives 9.
    // Without a menu the result is below 0 and loops over the rows do nothing.
    return std::min(total, rows) - 1;
}

void ControllerOptions::RefreshNavigation()
{
    if (NavigationInfo* nav = m_NavInfo.Get()) nav->UpdateSymbols();
}

bool ControllerOptions::Polling() { return IsOpen && ButtonBinding::Polling(); }

void ControllerOptions::SetMode(EDIT_MODE mode)
{
    m_Mode = mode;
    // This flag mirrors the mode, so the mode should be changed only through here.
    EDITING_ALL_LOCKED = mode == EDIT_MODE::EDITING_ALL;
}

void ControllerOptions::Open(int type)
{
    // Type 0 edits the keyboard and any other value the controller. The choice comes before the
    // activation below because OnEnable draws the symbols for the chosen device.
    m_ControlType = type != 0 ? NavigationInfo::CONTROL_TYPE::CONTROLLER : NavigationInfo::CONTROL_TYPE::KEYBOARD;
    if (NavigationInfo* nav = m_NavInfo.Get()) {
        nav->ForceControlType = true;
        nav->ForcedControlType = m_ControlType;
    }
    GetObject().SetActive(true);
    if (engine::SceneObject* image = controllerImage.Get()) image->SetActive(EditsController());
}

void ControllerOptions::OnEnable()
{
    SetAllInputSymbols();
    IsOpen = true;
    Instance = this;
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->LockInput(false);
    m_ActivatedAction = -1;
}

void ControllerOptions::OnDisable()
{
    IsOpen = false;
    // Leaving the page ends a capture it started; a remap of all actions left half done gives the
    // player's bindings back.
    const bool wasPolling = ButtonBinding::Polling();
    // ButtonBinding is asked directly because this class's own Polling() is already false once
    // IsOpen is cleared.
    if (ButtonBinding* binding = Binding(); binding && wasPolling) binding->CancelPolling();
    if (m_Mode == EDIT_MODE::EDITING_ALL) {
        if (engine::InputPlayer* player = Player()) {
            EditsController() ? ButtonBinding::RestoreControllerBinding(*player) : ButtonBinding::RestoreKeyboardBinding(*player);
        }
        SetMode(EDIT_MODE::EDITING_SINGLE);
    }
    m_ActivatedAction = -1;
    // Runs after the restore above, so the rows are redrawn with the bindings that were given
    // back.
    for (int i = kFirstActionRow; i <= LastRow(); ++i) ResetInputAfterPolling(i);
    if (OptionsMenu* menu = m_OptionsMenu.Get()) {
        menu->LockInput(false);
        menu->LockMovement(false);
    }
    // The prompt bar follows the input again once the page is left.
    if (NavigationInfo* nav = m_NavInfo.Get()) nav->ForceControlType = false;
    GetObject().SetActive(false);
}

void ControllerOptions::OnDestroy()
{
    // If another page has since made itself the Instance, the shared state belongs to that page
    // and is left alone.
    if (Instance == this) {
        Instance = nullptr;
        IsOpen = false;
    }
}

void ControllerOptions::SetAllInputSymbols()
{
    for (int i = kFirstActionRow; i <= LastRow(); ++i) SetInputSymbolsForOptionIndex(i);
}

void ControllerOptions::SetInputSymbolsForOptionIndex(int optionIndex)
{
    engine::SceneObject* row = Row(optionIndex);
    if (!row) return;
    const std::string_view names[] = {kFirstInputName, kSecondInputName};
    for (int element = 0; element < 2; ++element) {
        engine::SceneObject* imageObject = GetChildByName(*row, names[element]);
        engine::UiImage* image = imageObject ? imageObject->GetComponent<engine::UiImage>() : nullptr;
        if (!image) continue;
        // The row object's name serves as the action name, here and in ActivateAction and
        // FlashActionRed. Renaming a row object cuts it off from its action.
        ButtonBinding::SetSpriteForAction(Player(), row->Name(), *image, element, true, !EditsController());
    }
}

void ControllerOptions::ResetActionColors()
{
    for (int i = kFirstActionRow; i <= LastRow(); ++i) ResetInputAfterPolling(i);
}

// Undoes SetInputPolling for one row: white labels, the second label hidden, symbols drawn anew
// from the current bindings. It also works on rows that were not being captured, so callers can
// run it over the whole list.
void ControllerOptions::ResetInputAfterPolling(int actionIndex)
{
    engine::SceneObject* row = Row(actionIndex);
    if (!row) return;
    const std::vector<engine::TextLabel*> texts = RowTexts(*row);
    for (engine::TextLabel* t : texts) t->SetColor(kControllerOptionsWhite);
    if (texts.size() > 1) texts[1]->GetObject().SetActive(false);
    SetInputSymbolsForOptionIndex(actionIndex);
}

// Marks the row as waiting for a press: the second label appears, all labels take the selected
// colour, and both input images disappear. The images' children are switched off separately
// because disabling the image component leaves them active.
void ControllerOptions::SetInputPolling(int actionIndex)
{
    engine::SceneObject* row = Row(actionIndex);
    if (!row) return;
    const std::vector<engine::TextLabel*> texts = RowTexts(*row);
    if (texts.size() > 1) texts[1]->GetObject().SetActive(true);
    for (engine::TextLabel* t : texts) t->SetColor(m_SelectedColor);
    for (std::string_view name : {kFirstInputName, kSecondInputName}) {
        engine::SceneObject* imageObject = GetChildByName(*row, name);
        if (!imageObject) continue;
        if (auto* image = imageObject->GetComponent<engine::UiImage>()) image->SetEnabled(false);
        for (const auto& decoration : imageObject->Children()) {
            if (decoration) decoration->SetActive(false);
        }
    }
}

void ControllerOptions::ActivateAction(int index)
{
    // A press during a running capture is ignored, so two captures never start on top of each
    // other from here.
    if (ButtonBinding::Polling() || !IsActionRow(index)) return;
    ButtonBinding* binding = Binding();
    engine::InputPlayer* player = Player();
    // Checked before anything is locked or recorded, so giving up here leaves the menu usable.
    if (!binding || !player) {
        engine::Log::Warning("controls: no input service to capture a binding with");
        return;
    }
    m_ActivatedAction = index;
    OptionsMenu* menu = m_OptionsMenu.Get();
    if (menu) menu->LockMovement(true);
    const int action = ButtonBinding::GetActionByName(Row(index)->Name());
    // The callbacks hold a handle rather than this, because the page may be destroyed before the
    // capture ends; they then do nothing.
    const engine::Handle<ControllerOptions> self(this);
    auto done = [self](bool interrupted) {
        if (ControllerOptions* page = self.Get()) page->RemapPollingCallback(interrupted);
    };
    auto flash = [self](const std::string& other) {
        if (ControllerOptions* page = self.Get()) page->FlashActionRed(other);
    };
    // During a full pass the captures are not saved one by one. The pass saves once at its end, so
    // an interruption can still bring the old bindings back.
    const bool save = m_Mode == EDIT_MODE::EDITING_SINGLE;
    if (EditsController()) binding->StartPollingControllerInputForAction(*player, action, done, flash, save);
    else binding->StartPollingKeyboardInputForAction(*player, action, done, flash, save);
    SetInputPolling(index);
    if (menu) menu->LockInput(true);
}

// Handles three outcomes: an interrupted pass is dropped, a finished capture within a pass moves
// on to the next row or completes the pass, and a single capture just resets the page, interrupted
// or not.
void ControllerOptions::RemapPollingCallback(bool interrupted)
{
    OptionsMenu* menu = m_OptionsMenu.Get();
    engine::InputPlayer* player = Player();
    // Only input is released for now. Movement stays locked while a pass goes on, and
    // ActivateAction locks input again for the next row.
    if (menu) menu->LockInput(false);
    if (interrupted && m_Mode == EDIT_MODE::EDITING_ALL) {
        // The whole pass is dropped: the bindings from before it come back.
        if (player) EditsController() ? ButtonBinding::RestoreControllerBinding(*player) : ButtonBinding::RestoreKeyboardBinding(*player);
        ResetActionColors();
        m_ActivatedAction = -1;
        SetMode(EDIT_MODE::EDITING_SINGLE);
        if (menu) {
            menu->LockMovement(false);
            menu->SetSelectionIndex(0);
        }
        RefreshNavigation();
        return;
    }
    if (!interrupted && m_Mode == EDIT_MODE::EDITING_ALL) {
        ResetActionColors();
        // If the last action row is 7, finishing row 6 starts row 7, while finishing row 7 gives
        // 8, which is no action row, so the pass ends and is saved.
        const int next = m_ActivatedAction + 1;
        if (IsActionRow(next)) {
            if (menu) menu->SetSelectionIndex(next);
            // ActivateAction returns at once while a capture is polling, so the pass moves on only
            // if ButtonBinding has stopped polling before it calls back.
            ActivateAction(next);
        } else {
            if (menu) {
                menu->LockMovement(false);
                menu->SetSelectionIndex(0);
            }
            SetMode(EDIT_MODE::EDITING_SINGLE);
            m_ActivatedAction = -1;
            if (player) EditsController() ? ButtonBinding::SaveControllerBinding(*player) : ButtonBinding::SaveKeyboardBinding(*player);
        }
        RefreshNavigation();
        return;
    }
    ResetActionColors();
    m_ActivatedAction = -1;
    if (menu) menu->LockMovement(false);
    RefreshNavigation();
}

void ControllerOptions::EditAll()
{
    engine::InputPlayer* player = Player();
    if (!player) return;
    // The mode must be set before ActivateAction, which reads it to decide whether the capture
    // saves itself.
    SetMode(EDIT_MODE::EDITING_ALL);
    EditsController() ? ButtonBinding::EmptyControllerMap(*player, true) : ButtonBinding::EmptyKeyboardMap(*player, true);
    // Redrawn after the map is emptied, so the rows reflect the cleared bindings rather than the
    // old ones.
    SetAllInputSymbols();
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->SetSelectionIndex(kFirstActionRow);
    ActivateAction(kFirstActionRow);
    // The controller capture empties the map itself once the pressed button is let go.
    if (EditsController()) ButtonBinding::RestoreControllerBinding(*player);
}

// Only sets the mode and moves the selection; no capture starts until ActivateAction is called for
// a row.
void ControllerOptions::EditSingle()
{
    SetMode(EDIT_MODE::EDITING_SINGLE);
    SelectAction(kFirstActionRow);
}

void ControllerOptions::SelectAction(int index)
{
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->SetSelectionIndex(index);
}

void ControllerOptions::SetToDefault()
{
    if (engine::InputPlayer* player = Player()) {
        EditsController() ? ButtonBinding::ResetController(*player) : ButtonBinding::ResetKeyboard(*player);
    }
    // Also redraws each action row's symbols, so it has to follow the reset to show the default
    // bindings.
    ResetActionColors();
    RefreshNavigation();
}

void ControllerOptions::FlashActionRed(const std::string& action)
{
    // Starts at 0 rather than at the first action row, and does not stop at a match, so every row
    // carrying the action's name flashes.
    for (int i = 0; i <= LastRow(); ++i) {
        engine::SceneObject* row = Row(i);
        if (!row || row->Name() != action) continue;
        const std::vector<engine::TextLabel*> texts = RowTexts(*row);
        if (!texts.empty()) StartRoutine(FlashCor(engine::Handle<engine::TextLabel>(texts.front())));
    }
}

// Goes from dark red to red to white over two waits of kFlashSeconds. The label is looked up again
// after each wait because it may be gone by then.
engine::Routine ControllerOptions::FlashCor(engine::Handle<engine::TextLabel> text)
{
    if (engine::TextLabel* t = text.Get()) t->SetColor(kControllerOptionsDarkRed);
    co_await engine::WaitRealSeconds(kFlashSeconds);
    if (engine::TextLabel* t = text.Get()) t->SetColor(kControllerOptionsRed);
    co_await engine::WaitRealSeconds(kFlashSeconds);
    if (engine::TextLabel* t = text.Get()) t->SetColor(kControllerOptionsWhite);
}

// ---- ControlOptions ---------------------------------------------------------------------------

void ControlOptions::OnEnable()
{
    if (engine::SceneObject* popup = m_mobileControlsPopup.Get()) popup->SetActive(false);
    const bool active = PlayerInput::instance && PlayerInput::instance->ControllerIsActive();
    m_ControlType = active ? NavigationInfo::CONTROL_TYPE::CONTROLLER : NavigationInfo::CONTROL_TYPE::KEYBOARD;
    UpdateControllerTypeDisplay();
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->LockInput(false);
    // Pretending the menu was locked makes OnUpdate see an unlock on its first unlocked frame and
    // refresh the prompts then.
    m_LockedInput_last = true;
}

void ControlOptions::UpdateControllerTypeDisplay()
{
    engine::TextLabel* text = m_ControllerEnabledTxt.Get();
    if (!text) return;
    // A control type other than these two leaves the text as it is.
    if (m_ControlType == NavigationInfo::CONTROL_TYPE::KEYBOARD) Localize::Term(*text, kDisabledTerm);
    else if (m_ControlType == NavigationInfo::CONTROL_TYPE::CONTROLLER) Localize::Term(*text, kEnabledTerm);
}

void ControlOptions::OnUpdate()
{
    OptionsMenu* menu = m_OptionsMenu.Get();
    const bool locked = menu && menu->Locked();
    // Acts only on the change from locked to unlocked, not on each unlocked frame. A missing menu
    // counts as unlocked.
    if (m_LockedInput_last && !locked) {
        if (NavigationInfo* nav = m_NavInfo.Get()) nav->UpdateSymbols();
    }
    m_LockedInput_last = locked;
    PlayerInput* input = PlayerInput::instance;
    if (!input) return;
    // While the controller is plugged in, the display only ever moves towards CONTROLLER, once the
    // controller becomes active; going inactive does not move it back. Unplugging it returns the
    // display to KEYBOARD.
    if (input->m_ControllerIsPluggedIn) {
        if (m_ControlType != NavigationInfo::CONTROL_TYPE::CONTROLLER && input->ControllerIsActive()) {
            m_ControlType = NavigationInfo::CONTROL_TYPE::CONTROLLER;
            UpdateControllerTypeDisplay();
        }
    } else if (m_ControlType == NavigationInfo::CONTROL_TYPE::CONTROLLER) {
        m_ControlType = NavigationInfo::CONTROL_TYPE::KEYBOARD;
        UpdateControllerTypeDisplay();
    }
}

void ControlOptions::ChangeControlType()
{
    PlayerInput* input = PlayerInput::instance;
    if (!input || !input->m_ControllerIsPluggedIn) return;
    input->SetControllerEnabled(!input->ControllerEnabled());
    // Read back after the change, so the display and the joystick setting follow the state the
    // input service reports.
    const bool enabled = input->ControllerEnabled();
    m_ControlType = enabled ? NavigationInfo::CONTROL_TYPE::CONTROLLER : NavigationInfo::CONTROL_TYPE::KEYBOARD;
    if (engine::InputPlayer* player = input->InputPlayer()) ButtonBinding::SetJoystickEnabled(*player, enabled);
    UpdateControllerTypeDisplay();
}

void ControlOptions::SwitchConfirmCancelInput()
{
    // The button that pressed the row would otherwise act again under its new meaning.
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->LockInput(true);
    // A second swap restarts the wait. Otherwise the first wait would end early for the second
    // swap and unlock the menu too soon.
    if (m_SwapUnlock && IsRunning(m_SwapUnlock)) StopRoutine(m_SwapUnlock);
    m_SwapUnlock = StartRoutine(UnlockAfterSwapCor());
    if (PlayerInput* input = PlayerInput::instance) input->InvertSelectIsJump();
}

// Ends the lock set by SwitchConfirmCancelInput. OnEnable unlocks the menu as well, so a lock left
// over from a page closed during the wait is cleared when it opens again.
engine::Routine ControlOptions::UnlockAfterSwapCor()
{
    co_await engine::WaitRealSeconds(kSwapLockSeconds);
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->LockInput(false);
}
