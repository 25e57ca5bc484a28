/*
 * Runs the digging game from set-up to its end and shows its progress as pins on a small map. Init
 * refuses a game that cannot be played and leaves the spots and detector switched off; the frame's
 * start event then puts the detector and the first spot to work. SetCurrentDigIndex moves play
 * from spot to spot and wins once the index passes the last one. EndGame stops the frame, and
 * m_HasEnded lets it act once; when the closing swipe is kept, the tidying waits for
 * OnSwipeAfterStop. The tracker is optional: play goes on without it.
 */
#include "minigames/guild/GuildEntryMapMinigame.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigameWorld.hpp"
#include "minigames/guild/GuildEntryMapDigPoint.hpp"
#include "minigames/guild/GuildEntryMapForager.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

Level* GuildEntryMapMinigame::StageLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

bool GuildEntryMapMinigame::Init(GuildEntryMapForager* forager)
{
    const std::string name = GetObject().Name();
    if (!minigame.Get()) {
        engine::Log::Error("entry-map game '" + name + "': no minigame frame on the template; it does not start");
        return false;
    }
    // One live handle is enough. An empty list makes any_of return false, so it is refused just
    // like a list of dead handles.
    const bool anySpot = std::any_of(digPoints.begin(), digPoints.end(), [](const auto& p) { return p.Get() != nullptr; });
    if (!anySpot) {
        engine::Log::Error("entry-map game '" + name + "': no dig spots; it does not start");
        return false;
    }
    // Remembered as the place of play: OnFixedUpdateStep compares the stage's current level with
    // it to notice that the hero has left.
    m_Level = StageLevel();
    if (GuildEntryMapDigPointFailedDigDetector* detector = resetDetector.Get()) {
        detector->Init(*this);
        detector->SetActive(false);
    }
    for (auto& handle : digPoints) {
        if (GuildEntryMapDigPoint* point = handle.Get()) {
            point->Init(*this);
            point->SetActive(false);
        }
    }
    m_Forager = engine::Handle<GuildEntryMapForager>(forager);
    minigame->SetPostLoseDialogue(loseAndOfferRestartDialogue ? &*loseAndOfferRestartDialogue : nullptr, kChoiceLine, kDeclineLine);
    return true;
}

// Switches the old spot off before the new one goes on. With 4 spots, index 3 is the last dig and
// index 4 wins. A negative index leaves no spot on.
void GuildEntryMapMinigame::SetCurrentDigIndex(int index)
{
    if (m_HasEnded) return;
    if (m_CurrentDigIndex >= 0 && m_CurrentDigIndex < static_cast<int>(digPoints.size())) {
        if (GuildEntryMapDigPoint* point = digPoints[static_cast<size_t>(m_CurrentDigIndex)].Get()) point->SetActive(false);
    }
    m_CurrentDigIndex = index;
    // The size is cast to int because -1 compared with an unsigned size would become a huge number
    // and count as a win.
    if (index >= static_cast<int>(digPoints.size())) {
        EndGame(true, false, nullptr);
        return;
    }
    if (index >= 0) {
        if (GuildEntryMapDigPoint* point = digPoints[static_cast<size_t>(index)].Get()) point->SetActive(true);
    }
}

void GuildEntryMapMinigame::OnStartPlay()
{
    engine::Log::Info("entry-map game: play begins");
    if (GuildEntryMapDigPointFailedDigDetector* detector = resetDetector.Get()) detector->SetActive(true);
    SetCurrentDigIndex(0);
    if (GuildEntryMapForager* f = m_Forager.Get()) f->OnMinigameStart();
    // The tracker comes last: a failure here returns early, and by now the detector, the first
    // spot and the forager have been started.
    engine::SceneObject* object = engine::Templates::TryInstantiate(digTracker, {}, MinigameWorldLink::Current().WidgetParent());
    GuildEntryMapMinigameDigTrackerWidget* widget = object ? object->GetComponent<GuildEntryMapMinigameDigTrackerWidget>() : nullptr;
    if (!widget) {
        // The game plays on without its pins.
        engine::Log::Error("entry-map game: template \"" + digTracker + "\" gives no tracker; played without one");
        if (object) engine::Destroy(object);
        return;
    }
    m_Tracker = engine::Handle<GuildEntryMapMinigameDigTrackerWidget>(widget);
    widget->Init();
}

void GuildEntryMapMinigame::OnFixedUpdateStep()
{
    if (m_HasEnded || !m_Level) return;
    const CameraController* camera = CameraController::Instance();
    // While the camera pans, a changed level does not count yet. The check runs again on later
    // steps, so leaving is noticed once the pan is over.
    const bool panning = MinigameWorldLink::Current().CameraPanning() || (camera && camera->Panning());
    if (StageLevel() != m_Level && !panning) EndGame(false, false, leaveDialogue ? &*leaveDialogue : nullptr);
}

void GuildEntryMapMinigame::OnSwipeAfterStop(bool)
{
    // Only the loss by failed digs keeps the closing swipe: the screen is covered now.
    CleanUp();
    if (GuildEntryMapMinigameDigTrackerWidget* t = m_Tracker.Get()) t->Remove(true);
    m_Tracker.Reset();
    if (GuildEntryMapForager* f = m_Forager.Get()) {
        // The forager returns now, while the screen is covered, and just OnMinigameEnd waits for
        // the frame's end. In EndGame without a transition both calls wait.
        f->OnMinigameReturn(true);
        const engine::Handle<GuildEntryMapForager> forager = m_Forager;
        if (Minigame* frame = minigame.Get()) frame->AddOnEndListener([forager](bool) {
            if (GuildEntryMapForager* g = forager.Get()) g->OnMinigameEnd();
        });
    }
}

void GuildEntryMapMinigame::EndGame(bool win, bool useTransition, const CharacterDialogue* dialogue)
{
    if (m_HasEnded) return;
    // Set before anything else, so that a call back into EndGame or SetCurrentDigIndex during the
    // closing returns at once.
    m_HasEnded = true;
    if (win) {
        if (Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::GUILD_ENTRY_MAP)) {
            if (quest->Advance())
                engine::Log::Info("entry-map game: quest GUILD_ENTRY_MAP at stage " + std::to_string(quest->GetCurrentStageNumber()));
        } else engine::Log::Warning("entry-map game: no quest GUILD_ENTRY_MAP to advance");
    }
    Minigame* frame = minigame.Get();
    // With the swipe turned off, the tidying cannot be left to OnSwipeAfterStop and is done here.
    // The offer to restart is withdrawn as well.
    if (!useTransition) {
        if (frame) {
            frame->SetSwipeInAfterStop(false);
            frame->RemovePostLoseDialogue();
        }
        CleanUp();
        if (GuildEntryMapMinigameDigTrackerWidget* t = m_Tracker.Get()) t->Remove(false);
        m_Tracker.Reset();
        // The listener holds its own handle, because OnDisable clears m_Forager and may run before
        // the frame ends.
        const engine::Handle<GuildEntryMapForager> forager = m_Forager;
        if (frame) frame->AddOnEndListener([forager](bool) {
            if (GuildEntryMapForager* f = forager.Get()) {
                f->OnMinigameReturn(false);
                f->OnMinigameEnd();
            }
        });
    }
    if (dialogue && frame) {
        if (win) frame->SetOverWinDialogue(*dialogue);
        else frame->SetOverLoseDialogue(*dialogue);
    }
    // Stopped last, so that the swipe setting, the end listener and the over dialogue are in place
    // before the frame begins its ending.
    if (frame) frame->StopGame(win);
}

void GuildEntryMapMinigame::OnWaterDugOut()
{
    if (GuildEntryMapDigPointFailedDigDetector* detector = resetDetector.Get()) detector->GetObject().SetActive(false);
}

void GuildEntryMapMinigame::CleanUp()
{
    for (auto& handle : digPoints) {
        if (GuildEntryMapDigPoint* point = handle.Get()) point->GetObject().SetActive(false);
    }
    // Called for its effect on the detector, in a BOOT game too.
    OnWaterDugOut();
}

// Clearing m_Level also silences OnFixedUpdateStep, which returns early without a level.
void GuildEntryMapMinigame::OnDisable()
{
    m_Forager.Reset();
    m_Level = nullptr;
}

// --- The tracker ---------------------------------------------------------------------------------

void GuildEntryMapMinigameDigTrackerPin::SetIsVisible(bool visible)
{
    m_IsVisible = visible;
    if (engine::SceneObject* group = canvasGroup.Get()) group->SetActive(visible);
}

void GuildEntryMapMinigameDigTrackerPin::SetIconState(ICON_STATE state)
{
    // A repeated state must not restart the animation: FillNext calls SetFull again on the last
    // pin once the row is used up.
    if (state == m_IconState) return;
    m_IconState = state;
    if (Animated* anim = animated.Get()) anim->PlayAnimation(state == ICON_STATE::FULL ? "full" : "empty", true);
}

void GuildEntryMapMinigameDigTrackerPin::Init()
{
    if (Animated* anim = animated.Get()) anim->Initialise();
    SetIsVisible(false);
}

void GuildEntryMapMinigameDigTrackerPin::SetEmpty()
{
    SetIsVisible(true);
    SetIconState(ICON_STATE::EMPTY);
}

void GuildEntryMapMinigameDigTrackerPin::SetFull()
{
    SetIsVisible(true);
    SetIconState(ICON_STATE::FULL);
}

void GuildEntryMapMinigameDigTrackerWidget::Init()
{
    if (Animated* map = mapAnimated.Get()) {
        map->Initialise();
        const engine::Handle<GuildEntryMapMinigameDigTrackerWidget> self(this);
        // Each of the three reveal frames shows one row, so the rows appear one after another as
        // the map unfolds.
        for (int frame : kRevealFrames) {
            map->SetAnimFrameDelegate(kAppear, frame, [self] {
                if (GuildEntryMapMinigameDigTrackerWidget* w = self.Get()) w->ShowNextPins();
            });
        }
        map->PlayAnimation(kAppear, true);
    }
    for (auto* pins : {&failPins, &successPins}) {
        for (auto& pin : *pins) {
            if (GuildEntryMapMinigameDigTrackerPin* p = pin.Get()) p->Init();
        }
    }
}

void GuildEntryMapMinigameDigTrackerWidget::ShowNextPins()
{
    // The index starts at -1, so the first call reveals row 0. The two lists may differ in length
    // and are checked separately.
    ++m_PinsSetEmptyIndex;
    const size_t i = static_cast<size_t>(m_PinsSetEmptyIndex);
    if (i < failPins.size()) {
        if (auto* p = failPins[i].Get()) p->SetEmpty();
    }
    if (i < successPins.size()) {
        if (auto* p = successPins[i].Get()) p->SetEmpty();
    }
}

namespace {
// Counts one more dig and fills its pin. With 3 pins, a count of 0 becomes 1 and fills pin 0; a
// count of 3 stays 3 and pin 2 is set again. The early return matters because std::clamp needs its
// lower bound, 1, not to exceed the upper, which would be 0.
void FillNext(int& count, std::vector<engine::Handle<GuildEntryMapMinigameDigTrackerPin>>& pins)
{
    if (pins.empty()) return;
    count = std::clamp(count + 1, 1, static_cast<int>(pins.size()));
    if (GuildEntryMapMinigameDigTrackerPin* p = pins[static_cast<size_t>(count - 1)].Get()) p->SetFull();
}
} // namespace

void GuildEntryMapMinigameDigTrackerWidget::OnSuccess() { FillNext(m_SuccessCount, successPins); }
void GuildEntryMapMinigameDigTrackerWidget::OnFail() { FillNext(m_FailCount, failPins); }

void GuildEntryMapMinigameDigTrackerWidget::Remove(bool instantly)
{
    if (m_IsBeingRemoved) return;
    // The first call decides the manner: a later instant removal does not cut a running timer
    // short.
    m_IsBeingRemoved = true;
    if (instantly) {
        if (MinigameWidget* w = widget.Get()) w->Remove(true);
        else engine::Destroy(&GetObject());
        return;
    }
    m_RemoveTimer = GuildEntryMapMinigame::kTrackerRemoveSteps;
}

void GuildEntryMapMinigameDigTrackerWidget::Step()
{
    // Zero means that no removal is pending. Set to 35, the timer reaches zero on the 35th step
    // and removes the tracker once.
    if (m_RemoveTimer <= 0) return;
    if (--m_RemoveTimer == 0) {
        if (MinigameWidget* w = widget.Get()) w->Remove(false);
        else engine::Destroy(&GetObject());
    }
}
