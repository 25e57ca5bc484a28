/*
 * Carries out the ways out of a run: a quick restart, a return to the surface and a return to the
 * title. The quick restart abandons the run before its fade, while the other two do so in the
 * callback they hand to FadeToGame. The local helpers prefer a function installed in the shared
 * services and otherwise use the game's own controllers. A quick restart may first stop at the
 * rebuy question, which OnUpdate polls and ReadAnswers resolves; both answers lead on to the
 * restart.
 */
#include "ui/pause/RunMenus.hpp"

#include "engine/ui/RectTransform.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/money/MoneyBagManager.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/RunHistory.hpp"
#include "stage/StageController.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/endrun/RebuyLoadoutUI.hpp"

namespace {
constexpr std::string_view kConfirmSound = "ui_menu_confirm";
constexpr float kMenuVolume = 0.7f;

const RunMenuServices& Services() { return QuickRestartMenu::Services(); }

void FadeToGame(std::function<void()> onComplete)
{
    if (Services().fadeToGame) {
        Services().fadeToGame(std::move(onComplete));
        return;
    }
    TransitionController* t = TransitionController::Instance();
    // The callback is copied, not moved, because a fade that is refused still needs it for the
    // direct call below.
    if (t && t->FadeIn(TransitionController::SCENE::GAME, onComplete, false, TransitionController::TRANSITION_COLOR::BLACK, false))
        return;
    if (onComplete) onComplete();   // no transition: the run still ends
}

void AbandonRun(bool loseGems)
{
    if (Services().abandonRun) {
        Services().abandonRun(loseGems);
    } else if (MoneyBagManager* bags = MoneyBagManager::Instance()) {
        bags->OnAbandonRun(loseGems);
    }
}

void EndRun(bool backToTitle)
{
    if (Services().endRun) {
        Services().endRun(backToTitle);
        return;
    }
    StageController::ResetGameFromStart(backToTitle, true, true, true, false);
}

void PlayConfirm()
{
    SoundManager::Play(kConfirmSound, kMenuVolume);
}
} // namespace

void QuickRestartMenu::OnEnable()
{
    m_RebuyActiveTimer = 0;
    m_TriggeredQuickRestart = false;
}

void QuickRestartMenu::OnDisable() { HideRebuyUI(); }

void QuickRestartMenu::QuickRestart()
{
    // Abandoning comes first, so the affordability check below sees the state left after it.
    AbandonRun(true);
    if (RebuyLoadoutUI::ShouldShowRebuyLoadoutUI(false) && RebuyLoadoutUI::PlayerHasEnoughGemsToRebuyLoadout()) {
        ShowRebuyUI();
        return;
    }
    TriggerQuickRestart();
}

void QuickRestartMenu::TriggerQuickRestart()
{
    // Set before the fade starts, because the pop-up is not removed here and a further answer must
    // not charge or restart a second time.
    m_TriggeredQuickRestart = true;
    DoQuickRestart();
}

void QuickRestartMenu::ShowRebuyUI()
{
    if (m_RebuyUIInstance) return;
    engine::SceneObject* parent = m_RebuyLoadoutPopupParent ? m_RebuyLoadoutPopupParent.Get() : &GetObject();
    RebuyLoadoutUI& popup = RebuyLoadoutUI::Build(*parent);
    // Sibling indices only compare under one parent, so an object elsewhere is ignored. With that
    // object at index 2, the pop-up goes to 3.
    if (engine::SceneObject* above = m_RebuyLoadoutPopupTransformToRenderAbove.Get(); above && above->Parent() == parent)
        popup.GetObject().SetSiblingIndex(above->SiblingIndex() + 1);
    engine::RectOf(popup.GetObject()).SetAnchoredPosition({0.0f, 0.0f});
    popup.GetObject().SetActive(true);
    popup.SetType(RebuyLoadoutUI::TYPE::YES_NO);
    m_RebuyUIInstance = &popup;
}

void QuickRestartMenu::HideRebuyUI()
{
    if (RebuyLoadoutUI* popup = m_RebuyUIInstance.Get()) engine::Destroy(&popup->GetObject());
    m_RebuyUIInstance = {};
}

void QuickRestartMenu::DoQuickRestart()
{
    // The callback captures nothing, so it does not need this menu to outlive the fade.
    FadeToGame([] {
        if (Services().digAgain) Services().digAgain();
        else EndOfRunPanel::DoDigAgain();
    });
}

void QuickRestartMenu::ReadAnswers(bool confirm, bool back)
{
    if (!m_RebuyUIInstance) {
        m_RebuyActiveTimer = 0;
        return;
    }
    // Counts from 1 on the first frame with the question up; with five ignored frames, the sixth
    // is the first whose answer counts.
    ++m_RebuyActiveTimer;
    // The press that chose the row must not also answer the question.
    if (m_RebuyActiveTimer <= kIgnoredAnswerFrames || m_TriggeredQuickRestart) return;
    if (confirm) {
        PlayConfirm();
        if (RunHistory* history = RunHistory::Current()) history->AddFlag(RunHistory::FLAG::REAPPLIED_LOADOUT);
        EndOfRunPanel::ApplyLoadoutCost();
        TriggerQuickRestart();
    } else if (back) {
        PlayConfirm();
        TriggerQuickRestart();
    }
}

void QuickRestartMenu::OnUpdate()
{
    RebuyLoadoutUI* popup = m_RebuyUIInstance.Get();
    if (!popup) {
        // With no pop-up this only resets the frame count, so the next question starts its wait
        // afresh.
        ReadAnswers(false, false);
        return;
    }
    const bool confirm = popup->IsConfirmSelected();
    // Confirm wins when both are reported in one frame.
    const bool back = !confirm && popup->IsBackSelected();
    ReadAnswers(confirm, back);
}

void ReturnToSurfaceMenu::ReturnToSurface()
{
    FadeToGame([] { DoReturnToSurface(true); });
}

void ReturnToSurfaceMenu::DoReturnToSurface(bool loseGems)
{
    AbandonRun(loseGems);
    EndRun(false);
}

void ReturnToTitlescreenMenu::OnEnable()
{
    // Refreshed at each enabling; only stage number 0 hides the warning.
    if (m_InRunWarning) m_InRunWarning->SetActive(StageLink::StageNumber() != 0);
}

void ReturnToTitlescreenMenu::ReturnToTitlescreen()
{
    FadeToGame([] {
        AbandonRun(true);
        EndRun(true);
    });
}
