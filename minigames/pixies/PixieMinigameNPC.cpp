/*
 * Carries the host from its hidden sign to quest progress in stages driven by fixed steps and
 * dialogue callbacks. Step counts the frames until it appears, its bubble opens or the harder
 * quest starts. During dialogue a choice only sets one of two flags, and the closing callback acts
 * on them. PlayMinigame then builds the game from its template, sets up the frame, adds its
 * listeners and only after that starts it. The end listener turns a win into quest progress.
 * Callbacks keep a handle to the host and look it up again when called, so one that outlives the
 * host does nothing.
 */
#include "minigames/pixies/PixieMinigameNPC.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/pixies/PixieAnimation.hpp"
#include "minigames/pixies/PixieMinigame.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using Quests::QuestId;

Quests::Quest* QuestOf(QuestId id) { return Quests::QuestCatalogue::Find(id); }
bool IsComplete(QuestId id)
{
    // A quest the catalogue lacks reads as not complete, so without GUILD_ENTRY_PIXIES the host
    // goes on offering the NORMAL game.
    const Quests::Quest* quest = QuestOf(id);
    return quest && quest->IsComplete();
}
bool HasStarted(QuestId id)
{
    const Quests::Quest* quest = QuestOf(id);
    return quest && quest->HasStarted();
}

// The host's fact, false (and never written) where the quest does not list it.
bool HasPoppedOut(const Quests::Quest* pixies)
{
    return pixies && pixies->FactToIndex(PixieMinigameNPC::kPoppedOutFact) >= 0 && pixies->IsFact(PixieMinigameNPC::kPoppedOutFact, true);
}

Level* StageLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}
} // namespace

void PixieMinigameNPC::OnEnable()
{
    const engine::Handle<PixieMinigameNPC> self(this);
    // The event is shared by all quests and is not tied to this component, so the token must be
    // kept for OnDisable to take the listener off again.
    m_QuestToken = Quests::Quest::OnAnyQuestStateChangedEvent().Add([self] {
        if (PixieMinigameNPC* host = self.Get()) host->UpdateHarderMinigameBubble();
    });
}

void PixieMinigameNPC::OnDisable()
{
    Quests::Quest::OnAnyQuestStateChangedEvent().Remove(m_QuestToken);
    m_QuestToken = 0;
}

void PixieMinigameNPC::OnInit()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    m_Overworld = engine::Handle<Overworld>(Overworld::FromStage());
    m_ShouldPlayMinigameAfterDialogue = false;
    if (m_Npc) {
        m_Npc->m_CustomAnimControl = true;
        m_Npc->m_LookAtPlayerDuringDialogue = false;
        // The bubble stays off while the host is hidden; Step turns it on once the delay after the
        // appearance has run out.
        if (InfoBubble* bubble = m_Npc->m_InfoBubble.Get()) bubble->SetEnabled(false);
    }
    if (PixieAnimation* figure = animation.Get()) {
        figure->SetVisible(false);
        figure->SetSortingLayerName(kSortingLayer);
        figure->SetSortingOrder(kSortingOrder);
        figure->InitRecolour(-1);
    }
    const Quests::Quest* pixies = QuestOf(QuestId::GUILD_ENTRY_PIXIES);
    // Read once, at set-up: a host that popped out before skips both the wait and the check of the
    // hero's level.
    m_AutoPopOut = HasPoppedOut(pixies);
}

void PixieMinigameNPC::Step()
{
    if (!m_HasAppeared) {
        // The hub controller may be made after the hub's rooms have set up their characters.
        if (!m_Overworld) m_Overworld = engine::Handle<Overworld>(Overworld::FromStage());
        const Overworld* hub = m_Overworld.Get();
        const Level* mine = m_Npc ? m_Npc->CurrentLevel() : nullptr;
        // The null test on the host's level matters: with no stage and no level, two null pointers
        // would otherwise compare as the same level.
        if (hub && hub->m_PixieCanPopOutOnSign && ((mine && StageLevel() == mine) || m_AutoPopOut)) {
            ++m_DoAppearTimerFrames;
            // The count is raised before the test, so the host appears on the 60th step in a row
            // that meets the condition (60 > 59). A remembered pop-out appears on the first.
            if (m_DoAppearTimerFrames > kPopOutFrames - 1 || m_AutoPopOut) Appear();
        } else {
            // A break in the condition starts the wait again from nothing; the steps must be
            // consecutive.
            m_DoAppearTimerFrames = 0;
        }
    }
    // Each countdown fires once, on the step it reaches 0, and then rests there. Appear sets this
    // one to 70 earlier in the same step, so it is already 69 when that step ends.
    if (m_EnableInfoBubbleCountdownFrames > 0 && --m_EnableInfoBubbleCountdownFrames == 0) {
        if (InfoBubble* bubble = m_Npc ? m_Npc->m_InfoBubble.Get() : nullptr) bubble->SetEnabled(true);
        // Quest changes that came while the bubble was off were ignored by this method, so the
        // state is read afresh now.
        UpdateHarderMinigameBubble();
    }
    if (m_StartQuestTimerFrames > 0 && --m_StartQuestTimerFrames == 0) StartQuest();
}

void PixieMinigameNPC::Appear()
{
    // Set first and never cleared here, which ends the pop-out branch of Step for good.
    m_HasAppeared = true;
    engine::Log::Info("pixie host: pops out of its sign");
    if (PixieAnimation* figure = animation.Get()) {
        figure->SetVisible(true);
        figure->PlayAnimation(PixieAnimation::ANIM_MINIGAME_NPC_APPEAR);
    }
    m_EnableInfoBubbleCountdownFrames = kInfoBubbleDelayFrames;
    Quests::Quest* pixies = QuestOf(QuestId::GUILD_ENTRY_PIXIES);
    // Written once, and only where the quest lists the fact; OnInit reads it back to set
    // m_AutoPopOut.
    if (pixies && pixies->FactToIndex(kPoppedOutFact) >= 0 && !HasPoppedOut(pixies)) pixies->SetFact(kPoppedOutFact, true, true, false);
}

void PixieMinigameNPC::UpdateHarderMinigameBubble()
{
    InfoBubble* bubble = m_Npc ? m_Npc->m_InfoBubble.Get() : nullptr;
    if (!bubble || !bubble->Enabled()) return;
    // This waits for the whole GUILD_ENTRY quest, not just its pixie trial, whereas the HARD game
    // is already chosen once GUILD_ENTRY_PIXIES is complete.
    if (IsComplete(QuestId::GUILD_ENTRY) && !HasStarted(QuestId::HARDER_PIXIES)) {
        bubble->SetDoingAvailableQuestBehaviour(static_cast<int>(QuestId::HARDER_PIXIES));
    }
}

void PixieMinigameNPC::OnInteract(const CharacterDialogue&)
{
    // Clears choices left from an earlier conversation, so that closing this one cannot act on
    // them.
    m_ShouldPlayMinigameAfterDialogue = false;
    m_ShouldStartHarderPixiesMissionAfterDialogue = false;
}

void PixieMinigameNPC::AddLineEvents(const CharacterDialogue&, CharacterDialogue& dialogueInstance)
{
    const bool hasChoice = std::any_of(dialogueInstance.m_Lines.begin(), dialogueInstance.m_Lines.end(),
                                       [](const CharacterDialogue::LINE& line) { return line.text == kChoiceLine; });
    // Dialogues without the choice line pass through unchanged; only the offer and its like need a
    // callback.
    if (!hasChoice) return;
    const Minigame::ID id = Minigame::ID::ZUDOZEDA;
    // Only the hard game keeps a best time.
    const bool showHighscore = IsComplete(QuestId::GUILD_ENTRY_PIXIES) && Minigame::GetHighscore(id) != Minigame::defaultScore;
    const engine::Handle<PixieMinigameNPC> self(this);
    Minigame::SetChoiceLine(dialogueInstance, kChoiceLine, showHighscore, showHighscore ? Minigame::GetFormattedHighscore(id, false) : "",
                            [self](CharacterDialogue& dialogue, int index, bool accepted) {
                                if (PixieMinigameNPC* host = self.Get()) host->OnPixieMinigameChoice(dialogue, index, accepted);
                            });
}

void PixieMinigameNPC::OnPixieMinigameChoice(CharacterDialogue& dialogue, int lineIndex, bool accepted)
{
    if (accepted) {
        // Cut before adding: the accept line goes after the choice line, so cutting second would
        // remove it as well.
        dialogue.CutDialogueAfterLine(lineIndex);
        dialogue.m_Lines.emplace_back(std::string(kAcceptLine), CharacterCatalogue::CHARACTER_ID::PIXIE_MINIGAME_NPC, false,
                                      CharacterDialogue::NAV_INFO::OK, false);
        m_ShouldPlayMinigameAfterDialogue = true;
        return;
    }
    // Declining still starts the harder quest when the dialogue closes, provided GUILD_ENTRY is
    // complete. Before that a refusal has no effect.
    if (IsComplete(QuestId::GUILD_ENTRY)) m_ShouldStartHarderPixiesMissionAfterDialogue = true;
}

void PixieMinigameNPC::OnDialogueStartClosing(const CharacterDialogue&)
{
    if (m_ShouldPlayMinigameAfterDialogue) {
        // The flag is cleared before the call, so a second closing callback does not start the
        // game twice.
        m_ShouldPlayMinigameAfterDialogue = false;
        PlayMinigame();
    }
    if (m_ShouldStartHarderPixiesMissionAfterDialogue) {
        m_ShouldStartHarderPixiesMissionAfterDialogue = false;
        StartQuest();
    }
}

void PixieMinigameNPC::PlayMinigame() { PlayMinigame(IsComplete(QuestId::GUILD_ENTRY_PIXIES) ? kHardRules : kNormalRules); }

void PixieMinigameNPC::PlayMinigame(const GameRules& rules)
{
    // A frame at its end (a restart is made from there) does not count as a game running.
    if (Minigame::IsRunning() && Minigame::instance->State() != Minigame::STATE::END) return;
    engine::SceneObject* object = engine::Templates::TryInstantiate(minigamePrefab, {}, nullptr);
    Pixie_Minigame::PixieMinigame* game = object ? object->GetComponent<Pixie_Minigame::PixieMinigame>() : nullptr;
    // Each link gives null if the one before it did, so one test covers a missing template, a
    // missing game and a missing frame. An object that was made all the same must be destroyed
    // here.
    Minigame* frame = game ? game->minigame.Get() : nullptr;
    if (!frame) {
        engine::Log::Error("pixie host: template \"" + minigamePrefab + "\" holds no pixie game; no game");
        if (object) engine::Destroy(object);
        return;
    }
    object->SetPosition(engine::Vec3{});
    const bool hard = rules.difficulty == Pixie_Minigame::PixieDifficulty::HARD;
    // Read before the game is played, so the win that completes HARDER_PIXIES still gets the
    // first-time dialogue and later wins get the ordinary one.
    const bool harderDone = IsComplete(QuestId::HARDER_PIXIES);
    game->SetDifficulty(rules.difficulty);
    frame->SetMaxTimeInSeconds(rules.maxTimeSeconds);
    frame->SetHitTimerSecondsPenalty(rules.hurtPenaltySeconds);
    const std::optional<CharacterDialogue>& lose = hard ? minigameFailHardDialogue : minigameFailQuestDialogue;
    const std::optional<CharacterDialogue>& win = !hard      ? minigameCompleteQuestDialogue
                                                  : harderDone ? minigameCompleteHardDialogue
                                                               : minigameCompleteHardFirstTimeDialogue;
    frame->SetPostLoseDialogue(lose ? &*lose : nullptr, kChoiceLine, kDeclineLine);
    frame->SetPostWinDialogue(win ? &*win : nullptr, "", "");
    // Set only when the harder quest was done beforehand, so a first HARD win has no separate
    // high-score dialogue given here.
    if (hard && harderDone && minigameCompleteHardNewHighscoreDialogue) {
        frame->SetPostNewHighscoreDialogue(&*minigameCompleteHardNewHighscoreDialogue, "", "");
    }
    frame->SetPostQuitDialogue(minigameQuitDialogue ? &*minigameQuitDialogue : nullptr, kChoiceLine, kDeclineLine);
    frame->SetSaveHighscore(hard);
    frame->SetSaveHighscoreOnWinOnly(true);
    const engine::Handle<PixieMinigameNPC> self(this);
    if (hard) {
        // The opening swipe only loads the countdown; Step calls StartQuest when it runs out, and
        // a replay finds the quest already started.
        frame->AddOnSwipeInToStartListener([self] {
            if (PixieMinigameNPC* host = self.Get()) host->m_StartQuestTimerFrames = kStartQuestDelayFrames;
        });
    }
    // The listener outlives this call, so it carries its own copy of the rules. A restart repeats
    // the same game instead of asking the quests again.
    const GameRules again = rules;
    frame->AddOnRestartMinigameListener([self, again] {
        if (PixieMinigameNPC* host = self.Get()) host->PlayMinigame(again);
    });
    frame->AddOnEndListener([self](bool won) {
        if (PixieMinigameNPC* host = self.Get()) host->OnMinigameEnd(won);
    });
    m_MinigameInstance = engine::Handle<Minigame>(frame);
    engine::Log::Info(std::string("pixie host: the ") + (hard ? "HARD" : "NORMAL") + " pixie game starts with " +
                      std::to_string(game->TotalPixiesInGame()) + " pixies to catch in " + std::to_string(rules.maxTimeSeconds) + " s");
    frame->StartGame();
    if (InfoBubble* bubble = m_Npc ? m_Npc->m_InfoBubble.Get() : nullptr) bubble->m_InteractionActive = true;
}

void PixieMinigameNPC::StartQuest()
{
    // Reached both from a declined offer and from the countdown of a HARD game, so a quest that
    // has already started is left alone.
    Quests::Quest* harder = QuestOf(QuestId::HARDER_PIXIES);
    if (harder && !harder->HasStarted()) harder->Start();
}

void PixieMinigameNPC::OnMinigameEnd(bool won)
{
    // Done before the test for a win, because a lost game must give the bubble back too.
    if (InfoBubble* bubble = m_Npc ? m_Npc->m_InfoBubble.Get() : nullptr) bubble->m_InteractionActive = false;
    if (!won) return;
    // The first win completes the guild trial and returns, so a single win never also pays out the
    // harder quest.
    if (!IsComplete(QuestId::GUILD_ENTRY_PIXIES)) {
        if (Quests::Quest* pixies = QuestOf(QuestId::GUILD_ENTRY_PIXIES)) pixies->Complete();
        Overworld::SendSealOfVirtueNotification();
        return;
    }
    Quests::Quest* harder = QuestOf(QuestId::HARDER_PIXIES);
    // The reward goes out once: a later win finds the quest complete and stops here.
    if (!harder || !harder->HasStarted() || harder->IsComplete()) return;
    const Quests::RewardGiver giver{GetObject().Position(), m_Npc ? m_Npc->SlideHudBackSetter() : nullptr};
    // A quest without the reward logs it and is completed all the same.
    harder->GiveReward(kHarderReward, &giver, false);
    harder->Complete();
}
