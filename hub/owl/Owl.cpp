/*
 * Runs the owl character in the hub and in the tunnel beneath it: perching on a sign, signalling,
 * being petted, flying circuits when hit, and diving down the well after the hero. OnFixedUpdate
 * drives it in a fixed order: pet trigger, side-room lock, pause check, hit interrupt, state step,
 * movement. While a hit interrupt is in force the state step and movement stand still, and what
 * the hit leads to waits in a list of end actions until the interrupt is over. Static pointers
 * name the owl that fills the hub, tunnel or screwdriver role, and static entry points reach the
 * owl through them. Init must have run before the animation delegates and the stored sorting layer
 * can be relied on.
 */
#include "hub/owl/Owl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/Overworld.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/owl/OwlQuestRecord.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {
// Signalling: the owl hops off the sign this many counted steps after the hub shows.
constexpr int kSignalStep = 50;
// Counted in the end-of-loop delegate that SetAnimDelegates puts on both pointing animations; the
// fifth pass hands over to the animation that puts the sign away.
constexpr int kSignLoops = 5;
// The well: a bop this close to the tunnel's centre sends the owl down; the blink watches a wider band.
constexpr float kWellDiveRange = 26.0f;
constexpr float kWellBlinkRange = 32.0f;
// Counted in fixed steps by UpdateOverworld, so an idle owl does not blink again at once while the
// hero lingers under the tunnel's centre.
constexpr int kWellBlinkCooldown = 600;
constexpr int kWellDiveQuestStage = 10;
// Bops: the fall and the wait, then the rise.
constexpr int kBopDownWellFrames = 30;
// A plain bop stays in its down phase until this step and only then rises; a well bop uses the
// shorter count above and ends without rising.
constexpr int kBopFrames = 45;
constexpr int kBopFallFrames = 14;
constexpr float kBopFallSpeed = 400.0f;   // units per second, times 0.85 per step
// Raised to the bop timer, so the first step falls at 400 x 0.85 = 340 units per second and the
// fourteenth at about 41. The whole fall comes to roughly 2034 x the fixed step, which at a step
// of 1/60 s is about 34 units.
constexpr float kBopFallFactor = 0.85f;
constexpr float kBopRiseSpeed = 40.0f;
// The dive: free fall before the tunnel starts, then an accelerating drop that the tunnel follows.
constexpr float kDiveFallSpeed = 600.0f;
// The three tunnel speeds are units per step and are not scaled by the step length, unlike the
// free fall above. The drop is 8 + 0.25 x timer, so it reaches its cap of 18 at step 40.
constexpr float kTunnelDiveStart = 8.0f;
constexpr float kTunnelDiveAccel = 0.25f;
constexpr float kTunnelDiveMax = 18.0f;
constexpr float kTunnelEntryAbove = 120.0f;
constexpr float kTunnelEntrySide = 16.0f;
// The owl must be this far under the screen's lower edge before its dive counts as finished, so
// the sprite has room to clear the view.
constexpr float kFinishedBelowScreen = 64.0f;
// Petting: where the hero stands to pet, and how close counts as there.
constexpr engine::Vec3 kPetOffset{-26.0f, -30.0f, 0.0f};
// Covers a hero who already stands at the spot: the walk only ends on crossing the target, which
// might not happen from there.
constexpr float kPetArriveRange = 1.0f;
constexpr float kTremorDrop = 4.0f;
constexpr std::string_view kOverworldOwlSubquest = "overworld owl";
constexpr std::string_view kIntroSortingLayer = "Intro cutscene";
constexpr int kIntroSortingOrder = 101;
constexpr std::string_view kHubSortingLayer = "Default";
constexpr int kHubSortingOrder = -2;
constexpr std::string_view kFeatherPool = "owl feather";

// Used to tell from the current animation's name whether the owl is carrying the screwdriver, so
// those names must keep that word.
bool OwlNameHas(std::string_view haystack, std::string_view needle) { return haystack.find(needle) != std::string_view::npos; }
} // namespace

float Owl::FixedStep() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// --- Life cycle ----------------------------------------------------------------------------------------

void Owl::OnAwake()
{
    // Petting stays off until InitInOverworld turns it on, so an owl created elsewhere does not
    // offer it.
    m_PetTriggerEnabled = false;
    Init();
}

// Subscribes to the earthquake events. The callbacks hold a handle and check it before each use
// instead of keeping a bare pointer, and the tokens are kept so that OnDisable can unsubscribe.
void Owl::OnEnable()
{
    NPC::OnEnable();
    const engine::Handle<Owl> self(this);
    m_QuakeStartToken = EarthquakeManager::OnEarthquakeStartEvent().Add([self](EarthquakeManager::EARTHQUAKE_TYPE type) {
        if (Owl* owl = self.Get()) owl->OnEarthquakeStart(type);
    });
    m_QuakeStopToken = EarthquakeManager::OnEarthquakeStopEvent().Add([self](EarthquakeManager::EARTHQUAKE_TYPE type) {
        if (Owl* owl = self.Get()) owl->OnEarthquakeStop(type);
    });
}

void Owl::OnDisable()
{
    NPC::OnDisable();
    if (m_QuakeStartToken) EarthquakeManager::OnEarthquakeStartEvent().Remove(m_QuakeStartToken);
    if (m_QuakeStopToken) EarthquakeManager::OnEarthquakeStopEvent().Remove(m_QuakeStopToken);
    // Zero means not subscribed, so a second disable removes nothing twice.
    m_QuakeStartToken = m_QuakeStopToken = 0;
    if (s_OverworldInstance == this) {
        // Cleared before the buttons are refreshed, so CanPetOwl already answers false if the hero
        // asks during the refresh.
        s_OverworldInstance = nullptr;
        // The pet button goes with it.
        if (Player* hero = Hero()) hero->UpdateVirtualButtons();
    }
}

// Each static pointer is cleared only if it still names this owl, because another instance may
// have taken over the role in the meantime.
void Owl::OnDestroy()
{
    NPC::OnDestroy();
    if (s_OverworldInstance == this) s_OverworldInstance = nullptr;
    if (s_InstanceInTunnelLoop == this) s_InstanceInTunnelLoop = nullptr;
    if (s_DropScrewdriverInstance == this) s_DropScrewdriverInstance = nullptr;
    // Its side-room lock goes with it: no run goes on locked.
    if (m_HasDisabledInputForSideRoom) ReleaseSideRoomLock();
}

// May be called from several places: OnAwake, InitInOverworld and the tunnel's late creation all
// do so. The flag makes only the first call count, so the delegates are registered once and the
// stored sorting layer is the one found at that time.
void Owl::Init()
{
    if (m_HasInit) return;
    m_HasInit = true;
    m_LookAtPlayerDuringDialogue = false;
    m_CustomAnimControl = true;
    StoreDefaultSortingLayer();
    SetAnimDelegates();
}

// Can be null, and callers here test for it before using the hero.
Player* Owl::Hero() const { return StageController::CurrentHero(); }

const OwlMovementParameters& Owl::MoveParams() const { return m_MoveParams; }

bool Owl::CameraPanning() const
{
    const CameraController* camera = CameraController::Instance();
    return camera && camera->Panning();
}

// Prefers the live centre object of the earthquake manager, then the fallback position, and gives
// the origin if there is neither.
engine::Vec3 Owl::TunnelCentre() const
{
    if (const EarthquakeManager* quake = EarthquakeManager::Instance()) {
        if (const engine::SceneObject* centre = quake->m_TunnelCentre.Get()) return centre->Position();
    }
    return m_TunnelCentreFallback.value_or(engine::Vec3{});
}

void Owl::Sound(std::string_view key, float volume, int priority) const
{
    SoundManager::Play(key, volume, false, 8, false, 1.0f, priority);
}

// --- Per step ------------------------------------------------------------------------------------------

void Owl::OnFixedUpdate()
{
    NPC::OnFixedUpdate();
    // Tested after the base step and again after the state step, since either may have switched
    // the object off.
    if (!GetObject().ActiveInHierarchy()) return;
    if (m_PetTriggerEnabled) {
        bool inside = false;
        if (const Player* hero = Hero()) {
            const engine::Vec3 h = hero->GetObject().Position();
            const engine::Vec3 p = GetObject().Position();
            const float cx = p.x + m_PetTriggerOffset.x;
            const float cy = p.y + m_PetTriggerOffset.y;
            // Overlap of two boxes, written without halving: twice the distance between the
            // centres against the sum of the sizes. With widths 40 and 16, a distance of 28 gives
            // 56 <= 56 and still counts as inside. The hero's position is taken as the bottom of
            // his box, hence the half height added to y.
            inside = std::abs(h.x - cx) * 2.0f <= m_PetTriggerSize.x + m_PetDetectionSize.x &&
                     std::abs(h.y + m_PetDetectionSize.y * 0.5f - cy) * 2.0f <= m_PetTriggerSize.y + m_PetDetectionSize.y;
        }
        // Called on steps outside the box too, as that is how leaving it is noticed.
        UpdatePetTrigger(inside);
    }
    // Comes before the pause check, so the lock is kept up to date even while the owl itself is
    // paused.
    UpdateSideRoomLock();
    // Its side room is where the hero is: the owl belongs there, though the room it waited in is off.
    const Level* sideRoom = m_SideRoomInstance.Get();
    const StageController* stage = StageController::Instance();
    // A paused owl normally stops here; the exception is the owl whose own side room is the
    // current level.
    if (IsPaused() && !(sideRoom && stage && stage->m_CurrentLevel == sideRoom)) return;
    if (m_CurInterruptType == INTERRUPT_TYPE::BOP_DOWN_WELL || m_CurInterruptType == INTERRUPT_TYPE::BOP) UpdateBop();
    // Read again after UpdateBop, because that call may just have ended the interrupt; the owl
    // then goes on with its state in the same step.
    if (m_CurInterruptType != INTERRUPT_TYPE::NONE) return;
    UpdateOverworld();
    if (!GetObject().ActiveInHierarchy()) return;
    UpdateMovement();
}

// --- Hub -----------------------------------------------------------------------------------------------

void Owl::SetForIntroCutscene()
{
    m_CanBlink = false;
    // The last argument closes the sorting layer to further changes, so a hub set-up during the
    // cutscene cannot pull the owl behind the scene. OnIntroCutsceneEnd opens it again.
    SetSortingLayer(kIntroSortingLayer, kIntroSortingOrder, false);
}

void Owl::OnIntroCutsceneEnd()
{
    m_CanBlink = true;
    // Must be raised before the call below, which otherwise returns without doing anything. If
    // InitInOverworld ran during the cutscene, the stored values are by now the hub's own, so that
    // is the layer restored here.
    m_AllowOtherChangesToSortingOrder = true;
    SetSortingLayer(m_SortingLayerNameStore, m_SortingLayerOrderStore, true);
}

// Sets the owl up as the hub's own instance. It has to run while the owl still stands where it was
// placed, because the perch and the circuit are measured from that position; a later run would
// shift them both.
void Owl::InitInOverworld()
{
    Init();
    // The perch and the circuit are authored about where the owl is placed; the sign stays there.
    const engine::Vec3 origin = GetObject().Position();
    // Only a sign that is a direct child is moved up to the owl's parent; left as a child, it
    // would fly along with the owl.
    if (m_SignAnim && m_SignAnim->GetObject().Parent() == &GetObject()) m_SignAnim->GetObject().SetParent(GetObject().Parent(), true);
    m_OverworldSignPerch = origin + m_OverworldSignPerchLocal;
    m_OverworldLoopPoints.clear();
    // Turned into world positions once, so the circuit does not travel with the owl as it moves.
    for (const engine::Vec3& p : m_OverworldLoopPointsLocal) m_OverworldLoopPoints.push_back(origin + p);

    m_State = STATE::OVERWORLD_IDLE_SIGN;
    // The order sets the priority when several signals are due: the first check wins and points
    // right, then the next two point left, and the fireplace case comes last.
    if (OverworldEvents::ShouldOwlSignalRireruz()) {
        m_State = STATE::OVERWORLD_SIGN_RIGHT;
    } else if (OverworldEvents::ShouldOwlSignalSmuggler() || OverworldEvents::ShouldOwlSignalLeaderboard()) {
        m_State = STATE::OVERWORLD_SIGN_LEFT;
    } else if (Overworld::WillPlayNPCFireplaceAnimation) {
        m_State = STATE::OVERWORLD_SIGN_RIGHT;
    }
    // A signalling owl cannot be hit. UpdateSignalling makes it hittable again once it is back at
    // idle.
    if (m_State != STATE::OVERWORLD_IDLE_SIGN) SetHittable(false, true);
    // After one well dive in the saved game, the hub owl takes the tunnel role from the start.
    // That enables the hint blink near the well and keeps
    // TryCreateInstanceForTunnelLoopAfterDigAgain from making a second owl.
    if (SaveManager::GetInt(HAS_BOPPED_DOWN_WELL_ONCE, 0) == 1) WillGoDownWell();
    if (StageController* stage = StageController::Instance(); stage && !stage->levels.empty()) SetLevel(stage->levels.front());
    // The default is stored apart from the layer being applied, because the next call is ignored
    // while the intro cutscene holds the layer.
    SetDefaultSortingLayer(kHubSortingLayer, kHubSortingOrder);
    SetSortingLayer(kHubSortingLayer, kHubSortingOrder, true);
    s_OverworldInstance = this;
    m_PetTriggerEnabled = true;
    GetObject().SetPosition(engine::Vec3{m_OverworldSignPerch.x, m_OverworldSignPerch.y, GetObject().Position().z});
    engine::Log::Info(std::string("owl: on its sign (") + std::to_string(static_cast<int>(m_State)) + ")");
}

// Only breaks off a circuit; in any other state the request is ignored.
void Owl::ReturnToSign()
{
    if (m_State == STATE::OVERWORLD_LOOP) FlyToSign();
}

void Owl::UpdateOverworld()
{
    // Runs down in every state, not just at idle, so time spent flying counts towards the blink
    // cooldown.
    if (m_BlinkForTunnelLoopTimer > 0) --m_BlinkForTunnelLoopTimer;
    switch (m_State) {
    case STATE::OVERWORLD_IDLE_SIGN: UpdateOverworldIdleSign(); break;
    case STATE::OVERWORLD_LOOP:
        // Two circuits complete the flight that a hit on the sign set off.
        if (m_CircuitCount >= 2) FlyToSign();
        break;
    case STATE::OVERWORLD_LOOP_FLY_DOWN_WELL: {
        engine::Vec3 p = GetObject().Position();
        if (!m_HasStartedTunnelLoop) {
            p.y -= kDiveFallSpeed * FixedStep();
        } else {
            // Advanced before it is used, so the first tunnel step drops 8.25 units rather than 8.
            ++m_TunnelLoopTimer;
            p.y -= std::min(kTunnelDiveStart + kTunnelDiveAccel * static_cast<float>(m_TunnelLoopTimer), kTunnelDiveMax);
            // The owl outlives its hub in OnTunnelLoopStart, so it has to remove itself when the
            // tunnel is gone. The return keeps the position below from being written to an object
            // already given up.
            if (!GameSessionController::TunnelLoopIsPresent()) {
                engine::Destroy(&GetObject());
                return;
            }
        }
        GetObject().SetPosition(p);
        break;
    }
    case STATE::OVERWORLD_SIGN_LEFT:
    case STATE::OVERWORLD_SIGN_RIGHT: UpdateSignalling(); break;
    case STATE::OVERWORLD_PET: UpdatePetWalk(); break;
    default: UpdateRunSteps(); break;
    }
}

void Owl::UpdateOverworldIdleSign()
{
    // Lets the landing animation play out; the idle call below would otherwise cut it short.
    if (m_Animated && m_Animated->GetCurrentUniqueState() == ANIM_STATE_LAND_SIGN) return;
    const engine::Vec3 z{0.0f, 0.0f, GetObject().Position().z};
    if (!EarthquakeRunning()) {
        PlayAnimation(ANIM_IDLE, false);
        // Renewed each step, so the owl becomes hittable again by itself once a minigame or an
        // earthquake is over.
        SetHittable(!InfoBubbleLinks::Get().minigameRunning(), true);
        if (m_Shake) m_Shake->StopShake();
        // Puts the owl back on the perch each step, which also undoes the tremor's drop and any
        // offset left by shaking.
        GetObject().SetPosition(engine::Vec3{m_OverworldSignPerch.x, m_OverworldSignPerch.y, z.z});
        if (m_BlinkForTunnelLoopTimer == 0 && s_InstanceInTunnelLoop == this) {
            if (const Player* hero = Hero()) {
                const engine::Vec3 h = hero->GetObject().Position();
                const engine::Vec3 centre = TunnelCentre();
                // Only the owl holding the tunnel role gives this hint, and only for a hero below
                // the tunnel's centre. With the centre at x 100 the band runs from 68 to 132,
                // wider than the 26 units to either side that a diving bop needs.
                if (h.x >= centre.x - kWellBlinkRange && h.x <= centre.x + kWellBlinkRange && h.y < centre.y) {
                    m_BlinkForTunnelLoopTimer = kWellBlinkCooldown;
                    Blink(true);
                }
            }
        }
        return;
    }
    // The opening earthquake animation is left to finish before the looping one is chosen.
    if (m_Animated && m_Animated->GetCurrentUniqueState() == ANIM_STATE_EARTHQUAKE) return;
    const bool falling = m_CurEarthquakeType == EarthquakeManager::EARTHQUAKE_TYPE::FALLING_TOD;
    PlayAnimation(falling ? ANIM_EARTHQUAKE_LOOK : ANIM_EARTHQUAKE_LOOP, false);
    SetHittable(false, true);
    if (falling) {
        if (m_Shake) m_Shake->StartShake(0.8f, 0.0f, true, Utilities::SystemRandom().NextDouble() * 0.4f + 0.6f, 0.87f);
    } else {
        // Measured from the perch and not from the current position, so repeating it each step
        // does not sink the owl further.
        GetObject().SetPosition(engine::Vec3{m_OverworldSignPerch.x, m_OverworldSignPerch.y - kTremorDrop, z.z});
    }
}

void Owl::UpdateSignalling()
{
    // The count stands still during a camera pan or on the title screen, so the signal begins only
    // once the player can see it.
    if (CameraPanning() || StageController::inTitleScreen) return;
    ++m_SignalTimer;
    const bool left = m_State == STATE::OVERWORLD_SIGN_LEFT;
    // Tested for equality so that the hop starts once. Its end delegate hides the separate sign
    // object and starts the pointing animation, and the delegates from SetAnimDelegates carry that
    // through to putting the sign back.
    if (m_SignalTimer == kSignalStep) {
        const engine::Handle<Owl> self(this);
        SetEndOfAnimDelegate(ANIM_IDLE_HOP, [self, left] {
            Owl* owl = self.Get();
            if (!owl) return;
            owl->SignAnim("hidden");
            owl->PlayAnimation(left ? ANIM_FLY_SIGN_LEFT : ANIM_FLY_SIGN_RIGHT, false);
        });
        PlayAnimation(ANIM_IDLE_HOP, false);
        DiveSFX();
        return;
    }
    if (m_SignalTimer > kSignalStep) {
        const std::string current = CurrentAnimation();
        // Looked at only after the hop has started; the owl is also at idle while it waits for it,
        // and would otherwise leave the signalling state too early.
        if (current == ANIM_IDLE || current == ANIM_IDLE_BLINK) {
            m_State = STATE::OVERWORLD_IDLE_SIGN;
            SetHittable(true, true);
        }
    }
}

// Flies back to the perch and lands. The move aims at the perch less the feet offset, so that the
// feet and not the pivot meet the sign. On arrival the state becomes idle at once, but
// UpdateOverworldIdleSign holds back until the landing animation is done.
void Owl::FlyToSign()
{
    m_State = STATE::OVERWORLD_FLY_TO_SIGN;
    const engine::Handle<Owl> self(this);
    StartMove(m_OverworldSignPerch - m_FeetToPivotOffset, MOVE_ANIM::FLY, [self] {
        Owl* owl = self.Get();
        if (!owl) return;
        owl->m_CurMoveState = MOVE_STATE::NONE;
        owl->SetHittable(true, true);
        owl->PlayAnimation(ANIM_LAND_SIGN, false);
        owl->m_State = STATE::OVERWORLD_IDLE_SIGN;
    }, MOVE_STATE::WAIT_AT_TARGET, nullptr);
}

// Claims the tunnel role and completes the owl's subquest. It starts no movement: StartWellDive
// and OnTunnelLoopStart do that.
void Owl::WillGoDownWell()
{
    OwlQuestRecord::SetSubquestComplete(kOverworldOwlSubquest);
    s_InstanceInTunnelLoop = this;
}

// --- Petting -------------------------------------------------------------------------------------------

void Owl::UpdatePetTrigger(bool heroInside)
{
    // During the tunnel the last answer is simply left as it is.
    if (!m_PetTriggerEnabled || GameSessionController::TunnelLoopIsPresent()) return;
    const bool before = m_PlayerCanPet;
    if (heroInside) {
        const Player* hero = Hero();
        // Worked out anew each step inside the box, so jumping, an earthquake, a hit or a minigame
        // withdraws the offer while the hero stays where he is.
        m_PlayerCanPet = hero && hero->IsGrounded() && m_State == STATE::OVERWORLD_IDLE_SIGN && !CameraPanning() &&
                         !EarthquakeRunning() && m_CurInterruptType == INTERRUPT_TYPE::NONE &&
                         !InfoBubbleLinks::Get().minigameRunning();
    } else {
        m_PlayerCanPet = false;
    }
    // Refreshes the buttons only on a change, and also when the hero leaves the box without having
    // been able to pet.
    if (before != m_PlayerCanPet || (heroInside != m_HeroInPetTrigger && !heroInside)) {
        if (Player* hero = Hero()) hero->UpdateVirtualButtons();
    }
    m_HeroInPetTrigger = heroInside;
}

// Static so that callers need no owl at hand; without a hub owl the answer is false.
bool Owl::CanPetOwl() { return s_OverworldInstance && s_OverworldInstance->m_PlayerCanPet; }

// Starts the walk to the petting spot. The new state makes UpdateOverworld call UpdatePetWalk each
// step, which watches for the arrival.
void Owl::OnPetStart()
{
    Owl* owl = s_OverworldInstance;
    if (!owl) return;
    owl->m_PlayerAtPetPos = false;
    owl->m_State = STATE::OVERWORLD_PET;
    owl->m_PlayerMoveToPetOwlTarget = owl->GetObject().Position() + kPetOffset;
    Player* hero = owl->Hero();
    if (!hero) return;
    const float heroX = hero->GetObject().Position().x;
    // The direction is remembered because it decides which side counts as past the target. With
    // the owl at x 200 the target is 174; a hero at 150 walks right and arrives at the first x
    // above 174.
    owl->m_PlayerMoveToPetGoingRight = heroX < owl->m_PlayerMoveToPetOwlTarget.x;
    if (owl->m_PlayerMoveToPetGoingRight) hero->AutoWalkRight();
    else hero->AutoWalkLeft();
    if (std::abs(heroX - owl->m_PlayerMoveToPetOwlTarget.x) <= kPetArriveRange) owl->PlayerReachedPetPosition();
}

void Owl::UpdatePetWalk()
{
    if (m_PlayerAtPetPos) return;
    const Player* hero = Hero();
    if (!hero) return;
    const float x = hero->GetObject().Position().x;
    // Tests for having passed the target rather than for being near it, so a long step cannot jump
    // over the spot unnoticed.
    if ((m_PlayerMoveToPetGoingRight && x > m_PlayerMoveToPetOwlTarget.x) ||
        (!m_PlayerMoveToPetGoingRight && x < m_PlayerMoveToPetOwlTarget.x))
        PlayerReachedPetPosition();
}

// Hides the owl's own sprite and starts the hero's petting animation. The sprite stays hidden
// until OnPlayerEndPetAnim shows it again, so that call has to follow.
void Owl::PlayerReachedPetPosition()
{
    m_PlayerAtPetPos = true;
    if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
    Player* hero = Hero();
    if (!hero) return;
    // The walk is stopped and the hero's states reset before he is placed, so that neither carries
    // him off the spot again.
    hero->StopAutoWalk();
    hero->ResetStates(true, true, true, true, true);
    const engine::Vec3 at = GetObject().Position() + kPetOffset;
    engine::SceneObject& object = hero->GetObject();
    // Sets x and y exactly, since the walk ends slightly past the target, and keeps the hero's own
    // depth.
    SessionServices::Hero().SetPosition(object, engine::Vec3{at.x, at.y, object.Position().z});
    hero->StartPetAnim();
}

void Owl::OnPlayerEndPetAnim()
{
    Owl* owl = s_OverworldInstance;
    if (!owl) return;
    owl->m_PlayerAtPetPos = false;
    owl->m_State = STATE::OVERWORLD_IDLE_SIGN;
    if (owl->m_SpriteRenderer) owl->m_SpriteRenderer->SetEnabled(true);
    // Restarted even if idle was already current, so the owl reappears at the start of the
    // animation.
    owl->PlayAnimation(ANIM_IDLE, true);
}

// --- The screwdriver drop ----------------------------------------------------------------------------

void Owl::OnCloseOmegaDriverDescription()
{
    // Set whether or not an owl is involved, as whoever waits for the window to close may read it
    // alone.
    s_HasNewItemUIForScrewdriverClosed = true;
    if (Owl* owl = s_DropScrewdriverInstance) {
        // Passes true when the owl is to the right of the hero.
        if (Player* hero = owl->Hero()) hero->FlipImmediate(owl->GetObject().Position().x > hero->GetObject().Position().x);
    }
    s_DropScrewdriverInstance = nullptr;
}

// --- The tunnel ----------------------------------------------------------------------------------------

void Owl::TryCreateInstanceForTunnelLoopAfterDigAgain()
{
    // Makes a new owl only if none holds the tunnel role, the owl has gone down the well before,
    // and the current theme is the mushroom one.
    if (s_InstanceInTunnelLoop || SaveManager::GetInt(HAS_BOPPED_DOWN_WELL_ONCE, 0) == 0 ||
        StageController::Theme != StageController::THEME_ID::MUSHROOM)
        return;
    engine::Log::Info(std::string(kTunnelLoopCreateLog));
    engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(kTemplateName), {}, nullptr);
    Owl* owl = object ? object->GetComponent<Owl>() : nullptr;
    if (!owl) {
        engine::Log::Error("owl: no \"Owl\" template to dive after the hero; the tunnel goes on without it");
        // An object made without an Owl component is of no use here and is removed instead of
        // being left in the world.
        if (object) engine::Destroy(object);
        return;
    }
    owl->Init();
    // The role is claimed before the dive starts, so a second call returns at the first check.
    owl->WillGoDownWell();
    owl->SetSortingLayerInTunnelLoop();
    // The offsets are zero because they matter only for an owl that is already falling; this one
    // is placed from the camera.
    owl->OnTunnelLoopStart(0.0f, 0.0f);
}

void Owl::SetSortingLayerInTunnelLoop() { SetSortingLayer("Effects", 5, true); }

// Takes the owl into the tunnel, once per instance. An owl already diving goes on with its fall
// and is just shifted by the given offset; any other is put above the screen and made to dive from
// there.
void Owl::OnTunnelLoopStart(float difX, float difY)
{
    if (m_HasStartedTunnelLoop) return;
    m_HasStartedTunnelLoop = true;
    // Detached from the hub and kept across the scene change, or it would go away with the hub
    // while the hero is still falling.
    GetObject().SetParent(nullptr, true);
    engine::World::Get().DontDestroyOnLoad(GetObject());
    m_PetTriggerEnabled = false;
    if (IsDiving()) {
        SnapInTunnelLoop(difX, difY);
        return;
    }
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : GetObject().Position();
    const float height = camera ? camera->HEIGHT : 0.0f;
    const float side = Utilities::SystemRandom().Next(2) == 0 ? -1.0f : 1.0f;
    // Enters 16 units left or right of the camera, with even odds. With the camera at y 0 and a
    // HEIGHT of 200, it starts at y 320, above the view.
    GetObject().SetPosition(engine::Vec3{c.x + side * kTunnelEntrySide, c.y + height + kTunnelEntryAbove, 0.0f});
    m_CurMoveState = MOVE_STATE::NONE;
    // An interrupt left standing would make OnFixedUpdate return before the state step, and the
    // owl would hang in the air.
    m_CurInterruptType = INTERRUPT_TYPE::NONE;
    m_State = STATE::OVERWORLD_LOOP_FLY_DOWN_WELL;
    PlayAnimation(ANIM_DIVE, false);
    SetHittable(false, true);
    engine::Log::Info(std::string(kDivesLog));
}

// Moves the owl by the same offset as its surroundings, so a jump of the tunnel does not show as a
// jump of the owl.
void Owl::SnapInTunnelLoop(float difX, float difY)
{
    GetObject().SetPosition(GetObject().Position() + engine::Vec3{difX, difY, 0.0f});
}

bool Owl::IsDiving() const
{
    return m_State == STATE::OVERWORLD_LOOP_START_DIVE || m_State == STATE::OVERWORLD_LOOP_FLY_DOWN_WELL;
}

// An owl that is not diving has not finished. With the screen's bottom at -100 the dive is over
// below -164; without a camera a diving owl counts as finished at once.
bool Owl::HasFinishedTunnelLoopMovement() const
{
    if (!IsDiving()) return false;
    const CameraController* camera = CameraController::Instance();
    return !camera || GetObject().Position().y < camera->GetScreenBottom() - kFinishedBelowScreen;
}

// --- Hits and interrupts -------------------------------------------------------------------------------

void Owl::OnDeactivate()
{
    NPC::OnDeactivate();
    // Switched off directly and not through SetHittable, so m_ShouldBeHittable keeps its value for
    // OnReset and OnReactivate to restore.
    if (m_Collider) m_Collider->SetEnabled(false);
}

void Owl::OnReset()
{
    NPC::OnReset();
    m_IsPaused = false;
    SetHittable(m_ShouldBeHittable, true);
}

void Owl::OnReactivate()
{
    NPC::OnReactivate();
    m_IsPaused = false;
    SetHittable(m_ShouldBeHittable, true);
}

// With storeState the choice also becomes the one restored after a reset or reactivation; without
// it, only the collider changes.
void Owl::SetHittable(bool hittable, bool storeState)
{
    if (m_Collider) m_Collider->SetEnabled(hittable);
    if (storeState) m_ShouldBeHittable = hittable;
}

bool Owl::IsHittable() const
{
    return m_Collider && m_Collider->IsEnabled() && !InfoBubbleLinks::Get().minigameRunning();
}

void Owl::Hit(HitInfo hitData)
{
    if (!IsHittable()) return;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(4.0f, 3.0f);
    // A bop from above does not push the hero back; any other hit does.
    if (hitData.player && !hitData.bopped) hitData.player->InstantKnockBack(3.0f);
    Sound("owl_hit", 0.7f, 128);
    if (m_Shake) m_Shake->StartShake(4.0f, 2.0f, false, 1.3f, 0.87f);
    INTERRUPT_TYPE type = hitData.bopped ? INTERRUPT_TYPE::BOP : INTERRUPT_TYPE::BLOCK;
    Action end;
    const engine::Handle<Owl> self(this);
    switch (m_State) {
    case STATE::OVERWORLD_IDLE_SIGN:
        // Runs when the block or bop is over, not at the moment of the hit. The parameters are
        // optional, and null is passed when there are none.
        end = [self] {
            Owl* owl = self.Get();
            if (!owl) return;
            owl->m_State = STATE::OVERWORLD_LOOP;
            owl->StartCircuitMovement(owl->m_OverworldLoopPoints, MOVE_ANIM::FLY,
                                      owl->m_OverworldLoopParameters ? &*owl->m_OverworldLoopParameters : nullptr);
        };
        break;
    case STATE::OVERWORLD_LOOP:
        if (hitData.bopped) {
            const float dx = std::abs(GetObject().Position().x - TunnelCentre().x);
            // Only the horizontal distance counts, and only for a bop during a circuit. A bop
            // farther from the well falls and rises in the ordinary way, with no end action.
            if (dx <= kWellDiveRange) {
                type = INTERRUPT_TYPE::BOP_DOWN_WELL;
                end = [self] {
                    if (Owl* owl = self.Get()) owl->StartWellDive();
                };
            }
        }
        break;
    // Returns early, so this state handles the hit entirely by itself and no interrupt starts.
    case STATE::FIND_OWL_IDLE: FindOwlReward(hitData); return;
    default: break;
    }
    StartInterruptState(type, std::move(end));
}

// The end action of a well bop: from where the bop left the owl, it plays the dive's start and
// then falls.
void Owl::StartWellDive()
{
    m_CurMoveState = MOVE_STATE::NONE;
    // Needed although the bop had already switched hits off, because EndInterruptState switches
    // them on again just before it runs this action.
    SetHittable(false, true);
    m_PetTriggerEnabled = false;
    m_Interruptable = false;
    m_State = STATE::OVERWORLD_LOOP_START_DIVE;
    if (m_Animated) {
        const engine::Handle<Owl> self(this);
        m_Animated->SetEndOfAnimDelegate(ANIM_START_DIVE, [self] {
            // The fall in UpdateOverworld begins only with this state, so the owl stays in place
            // until the opening animation has ended.
            if (Owl* owl = self.Get()) owl->m_State = STATE::OVERWORLD_LOOP_FLY_DOWN_WELL;
        });
    }
    PlayAnimation(ANIM_START_DIVE, false);
    // Saved, so that on later visits InitInOverworld gives the owl the tunnel role and a tunnel
    // entered without it can create one.
    SaveManager::SetInt(HAS_BOPPED_DOWN_WELL_ONCE, 1);
    if (Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::ENCHANTRESS_QUEST)) quest->SetStageAtLeast(kWellDiveQuestStage);
    WillGoDownWell();
}

void Owl::StartInterruptState(INTERRUPT_TYPE interruptType, Action endInterruptAction)
{
    // A refused interrupt also drops its end action.
    if (!m_Interruptable) return;
    // Actions add up: if a second hit lands before the first is over, both wait and run together
    // at the end.
    if (endInterruptAction) m_EndInterruptAction.push_back(std::move(endInterruptAction));
    const bool screwdriver = OwlNameHas(CurrentAnimation(), "screwdriver");
    const bool bop = interruptType == INTERRUPT_TYPE::BOP_DOWN_WELL || interruptType == INTERRUPT_TYPE::BOP;
    std::string_view anim;
    bool restart = false;
    if (bop) {
        // Kept from the first bop of a series. A bop in mid-fall restarts the timer, but the owl
        // still returns to the height it had before any of them.
        if (m_CurInterruptType == INTERRUPT_TYPE::NONE) m_BopStartPos = GetObject().Position();
        m_BopTimer = 0;
        anim = screwdriver ? ANIM_INTERRUPT_BOP_DOWN_SCREWDRIVER : ANIM_INTERRUPT_BOP_DOWN;
        restart = true;
    } else if (interruptType == INTERRUPT_TYPE::BLOCK || interruptType == INTERRUPT_TYPE::STARTLE) {
        if (interruptType == INTERRUPT_TYPE::BLOCK) anim = screwdriver ? ANIM_INTERRUPT_BLOCK_SCREWDRIVER : ANIM_INTERRUPT_BLOCK;
        else anim = screwdriver ? ANIM_INTERRUPT_STARTLE_SCREWDRIVER : ANIM_INTERRUPT_STARTLE;
        SetHittable(false, true);
        const engine::Handle<Owl> self(this);
        // A block or startle ends with its animation, whereas a bop is ended by UpdateBop. A plain
        // bop leaves the owl hittable, so it can be bopped again on the way.
        SetEndOfAnimDelegate(anim, [self] {
            if (Owl* owl = self.Get()) owl->EndInterruptState();
        });
    }
    if (interruptType == INTERRUPT_TYPE::BOP_DOWN_WELL) SetHittable(false, true);
    if (interruptType == INTERRUPT_TYPE::BLOCK) {
        const engine::Vec3 p = GetObject().Position() + engine::Vec3{0.0f, 3.0f, 0.0f};
        const Player* hero = Hero();
        const float side = hero && hero->GetObject().Position().x < p.x ? -1.0f : 1.0f;
        engine::SystemRandom& random = Utilities::SystemRandom();
        const float angle = static_cast<float>(random.NextDouble()) * 6.2831853f;
        // The square root spreads the points evenly over a disc of radius 4; a plain random radius
        // would crowd them at the centre. The disc lies 14 units from the owl on the hero's side.
        const float r = std::sqrt(static_cast<float>(random.NextDouble())) * 4.0f;
        VeravaEffect::StartEffect(p + engine::Vec3{side * 14.0f + std::cos(angle) * r, std::sin(angle) * r, 0.0f});
    }
    if (!anim.empty()) PlayAnimation(anim, restart);
    // A block or startle during a bop sets the bop aside; its timer stands still, and
    // EndInterruptState takes it up again from there.
    const bool bopRunning = m_CurInterruptType == INTERRUPT_TYPE::BOP_DOWN_WELL || m_CurInterruptType == INTERRUPT_TYPE::BOP;
    if (bopRunning && (interruptType == INTERRUPT_TYPE::BLOCK || interruptType == INTERRUPT_TYPE::STARTLE))
        m_PrevInterruptType = m_CurInterruptType;
    m_CurInterruptType = interruptType;
}

void Owl::UpdateBop()
{
    const int duration = m_CurInterruptType == INTERRUPT_TYPE::BOP_DOWN_WELL ? kBopDownWellFrames : kBopFrames;
    ++m_BopTimer;
    // Ends at the low point and without rising, so that the dive can start from there.
    if (m_CurInterruptType == INTERRUPT_TYPE::BOP_DOWN_WELL && m_BopTimer >= kBopDownWellFrames) {
        EndInterruptState();
        return;
    }
    const bool screwdriver = OwlNameHas(CurrentAnimation(), "screwdriver");
    engine::Vec3 p = GetObject().Position();
    if (m_BopTimer < duration) {
        PlayAnimation(screwdriver ? ANIM_INTERRUPT_BOP_DOWN_SCREWDRIVER : ANIM_INTERRUPT_BOP_DOWN, false);
        if (m_BopTimer <= kBopFallFrames)
            p.y -= kBopFallSpeed * std::pow(kBopFallFactor, static_cast<float>(m_BopTimer)) * FixedStep();
    } else {
        PlayAnimation(screwdriver ? ANIM_INTERRUPT_BOP_UP_SCREWDRIVER : ANIM_INTERRUPT_BOP_UP, false);
        p.y += kBopRiseSpeed * FixedStep();
    }
    // The rise covers 40 units per second against a fall of about 2034 steps' worth, so it takes
    // 51 steps from step 45 on. The clamp stops the last one from overshooting the start, which is
    // also how the end is recognised below.
    p.y = std::min(p.y, m_BopStartPos.y);
    // Holds the owl in its column for the whole bop, whatever may have moved it sideways.
    p.x = m_BopStartPos.x;
    GetObject().SetPosition(p);
    if (std::abs(p.y - m_BopStartPos.y) < 1e-6f) {
        GetObject().SetPosition(m_BopStartPos);
        EndInterruptState();
    }
}

void Owl::EndInterruptState()
{
    // Comes before the end actions, so that an action such as StartWellDive can still switch hits
    // off.
    SetHittable(true, true);
    // Only the inner interrupt is over here; the end actions go on waiting until the bop taken up
    // again has finished too.
    if (m_PrevInterruptType != INTERRUPT_TYPE::NONE) {
        m_CurInterruptType = m_PrevInterruptType;
        m_PrevInterruptType = INTERRUPT_TYPE::NONE;
        return;
    }
    m_CurInterruptType = INTERRUPT_TYPE::NONE;
    // Moved out of the member first, so an action that starts a new interrupt queues into an empty
    // list and does not change the one being walked.
    std::vector<Action> actions = std::move(m_EndInterruptAction);
    m_EndInterruptAction.clear();
    for (Action& action : actions) {
        if (action) action();
    }
}

// --- Animation -----------------------------------------------------------------------------------------

std::string Owl::CurrentAnimation() const { return m_Animated ? m_Animated->GetCurrentAnimation() : std::string(); }

// Plays an animation, choosing its lead-in where there is one: asked for "x", it plays "x into" if
// that exists. Many callers ask on every step, so without restart a request is ignored while the
// lead-in, the loop or one of its blink and alt variants is running.
void Owl::PlayAnimation(std::string_view name, bool restart)
{
    if (!m_Animated) return;
    const std::string current = CurrentAnimation();
    const std::string n(name);
    if (!restart && (current == n + " blink" || current == n + " alt 1" || current == n + " alt 2")) return;
    std::string toPlay = n;
    if (m_Animated->HasAnimation(n + " into")) {
        if (!restart && (current == n || current == n + " into")) return;
        toPlay = n + " into";
    }
    const bool block = toPlay == ANIM_INTERRUPT_BLOCK || toPlay == ANIM_INTERRUPT_BLOCK_SCREWDRIVER;
    if (m_SpriteRenderer) {
        // The facing is chosen as the block begins and then kept, so the owl does not turn if the
        // hero crosses sides meanwhile. Every other animation plays unflipped.
        if (block && current != toPlay) {
            const Player* hero = Hero();
            m_SpriteRenderer->SetFlipX(hero && GetObject().Position().x < hero->GetObject().Position().x);
        } else if (!block) {
            m_SpriteRenderer->SetFlipX(false);
        }
    }
    m_Animated->PlayAnimation(toPlay, restart);
}

void Owl::Blink(bool /*sound*/) { PlayAnimation(ANIM_IDLE_BLINK, false); }

// Runs the action at the next end of the animation only, then gives up the slot, so later passes
// do not repeat it. Without an animator the action is dropped.
void Owl::SetEndOfAnimDelegate(std::string_view anim, Action action)
{
    if (!m_Animated) return;
    const engine::Handle<Animated> animated(m_Animated);
    const std::string name(anim);
    m_Animated->SetEndOfAnimDelegate(anim, [animated, name, action] {
        if (Animated* a = animated.Get()) a->SetEndOfAnimDelegate(name, nullptr);
        if (action) action();
    });
}

// With numLoops 3 the action runs at the third end and not after. The counter is the one the
// sign's pointing loop uses, so the two must not overlap.
void Owl::SetDelegateAfterLoops(std::string_view anim, int numLoops, Action action)
{
    if (!m_Animated) return;
    m_AnimLoopCount = 0;
    const engine::Handle<Owl> self(this);
    const std::string name(anim);
    m_Animated->SetEndOfAnimDelegate(anim, [self, name, numLoops, action] {
        Owl* owl = self.Get();
        if (!owl) return;
        if (++owl->m_AnimLoopCount < numLoops) return;
        if (owl->m_Animated) owl->m_Animated->SetEndOfAnimDelegate(name, nullptr);
        if (action) action();
    });
}

void Owl::SignAnim(std::string_view name)
{
    if (m_SignAnim) m_SignAnim->PlayAnimation(name, true);
}

void Owl::SignShake()
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 1.0f);
}

// Registers the lasting reactions to animation ends and frames; Init calls it once. Delegates set
// later for a single use come on top of these.
void Owl::SetAnimDelegates()
{
    if (!m_Animated) return;
    Animated& a = *m_Animated;
    const engine::Handle<Owl> self(this);
    // Wraps a function so that it runs only while the owl still exists.
    auto with = [self](auto fn) {
        return [self, fn] {
            if (Owl* owl = self.Get()) fn(*owl);
        };
    };
    // The flying loops pick their next pass: slow while the movement asks, else now and then a blink.
    auto flyEnd = [with](std::string_view base, std::string_view slow, std::string_view blink) {
        return with([base = std::string(base), slow = std::string(slow), blink = std::string(blink)](Owl& owl) {
            // Each end picks the next pass: slow flight has precedence, then a blink with a chance
            // of one in three, else the plain loop. The restart is needed because the same
            // animation may follow itself.
            if (owl.m_SlowFly) owl.m_Animated->PlayAnimation(slow, true);
            else if (Utilities::SystemRandom().Next(3) == 0 && owl.m_CanBlink) owl.m_Animated->PlayAnimation(blink, true);
            else owl.m_Animated->PlayAnimation(base, true);
        });
    };
    auto slowEnd = [with](std::string_view base, std::string_view slow) {
        return with([base = std::string(base), slow = std::string(slow)](Owl& owl) {
            owl.m_Animated->PlayAnimation(owl.m_SlowFly ? slow : base, true);
        });
    };
    a.SetEndOfAnimDelegate(ANIM_FLY, flyEnd(ANIM_FLY, ANIM_FLY_SLOW, ANIM_FLY_BLINK));
    a.SetEndOfAnimDelegate(ANIM_FLY_SLOW, slowEnd(ANIM_FLY, ANIM_FLY_SLOW));
    a.SetEndOfAnimDelegate(ANIM_FLY_SCREWDRIVER, flyEnd(ANIM_FLY_SCREWDRIVER, ANIM_FLY_SCREWDRIVER_SLOW, ANIM_FLY_SCREWDRIVER_BLINK));
    a.SetEndOfAnimDelegate(ANIM_FLY_SCREWDRIVER_SLOW, slowEnd(ANIM_FLY_SCREWDRIVER, ANIM_FLY_SCREWDRIVER_SLOW));
    // The sign: pulled out, held for five loops of pointing, put back.
    for (const bool left : {true, false}) {
        const std::string_view into = left ? ANIM_FLY_SIGN_LEFT_INTO : ANIM_FLY_SIGN_RIGHT_INTO;
        const std::string_view loop = left ? ANIM_FLY_SIGN_LEFT : ANIM_FLY_SIGN_RIGHT;
        const std::string_view out = left ? ANIM_FLY_SIGN_LEFT_OUT : ANIM_FLY_SIGN_RIGHT_OUT;
        a.SetAnimFrameDelegate(into, 12, with([](Owl& owl) {
            owl.SignShake();
            owl.PullOutSignSFX();
        }));
        if (left) a.SetEndOfAnimDelegate(into, with([](Owl& owl) { owl.SignAnim("popped"); }));
        a.SetEndOfAnimDelegate(loop, with([out = std::string(out)](Owl& owl) {
            if (++owl.m_AnimLoopCount < kSignLoops) return;
            // Reset for the next time; otherwise the following signal would put the sign away
            // after one loop.
            owl.m_AnimLoopCount = 0;
            owl.m_Animated->PlayAnimation(out, true);
        }));
        if (left) {
            a.SetAnimFrameDelegate(out, 3, with([](Owl& owl) { owl.SignAnim("hidden"); }));
            a.SetAnimFrameDelegate(out, 7, with([](Owl& owl) {
                owl.SignShake();
                owl.PutBackSignSFX();
            }));
        } else {
            a.SetAnimFrameDelegate(out, 4, with([](Owl& owl) {
                owl.SignShake();
                owl.PutBackSignSFX();
            }));
        }
        a.SetEndOfAnimDelegate(out, with([left](Owl& owl) { owl.SignAnim(left ? "idle left" : "idle right"); }));
    }
    a.SetEndOfAnimDelegate(ANIM_EARTHQUAKE_START, with([](Owl& owl) {
        if (owl.m_Shake) owl.m_Shake->StopShake();
        // Lowers the owl by the same amount that UpdateOverworldIdleSign then holds it at, so the
        // change to the looping animation shows no jump.
        owl.GetObject().SetPosition(owl.GetObject().Position() + engine::Vec3{0.0f, -kTremorDrop, 0.0f});
    }));
    a.SetEndOfAnimDelegate(ANIM_IDLE, with([](Owl& owl) {
        if (Utilities::SystemRandom().Next(6) == 0 && owl.m_CanBlink) owl.Blink(false);
    }));
    a.SetEndOfAnimDelegate(ANIM_FLY_PEEK, with([](Owl& owl) {
        // Of the six draws one looks left, one looks right and one blinks if allowed; the other
        // three start nothing new.
        const int draw = Utilities::SystemRandom().Next(6);
        if (draw == 2) owl.m_Animated->PlayAnimation(ANIM_FLY_PEEK_LEFT, true);
        else if (draw == 1) owl.m_Animated->PlayAnimation(ANIM_FLY_PEEK_RIGHT, true);
        else if (draw == 0 && owl.m_CanBlink) owl.m_Animated->PlayAnimation(ANIM_FLY_PEEK_BLINK, true);
    }));
    a.SetAnimFrameDelegate(ANIM_START_DIVE, 6, [] { SwooshSFX(); });
    a.SetAnimFrameDelegate(ANIM_START_DIVE, 45, with([](Owl& owl) { owl.DiveSFX(); }));
    // The cog machine broken by the caught cog, and the screwdriver dropped or picked up.
    a.SetEndOfAnimDelegate(ANIM_COG_SMASH_INTO, with([](Owl& owl) {
        if (RidurCapsule* capsule = owl.CogMachine()) capsule->HideTopAndMiddle();
    }));
    a.SetAnimFrameDelegate(ANIM_COG_SMASH, 5, with([](Owl& owl) { owl.Sound("snow globe gem collect 1", 0.7f, 128); }));
    a.SetAnimFrameDelegate(ANIM_COG_SMASH, 27, with([](Owl& owl) {
        if (RidurCapsule* capsule = owl.CogMachine()) capsule->OnJam();
    }));
    a.SetEndOfAnimDelegate(ANIM_COG_SMASH_OUT, with([](Owl& owl) {
        // Removed at its first run, so the machine is swapped and left only once. The broken
        // middle is in place before the owl flies off.
        owl.m_Animated->SetEndOfAnimDelegate(ANIM_COG_SMASH_OUT, nullptr);
        if (RidurCapsule* capsule = owl.CogMachine()) capsule->SwapForBrokenMiddle();
        owl.FlyOffCogMachine(MOVE_ANIM::FLY_HAPPY);
    }));
    a.SetAnimFrameDelegate(ANIM_FLY_SCREWDRIVER_DROP, 14, with([](Owl& owl) { owl.DropScrewdriverObject(); }));
    a.SetAnimFrameDelegate(ANIM_FLY_SCREWDRIVER_PICKUP, 12, with([](Owl& owl) {
        const StageController* stage = StageController::Instance();
        // The relic is switched off at the frame of the grab, so it disappears as the owl takes
        // it.
        if (engine::SceneObject* relic = stage ? stage->m_ScrewDriverRelicForOwl.Get() : nullptr) relic->SetActive(false);
        owl.Sound("player_air_swoosh", 0.7f, 128);
    }));
    for (std::string_view block : {ANIM_INTERRUPT_BLOCK, ANIM_INTERRUPT_BLOCK_SCREWDRIVER}) {
        a.SetEndOfAnimDelegate(block, with([](Owl& owl) {
            if (owl.m_SpriteRenderer) owl.m_SpriteRenderer->SetFlipX(false);
        }));
    }
}

// --- Sorting -------------------------------------------------------------------------------------------

void Owl::SetSortingLayer(std::string_view sortingLayerName, int sortingOrder, bool allowOtherChangesToSortingOrder)
{
    // While closed, requests are dropped and not remembered; ResetSortingLayer and
    // OnIntroCutsceneEnd open it first.
    if (!m_AllowOtherChangesToSortingOrder) return;
    if (m_SpriteRenderer) {
        m_SpriteRenderer->SetSortingLayerName(sortingLayerName);
        m_SpriteRenderer->SetSortingOrder(sortingOrder);
    }
    m_AllowOtherChangesToSortingOrder = allowOtherChangesToSortingOrder;
}

void Owl::ResetSortingLayer()
{
    m_AllowOtherChangesToSortingOrder = true;
    SetSortingLayer(m_SortingLayerNameStore, m_SortingLayerOrderStore, true);
}

void Owl::StoreDefaultSortingLayer()
{
    // Stores only while nothing is stored yet, so a default given by SetDefaultSortingLayer is not
    // overwritten.
    if (!m_SortingLayerNameStore.empty() || !m_SpriteRenderer) return;
    m_SortingLayerNameStore = m_SpriteRenderer->SortingLayerName();
    m_SortingLayerOrderStore = m_SpriteRenderer->SortingOrder();
}

void Owl::SetDefaultSortingLayer(std::string_view sortingLayerName, int sortingOrder)
{
    m_SortingLayerNameStore = std::string(sortingLayerName);
    m_SortingLayerOrderStore = sortingOrder;
}

// --- Small scenes --------------------------------------------------------------------------------------

void Owl::ThumbsUp(Action callback, bool withScrewdriver)
{
    // Stops any flight first, so the owl stays put for the gesture. The callback runs once, at the
    // animation's end.
    m_CurMoveState = MOVE_STATE::NONE;
    const std::string_view anim = withScrewdriver ? ANIM_THUMBS_UP_SCREWDRIVER : ANIM_THUMBS_UP;
    SetEndOfAnimDelegate(anim, std::move(callback));
    PlayAnimation(anim, true);
}

void Owl::ThumbsUpAndLeave()
{
    const engine::Handle<Owl> self(this);
    ThumbsUp([self] {
        if (Owl* owl = self.Get()) owl->LeaveOffBottom(MOVE_ANIM::FLY);
    }, false);
}

void Owl::DropFeathers(int num, float forceXMin, float forceXMax, float forceYMin, float forceYMax)
{
    engine::SystemRandom& random = Utilities::SystemRandom();
    auto range = [&random](float a, float b) { return static_cast<float>(random.NextDouble()) * (b - a) + a; };
    const int start = random.Next(3);
    for (int i = 0; i < num; ++i) {
        const engine::Vec3 at = GetObject().Position() + engine::Vec3{range(-10.0f, 10.0f), -5.0f + range(-10.0f, 10.0f), 0.0f};
        // The three kinds of feather take turns from a random start: from 2 the order is 2, 0, 1,
        // 2. If the pool provides none, that feather is left out and the rest still drop.
        engine::SceneObject* feather = ObjectPool::CreateIfPooled(kFeatherPool, (start + i) % 3, at);
        if (!feather) continue;
        if (auto* body = feather->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({range(forceXMin, forceXMax), range(forceYMin, forceYMax)});
            body->SetGravityScale(range(9.0f, 12.0f));
        }
    }
}

void Owl::HappySFX() { SoundManager::Play("player_smm_glide_cloud", 0.85f, false, 8, false, 1.0f, 127); }
void Owl::SwooshSFX() { SoundManager::Play("player_air_swoosh", 0.7f, false, 8, false, 1.0f, 128); }
void Owl::DiveSFX() { Sound("player_smm_glide_cloud", 0.7f, 127); }
void Owl::WakeUpSFX() { Sound("cloddle_up", 0.7f, 127); }
void Owl::PullOutSignSFX() { Sound("player_dig_dirt", 0.7f, 128); }
void Owl::PutBackSignSFX() { Sound("player_dirt_pile_dig", 0.7f, 128); }
