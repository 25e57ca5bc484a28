/*
 * Chooses which volleyball dialogue a magician NPC offers by quest progress, turns an accepted
 * choice into a running minigame and moves the quests on when it is won. Control passes from
 * ChooseDialogues to AddLineEvents, which recognises the dialogue and records
 * currentVolleyballType, then to OnVolleyballChoice, whose flags OnDialogueStartClosing acts on.
 * PlayMinigame builds the game from a template and hangs the later steps on its frame's listeners.
 * The stop and end handlers read currentVolleyballType, so it must be set before a game starts.
 * Delayed callbacks hold a handle to the magician and do nothing once he is gone.
 */
#include "minigames/volleyball/MagicianBehaviour.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/mementos/MementoTrackerBoard.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/owl/Owl.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/volleyball/VolleyballMinigame.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using TYPE = MagicianBehaviour::VOLLEYBALL_TYPE;
constexpr float kSealCastVolume = 0.7f;
constexpr float kSealCastPitch = 1.05f;
constexpr float kSealBreakVolume = 0.7f;

// Searches the stage's levels in order and returns the first board found. Null without a stage or
// a board, so callers test the result.
MementoTrackerBoard* FindBoard()
{
    StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    for (Level* level : stage->levels) {
        if (!level) continue;
        if (MementoTrackerBoard* board = level->GetObject().GetComponentInChildren<MementoTrackerBoard>(true)) return board;
    }
    return nullptr;
}

// The two halves are independent: if the overworld or the earthquake manager is absent, the other
// is still switched.
void HideCentre(bool hidden)
{
    if (Overworld* overworld = Overworld::FromStage()) overworld->HideGameStartRavadaVuzazi(hidden);
    if (EarthquakeManager* quakes = EarthquakeManager::Instance()) quakes->HideGuardSilver(hidden);
}

Quests::Quest* VolleyballQuest(Quests::QuestId id) { return Quests::QuestCatalogue::Find(id); }

// An unset optional never matches, so a dialogue left out of the settings cannot select a game
// type.
bool Same(const CharacterDialogue& raw, const std::optional<CharacterDialogue>& d) { return d && raw.IsEquivalentTo(&*d); }
} // namespace

// The NPC must be looked up before ChooseDialogues, which gives up without one. On the pit level
// the board is switched off at once, while hiding the centre waits for Step.
void MagicianBehaviour::OnInit()
{
    shouldPlayMinigameAfterDialogue = false;
    npc = GetObject().GetComponent<NPC>();
    ChooseDialogues();
    const Level* level = npc ? npc->CurrentLevel() : nullptr;
    if (level && level->LevelName() == kPitLevel) {
        if (MementoTrackerBoard* board = FindBoard()) {
            board->SetInteractable(false);
            board->AllowSparkling(false);
        }
        // Arms the countdown in Step, which does the hiding.
        disableNPCsInCentre = true;
    }
}

// Starts from the free play dialogues and replaces them if an earlier quest phase still applies.
// Without the entry quest the first two cases are skipped; without the harder quest the harder
// dialogues are offered.
void MagicianBehaviour::ChooseDialogues()
{
    if (!npc) return;
    // By the quests: the prompt, the guild-entry invitations, the harder ones, then free play.
    const Quests::Quest* entry = VolleyballQuest(Quests::QuestId::GUILD_ENTRY_VOLLEYBALL);
    const Quests::Quest* harder = VolleyballQuest(Quests::QuestId::HARDER_VOLLEYBALL);
    const std::optional<CharacterDialogue>* main = &freeplayVolleyballStartDialogue;
    const std::optional<CharacterDialogue>* repeat = &freeplayVolleyballStartDialogue;
    // Not started and stage 0 count as the same phase. An entry quest at stage 1 and not complete
    // falls to the next case: the start dialogue first, then its repeat version.
    if (entry && (!entry->HasStarted() || entry->IsStage(0))) {
        main = &guildEntryVolleyballPromptDialogue;
        repeat = &guildEntryVolleyballPromptDialogue;
    } else if (entry && !entry->IsComplete()) {
        main = &guildEntryVolleyballStartDialogue;
        // OnMinigameEnd sets kHarderWinStage after a won harder game, and that is what opens free
        // play here.
        repeat = &guildEntryVolleyballStartRepeatDialogue;
    } else if (!harder || !harder->IsAtLeastStage(kHarderWinStage)) {
        main = &harderVolleyballStartDialogue;
        repeat = &harderVolleyballStartRepeatDialogue;
    }
    // Cleared first so that the new choice replaces the old dialogues instead of joining them.
    npc->ClearDialogues();
    if (*main) npc->AddDialogue(**main);
    if (*repeat) npc->SetRepeatDialogue(**repeat);
}

void MagicianBehaviour::Step()
{
    if (!disableNPCsInCentre) return;
    // Counts before comparing: were kHideCentreSteps 3, the third call would hide the centre.
    // Clearing the flag afterwards makes it happen once.
    if (++disableNPCsInCentreTimerFrames < kHideCentreSteps) return;
    HideCentre(true);
    disableNPCsInCentre = false;
}

// A negative delay means nothing is pending. With 0.03 s left and frames of 0.02 s the delay goes
// to 0.01, then -0.01, and the quest starts on that second frame.
void MagicianBehaviour::OnUpdate()
{
    if (m_StartQuestDelay < 0.0f) return;
    m_StartQuestDelay -= static_cast<float>(engine::Time::DeltaTime());
    if (m_StartQuestDelay < 0.0f) StartQuest();
}

void MagicianBehaviour::OnDisable()
{
    // The board comes back only when everything on the way is still there.
    const Level* level = npc ? npc->CurrentLevel() : nullptr;
    // The level is compared again because OnInit switches the board off on the pit level alone.
    if (!level || !StageController::Instance() || !Overworld::FromStage() || level->LevelName() != kPitLevel) return;
    if (MementoTrackerBoard* board = FindBoard()) {
        board->SetInteractable(true);
        board->AllowSparkling(true);
    }
}

// Compares the raw dialogue but changes the instance about to be shown. The prompt dialogue
// matches no case, so it gets no choice line and leaves currentVolleyballType as it was. Free play
// needs one test because its first and repeat dialogues are the same.
void MagicianBehaviour::AddLineEvents(const CharacterDialogue& rawDialogue, CharacterDialogue& dialogueInstance)
{
    const std::string* templateName = nullptr;
    TYPE type = TYPE::NONE;
    if (Same(rawDialogue, guildEntryVolleyballStartDialogue) || Same(rawDialogue, guildEntryVolleyballStartRepeatDialogue)) {
        type = TYPE::GUILD_ENTRY;
        templateName = &guildEntryVolleyballMinigame;
    } else if (Same(rawDialogue, harderVolleyballStartDialogue) || Same(rawDialogue, harderVolleyballStartRepeatDialogue)) {
        type = TYPE::HARDER;
        templateName = &harderVolleyballMinigame;
    } else if (Same(rawDialogue, freeplayVolleyballStartDialogue)) {
        type = TYPE::FREEPLAY;
        templateName = &freeplayVolleyballMinigame;
    } else {
        return;
    }
    // Recorded before the player answers; PlayMinigame reads it when the dialogue closes and again
    // on a restart.
    currentVolleyballType = type;
    // The template's own high-score reading (its frame's settings) for the choice line.
    bool showHighscore = false;
    std::string highscore;
    // A throwaway inactive copy is made just to read the settings. The text is held in a local
    // string, so the copy can be destroyed before the choice line is built. With no template or
    // frame, no high score is shown.
    if (engine::SceneObject* probe = templateName->empty() ? nullptr : engine::Templates::TryInstantiateInactive(*templateName)) {
        if (const Minigame* frame = probe->GetComponent<Minigame>()) {
            showHighscore = frame->WillShowHighscoreInChoiceDialogue();
            highscore = frame->GetFormattedHighscoreForDialogue();
        }
        engine::Destroy(probe);
    }
    const engine::Handle<MagicianBehaviour> self(this);
    Minigame::SetChoiceLine(dialogueInstance, kChoiceLine, showHighscore, highscore, [self](CharacterDialogue& d, int index, bool accepted) {
        if (MagicianBehaviour* m = self.Get()) m->OnVolleyballChoice(d, index, accepted);
    });
}

// Clears the answers of an earlier conversation, which would otherwise start a game or quest when
// this one closes.
void MagicianBehaviour::OnInteract(const CharacterDialogue&)
{
    shouldStartHarderVolleyballMissionAfterDialogue = false;
    shouldPlayMinigameAfterDialogue = false;
}

void MagicianBehaviour::OnVolleyballChoice(CharacterDialogue& dialogue, int indexLine, bool accepted)
{
    if (accepted) {
        // The cut must come before the append, or it would remove the new reply along with the
        // other later lines. The game itself waits until the dialogue closes.
        dialogue.CutDialogueAfterLine(indexLine);
        dialogue.m_Lines.emplace_back(std::string(kAcceptLine), CharacterCatalogue::CHARACTER_ID::MAGICIAN, false, CharacterDialogue::NAV_INFO::OK,
                                      false, CharacterDialogue::ChoiceCallback{}, false);
        shouldPlayMinigameAfterDialogue = true;
        return;
    }
    const Quests::Quest* entry = VolleyballQuest(Quests::QuestId::GUILD_ENTRY);
    // Declining also leads on to the harder quest, once GUILD_ENTRY is complete. That is a
    // different quest from GUILD_ENTRY_VOLLEYBALL, which the other methods use.
    if (entry && entry->IsComplete()) shouldStartHarderVolleyballMissionAfterDialogue = true;
}

// The prompt dialogue plays the seal animation and returns early, so the two answer flags matter
// just for the other dialogues.
void MagicianBehaviour::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    if (Same(dialogue, guildEntryVolleyballPromptDialogue)) {
        if (npc) {
            if (InfoBubble* bubble = npc->m_InfoBubble.Get()) bubble->SetEnabled(false);
            if (Animated* anim = npc->m_Animated) {
                const engine::Handle<MagicianBehaviour> self(this);
                // Set before the animation is played so that its end is not missed. The quest
                // advance and the NPC's removal wait for that end, which keeps him in the scene
                // while he casts.
                anim->SetEndOfAnimDelegate(kSealAnim, [self] {
                    MagicianBehaviour* m = self.Get();
                    if (!m) return;
                    if (Quests::Quest* quest = VolleyballQuest(Quests::QuestId::GUILD_ENTRY_VOLLEYBALL)) quest->Advance();
                    if (m->npc) m->npc->RemoveSafely();
                });
                if (anim->HasAnimation(kSealAnim)) anim->PlayAnimation(kSealAnim, true);
            }
        }
        if (SoundManager* sounds = SoundManager::Instance()) {
            sounds->PlaySound(kSealCastSound, kSealCastVolume, false, 8, false, kSealCastPitch);
            sounds->PlaySound(kSealBreakSound, kSealBreakVolume);
        }
        return;
    }
    if (shouldPlayMinigameAfterDialogue) PlayMinigame(false);
    if (shouldStartHarderVolleyballMissionAfterDialogue) {
        if (Quests::Quest* quest = VolleyballQuest(Quests::QuestId::HARDER_VOLLEYBALL)) quest->Start();
    }
}

void MagicianBehaviour::SetSprite(bool on)
{
    if (npc && npc->m_SpriteRenderer) npc->m_SpriteRenderer->SetEnabled(on);
}

void MagicianBehaviour::SetInteractionActive(bool active)
{
    if (InfoBubble* bubble = npc ? npc->m_InfoBubble.Get() : nullptr) bubble->m_InteractionActive = active;
}

// Returns the started frame, or null with nothing changed when no type is set or the template is
// absent or incomplete. The object stays inactive while it is configured. A restart comes through
// here too and builds a fresh game.
Minigame* MagicianBehaviour::PlayMinigame(bool restarting)
{
    const std::string* templateName = nullptr;
    const std::optional<CharacterDialogue>* lose = &volleyballFailDialogue;
    const std::optional<CharacterDialogue>* win = nullptr;
    const std::optional<CharacterDialogue>* highscore = nullptr;
    bool saveHighscore = false;
    bool onWinOnly = false;
    // Guild entry saves no high score, the harder game saves one on a win only, and free play
    // saves one either way. Free play leaves the win dialogue null and uses the new high score
    // dialogue instead.
    switch (currentVolleyballType) {
    case TYPE::GUILD_ENTRY:
        templateName = &guildEntryVolleyballMinigame;
        win = &guildEntryVolleyballCompleteDialogue;
        break;
    case TYPE::HARDER:
        templateName = &harderVolleyballMinigame;
        win = &harderVolleyballCompleteDialogue;
        saveHighscore = true;
        onWinOnly = true;
        break;
    case TYPE::FREEPLAY:
        templateName = &freeplayVolleyballMinigame;
        lose = &freeplayVolleyballFailDialogue;
        highscore = &freeplayVolleyballCompleteNewHighscoreDialogue;
        saveHighscore = true;
        break;
    case TYPE::NONE: return nullptr;
    }
    if (!templateName || templateName->empty() || !engine::Templates::Has(*templateName)) {
        engine::Log::Error("magician: no volleyball template \"" + (templateName ? *templateName : std::string()) + "\"; no game");
        return nullptr;
    }
    // The court lies in the stage's first level: laid about the magician when he stands there (the
    // guild-entry trial, or a room of its own), else from that level's corner (he invites from the guild).
    StageController* stage = StageController::Instance();
    Level* first = stage && !stage->levels.empty() ? stage->levels.front() : nullptr;
    engine::Vec3 origin = first ? first->GetObject().Position() : engine::Vec3{};
    // With no first level he also counts as on court, and the game is then laid about his own
    // position.
    const bool onCourt = npc && (!first || npc->CurrentLevel() == first);
    if (onCourt) {
        const engine::Vec3 at = npc->GetObject().Position();
        // Shifts the court so that its magician spot falls on the NPC. If kCourtMagician were (30,
        // 5) and he stood at (100, 20), the origin would be (70, 15), and 70 + 30, 15 + 5 gives
        // his place again.
        origin = {at.x - kCourtMagician.x, at.y - kCourtMagician.y, 0.0f};
    }
    engine::SceneObject* object = engine::Templates::TryInstantiateInactive(*templateName, origin);
    Minigame* frame = object ? object->GetComponent<Minigame>() : nullptr;
    VolleyballMinigame* game = object ? object->GetComponent<VolleyballMinigame>() : nullptr;
    // Both components must sit on the template's root object. An incomplete instance is destroyed
    // here so that it does not linger in the scene.
    if (!frame || !game) {
        engine::Log::Error("magician: template \"" + *templateName + "\" lacks its frame or game; no game");
        if (object) engine::Destroy(object);
        return nullptr;
    }
    object->SetPosition(origin);
    // Ground height and player start are given relative to the template, so both move with the
    // origin. The cast drops the fraction: an origin y of 15.7 adds 15. Each restart uses a new
    // instance, so the shifts do not add up.
    game->groundHeight += static_cast<int>(origin.y);
    frame->playerStartPosition = frame->playerStartPosition + origin.XY();
    const bool harderOrFree = currentVolleyballType == TYPE::HARDER || currentVolleyballType == TYPE::FREEPLAY;
    // On a restart the player is already at the court, so the swipe in is skipped. Guild entry
    // keeps the template's setting.
    if (restarting && harderOrFree) frame->swipeInToStart = false;
    // The double dereference goes from the pointer, through the optional, to the dialogue's
    // address; an unset one is passed as null. The win dialogue gets empty choice texts, while the
    // others offer another game.
    frame->SetPostLoseDialogue(*lose ? &**lose : nullptr, kChoiceLine, kDeclineLine);
    frame->SetPostWinDialogue(win && *win ? &**win : nullptr, "", "");
    if (highscore) frame->SetPostNewHighscoreDialogue(*highscore ? &**highscore : nullptr, kChoiceLine, kDeclineLine);
    frame->SetPostQuitDialogue(volleyballQuitDialogue ? &*volleyballQuitDialogue : nullptr, kChoiceLine, kDeclineLine);
    const engine::Handle<MagicianBehaviour> self(this);
    frame->AddOnStopListener([self](bool completed) {
        if (MagicianBehaviour* m = self.Get()) m->OnMinigameStop(completed);
    });
    frame->saveHighscore = saveHighscore;
    frame->useHighscoreOnWinOnly = onWinOnly;
    if (harderOrFree) {
        // A restart leaves this out: the first start has already hidden the centre and set the
        // quest delay.
        if (!restarting) {
            frame->AddOnSwipeInToStartListener([self] {
                if (MagicianBehaviour* m = self.Get()) m->OnSwipeInToStart();
            });
        }
        frame->AddOnSwipeBeforeEndWhenNotRestartingListener([self] {
            if (MagicianBehaviour* m = self.Get()) m->ReturnToGuild();
        });
    } else if (MementoTrackerBoard* board = FindBoard()) {
        // Guild entry has no swipe listener here, so its board is hidden at once;
        // OnMinigameEndWithoutRestart shows it again.
        board->SetHidden(true, false);
    }
    frame->AddOnEndWithoutRestartListener([self](bool completed) {
        if (MagicianBehaviour* m = self.Get()) m->OnMinigameEndWithoutRestart(completed);
    });
    frame->AddOnEndListener([self](bool completed) {
        if (MagicianBehaviour* m = self.Get()) m->OnMinigameEnd(completed);
    });
    frame->AddOnRestartMinigameListener([self] {
        if (MagicianBehaviour* m = self.Get()) m->PlayMinigame(true);
    });
    // The game's own magician plays in his place when he stands on the court.
    if (currentVolleyballType == TYPE::GUILD_ENTRY || onCourt) SetSprite(false);
    if (Owl* owl = Overworld::FindHubOwl()) owl->ReturnToSign();
    // Activation follows the settings and listeners, and StartGame follows activation, so the game
    // begins fully configured.
    object->SetActive(true);
    m_Game = engine::Handle<Minigame>(frame);
    frame->StartGame();
    SetInteractionActive(true);
    return frame;
}

// Swaps the guild scene for the court when a first harder or free game swipes in; ReturnToGuild
// reverses it. The quest start is left to OnUpdate's countdown.
void MagicianBehaviour::OnSwipeInToStart()
{
    HideCentre(true);
    if (MementoTrackerBoard* board = FindBoard()) board->SetHidden(true, true);
    if (AdventurersGuilde* guild = AdventurersGuilde::Instance()) guild->SetOverworldGroundActive(true);
    m_StartQuestDelay = kStartQuestDelay;
}

void MagicianBehaviour::StartQuest()
{
    // Back to the idle value, so OnUpdate does not start the quest again.
    m_StartQuestDelay = -1.0f;
    if (Quests::Quest* quest = VolleyballQuest(Quests::QuestId::HARDER_VOLLEYBALL)) quest->Start();
}

// Undoes OnSwipeInToStart, puts the player at the return point and shows the magician, whose
// sprite PlayMinigame may have hidden.
void MagicianBehaviour::ReturnToGuild()
{
    if (AdventurersGuilde* guild = AdventurersGuilde::Instance()) guild->SetOverworldGroundActive(false);
    Minigame::PutPlayerInPosition(kReturnPoint, false);
    if (MementoTrackerBoard* board = FindBoard()) board->SetHidden(false, false);
    HideCentre(false);
    SetSprite(true);
}

// Acts on the first harder win. The quest is still at stage 0 here because OnMinigameEnd is what
// moves it on, so later wins stop at the stage test. Both the standing and the seated bubble are
// handled.
void MagicianBehaviour::OnMinigameStop(bool completed)
{
    if (!completed || currentVolleyballType != TYPE::HARDER) return;
    const Quests::Quest* quest = VolleyballQuest(Quests::QuestId::HARDER_VOLLEYBALL);
    if (!quest || !quest->IsStage(0) || !npc) return;
    if (InfoBubble* b = npc->m_InfoBubble.Get()) b->StopDoingImportantQuestDialogueBehaviour();
    if (InfoBubble* b = npc->m_SeatedInfoBubble.Get()) b->StopDoingImportantQuestDialogueBehaviour();
}

void MagicianBehaviour::OnMinigameEndWithoutRestart(bool)
{
    SetInteractionActive(false);
    // The harder and free games get their board back through ReturnToGuild instead.
    if (currentVolleyballType == TYPE::GUILD_ENTRY) {
        if (MementoTrackerBoard* board = FindBoard()) board->SetHidden(false, false);
    }
}

// The sprite returns whether the game was won or lost. Quest progress needs a win, and a free play
// win changes no quest.
void MagicianBehaviour::OnMinigameEnd(bool completed)
{
    SetSprite(true);
    if (!completed) return;
    if (currentVolleyballType == TYPE::GUILD_ENTRY) {
        Quests::Quest* quest = VolleyballQuest(Quests::QuestId::GUILD_ENTRY_VOLLEYBALL);
        // Keeps a repeated win from completing the quest and sending the notification twice.
        if (quest && !quest->IsComplete()) {
            quest->Complete();
            Overworld::SendSealOfVirtueNotification();
        }
        return;
    }
    if (currentVolleyballType != TYPE::HARDER) return;
    Quests::Quest* quest = VolleyballQuest(Quests::QuestId::HARDER_VOLLEYBALL);
    if (!quest || !quest->IsStage(0)) return;
    // Set before the interaction below, so quest checks made during it already see the win.
    quest->SetStage(kHarderWinStage);
    if (npc) npc->OnInteract();
    quest->SetFact(kPromptFact, true, true);
}
