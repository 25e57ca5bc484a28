/*
 * Runs a boss that hangs below the hero in a scrolling shaft and gives ground downward when
 * struck. Each fixed step moves the body towards m_TargetY and the head towards a lane beside the
 * camera, then steps the state machine that picks the attacks. OnTakeHit feeds TryRecoil, which
 * picks a new target through SetTargetY and switches to RECOIL; UpdateVerticalMovement ends that
 * with EndRecoil on arrival. CurRecoilInfo and curMovementState are shared by these steps and
 * decide which hits count. Each frame the camera's lower limit follows the head until OnDie frees
 * it. SetUp has to run before any of this.
 */
#include "bosses/enchantress/Enchantress.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/states/E_CrystalAttack.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/body/EnchantressPreventDiggingUnderHead.hpp"
#include "bosses/enchantress/states/EnchantressStates.hpp"
#include "bosses/enchantress/IEnchantressAlly.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "bosses/enchantress/vines/EnchantressCreepingVines.hpp"
#include "bosses/enchantress/vines/EnchantressFilter.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/Spark.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/held/FishingRod.hpp"
#include "player/hero/Player.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "terrain/TileGrid.hpp"
#include "ui/UICanvas.hpp"

namespace {

// Set-up
constexpr float kHeadBelowLevelTop = 128.0f;
constexpr float kScreenMarginBelowHead = 76.0f;

// Movement
constexpr int kObstacleCheckTicks = 25;       // stage ticks between obstacle checks
constexpr float kStaticLerp = 0.07f;
constexpr float kMaxMovePerStep = 12.0f;
constexpr float kMovingOutOfObstacleGap = 4.0f;
constexpr float kArrivedDistance = 1.0f;
constexpr float kLaneLerp = 0.1f;
constexpr float kMaxLaneMovePerStep = 6.0f;
constexpr float kWeakpointBelowScreen = 32.0f;
constexpr float kArmReachBelowBody = 80.0f + 4.0f;

// Recoil
constexpr float kTile = 16.0f;
// Recoil speeds are lerp fractions, not units per step: UpdateVerticalMovement passes them where
// the static case passes kStaticLerp, with kMaxMovePerStep as the limit in both cases. The big
// recoil therefore has the smaller fraction.
constexpr float kPlainRecoilSpeed = 0.5f;
constexpr float kBigRecoilSpeed = 0.1f;
// In world units, so 240 is 15 tiles either side of the target. Used for small recoils; a big one
// takes a waypoint whatever its distance.
constexpr float kWaypointSnapDistance = 240.0f;
constexpr float kWaypointLaneThreshold = 32.0f;
// Bounds the downward search in MoveTargetYOutOfObstacle to 50 tiles, or 800 units, so a solid
// column cannot hold the loop forever.
constexpr int kMaxObstacleMoves = 50;
constexpr int kObstacleProbesUp = 10;
constexpr float kPlainShake = 20.0f;
constexpr float kBigShake = 40.0f;
constexpr int kMaxBigRecoilExtraTiles = 10;
constexpr float kBigRecoilHalfViewMargin = 48.0f;
constexpr float kBigRecoilViewBase = 224.0f;
constexpr int kBopPercentage = 80;
constexpr float kMistLeftBehindDistance = 80.0f;
constexpr float kGemboreStartIntervals = 5.0f;
constexpr std::string_view kWeakpointIdle = "idle";
constexpr std::string_view kWeakpointShine = "shine";
constexpr double kWeakpointShineChance = 0.05;
constexpr int kPlainChunksMin = 2;
constexpr int kPlainChunksMax = 3;
constexpr int kBigChunksMin = 5;
constexpr int kBigChunksMax = 7;
constexpr int kChunkVariants = 2;
constexpr float kChunkScatter = 10.0f;

// Chunks, shines and sparks are cosmetic: their draws leave the run's generator alone.
engine::SystemRandom& CosmeticDraws()
{
    static engine::SystemRandom s_Draws;
    return s_Draws;
}
// Both ends are included: the draw is scaled by hi - lo + 1 and truncated. For 2 to 3, a draw of
// 0.4 gives 2 + int(0.8) = 2 and a draw of 0.75 gives 2 + int(1.5) = 3.
int CosmeticInt(int lo, int hi) { return lo + static_cast<int>(CosmeticDraws().NextDouble() * static_cast<double>(hi - lo + 1)); }
float CosmeticFloat(float lo, float hi) { return lo + static_cast<float>(CosmeticDraws().NextDouble()) * (hi - lo); }
constexpr int kMediumHealthPercentage = 60;
constexpr int kLowHealthPercentage = 40;

// Hero digging down
constexpr float kMoveDownAvgLimit = 50.0f;
constexpr float kMoveDownAvgDecay = 0.95f;

// Sounds
constexpr std::string_view kPlayerHitHeadSFX = "capsule_glass_destroy";
constexpr std::string_view kArmFollowLoop = "chaser_onscreen_LOOP";
constexpr std::string_view kArmGrindLoop = "zph_grind_begin_LOOP";
constexpr std::string_view kBlockArmLoop = "enchantress_hit_verava_LOOP";
constexpr std::string_view kArmEnterSFX = "capsule_entrance";
constexpr std::string_view kArmMoveSFX = "side_ridur_enter";
constexpr std::string_view kArmExitSFX = "capsule_exit";
constexpr std::string_view kVeravaBlockImpactSFX = "brassguard_hit_parried";
constexpr int kOneShotGap = 8;

// Drill warnings at the screen edges, by rendered frame
constexpr std::string_view kSmokePuff = "smoke puff";
constexpr std::string_view kWarningDebris = "warning debris";
constexpr std::string_view kRidurSpark = "ridur spark";
// The two sides are four frames apart so that a double tell does not puff in unison. With smoke
// every 11 frames, the right side fires on frames 0 and 11 and the left on 7 and 18.
constexpr int kRightTellOffset = 0;
constexpr int kLeftTellOffset = 4;
constexpr float kTellSpread = 16.0f;
constexpr int kSmokeEvery = 11;
constexpr int kDebrisEvery = 5;
constexpr int kSparkEvery = 7;

constexpr float kNextPhaseDamage = 10000.0f;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Under the default rounding mode ties go to the even neighbour: 12.5 becomes 12 and 13.5 becomes
// 14. std::round would give 13 and 14, so swapping it in would change the slot count on the health
// bar for odd health.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

} // namespace

// Falls back to default-constructed settings when no instance is enabled, so callers can hold the
// reference without a null check. The error is logged once, however often this is called.
const EnchantressMoveSettings& Enchantress::Settings()
{
    if (const EnchantressMoveSettings* settings = EnchantressMoveSettings::Instance()) return *settings;
    static const EnchantressMoveSettings fallback;
    static bool logged = false;
    if (!logged) {
        logged = true;
        engine::Log::Error("enchantress: no move settings are enabled; the defaults stand in");
    }
    return fallback;
}

// Life cycle

void Enchantress::OnAwake() { s_Instance = this; }

void Enchantress::OnStart() { SetUp(); }

// Clears the shared pointer only while it still points here, so destroying an older boss does not
// wipe out one that has since woken and registered itself.
void Enchantress::OnDestroy()
{
    if (s_Instance == this) s_Instance = nullptr;
}

// The loops are played through SoundManager rather than by this object, so they have to be faded
// out explicitly. Setting each count to zero also lets the next positive count start its loop
// again.
void Enchantress::OnDisable()
{
    SetArmFollowLoopCount(0);
    SetArmGrindLoopCount(0);
    SetBlockArmLoopCount(0);
}

// Reached from OnStart or earlier from OnPlayerEnteredRoom, whichever comes first;
// m_HasExecutedStart makes the second call do nothing. The flag is set at the very end, and
// OnPhysicsUpdate stays idle until then, so no step runs on a half-placed body.
void Enchantress::SetUp()
{
    if (m_HasExecutedStart) return;
    StateMachine::StateMap states = {
        {std::string(kEnter), std::make_shared<E_Enter>(*this)},
        {std::string(kThink), std::make_shared<E_Think>(*this)},
        {std::string(kClawAttack), std::make_shared<E_ClawAttack>(*this)},
        {std::string(kCrystalAttack), std::make_shared<E_CrystalAttack>(*this)},
    };
    m_StateMachine = std::make_unique<StateMachine>(states, kEnter);
    Enemy* enemy = m_Enemy.Get();
    engine::SceneObject& body = GetObject();
    // From now on she lives in world space: the shaft scrolls under her, not with her.
    body.SetParent(nullptr, true);
    const CameraController* camera = CameraController::Instance();
    if (enemy && enemy->m_Level) {
        const float a = enemy->m_Level->GetObject().Position().y - kHeadBelowLevelTop;
        float b = a - m_CamDistanceAboveHead;
        // Takes the lower of two head heights, which makes the camera distance the larger of its
        // configured value and HEIGHT - 76. With a HEIGHT of 240 and a configured distance of 100,
        // b drops to a - 164 and m_CamDistanceAboveHead becomes 164.
        if (camera && a - camera->HEIGHT + kScreenMarginBelowHead < b) b = a - camera->HEIGHT + kScreenMarginBelowHead;
        m_CamDistanceAboveHead = a - b;
        const float x = camera ? camera->GetObject().Position().x : body.Position().x;
        const engine::Vec3 head = m_Head ? m_Head->Position() : body.Position();
        const engine::Vec3 from = body.Position();
        // The body is shifted by the gap between the head and its goal, not placed on the goal, so
        // the head itself lands at the camera's x and at height b whatever its offset within the
        // body.
        body.SetPosition(engine::Vec3{from.x + (x - head.x), from.y + (b - head.y), from.z});
    }
    if (m_FlameTileParent) {
        const engine::Vec3 at = m_FlameTileParent->Position();
        const float headY = m_Head ? m_Head->Position().y : body.Position().y;
        // Puts the flames one HEIGHT below the height that UpdateCamera locks the camera to. This
        // needs the final m_CamDistanceAboveHead and the moved head, so it has to follow the
        // placement above.
        m_FlameTileParent->SetPosition(engine::Vec3{at.x, headY + m_CamDistanceAboveHead - (camera ? camera->HEIGHT : 0.0f), at.z});
    }
    // The full-health reference for IsBelowPercentageHealth. It stays 0 without an enemy, and the
    // percentage checks then answer false.
    m_StartingHealth = enemy ? enemy->m_Health : 0.0f;
    // Starting with the target at the body's own height keeps her still; any other value would
    // make the first fixed steps drift towards it.
    m_TargetY = body.Position().y;
    CreateMist();
    if (Animated* weakpoint = m_HeadWeakpointSprite.Get()) {
        Enchantress* self = this;
        // Registered before the first play so that the end of the first idle pass already reaches
        // OnWeakpointIdleEnd, which chooses the next animation.
        weakpoint->SetEndOfAnimDelegate(kWeakpointIdle, [self] { self->OnWeakpointIdleEnd(); });
        weakpoint->PlayAnimation(kWeakpointIdle, true);
    }
    // Seeds the height that OnPhysicsUpdate subtracts from. Without it the first step would count
    // the hero's whole y coordinate as movement.
    if (Player* hero = StageController::CurrentHero()) m_PlayerYLast = hero->GetObject().Position().y;
    BossRavadaVuzazi::CreateForFight(*this);
    m_HasExecutedStart = true;
}

// Turns on what belongs to the fight proper: vines, filter, health bar and music. It takes effect
// once; later calls return at the guard, so the bad news event and the bar's slots are not set up
// twice.
void Enchantress::InitialiseAfterEnter()
{
    if (m_InitialisedAfterEnter) return;
    // The vines stay away while the developer hops the ally about.
    const BossRavadaVuzazi* ally = BossRavadaVuzazi::Instance();
    if (!EnchantressCreepingVines::Instance() && !(ally && ally->DEBUG_JUMP)) EnchantressCreepingVines::Create();
    if (CameraController* camera = CameraController::Instance()) EnchantressFilter::SwitchOn(*camera);
    if (Enemy* enemy = m_Enemy.Get(); enemy) {
        if (UICanvas* canvas = UICanvas::UI()) {
            canvas->ShowBossHealthBar();
            // One slot stands for two points of health: 60 health gives 30 slots. The fill below
            // is passed in plain health points instead, so the two calls use different units.
            canvas->UpdateBossHealthTotalSlots(RoundHalfEven(enemy->m_Health * 0.5f), 0,
                                               RoundHalfEven(enemy->HealthWithoutZirovemare * 0.5f));
            canvas->UpdateBossHealthBar(static_cast<int>(enemy->m_Health));
        }
    }
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(true);
    BossRoomEvents* room = m_BossRoomEvents.Get();
    // Kept for the rest of the fight because UpdateVerticalMovement will not end a recoil until
    // the bad news has hit, if the player carries any.
    m_PlayerHasBadNews = BossRoomEvents::PlayerHasBadNews();
    if (m_PlayerHasBadNews && room) room->DoBadNews();
    if (room) room->IntroHasEnded = true;
    m_InitialisedAfterEnter = true;
}

// The room can report the player before this object has started, so the state machine is built on
// demand. After that GetState finds the enter state and passes the event on, even if another state
// is current.
void Enchantress::OnPlayerEnteredRoom()
{
    if (!m_StateMachine) SetUp();
    if (auto* enter = dynamic_cast<E_Enter*>(m_StateMachine->GetState(kEnter))) enter->OnPlayerEnter();
}

void Enchantress::ChangeState(std::string_view state)
{
    if (m_StateMachine) m_StateMachine->ChangeState(state);
}

// Fixed step

void Enchantress::OnPhysicsUpdate()
{
    if (!m_HasExecutedStart) return;
    Enemy* enemy = m_Enemy.Get();
    // The enemy's level is overwritten only when the tracker has one, so the last known level
    // stays in place while she is between levels.
    if (const TrackCurrentLevel* track = GetObject().GetComponent<TrackCurrentLevel>(); track && track->m_CurrentLevel && enemy) {
        enemy->m_Level = track->m_CurrentLevel;
    }
    // Captured-boss crystals join the lattice only once the fight has run a while.
    if (CrystalContThreatGenerator* generator = CrystalContThreatGenerator::Instance(); generator && !generator->CanSpawnGemboreCrystals()) {
        m_GemboreCrystalStartTimer += static_cast<float>(engine::Time::FixedDeltaTime());
        // The wait is five spawn intervals, counted in fixed time: with an interval of 3 seconds
        // the crystals are released after 15. Once released, the outer condition fails and the
        // timer stops growing.
        if (m_GemboreCrystalStartTimer >= kGemboreStartIntervals * generator->GetSpawnInterval()) generator->SetCanSpawnGemboreCrystals(true);
    }
    if (engine::Collider* weakpoint = m_HeadWeakpoint.Get()) {
        const CameraController* camera = CameraController::Instance();
        // The collider is off while the head top is more than 32 units below the screen, so shots
        // cannot reach a weak point the player has no sight of. OnTakeHit applies the same margin
        // to hits that still get through.
        weakpoint->SetEnabled(!camera || HeadTop().y >= camera->GetScreenBottom() - kWeakpointBelowScreen);
    }
    // Counts down the window opened by each weak point hit. When it reaches zero the hits are
    // forgotten, so the next one is again a first hit with the shortest recoil.
    if (m_TimeSinceLastRecoilHit > 0 && --m_TimeSinceLastRecoilHit == 0) m_RecoilHitCount = 0;

    // Vertical movement comes first because the head rides on the body, and the horizontal step
    // then changes x while keeping the height it has just reached. Digging marks and attack states
    // follow, so both work from this step's position.
    UpdateVerticalMovement();
    UpdateHorizontalMovement();
    EnchantressPreventDiggingUnderHead::MarkAll(GetObject(), enemy && enemy->m_Level ? enemy->m_Level->FrontGrid() : nullptr);
    if (m_StateMachine) m_StateMachine->OnFixedUpdate();
    UpdateRidurTells();

    if (Player* hero = StageController::CurrentHero()) {
        const float y = hero->GetObject().Position().y;
        // A leaky sum of downward movement. Upward steps cancel it but cannot lift it above zero.
        // For a hero falling 2 units a step it settles where (avg - 2) * 0.95 = avg, at -38, which
        // gives a scale of 0.76. The decay comes after the clamp, so the sum goes no lower than
        // -47.5 and the scale no higher than 0.95.
        m_PlayerMoveDownAvg = std::clamp(m_PlayerMoveDownAvg + (y - m_PlayerYLast), -kMoveDownAvgLimit, 0.0f) * kMoveDownAvgDecay;
        PlayerMovingDownScale = std::min(1.0f, std::fabs(m_PlayerMoveDownAvg) / kMoveDownAvgLimit);
        m_PlayerYLast = y;
    }
}

// Has two modes. In RECOIL she heads for the target at the recoil's own speed and skips the
// obstacle checks; otherwise she eases at the static speed and looks for terrain at her target now
// and then.
void Enchantress::UpdateVerticalMovement()
{
    const engine::Vec3 at = GetObject().Position();
    if (curMovementState == VER_MOVE_STATE::RECOIL) {
        const float speed = CurRecoilInfo ? CurRecoilInfo->m_RecoilSpeed : kBigRecoilSpeed;
        const float y = Utilities::LimitedLerp(at.y, m_TargetY, speed, kMaxMovePerStep);
        SetPositionWithoutMovingArms({at.x, y, at.z});
        const BossRoomEvents* room = m_BossRoomEvents.Get();
        const bool badNewsDone = !m_PlayerHasBadNews || (room && room->BadNewsHasHitBoss);
        // Arrival alone is not enough when the player carries bad news: she stays in RECOIL at the
        // target until it has hit her. With no bad news the second condition is true from the
        // start.
        if (std::fabs(y - m_TargetY) < kArrivedDistance && badNewsDone) EndRecoil();
        return;
    }
    const StageController* stage = StageController::Instance();
    if (stage && stage->Timer() % kObstacleCheckTicks == 0 && !m_IsMovingTargetYOutOfObstacle) MoveTargetYOutOfObstacle(GetTargetX());
    // The flag marks a descent in progress and suspends the periodic obstacle check until she is
    // within one unit of the target. The gap of 4 keeps small leftovers of the easing from raising
    // it.
    if (m_TargetY < at.y - kMovingOutOfObstacleGap) m_IsMovingTargetYOutOfObstacle = true;
    const float y = Utilities::LimitedLerp(at.y, m_TargetY, kStaticLerp, kMaxMovePerStep);
    if (std::fabs(y - m_TargetY) < kArrivedDistance) m_IsMovingTargetYOutOfObstacle = false;
    SetPositionWithoutMovingArms({at.x, y, at.z});
}

// Restores what TryRecoil took away: mist, if it was left behind, and flame tiles. The lane is
// chosen before the switch to STATIC. CurRecoilInfo is left in place, so after a recoil to a
// waypoint m_WaitForBop still holds, and TryRecoil and CanAttackRavadaVuzazi keep reading it while
// she waits.
void Enchantress::EndRecoil()
{
    CreateMist();
    if (m_FlameTileParent) m_FlameTileParent->SetActive(true);
    if (CurRecoilInfo && CurRecoilInfo->m_CurWaypoint) {
        curHorizontalMovementState = CurRecoilInfo->m_CurWaypoint->horizontalState;
    } else if (CurRecoilInfo && CurRecoilInfo->m_PickRandomHorizontalPosition) {
        // One of the two other lanes.
        const int step = engine::Random::Range(1, 3);
        // Adding 1 or 2 modulo 3 cannot return the current lane. From lane 2, a step of 1 gives 0
        // and a step of 2 gives 1. This relies on the three lanes having the values 0 to 2.
        curHorizontalMovementState = static_cast<HORIZONTAL_MOVEMENT_STATE>((static_cast<int>(curHorizontalMovementState) + step) % 3);
    }
    SetCurMovementState(VER_MOVE_STATE::STATIC);
}

void Enchantress::UpdateHorizontalMovement()
{
    engine::SceneObject* head = m_Head.Get();
    if (!head) return;
    const float target = GetTargetX();
    // Below the screen nobody sees her, so she jumps straight to the lane instead of sliding, and
    // is already in place when she comes back into view.
    const float x = IsWholeBodyOffscreen() ? target : Utilities::LimitedLerp(head->Position().x, target, kLaneLerp, kMaxLaneMovePerStep);
    SetHorizontalPosition(x);
}

void Enchantress::SetPositionWithoutMovingArms(engine::Vec3 position)
{
    // Arms are not built into the fight yet: they travel with the body.
    GetObject().SetPosition(position);
}

void Enchantress::SetHorizontalPosition(float x)
{
    engine::SceneObject* head = m_Head.Get();
    if (!head) return;
    const engine::Vec3 at = head->Position();
    head->SetPosition(engine::Vec3{x, at.y, at.z});
    // The head moves sideways within the body, so the enemy's centre offset has to follow it;
    // otherwise the centre would stay with the body while the head is in another lane.
    if (Enemy* enemy = m_Enemy.Get()) enemy->m_CenterOffset.x = head->LocalPosition().x;
}

// Besides storing the state, this carries out the work of leaving and entering it. Entering STATIC
// sets the target to the current height, dropping any distance still to go, even when she was
// already static. RECOIL leaves m_TargetY alone, which lets TryRecoil set it beforehand.
void Enchantress::SetCurMovementState(VER_MOVE_STATE state)
{
    if (state != curMovementState) {
        if (state == VER_MOVE_STATE::ATTACKING_VERAVA || state == VER_MOVE_STATE::STATIC) m_IsMovingTargetYOutOfObstacle = false;
        if (curMovementState == VER_MOVE_STATE::ATTACKING_VERAVA) {
            // Stopped first, so the blocked arms see the push is over.
            curMovementState = state;
            StopAttackingVerava();
        }
    }
    curMovementState = state;
    // Contact attacks are off for the whole recoil and come back when STATIC is entered below.
    if (state == VER_MOVE_STATE::RECOIL && m_AttackTrigger) m_AttackTrigger->SetEnabled(false);
    if (state == VER_MOVE_STATE::STATIC) {
        m_TargetY = GetObject().Position().y;
        if (m_AttackTrigger) m_AttackTrigger->SetEnabled(true);
    }
}

void Enchantress::StartAttackingVerava()
{
    LastAttackVeravaTime = static_cast<int>(engine::Time::FrameCount());
    // The baseline for the block: TryRecoil ignores ordinary hits during the push until she has
    // lost m_MaxHealthLostAttackingVerava from this value.
    m_HealthAtStartOfBlock = m_Enemy ? static_cast<int>(m_Enemy->m_Health) : 0;
    if (curMovementState != VER_MOVE_STATE::ATTACKING_VERAVA) m_IsMovingTargetYOutOfObstacle = false;
    curMovementState = VER_MOVE_STATE::ATTACKING_VERAVA;
}

// Ends the ally's block, gives up one count of the block loop and pulls back whichever arms are
// still held in BLOCKED_SIDE. The count cannot go negative, as SetLoopCount stores at least zero.
void Enchantress::StopAttackingVerava()
{
    if (IEnchantressAlly* ally = IEnchantressAlly::Instance()) ally->EndBlock();
    SetBlockArmLoopCount(blockArmLoopCount - 1);
    for (bool right : {false, true}) {
        if (EnchantressArm* arm = Arm(right); arm && arm->m_CurAsyncState == EnchantressArm::ASYNC_STATE::BLOCKED_SIDE) {
            arm->AsyncRetractFromSidePunch(true);
        }
    }
}

void Enchantress::ReturnToStaticAfterBlock()
{
    // A recoil already under way must keep its target. Going to STATIC here would set m_TargetY to
    // the current height and stop her partway.
    if (curMovementState != VER_MOVE_STATE::RECOIL) SetCurMovementState(VER_MOVE_STATE::STATIC);
}

void Enchantress::OnArmHitVerava() { SoundManager::Play(kVeravaBlockImpactSFX, 0.7f, false, kOneShotGap, false, 1.0f, 128); }

void Enchantress::ArmEnterSFX() { SoundManager::Play(kArmEnterSFX, 0.3f, false, kOneShotGap, false, 1.0f, 100); }
void Enchantress::ArmMoveSFX() { SoundManager::Play(kArmMoveSFX, 0.6f, false, kOneShotGap, false, 1.0f, 100); }
void Enchantress::ArmExitSFX() { SoundManager::Play(kArmExitSFX, 0.3f, false, kOneShotGap, false, 1.0f, 100); }

void Enchantress::OnFreeze()
{
    Paused = true;
    for (bool right : {false, true}) {
        if (EnchantressArm* arm = Arm(right)) arm->OnFreeze();
    }
}

void Enchantress::OnUnfreeze()
{
    Paused = false;
    for (bool right : {false, true}) {
        if (EnchantressArm* arm = Arm(right)) arm->OnUnfreeze();
    }
}

// Clears an arm's updates and async work before sending it home, so nothing queued earlier moves
// it again. The crystal state is told afterwards if this was the arm it was holding, as it would
// otherwise go on counting on it.
void Enchantress::StopArmAttacking(EnchantressArm& arm)
{
    arm.RemoveAllUpdates(true);
    arm.StopAsyncState();
    arm.MoveBackToDefault();
    if (EnchantressState* holding = CrystalState(); holding && holding->HoldingArm() == &arm) holding->OnHoldingArmStopped();
}

// Prefers the running state when its key is the crystal attack and otherwise looks it up by name.
// It can therefore return a state that is not active, and a caller that cares must compare it with
// the current state, as CancelAttacksAfterRecoil does.
EnchantressState* Enchantress::CrystalState() const
{
    if (!m_StateMachine) return nullptr;
    if (auto* current = dynamic_cast<EnchantressState*>(m_StateMachine->GetCurrentState()); current && current->Key() == kCrystalAttack) {
        return current;
    }
    return dynamic_cast<EnchantressState*>(m_StateMachine->GetState(kCrystalAttack));
}

void Enchantress::StopAttackOnSide(EnchantressArm::Side side)
{
    for (bool right : {false, true}) {
        const bool wanted = side == EnchantressArm::Side::BOTH || (side == EnchantressArm::Side::RIGHT) == right;
        if (EnchantressArm* arm = Arm(right); arm && wanted) {
            StopArmAttacking(*arm);
            // The edge warning for that side is ended too, since the attack it announces will no
            // longer come.
            OnRidurInTellEnd(right ? EnchantressArm::Side::RIGHT : EnchantressArm::Side::LEFT);
        }
    }
}

// A crystal attack is always dropped. Of the claw attacks, LEFT_UP and RIGHT_UP are the ones
// dropped, and not once the arm is moving in world space; side attacks run on through the recoil.
void Enchantress::CancelAttacksAfterRecoil()
{
    using ATTACK = E_ClawAttack::ATTACK;
    if (!m_StateMachine) return;
    State* current = m_StateMachine->GetCurrentState();
    if (EnchantressState* crystal = CrystalState(); crystal && current == crystal) {
        if (const EnchantressArm* arm = crystal->HoldingArm()) StopAttackOnSide(arm->m_Side);
        ChangeState(kThink);
        return;
    }
    const auto* claw = dynamic_cast<const E_ClawAttack*>(current);
    if (!claw || (claw->m_CurAttack != ATTACK::LEFT_UP && claw->m_CurAttack != ATTACK::RIGHT_UP)) return;
    const bool right = claw->m_CurAttack == ATTACK::RIGHT_UP;
    EnchantressArm* arm = Arm(right);
    if (!arm || arm->IsMovingInWorldSpace()) return;
    StopAttackOnSide(arm->m_Side);
    ChangeState(kThink);
}

void Enchantress::OnRidurInTellStart(E_ClawAttack::ATTACK a)
{
    using ATTACK = E_ClawAttack::ATTACK;
    if (a == ATTACK::LEFT_SIDE || a == ATTACK::DOUBLE_SIDE) m_RidurTellLeft = true;
    if (a == ATTACK::RIGHT_SIDE || a == ATTACK::DOUBLE_SIDE) m_RidurTellRight = true;
}

// Draws warnings at the screen edge for each side whose flag is set, at the height of that side's
// arm, or of the body if there is no arm. The flags stay up until OnRidurInTellEnd lowers them.
void Enchantress::UpdateRidurTells()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera || (!m_RidurTellLeft && !m_RidurTellRight)) return;
    const int n = static_cast<int>(engine::Time::FrameCount());
    // Cosmetic: the spread draws on the system generator.
    auto at = [&](bool right, float x) {
        const EnchantressArm* arm = Arm(right);
        const float y = arm ? arm->GetObject().Position().y : GetObject().Position().y;
        return engine::Vec2{x, y + Utilities::srand(-kTellSpread, kTellSpread)};
    };
    if (m_RidurTellRight) PlayRidurEffects(kRightTellOffset, n, at(true, camera->GetScreenRight()), {1.0f, 0.0f});
    if (m_RidurTellLeft) PlayRidurEffects(kLeftTellOffset, n, at(false, camera->GetScreenLeft()), {1.0f, 0.0f});
}

void Enchantress::PlayRidurEffects(int offset, int frameCounter, engine::Vec2 pos, engine::Vec2 dir)
{
    const int m = offset + frameCounter;
    if (m % kSmokeEvery == 0) ObjectPool::CreateIfPooled(kSmokePuff, 0, {pos.x, pos.y, 0.0f});
    if (m % kDebrisEvery == 0) {
        // The position itself is moved here, so when debris and spark fall on the same count, such
        // as 35, the spark starts from the debris point. With the direction (1, 0) used by both
        // callers, the scatter is horizontal.
        pos = {pos.x + dir.x * Utilities::srand(-kTellSpread, kTellSpread),
               pos.y + dir.y * static_cast<float>(Utilities::srand(-16, 16))};
        const WarningDebris::LookOnlyScope lookOnly;
        if (engine::SceneObject* debris = ObjectPool::CreateIfPooled(kWarningDebris, 0, {pos.x, pos.y, 0.0f})) {
            if (WarningDebris* d = debris->GetComponent<WarningDebris>()) d->SetVel(Utilities::srand(-2.0f, 2.0f), Utilities::srand(-4.0f, -2.0f));
        }
    }
    if (m % kSparkEvery == 0) {
        float ox = dir.x * Utilities::srand(-kTellSpread, kTellSpread);
        float oy = dir.y * static_cast<float>(Utilities::srand(-16, 16));
        if (ox == 0.0f) ox = static_cast<float>(Utilities::srand(0, 12));
        // The callers pass a zero y direction, so this replacement is what gives the sparks their
        // height: 0 to 12 units upwards. Both components may still be zero, hence the length test
        // before dividing below.
        if (oy == 0.0f) oy = static_cast<float>(Utilities::srand(0, 12));
        const engine::Vec2 offsetDir{ox, oy};
        const float length = std::sqrt(ox * ox + oy * oy);
        const engine::Vec2 unit = length > 1e-5f ? engine::Vec2{ox / length, oy / length} : engine::Vec2{};
        if (engine::SceneObject* spark = ObjectPool::CreateIfPooled(kRidurSpark, 0, {pos.x + offsetDir.x, pos.y + offsetDir.y, 0.0f})) {
            if (Spark* s = spark->GetComponent<Spark>()) s->Init(unit);
        }
    }
}

void Enchantress::OnRidurInTellEnd(EnchantressArm::Side s)
{
    using Side = EnchantressArm::Side;
    if (s == Side::LEFT || s == Side::BOTH) m_RidurTellLeft = false;
    if (s == Side::RIGHT || s == Side::BOTH) m_RidurTellRight = false;
}

// Queries

engine::Vec3 Enchantress::HeadTop() const
{
    if (m_HeadTop) return m_HeadTop->Position();
    return m_Head ? m_Head->Position() : GetObject().Position();
}

// Tests the bottom edge alone, and padding widens the accepted area downwards: with a padding of
// 32, a head top 20 units below the screen still counts. Without a camera the answer is true, so
// hits are not refused for want of one.
bool Enchantress::IsOnscreen(float padding) const
{
    const CameraController* camera = CameraController::Instance();
    return !camera || HeadTop().y > camera->GetScreenBottom() - padding;
}

// Judges by the left arm for both sides, taking 84 units above its position as her highest point.
// With the body at -100 and the arm at local 0 that point is -16, so she is off screen while the
// bottom edge is at 0.
bool Enchantress::IsWholeBodyOffscreen() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const float armY = m_LeftArm ? m_LeftArm->LocalPosition().y : 0.0f;
    return GetObject().Position().y + armY + kArmReachBelowBody < camera->GetScreenBottom();
}

bool Enchantress::IsBelowPercentageHealth(int percentage) const
{
    if (!m_Enemy || m_StartingHealth <= 0.0f) return false;
    // The comparison is strict: 40 of 100 health is not below 40 percent, 39 is.
    return m_Enemy->m_Health / m_StartingHealth * 100.0f < static_cast<float>(percentage);
}

// The ally is left alone during a recoil and also after one that led to a waypoint, for as long as
// that recoil's record is the current one.
bool Enchantress::CanAttackRavadaVuzazi() const
{
    if (curMovementState == VER_MOVE_STATE::RECOIL) return false;
    return !(CurRecoilInfo && CurRecoilInfo->m_WaitForBop);
}

float Enchantress::GetTargetX() const
{
    const CameraController* camera = CameraController::Instance();
    const float x = camera ? camera->GetObject().Position().x : GetObject().Position().x;
    switch (curHorizontalMovementState) {
    case HORIZONTAL_MOVEMENT_STATE::LEFT: return x - kLaneOffset;
    case HORIZONTAL_MOVEMENT_STATE::RIGHT: return x + kLaneOffset;
    case HORIZONTAL_MOVEMENT_STATE::MIDDLE: break;
    }
    return x;
}

// Returns a body height, not a head height: the offset from body to head top is taken off so that
// the head top lands on the waypoint. With the level at -1000, the point at 100 and the head top
// 60 above the body, the result is -960.
float Enchantress::GetWayPointY(const Level& level, const Level::WayPoint& wayPoint) const
{
    return level.GetObject().Position().y + wayPoint.position.y - (HeadTop().y - GetObject().Position().y);
}

Level* Enchantress::CurrentStageLevel() const
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_CurrentLevel) return stage->m_CurrentLevel;
    return m_Enemy ? m_Enemy->m_Level : nullptr;
}

bool Enchantress::IsInBopStage() const
{
    const Level* level = CurrentStageLevel();
    return CurRecoilInfo && CurRecoilInfo->m_CurWaypoint && level && Contains(level->m_LevelName, "bop");
}

// Returns null when the arm object is absent or lacks the component, which is why callers test the
// result before using it.
EnchantressArm* Enchantress::Arm(bool rightArm) const
{
    engine::SceneObject* arm = rightArm ? m_RightArm.Get() : m_LeftArm.Get();
    return arm ? arm->GetComponent<EnchantressArm>() : nullptr;
}

bool Enchantress::IsArmAbleToAttack(bool rightArm) const
{
    const EnchantressArm* arm = Arm(rightArm);
    return arm && arm->IsAbleToDoAttack();
}

// Queues one punch from each side for the think state, right side first by default. It reads the
// current state and last attack to settle the order, so TryRecoil calls it before
// CancelAttacksAfterRecoil, which may switch to the think state.
void Enchantress::ChainClawAttacksAfterRecoil()
{
    using ATTACK = E_ClawAttack::ATTACK;
    if (!m_StateMachine) return;
    auto* think = dynamic_cast<E_Think*>(m_StateMachine->GetState(kThink));
    if (!think) return;
    E_Think::ClawAttackChain chain{{ATTACK::RIGHT_SIDE, ATTACK::LEFT_SIDE}, true};
    const auto* claw = dynamic_cast<const E_ClawAttack*>(m_StateMachine->GetState(kClawAttack));
    const bool lastWasRight = claw && m_StateMachine->GetCurrentState() == claw && claw->m_LastAttack == ATTACK::RIGHT_SIDE;
    // Otherwise the free arm goes first when only the right one is still out.
    const EnchantressArm* left = Arm(false);
    const EnchantressArm* right = Arm(true);
    const bool onlyRightBusy = right && right->IsAsync() && !(left && left->IsAsync());
    // A single swap even if both conditions hold. After a right side attack, or with the right arm
    // alone still busy, the left goes first, giving the right arm time to return.
    if (lastWasRight || onlyRightBusy) std::swap(chain.clawAttacks[0], chain.clawAttacks[1]);
    think->DoClawAttackChain(std::move(chain));
}

// Obstacles

bool Enchantress::IsObstacle(engine::Vec2 point)
{
    const Level* level = TrackCurrentLevel::GetLevelAtPosition(point);
    const TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!grid) return false;
    const engine::Vec3 origin = level->GetObject().Position();
    // Tile cells are counted from the level's own origin, so the world point is made relative
    // first. A point outside any level, or in a level without a front grid, counts as free.
    const Int2 cell = TileGrid::GridPositionFromPosition({point.x - origin.x, point.y - origin.y});
    if (grid->GetAutoTileWithinLevel(cell.x, cell.y) || (grid->IsInside(cell.x, cell.y) && grid->GetGenericTile(cell.x, cell.y))) return true;
    // Platforms are recorded as a property on even cells, so the cell is mapped to its even one
    // before the lookup; asking at an odd cell would miss them.
    const Int2 even = Extensions::MakeEven(cell);
    return grid->IsInside(even.x, even.y) && grid->GetPropertyWithinLevel(even.x, even.y, TileGrid::TOD_PLATFORM);
}

// Probes one point half a weak point below the target, then ten points going up in tile steps from
// half a weak point above it. With a half height of 8 they lie at -8 and at +8 to +152, which
// covers the column the body occupies above its target.
bool Enchantress::IsInObstacleAtTargetY(float xPos) const
{
    float e = 0.0f;
    if (const engine::Collider* weakpoint = m_HeadWeakpoint.Get()) e = weakpoint->Bounds().height * 0.5f;
    if (IsObstacle({xPos, m_TargetY - e})) return true;
    for (int k = 0; k < kObstacleProbesUp; ++k) {
        if (IsObstacle({xPos, m_TargetY + e + kTile * static_cast<float>(k)})) return true;
    }
    return false;
}

// The search goes downwards, away from the hero, one tile at a time. If all 50 moves still hit
// terrain, the last height is kept.
void Enchantress::MoveTargetYOutOfObstacle(float xPos)
{
    for (int i = 0; i < kMaxObstacleMoves && IsInObstacleAtTargetY(xPos); ++i) m_TargetY -= kTile;
}

// Hits and recoil

void Enchantress::OnTakeHit(Enemy::TakeHitData* data)
{
    Enemy* enemy = m_Enemy.Get();
    if (!data || !enemy) return;
    for (const engine::Collider* collider : enemy->m_LastContactedColliders) {
        if (!collider || &collider->GetObject() != m_HeadWeakpointObject.Get()) continue;
        if (IsOnscreen(kWeakpointBelowScreen)) {
            TryRecoil(false);
        } else {
            data->BlockHit();
        }
        return;
    }
    // A hit on an arm's weak point turns it off a while; the hit itself lands.
    for (bool right : {false, true}) {
        const engine::SceneObject* weakpoint = right ? m_RightArmWeakpointObject.Get() : m_LeftArmWeakpointObject.Get();
        if (!weakpoint) continue;
        for (const engine::Collider* collider : enemy->m_LastContactedColliders) {
            if (!collider || &collider->GetObject() != weakpoint) continue;
            if (EnchantressArm* arm = Arm(right)) arm->OnPlayerHitArm();
            return;
        }
    }
}

void Enchantress::OnNextPhase()
{
    if (Enemy* enemy = m_Enemy.Get()) enemy->TakeHit(false, kNextPhaseDamage, nullptr, nullptr, false, false, false, nullptr, nullptr);
}

int Enchantress::GetNumTilesForBigRecoil() const
{
    const CameraController* camera = CameraController::Instance();
    const float halfHeight = camera ? camera->HEIGHT : 0.0f;
    // Adds tiles on tall views, up to ten. With a HEIGHT of 240 the left side is 288, which
    // exceeds 240, 256 and 272 but not 288, so i ends at 3. At 192 or less it stays 0.
    int i = 0;
    while (i < kMaxBigRecoilExtraTiles && halfHeight + kBigRecoilHalfViewMargin > kTile * static_cast<float>(i + 1) + kBigRecoilViewBase) ++i;
    if (IsBelowPercentageHealth(kLowHealthPercentage)) return i + m_NumTilesForBigRecoil + m_NumTilesLowHealthIncrease;
    if (IsBelowPercentageHealth(kMediumHealthPercentage)) return i + m_NumTilesForBigRecoil + m_NumTilesMediumHealthIncrease;
    return i + m_NumTilesForBigRecoil;
}

// Decides whether a hit or a flame burn pushes her back, how far, and what else happens with it.
// Values that depend on the old recoil and movement state are read first, because the record is
// replaced partway and the state is changed at the end.
void Enchantress::TryRecoil(bool playerHurtFromFlames)
{
    Enemy* enemy = m_Enemy.Get();
    if (!playerHurtFromFlames) {
        // Counted before the check below, so hits that cause no recoil still bring the third hit,
        // and with it the big recoil, closer.
        ++m_RecoilHitCount;
        m_TimeSinceLastRecoilHit = kRecoilHitWindowSteps;
    }
    const Level* level = CurrentStageLevel();
    const bool bopLevel = level && Contains(level->m_LevelName, "bop");
    const bool waitsForBop = CurRecoilInfo && CurRecoilInfo->m_WaitForBop;
    const bool attacking = curMovementState == VER_MOVE_STATE::ATTACKING_VERAVA;
    const int health = enemy ? static_cast<int>(enemy->m_Health) : 0;
    // During the push against the block she yields once enough health is gone: starting at 100
    // with a limit of 20, hits are ignored down to 81 and count from 80. A bop level or a pending
    // bop lifts the limits while her head is on screen.
    const bool allowed = playerHurtFromFlames || curMovementState == VER_MOVE_STATE::STATIC || curMovementState == VER_MOVE_STATE::RECOIL ||
                         (attacking && m_HealthAtStartOfBlock - m_MaxHealthLostAttackingVerava >= health) ||
                         (waitsForBop && IsOnscreen(0.0f)) || (bopLevel && IsOnscreen(0.0f));
    if (!allowed || !enemy || enemy->m_Health <= 0.0f) return;

    // The third hit within the window makes the recoil big. Otherwise the count is 1 or 2 on the
    // next lines, since flame burns, which do not raise it, are big in any case.
    const bool big = waitsForBop || playerHurtFromFlames || attacking || m_RecoilHitCount > 2 || bopLevel;
    RecoilInfo info;
    const int tiles = big ? GetNumTilesForBigRecoil() : m_RecoilHitCount == 1 ? m_NumTilesFromOneHit : m_NumTilesFromTwoHits;
    auto [distance, waypoint] = SetTargetY(tiles, big);
    info.m_CurWaypoint = waypoint;
    info.m_DistInTiles = static_cast<int>(std::round(distance / kTile));
    // A small hit that finds a waypoint is not plain either: it gets the slower speed, waits for a
    // bop and clears the hit count just like a big one.
    const bool plain = !big && !waypoint;
    if (plain) {
        info.m_RecoilSpeed = kPlainRecoilSpeed;
    } else {
        info.m_RecoilSpeed = kBigRecoilSpeed;
        // Set whenever there is a waypoint, so the next accepted hit at that stop is treated as
        // big.
        info.m_WaitForBop = waypoint.has_value();
        info.m_IsBig = true;
        info.m_PickRandomHorizontalPosition = IsBelowPercentageHealth(kBopPercentage);
        m_RecoilHitCount = 0;
        m_TimeSinceLastRecoilHit = 0;
    }
    CurRecoilInfo = info;
    engine::Log::Info("enchantress: recoil " + std::to_string(info.m_DistInTiles));
    const bool bopWaypoint = waypoint && waypoint->level && Contains(waypoint->level->m_LevelName, "bop");
    // The punches are chained first and the running attack cancelled after, as the chain's order
    // depends on what was running. No punches follow her to a waypoint in a bop level.
    if (!plain && !bopWaypoint) ChainClawAttacksAfterRecoil();
    if (!plain) CancelAttacksAfterRecoil();
    if (!playerHurtFromFlames) {
        if (!plain) SoundManager::Play(kPlayerHitHeadSFX, 0.8f, false, 8, false, 1.0f, 1);
        const float shake = plain ? kPlainShake : kBigShake;
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(shake, shake, 1.3f, 0.82f, 1.0f, false, true);
        SpawnCrystalChunks(m_HeadChunkSpawnPoint ? m_HeadChunkSpawnPoint.Get() : m_Head.Get(),
                           plain ? CosmeticInt(kPlainChunksMin, kPlainChunksMax) : CosmeticInt(kBigChunksMin, kBigChunksMax));
    }
    // A long recoil outruns the mist: it stays behind and fades away.
    if (distance > kMistLeftBehindDistance) {
        if (EnchantressMist* mist = m_EnchantressMistInstance.Get()) {
            mist->GetObject().SetParent(nullptr, true);
            mist->FadeOut();
        }
        m_EnchantressMistInstance = nullptr;
    }
    if (m_FlameTileParent) m_FlameTileParent->SetActive(false);
    // Comes last because it may also end the push against the block, and because the target and
    // CurRecoilInfo must be ready for the next fixed step.
    SetCurMovementState(VER_MOVE_STATE::RECOIL);
}

void Enchantress::OnWeakpointIdleEnd()
{
    Animated* weakpoint = m_HeadWeakpointSprite.Get();
    if (!weakpoint) return;
    // About one idle pass in twenty is followed by a shine, and the arms flash with it.
    if (CosmeticDraws().NextDouble() < kWeakpointShineChance) {
        weakpoint->PlayAnimation(kWeakpointShine, true);
        for (bool right : {false, true}) {
            if (EnchantressArm* arm = Arm(right)) arm->FlashArm();
        }
    } else {
        weakpoint->PlayAnimation(kWeakpointIdle, true);
    }
}

void Enchantress::SpawnCrystalChunks(const engine::SceneObject* spawnPoint, int num)
{
    const engine::Vec3 from = spawnPoint ? spawnPoint->Position() : GetObject().Position();
    for (int i = 0; i < num; ++i) {
        // A point inside the scatter circle: an angle and a square-root radius spread it evenly.
        const float angle = CosmeticFloat(0.0f, 6.2831853f);
        // The square root pushes draws outwards: 0.25 gives a radius of 5, half of the full 10,
        // which matches the quarter of the area lying inside that radius.
        const float r = kChunkScatter * std::sqrt(CosmeticFloat(0.0f, 1.0f));
        const engine::Vec3 at{from.x + r * std::cos(angle), from.y + r * std::sin(angle), from.z};
        const bool flipped = CosmeticDraws().NextDouble() < 0.5;
        bool pooled = false;
        engine::SceneObject* chunk = ObjectPool::CreateIfPooledOrFirst(kCrystalChunk, CosmeticInt(0, kChunkVariants - 1), at, nullptr, pooled);
        if (!chunk) continue;
        if (flipped) {
            const engine::Vec3 scale = chunk->LocalScale();
            // The absolute value keeps a reused chunk that is already mirrored from being turned
            // back; plain negation would undo the flip.
            chunk->SetLocalScale({-std::fabs(scale.x), scale.y, scale.z});
        }
        if (engine::Rigidbody* body = chunk->GetComponent<engine::Rigidbody>()) {
            const float vx = CosmeticFloat(50.0f, 150.0f) * (CosmeticDraws().NextDouble() < 0.5 ? -1.0f : 1.0f);
            body->SetVelocity({vx, CosmeticFloat(150.0f, 200.0f)});
        }
    }
}

// Can be called freely, as existing mist makes it return at once. A template that lacks the
// component is destroyed again, so no stray object stays attached to her.
void Enchantress::CreateMist()
{
    if (m_EnchantressMistInstance) return;
    engine::SceneObject* anchor = m_MistAnchor ? m_MistAnchor.Get() : &GetObject();
    engine::SceneObject* made = engine::Templates::TryInstantiate(m_EnchantressMist, anchor->Position(), anchor);
    if (!made) return;
    EnchantressMist* mist = made->GetComponent<EnchantressMist>();
    if (!mist) {
        engine::Log::Error("enchantress: template \"" + m_EnchantressMist + "\" has no EnchantressMist; no mist");
        engine::Destroy(made);
        return;
    }
    m_EnchantressMistInstance = mist;
    mist->FadeIn();
}

// Sets m_TargetY and returns the distance to it with the waypoint, if one was chosen. The tile
// count is the default; a suitable waypoint in the current level or the ones directly after it
// overrides it, so the distance can differ greatly from the tiles asked for.
std::pair<float, std::optional<Enchantress::RecoilInfo::WayPointInfo>> Enchantress::SetTargetY(int tilesToMove, bool isBigRecoil)
{
    using Info = RecoilInfo::WayPointInfo;
    const float bodyY = GetObject().Position().y;
    const CameraController* camera = CameraController::Instance();
    const float cameraX = camera ? camera->GetObject().Position().x : GetObject().Position().x;
    std::vector<Level*> levels;
    if (Level* current = CurrentStageLevel()) {
        levels.push_back(current);
        for (Level* next : current->m_NextLevels) {
            if (next) levels.push_back(next);
        }
    }
    std::vector<Info> upcoming;
    for (Level* level : levels) {
        for (const Level::WayPoint& point : level->m_WayPoints) {
            // Waypoints must have priority 1 and lie more than one tile below her, which keeps her
            // from being sent up or back to the stop she is already at.
            if (point.priority != 1 || GetWayPointY(*level, point) >= bodyY - kTile) continue;
            const float x = level->GetObject().Position().x + point.position.x;
            HORIZONTAL_MOVEMENT_STATE lane = HORIZONTAL_MOVEMENT_STATE::MIDDLE;
            if (x < cameraX - kWaypointLaneThreshold) lane = HORIZONTAL_MOVEMENT_STATE::LEFT;
            if (x > cameraX + kWaypointLaneThreshold) lane = HORIZONTAL_MOVEMENT_STATE::RIGHT;
            upcoming.push_back({level, point, lane});
        }
    }
    m_TargetY = bodyY - kTile * static_cast<float>(tilesToMove);
    std::optional<Info> chosen;
    auto yOf = [this](const Info& i) { return GetWayPointY(*i.level, i.wayPoint); };
    if (!upcoming.empty()) {
        // A big recoil goes to the highest waypoint below her, the next one on the way down, so
        // none is skipped.
        if (isBigRecoil) {
            const Info* highest = &upcoming.front();
            for (const Info& i : upcoming) {
                if (yOf(i) > yOf(*highest)) highest = &i;
            }
            chosen = *highest;
            m_TargetY = yOf(*highest);
        } else {
            const float tileTarget = m_TargetY;
            // The target is moved clear of terrain just for measuring distances to the waypoints;
            // if none is taken, the plain tile target is put back below.
            MoveTargetYOutOfObstacle(GetTargetX());
            auto nearestOf = [&](auto&& accept) -> const Info* {
                const Info* best = nullptr;
                for (const Info& i : upcoming) {
                    if (!accept(i)) continue;
                    if (!best || std::fabs(yOf(i) - m_TargetY) < std::fabs(yOf(*best) - m_TargetY)) best = &i;
                }
                return best;
            };
            // For a body at 0 and 4 tiles the target is -64. A waypoint at -200 is 136 away,
            // within 240, so it is taken and the returned distance becomes 200 instead of 64.
            // Failing that, the nearest waypoint in the level under the target is used.
            const Info* near = nearestOf([&](const Info& i) { return std::fabs(yOf(i) - m_TargetY) <= kWaypointSnapDistance; });
            if (!near) {
                const Level* under = TrackCurrentLevel::GetLevelAtPosition({cameraX, m_TargetY});
                near = under ? nearestOf([&](const Info& i) { return i.level == under; }) : nullptr;
            }
            if (near) {
                chosen = *near;
                m_TargetY = yOf(*near);
            } else {
                m_TargetY = tileTarget;
            }
        }
    }
    return {std::fabs(bodyY - m_TargetY), chosen};
}

// Frames, camera, defeat

void Enchantress::OnUpdate()
{
    // States run before the camera so that a head moved by them is followed in the same frame.
    if (m_StateMachine) m_StateMachine->OnUpdate();
    UpdateCamera();
}

void Enchantress::UpdateCamera()
{
    CameraController* camera = CameraController::Instance();
    // Once she is beaten the camera stays free: her body lingers through the defeat sequence.
    if (!camera || !m_Head || m_HasDied) return;
    // The limit is renewed every frame from the head's height, so the view can follow her down as
    // she recoils.
    camera->LockMin(m_Head->Position().y + m_CamDistanceAboveHead);
}

void Enchantress::OnDie(Enemy::DeathData* /*data*/)
{
    // Set before the camera is unlocked; without it the next UpdateCamera would lock the view
    // again.
    m_HasDied = true;
    if (ObjectPool* pool = ObjectPool::Instance()) {
        for (engine::Handle<engine::SceneObject>& food : m_SpawnedFood) {
            // Food goes back through the pool. Handles whose object is already gone yield null and
            // are skipped.
            if (engine::SceneObject* object = food.Get()) pool->Remove(*object);
        }
    }
    m_SpawnedFood.clear();
    if (CameraController* camera = CameraController::Instance()) camera->Unlock();
    if (Player* hero = StageController::CurrentHero()) {
        if (FishingRod* rod = FishingRod::Find(*hero); rod && rod->GetObject().ActiveSelf()) rod->EndFishingRod();
    }
}

void Enchantress::StopContinuousThreat()
{
    // Whatever the stage runs (her crystals in the tower) stops with her.
    StageController* stage = StageController::Instance();
    if (!stage) return;
    for (IContinuousThreat* threat : stage->m_ContinuousThreats) {
        if (threat) threat->StopThreat();
    }
    // A room run's fight adds its own generator beside the stage's list.
    if (CrystalContThreatGenerator* crystals = CrystalContThreatGenerator::Instance()) crystals->Stop();
}

// Sounds

void Enchantress::SetLoopCount(int& stored, int count, std::string_view sound, float volume, int priority)
{
    if (count > 0 && stored == 0) {
        SoundManager::Stop(sound);
        SoundManager::Play(sound, volume, true, 8, false, 1.0f, priority);
    } else if (count < 1) {
        if (SoundManager* sounds = SoundManager::Instance()) sounds->FadeOutSound(sound, true);
    }
    // Negative counts are stored as zero; otherwise a surplus decrement would leave -1 and the
    // test for zero above would fail to start the next loop.
    stored = std::max(0, count);
}

void Enchantress::SetArmFollowLoopCount(int count) { SetLoopCount(armFollowLoopCount, count, kArmFollowLoop, 0.2f, 0); }
void Enchantress::SetArmGrindLoopCount(int count) { SetLoopCount(armGrindLoopCount, count, kArmGrindLoop, 0.3f, 1); }
void Enchantress::SetBlockArmLoopCount(int count) { SetLoopCount(blockArmLoopCount, count, kBlockArmLoop, 0.4f, 2); }
