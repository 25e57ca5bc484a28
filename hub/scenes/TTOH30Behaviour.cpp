/*
 * Runs the bar scene in which the disguised mole unveils itself, sucks up the guild's gems and
 * then the hero's banked ones, and digs away. Static events carry each turn of the scene to the
 * behaviour on every character taking part, so patrons and mole stay in step without holding
 * pointers to each other. The mole drives it with a state machine that counts fixed steps, each
 * state handing over to the next through a method of its own. The running gold total is shared
 * with StageController and the HUD. StopScene ends everything once: it saves the loss, advances
 * the quest and gives input back.
 */
#include "hub/scenes/TTOH30Behaviour.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "bosses/molethief/MoleThief.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/text/TextComponent.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/Throb.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/named/NPC_Mole_Thief.hpp"
#include "hub/characters/named/NPC_PixieStaff.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/characters/IPixieAnimation.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;

// The scene's beats, in steps since the state was entered (the first step is 1).
constexpr int kTenseReleaseAt = 40;
// At a step of 0.02 s, 20 steps at 7 units per second lift the mole by 2.8 units. It then hangs
// still for the last 10 of the 30 hold steps.
constexpr int kHoldRiseUntil = 20;
constexpr float kHoldRiseSpeed = 7.0f;   // units per second
constexpr int kHoldFrames = 30;
constexpr int kSwitchTargetFrames = 15;
constexpr int kTauntSoundAt = 5;
constexpr int kTauntFrames = 90;
// Within these 50 steps dust rises at 8, 16 and so on to 48, six times, and sparkles come on every
// fifth step, ten times. The flash at 43 leaves the sprite white for the last eight steps.
constexpr int kDigAwayFrames = 50;
constexpr int kDigHudOutAt = 30;
constexpr int kDigDustEvery = 8;
constexpr int kDigSparkleEvery = 5;
constexpr int kDigFlashAt = 43;
constexpr float kDigSpreadUnits = 8.0f;
constexpr float kDigTargetSpeed = 10.0f;
constexpr float kDigEasing = 0.2f;
constexpr int kSecondDialogueAt = 30;
constexpr int kThrobGapFrames = 15;
// A hero right of this line is walked to the right edge of the auto-walk range; one on it or left
// of it goes to the left edge.
constexpr float kAutoWalkSplitX = 1060.5f;
// The discarded cloak lands beside the mole.
constexpr engine::Vec3 kCloakOffset{-16.0f, 8.0f, 0.0f};
// Applied in one go before the jump curve starts. The curve's end subtracts it again, so the whole
// rise is still jumpHeight.
constexpr float kJumpLift = 16.0f;
constexpr float kJumpSideways = 8.0f;
constexpr float kFallExtra = 8.0f;
// The bar patrons' calm-down, in steps after the scene ends.
constexpr int kHatReturnFrames = 25;
// At 0.02 s a step the bartender calms after 0.2 s, the hat adventurer after 0.5 s and the others
// after 0.6 s.
constexpr int kBartenderReturnFrames = 10;
constexpr int kPatronReturnFrames = 30;

constexpr std::string_view kShockedAnim = "shocked";
constexpr std::string_view kAngstEndAnim = "sit idle angst end";

// Pairs of gem value and weight. The weights add up to 106, so they are relative shares and not
// percentages.
const RandomGemSequence::ValueWeights& GemWeights()
{
    static const RandomGemSequence::ValueWeights weights{{1, 10}, {5, 30}, {10, 50}, {50, 10}, {100, 6}};
    return weights;
}

float MoleSceneStepSeconds() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// May be null when the catalogue has no such quest, so each caller tests it.
Quests::Quest* MoleQuest() { return Quests::QuestCatalogue::Find(Quests::QuestId::MOLE_THIEF); }

void MoleSceneResetHero(Player& hero) { hero.ResetStates(true, true, true, true, true); }

void MoleSceneRefreshGold()
{
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateTotalGoldCounter();
}

// Returns null without a canvas or a gold text. With create false it only looks for an existing
// shake and adds nothing.
Shake* GoldTextShake(bool create)
{
    UICanvas* canvas = UICanvas::UI();
    if (!canvas || !canvas->m_GoldText) return nullptr;
    engine::SceneObject& text = canvas->m_GoldText->GetObject();
    Shake* shake = text.GetComponent<Shake>();
    if (!shake && create) shake = &text.AddComponent<Shake>();
    return shake;
}

void MoleSceneSlideHud(bool inside)
{
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(inside);
}

// A shake on the character's sprite object, scaled with game time, added the first time it is asked for.
Shake& MoleSceneSpriteShake(NPC& npc)
{
    // A character without a sprite renderer is shaken as a whole object.
    engine::SceneObject& sprite = npc.m_SpriteRenderer ? npc.m_SpriteRenderer->GetObject() : npc.GetObject();
    Shake* shake = sprite.GetComponent<Shake>();
    if (!shake) {
        // Scaled time is set only on a shake added here; one that was already on the sprite keeps
        // its own setting.
        shake = &sprite.AddComponent<Shake>();
        shake->SetScaledTime(true);
    }
    return *shake;
}
} // namespace

// --- The common frame ---------------------------------------------------------------------------------

engine::Event<>& TTOH30Behaviour::OnSceneStartEvent()
{
    // One event for all characters, built on the first call, so it exists however early somebody
    // subscribes. The four accessors below work in the same way.
    static engine::Event<> event;
    return event;
}

engine::Event<>& TTOH30Behaviour::OnSceneFirstDialogueCloseEvent()
{
    static engine::Event<> event;
    return event;
}

engine::Event<>& TTOH30MoleBehaviour::OnUnveilEvent()
{
    static engine::Event<> event;
    return event;
}

engine::Event<>& TTOH30MoleBehaviour::OnSecondDialogueStartEvent()
{
    static engine::Event<> event;
    return event;
}

engine::Event<>& TTOH30MoleBehaviour::OnSceneStopEvent()
{
    static engine::Event<> event;
    return event;
}

void TTOH30Behaviour::OnInit()
{
    m_Initialised = true;
    // Stays null on an object without an NPC, which is why the handlers test it before touching
    // the character.
    npc = GetObject().GetComponent<NPC>();
    if (npc) npc->m_CustomAnimControl = true;
}

// A character whose own behaviour came first is not initialised by it: the scene sets itself up.
void TTOH30Behaviour::OnStart()
{
    if (!m_Initialised) OnInit();
    UpdatePanCameraForDialogue();
}

void TTOH30Behaviour::OnEnable()
{
    // Drops old subscriptions first, so enabling twice in a row does not make each event arrive
    // twice.
    OnDisable();
    const engine::Handle<TTOH30Behaviour> self(this);
    // Stores each token beside its event, because OnDisable has to remove it from the very event
    // that issued it. The handlers hold handles, so an event that reaches a destroyed behaviour
    // does nothing.
    auto add = [this](engine::Event<>& event, auto call) { m_Tokens.emplace_back(&event, event.Add(std::move(call))); };
    add(OnSceneStartEvent(), [self] {
        if (TTOH30Behaviour* b = self.Get()) b->OnSceneStart();
    });
    add(TTOH30MoleBehaviour::OnUnveilEvent(), [self] {
        if (TTOH30Behaviour* b = self.Get()) b->OnMoleUnveiled();
    });
    add(TTOH30MoleBehaviour::OnSecondDialogueStartEvent(), [self] {
        if (TTOH30Behaviour* b = self.Get()) b->OnSecondDialogueStart();
    });
    add(TTOH30MoleBehaviour::OnSceneStopEvent(), [self] {
        if (TTOH30Behaviour* b = self.Get()) b->OnSceneStop();
    });
    add(OnSceneFirstDialogueCloseEvent(), [self] {
        if (TTOH30Behaviour* b = self.Get()) b->OnSceneFirstDialogueClose();
    });
    // The dialogue's place on the screen depends on the quest stage, so it is worked out again
    // whenever a quest changes.
    add(Quests::Quest::OnAnyQuestStateChangedEvent(), [self] {
        if (TTOH30Behaviour* b = self.Get()) b->UpdatePanCameraForDialogue();
    });
}

void TTOH30Behaviour::OnDisable()
{
    for (auto& [event, token] : m_Tokens) event->Remove(token);
    m_Tokens.clear();
}

void TTOH30Behaviour::OnInteract(const CharacterDialogue& dialogue)
{
    // Only dialogues with the scene's prefix start it; other talk with the same character is
    // ignored. The speaker does not call its own OnSceneStart: it hears the event like the others.
    if (dialogue.Name().starts_with(kDialoguePrefix)) OnSceneStartEvent().Invoke();
}

void TTOH30Behaviour::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    // Tied to the start of closing and not its end, so the mole begins to unveil while the box is
    // still going away.
    if (dialogue.Name().starts_with(kDialoguePrefix)) OnSceneFirstDialogueCloseEvent().Invoke();
}

void TTOH30Behaviour::OnSetToNPCLocation(NPCLocation& /*location*/) { UpdatePanCameraForDialogue(); }

void TTOH30Behaviour::UpdatePanCameraForDialogue()
{
    if (!npc) return;
    const Quests::Quest* quest = MoleQuest();
    // Stage 10 is the stage in which the scene plays. StopScene raises the quest to at least 20,
    // and the quest event then brings this method back to restore the top placement.
    if (quest && quest->IsStage(10)) {
        npc->DialogueAtTopOfScreenControl = false;
        npc->BottomOfScreenDialogueMaxYOffset =
            npc->ID() == CHARACTER_ID::BARTENDER ? kBartenderDialogueOffset : kPatronDialogueOffset;
    } else {
        npc->DialogueAtTopOfScreenControl = true;
        npc->BottomOfScreenDialogueMaxYOffset.reset();
    }
}

void TTOH30Behaviour::SetBubblesEnabled(bool enabled) const
{
    if (!npc) return;
    // A character may have a standing bubble, a seated one, both or neither, so each is tested.
    for (InfoBubble* bubble : {npc->m_InfoBubble.Get(), npc->m_SeatedInfoBubble.Get()}) {
        if (bubble) bubble->SetEnabled(enabled);
    }
}

void TTOH30Behaviour::OnSceneStart()
{
    if (!npc) return;
    // The mole slides the HUD in and out itself during the scene, so the end of a dialogue must
    // not bring it back.
    npc->m_DoSlideHUDBackInAfterDialogue = false;
    npc->AllowDialogueLineReactionsWhenNotTalking = true;
    SetBubblesEnabled(false);
}

void TTOH30Behaviour::OnSceneStop()
{
    if (!npc) return;
    // Writes fixed values and not ones remembered from before the scene, so these are the settings
    // a character has afterwards.
    npc->m_DoSlideHUDBackInAfterDialogue = true;
    npc->AllowDialogueLineReactionsWhenNotTalking = false;
    SetBubblesEnabled(true);
}

// --- The bar patrons ----------------------------------------------------------------------------------

bool TTOH30BarNPCBehaviour::IsBartender() const { return npc && npc->ID() == CHARACTER_ID::BARTENDER; }

// Dereferences npc on first use, so a caller must have tested it. The pointer is kept, and a null
// one later tells that this character never shook.
Shake& TTOH30BarNPCBehaviour::EnsureShake()
{
    if (!shake) shake = &MoleSceneSpriteShake(*npc);
    return *shake;
}

void TTOH30BarNPCBehaviour::SetBartenderCalm(std::string_view anim) const
{
    // A bartender drawn through a pixie animation is driven by that interface; any other falls
    // back to the plain Animated.
    if (IPixieAnimation* pixie = GetObject().GetComponentInChildren<IPixieAnimation>(true)) {
        pixie->SetFlyFaster(false);
        pixie->PlayAnimation(anim);
    } else if (npc && npc->m_Animated) {
        npc->m_Animated->PlayAnimation(anim, true);
    }
    if (auto* staff = GetObject().GetComponent<NPC_PixieStaff>()) staff->bobbing = true;
}

void TTOH30BarNPCBehaviour::OnMoleUnveiled()
{
    if (!npc) return;
    // The bartender shakes on the spot at once, while the other patrons hop first and shake when
    // they land.
    if (IsBartender()) {
        if (IPixieAnimation* pixie = GetObject().GetComponentInChildren<IPixieAnimation>(true)) {
            pixie->SetFlyFaster(true);
            pixie->PlayAnimation(IPixieAnimation::ANIM_BARTENDER_SHOCK);
        } else if (npc->m_Animated) {
            npc->m_Animated->PlayAnimation(IPixieAnimation::ANIM_BARTENDER_SHOCK, true);
        }
        if (auto* staff = GetObject().GetComponent<NPC_PixieStaff>()) staff->bobbing = false;
        EnsureShake().StartShake(1.0f, 0.0f, true, 1.3f, 0.87f);
        SoundManager::Play("ridur_soldier_surprise", 0.7f);
        engine::Log::Info("mole thief scene: the bartender shakes in shock");
        return;
    }
    if (!npc->m_Animated || !npc->m_Animated->HasAnimation(kShockedAnim)) {
        // Shared by all patrons and keyed by object name, so two characters with the same name
        // give one warning between them. Such a character neither hops nor shakes.
        static std::set<std::string> logged;   // once for each character
        if (logged.insert(GetObject().Name()).second) {
            engine::Log::Warning("mole thief scene: " + GetObject().Name() + " has no \"shocked\" animation; it does not react");
        }
        return;
    }
    // Leaves the seat before the shocked clip starts and the hop moves it.
    npc->SetSitting(false);
    npc->m_Animated->PlayAnimation(kShockedAnim, true);
    engine::Log::Info("mole thief scene: " + std::string(CharacterCatalogue::CharacterIdName(npc->ID())) + " hops back in shock");
    doHop = true;
    hopTimerSeconds = 0.0f;
    // Backwards from where the character looks: facing 1 gives a direction of -1. The start height
    // is kept so that the landing can return to it exactly.
    hopDir = engine::Vec3{-npc->Facing(), 0.0f, 0.0f};
    hopStartY = GetObject().Position().y;
}

void TTOH30BarNPCBehaviour::UpdateHop()
{
    // Time advances before the height is computed, so the first step already leaves the ground.
    const float dt = MoleSceneStepSeconds();
    hopTimerSeconds += dt;
    engine::Vec3 at = GetObject().Position();
    // Counted in whole steps: three steps of 0.02 s end the hop, whatever the float sum rounds to.
    const bool landed = hopTimerSeconds >= kHopSeconds - 1.0e-5f;
    // The height follows a sine arc, but the landing step writes the stored start height, so no
    // remainder of the arc is left. The sideways move still applies on that step.
    at.y = landed ? hopStartY
                  : hopStartY + kHopHeight * std::sin(hopTimerSeconds * std::numbers::pi_v<float> / kHopHalfPeriodSeconds);
    at.x += hopDir.x * kHopSpeed * dt;
    at.z += hopDir.z * kHopSpeed * dt;
    GetObject().SetPosition(at);
    if (!landed) return;
    doHop = false;
    // Started where it landed: the shake trembles about that spot.
    if (npc) EnsureShake().StartShake(1.0f, 0.0f, true, 1.3f, 0.87f);
}

void TTOH30BarNPCBehaviour::OnSecondDialogueStart()
{
    // Null for a patron that never reacted, and for one whose hop has not landed yet.
    if (shake) shake->StopShake();
    // The same shock clip again, but with the faster flight off and the bobbing back on: the body
    // calms now, and the idle clip follows after the scene.
    if (IsBartender()) SetBartenderCalm(IPixieAnimation::ANIM_BARTENDER_SHOCK);
}

void TTOH30BarNPCBehaviour::OnSceneStop()
{
    TTOH30Behaviour::OnSceneStop();
    if (!npc) return;
    // Only starts the countdown; OnFixedUpdate performs the return. The base call above has
    // already given the bubbles back, so a patron can be addressed while still looking shocked.
    if (npc->ID() == CHARACTER_ID::ADVENTURER_HAT) returnToIdleCountdownFrames = kHatReturnFrames;
    else if (IsBartender()) returnToIdleCountdownFrames = kBartenderReturnFrames;
    else returnToIdleCountdownFrames = kPatronReturnFrames;
}

void TTOH30BarNPCBehaviour::ReturnToIdle()
{
    if (IsBartender()) {
        SetBartenderCalm(IPixieAnimation::ANIM_BARTENDER_IDLE);
        return;
    }
    if (npc && npc->m_Animated) npc->m_Animated->PlayAnimation(NPC::kIdleAnim, true);
}

void TTOH30BarNPCBehaviour::OnFixedUpdate()
{
    if (doHop) UpdateHop();
    // Zero means no countdown is running. The decrement happens inside the test, so a count of 25
    // returns the character on the 25th step, exactly once.
    if (returnToIdleCountdownFrames > 0 && --returnToIdleCountdownFrames == 0) ReturnToIdle();
}

// --- The mole -----------------------------------------------------------------------------------------

NPC_Mole_Thief* TTOH30MoleBehaviour::Mole() const { return GetObject().GetComponent<NPC_Mole_Thief>(); }

void TTOH30MoleBehaviour::SetState(STATE next)
{
    // Entering a new state restarts its count, but setting the current state again leaves the
    // count running.
    if (next != state) stateTimerFrames = 0;
    state = next;
}

void TTOH30MoleBehaviour::PlayMole(std::string_view anim) const
{
    if (npc && npc->m_Animated) npc->m_Animated->PlayAnimation(anim, true);
}

engine::Vec3 TTOH30MoleBehaviour::Centre() const
{
    // The object's position is its root, so the offset raises effects to the body's middle.
    // Without an NPC the root itself is used.
    engine::Vec3 at = GetObject().Position();
    if (npc) {
        at.x += npc->m_CentreOffset.x;
        at.y += npc->m_CentreOffset.y;
    }
    return at;
}

void TTOH30MoleBehaviour::OnSceneStart()
{
    TTOH30Behaviour::OnSceneStart();
    if (npc) {
        if (InfoBubble* seated = npc->m_SeatedInfoBubble.Get()) {
            // The base call has just disabled the bubbles; the seated one also has its
            // important-quest display ended here.
            seated->m_InteractionActive = true;
            seated->StopDoingImportantQuestDialogueBehaviour();
        }
    }
    MoleSceneSlideHud(false);
    CheckStartPlayerAutoWalk();
}

bool TTOH30MoleBehaviour::ShouldPlayerAutoWalk() const
{
    const Player* hero = StageController::CurrentHero();
    if (!hero) return false;
    const float x = hero->GetObject().Position().x;
    // Serves as both the start and the end test: a hero inside the range, edges included, is
    // walked out, and the walk is over once this turns false.
    return x >= playerAutoWalkMinX && x <= playerAutoWalkMaxX;
}

void TTOH30MoleBehaviour::CheckStartPlayerAutoWalk()
{
    Player* hero = StageController::CurrentHero();
    if (!hero || !ShouldPlayerAutoWalk()) return;
    playerAutoWalkState = PLAYER_AUTO_WALK_STATE::WALK;
    isPlayerAutoWalkingRight = hero->GetObject().Position().x > kAutoWalkSplitX;
    // Cancels whatever the hero was doing first, so the walk begins from a neutral state.
    MoleSceneResetHero(*hero);
    hero->FlipImmediate(isPlayerAutoWalkingRight);
    if (isPlayerAutoWalkingRight) hero->AutoWalkRight();
    else hero->AutoWalkLeft();
}

void TTOH30MoleBehaviour::UpdatePlayerAutoWalk()
{
    if (playerAutoWalkState != PLAYER_AUTO_WALK_STATE::WALK) return;
    Player* hero = StageController::CurrentHero();
    // Being out of the range is not enough: a hero still in the air keeps walking until it lands,
    // so it is not stopped in mid-jump.
    if (!hero || ShouldPlayerAutoWalk() || !hero->IsGrounded()) return;
    StopPlayerAutoWalk();
    engine::Vec3 at = hero->GetObject().Position();
    // Puts the hero exactly on the edge it walked to, removing any overshoot, and then turns it
    // round: one that walked right ends at the maximum, looking left.
    at.x = isPlayerAutoWalkingRight ? playerAutoWalkMaxX : playerAutoWalkMinX;
    hero->GetObject().SetPosition(at);
    hero->FlipImmediate(!isPlayerAutoWalkingRight);
}

void TTOH30MoleBehaviour::StopPlayerAutoWalk()
{
    // Makes this harmless to call at any point. Without a walk in progress the hero is not reset,
    // so the later beats can call it unconditionally.
    if (playerAutoWalkState != PLAYER_AUTO_WALK_STATE::WALK) return;
    if (Player* hero = StageController::CurrentHero()) {
        MoleSceneResetHero(*hero);
        hero->StopAutoWalk();
    }
    playerAutoWalkState = PLAYER_AUTO_WALK_STATE::NONE;
}

void TTOH30MoleBehaviour::OnSceneFirstDialogueClose()
{
    SetState(STATE::UNVEIL);
    PlayMole(kAngstEndAnim);
    // Only fetched here; the shaking itself starts with the hoover. Later states test the pointer
    // because it stays null without an NPC.
    if (npc && !shake) shake = &MoleSceneSpriteShake(*npc);
    // Held under this key for the whole scene. StopScene is the place that releases it, so each
    // path through the states has to end there.
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(kInputLock), true, true);
    Enemies::Mole_Thief::MoleThief::MoleTenseSFX();
}

void TTOH30MoleBehaviour::OnFixedUpdate()
{
    // Before the unveiling and after the stop nothing advances, not even the auto walk.
    if (state == STATE::NONE || m_Stopped) return;
    ++stateTimerFrames;
    UpdatePlayerAutoWalk();
    switch (state) {
    case STATE::NONE: break;
    case STATE::UNVEIL: {
        if (stateTimerFrames == kTenseReleaseAt) Enemies::Mole_Thief::MoleThief::MoleTenseReleaseSFX();
        const Animated* anim = npc ? npc->m_Animated : nullptr;
        // Moves on when the clip has finished, and also when there is no Animated or no such clip,
        // so a missing animation cannot hold the scene here.
        if (!anim || anim->HasFinished() || !anim->HasAnimation(kAngstEndAnim)) JumpUp();
        break;
    }
    case STATE::JUMP_UP:
        if (movementCurveRunner) movementCurveRunner->OnFixedUpdate();
        // An empty runner counts as finished: JumpUp leaves it empty when there are no curves and
        // places the mole at the top directly.
        if (!movementCurveRunner || movementCurveRunner->IsFinished()) Hold();
        break;
    case STATE::HOLD:
        if (stateTimerFrames <= kHoldRiseUntil) {
            engine::Vec3 at = GetObject().Position();
            at.y += kHoldRiseSpeed * MoleSceneStepSeconds();
            GetObject().SetPosition(at);
        }
        if (stateTimerFrames >= kHoldFrames) Hoover();
        break;
    case STATE::HOOVER:
        if (isCurrentlyHooveringPlayer) UpdateDrainGemCounter(MoleSceneStepSeconds());
        if (hoover) hoover->OnFixedUpdate();
        // A missing hoover also ends the state. That is how a hero without banked gems is passed
        // over.
        if (!hoover || hoover->IsFinished()) EndHoover();
        break;
    case STATE::SWITCH_HOOVER_TARGET:
        if (stateTimerFrames >= kSwitchTargetFrames) Hoover();
        break;
    case STATE::TAUNT: {
        if (stateTimerFrames == kTauntSoundAt) Enemies::Mole_Thief::MoleThief::MoleTauntSFX();
        const UICanvas* canvas = UICanvas::UI();
        // Both conditions must hold: the red flash of the counter has run out and the taunt has
        // had its 90 steps. Without a canvas there is no flash to wait for.
        const bool flashOver = !canvas || canvas->GemCounterFlashTimerFrames() == 0;
        if (flashOver && stateTimerFrames >= kTauntFrames) JumpDown();
        break;
    }
    case STATE::JUMP_DOWN:
        if (movementCurveRunner) movementCurveRunner->OnFixedUpdate();
        if (!movementCurveRunner || movementCurveRunner->IsFinished()) DigAway();
        break;
    case STATE::DIG_AWAY:
        DigStep();
        if (stateTimerFrames >= kDigAwayFrames) PuffOut();
        break;
    case STATE::SECOND_DIALOGUE:
        // An exact match opens the dialogue once. The state then stays as it is until the
        // dialogue's callback stops the scene.
        if (stateTimerFrames == kSecondDialogueAt) OpenSecondDialogue();
        break;
    }
}

void TTOH30MoleBehaviour::JumpUp()
{
    SetState(STATE::JUMP_UP);
    // Ends the walk before the alert pose, since the walk's own update would otherwise go on
    // moving and turning the hero.
    StopPlayerAutoWalk();
    const engine::Vec3 at = GetObject().Position();
    if (Player* hero = StageController::CurrentHero()) {
        MoleSceneResetHero(*hero);
        hero->PlayAnimation("alert", true);
        // Turns the hero towards the mole: true, meaning right, when the hero stands to its left.
        hero->FlipImmediate(hero->GetObject().Position().x < at.x);
    }
    // Uses the position from before the lift, so the cloak lies where the mole sat. If the
    // template cannot be made, the jump goes on without a cloak.
    if (engine::SceneObject* cloak = engine::Templates::TryInstantiate(kCloakTemplate, at + kCloakOffset, GetObject().Parent())) {
        cloak->SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    }
    OnUnveilEvent().Invoke();
    PlayMole("jump");
    engine::Vec3 lifted = at;
    lifted.y += kJumpLift;
    GetObject().SetPosition(lifted);
    const float facing = npc ? npc->Facing() : 1.0f;
    // The end is measured from the lifted point, so the 16 units already gained are taken off.
    // With a jumpHeight of 60, which is only an example, the curve covers the other 44.
    const engine::Vec2 end{lifted.x + facing * kJumpSideways, lifted.y + jumpHeight - kJumpLift};
    // Cleared first, so that an old curve does not stay in the runner when the branch without
    // curves is taken.
    movementCurveRunner.reset();
    if (NPC_Mole_Thief* mole = Mole()) {
        movementCurveRunner.emplace(GetObject(), mole->jumpCurve, engine::Vec2{lifted.x, lifted.y}, end);
    } else {
        GetObject().SetPosition(engine::Vec3{end.x, end.y, lifted.z});
    }
    Enemies::Mole_Thief::MoleThief::MoleJumpSFX();
}

void TTOH30MoleBehaviour::Hold() { SetState(STATE::HOLD); }

void TTOH30MoleBehaviour::Hoover()
{
    SetState(STATE::HOOVER);
    // The first pass takes from the guild and the second from the hero; only the second drains the
    // gold counter.
    isCurrentlyHooveringPlayer = numHooversFinished == 1;
    m_HooverMade = false;
    std::vector<engine::Vec3> origins;
    std::vector<int> values;
    if (numHooversFinished == 0) {
        if (const AdventurersGuilde* guild = AdventurersGuilde::Instance()) {
            for (const auto& origin : guild->m_TTOH30MoleThiefHooverOrigins) {
                if (const engine::SceneObject* o = origin.Get()) {
                    origins.push_back(o->Position());
                    values.push_back(kGuildGemsPerOrigin);
                }
            }
        }
    } else {
        // Taken before any draining, so it is the full sum that is later reported and saved. A
        // negative total counts as nothing.
        gemsStolenFromPlayerTotal = std::max(0, StageController::totalGold);
        // Nothing banked: nothing to suck, and the hoover ends on the next step.
        if (gemsStolenFromPlayerTotal < 1) {
            // With the flag off no draining runs. The hoover is still empty from the end of the
            // previous pass, so the next step goes straight to EndHoover.
            isCurrentlyHooveringPlayer = false;
            engine::Log::Info("mole thief scene: the hero has no banked gems to steal");
            return;
        }
        Player* hero = StageController::CurrentHero();
        const engine::Vec3 heroAt = hero ? hero->GetObject().Position() : GetObject().Position();
        origins.push_back(heroAt);
        // Limits only the gems that are seen to fly. The counter still loses the whole sum.
        values.push_back(std::min(gemsStolenFromPlayerTotal, kMaxGemsShownFromHero));
        if (npc) npc->Flip(heroAt.x > GetObject().Position().x, false);
        if (Shake* text = GoldTextShake(true)) text->StartShake(0.0f, 1.0f, true, 1.3f);
        if (UICanvas* canvas = UICanvas::UI()) canvas->SetGoldTextColor(engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    }
    NPC_Mole_Thief* mole = Mole();
    const engine::SceneObject* anchorObject = mole ? mole->gemHooverAnchor.Get() : nullptr;
    // The gems fly to the sack's mouth, or to the body's middle when there is no anchor.
    const engine::Vec3 anchor = anchorObject ? anchorObject->Position() : Centre();
    if (engine::SceneObject* suck = engine::Templates::TryInstantiate(kSuckEffectTemplate, anchor, GetObject().Parent())) {
        suckEffect = engine::Handle<engine::SceneObject>(suck);
    }
    PlayMole("suck");
    if (shake) {
        // Stopped before it is started, so the new strengths replace a shake that may still be
        // running.
        shake->StopShake();
        shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    }
    hoover = std::make_unique<Enemies::Mole_Thief::HooverGemEffect>();
    const engine::Handle<TTOH30MoleBehaviour> self(this);
    const float duration = hoover->Init(origins, anchor, values, GemWeights(), {}, [self](int value) {
        if (TTOH30MoleBehaviour* b = self.Get()) b->OnCatchGem(value);
    });
    m_HooverMade = true;
    Enemies::Mole_Thief::MoleThief::BagSuckStartSFX();
    Enemies::Mole_Thief::MoleThief::PlayBagSuckLoopSFX();
    if (isCurrentlyHooveringPlayer) {
        // Spreads the loss over the gems' flight. As an example, 450 gems over 3 seconds with a
        // tick every 0.1 s make 30 ticks of 15.
        const float ticks = duration / drainGemCounterTickFreqSeconds;
        const int perTick = ticks > 0.0f ? static_cast<int>(std::lround(static_cast<float>(gemsStolenFromPlayerTotal) / ticks))
                                         : gemsStolenFromPlayerTotal;
        // At least one gem a tick, since a small sum would round to zero and the counter would
        // never move: 10 gems over 30 ticks is 0.33 each.
        numGemsPerDrainGemCounterTick = std::max(1, perTick);
        // Zero makes the first gems leave the counter on the very next step.
        timeUntilNextDrainGemCounterTick = 0.0f;
    }
}

void TTOH30MoleBehaviour::UpdateDrainGemCounter(float dt)
{
    timeUntilNextDrainGemCounterTick -= dt;
    if (timeUntilNextDrainGemCounterTick > 0.0f) return;
    timeUntilNextDrainGemCounterTick = drainGemCounterTickFreqSeconds;
    // Takes no more than is left, so the total does not pass below zero: with 7 left and 15 a
    // tick, 7 go. Any rest that rounding leaves is cleared by Taunt.
    StageController::totalGold -= std::min(std::max(0, StageController::totalGold), numGemsPerDrainGemCounterTick);
    MoleSceneRefreshGold();
}

void TTOH30MoleBehaviour::EndHoover()
{
    // Counted before the choice at the end, which reads 1 after the guild's pass and 2 after the
    // hero's.
    ++numHooversFinished;
    if (engine::SceneObject* suck = suckEffect.Get()) engine::Destroy(suck);
    suckEffect = nullptr;
    if (hoover) {
        // Gems still in flight are destroyed while the effect that lists them exists; after the
        // reset they could no longer be reached from here.
        for (const auto& gem : hoover->activeGems) {
            if (Enemies::Mole_Thief::HooverGem* g = gem.Get()) g->DestroyMe();
        }
    }
    hoover.reset();
    if (shake) shake->StopShake();
    Enemies::Mole_Thief::MoleThief::StopBagSuckLoopSFX();
    if (numHooversFinished == 1) SwitchHooverTarget();
    else Taunt();
}

void TTOH30MoleBehaviour::OnCatchGem(int /*value*/)
{
    // Gems can arrive close together, so throbs are kept at least 15 steps apart: after one at
    // step 40 the next comes at 55 or later.
    if (stateTimerFrames < lastThrobFrame + kThrobGapFrames) return;
    NPC_Mole_Thief* mole = Mole();
    if (mole && mole->throb) mole->throb->StartThrob(0.3f, 0.3f, 20.0f, 0.85f, true);
    lastThrobFrame = stateTimerFrames;
}

void TTOH30MoleBehaviour::SwitchHooverTarget()
{
    SetState(STATE::SWITCH_HOOVER_TARGET);
    // The step count restarts with the next hoover, so an old mark such as 40 would silence its
    // first 54 steps. A far negative mark lets the first gem throb at once.
    lastThrobFrame = -1000;
    // Brings the HUD back only when there is gold for the player to watch draining away.
    if (StageController::totalGold > 0) MoleSceneSlideHud(true);
}

void TTOH30MoleBehaviour::Taunt()
{
    SetState(STATE::TAUNT);
    PlayMole("taunt");
    if (shake) {
        shake->StopShake();
        shake->StartShake(2.0f, 2.0f, false, 1.3f, 0.87f);
    }
    // Clears whatever the ticks left over, so the counter shows zero however the rounding fell.
    StageController::totalGold = 0;
    MoleSceneRefreshGold();
    // An empty purse gets no flash, and the taunt then lasts just its own 90 steps.
    if (gemsStolenFromPlayerTotal > 0) {
        UICanvas::ResetGoldCounter();
        if (UICanvas* canvas = UICanvas::UI()) canvas->StartGemCounterFlash(engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 0, 100, 5);
    }
}

void TTOH30MoleBehaviour::JumpDown()
{
    SetState(STATE::JUMP_DOWN);
    PlayMole("fall");
    const engine::Vec3 at = GetObject().Position();
    // Drops further than the mole rose. It went up by jumpHeight plus 2.8 in the hold and comes
    // down by jumpHeight plus 8, so it lands 5.2 units below where it sat.
    const engine::Vec2 end{at.x, at.y - (jumpHeight + kFallExtra)};
    movementCurveRunner.reset();
    if (NPC_Mole_Thief* mole = Mole()) {
        movementCurveRunner.emplace(GetObject(), mole->fallCurve, engine::Vec2{at.x, at.y}, end);
    } else {
        GetObject().SetPosition(engine::Vec3{end.x, end.y, at.z});
    }
    Enemies::Mole_Thief::MoleThief::MoleJumpSFX();
}

void TTOH30MoleBehaviour::DigAway()
{
    SetState(STATE::DIG_AWAY);
    movementCurveRunner.reset();
    PlayMole("dig");
    if (shake) {
        shake->StopShake();
        shake->StartShake(2.0f, 0.0f, true, 1.3f, 0.87f);
    }
    Enemies::Mole_Thief::MoleThief::MoleDigSFX();
}

void TTOH30MoleBehaviour::DigStep()
{
    if (stateTimerFrames == kDigHudOutAt) MoleSceneSlideHud(false);
    if (stateTimerFrames % kDigDustEvery == 0) Enemies::Mole_Thief::MoleThief::DustPuff(Centre(), kDigSpreadUnits, kDigSpreadUnits);
    if (stateTimerFrames % kDigSparkleEvery == 0) Enemies::Mole_Thief::MoleThief::Sparkle(Centre(), kDigSpreadUnits, kDigSpreadUnits);
    // Happens on one step only, and the material keeps the white until the sprite is hidden.
    if (stateTimerFrames == kDigFlashAt && npc && npc->m_SpriteRenderer) {
        if (const engine::MaterialPtr& material = npc->m_SpriteRenderer->GetMaterial()) {
            material->SetColor("_Color", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
            material->SetFloat("_Intensity", 1.0f);
        }
    }
    const float dt = MoleSceneStepSeconds();
    // Closes a small part of the gap to the target speed each step: 0.2 times 0.02 is 0.004, so
    // about 18 percent of it is gone after 50 steps. The clamp keeps a long step from overshooting
    // the target.
    digSpeed += (kDigTargetSpeed - digSpeed) * std::clamp(kDigEasing * dt, 0.0f, 1.0f);
    engine::Vec3 at = GetObject().Position();
    at.y -= digSpeed * dt;
    GetObject().SetPosition(at);
}

void TTOH30MoleBehaviour::PuffOut()
{
    SetState(STATE::SECOND_DIALOGUE);
    engine::Templates::TryInstantiate(kPuffTemplate, Centre(), GetObject().Parent());
    // Hides the sprite and leaves the object active, because this behaviour still has to count the
    // steps to the second dialogue and stop the scene.
    if (npc && npc->m_SpriteRenderer) npc->m_SpriteRenderer->SetEnabled(false);
    Enemies::Mole_Thief::MoleThief::PuffSFX();
}

void TTOH30MoleBehaviour::OpenSecondDialogue()
{
    const engine::Handle<TTOH30MoleBehaviour> self(this);
    // Given to the box as its callback. The handle covers the case that the mole is destroyed
    // while the dialogue is still open.
    auto stop = [self] {
        if (TTOH30MoleBehaviour* b = self.Get()) b->StopScene();
    };
    DialogueBox* box = DialogueBox::Main();
    if (box) {
        box->SetDialogue(DialogueBox::GenerateCharacterDialogueFromFirstLine(kPanicLine), false);
        box->Open(false, stop, true);
    }
    StopPlayerAutoWalk();
    if (Player* hero = StageController::CurrentHero()) {
        MoleSceneResetHero(*hero);
        hero->PlayAnimation("idle", true);
    }
    // Sent before the fallback below, so the patrons stop shaking even when there is no box.
    OnSecondDialogueStartEvent().Invoke();
    // Without a box to talk in the scene would hold the hero for ever: it ends at once.
    if (!box) {
        engine::Log::Error("mole thief scene: no dialogue box for \"" + std::string(kPanicLine) + "\"; the scene ends");
        StopScene();
    }
}

void TTOH30MoleBehaviour::StopScene()
{
    // The scene may be stopped only once: a second run would set the gold to zero again and repeat
    // the stop event.
    if (m_Stopped) return;
    m_Stopped = true;
    StopPlayerAutoWalk();
    MoleSceneSlideHud(true);
    if (CameraController* camera = CameraController::Instance()) camera->StopCameraOnManualTarget();
    // Only ever raises the stage, so a quest that is already further on is not set back.
    if (Quests::Quest* quest = MoleQuest()) quest->SetStageAtLeast(20);
    if (PlayerInput::instance) PlayerInput::instance->EnableInput(kInputLock);
    // The running total and the saved one are cleared together; if only one were, the gold would
    // return or differ after loading. The stolen sum is saved under a key of its own.
    StageController::totalGold = 0;
    MoleSceneRefreshGold();
    // Never below 0: a banked total gone negative is not a theft.
    SaveManager::SetInt(kTotalGoldKey, 0);
    SaveManager::SetInt(kStolenKey, std::max(0, gemsStolenFromPlayerTotal));
    SaveManager::Save();
    UICanvas::ResetGoldCounter();
    engine::Log::Info("mole thief scene: took " + std::to_string(std::max(0, gemsStolenFromPlayerTotal)) +
                      " banked gems and dug away");
    // Sent after saving, when quest, gold and input are settled. The mole is subscribed as well
    // and resets its own flags here, so the removal has to come last.
    OnSceneStopEvent().Invoke();
    if (npc) npc->RemoveSafely();
}

void TTOH30MoleBehaviour::OnDestroy()
{
    // The swirl hangs from the mole's parent and not from the mole, so it would outlive a mole
    // destroyed in the middle of a hoover.
    if (suckEffect.Get()) engine::Destroy(suckEffect.Get());
    TTOH30Behaviour::OnDestroy();
}
