/*
 * Runs the forager by the stage of the entry-map quest: its dialogues, its pose and walking, and
 * the launch of the dig games. When a dialogue opens, AddLineEvents notes which game it offers and
 * hooks the choice line; accepting only sets a flag, and OnDialogueStartClosing then starts the
 * game through PlayMinigame. UpdateStateOutsideDialogue is the common point that dialogue, game
 * and walk return to, and it derives the pose afresh from the stage and from whether a game is
 * running. From stage 40 it sends the forager to the spout, with Step counting the wait and moving
 * it.
 */
#include "minigames/guild/GuildEntryMapForager.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCWalkingVariations.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigameWorld.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using TYPE = GuildEntryMapMinigame::TYPE;
// At less than or exactly this distance in x the forager counts as standing at the spout: with the
// spout at -828, x -827.5 is there and -826 is not.
constexpr float kSpoutSlack = 1.0f;
constexpr engine::Vec2 kNextToHero{-48.0f, -16.0f};

InfoBubble* Bubble(NPC* npc) { return npc ? npc->m_InfoBubble.Get() : nullptr; }

void SetBubble(NPC* npc, bool on)
{
    if (InfoBubble* b = Bubble(npc)) b->SetEnabled(on);
}

void SetImportant(NPC* npc, bool on)
{
    InfoBubble* b = Bubble(npc);
    if (!b) return;
    if (on) b->SetDoingImportantQuestDialogueBehaviour();
    else b->StopDoingImportantQuestDialogueBehaviour();
}

bool Equivalent(const CharacterDialogue& raw, const std::optional<CharacterDialogue>& a, const std::optional<CharacterDialogue>& b)
{
    // An unset dialogue never matches, so a template that leaves one out is fine.
    return (a && raw.IsEquivalentTo(&*a)) || (b && raw.IsEquivalentTo(&*b));
}
} // namespace

int GuildEntryMapForager::QuestStage()
{
    const Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::GUILD_ENTRY_MAP);
    // An unknown quest and one not yet started both give 0, which the callers treat like the first
    // stages up to 10.
    return quest && quest->HasStarted() ? quest->GetCurrentStageNumber() : 0;
}

void GuildEntryMapForager::OnInit()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    if (m_Npc) {
        // What it offers by the quest's stage: the boot game, the water game once the pixie is
        // found, then its thanks.
        const int stage = QuestStage();
        // Pointers to the optionals, so the stage picks a pair without copying and an unset
        // dialogue is simply skipped below.
        const std::optional<CharacterDialogue>* main = &guildEntryMapStartBootDialogue;
        const std::optional<CharacterDialogue>* repeat = &guildEntryMapStartBootRepeatDialogue;
        if (stage >= 40) {
            main = &guildEntryMapCompleteDialogue;
            repeat = &guildEntryMapCompleteRepeatDialogue;
        } else if (stage >= 30) {
            main = &guildEntryMapStartWaterDialogue;
            repeat = &guildEntryMapStartWaterRepeatDialogue;
        }
        m_Npc->ClearDialogues();
        if (*main) m_Npc->AddDialogue(**main);
        if (*repeat) m_Npc->SetRepeatDialogue(**repeat);
    }
    const Level* level = m_Npc ? m_Npc->CurrentLevel() : nullptr;
    // No condition set counts as met.
    const bool conditionMet = !guildEntryCondition || guildEntryCondition->IsMet();
    if (!level || level->LevelName() != GuildEntryMapMinigame::kLevelName || !conditionMet) {
        SetIsActive(false);
        return;
    }
    // Reuses the component if there is one, so a second OnInit doesn't add another.
    NPCWalkingVariations& walking = GetObject().GetComponent<NPCWalkingVariations>() ? *GetObject().GetComponent<NPCWalkingVariations>()
                                                                                        : GetObject().AddComponent<NPCWalkingVariations>();
    walking.Init(m_Npc, walkSpeed);
    walking.InitWalkingRandomly(30, 0.5f, 30.0f, 45.0f);
    m_WalkingVariations = engine::Handle<NPCWalkingVariations>(&walking);
}

void GuildEntryMapForager::OnSetToNPCLocation(NPCLocation&)
{
    UpdateStateOutsideDialogue();
    if (QuestStage() >= 40 && m_Npc) m_Npc->Flip(false, false);
}

void GuildEntryMapForager::StopWalking()
{
    if (NPCWalkingVariations* w = m_WalkingVariations.Get()) w->StopWalking();
}

void GuildEntryMapForager::PlayFromStart(std::string_view anim)
{
    if (Animated* a = m_Npc ? m_Npc->m_Animated : nullptr) {
        // An animation the character lacks is skipped, leaving the current one playing.
        if (a->HasAnimation(anim)) a->PlayAnimation(anim, true);
    }
}

void GuildEntryMapForager::UpdateStateOutsideDialogue()
{
    // Walking stops in every case; only the branch for stages up to 10 starts it again.
    StopWalking();
    NPC* npc = m_Npc;
    const int stage = QuestStage();
    // While a game runs only the look and the important mark change; bubble, pose and place stay
    // as the game's callbacks left them.
    if (Minigame::IsRunning()) {
        if (npc) npc->m_LookAtPlayerDuringDialogue = false;
        SetImportant(npc, false);
        return;
    }
    if (stage >= 40) {
        const engine::Vec3 at = GetObject().Position();
        const bool inCurrent = npc && npc->CurrentLevel() && npc->CurrentLevel() == GuildEntryMapMinigame::StageLevel();
        // The walk is made only in the level now on stage. Anywhere else the forager is put at the
        // spout at once, by the code below.
        if (std::abs(at.x - spoutStand.x) > kSpoutSlack && inCurrent) {
            SetBubble(npc, false);
            SetImportant(npc, false);
            // This method can be called again during the wait or the run; testing both timers
            // keeps it from starting the wait over.
            if (m_TurnToSpoutTimer < 1 && m_RunToSpoutTimer < 1) m_TurnToSpoutTimer = 1;
            return;
        }
        m_TurnToSpoutTimer = 0;
        m_RunToSpoutTimer = 0;
        GetObject().SetPosition({spoutStand.x, spoutStand.y, 0.0f});
        SetBubble(npc, true);
        PlayFromStart(ANIM_IDLE);
        if (npc) npc->m_LookAtPlayerDuringDialogue = true;
        // Only stage 40 itself is marked as important; later stages keep the bubble without the
        // mark.
        SetImportant(npc, stage == 40);
        return;
    }
    if (stage >= 20) {
        if (npc) npc->m_LookAtPlayerDuringDialogue = false;
        SetBubble(npc, true);
        SetImportant(npc, true);
        // Only stage 30 exactly uses the flipped map; the other stages from 20 to 39 use the plain
        // one.
        PlayFromStart(stage == 30 ? ANIM_MAP_FLIP_IDLE : ANIM_IDLE_MAP);
        return;
    }
    if (stage <= 10) {
        if (npc) npc->m_LookAtPlayerDuringDialogue = true;
        SetBubble(npc, false);
        PlayFromStart(ANIM_IDLE_MAP_TO_WALK);
        // The map put away, it is ready to talk and walks on.
        SetBubble(npc, true);
        SetImportant(npc, true);
        if (NPCWalkingVariations* w = m_WalkingVariations.Get()) w->StartWalking();
    }
}

void GuildEntryMapForager::Step()
{
    if (m_TurnToSpoutTimer >= 1) {
        const int before = m_TurnToSpoutTimer++;
        // The timer starts at 1, so this is reached on the 189th step. The run begins on the step
        // after, because of the return below.
        if (before == kTurnToSpoutSteps - 1) {
            PlayFromStart(ANIM_IDLE_MAP_TO_WALK);
            m_TurnToSpoutTimer = 0;
            m_RunToSpoutTimer = 1;
            PlayFromStart(ANIM_WALK_FAST);
            if (m_Npc) m_Npc->Flip(false, true);
        }
        return;
    }
    if (m_RunToSpoutTimer < 1) return;
    ++m_RunToSpoutTimer;
    engine::Vec3 at = GetObject().Position();
    // The run only goes left, and the clamp stops it exactly on the spot. With a step of 0.02 s it
    // covers 1.66 units: from -826 to -827.66, then to -828 and not past it.
    at.x = std::max(spoutStand.x, at.x - kRunSpeed * static_cast<float>(engine::Time::FixedDeltaTime()));
    GetObject().SetPosition(at);
    if (at.x <= spoutStand.x) {
        m_RunToSpoutTimer = 0;
        // Now within the slack, so this call takes the arrival branch, which shows the bubble and
        // plays the idle pose.
        UpdateStateOutsideDialogue();
    }
}

void GuildEntryMapForager::OnInteract(const CharacterDialogue&)
{
    if (QuestStage() <= 10 && !Minigame::IsRunning()) {
        StopWalking();
        PlayFromStart(ANIM_WALK_TO_MAP);
    }
    // Cleared at the start of each talk, so an earlier acceptance can't start a game when this one
    // closes.
    m_ShouldPlayMinigameAfterDialogue = false;
}

const CharacterDialogue* GuildEntryMapForager::GetDialogueOverride()
{
    if (!Minigame::IsRunning()) return nullptr;
    const std::optional<CharacterDialogue>& remind = QuestStage() >= 30 ? guildEntryMapRemindWaterDialogue : guildEntryMapRemindBootDialogue;
    // Points into this object's own member, so the caller must not keep it longer than the forager
    // lives.
    return remind ? &*remind : nullptr;
}

void GuildEntryMapForager::AddLineEvents(const CharacterDialogue& rawDialogue, CharacterDialogue& dialogueInstance)
{
    // The raw dialogue tells which game is offered, while the hook goes on the instance being
    // shown. The thanks and the reminders match neither pair and get no choice line.
    if (Equivalent(rawDialogue, guildEntryMapStartBootDialogue, guildEntryMapStartBootRepeatDialogue)) {
        m_CurrentMinigameType = TYPE::BOOT;
    } else if (Equivalent(rawDialogue, guildEntryMapStartWaterDialogue, guildEntryMapStartWaterRepeatDialogue)) {
        m_CurrentMinigameType = TYPE::WATER;
    } else {
        return;
    }
    const engine::Handle<GuildEntryMapForager> self(this);
    Minigame::SetChoiceLine(dialogueInstance, GuildEntryMapMinigame::kChoiceLine, false, "",
                            [self](CharacterDialogue& dialogue, int index, bool accepted) {
                                if (GuildEntryMapForager* f = self.Get()) f->OnDialogueChoice(dialogue, index, accepted);
                            });
}

void GuildEntryMapForager::OnDialogueChoice(CharacterDialogue& dialogue, int lineIndex, bool accepted)
{
    if (accepted) {
        // The game waits for the dialogue to close; starting it here would run it under an open
        // dialogue.
        m_ShouldPlayMinigameAfterDialogue = true;
        return;
    }
    // Cut first, then append, so the answer to a refusal follows the choice directly in place of
    // the lines meant for acceptance.
    dialogue.CutDialogueAfterLine(lineIndex);
    dialogue.m_Lines.emplace_back(std::string(GuildEntryMapMinigame::kDeclineLine), CharacterCatalogue::CHARACTER_ID::FORAGER, false,
                                  CharacterDialogue::NAV_INFO::OK, false);
}

void GuildEntryMapForager::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    // Only the first thanks sends the notification; its repeat is a different dialogue and doesn't
    // match.
    if (guildEntryMapCompleteDialogue && dialogue.IsEquivalentTo(&*guildEntryMapCompleteDialogue)) {
        SetImportant(m_Npc, false);
        Overworld::SendSealOfVirtueNotification();
    }
    if (m_ShouldPlayMinigameAfterDialogue) {
        // Cleared before the launch, so one acceptance starts at most one game.
        m_ShouldPlayMinigameAfterDialogue = false;
        PlayMinigame();
    }
    // Comes after the launch, so that a game already running is seen and the forager doesn't go
    // back to wandering.
    UpdateStateOutsideDialogue();
}

void GuildEntryMapForager::PlayMinigame()
{
    // With no kind chosen the prefab is null and the method returns without doing anything.
    const std::string* prefab = m_CurrentMinigameType == TYPE::WATER  ? &waterMinigamePrefab
                                : m_CurrentMinigameType == TYPE::BOOT ? &bootMinigamePrefab
                                                                      : nullptr;
    // A frame at its end (a restart is made from there) does not count as a game running.
    const bool busy = Minigame::IsRunning() && Minigame::instance->State() != Minigame::STATE::END;
    if (!prefab || prefab->empty() || busy) return;
    if (!engine::Templates::Has(*prefab)) {
        engine::Log::Error("forager: no template \"" + *prefab + "\"; no dig game");
        return;
    }
    // The bubble stays off until OnMinigameStart; the flag set next lets it work during the game,
    // so the hero can ask for the reminder.
    SetBubble(m_Npc, false);
    if (InfoBubble* b = Bubble(m_Npc)) b->AllowDuringMinigame = true;
    // The game's spots are laid out from the corner of the level it is played in.
    Level* level = m_Npc && m_Npc->CurrentLevel() ? m_Npc->CurrentLevel() : GuildEntryMapMinigame::StageLevel();
    const engine::Vec3 origin = level ? level->GetObject().Position() : engine::Vec3{};
    engine::SceneObject* object = engine::Templates::TryInstantiate(*prefab, origin, nullptr);
    GuildEntryMapMinigame* game = object ? object->GetComponent<GuildEntryMapMinigame>() : nullptr;
    if (object) object->SetPosition(origin);
    // On failure everything done so far is undone: the copy is destroyed, the flag cleared and the
    // bubble shown again. Only a missing component is logged here.
    if (!game || !game->Init(this)) {
        if (!game) engine::Log::Error("forager: template \"" + *prefab + "\" holds no dig game; no dig game");
        if (object) engine::Destroy(object);
        if (InfoBubble* b = Bubble(m_Npc)) b->AllowDuringMinigame = false;
        SetBubble(m_Npc, true);
        return;
    }
    // Stored before StartGame, so that OnMinigameReturn can find the frame.
    m_MinigameInstance = game->minigame;
    engine::Log::Info("forager: the " + std::string(m_CurrentMinigameType == TYPE::WATER ? "water" : "boot") + " dig game starts with " +
                      std::to_string(game->digPoints.size()) + " spots");
    game->minigame->StartGame();
}

void GuildEntryMapForager::OnMinigameStart() { SetBubble(m_Npc, true); }

void GuildEntryMapForager::OnMinigameReturn(bool stillHasDialogue)
{
    Minigame* frame = m_MinigameInstance.Get();
    // With nothing left to say, or the frame gone, the forager goes straight back to its normal
    // state.
    if (!stillHasDialogue || !frame) {
        m_MinigameInstance.Reset();
        UpdateStateOutsideDialogue();
        return;
    }
    const engine::Vec2 hero = MinigameWorldLink::Current().HeroPosition();
    // A hero at (100, 50) puts the forager at (52, 34); its own depth is kept.
    GetObject().SetPosition({hero.x + kNextToHero.x, hero.y + kNextToHero.y, GetObject().Position().z});
    if (m_Npc) m_Npc->Flip(true, true);
    const engine::Handle<GuildEntryMapForager> self(this);
    // A restart asks for a new copy while the old frame is at its end, which PlayMinigame allows.
    // The update follows it so that the pose matches the new game, or the quest stage if none
    // started.
    frame->AddOnRestartMinigameListener([self] {
        if (GuildEntryMapForager* f = self.Get()) {
            f->PlayMinigame();
            f->UpdateStateOutsideDialogue();
        }
    });
    frame->AddOnEndWithoutRestartListener([self](bool) {
        if (GuildEntryMapForager* f = self.Get()) f->UpdateStateOutsideDialogue();
    });
    // The listeners live on the frame and don't need this handle; a restart stores a new one.
    m_MinigameInstance.Reset();
}

void GuildEntryMapForager::OnMinigameEnd()
{
    // Takes back the permission PlayMinigame gave for the length of the game.
    if (InfoBubble* b = Bubble(m_Npc)) b->AllowDuringMinigame = false;
}
