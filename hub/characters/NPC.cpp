/*
 * Carries a character from its placing in a level through its talks with the hero to its removal.
 * Init lists it in the level and ties its bubbles to OnInteract, which locks the input, picks a
 * dialogue and opens the shared box at once, after a camera pan or after the HUD has slid out. The
 * box's closing comes back through OnDialogueClosed, which saves the meeting, runs the registered
 * actions and frees the input. OnFixedUpdate steps the waits in between, and the active behaviour
 * can override or follow the talk along the way. The last part decides from conditions registered
 * by template name which characters turn up in a run's rooms.
 */
#include "hub/characters/NPC.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "story/dialogue/ConditionedDialogue.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "hub/characters/NPCWalkingVariations.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "hub/sideroom/SideRoomNPCDialogue.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
// The camera's pan down to a low character before a bottom-of-screen dialogue.
constexpr float kBottomDialogueBoxUnits = 64.0f;
constexpr float kPanEasing = 5.0f;
constexpr float kPanMaxSpeed = 10.0f;
constexpr float kPanMaxAcceleration = 10.0f;
constexpr float kLineReactionVolume = 0.7f;
} // namespace

// One event for all characters, made on the first call, so a listener can subscribe before any
// character exists.
NPC::OnUpdateNPCsInLevel& NPC::OnUpdateNPCsInLevelEvent()
{
    static OnUpdateNPCsInLevel event;
    return event;
}

// The level's list holds plain component handles; an entry that is gone or is no NPC gives null,
// so callers must check.
NPC* NPC::FromEntry(const engine::Handle<engine::Component>& entry) { return dynamic_cast<NPC*>(entry.Get()); }

void NPC::Init(Level* level)
{
    m_IsTransforming = false;
    SetLevel(level);
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->GetObject().SetActive(true);
    if (InfoBubble* bubble = m_SeatedInfoBubble.Get()) bubble->GetObject().SetActive(false);
    // Init runs again when a character is placed anew. Without this flag each run would add
    // another handler and one press would interact several times.
    if (!m_BubblesBound) {
        m_BubblesBound = true;
        // The handlers hold a handle instead of this, so a press that arrives after the character
        // is destroyed does nothing.
        engine::Handle<NPC> self(this);
        for (InfoBubble* bubble : {m_InfoBubble.Get(), m_SeatedInfoBubble.Get()}) {
            if (!bubble) continue;
            bubble->m_ActionButtonEvent.Add([self](bool) {
                if (NPC* npc = self.Get()) npc->OnInteract();
            });
        }
    }
    if (GetObject().LocalScale().x < 0.0f) {
        // Placed mirrored: the pivot carries the facing instead.
        GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
        // A mirrored root with a mirrored pivot would show the character facing right again, so
        // the root goes back to scale 1 and only the pivot is turned left.
        Flip(false, false);
    }
    // The template's own behaviour sets itself up as well when a scene's has taken over.
    NPCBehaviour* own = GetObject().GetComponent<NPCBehaviour>();
    NPCBehaviour* behaviour = ActiveBehaviour();
    // The template's behaviour goes first, then the active one; the comparison keeps a behaviour
    // that is both from being set up twice.
    if (own && own != behaviour && own->IsActive()) own->OnInit();
    if (behaviour) behaviour->OnInit();
}

// The flip comes before the move because Facing() reads the pivot: a seat offset of 6 moves a
// right-facing character by +6 and a left-facing one by -6. The offset is added to the current
// position, so a second call without placing the character again would shift it twice.
void NPC::InitSitting(bool goingRight)
{
    if (m_Animated) m_Animated->PlayAnimation(kSitIdleAnim);
    Flip(goingRight, false);
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x + m_SeatOffset.x * Facing(), p.y + m_SeatOffset.y, p.z});
    SetSitting(true);
    if (NPCBehaviour* behaviour = ActiveBehaviour()) behaviour->OnInitSitting(goingRight);
}

// Looks the campfire's level up by name; without a stage or such a level the character is still
// set up and seated, but belongs to no level. Init must come before InitSitting, because Init
// shows the standing bubble and hides the seated one.
void NPC::InitAtCampfire(int campfireSeatIndex)
{
    Level* left = nullptr;
    if (StageController* stage = StageController::Instance()) {
        for (Level* level : stage->levels) {
            if (level && level->LevelName() == kCampfireLevelName) {
                left = level;
                break;
            }
        }
    }
    Init(left);
    m_CampfireSeatIndex = campfireSeatIndex;
    // Seats 0 and 1 face right; every other index, a negative one too, faces left.
    InitSitting(campfireSeatIndex >= 0 && campfireSeatIndex < 2);
    if (engine::SpriteRenderer* renderer = m_SpriteRenderer) {
        renderer->SetSortingLayerName("Default");
        // Seats in front of and behind the fire's two halves.
        const int order = campfireSeatIndex == 0 ? -699 : campfireSeatIndex == 1 ? -749 : campfireSeatIndex == 2 ? -748 : -698;
        // Seat 1 gets -749, seat 2 -748, seat 0 -699 and any other index -698, so the lower pair
        // stays at least 49 orders below the upper one and leaves room between them.
        renderer->SetSortingOrder(order);
    }
    // The template's own behaviour is the character's identity (a bag, a shield): it seats too when a
    // scene's behaviour has taken over.
    NPCBehaviour* own = GetObject().GetComponent<NPCBehaviour>();
    NPCBehaviour* behaviour = ActiveBehaviour();
    if (own && own != behaviour && own->IsActive()) own->OnInitAtCampfire(campfireSeatIndex);
    if (behaviour) behaviour->OnInitAtCampfire(campfireSeatIndex);
}

// Leaves the old level's list before joining the new one, so setting the same level again lists
// the character once. Only the new level is announced to listeners; null takes the character out
// without any event.
void NPC::SetLevel(Level* level)
{
    if (Level* old = m_CurrentLevel.Get()) {
        auto& list = old->m_NPCsInLevel;
        list.erase(std::remove(list.begin(), list.end(), engine::Handle<engine::Component>(this)), list.end());
    }
    m_CurrentLevel = level;
    if (!level) return;
    m_InGuild = level->LevelName() == kGuildLevelName;
    level->m_NPCsInLevel.emplace_back(this);
    OnUpdateNPCsInLevelEvent().Invoke(*level);
}

// The level is announced after the erase, so listeners see a list without this character.
// m_CurrentLevel itself is kept.
void NPC::RemoveFromLevel()
{
    Level* level = m_CurrentLevel.Get();
    if (!level) return;
    auto& list = level->m_NPCsInLevel;
    list.erase(std::remove(list.begin(), list.end(), engine::Handle<engine::Component>(this)), list.end());
    OnUpdateNPCsInLevelEvent().Invoke(*level);
}

// Unlisting comes first, so the listeners run while the character still exists and the level keeps
// no entry for a destroyed one.
void NPC::RemoveSafely()
{
    RemoveFromLevel();
    engine::Destroy(&GetObject());
}

void NPC::SetSitting(bool value)
{
    m_IsSitting = value;
    InfoBubble* standing = m_InfoBubble.Get();
    InfoBubble* seated = m_SeatedInfoBubble.Get();
    // A character without a seated bubble keeps its standing one while it sits; hiding that too
    // would leave nothing to talk through.
    if (value && !seated) return;
    if (standing) standing->GetObject().SetActive(!value);
    if (seated) seated->GetObject().SetActive(value);
}

// Both bubbles are marked, whichever is showing, so switching between them cannot leave one with
// an old state. The spoken-to flag is only ever raised here, not lowered when the talk ends.
void NPC::SetIsTalking(bool talking)
{
    m_IsTalking = talking;
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->m_InteractionActive = talking;
    if (InfoBubble* bubble = m_SeatedInfoBubble.Get()) bubble->m_InteractionActive = talking;
    if (talking) m_HasSpokenToPlayerAtLeastOnce = true;
}

// The facing is not stored apart: it is the sign of the pivot's x scale, with zero counted as
// right.
float NPC::Facing() const { return FlipPivot().LocalScale().x >= 0.0f ? 1.0f : -1.0f; }

// Writes the whole scale, so any other size given to the pivot is lost with the first flip.
void NPC::Flip(bool goingRight, bool /*flipInfoBubble*/)
{
    FlipPivot().SetLocalScale(engine::Vec3{goingRight ? 1.0f : -1.0f, 1.0f, 1.0f});
}

// Does nothing while the animation is under custom control. InitSitting and the line reactions
// call m_Animated directly and so are not held back by that flag.
void NPC::PlayAnimation(std::string_view name)
{
    if (m_Animated && !m_CustomAnimControl) m_Animated->PlayAnimation(name);
}

// Each character is one bit, at the number of its ID, under a key shared by all. Renumbering the
// IDs would make existing saves speak of other characters.
void NPC::SaveHasMetNPC() const { SaveManager::SetBitValue(kNpcsMetKey, static_cast<int>(m_Id), true); }
bool NPC::HasMetNPC() const { return SaveManager::GetBitValue(kNpcsMetKey, static_cast<int>(m_Id)); }
void NPC::SaveHasMetNPCInGuild() const { SaveManager::SetBitValue(kNpcsMetInGuildKey, static_cast<int>(m_Id), true); }
bool NPC::GetHasMetNPCInGuild() const { return SaveManager::GetBitValue(kNpcsMetInGuildKey, static_cast<int>(m_Id)); }

// Reads an integer stored under the character's name, where 1 means met; the member overload
// without an ID reads the bit instead.
bool NPC::GetHasMetNPCInGuild(CHARACTER_ID id)
{
    return SaveManager::GetInt(std::string(kOldMetInGuildPrefix) + std::string(CharacterCatalogue::CharacterIdName(id))) == 1;
}

// A scene's behaviour hides the template's own even while it is inactive: the answer is then null,
// not the other one. Callers ask afresh each time, since a scene may take over between two steps.
NPCBehaviour* NPC::ActiveBehaviour() const
{
    NPCBehaviour* behaviour = m_SceneBehaviour.Get();
    if (!behaviour) behaviour = GetObject().GetComponent<NPCBehaviour>();
    return behaviour && behaviour->IsActive() ? behaviour : nullptr;
}

// Null gives control back to the behaviour found on the object.
void NPC::SetSceneBehaviour(NPCBehaviour* behaviour) { m_SceneBehaviour = engine::Handle<NPCBehaviour>(behaviour); }

engine::Vec3 NPC::GetOffsetForFamiliar(int /*familiarType*/, int /*familiarFacing*/) const
{
    return engine::Vec3{m_CentreOffset.x * (Facing() >= 0.0f ? 1.0f : -1.0f), m_CentreOffset.y, 0.0f};
}

std::string NPC::FamiliarGetSortingLayerName() const
{
    return m_SpriteRenderer ? m_SpriteRenderer->SortingLayerName() : std::string("Default");
}

int NPC::FamiliarGetSortingOrder() const { return m_SpriteRenderer ? m_SpriteRenderer->SortingOrder() : 0; }

bool NPC::FamiliarCanTarget(bool /*isAttack*/) const
{
    return GetObject().ActiveInHierarchy() && m_SpriteRenderer && m_SpriteRenderer->IsEnabled();
}

// --------------------------------------------------------------------------------------- dialogue

void NPC::ClearDialogues()
{
    // -1 means nothing said yet, so the next GetDialogue starts at entry 0. The first-time guild
    // dialogue is not part of this list and stays.
    m_LastDialogueIndex = -1;
    m_Dialogues.clear();
    m_RepeatDialogue.reset();
    m_CloseDialogueDelegates.clear();
    m_FirstTimeCloseDialogueDelegates.clear();
}

void NPC::AddDialogue(const CharacterDialogue& dialogue) { m_Dialogues.push_back(std::make_shared<CharacterDialogue>(dialogue)); }

// The same pointer goes into the list and into m_RepeatDialogue, and GetDialogue recognises the
// entry by that identity. Add it last: entries behind it are not reached, since the talk stays on
// it from then on.
void NPC::SetRepeatDialogue(const CharacterDialogue& dialogue)
{
    m_RepeatDialogue = std::make_shared<CharacterDialogue>(dialogue);
    m_Dialogues.push_back(m_RepeatDialogue);
}

// Actions are filed under the dialogue's base name, so dialogues sharing a name share their
// actions, and several actions for one name run in the order they were added.
void NPC::SetFirstTimeCloseAction(const CharacterDialogue& dialogue, std::function<void(bool topOfScreen)> action)
{
    m_FirstTimeCloseDialogueDelegates[dialogue.GetObjectBaseName()].push_back(std::move(action));
}

void NPC::AddCloseDialogueDelegate(const CharacterDialogue& dialogue, std::function<void()> action)
{
    m_CloseDialogueDelegates[dialogue.GetObjectBaseName()].push_back(std::move(action));
}

// The setter writes through the toggle that OnDialogueFinishClosing reads; false leaves the HUD
// out after a dialogue at the top of the screen.
std::function<void(bool slideBack)> NPC::SlideHudBackSetter()
{
    return [toggle = m_SlideHudBackToggle](bool slideBack) { *toggle = slideBack; };
}

// Sources are asked in order: the behaviour's override, the side room in a run, the first guild
// meeting, then the character's own list. Reading the list moves it on by one, so call this once
// per talk. With A, B and a repeat R the talks give A, B, R, R; with A, B, C and no repeat they
// give A, B, C, A.
const CharacterDialogue* NPC::GetDialogue()
{
    if (NPCBehaviour* behaviour = ActiveBehaviour()) {
        if (const CharacterDialogue* d = behaviour->GetDialogueOverride()) return d;
    }
    if (m_InRun) {
        if (auto* side = GetObject().GetComponent<SideRoomNPCDialogue>()) {
            if (const CharacterDialogue* d = side->GetDialogue()) return d;
        }
    }
    // The meeting is saved only when the talk closes, so until then this dialogue is chosen again.
    // It leaves m_LastDialogueIndex alone, and the normal list later starts from where it was.
    if (m_InGuild && (HasSpawnedAsGenericNPCInGuild || m_ConditionedDialogueAllowsFirstTimeMeetingDialogue) &&
        m_FirstTimeInGuildDialogue && !GetHasMetNPCInGuild()) {
        return &*m_FirstTimeInGuildDialogue;
    }
    const int count = static_cast<int>(m_Dialogues.size());
    if (count == 0) {
        // Nothing to say: answered as none rather than taking an entry of an empty list.
        if (!m_LoggedNothingToSay) {
            engine::Log::Error("character " + std::string(CharacterCatalogue::CharacterIdName(m_Id)) + " (" +
                               GetObject().Name() + ") has no dialogue; it does not talk");
            m_LoggedNothingToSay = true;
        }
        return nullptr;
    }
    // The repeat dialogue, once reached, repeats for ever.
    if (m_LastDialogueIndex >= 0 && m_LastDialogueIndex < count && m_RepeatDialogue &&
        m_Dialogues[static_cast<size_t>(m_LastDialogueIndex)] == m_RepeatDialogue) {
        return m_RepeatDialogue.get();
    }
    // With three entries the index goes from -1 to 0, 1, 2 and back to 0. An index left beyond a
    // list that has become shorter also returns to 0.
    m_LastDialogueIndex = m_LastDialogueIndex + 1 >= count ? 0 : m_LastDialogueIndex + 1;
    return m_Dialogues[static_cast<size_t>(m_LastDialogueIndex)].get();
}

// Must use the key OnInteract disabled the input with, since that is the lock it lifts.
void NPC::ReleaseInput() const
{
    if (PlayerInput::instance) PlayerInput::instance->EnableInput(DISABLE_INPUT_KEY);
}

// Everything that ends a talk has to undo what is set here: the talking flag and the input lock. A
// talk that finds no dialogue or no box does so at once; one that opens does so when the box
// closes.
void NPC::OnInteract()
{
    if (m_IsTransforming) return;
    // A behaviour that takes the press itself does so before the talking flag or the input is
    // touched, so nothing needs undoing.
    if (NPCBehaviour* behaviour = ActiveBehaviour(); behaviour && behaviour->TakeInteraction()) return;
    // Drops an opening still waiting for an earlier camera pan, which would otherwise fire during
    // this talk.
    m_IsPanningCameraBeforeDialogue = false;
    m_PanCameraBeforeDialogueCallback = nullptr;
    SetIsTalking(true);
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(DISABLE_INPUT_KEY), true, true);
    Player* hero = StageController::CurrentHero();
    const float x = GetObject().Position().x;
    // The two turn to each other: with the hero at x 10 and the character at 30, the hero is
    // turned right and the character left. A seated character keeps the side its seat gave it.
    if (hero && m_PlayerLookAtNPCDuringDialogue) hero->Flip(hero->GetObject().Position().x < x);
    if (hero && !m_IsSitting && m_LookAtPlayerDuringDialogue) Flip(x < hero->GetObject().Position().x, false);

    const CharacterDialogue* chosen = GetDialogue();
    DialogueBox* box = DialogueBox::Main();
    if (!chosen || !box) {
        if (chosen) engine::Log::Error("character " + GetObject().Name() + ": no dialogue box to talk in");
        // The input was already locked above; returning without this would leave the hero unable
        // to move.
        SetIsTalking(false);
        ReleaseInput();
        return;
    }
    // The chosen entry may be replaced while the box is open (a close action reassigns dialogues).
    auto kept = std::make_shared<const CharacterDialogue>(*chosen);
    // The box gets this clone, to which the behaviour may first add its line events. The kept one
    // goes to the closing, where its base name finds the close actions.
    CharacterDialogue copy = chosen->Clone();
    NPCBehaviour* behaviour = ActiveBehaviour();
    if (behaviour) behaviour->AddLineEvents(*kept, copy);
    box->SetDialogue(copy, false);
    if (auto* walker = GetObject().GetComponent<NPCWalkingVariations>(); walker && walker->StopAndStartAutomaticallyForNPCDialogue) {
        walker->StopWalking();
    }
    // The character's own setting, when it has one, wins over the dialogue's.
    const bool top = DialogueAtTopOfScreenControl ? *DialogueAtTopOfScreenControl : chosen->m_TopofScreen;
    UICanvas* canvas = UICanvas::UI();
    // A low character would sit under a bottom box: the camera comes down to it first.
    CameraController* camera = CameraController::Instance();
    bool pan = false;
    float panY = 0.0f;
    if (!top && BottomOfScreenDialogueMaxYOffset && camera) {
        // For a character at y 100 with an offset of 20 this is 100 + 20 - 64 = 56 plus the
        // camera's HEIGHT. The camera pans only when it stands above that, so it is lowered for a
        // talk but not raised.
        panY = GetObject().Position().y + *BottomOfScreenDialogueMaxYOffset - kBottomDialogueBoxUnits + camera->HEIGHT;
        pan = camera->GetObject().Position().y > panY;
    }
    if (pan) {
        // Both waiting branches tell the box that its opening is still to come, because it has its
        // dialogue but is not opened in this call.
        box->SetOpenScheduled();
        engine::Handle<NPC> self(this);
        // Run by OnFixedUpdate once the camera has arrived. It holds the kept dialogue itself, so
        // the wait does not depend on the character's list staying as it is.
        m_PanCameraBeforeDialogueCallback = [self, top, kept] {
            if (NPC* npc = self.Get()) npc->OpenDialogue(top, kept);
        };
        m_IsPanningCameraBeforeDialogue = true;
        const engine::Vec3 at = camera->GetObject().Position();
        camera->SetCameraOnManualTarget({at.x, panY, at.z}, true, kPanEasing, kPanMaxSpeed, kPanMaxAcceleration, false);
    } else if (top && canvas && (canvas->m_HudIsInside || canvas->m_HudShouldBeInside)) {
        box->SetOpenScheduled();
        // Set when the HUD is meant to be in but has not got there yet, which means it is caught
        // on its way.
        const bool forced = canvas->m_HudShouldBeInside && !canvas->m_HudIsInside;
        engine::Handle<NPC> self(this);
        canvas->SlideHud(false, [self, top, kept] {
            if (NPC* npc = self.Get()) npc->OpenDialogue(top, kept);
        }, forced);
    } else {
        OpenDialogue(top, kept);
    }
    if (!m_IsSitting) PlayAnimation(kIdleAnim);
    // The campfire's company: the pointer follows whoever of it speaks.
    if (CampfireManager* campfire = CampfireManager::Instance(); campfire && campfire->IsAtCampfire(*this))
        campfire->OnStartDialogueWithCampfireGroup();
    // While a pan or the HUD's slide is pending, this runs before the box has opened.
    if (behaviour) behaviour->OnInteract(*kept);
}

void NPC::OpenDialogue(bool topOfScreen, std::shared_ptr<const CharacterDialogue> chosen)
{
    DialogueBox* box = DialogueBox::Main();
    if (!box) return;
    engine::Handle<NPC> self(this);
    // The closure shares ownership of the dialogue, keeping it alive until the box closes, and
    // reaches the character by handle in case it is removed during the talk.
    box->Open(topOfScreen, [self, topOfScreen, chosen] {
        if (NPC* npc = self.Get()) npc->OnDialogueClosed(topOfScreen, *chosen);
    });
}

// The meeting is saved and the talking flag cleared before the close actions run, so an action
// that asks about either gets the new answer. The input comes back only after them, in
// OnDialogueStartClosing.
void NPC::OnDialogueClosed(bool topOfScreen, const CharacterDialogue& chosen)
{
    if (m_SaveHasMetNPC) SaveHasMetNPC();
    StopTalking();
    Level* level = m_CurrentLevel.Get();
    if (m_FirstTimeInGuildDialogue && level && level->LevelName() == kGuildLevelName) SaveHasMetNPCInGuild();
    const std::string key = chosen.GetObjectBaseName();
    if (auto it = m_CloseDialogueDelegates.find(key); it != m_CloseDialogueDelegates.end()) {
        const auto actions = it->second;   // an action may change the map
        for (const auto& action : actions) action();
    }
    if (auto it = m_FirstTimeCloseDialogueDelegates.find(key); it != m_FirstTimeCloseDialogueDelegates.end()) {
        // The actions are taken out of the map before they run, so one that registers a new
        // first-time action for the same dialogue has it kept for the next closing.
        const auto actions = std::move(it->second);
        m_FirstTimeCloseDialogueDelegates.erase(it);   // fires once
        for (const auto& action : actions) action(topOfScreen);
    }
    OnDialogueStartClosing(chosen);
    if (topOfScreen) {
        // After a dialogue at the top the finish is put off, and OnFixedUpdate counts the steps; a
        // bottom one has no HUD to bring back and finishes at once.
        m_OnDialogueFinishClosingTimer = 1;
    } else {
        OnDialogueFinishClosing(false);
    }
}

void NPC::StopTalking()
{
    SetIsTalking(false);
    if (!m_IsSitting) PlayAnimation(kIdleAnim);
}

void NPC::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    // The input is released before the behaviour is told, so a behaviour that locks it again here
    // is not undone.
    ReleaseInput();
    if (NPCBehaviour* behaviour = ActiveBehaviour()) behaviour->OnDialogueStartClosing(dialogue);
    if (m_InRun) {
        if (auto* side = GetObject().GetComponent<SideRoomNPCDialogue>()) side->OnDialogueClose();
    }
    if (auto* walker = GetObject().GetComponent<NPCWalkingVariations>(); walker && walker->StopAndStartAutomaticallyForNPCDialogue) {
        walker->StartWalking();
    }
}

void NPC::OnDialogueFinishClosing(bool dialogueWasTopOfScreen)
{
    // Stops the count first, so that the returns below cannot leave it running.
    m_OnDialogueFinishClosingTimer = 0;
    if (!dialogueWasTopOfScreen || !*m_SlideHudBackToggle || !m_DoSlideHUDBackInAfterDialogue) return;
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(true);
}

// The disappearing check ends the step, since RemoveSafely has just given the object up for
// destruction and no waiting dialogue should open for it.
void NPC::OnFixedUpdate()
{
    if (m_CurrentAppearInRunCondition && m_CurrentAppearInRunCondition->disappearCondition &&
        m_CurrentAppearInRunCondition->disappearCondition()) {
        RemoveSafely();
        return;
    }
    if (m_OnDialogueFinishClosingTimer >= 1) {
        ++m_OnDialogueFinishClosingTimer;
        // The timer starts at 1 and is raised before the test, so the finish comes after exactly
        // kFinishClosingSteps steps: with 3 it would go 2, 3, 4 and fire on the third.
        if (m_OnDialogueFinishClosingTimer >= kFinishClosingSteps + 1) OnDialogueFinishClosing(true);
    }
    if (m_IsPanningCameraBeforeDialogue) {
        const CameraController* camera = CameraController::Instance();
        // A missing camera counts as arrived; otherwise the dialogue would wait for ever with the
        // input locked.
        if (!camera || camera->HasManualCameraReachedTarget()) {
            // The callback is moved out and the waiting state cleared before it runs, so a new
            // wait begun from inside it would not be wiped afterwards.
            std::function<void()> open = std::move(m_PanCameraBeforeDialogueCallback);
            m_PanCameraBeforeDialogueCallback = nullptr;
            m_IsPanningCameraBeforeDialogue = false;
            if (open) open();
        }
    }
}

// Only enabled characters listen to the dialogue's lines. The token is kept so that OnDisable can
// take back exactly this subscription.
void NPC::OnEnable()
{
    engine::Handle<NPC> self(this);
    m_StartLineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& line) {
        if (NPC* npc = self.Get()) npc->OnStartLine(line);
    });
}

void NPC::OnDisable()
{
    if (m_StartLineToken) DialogueBox::OnStartLineEvent().Remove(m_StartLineToken);
    // Zero means not subscribed, so a second disabling removes nothing.
    m_StartLineToken = 0;
}

// Each enabled character hears every line of any talk, so all but the one talking drop out here
// unless they are allowed to react to others' lines.
void NPC::OnStartLine(const std::string& lineText)
{
    if (!m_IsTalking && !AllowDialogueLineReactionsWhenNotTalking) return;
    std::string id = lineText;
    // Removes the prefix wherever it occurs. The search goes on from the same position, because
    // erasing has moved the following text there.
    for (size_t at = id.find(DialogueBox::kDialoguesPrefix); at != std::string::npos; at = id.find(DialogueBox::kDialoguesPrefix, at))
        id.erase(at, DialogueBox::kDialoguesPrefix.size());
    // The first reaction with this ID is the one used; a later one with the same ID is not
    // reached.
    const auto reaction = std::find_if(dialogueLineReactions.begin(), dialogueLineReactions.end(),
                                       [&id](const DialogueLineReaction& r) { return r.lineID == id; });
    if (reaction == dialogueLineReactions.end()) return;
    if (!reaction->anim.empty() && m_Animated) m_Animated->PlayAnimation(reaction->anim, reaction->restartAnim);
    if (reaction->goingRight) Flip(*reaction->goingRight, false);
    // Comes after the fixed direction, so facing the hero wins when both are set and a hero
    // exists.
    if (reaction->facePlayer) {
        if (const Player* hero = StageController::CurrentHero())
            Flip(GetObject().Position().x < hero->GetObject().Position().x, false);
    }
    if (reaction->stopShake) {
        Shake* shake = GetObject().GetComponent<Shake>();
        // The shake may sit on the character or on its picture; the character's own is tried
        // first.
        if (!shake && m_Animated) shake = m_Animated->GetObject().GetComponent<Shake>();
        if (shake) shake->StopShake();
    }
    if (reaction->sfxName) SoundManager::Play(*reaction->sfxName, kLineReactionVolume);
}

// Keeps the earlier pick for as long as its condition holds, so the character does not change its
// subject each time it is asked, and draws a new one only when it no longer fits.
void NPC::ChooseGenericGuildDialogue(const std::vector<Quests::ConditionedDialogue>& genericDialogues)
{
    const int count = static_cast<int>(genericDialogues.size());
    int chosen = -1;
    if (m_GenericGuildDialogueIndex >= 0 && m_GenericGuildDialogueIndex < count &&
        genericDialogues[static_cast<size_t>(m_GenericGuildDialogueIndex)].IsConditionMet()) {
        chosen = m_GenericGuildDialogueIndex;
    } else {
        std::vector<int> met;
        for (int i = 0; i < count; ++i) {
            if (genericDialogues[static_cast<size_t>(i)].IsConditionMet()) met.push_back(i);
        }
        // With no condition met, both the character's dialogues and its remembered pick stay as
        // they are.
        if (met.empty()) return;
        // The draw is over the places in met, not over the dialogues: with 0, 2 and 5 met, a draw
        // of 1 picks dialogue 2.
        chosen = met[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(met.size())))];
        m_GenericGuildDialogueIndex = chosen;
    }
    DialogueEquivalence data;
    data.packageID = std::string(kGenericGuildDialoguePackage);
    data.dialogueIndex = chosen;
    genericDialogues[static_cast<size_t>(chosen)].AssignToNPC(*this, data);
}

// ------------------------------------------------------------------------- characters in run rooms

namespace {
std::map<std::string, NPC::AppearConditionsOfTemplate, std::less<>>& AppearingTemplates()
{
    // Made on first use, so templates can register from other files whatever the order of static
    // setup.
    static std::map<std::string, NPC::AppearConditionsOfTemplate, std::less<>> templates;
    return templates;
}

// These must equal the names the templates are registered under, or the lookup finds no conditions
// and the character does not appear.
constexpr std::string_view kSpelunkerTemplate = "NPC_QuestSpelunker";
constexpr std::string_view kMagicianTemplate = "NPC_HarderVolleyball10Magician";
constexpr std::string_view kRunLayer = "a";

bool IsRelicOrBonusWell()
{
    const LevelGenerator* generator = LevelGenerator::Current();
    // Without a generator or well parameters the well counts as a normal one.
    return generator && generator->m_WellParameters && generator->m_WellParameters->wellType != WellType::NORMAL;
}

// A random one of the room's character cells, (0, 0) without any.
Int2 RandomCharacterCell(const Level& level)
{
    if (level.m_NPCCoords.empty()) return Int2{0, 0};
    return level.m_NPCCoords[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(level.m_NPCCoords.size())))];
}
} // namespace

void NPC::RegisterAppearingTemplate(std::string templateName, AppearConditionsOfTemplate conditions)
{
    // Registering a name again replaces its conditions.
    AppearingTemplates()[std::move(templateName)] = std::move(conditions);
}

void NPC::ClearAppearingTemplatesForTests()
{
    AppearingTemplates().clear();
    OnceOnlyAppearConditionsPerformed().clear();
}

std::vector<std::string>& NPC::OnceOnlyAppearConditionsPerformed()
{
    // The run's questline keeps them, so a new run starts with none; without one (tools, tests) a list here.
    if (EnchantressQuest* quest = EnchantressQuest::Instance()) return quest->onceOnlyAppearConditionsPerformed;
    static std::vector<std::string> performed;
    return performed;
}

void NPC::CheckForDynamicNPCInLevel(Level& level, bool isCutsceneInLevel)
{
    if (StageController::Stage == 0) return;
    // The cell is asked for only once a condition has been met, so a character that does not
    // appear uses up no random draw.
    auto trySpawn = [&level](CHARACTER_ID id, std::string_view templateName, auto cell) {
        if (auto condition = WillDynamicallySpawnInLevel(id, level, std::string(templateName))) {
            SpawnDynamicNPCInRun(id, level, cell(), *condition, std::string(templateName));
        }
    };
    auto origin = [] { return Int2{0, 0}; };
    if (!IsRelicOrBonusWell() && !isCutsceneInLevel) {
        trySpawn(CHARACTER_ID::RAVADA_VUZAZI, {}, [&level] {
            // A decision room takes the cell furthest right: of (3, 1), (9, 2) and (5, 4) it is
            // (9, 2). Other rooms, or one without cells, go through the random pick.
            if (level.m_SpecialType == SpecialRoomType::DECISION_ROOM && !level.m_NPCCoords.empty()) {
                return *std::max_element(level.m_NPCCoords.begin(), level.m_NPCCoords.end(),
                                         [](Int2 a, Int2 b) { return a.x < b.x; });
            }
            return RandomCharacterCell(level);
        });
        trySpawn(CHARACTER_ID::OWL, {}, origin);
    }
    // From here on the characters are also tried in relic and bonus wells and in rooms with a
    // cutscene; only their own conditions decide.
    trySpawn(CHARACTER_ID::FETCHER, {}, origin);
    trySpawn(CHARACTER_ID::SPELUNKER, kSpelunkerTemplate, origin);
    trySpawn(CHARACTER_ID::MAGICIAN, kMagicianTemplate, [&level] { return RandomCharacterCell(level); });
}

// Gives the first condition, in the template's order, that holds and is not a once-only one
// already used up in this run. A character already in the level or a template with no registration
// gives none.
std::optional<AppearInRunCondition> NPC::WillDynamicallySpawnInLevel(CHARACTER_ID id, Level& level, std::string templateName)
{
    if (NPCUtilities::IsNPCInLevel(id, level)) return std::nullopt;
    if (templateName.empty()) templateName = std::string(NPCUtilities::GetTemplateNameFromID(id));
    auto it = AppearingTemplates().find(templateName);
    if (it == AppearingTemplates().end()) return std::nullopt;
    const auto& performed = OnceOnlyAppearConditionsPerformed();
    for (AppearInRunCondition& condition : it->second(level)) {
        if (!condition.appearCondition || !condition.appearCondition()) continue;
        if (condition.onceOnly && std::find(performed.begin(), performed.end(), condition.conditionName) != performed.end()) continue;
        // Returned as a copy, since the list it stands in ends with the loop.
        return condition;
    }
    return std::nullopt;
}

NPC* NPC::SpawnDynamicNPCInRun(CHARACTER_ID id, Level& level, Int2 coords, const AppearInRunCondition& condition,
                               std::string templateName)
{
    if (templateName.empty()) templateName = std::string(NPCUtilities::GetTemplateNameFromID(id));
    engine::SceneObject* object = level.CreateObject(kRunLayer, templateName, coords.x, coords.y, 0, false);
    NPC* npc = object ? object->GetComponent<NPC>() : nullptr;
    if (!npc) return nullptr;
    // The level and bubbles are set up before the behaviour hears of the creation. A once-only
    // condition is booked in OnCreateDynamically, so a character that could not be made has not
    // used it up.
    npc->InitInRun(&level);
    npc->OnCreateDynamically(level, condition);
    engine::Log::Info("character: " + templateName + " appears in '" + level.LevelName() + "' (" + condition.conditionName + ")");
    return npc;
}

void NPC::InitInRun(Level* level)
{
    Init(level);
    // This is what lets GetDialogue and the closing ask the side room's dialogue; the same
    // character at the campfire goes through Init alone and talks from its other sources.
    m_InRun = true;
    if (auto* side = GetObject().GetComponent<SideRoomNPCDialogue>()) side->Init();
}

void NPC::OnCreateDynamically(Level& level, const AppearInRunCondition& condition)
{
    if (condition.onceOnly) OnceOnlyAppearConditionsPerformed().push_back(condition.conditionName);
    // OnFixedUpdate polls this copy's disappearCondition each step and removes the character once
    // it holds.
    m_CurrentAppearInRunCondition = condition;
    if (NPCBehaviour* behaviour = ActiveBehaviour()) behaviour->OnCreateDynamically(level, condition);
}
