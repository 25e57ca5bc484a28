/*
 * Runs a menu as a list of rows, one selected index and a frame parented to the selected row.
 * Enabling it filters the rows by platform and input, works out which are greyed and then selects
 * the default row, in that order, since selection skips rows the filter hid. Each update then
 * handles held directions, row buttons, activation, left and right, and closing. Selection moves
 * end in PlaceSelectionRect, which normally waits for the end of the frame before it places the
 * frame, scrolls and raises the select event. Row events may rebuild the list, so callbacks are
 * copied before they run.
 */
#include "ui/widgets/OptionsMenu.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/TextContainerResize.hpp"

namespace {
constexpr float kMenuVolume = 0.7f;
constexpr float kAlternateMoveVolume = 0.5f;
// The scroll test looks a little past the row, so the next row is brought in before it is cut off.
constexpr float kScrollLookAhead = 8.0f;
constexpr engine::Color kGreyedOut{0.5f, 0.5f, 0.5f, 1.0f};
constexpr int32_t kAllConditions = OptionsMenu::GREY_OUT_CONDITION::NO_CONTROLLER | OptionsMenu::GREY_OUT_CONDITION::CUTSCENE_PLAYING;
} // namespace

void OptionsMenu::PlayCursorMoveSound()
{
    if (mute) return;
    ++m_MoveSounds;
    SoundManager* sm = SoundManager::Instance();
    if (!sm) return;
    if (alternateMoveSound.empty()) sm->PlaySoundNoGap(kMoveSound, kMenuVolume);
    else sm->PlaySoundNoGap(alternateMoveSound, kAlternateMoveVolume);
}

void OptionsMenu::PlaySound(std::string_view key)
{
    // Error sounds are counted even while muted; cursor moves are counted only when not muted.
    if (key == kErrorSound) ++m_ErrorSounds;
    if (mute) return;
    SoundManager::Play(key, kMenuVolume);
}

bool OptionsMenu::IsRowActive(int index) const
{
    if (index < 0 || index >= static_cast<int>(options.size())) return false;
    const OptionsMenuOption& row = options[static_cast<size_t>(index)];
    if (!row.active || !row.m_Shown) return false;
    // An id of 0 means the row was never given an object, so its flags alone decide. A non-zero id
    // that no longer resolves means the object is gone, and the row is inactive.
    if (!row.rect) return row.rect.Id() == 0;
    // Active up to the menu's own object, so the answer holds while the menu itself is being enabled.
    for (const engine::SceneObject* o = row.rect.Get(); o && o != &GetObject(); o = o->Parent()) {
        if (!o->ActiveSelf()) return false;
    }
    return true;
}

// Selects row i or the nearest usable one: the search runs forward from i, then backward. With
// five rows and rows 3 and 4 inactive, asking for 3 gives 2. If no row is active, i itself is
// kept. An index out of range leaves the selection alone but still places the frame again.
void OptionsMenu::SetSelectionIndex(int i, bool onStart, bool instant)
{
    // Unlocking comes first because InvokeDeselectEvent, and later the select event, do nothing
    // while the menu is locked.
    locked = false;
    const int count = static_cast<int>(options.size());
    const int old = selectionIndex;
    if (i >= 0 && i < count) {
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
        if (selectionIndex != old) InvokeDeselectEvent(old);
    }
    if (!onStart && selectionIndex != old && !mute && !m_MuteSetSelectionIndexSound) PlayCursorMoveSound();
    PlaceSelectionRect(old, instant);
}

void OptionsMenu::TouchSelect(int i)
{
    // Touching the row already selected does nothing; going through SetSelectionIndex would place
    // the frame again and repeat its select event.
    if (i != selectionIndex) SetSelectionIndex(i);
}

void OptionsMenu::MoveSelectionIndex(int i)
{
    const int count = static_cast<int>(options.size());
    if (count == 0) return;
    const int old = selectionIndex;
    selectionIndex += i;
    if (i != 0) PlayCursorMoveSound();   // even against the end of a list that does not loop
    // A step past either end lands on the opposite end row and the overshoot is dropped: with four
    // rows, 3 + 2 gives row 0. A list that does not loop stops at its ends here.
    if (m_LoopSelection) {
        if (selectionIndex < 0) selectionIndex = count - 1;
        else if (selectionIndex >= count) selectionIndex = 0;
    } else {
        selectionIndex = std::clamp(selectionIndex, 0, count - 1);
    }
    // Steps on past inactive rows in the same direction, wrapping at the ends. The bound on tries
    // ends the loop when no row is active, and a step of 0 skips nothing.
    for (int tries = 0; tries <= count && i != 0 && !IsRowActive(selectionIndex); ++tries) {
        selectionIndex += i;
        if (selectionIndex < 0) selectionIndex = count - 1;
        else if (selectionIndex >= count) selectionIndex = 0;
    }
    if (selectionIndex != old) InvokeDeselectEvent(old);
    if (generalSelectEvent) generalSelectEvent(selectionIndex);
    // The direction comes from comparing indices, not from i: wrapping from row 3 to row 0 reports
    // -1, and a move that stays on its row reports 1.
    if (moveEvent) moveEvent(selectionIndex >= old ? 1 : -1);
    PlaceSelectionRect(old, false);
}

void OptionsMenu::LockInput(bool isLocked)
{
    locked = isLocked;
    if (!isLocked) UpdateTextContainerResizes();
}

void OptionsMenu::InvokeSelectedOption()
{
    if (locked || options.empty()) return;
    // The index can be stale after the list shrinks, so it is clamped to the last row here.
    const int index = std::clamp(selectionIndex, 0, static_cast<int>(options.size()) - 1);
    const OptionsMenuOption& row = options[static_cast<size_t>(index)];
    if (debug) engine::Log::Info(GetObject().Name() + "InvokeSelectedOption");
    // A greyed row can still be selected; activating it gives the error sound and stops before the
    // row's own sound and event.
    if (IsGreyedOut(index)) {
        PlaySound(kErrorSound);
        return;
    }
    if (!row.activateEventSoundClip.empty()) PlaySound(row.activateEventSoundClip);
    if (debug) engine::Log::Info(GetObject().Name() + " " + (row.rect ? row.rect->Name() : row.name));
    // The event may rebuild the rows, so it runs on a copy.
    if (std::function<void()> e = row.activateEvent) e();
}

namespace {
// A row event, then the menu's general one; the event may rebuild the rows, so it is copied first.
void Fire(const std::vector<OptionsMenu::OptionsMenuOption>& rows, int index,
          std::function<void()> OptionsMenu::OptionsMenuOption::*event, const std::function<void()>& general)
{
    // An index outside the list skips the row event but still raises the general one.
    if (index >= 0 && index < static_cast<int>(rows.size())) {
        if (std::function<void()> e = rows[static_cast<size_t>(index)].*event) e();
    }
    if (general) general();
}
} // namespace

void OptionsMenu::InvokeUpEvent()
{
    if (!locked && !options.empty()) Fire(options, selectionIndex, &OptionsMenuOption::upEvent, generalUpEvent);
}

void OptionsMenu::InvokeDownEvent()
{
    if (!locked && !options.empty()) Fire(options, selectionIndex, &OptionsMenuOption::downEvent, generalDownEvent);
}

void OptionsMenu::InvokeLeftEvent()
{
    if (!locked && !options.empty()) Fire(options, selectionIndex, &OptionsMenuOption::leftEvent, generalLeftEvent);
}

void OptionsMenu::InvokeRightEvent()
{
    if (!locked && !options.empty()) Fire(options, selectionIndex, &OptionsMenuOption::rightEvent, generalRightEvent);
}

void OptionsMenu::InvokeSelectEvent()
{
    if (locked || options.empty() || selectionIndex < 0 || selectionIndex >= static_cast<int>(options.size())) return;
    if (debug) engine::Log::Info(GetObject().Name() + "invoke select");
    const OptionsMenuOption& row = options[static_cast<size_t>(selectionIndex)];
    // Copied before selectEvent runs, because row may dangle once that event has rebuilt the list.
    // The index passed on is read afterwards, so it reflects a selection the event changed.
    std::function<void(int)> withIndex = row.selectEventIndex;
    if (std::function<void()> e = row.selectEvent) e();
    if (withIndex) withIndex(selectionIndex);
}

void OptionsMenu::InvokeDeselectEvent(int index)
{
    if (locked || options.empty() || index < 0 || index >= static_cast<int>(options.size())) return;
    if (std::function<void()> e = options[static_cast<size_t>(index)].deselectEvent) e();
}

// Selects and activates in one go, even on a locked menu, since SetSelectionIndex unlocks it. If
// the row is inactive, the row the search settled on is activated instead. The sound flag stays
// set until the activation returns, so selection changes made through SetSelectionIndex by the
// row's event are silent too.
void OptionsMenu::SelectOption(int index)
{
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    m_MuteSetSelectionIndexSound = options[static_cast<size_t>(index)].m_MuteSetSelectionSoundOnSelect;
    SetSelectionIndex(index);
    InvokeSelectedOption();
    m_MuteSetSelectionIndexSound = false;
}

OptionsMenu::Platform OptionsMenu::CurrentPlatform() const
{
    Platform p;
    if (m_PlatformSource) {
        p = m_PlatformSource();
    } else {
        if (const PlayerInput* in = PlayerInput::instance) {
            p.mode = in->ControlType() == PlayerInput::CONTROL_TYPE::KEYS ? InputMode::KEYBOARD : InputMode::TOUCH;
            // A plugged-in controller counts as active here, whether or not it is being used.
            p.controllerActive = in->m_ControllerIsPluggedIn;
        }
        p.mobile = GameSessionController::MobilePlatform;
        p.tvOS = GameSessionController::TVOS_Platform;
        p.apple = GameSessionController::IsApplePlatform();
    }
    // The mode source has the last word: it replaces the mode and the controller flag even when
    // m_PlatformSource supplied them.
    if (m_InputModeSource) {
        p.mode = m_InputModeSource();
        p.controllerActive = p.mode == InputMode::CONTROLLER;
    }
    return p;
}

// Decides which rows show. A row uses one of three schemes, tried in this order: the platform
// enabler, the platform filter, or the plain pc, touch and controller flags. tvOS and the
// overworld can then change the result.
void OptionsMenu::UpdateAvailableOptions()
{
    // Rows whose object is gone leave the list.
    options.erase(std::remove_if(options.begin(), options.end(),
                                 [](const OptionsMenuOption& row) { return row.rect.Id() != 0 && !row.rect; }),
                  options.end());
    const Platform p = CurrentPlatform();
    const bool touchMode = p.mode == InputMode::TOUCH;
    // Controller mode rules out keyboard mode but not touch mode, so touch and controller can both
    // hold.
    const bool controllerMode = p.controllerActive || p.mode == InputMode::CONTROLLER;
    const bool keyboardMode = p.mode == InputMode::KEYBOARD && !controllerMode;
    const bool hub = StageLink::StageNumber() == 0;
    for (OptionsMenuOption& row : options) {
        bool shown = false;
        // Each input in use must be allowed: with a touch screen and an active controller
        // together, a row needs both flags. The plain flags further down work the other way, where
        // one match is enough.
        const auto inputAllows = [&](int32_t flags) {
            if (touchMode && !(flags & CURRENT_INPUT_FILTER::ALLOWED_WITH_TOUCHSCREEN_ACTIVE)) return false;
            if (controllerMode && !(flags & CURRENT_INPUT_FILTER::ALLOWED_WITH_CONTROLLER_ACTIVE)) return false;
            return true;
        };
        if (row.m_UsePlatformEnabler) {
            const int32_t e = row.m_PlatformEnabler;
            int32_t classBit = 0;   // a mobile platform that is not Apple demands none
            if (!p.mobile) classBit = p.apple ? PLATFORM_ENABLER::ALLOWED_ON_MAC : PLATFORM_ENABLER::ALLOWED_ON_PC;
            else if (p.apple) classBit = PLATFORM_ENABLER::ALLOWED_ON_IOS;
            // The tvOS bit is asked for on top of the class bit, so a mobile Apple platform that
            // is also tvOS needs both the iOS and the tvOS flag.
            shown = !(classBit && !(e & classBit)) && !(p.tvOS && !(e & PLATFORM_ENABLER::ALLOWED_ON_TVOS)) &&
                    inputAllows(row.m_CurrentInputFilter);
        } else if (row.m_UsePlatformFilter) {
            const int32_t f = row.m_PlatformFilter;
            shown = !(!p.mobile && !(f & PLATFORM_FILTER::ALLOWED_ON_PC)) &&
                    !(p.mobile && !(f & PLATFORM_FILTER::ALLOWED_ON_MOBILE_PLATFORM)) && inputAllows(row.m_CurrentInputFilter);
        } else {
            shown = (row.pc && keyboardMode) || (row.touch && touchMode) || (row.controller && controllerMode);
        }
        // On tvOS hideOnTVOS alone decides for a row without an enabler; the result of its filter
        // or plain flags is overwritten.
        if (p.tvOS && !row.m_UsePlatformEnabler) shown = !row.hideOnTVOS;
        if (hub && row.hideInOverworld) shown = false;
        // A row with an object is shown through that object, one without through m_Shown;
        // IsRowActive reads both.
        if (row.rect) row.rect->SetActive(shown);
        else row.m_Shown = shown;
    }
    for (const auto& o : touchOnlyObjects) {
        if (o) o->SetActive(touchMode && !p.controllerActive);
    }
    if (onRowsShown) onRowsShown(*this);
}

void OptionsMenu::UpdateGreyedOutOptions(bool forceUpdate)
{
    int32_t met = 0;
    if (kAllConditions & GREY_OUT_CONDITION::NO_CONTROLLER) {
        const PlayerInput* in = PlayerInput::instance;
        engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
        // Having no input player counts as having no controller.
        if (!player || !ButtonBinding::GetControllerMap(*player)) met |= GREY_OUT_CONDITION::NO_CONTROLLER;
    }
    if (s_CutscenePlaying && s_CutscenePlaying()) met |= GREY_OUT_CONDITION::CUTSCENE_PLAYING;
    // Keeps the per-frame call cheap by returning while the conditions are unchanged. A change to
    // a row's own settings, such as m_ForceGreyOut, is therefore picked up at the next forced
    // update or change of conditions. m_GreyEvaluated lets the first call through even when no
    // condition is met.
    if (m_GreyEvaluated && met == m_ConditionsMetLast && !forceUpdate) return;
    m_GreyEvaluated = true;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        const OptionsMenuOption& row = options[static_cast<size_t>(i)];
        const bool grey = row.m_ForceGreyOut || (row.m_GreyOutCondition & met) != 0;
        if (grey) m_GreyedOutOptions.insert(i);
        else m_GreyedOutOptions.erase(i);
        const engine::Color tint = grey ? kGreyedOut : engine::Color::White();
        if (row.m_GreyOutText) row.m_GreyOutText->SetColor(tint);
        for (const auto& image : row.m_GreyOutImages) {
            if (image) image->SetColor(tint);
        }
        if (row.m_GreyOutToggle) row.m_GreyOutToggle->SetInteractable(!grey);
    }
    // Rows the owner removed are no longer greyed.
    m_GreyedOutOptions.erase(m_GreyedOutOptions.lower_bound(static_cast<int>(options.size())), m_GreyedOutOptions.end());
    m_ConditionsMetLast = met;
}

// MoveRect leaves the frame as a child of the selected row. This takes it back under the menu and
// hides it, so it no longer depends on that row's object.
void OptionsMenu::SaveSelectionRect()
{
    if (!selectionRect) return;
    selectionRect->SetParent(&GetObject(), false);
    selectionRect->SetActive(false);
}

void OptionsMenu::UpdateTextContainerResizes()
{
    for (TextContainerResize* r : GetObject().GetComponentsInChildren<TextContainerResize>(true)) r->Resize();
}

// A value of 1 shows the top of the content and 0 the bottom. With content 300 high in a viewport
// of 200, the overflow is 100, and a value of 0.25 raises the content by 75. Content that fits has
// no overflow and stays at its top.
void OptionsMenu::SetScrollValue(float value)
{
    m_ScrollValue = std::clamp(value, 0.0f, 1.0f);
    if (m_Scrollbar) m_Scrollbar->SetValueWithoutNotify(m_ScrollValue);
    // The content slides up by the part of it below the viewport that the value leaves out.
    if (!m_ContentPanel) return;
    engine::RectTransform& content = engine::RectOf(*m_ContentPanel);
    const engine::RectTransform* viewport = content.ParentRectTransform();
    if (!viewport) return;
    // The resting height is taken once, before the first shift; reading it on every call would add
    // each scroll to the one before.
    if (!m_ContentTop) m_ContentTop = content.AnchoredPosition().y;
    const float overflow = std::max(0.0f, content.Height() - viewport->Height());
    content.SetAnchoredPosition({content.AnchoredPosition().x, *m_ContentTop + (1.0f - m_ScrollValue) * overflow});
}

void OptionsMenu::PlaceSelectionRect(int oldIndex, bool instant)
{
    const int count = static_cast<int>(options.size());
    if (count == 0 || !selectionRect || selectionIndex < 0 || selectionIndex >= count) return;
    engine::SceneObject* row = options[static_cast<size_t>(selectionIndex)].rect.Get();
    if (!row) return;
    // The row is brought to its final size first, since the frame stretches over it.
    if (TextContainerResize* resize = row->GetComponent<TextContainerResize>()) resize->Resize();
    if (instant) {
        MoveRect(oldIndex);
        return;
    }
    // An inactive menu places nothing; its next enable places the frame.
    if (GetObject().ActiveInHierarchy()) StartRoutine(MoveRectCor(oldIndex));
}

engine::Routine OptionsMenu::MoveRectCor(int oldIndex)
{
    // By the end of the frame the selection may have moved or the row may be gone, so MoveRect
    // reads the index again and repeats the checks.
    co_await engine::EndOfFrame{};
    MoveRect(oldIndex);
}

void OptionsMenu::MoveRect(int oldIndex)
{
    const int count = static_cast<int>(options.size());
    if (count == 0 || !selectionRect || selectionIndex < 0 || selectionIndex >= count) return;
    engine::SceneObject* row = options[static_cast<size_t>(selectionIndex)].rect.Get();
    if (!row) return;
    selectionRect->SetActive(true);
    selectionRect->SetParent(row, false);
    engine::RectTransform& frame = engine::RectOf(*selectionRect);
    // The anchors stretch the frame over the whole row, and the two offsets then set its margins.
    frame.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    frame.SetOffsetMax(selectionRectOffsetMax);
    frame.SetOffsetMin(selectionRectOffsetMin);
    // Scrolling relies on the index checked above, so it must come before the select event, which
    // may rebuild the rows. That event is raised here only when there is a frame and the row has a
    // live object.
    ScrollToSelection(oldIndex);
    InvokeSelectEvent();
}

void OptionsMenu::ScrollToSelection(int oldIndex)
{
    if (!m_ContentPanel) return;
    engine::SceneObject& content = *m_ContentPanel;
    const engine::RectTransform* viewport = engine::RectOf(content).ParentRectTransform();
    if (!viewport) return;
    const auto indexOf = [this](const engine::SceneObject* o) {
        for (size_t i = 0; i < options.size(); ++i) {
            if (options[i].rect.Get() == o) return static_cast<int>(i);
        }
        return -1;
    };
    const int first = content.ChildCount() > 0 ? std::max(0, indexOf(content.Child(0))) : 0;
    const engine::SceneObject* selected = options[static_cast<size_t>(selectionIndex)].rect.Get();
    int count = 0;
    int rank = 0;
    // Hidden children take no space in the scroll, so both the count and the selected row's rank
    // cover active children alone.
    for (int c = 0; c < content.ChildCount(); ++c) {
        const engine::SceneObject* child = content.Child(c);
        if (!child->ActiveSelf()) continue;
        if (child == selected) rank = count;
        ++count;
    }
    if (rank >= static_cast<int>(options.size()) || !options[static_cast<size_t>(rank)].rect) return;
    engine::Vec2 point = engine::RectOf(*options[static_cast<size_t>(rank)].rect).CanvasPosition();
    // The test point is moved 8 units in the direction of travel, downward when the index grew. If
    // it is still inside the viewport, nothing scrolls.
    point.y += selectionIndex > oldIndex ? -kScrollLookAhead : kScrollLookAhead;
    if (viewport->CanvasRect().Contains(point)) return;
    // With five active rows, first at 0 and rank at 3, t is 3 / 4 = 0.75 and the scroll value
    // 0.25. A single row is handled apart because count - 1 would be zero.
    const float t = count == 1 ? 0.0f : std::clamp(static_cast<float>(rank - first) / static_cast<float>(count - 1), 0.0f, 1.0f);
    SetScrollValue(1.0f - t);
}

void OptionsMenu::CheckForClose(bool backPressed)
{
    // preventClose also disables the achievements button, which is polled below.
    if (preventClose) return;
    if (gameCenterButton && gameCenterButton->isDown()) PressGameCenter();
    if (!CloseRequested(backPressed)) return;
    // Returning to the first usable row would play the move sound; muting covers that step, and
    // the back sound in Close is still heard.
    mute = true;
    SetSelectionIndex(0);
    mute = false;   // a muted menu is unmuted from here on
    Close();
}

void OptionsMenu::CheckForClose()
{
    const PlayerInput* in = PlayerInput::instance;
    CheckForClose(in && in->GetBackButtonDown());
}

bool OptionsMenu::CloseRequested(bool backPressed) const
{
    if (closeButton && closeButton->isDown()) return true;
    if (backPressed && !ignoreBackButton) return true;
    const UICanvas* canvas = UICanvas::UI();
    const engine::InputSystem* keys = engine::InputSystem::Current();
    // Escape on the title screen closes the menu even when ignoreBackButton is set.
    return canvas && keys && canvas->IsTitleScreenActive() && keys->GetKeyDown(engine::KeyCode::ESCAPE);
}

void OptionsMenu::Close()
{
    PlaySound(kBackSound);
    // The back event comes from the first OptionsMenu on this object, which need not be this one
    // when several share it. Closing does nothing to the menu itself; the event has to do it.
    if (OptionsMenu* first = GetObject().GetComponent<OptionsMenu>()) {
        if (std::function<void()> e = first->backEvent) e();
    }
}

void OptionsMenu::PressGameCenter()
{
    if (s_ShowAchievements) s_ShowAchievements();
}

void OptionsMenu::SetMute(bool isMute)
{
    engine::Log::Info(GetObject().Name() + " SetMute: " + (isMute ? "True" : "False"));
    mute = isMute;
}

void OptionsMenu::MuteFromList(int index)
{
    if (index >= 0 && index < static_cast<int>(m_MuteList.size()) && m_MuteList[static_cast<size_t>(index)])
        m_MuteList[static_cast<size_t>(index)]->SetMute(true);
}

void OptionsMenu::UnmuteFromList(int index)
{
    if (index >= 0 && index < static_cast<int>(m_MuteList.size()) && m_MuteList[static_cast<size_t>(index)])
        m_MuteList[static_cast<size_t>(index)]->SetMute(false);
}

void OptionsMenu::MuteAllExceptFromList(int index)
{
    for (int i = 0; i < static_cast<int>(m_MuteList.size()); ++i) {
        // An index outside the list, such as -1, mutes every menu in it.
        if (OptionsMenu* m = m_MuteList[static_cast<size_t>(i)].Get()) m->SetMute(i != index);
    }
}

void OptionsMenu::StepUp()
{
    if (customNavigation) InvokeUpEvent();
    else MoveSelectionIndex(-1);
    if (generalUpEvent) generalUpEvent();
}

void OptionsMenu::StepDown()
{
    if (customNavigation) InvokeDownEvent();
    else MoveSelectionIndex(1);
    if (generalDownEvent) generalDownEvent();
}

// Steps once as soon as a direction is held, then repeats after a wait. With a wait of 0.3 s, a
// rate of 0.1 s, frames of 0.04 s and repeatTimer at 0, the first repeat comes on the tenth frame
// and then on every third. Changing from up to down without letting go gives no immediate step, as
// resetInput is set again only when both are released.
void OptionsMenu::StepHold(bool upHeld, bool downHeld, float deltaSeconds)
{
    if (!upHeld && !downHeld) {
        resetInput = true;
        holdTimer = 0.0f;
        return;
    }
    // Returns without touching resetInput, so a direction first pressed during the lock and still
    // held steps once the lock ends.
    if (moveLocked) return;
    const bool up = upHeld;   // up wins when both are held
    if (resetInput) {
        resetInput = false;
        up ? StepUp() : StepDown();
    }
    holdTimer += deltaSeconds;
    if (holdTimer > waitBeforeRepeat) {
        repeatTimer += deltaSeconds;
        if (repeatTimer > repeatRate) {
            // The time over the rate is dropped, so a long frame gives one repeat and not several.
            repeatTimer = 0.0f;
            up ? StepUp() : StepDown();
        }
    }
}

void OptionsMenu::ShowSelectionRect()
{
    if (!selectionRect) return;
    selectionRect->SetActive(!locked && !(options.empty() && HideSelectionIfOptionListIsEmpty));
}

void OptionsMenu::ActivateOnInput()
{
    const PlayerInput* in = PlayerInput::instance;
    engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
    if (!in) return;
    // The index is not checked here; OnUpdate returns before this call when it is out of range.
    const OptionsMenuOption& row = options[static_cast<size_t>(selectionIndex)];
    // Release mode needs both the row's setting and a plugged-in controller; it then applies to
    // the select button and the added actions alike.
    const bool releaseMode = in->m_ControllerIsPluggedIn && row.controllerUsesRelease;
    bool activate = releaseMode ? in->GetSelectButtonUp() : in->GetSelectButtonDown();
    for (size_t a = 0; !activate && player && a < row.m_AddedActivateInputs.size(); ++a) {
        const std::string& action = row.m_AddedActivateInputs[a];
        activate = releaseMode ? player->GetButtonUp(action) : player->GetButtonDown(action);
    }
    if (activate) InvokeSelectedOption();
}

void OptionsMenu::OnStart() { SetSelectionIndex(m_DefaultSelectionIndex, true, false); }

void OptionsMenu::OnEnable()
{
    if (m_VersionNumberTxt) m_VersionNumberTxt->SetText(s_VersionText);
    UpdateAvailableOptions();
    // Forced, because rows may have changed while the menu was disabled without any condition
    // changing.
    UpdateGreyedOutOptions(true);
    SetSelectionIndex(m_DefaultSelectionIndex, true, false);
    if (selectionRect && hideSelectRectOnMobile && CurrentPlatform().mobile) {
        // The images are switched off and not the frame's object, so placing it still scrolls and
        // raises select events.
        for (engine::UiImage* image : selectionRect->GetComponentsInChildren<engine::UiImage>(true)) image->SetEnabled(false);
    }
    // A frame under a resizing row waits for its placement at the end of the frame.
    if (selectionRect && selectionRect->Parent() && selectionRect->Parent()->GetComponent<TextContainerResize>())
        selectionRect->SetActive(false);
}

void OptionsMenu::OnUpdate()
{
    UpdateGreyedOutOptions(false);
    if (GameSessionController::DebugConsoleOpen) return;
    // Runs before the lock test so that locking the menu hides the frame.
    ShowSelectionRect();
    if (locked) return;
    // A menu that belongs to the message popup skips this test; otherwise the open popup would
    // block its own input.
    if (!m_IsGenericMessagePopup) {
        const UICanvas* canvas = UICanvas::UI();
        if (canvas && canvas->m_GenericMessagePopup && canvas->m_GenericMessagePopup->IsOpen()) return;
    }
    PlayerInput* in = PlayerInput::instance;
    engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
    if (player) StepHold(player->GetButton("up"), player->GetButton("down"), static_cast<float>(engine::Time::DeltaTime()));
    // The size is read on every pass because SelectOption may rebuild the rows.
    for (size_t r = 0; r < options.size(); ++r) {
        SimpleButton* button = options[r].button.Get();
        if (!button) continue;
        if (options[r].buttonOnRelease ? button->isPressed() : button->isDown()) SelectOption(static_cast<int>(r));
    }
    const int count = static_cast<int>(options.size());
    // Covers an empty list and rows removed by an event above. The menu can still be closed, and
    // input on rows resumes next frame from index 0 if there are any.
    if (selectionIndex < 0 || selectionIndex >= count) {
        CheckForClose();
        selectionIndex = 0;
        return;
    }
    ActivateOnInput();
    if (!moveLocked && player && player->GetButtonDown("right")) InvokeRightEvent();
    if (!moveLocked && player && player->GetButtonDown("left")) InvokeLeftEvent();
    CheckForClose();
}
