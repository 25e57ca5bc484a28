// The talk: the hero held still and facing the skeleton while one of its nine dialogues plays, the
// laugh on the unleashing's third line, and where the closed box leads.
#include <string>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/UICanvas.hpp"

namespace Enemies::Super_Skeleton {

namespace {
using ANIM = SuperSkeletonAnimation::ANIM;
using Self = SuperSkeleton;

// World height of the picture's top edge, used to choose where the dialogue box goes. The camera
// controller is asked first, then the main camera's view rectangle (bottom y plus height). With
// neither, the result is 1.0e9, so the edge counts as far above any real position.
float ScreenTop()
{
    if (const CameraController* camera = CameraController::Instance()) return camera->GetScreenTop();
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return 1.0e9f;
    const engine::Rect view = camera->ViewRect();
    return view.y + view.height;
}

// Looks the talk state up afresh for the delayed callbacks. A null skeleton, a missing state
// machine or a state of another type gives null, so a callback can pass on a dead handle's result
// directly.
Self::TalkToPlayer* TalkOf(Self* s)
{
    StateMachine* machine = s ? s->stateMachine.get() : nullptr;
    return machine ? dynamic_cast<Self::TalkToPlayer*>(machine->GetState(Rules::StateKey(Self::TalkToPlayer::kName))) : nullptr;
}
} // namespace

void Self::TalkToPlayer::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Self& s = *superSkeleton;
    LockHero();
    if (Player* hero = Hero()) hero->FlipImmediate(hero->GetObject().Position().x < s.GetObject().Position().x);
    if (s.enemy) s.enemy->m_Harmless = true;
    s.SetBodyShape(BODY_SHAPE_DIALOGUE);
    // For a quest other than SUPER_SKELETON the skeleton simply idles, whatever isDefeated says.
    // Only in its own quest does the flag choose between the defeated pose and the laugh.
    if (s.currentQuestBehaviour != Quests::QuestId::SUPER_SKELETON) {
        Anim().PlayAnim(ANIM::idle);
    } else if (s.isDefeated) {
        Anim().PlayAnim(ANIM::defeat_idle);
    } else {
        Anim().PlayAnim(ANIM::laugh);
        LaughSFX();
    }
    doJudders = s.isDefeated;
    FacePlayer(true);
    OpenDialogue();
}

void Self::TalkToPlayer::OpenDialogue()
{
    Self& s = *superSkeleton;
    // The number is taken before any early return and copied into both callbacks below. If talk
    // 1's close arrives once talkCount is 2, IsCurrentTalk refuses it.
    const int talk = ++talkCount;
    const std::string_view field = Rules::TalkDialogueName(s.currentQuestBehaviour, s.currentTier, s.isDefeated);
    CharacterDialogue* dialogue = s.DialogueNamed(field);
    DialogueBox* box = DialogueBox::Main();
    std::string missing;
    if (!dialogue || dialogue->Name().empty()) {
        missing = "the template names no dialogue";
    } else if (!engine::Localization::TermExists(std::string(DialogueBox::kDialoguesPrefix) + dialogue->GetFirstLineID())) {
        missing = "its first line \"" + dialogue->GetFirstLineID() + "\" is not in the term table";
    } else if (!box) {
        missing = "there is no dialogue box";
    }
    if (!missing.empty()) {
        // The hero is not left locked behind a box that never opens: the talk ends on the next step.
        engine::Log::Error("super skeleton: " + std::string(field) + ": " + missing + "; its talk is skipped");
        // Only a flag is set, because this still runs inside OnStateEnter. Step then calls
        // OnDialogueClose, so a skipped talk leads to the same next state as a played one.
        skipTalk = true;
        return;
    }
    box->SetDialogue(*dialogue, false);
    // The callbacks may run after the skeleton is gone, so they hold a handle and look up the
    // state and the box again instead of keeping this.
    const engine::Handle<SuperSkeleton> self(&s);
    const bool top = !Rules::IsTalkBoxAtBottom(s.GetObject().Position().y, ScreenTop());
    const auto open = [self, talk, top] {
        TalkToPlayer* state = TalkOf(self.Get());
        DialogueBox* mainBox = DialogueBox::Main();
        if (!state || !state->IsCurrentTalk(talk) || !mainBox) return;
        mainBox->Open(top, [self, talk] {
            TalkToPlayer* closing = TalkOf(self.Get());
            if (closing && closing->IsCurrentTalk(talk)) closing->OnDialogueClose();
        }, true, true, {});
    };
    UICanvas* canvas = UICanvas::UI();
    // A display that is not inside yet but should be is still sliding in. It fails the last test,
    // so it takes the slide path below.
    if (!top || !canvas || (!canvas->m_HudIsInside && !canvas->m_HudShouldBeInside)) {
        // At the bottom, or with the display already out: a slide would never call back.
        open();
        return;
    }
    box->SetOpenScheduled();
    // A slide coming in is turned round; one already out of the way needs no force.
    canvas->SlideHud(false, open, !canvas->m_HudIsInside);
}

// Both halves are needed: the number alone would accept a late callback after the state was left,
// and the state alone would accept an old talk's callback during a newer one.
bool Self::TalkToPlayer::IsCurrentTalk(int talk) const { return superSkeleton->CurrentState() == this && talk == talkCount; }

void Self::TalkToPlayer::Step()
{
    if (skipTalk) {
        skipTalk = false;
        OnDialogueClose();
        return;
    }
    if (doJudders && timerFrames % kJudderEveryFrames == 0 && superSkeleton->shake) {
        superSkeleton->shake->StartShake(2.0f, 0.0f, false, 1.3f, 0.87f);
    }
}

void Self::TalkToPlayer::OnStartDialogueLine(const std::string& term)
{
    if (term != kUnleashLaughLine) return;
    Anim().PlayAnim(ANIM::laugh);
    LaughSFX();
}

void Self::TalkToPlayer::OnDialogueClose()
{
    Self& s = *superSkeleton;
    switch (Rules::AfterTalkFor(s.currentQuestBehaviour, s.currentTier, s.isDefeated)) {
    case Rules::AfterTalk::LAUGH: ChangeState<Laugh>(); break;
    case Rules::AfterTalk::DIE: ChangeState<Die>(); break;
    case Rules::AfterTalk::IDLE:
        s.ShowHealthBar();
        ChangeState<Idle>();
        break;
    }
}

void Self::TalkToPlayer::OnStateExit()
{
    SuperSkeletonState::OnStateExit();
    // If the state is left before its first step, a flag still set here would end the next talk at
    // once.
    skipTalk = false;
    // The display and the hero are given back on exit, not in OnDialogueClose, so leaving the talk
    // by another route releases them too.
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(true);
    if (Player* hero = Hero()) {
        hero->EndOfInvincibility();
        if (PlayerInput* input = hero->Input()) input->EnableInput(kDisableInputKey);
    }
}

} // namespace Enemies::Super_Skeleton
