/*
 * Runs the guild's unveiling as a relay between characters that hold no pointers to one another:
 * they share static notices and subscribe to them while enabled. Talking to a character raises the
 * start and first-close notices. From there the Vurezuvar's frame-counted states drive the run,
 * the trip, the shock and the closing dialogue, while the grandmaster's owl moves through a chain
 * of completion callbacks. The stop notice gives back input and HUD, moves the quest on and puts
 * the Vurezuvar and the grandmaster in their repeat state, which OnSetToNPCLocation sets directly
 * once the quest has started.
 */
#include "hub/scenes/TTOH60GrandmasterUnveilSceneBehaviour.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/characters/NPCWalkingVariations.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/owl/Owl.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;

// Compared with the line text the dialogue box reports, so these carry the "Dialogues/" part that
// kDialoguePrefix, which is tested against a dialogue's name, does not have.
constexpr std::string_view kJingleLine = "Dialogues/ANM_START_LINE_1";
constexpr std::string_view kPanicLine = "Dialogues/ANM_START_LINE_3";
// The panic run: its bounds about where the Vurezuvar stood, narrowing toward the trip point.
constexpr engine::Vec3 kRunRight{16.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kRunLeft{-48.0f, 0.0f, 0.0f};
constexpr float kRunSpeed = 2.0f;
constexpr float kRunAcceleration = 2.0f;   // per second
// From 2 to 4 at 2 per second, the run reaches this top speed after one second in PANIC_RUN_FAST.
constexpr float kRunMaxSpeed = 4.0f;
constexpr float kExtentSpeed = 12.0f;      // per second
// Both stops are relative to the trip point's x: with it at 100 the bounds end at 124 and 96, so
// the runner keeps crossing 100.
constexpr float kRightExtentStop = 24.0f;
constexpr float kLeftExtentStop = -4.0f;
// This and the next two are counts of fixed updates spent in the current state, not of rendered
// frames.
constexpr int kTripAfterFrames = 80;
constexpr int kShockedAfterFloorFrames = 35;
constexpr int kRevealAfterStandingFrames = 100;
constexpr int kPanicRunFps = 12;
// The owl under the disguise, and the cloak it shed.
constexpr engine::Vec3 kOwlOffset{0.0f, 16.0f, 0.0f};
constexpr engine::Vec3 kUnveilCloakOffset{-24.0f, -16.0f, 0.0f};
constexpr float kOwlStartleRise = 32.0f;
constexpr int kOwlLoops = 3;
constexpr float kOwlLoopRadius = 24.0f;
constexpr float kOwlLoopSeconds = 0.7f;
constexpr engine::Vec3 kToVeravaDir{0.09950372f, 0.99503714f, 0.0f};   // (1, 10), normalised
// Added to the grandmaster's position, not the owl's: with him at (200, 50) the owl is sent to
// (64, 71).
constexpr engine::Vec3 kVeravaArmOffset{-136.0f, 21.0f, 0.0f};
constexpr int kCuddleLoopsBeforeHold = 2;

// One row of the staggered return to idle: who, and how many fixed updates to wait once the owl
// sets off.
struct CalmDown {
    CHARACTER_ID id;
    int frames;
};
// Characters missing here keep the animation they are in, because their timer stays at zero.
// DUELIST_DI calms first, on the next fixed update, and MINER_CANARY last, on the fifteenth.
constexpr CalmDown kCalmDown[] = {
    {CHARACTER_ID::MINER_BEARD, 10}, {CHARACTER_ID::MINER_CANARY, 15}, {CHARACTER_ID::ADVENTURER_SWORD, 13},
    {CHARACTER_ID::ADVENTURER_HAT, 7}, {CHARACTER_ID::DUELIST_DI, 1},
};

float UnveilStepSeconds() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

bool NewRadidiStarted()
{
    const Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::A_NEW_RADIDI);
    return quest && quest->HasStarted();
}

void UnveilScreenShake(float x, float y)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
}

// Shared by the end of the scene and the repeat state, so both leave the dialogue placed the same
// way. The reset drops a y offset limit set earlier.
void DialoguesAtTop(NPC& npc)
{
    npc.DialogueAtTopOfScreenControl = true;
    npc.BottomOfScreenDialogueMaxYOffset.reset();
}
} // namespace

// --- The common frame ---------------------------------------------------------------------------------

#define BM_SCENE_NOTICE(name)                      \
    engine::Event<>& TTOH60GrandmasterUnveilSceneBehaviour::name() \
    {                                              \
        static engine::Event<> event;              \
        return event;                              \
    }
// Each notice is a function-local static: one event for the whole program, made at first use, so
// subscribing does not depend on the order in which globals are built.
BM_SCENE_NOTICE(OnSceneStartEvent)
BM_SCENE_NOTICE(OnFirstDialogueCloseEvent)
BM_SCENE_NOTICE(OnTripImpactEvent)
BM_SCENE_NOTICE(OnEveryoneShockedEvent)
BM_SCENE_NOTICE(OnSecondDialogueOpenEvent)
BM_SCENE_NOTICE(OnOwlStartMoveToVeravaEvent)
BM_SCENE_NOTICE(OnOwlLandOnVeravaArmEvent)
BM_SCENE_NOTICE(OnSceneStopEvent)
#undef BM_SCENE_NOTICE

void TTOH60GrandmasterUnveilSceneBehaviour::OnInit()
{
    // Set before the lookup, so OnStart and OnSetToNPCLocation do not run the set-up again even
    // when no NPC was found.
    m_Initialised = true;
    npc = GetObject().GetComponent<NPC>();
    if (npc) npc->m_CustomAnimControl = true;
}

// A character whose own behaviour came first is not initialised by it: the scene sets itself up.
void TTOH60GrandmasterUnveilSceneBehaviour::OnStart()
{
    // The call is virtual, so a derived OnInit such as the Vurezuvar's runs from here too.
    if (!m_Initialised) OnInit();
}

void TTOH60GrandmasterUnveilSceneBehaviour::OnEnable()
{
    // Dropping old subscriptions first keeps a second enable from doubling them, which would run
    // the hooks twice for one notice.
    OnDisable();
    using Self = TTOH60GrandmasterUnveilSceneBehaviour;
    // The lambdas hold a handle instead of this and resolve it when called. The events live longer
    // than a behaviour, and a raw pointer could dangle.
    const engine::Handle<Self> self(this);
    m_LineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& line) {
        if (Self* b = self.Get()) b->OnStartLine(line);
    });
    const std::pair<engine::Event<>*, void (Self::*)()> notices[] = {
        {&OnSceneStartEvent(), &Self::OnSceneStart},
        {&OnFirstDialogueCloseEvent(), &Self::OnFirstDialogueClose},
        {&OnTripImpactEvent(), &Self::OnTripImpact},
        {&OnEveryoneShockedEvent(), &Self::OnEveryoneShocked},
        {&OnSecondDialogueOpenEvent(), &Self::OnSecondDialogueOpen},
        {&OnOwlStartMoveToVeravaEvent(), &Self::OnOwlStartMoveToVerava},
        {&OnOwlLandOnVeravaArmEvent(), &Self::OnOwlLandOnVeravaArm},
        {&OnSceneStopEvent(), &Self::OnSceneStop},
    };
    for (const auto& [event, call] : notices) {
        // A call through the member pointer still dispatches virtually, so these base-class
        // entries reach the overrides of each role. The event is stored beside its token because
        // OnDisable needs both to unsubscribe.
        m_Tokens.emplace_back(event, event->Add([self, call] {
            if (Self* b = self.Get()) (b->*call)();
        }));
    }
}

void TTOH60GrandmasterUnveilSceneBehaviour::OnDisable()
{
    if (m_LineToken) DialogueBox::OnStartLineEvent().Remove(m_LineToken);
    // Zero stands for no subscription, so a repeated OnDisable removes nothing.
    m_LineToken = 0;
    for (auto& [event, token] : m_Tokens) event->Remove(token);
    m_Tokens.clear();
}

void TTOH60GrandmasterUnveilSceneBehaviour::OnInteract(const CharacterDialogue& dialogue)
{
    // The prefix keeps other talks from starting the scene. The notice is a broadcast, so the
    // dialogue of one character starts it for the others too.
    if (dialogue.Name().starts_with(kDialoguePrefix)) CallOnSceneStartEvent();
}

void TTOH60GrandmasterUnveilSceneBehaviour::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    // A dialogue whose name begins with ANM_REVEAL fails this test, so closing one does not set
    // off the run again.
    if (dialogue.Name().starts_with(kDialoguePrefix)) CallOnFirstDialogueCloseEvent();
}

void TTOH60GrandmasterUnveilSceneBehaviour::OnSetToNPCLocation(NPCLocation& /*location*/)
{
    // The repeat state needs npc, which OnInit finds, so the set-up is done here if placement
    // comes before it.
    if (!m_Initialised) OnInit();
    if (NewRadidiStarted()) SetInRepeatState();
}

void TTOH60GrandmasterUnveilSceneBehaviour::OnSceneStart()
{
    if (!npc) return;
    // These settings hold for the length of the scene and are turned back in OnSceneStop. A new
    // one needs its counterpart there.
    npc->m_DoSlideHUDBackInAfterDialogue = false;
    npc->AllowDialogueLineReactionsWhenNotTalking = true;
    if (InfoBubble* bubble = npc->m_InfoBubble.Get()) bubble->SetEnabled(false);
}

void TTOH60GrandmasterUnveilSceneBehaviour::OnSceneStop()
{
    if (!npc) return;
    npc->m_DoSlideHUDBackInAfterDialogue = true;
    npc->AllowDialogueLineReactionsWhenNotTalking = false;
    if (InfoBubble* bubble = npc->m_InfoBubble.Get()) bubble->SetEnabled(true);
    DialoguesAtTop(*npc);
}

void TTOH60GrandmasterUnveilSceneBehaviour::SetInRepeatState()
{
    if (npc) DialoguesAtTop(*npc);
}

// --- The Vurezuvar ------------------------------------------------------------------------------------

void TTOH60Vurezuvar::SetState(STATE next)
{
    // Setting the current state again keeps its count. A real change starts from zero, so the
    // exact tests in OnFixedUpdate hit that many updates after the change.
    if (next != state) stateTimerFrames = 0;
    state = next;
}

void TTOH60Vurezuvar::OnInit()
{
    TTOH60GrandmasterUnveilSceneBehaviour::OnInit();
    if (!npc || !npc->m_Animated) return;
    Animated& anim = *npc->m_Animated;
    if (!anim.Initialised()) anim.Initialise();
    const engine::Handle<TTOH60Vurezuvar> self(this);
    // The trip animation drives two steps: its impact frame sends the notice, and its end moves
    // TRIP on to FLOOR. OnFixedUpdate does nothing in TRIP, so without the end delegate the scene
    // would go no further.
    anim.SetAnimFrameDelegate("trip", kTripImpactFrame, [] { CallOnTripImpactEvent(); });
    anim.SetEndOfAnimDelegate("trip", [self] {
        if (TTOH60Vurezuvar* b = self.Get()) b->Floor();
    });
}

void TTOH60Vurezuvar::OnStartLine(const std::string& lineText)
{
    if (lineText == kJingleLine) SoundManager::Play("bad guys jingle", 0.7f, false, 8, false, 1.0f, 0);
    else if (lineText == kPanicLine) PanicRun();
}

void TTOH60Vurezuvar::OnSceneStart()
{
    TTOH60GrandmasterUnveilSceneBehaviour::OnSceneStart();
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(false);
    if (Player* hero = StageController::CurrentHero()) hero->FlipImmediate(true);
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(kInputLock), true, true);
    if (!npc) return;
    // The walker is added once and reused if the scene starts again.
    if (!walkingVariations) walkingVariations = &GetObject().AddComponent<NPCWalkingVariations>();
    const engine::Vec3 at = GetObject().Position();
    engine::SceneObject* parent = GetObject().Parent();
    // The extents go beside the character, not under it, because children would move along with
    // the runner and could not be reached. Starting at x 100, they lie at 116 and 52.
    auto extent = [&](const char* name, engine::Vec3 offset) {
        engine::SceneObject& o = parent ? parent->CreateChild(name) : engine::World::Current()->CreateObject(name);
        o.SetPosition(at + offset);
        return engine::Handle<engine::SceneObject>(&o);
    };
    panicRunExtentRight = extent("panic run extent right", kRunRight);
    panicRunExtentLeft = extent("panic run extent left", kRunLeft);
    walkingVariations->PauseAtPoint = false;
    walkingVariations->ManageAnimation = false;
    walkingVariations->Init(npc, kRunSpeed);
    walkingVariations->StopAndStartAutomaticallyForNPCDialogue = false;
    walkingVariations->InitWalkingOnPath({panicRunExtentRight, panicRunExtentLeft});
    // The path is prepared here but held still; PanicRun starts the walk.
    walkingVariations->StopWalking();
    guild = AdventurersGuilde::Instance();
}

void TTOH60Vurezuvar::PanicRun()
{
    // Both the panic line and the closing of the first dialogue lead here. Whichever comes first
    // starts the run and the other is ignored, so the run begins even if the line was not shown.
    if (state != STATE::WAITING) return;
    SetState(STATE::PANIC_RUN);
    if (walkingVariations) walkingVariations->StartWalking();
    if (npc && npc->m_Animated) {
        if (Animated::ANIMATION* run = npc->m_Animated->GetAnimation("panic run")) run->fps = static_cast<float>(kPanicRunFps);
        npc->m_Animated->PlayAnimation("panic run", true);
    }
    if (npc && npc->m_SpriteRenderer) npc->m_SpriteRenderer->SetFlipX(true);
    SoundManager::Play("horseman hello", 0.7f, false, 8, false, 1.05f);
}

void TTOH60Vurezuvar::PanicRunFaster() { SetState(STATE::PANIC_RUN_FAST); }

void TTOH60Vurezuvar::OnFirstDialogueClose()
{
    // The order matters: PanicRun starts the walker and the animation, and does so from WAITING
    // alone. After PanicRunFaster it would find another state and return without starting them.
    PanicRun();
    PanicRunFaster();
}

float TTOH60Vurezuvar::StartTripX() const
{
    const engine::SceneObject* point = guild ? guild->m_TTOH60VurezuvarStartTripPoint.Get() : nullptr;
    // Without a point the character's own x is returned, which makes the comparison in
    // IsInPositionForTrip x > x, and so false.
    return point ? point->Position().x : GetObject().Position().x;
}

bool TTOH60Vurezuvar::IsInPositionForTrip() const
{
    // Facing right is required, so the trip happens on the way out and not on the way back to the
    // left bound.
    return npc && npc->Facing() > 0.0f && GetObject().Position().x > StartTripX();
}

void TTOH60Vurezuvar::OnFixedUpdate()
{
    ++stateTimerFrames;
    const float dt = UnveilStepSeconds();
    switch (state) {
    case STATE::PANIC_RUN_FAST: {
        if (walkingVariations) walkingVariations->WalkSpeed = std::min(kRunMaxSpeed, walkingVariations->WalkSpeed + kRunAcceleration * dt);
        const float tripX = StartTripX();
        if (engine::SceneObject* right = panicRunExtentRight.Get()) {
            engine::Vec3 p = right->Position();
            // The right bound closes in at 12 per second until it is 24 past the trip point. If it
            // started nearer than that, it is put at 24 at once. The left bound mirrors this and
            // ends 4 before the point.
            p.x = std::max(tripX + kRightExtentStop, p.x - kExtentSpeed * dt);
            right->SetPosition(p);
        }
        if (engine::SceneObject* left = panicRunExtentLeft.Get()) {
            engine::Vec3 p = left->Position();
            p.x = std::min(tripX + kLeftExtentStop, p.x + kExtentSpeed * dt);
            left->SetPosition(p);
        }
        const bool inPosition = IsInPositionForTrip();
        // The trip needs a fresh crossing: in position now, but not on the update before. A runner
        // already past the point at the 80th update has to turn back and cross it again, so he
        // does not fall somewhere beyond it.
        if (stateTimerFrames >= kTripAfterFrames && inPosition && !veduzevInPositionForTripLast) Trip();
        else veduzevInPositionForTripLast = inPosition;
        break;
    }
    case STATE::FLOOR:
        if (stateTimerFrames == kShockedAfterFloorFrames) {
            CallOnEveryoneShockedEvent();
            SetState(STATE::STANDING);
        }
        break;
    case STATE::STANDING:
        // The count runs on past 100 in this state, so the exact match makes the reveal happen
        // once.
        if (stateTimerFrames == kRevealAfterStandingFrames) {
            if (guild) {
                if (engine::SceneObject* tile = guild->m_TTOH60BrokenTileAfterTrip.Get()) tile->SetActive(true);
            }
            if (DialogueBox* box = DialogueBox::Main()) {
                box->SetDialogue(DialogueBox::GenerateCharacterDialogueFromFirstLine(kRevealLine), false);
                // The stop notice goes to the box as a callback, so the end of the scene waits on
                // the box and not on a timer here.
                box->Open(false, [] { CallOnSceneStopEvent(); }, true);
            } else {
                // Nothing to hold the scene open: it ends rather than keep the hero locked.
                engine::Log::Error("grandmaster unveil: no dialogue box for \"" + std::string(kRevealLine) + "\"; the scene ends");
                // Same order as with a box: the second-dialogue notice goes out before the stop,
                // which switches the grandmaster off.
                CallOnOnSecondDialogueOpenEvent();
                CallOnSceneStopEvent();
                break;
            }
            CallOnOnSecondDialogueOpenEvent();
        }
        break;
    case STATE::WAITING:
    case STATE::PANIC_RUN:
    case STATE::TRIP: break;
    }
}

void TTOH60Vurezuvar::Trip()
{
    SetState(STATE::TRIP);
    if (walkingVariations) walkingVariations->StopWalking();
    if (npc && npc->m_Animated) npc->m_Animated->PlayAnimation("trip", true);
    if (npc && npc->m_SpriteRenderer) npc->m_SpriteRenderer->SetFlipX(false);
    if (npc) npc->Flip(true, false);
    // The crossing is noticed a varying distance past the start point. Moving him to a fixed point
    // makes the spot of the fall the same each time.
    if (guild) {
        if (const engine::SceneObject* point = guild->m_TTOH60VurezuvarTripPoint.Get()) GetObject().SetPosition(point->Position());
    }
    UnveilScreenShake(2.0f, 0.0f);
    SoundManager::Play("player_coffer", 0.8f);
    engine::Log::Info("grandmaster unveil: the Vurezuvar trips");
}

void TTOH60Vurezuvar::Floor() { SetState(STATE::FLOOR); }

void TTOH60Vurezuvar::OnTripImpact()
{
    UnveilScreenShake(4.0f, 8.0f);
    SoundManager::Play("owl_pipe_thud", 0.8f);
    SoundManager::Play("sandtile_break", 0.7f);
    // Shake and sounds come before this check, so they play without a guild too; the dust alone
    // needs its points.
    if (!guild) return;
    for (const auto& point : guild->m_TTOH60VurezuvarTripDustPoints) {
        if (const engine::SceneObject* p = point.Get()) {
            bool pooled = false;
            ObjectPool::CreateIfPooledOrFirst("dust puff small", 0, p->Position(), nullptr, pooled);
        }
    }
}

void TTOH60Vurezuvar::OnSceneStop()
{
    TTOH60GrandmasterUnveilSceneBehaviour::OnSceneStop();
    // The same key as in OnSceneStart; with another one the hero's input would stay locked.
    if (PlayerInput::instance) PlayerInput::instance->EnableInput(kInputLock);
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(true);
    // Asking for at least stage 0 starts the quest without setting back one that is further on.
    if (Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::A_NEW_RADIDI)) quest->SetStageAtLeast(0);
    SetInRepeatState();
    if (CameraController* camera = CameraController::Instance()) camera->StopCameraOnManualTarget();
    engine::Log::Info("grandmaster unveil: the scene ends and the new quest starts");
}

void TTOH60Vurezuvar::SetInRepeatState()
{
    TTOH60GrandmasterUnveilSceneBehaviour::SetInRepeatState();
    if (!npc) return;
    npc->Flip(false, false);
    if (npc->m_Animated) npc->m_Animated->PlayAnimation("panic", false);
}

void TTOH60Vurezuvar::OnDestroy()
{
    // The extents are not children of the character, so they do not go with it and are destroyed
    // here. The handles give null if the scene did not start or the objects went first.
    for (engine::SceneObject* o : {panicRunExtentRight.Get(), panicRunExtentLeft.Get()}) {
        if (o) engine::Destroy(o);
    }
}

// --- The grandmaster ----------------------------------------------------------------------------------

void TTOH60Grandmaster::OnTripImpact()
{
    if (!npc) return;
    // Sprite and bubble are hidden, but the object stays active: its position places the owl, the
    // cloak and later the owl's target, and its subscriptions must last until the scene stops.
    if (npc->m_SpriteRenderer) npc->m_SpriteRenderer->SetEnabled(false);
    if (InfoBubble* bubble = npc->m_InfoBubble.Get()) bubble->SetEnabled(false);
    const engine::Vec3 at = GetObject().Position();
    Level* level = npc->CurrentLevel();
    // Without a level or an owl the handle stays empty and the later owl steps return early. The
    // cloak is still dropped.
    NPC* owlNpc = level ? NPCUtilities::CreateNPC(CHARACTER_ID::OWL, *level, engine::Vec2{at.x + kOwlOffset.x, at.y + kOwlOffset.y}) : nullptr;
    Owl* made = owlNpc ? owlNpc->GetObject().GetComponentInChildren<Owl>(true) : nullptr;
    if (made) {
        owl = engine::Handle<Owl>(made);
        made->PlayAnimation("grandmaster reveal", true);
        made->SetHittable(false, true);
        made->SetSortingLayer("Default", 0, false);
    } else {
        engine::Log::Error("grandmaster unveil: no owl under the disguise; the owl's part is skipped");
    }
    if (engine::SceneObject* cloak = engine::Templates::TryInstantiate("grandmaster_cloak", at + kUnveilCloakOffset, GetObject().Parent())) {
        cloak->SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    }
}

void TTOH60Grandmaster::OnEveryoneShocked()
{
    if (Owl* o = owl.Get()) {
        engine::SceneObject& object = o->GetObject();
        object.SetPosition(object.Position() + engine::Vec3{0.0f, kOwlStartleRise, 0.0f});
        o->PlayAnimation("fly startle loop", true);
    }
    SoundManager::Play("ridur_soldier_surprise", 0.7f);
}

void TTOH60Grandmaster::OnSecondDialogueOpen()
{
    Owl* o = owl.Get();
    if (!o) return;
    o->SetSortingLayer("Default", 4, false);
    const engine::Handle<TTOH60Grandmaster> self(this);
    // Start of the owl's chain: the loops end in ThumbsUp, which ends in MoveToVerava. Behaviour
    // and owl are looked up again at each step, since either can be gone by then.
    o->StartLoopDeLoopMovement(Owl::MOVE_ANIM::FLY_HAPPY, kOwlLoops, [self] {
        if (TTOH60Grandmaster* b = self.Get()) b->ThumbsUp();
    }, kOwlLoopRadius, kOwlLoopSeconds);
    Owl::SwooshSFX();
}

void TTOH60Grandmaster::ThumbsUp()
{
    Owl* o = owl.Get();
    if (!o) return;
    const engine::Handle<TTOH60Grandmaster> self(this);
    o->ThumbsUp([self] {
        if (TTOH60Grandmaster* b = self.Get()) b->MoveToVerava();
    }, false);
}

void TTOH60Grandmaster::MoveToVerava()
{
    // This notice starts the others' calm-down timers, so it goes out as the owl leaves, not when
    // it lands.
    CallOnOwlStartMoveToVeravaEvent();
    Owl* o = owl.Get();
    if (!o) return;
    o->SetCurMoveDir(kToVeravaDir);
    o->ForceBend(-1);
    const engine::Handle<Owl> owlHandle(o);
    // The landing callback captures the owl and not this behaviour, so the owl is put away even if
    // the grandmaster is gone. The notice goes first, so the cuddle animation has been started
    // when the owl disappears.
    o->StartMove(GetObject().Position() + kVeravaArmOffset, Owl::MOVE_ANIM::FLY, [owlHandle] {
        CallOnOwlLandOnVeravaArmEvent();
        if (Owl* landed = owlHandle.Get()) landed->GetObject().SetActive(false);
    }, Owl::MOVE_STATE::NONE, nullptr);
}

void TTOH60Grandmaster::OnSceneStop()
{
    TTOH60GrandmasterUnveilSceneBehaviour::OnSceneStop();
    SetInRepeatState();
}

void TTOH60Grandmaster::SetInRepeatState()
{
    TTOH60GrandmasterUnveilSceneBehaviour::SetInRepeatState();
    // Done last, after the base has set the npc's fields. On a later visit OnSetToNPCLocation
    // comes here too, which keeps the disguised figure out of the guild.
    GetObject().SetActive(false);
}

// --- The other guild members --------------------------------------------------------------------------

void TTOH60GenericNPC::OnEveryoneShocked()
{
    if (!npc || !npc->m_Animated || !npc->m_Animated->HasAnimation("shocked")) {
        static std::set<std::string> logged;   // once for each character
        if (logged.insert(GetObject().Name()).second) {
            engine::Log::Warning("grandmaster unveil: " + GetObject().Name() + " has no \"shocked\" animation; it does not react");
        }
        return;
    }
    npc->m_Animated->PlayAnimation("shocked", true);
    engine::SceneObject& sprite = npc->m_SpriteRenderer ? npc->m_SpriteRenderer->GetObject() : GetObject();
    // A Shake already on the sprite is reused, so a second shock does not stack components.
    Shake* shake = sprite.GetComponent<Shake>();
    if (!shake) {
        shake = &sprite.AddComponent<Shake>();
        shake->SetScaledTime(true);
    }
    shake->StartShake(2.0f, 0.0f, false, 1.3f, 0.87f);
}

void TTOH60GenericNPC::OnOwlStartMoveToVerava()
{
    if (!npc) return;
    for (const CalmDown& row : kCalmDown) {
        if (row.id == npc->ID()) returnToIdleTimerFrames = row.frames;
    }
}

void TTOH60GenericNPC::OnFixedUpdate()
{
    // Zero means no countdown is running. The decrement comes before the test, so a value of 10
    // plays idle once, on the tenth update.
    if (returnToIdleTimerFrames > 0 && --returnToIdleTimerFrames == 0 && npc && npc->m_Animated) {
        npc->m_Animated->PlayAnimation(NPC::kIdleAnim, true);
    }
}

void TTOH60GenericNPC::OnOwlLandOnVeravaArm()
{
    // The landing notice reaches the generic members alike, so the ID picks out the one who
    // receives the owl.
    if (!npc || npc->ID() != CHARACTER_ID::RAVADA_VUZAZI) return;
    SoundManager::Play("player_flare_wand_impact", 0.7f);
    Animated* anim = npc->m_Animated;
    if (!anim) return;
    // The delegate outlasts a single cuddle, so one binding serves later calls as well.
    if (!m_CuddleBound) {
        m_CuddleBound = true;
        const engine::Handle<TTOH60GenericNPC> self(this);
        anim->SetEndOfAnimDelegate(kCuddleAnim, [self] {
            TTOH60GenericNPC* b = self.Get();
            if (!b || !b->npc || !b->npc->m_Animated) return;
            // The first two ends make the count 1 and 2 and change nothing. The third makes it 3,
            // and 3 > 2 switches to the hold.
            if (++b->ravadaVuzaziCuddleOwlLoopCount > kCuddleLoopsBeforeHold) b->npc->m_Animated->PlayAnimation(kCuddleHoldAnim, true);
        });
    }
    anim->PlayAnimation(kCuddleAnim, true);
    engine::Log::Info("grandmaster unveil: Ravada Vuzazi cuddles the owl");
}

void TTOH60GenericNPC::SetInRepeatState()
{
    TTOH60GrandmasterUnveilSceneBehaviour::SetInRepeatState();
    // No owl flies in on a later visit, so the landing step is called directly to reach the
    // cuddling pose, with its sound.
    if (npc && npc->ID() == CHARACTER_ID::RAVADA_VUZAZI) OnOwlLandOnVeravaArm();
}
