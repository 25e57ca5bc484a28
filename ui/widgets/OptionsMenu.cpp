#include "ui/widgets/OptionsMenu.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/input/PlayerInput.hpp"

namespace {
constexpr float kMenuVolume = 0.7f;
constexpr engine::Vec2 kSelectionMargin{8.0f, 2.0f};
} // namespace

void OptionsMenu::PlayMoveSound()
{
    ++m_MoveSounds;
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySoundNoGap(kMoveSound, kMenuVolume);
}

void OptionsMenu::PlaySound(std::string_view key)
{
    if (key == kErrorSound) ++m_ErrorSounds;
    if (mute) return;
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(key, kMenuVolume);
}

bool OptionsMenu::IsRowActive(int index) const
{
    if (index < 0 || index >= static_cast<int>(options.size())) return false;
    const OptionsMenuOption& row = options[static_cast<size_t>(index)];
    if (!row.active || !row.m_Shown) return false;
    if (!row.rect) return row.rect.Id() == 0;
    // Active up to the menu's own object, so the answer holds while the menu itself is being enabled.
    for (const engine::SceneObject* o = row.rect.Get(); o && o != &GetObject(); o = o->Parent()) {
        if (!o->ActiveSelf()) return false;
    }
    return true;
}

bool OptionsMenu::IsGreyedOut(int index) const
{
    return index >= 0 && index < static_cast<int>(options.size()) && options[static_cast<size_t>(index)].m_ForceGreyOut;
}

void OptionsMenu::SetSelectionIndex(int i)
{
    locked = false;
    const int count = static_cast<int>(options.size());
    if (i < 0 || i >= count) return;
    const int old = selectionIndex;
    selectionIndex = i;
    bool found = false;
    for (int k = i; k < count && !found; ++k) {
        if (IsRowActive(k)) {
            selectionIndex = k;
            found = true;
        }
    }
    for (int b = i; b >= 0 && !found; --b) {
        if (IsRowActive(b)) {
            selectionIndex = b;
            found = true;
        }
    }
    if (selectionIndex != old) {
        if (old >= 0 && old < count && options[static_cast<size_t>(old)].deselectEvent) options[static_cast<size_t>(old)].deselectEvent();
        if (!mute) PlayMoveSound();
    }
    UpdateSelectionRect();
    if (const auto& e = options[static_cast<size_t>(selectionIndex)].selectEvent) e();
}

void OptionsMenu::MoveSelectionIndex(int i)
{
    const int count = static_cast<int>(options.size());
    if (count == 0) return;
    const int old = selectionIndex;
    selectionIndex += i;
    if (i != 0 && !mute) PlayMoveSound();   // even against the end of a list that does not loop
    if (m_LoopSelection) {
        if (selectionIndex < 0) selectionIndex = count - 1;
        else if (selectionIndex >= count) selectionIndex = 0;
    } else {
        selectionIndex = std::clamp(selectionIndex, 0, count - 1);
    }
    for (int tries = 0; tries <= count && i != 0 && !IsRowActive(selectionIndex); ++tries) {
        selectionIndex += i;
        if (selectionIndex < 0) selectionIndex = count - 1;
        else if (selectionIndex >= count) selectionIndex = 0;
    }
    if (selectionIndex != old && old >= 0 && old < count && options[static_cast<size_t>(old)].deselectEvent)
        options[static_cast<size_t>(old)].deselectEvent();
    if (generalSelectEvent) generalSelectEvent(selectionIndex);
    if (moveEvent) moveEvent(selectionIndex >= old ? 1 : -1);
    UpdateSelectionRect();
    if (const auto& e = options[static_cast<size_t>(selectionIndex)].selectEvent) e();
}

void OptionsMenu::InvokeSelectedOption()
{
    if (locked || options.empty()) return;
    const auto& row = options[static_cast<size_t>(selectionIndex)];
    if (IsGreyedOut(selectionIndex)) {
        PlaySound(kErrorSound);
        return;
    }
    if (!row.activateEventSoundClip.empty()) PlaySound(row.activateEventSoundClip);
    if (row.activateEvent) row.activateEvent();
}

void OptionsMenu::InvokeLeftEvent()
{
    if (locked || options.empty()) return;
    if (const auto& e = options[static_cast<size_t>(selectionIndex)].leftEvent) e();
}

void OptionsMenu::InvokeRightEvent()
{
    if (locked || options.empty()) return;
    if (const auto& e = options[static_cast<size_t>(selectionIndex)].rightEvent) e();
}

OptionsMenu::InputMode OptionsMenu::CurrentInputMode() const
{
    if (m_InputModeSource) return m_InputModeSource();
    const PlayerInput* in = PlayerInput::instance;
    if (!in) return InputMode::KEYBOARD;
    if (in->m_ControllerIsPluggedIn) return InputMode::CONTROLLER;
    return in->ControlType() == PlayerInput::CONTROL_TYPE::KEYS ? InputMode::KEYBOARD : InputMode::TOUCH;
}

void OptionsMenu::UpdateAvailableOptions()
{
    // Rows whose object is gone leave the list.
    options.erase(std::remove_if(options.begin(), options.end(),
                                 [](const OptionsMenuOption& row) { return row.rect.Id() != 0 && !row.rect; }),
                  options.end());
    const InputMode mode = CurrentInputMode();
    const bool hub = StageLink::StageNumber() == 0;
    for (OptionsMenuOption& row : options) {
        bool shown = (row.pc && mode == InputMode::KEYBOARD) || (row.touch && mode == InputMode::TOUCH) ||
                     (row.controller && mode == InputMode::CONTROLLER);
        if (hub && row.hideInOverworld) shown = false;
        if (row.rect) row.rect->SetActive(shown);
        else row.m_Shown = shown;
    }
}

void OptionsMenu::CheckForClose(bool backPressed)
{
    if (preventClose || !backPressed || ignoreBackButton) return;
    const bool wasMuted = mute;
    mute = true;
    SetSelectionIndex(0);
    mute = false;
    (void)wasMuted;   // a muted menu is unmuted from here on
    Close();
}

void OptionsMenu::Close()
{
    PlaySound(kBackSound);
    if (OptionsMenu* first = GetObject().GetComponent<OptionsMenu>(); first && first->backEvent) first->backEvent();
}

void OptionsMenu::UpdateSelectionRect()
{
    if (!selectionRect) return;
    const bool empty = options.empty();
    selectionRect->SetActive(!locked && !(empty && HideSelectionIfOptionListIsEmpty));
    if (empty || selectionIndex < 0 || selectionIndex >= static_cast<int>(options.size())) return;
    // The frame sits on the selected row (rows and frame share the menu as parent).
    if (engine::SceneObject* row = options[static_cast<size_t>(selectionIndex)].rect.Get()) {
        engine::RectTransform& frame = engine::RectOf(*selectionRect);
        frame.SetAnchoredPosition(engine::RectOf(*row).AnchoredPosition());
        frame.SetSizeDelta(engine::RectOf(*row).SizeDelta() + kSelectionMargin);
    }
}

void OptionsMenu::StepHold(bool upHeld, bool downHeld, float deltaSeconds)
{
    if (!upHeld && !downHeld) {
        resetInput = true;
        holdTimer = 0.0f;
        return;
    }
    if (moveLocked) return;
    const int dir = upHeld ? -1 : 1;
    if (resetInput) {
        resetInput = false;
        MoveSelectionIndex(dir);
    }
    holdTimer += deltaSeconds;
    if (holdTimer > waitBeforeRepeat) {
        repeatTimer += deltaSeconds;
        if (repeatTimer > repeatRate) {
            repeatTimer = 0.0f;
            MoveSelectionIndex(dir);
        }
    }
}

void OptionsMenu::OnEnable()
{
    UpdateAvailableOptions();
    const bool wasMuted = mute;
    mute = true;   // the enable selection is not a player's move
    SetSelectionIndex(m_DefaultSelectionIndex);
    mute = wasMuted;
}

void OptionsMenu::OnUpdate()
{
    UpdateSelectionRect();
    if (locked) return;
    PlayerInput* in = PlayerInput::instance;
    engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
    if (!player) return;
    StepHold(player->GetButton("up"), player->GetButton("down"), static_cast<float>(engine::Time::DeltaTime()));
    const int count = static_cast<int>(options.size());
    if (selectionIndex < 0 || selectionIndex >= count) {
        CheckForClose(in->GetBackButtonDown());
        selectionIndex = 0;
        return;
    }
    if (in->GetSelectButtonDown()) InvokeSelectedOption();
    if (!moveLocked && player->GetButtonDown("right")) InvokeRightEvent();
    if (!moveLocked && player->GetButtonDown("left")) InvokeLeftEvent();
    CheckForClose(in->GetBackButtonDown());
}
