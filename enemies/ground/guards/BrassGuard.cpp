/*
 * Runs a shield-bearing guard in three types as a state machine whose state is read from the
 * current animation. PhysicsUpdate decides on shield, fall, idle or walk, then StepByState sets
 * the speed and picks the next animation, while end-of-animation and frame callbacks finish
 * attacks. Hits arrive in OnTakeHit, which either calls BlockHit or leaves the hit to stand. Lance
 * events keep a separate set of flags that hold the shield up during a slam, and the guard's entry
 * in the shared LanceManager list must be withdrawn once it no longer blocks.
 */
#include "enemies/ground/guards/BrassGuard.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/SnowGlobeLink.hpp"
#include "enemies/framework/VeravaDeflectable.hpp"
#include "enemies/ground/WalkerAutoStep.hpp"
#include "enemies/ground/guards/Anchor.hpp"
#include "enemies/threats/Lance.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
// Reach and speed
constexpr float kHammerVelocity = 110.0f;
constexpr float kIdleAboveHero = 40.0f;   // a hero this much higher is left alone
constexpr int kIdleMinFrames = 19;
// Shortest gap between two turns, counted in PhysicsUpdate steps; it keeps a guard from flipping
// back and forth while the hero crosses over it.
constexpr int kTurnSpacingFrames = 26;
constexpr int kWalkIdleFrom = 31;
constexpr float kHammerIdleReach = 200.0f;
constexpr float kAnchorBackOffRange = 80.0f;
constexpr float kAnchorThrowRange = 140.0f;
constexpr int kWalkBackFrames = 30;
constexpr int kVeravaMinFrames = 11;
constexpr int kVeravaEmptyFrames = 35;
constexpr int kPrepareFrames = 11;
constexpr int kHammerPrepareFrames = 32;
constexpr int kHammerSlamFrames = 7;
constexpr float kLungeSpeed = 220.0f;
constexpr float kAttackSlowdown = 14.0f;
constexpr float kPushSlowdown = 18.0f;
constexpr float kFallDrag = 0.85f;
// The first anchor leaves on the fifth step of the "anchor" animation, later ones every hundredth
// step while that animation goes on.
constexpr int kAnchorFirstDelay = 5;
constexpr int kAnchorInterval = 100;
constexpr float kAnchorAhead = 20.0f;

// Who stands on the shield
constexpr float kOnTopAbove = 15.0f;
constexpr float kOnTopReach = 28.0f;
constexpr float kRangeDrop = 30.0f;   // the hero must be between 60 below and level with the origin

// Hits
constexpr float kDownThrustAbove = 14.0f;
constexpr float kShieldTopShift = 3.0f;
constexpr float kShieldTopLift = 6.0f;
constexpr float kBreakSpreadX = 16.0f;
constexpr float kBreakSpreadY = 6.0f;
// Drill directions are compared by component: at or below -0.5 vertically counts as coming down,
// beyond 0.5 horizontally as coming from the side.
constexpr float kDrillDown = -0.5f;
constexpr float kDrillSide = 0.5f;
constexpr float kDrillSideReachX = 80.0f;
constexpr float kDrillSideReachY = 40.0f;
constexpr float kDrillAboveLow = 16.0f;
constexpr float kDrillAboveHigh = 80.0f;
constexpr float kDrillAboveReach = 24.0f;

// Lances
constexpr float kLanceLineLift = 6.0f;
constexpr float kLanceAboveTop = 4.0f;
constexpr float kLanceBelowTop = 64.0f;
constexpr float kLanceBlockerBox = 32.0f;

// Death
constexpr float kDebrisOffscreenMargin = 32.0f;

void Sound(std::string_view key, float volume)
{
    SoundManager::Play(key, volume);
}

engine::SceneObject* FromPool(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    return pool ? pool->Create(name, 0, at) : nullptr;
}

bool HasLayer(const engine::Collider& c, std::string_view layer)
{
    const int id = engine::Layers::NameToLayer(layer);
    return id >= 0 && c.GetObject().Layer() == id;
}
} // namespace

// ---------------------------------------------------------------- set-up and queries

void BrassGuard::OnStart()
{
    Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr;
    engine::Handle<BrassGuard> self(this);
    // Wraps a callback so that it looks the guard up through a handle when it fires; if the guard
    // is gone by then, nothing happens.
    auto with = [self](auto fn) {
        return [self, fn] {
            if (BrassGuard* g = self.Get()) fn(*g);
        };
    };
    if (anim) {
        // ATTACK has no exit of its own in StepByState, so this callback is what ends a swing that
        // runs to its last frame. PARRIED depends on the next one in the same way.
        anim->SetEndOfAnimDelegate("attack", with([](BrassGuard& g) { g.Play(engine::Random::Range(0, 3) == 0 ? "idle" : "walk back"); }));
        anim->SetEndOfAnimDelegate("parried", with([](BrassGuard& g) { g.Play("idle"); }));
        if (m_Type == TYPE::HAMMER) {
            // The slam is tied to the picture: the hitbox, shake and sound start when frame 2 of
            // the swing shows, not after a count of steps.
            anim->SetAnimFrameDelegate("attack", 2, with([](BrassGuard& g) { g.HammerSlam(); }));
        } else if (m_Type == TYPE::NORMAL) {
            anim->SetAnimFrameDelegate("attack", 0, [] { Sound("player_air_swoosh", 0.7f); });
        }
    }
    // Each guard draws its own reach within a 10-unit band, so guards of one type start their
    // attacks at slightly different distances. The hammer type also gets its own walking speed
    // here.
    switch (m_Type) {
    case TYPE::HAMMER:
        AttackRange = 60.0f + engine::Random::Range(0.0f, 10.0f);
        Velocity = kHammerVelocity;
        break;
    case TYPE::ANCHORS: AttackRange = 60.0f + engine::Random::Range(0.0f, 10.0f); break;
    case TYPE::NORMAL: AttackRange = 70.0f + engine::Random::Range(0.0f, 10.0f); break;
    }
}

void BrassGuard::OnEnable()
{
    // Subscribing twice would overwrite the tokens, and the first set of listeners could then no
    // longer be removed.
    if (m_Subscribed) return;
    m_Subscribed = true;
    engine::Handle<BrassGuard> self(this);
    m_BlockDataToken = LanceManager::GetLanceBlockDataEvent.AddListener([self] {
        if (BrassGuard* g = self.Get()) g->OnGetBlockLanceData();
    });
    m_SlamStartToken = LanceManager::OnSlamStartEvent.Add([self](const std::vector<engine::Vec3>& ends) {
        if (BrassGuard* g = self.Get()) g->OnSlamStart(ends);
    });
    m_HitObstacleToken = LanceManager::OnLanceHitObstacleEvent.Add([self](engine::Vec3 at) {
        if (BrassGuard* g = self.Get()) g->OnLanceHitObstacle(at);
    });
    m_SlamEndToken = LanceManager::OnSlamEndEvent.AddListener([self] {
        if (BrassGuard* g = self.Get()) g->OnSlamEnd();
    });
    m_RetractedToken = LanceManager::OnRetractedEvent.AddListener([self] {
        if (BrassGuard* g = self.Get()) g->OnRetracted();
    });
}

void BrassGuard::OnDisable() { Unsubscribe(); }

// A guard removed mid-slam leaves no entry behind for the lances to read.
void BrassGuard::OnDestroy()
{
    // Unsubscribe checks m_Subscribed, so it does no harm if OnDisable has already run.
    Unsubscribe();
    RemoveBlockData();
}

void BrassGuard::Unsubscribe()
{
    if (!m_Subscribed) return;
    m_Subscribed = false;
    LanceManager::GetLanceBlockDataEvent.RemoveListener(m_BlockDataToken);
    LanceManager::OnSlamStartEvent.RemoveListener(m_SlamStartToken);
    LanceManager::OnLanceHitObstacleEvent.RemoveListener(m_HitObstacleToken);
    LanceManager::OnSlamEndEvent.RemoveListener(m_SlamEndToken);
    LanceManager::OnRetractedEvent.RemoveListener(m_RetractedToken);
}

// Without an enemy or animator both the state and its timer read as 0.
int BrassGuard::State() const { return m_Enemy && m_Enemy->m_Anim ? m_Enemy->m_Anim->GetCurrentUniqueState() : 0; }

int BrassGuard::StateTimer() const { return m_Enemy && m_Enemy->m_Anim ? m_Enemy->m_Anim->GetStateTimer(-1) : 0; }

bool BrassGuard::FacingRight() const { return !m_Enemy || m_Enemy->m_GoingRight; }

void BrassGuard::Play(std::string_view animation, bool restart)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(animation, restart);
}

void BrassGuard::SetHorizontalVelocity(float vx)
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    // Only the horizontal part is replaced; the vertical speed is kept so that gravity and falls
    // carry on undisturbed.
    if (body) body->SetVelocity({vx, body->Velocity().y});
}

engine::Vec2 BrassGuard::HeroPosition()
{
    Player* hero = m_Enemy ? m_Enemy->NearestPlayer() : nullptr;
    // With no hero the guard's own position is returned, so height differences computed from it
    // are zero.
    return hero ? hero->GetObject().Position2D() : GetObject().Position2D();
}

engine::Vec3 BrassGuard::Centre() const
{
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 o = m_Enemy ? m_Enemy->m_CenterOffset : engine::Vec2{};
    return {p.x + o.x, p.y + o.y, p.z};
}

bool BrassGuard::Probe(engine::Vec2 at) const
{
    engine::World* world = engine::World::Current();
    // A circle of radius 1 stands in for a point test against the ground layers.
    return world && engine::Physics::Of(*world).OverlapCircle(at, 1.0f, engine::QueryFilter{m_GroundLayer, true}) != nullptr;
}

bool BrassGuard::IsInBlockPose() const { return State() == VERAVA_UP; }

void BrassGuard::TurnTowardsPlayer()
{
    // The timer restarts only on an actual flip, so a call that finds the guard already facing the
    // hero does not delay the next turn.
    if (!m_Enemy || m_ChangedDirectionTimer < kTurnSpacingFrames) return;
    const bool heroRight = HeroPosition().x > GetObject().Position().x;
    if (heroRight == FacingRight()) return;
    m_Enemy->Flip(heroRight);
    m_ChangedDirectionTimer = 0;
}

void BrassGuard::WalkTowardsPlayer()
{
    TurnTowardsPlayer();
    Play("walk");
}

// Tells whether the shield belongs overhead. In the castle theme the hero's position plays no
// part: a lance being held or a drill coming down decides. Elsewhere the hero must be more than 15
// units above the origin and less than 28 to the side, so 20 up and 27 across counts, while 20 up
// and 28 across does not.
bool BrassGuard::PlayerIsOnTop()
{
    if (StageController::Theme == ThemeId::DK_CASTLE) return m_IsBlockingLance || IsBlockingRidurAbove();
    Player* hero = m_Enemy ? m_Enemy->NearestPlayer() : nullptr;
    if (!hero) return false;
    const engine::Vec2 h = hero->GetObject().Position2D();
    const engine::Vec2 p = GetObject().Position2D();
    return h.y - p.y > kOnTopAbove && std::abs(h.x - p.x) < kOnTopReach;
}

bool BrassGuard::IsPlayerWithinRange(float range)
{
    Player* hero = m_Enemy ? m_Enemy->NearestPlayer() : nullptr;
    if (!hero) return false;
    const engine::Vec2 h = hero->GetObject().Position2D();
    const engine::Vec2 p = GetObject().Position2D();
    if (std::abs(h.y - (p.y - kRangeDrop)) > kRangeDrop) return false;
    // The comparison is strict, so a hero at exactly the guard's own x is not in front, whichever
    // way the guard faces.
    const bool inFront = FacingRight() ? h.x > p.x : h.x < p.x;
    return inFront && std::abs(h.x - p.x) <= range;
}

// ---------------------------------------------------------------- the step

void BrassGuard::PhysicsUpdate()
{
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    Animated& anim = *m_Enemy->m_Anim;
    const std::string& current = anim.CurrentAnimation().name;
    // An electrocuted guard skips the whole step, including the turn counter below, until
    // OnElectorcuteEnd plays another animation.
    if (current == "electrocute") return;
    ++m_ChangedDirectionTimer;

    // Attack boxes
    if (m_Type == TYPE::HAMMER && m_HammerSlam && m_HammerSlam->ActiveSelf() &&
        (State() != ATTACK || StateTimer() >= kHammerSlamFrames)) {
        m_HammerSlam->SetActive(false);
    }
    const int frame = anim.GetCurrentFrame();
    // The blade and its shield object are live on frames 1 to 4 only. Comparing with ActiveSelf()
    // first means SetActive is called just on a change.
    const bool swinging = current == "attack" && frame >= 1 && frame <= 4;
    if (m_AttackObject && m_AttackObject->ActiveSelf() != swinging) m_AttackObject->SetActive(swinging);
    if (m_SwordVeravaObject && m_SwordVeravaObject->ActiveSelf() != swinging) m_SwordVeravaObject->SetActive(swinging);

    // Shield up
    if (PlayerIsOnTop() && State() != ATTACK && current != "verava bop" && current != "verava recoil impact" &&
        !(m_Type == TYPE::HAMMER && State() == PREPARE_ATTACK)) {
        // The VERAVA_UP case in StepByState sets no speed, so a guard walking into a lance slam
        // has to be stopped here.
        if (m_IsBlockingLance) SetHorizontalVelocity(0.0f);
        Play(m_HasBeenHitByLance ? "verava recoil loop" : "verava up");
    }
    // This latch records that the shield really went up for the lance. OnFixedUpdate needs it to
    // tell a shield that has come down from one that has not been raised yet; without it the block
    // would be dropped before the pose began.
    if (m_IsBlockingLance && State() == VERAVA_UP && !m_HasStartedBlockLanceAnim) m_HasStartedBlockLanceAnim = true;

    // In the air the state machine is skipped altogether. Sideways speed shrinks by 15 percent per
    // step, for example 110 to 93.5 to about 79.5, and vertical speed is left alone.
    if (!m_GroundDetection || !m_GroundDetection->m_Grounded) {
        Play("fall");
        if (m_Enemy->m_Body) {
            const engine::Vec2 v = m_Enemy->m_Body->Velocity();
            m_Enemy->m_Body->SetVelocity({v.x * kFallDrag, v.y});
        }
        return;
    }

    // The state is read again because the shield code above may have started a new animation.
    const int state = State();
    // These states choose their own way out, through StepByState or an end-of-animation callback.
    // Letting the idle-or-walk choice below run during them would break them off on the next step.
    const bool busy = state == ATTACK || state == PREPARE_ATTACK || state == VERAVA_UP || state == WALK_BACKWARD ||
                      state == PARRIED || state == VERAVA_PUSHED || state == THROW_ANCHOR;
    if (!busy) {
        const bool heroHigh = HeroPosition().y - GetObject().Position().y >= kIdleAboveHero;
        const bool wantsIdle = !m_Enemy->m_WithinReactingZone || heroHigh;
        // Idle is held until its timer reaches 19, even when the hero is in reach, which stops the
        // guard flickering between standing and walking.
        if (wantsIdle || (state == IDLE && StateTimer() < kIdleMinFrames) || m_IsLanceSlamming) {
            Play("idle");
        } else {
            WalkTowardsPlayer();
        }
    }
    // Walking backwards counts as busy and so escapes the idle choice above; this stops it too
    // while lances are slamming.
    if (m_IsLanceSlamming && (State() == WALK_FORWARD || State() == WALK_BACKWARD)) {
        SetHorizontalVelocity(0.0f);
        Play("idle");
    }
    StepByState();
}

// Runs one grounded step for the current state. The facing sign and timer are taken once on entry,
// so a case that turns the guard has to work out its direction again.
void BrassGuard::StepByState()
{
    const float facing = FacingRight() ? 1.0f : -1.0f;
    const int t = StateTimer();
    switch (State()) {
    case VERAVA_PUSHED: {
        // The shove starts at 220 and loses 18 per step: 4 is left at timer 12, and at 13 the
        // result of -14 ends the push. The minus sign below sends the guard away from where it
        // faces.
        float speed = kLungeSpeed - kPushSlowdown * static_cast<float>(t);
        if (speed < 0.0f) {
            Play(engine::Random::Range(0, 2) == 0 ? "walk back" : "idle");
            speed = 0.0f;
        }
        SetHorizontalVelocity(-speed * facing);
        break;
    }
    case IDLE: SetHorizontalVelocity(0.0f); break;
    case WALK_FORWARD: {
        WalkTowardsPlayer();
        // Recomputed because WalkTowardsPlayer may just have flipped the guard, which leaves the
        // sign taken at the top out of date.
        const float dir = FacingRight() ? 1.0f : -1.0f;
        SetHorizontalVelocity(Velocity * dir);
        if (m_CanAutoStep) CheckForAutoStep(FacingRight());
        // From timer 31 on, each step has a random chance of a pause. A hammer guard takes it only
        // with the stage's main hero within 200 units horizontally. The range checks that follow
        // can still replace the idle with an attack or a retreat in the same step.
        if (t >= kWalkIdleFrom && engine::Random::Range(0, 10) == 0) {
            const StageController* stage = StageController::Instance();
            const Player* mainHero = stage ? stage->m_Player : nullptr;
            const bool near = mainHero && std::abs(mainHero->GetObject().Position().x - GetObject().Position().x) <= kHammerIdleReach;
            if (m_Type != TYPE::HAMMER || near) Play("idle");
        }
        if (IsPlayerWithinAttackRange()) {
            // Anchor guards must pass a second roll before they swing, so they back away from a
            // close hero more often than the other types.
            if (engine::Random::Range(0, 3) != 0 && (m_Type != TYPE::ANCHORS || engine::Random::Range(0, 2) == 0)) {
                Play("prepare attack");
                if (m_Type == TYPE::HAMMER) Sound("player_air_swoosh", 0.7f);
            } else {
                Play("walk back");
            }
        } else if (m_Type == TYPE::ANCHORS) {
            // The nearer range is tested first, which gives the throw a band of its own. A hero
            // 100 units ahead fails the 80 test, passes the 140 test and draws an anchor; one at
            // 75 can only make the guard back off or walk on.
            if (IsPlayerWithinRange(kAnchorBackOffRange)) {
                if (engine::Random::Range(0, 2) == 0) Play("walk back");
            } else if (IsPlayerWithinRange(kAnchorThrowRange)) {
                Play("prepare anchor");
                SetHorizontalVelocity(0.0f);
            }
        }
        break;
    }
    case WALK_BACKWARD:
        // Backing up needs ground under the ledge probe. Where it finds none, or no probe object
        // is set, the guard stops and idles instead of walking off blind.
        if (m_LedgeDetection && Probe(m_LedgeDetection->Position2D())) {
            SetHorizontalVelocity(-Velocity * facing);
        } else {
            SetHorizontalVelocity(0.0f);
            Play("idle");
        }
        if (StateTimer() >= kWalkBackFrames) Play("idle");
        break;
    case VERAVA_UP:
        // The counter measures steps in a row without anything overhead, since each step with
        // something there sets it to zero. The shield comes down after 35 empty steps, and not
        // before the state's own timer has reached 11.
        if (PlayerIsOnTop()) {
            m_PlayerNotOnTopTimer = 0;
        } else if (++m_PlayerNotOnTopTimer >= kVeravaEmptyFrames && t >= kVeravaMinFrames) {
            Play("idle");
        }
        break;
    case PREPARE_ATTACK:
        SetHorizontalVelocity(0.0f);
        if (t >= (m_Type == TYPE::HAMMER ? kHammerPrepareFrames : kPrepareFrames)) Play("attack");
        break;
    // The lunge loses 14 per step and is clamped at zero: 10 is left at timer 15, nothing from 16
    // on. Without the clamp the guard would slide backwards late in the swing.
    case ATTACK: SetHorizontalVelocity(std::max(kLungeSpeed - kAttackSlowdown * static_cast<float>(t), 0.0f) * facing); break;
    case PARRIED: SetHorizontalVelocity(-std::max(kLungeSpeed - kPushSlowdown * static_cast<float>(t), 0.0f) * facing); break;
    case THROW_ANCHOR:
        if (m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->CurrentAnimation().name == "anchor") {
            // The countdown runs only in the "anchor" animation. Any other animation in this state
            // puts it back to 5, so each new throw starts with the short delay.
            if (--m_AnchorTimer <= 0) {
                m_AnchorTimer = kAnchorInterval;
                SpawnAnchor();
            }
        } else {
            m_AnchorTimer = kAnchorFirstDelay;
        }
        break;
    default: break;
    }
}

void BrassGuard::OnFixedUpdate()
{
    // Once the shield has come down after holding a lance, this guard no longer holds one.
    if (m_HasStartedBlockLanceAnim && State() != VERAVA_UP) {
        RemoveBlockData();
        m_IsBlockingLance = false;
        m_HasBeenHitByLance = false;
    }
}

// ---------------------------------------------------------------- step-up

void BrassGuard::CheckForAutoStep(bool right)
{
    // Called on each walking step; the actual lift starts only if the probe beside the guard
    // returns a height.
    if (!m_GroundDetection || !m_GroundDetection->m_Grounded) return;
    engine::World* world = engine::World::Current();
    const engine::SceneObject* point = right ? m_AutoStepPointRight : m_AutoStepPointLeft;
    if (!world || !point) return;
    const engine::Physics& physics = engine::Physics::Of(*world);
    const engine::QueryFilter filter{m_GroundLayer, true};
    const std::optional<float> height =
        WalkerAutoStep::Probe(physics, filter, point->Position2D(), [](const engine::Collider& at) {
            // Triggers, spikes and destructible blocks are turned down as steps, so the guard does
            // not climb onto them.
            return !at.IsTrigger() && !HasLayer(at, "Spike") && !HasLayer(at, "Destructible");
        });
    if (height) AutoStep(right, *height);
}

void BrassGuard::AutoStep(bool right, float height)
{
    // The walking state asks again on every step, so a lift in progress must block a second one
    // from moving the same object. LandAutoStep clears the handle and thereby allows the next.
    if (DoAutoStepCoroutine && IsRunning(DoAutoStepCoroutine)) return;
    DoAutoStepCoroutine = StartRoutine(DoAutoStep(right, height));
}

engine::Routine BrassGuard::DoAutoStep(bool right, float height)
{
    return WalkerAutoStep::StepUp(GetObject(), right, height, [this](engine::Vec3 at, float side) { LandAutoStep(at, side); });
}

void BrassGuard::LandAutoStep(engine::Vec3 at, float side)
{
    const float x1 = engine::Random::Range(5.0f, 14.0f) * side;
    const float y1 = engine::Random::Range(-31.0f, -28.0f);
    FromPool(kDustPuffPool, at + engine::Vec3{x1, y1, 0.0f});
    const float x2 = engine::Random::Range(0.0f, 10.0f) * side;
    const float y2 = engine::Random::Range(-31.0f, -28.0f);
    FromPool(kDustPuffPool, at + engine::Vec3{x2, y2, 0.0f});
    // Speed left over from before the lift is dropped on landing.
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
    DoAutoStepCoroutine = {};
}

// ---------------------------------------------------------------- attacks

void BrassGuard::SpawnAnchor()
{
    // The side comes from the sign of the drawn object's horizontal scale, or the guard's own
    // scale if there is no separate flippable object.
    const bool right = (m_Enemy && m_Enemy->m_FlippableObject ? m_Enemy->m_FlippableObject->LocalScale().x : GetObject().LocalScale().x) > 0.0f;
    const float side = right ? 1.0f : -1.0f;
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    engine::SceneObject* parent = GetObject().Parent();
    // The anchor is created under the guard's parent, so its position has to be given in that
    // parent's space. For a guard without a parent, the world position serves.
    const engine::Vec3 local = parent ? GetObject().LocalPosition() : GetObject().Position();
    engine::SceneObject* anchor = pool ? pool->Create(kAnchorPool, 0, local + engine::Vec3{kAnchorAhead * side, 0.0f, 0.0f}, parent, right) : nullptr;
    if (anchor) {
        // Init adds the vertical speed to a velocity that Anchor::OnEnable clears, so it has to
        // come after the anchor has been enabled.
        if (Anchor* a = anchor->GetComponent<Anchor>()) a->Init(right ? 1 : -1);
    }
    Sound("purple_armour_throw", 0.8f);
    if (m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) SnowGlobeLink::Services().addTrackedPooledObject(kAnchorPool);
}

void BrassGuard::HammerSlam()
{
    const engine::Vec3 at = m_HammerSlam ? m_HammerSlam->Position() : GetObject().Position();
    FromPool(kHammerSlamPool, at + engine::Vec3{0.0f, 22.0f, 0.0f});
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(2.0f, 18.0f, 1.3f, 0.82f, 1.0f, false, true);
    // PhysicsUpdate is responsible for switching this off again.
    if (m_HammerSlam) m_HammerSlam->SetActive(true);
    Sound("player_buff_super_knockback", 0.87f);
    Sound("big laser drill spin", 0.85f);
}

// ---------------------------------------------------------------- hits

bool BrassGuard::ShouldBlockRidurFromSide(const IVeravaDeflectable& drill) const
{
    const engine::Vec3 d = drill.FlightDirection();
    if (std::abs(d.x) < kDrillSide) return false;
    if (FacingRight() && d.x > kDrillSide) return false;
    if (!FacingRight() && d.x < -kDrillSide) return false;
    // The interface gives a direction but is not used for a position, so the drill is cast to a
    // component to reach its object. If the cast fails, nothing is blocked.
    const auto* component = dynamic_cast<const engine::Component*>(&drill);
    if (!component) return false;
    const engine::Vec3 at = component->GetObject().Position();
    const engine::Vec3 c = Centre();
    return std::abs(at.x - c.x) <= kDrillSideReachX && std::abs(at.y - c.y) <= kDrillSideReachY;
}

bool BrassGuard::IsBlockingRidurAbove()
{
    // The list is a scratch buffer: it is emptied, filled by whoever answers the event, read, and
    // emptied again so that no stale drill is seen by the next query.
    curRidurData.clear();
    GetRidurDataEvent.Invoke();
    const engine::Vec3 p = GetObject().Position();
    const float centreY = Centre().y;
    const bool blocking = std::any_of(curRidurData.begin(), curRidurData.end(), [&](const RidurData& d) {
        // With the guard's centre at height 50, a descending drill counts between heights 34 and
        // 130, no more than 24 units to either side of the guard's origin.
        return d.direction.y <= kDrillDown && d.position.y >= centreY - kDrillAboveLow && d.position.y <= centreY + kDrillAboveHigh &&
               std::abs(d.position.x - p.x) <= kDrillAboveReach;
    });
    curRidurData.clear();
    return blocking;
}

// Works through the cases from special to general: castle drills, the raised shield, then the
// shield in front. Each branch that returns without BlockHit leaves the hit as it came in.
void BrassGuard::OnTakeHit(Enemy::TakeHitData* data)
{
    if (!data || !m_Enemy) return;
    const engine::Vec3 p = GetObject().Position();
    const float facing = FacingRight() ? 1.0f : -1.0f;
    const engine::Vec3 shieldTop{p.x + kShieldTopShift * facing, p.y + kShieldTopLift, p.z};
    const float shieldY = m_VeravaBlockingCircle ? m_VeravaBlockingCircle->GetObject().Position().y + m_VeravaBlockingCircle->Offset().y : p.y;
    const engine::Vec3 shieldFront{p.x, shieldY, p.z};

    // Drills the hero struck back, in the castle
    if (StageController::Theme == ThemeId::DK_CASTLE && data->doDamage) {
        if (IVeravaDeflectable* drill = data->doDamage->GetObject().GetComponentInParent<IVeravaDeflectable>(true)) {
            // A descending drill is stopped only by a shield that is already up; a sideways one is
            // stopped by the front and pushes the guard back.
            if (drill->FlightDirection().y < kDrillDown) {
                if (State() == VERAVA_UP) {
                    data->BlockHit(shieldTop);
                    drill->DeflectFromVerava();
                }
            } else if (ShouldBlockRidurFromSide(*drill)) {
                data->BlockHit(shieldFront);
                Play("verava pushed");
                drill->DeflectFromVerava();
            }
            // Drills end here whether blocked or not, so the hero's own attack rules below are not
            // applied to them.
            return;
        }
    }
    if (!data->player) return;
    Player& hero = *data->player;
    const engine::SceneObject* attack = hero.GetCurrentAttack();
    const engine::Vec3 h = hero.GetObject().Position();
    // A down thrust is recognised by "down" in the attack's name and by the hero being more than
    // 14 units above the guard's origin.
    const bool downThrust = attack && attack->Name().find("down") != std::string::npos && h.y - p.y > kDownThrustAbove;
    const bool breaks = hero.BUFF_BREAK_HARD_DIRT;

    // The raised shield
    if (State() == VERAVA_UP && (data->bopped || downThrust)) {
        // With the hard-dirt buff the shield's break effect is shown, but the hit is not blocked.
        if (breaks) {
            const engine::SceneObject* bop = hero.HitObject(Player::kBopAttack);
            FromPool(kVeravaBreakPool, bop ? bop->Position() : h);
            Sound("player_rising_dagger", 1.0f);
            Sound("player_verava", 0.6f);
        } else {
            data->BlockHit(shieldTop);
            // Restarting matters here: a second bounce during the same animation would otherwise
            // show no new reaction.
            Play("verava bop", true);
        }
        return;
    }

    // The shield in front
    const int state = State();
    const int frame = m_Enemy->m_Anim ? m_Enemy->m_Anim->GetCurrentFrame() : 0;
    // The front is open on swing frame 0 and from frame 6, from frame 2 of the wind-up, and all
    // through a parry, an anchor throw or a raised shield. On swing frames 1 to 5 it can still
    // block.
    const bool frontCanBlock = !(state == ATTACK && (frame == 0 || frame >= 6)) && !(state == PREPARE_ATTACK && frame >= 2) &&
                               state != PARRIED && state != VERAVA_UP && state != THROW_ANCHOR;
    if (!data->bopped) {
        const bool heroOnFacingSide = FacingRight() ? h.x > p.x : h.x < p.x;
        // Normally the two must face opposite ways: a guard facing right blocks a hero facing
        // left. The 180 slash does not follow the hero's facing, so for that attack the side the
        // hero stands on decides.
        const bool fromFront = attack && attack->Name() == Player::k180SlashAttack ? heroOnFacingSide : hero.m_GoingRight != FacingRight();
        if (!frontCanBlock || !fromFront) {
            TurnTowardsPlayer();
            return;
        }
    } else if (!frontCanBlock) {
        TurnTowardsPlayer();
        return;
    }
    // Facing alone is not enough: one of this hero's colliders on the attack layer must overlap
    // the shield's circle. If the circle, the world or the layer is absent, the hit counts as not
    // touching.
    bool touches = false;
    engine::World* world = engine::World::Current();
    const int attackLayer = engine::Layers::NameToLayer("Player Attack");
    if (attack && world && m_VeravaBlockingCircle && attackLayer >= 0) {
        const engine::Vec2 centre = m_VeravaBlockingCircle->GetObject().Position2D() + m_VeravaBlockingCircle->Offset();
        for (engine::Collider* c : engine::Physics::Of(*world).OverlapCircleAll(centre, m_VeravaBlockingCircle->Radius(),
                                                                                engine::QueryFilter{engine::LayerMask::Of(attackLayer), true})) {
            const engine::SceneObject& o = c->GetObject();
            // Checking the owner keeps other objects on the same layer from counting as this
            // hero's attack.
            if (&o == &hero.GetObject() || o.IsChildOf(&hero.GetObject())) touches = true;
        }
    }
    if (!touches) {
        TurnTowardsPlayer();
        return;
    }
    if (breaks) {
        const engine::Vec3 c = Centre();
        const float dx = engine::Random::Range(-kBreakSpreadX, kBreakSpreadX);
        const float dy = engine::Random::Range(-kBreakSpreadY, kBreakSpreadY);
        FromPool(kVeravaBreakPool, c + engine::Vec3{dx, dy, 0.0f});
        Sound("player_rising_dagger", 1.0f);
        Sound("player_verava", 0.6f);
        TurnTowardsPlayer();
        return;
    }
    data->BlockHit(shieldFront);
    // A blocked hit during a swing parries the guard and so cancels its attack. The hammer type is
    // excepted and is only pushed back.
    if (state == ATTACK && m_Type != TYPE::HAMMER) {
        Play("parried");
        Sound("brassguard_hit_parried", 0.8f);
    } else {
        Play("verava pushed");
    }
}

// ---------------------------------------------------------------- lances

void BrassGuard::OnGetBlockLanceData()
{
    if (!m_CanBlockLances) return;
    const engine::Vec3 c = Centre();
    if (CameraController::IsOnScreen(c, engine::Vec3{kLanceBlockerBox, kLanceBlockerBox, 0.0f}) == CameraController::OnScreenState::OffScreen) return;
    // Height of the blocking line above the guard's origin. IsLanceGoingToHitMe builds its line
    // from the same sum, and the two must agree.
    const float lift = (m_Enemy ? m_Enemy->m_CenterOffset.y : 0.0f) + kLanceLineLift;
    LanceManager::blockLanceData.push_back({this, blockLanceWidth, engine::Handle<engine::SceneObject>(&GetObject()), lift});
}

// Clears what the previous slam left behind before deciding afresh, since the old latch would make
// OnFixedUpdate drop the new block at once. One matching lance end is enough to block.
void BrassGuard::OnSlamStart(const std::vector<engine::Vec3>& lanceEnds)
{
    m_IsLanceSlamming = true;
    m_IsBlockingLance = false;
    m_HasStartedBlockLanceAnim = false;
    m_HasBeenHitByLance = false;
    if (m_CanBlockLances) {
        m_IsBlockingLance = std::any_of(lanceEnds.begin(), lanceEnds.end(), [this](engine::Vec3 e) { return IsLanceGoingToHitMe(e); });
    }
    // A guard no lance will reach takes its entry back, so the list keeps only those that really
    // block.
    if (!m_IsBlockingLance) RemoveBlockData();
}

bool BrassGuard::IsLanceGoingToHitMe(engine::Vec3 lanceEnd) const
{
    const float top = GetObject().Position().y + (m_Enemy ? m_Enemy->m_CenterOffset.y : 0.0f) + kLanceLineLift;
    // With the line at height 100, lance ends strictly between 36 and 104 are accepted.
    if (!(lanceEnd.y < top + kLanceAboveTop && lanceEnd.y > top - kLanceBelowTop)) return false;
    const float x = GetObject().Position().x;
    const float tip = Lance::TipWidth * 0.5f;
    const float half = blockLanceWidth * 0.5f;
    // Two spans are compared, the lance tip around its end and the blocking width around the
    // guard; edges that merely touch do not count.
    return lanceEnd.x + tip > x - half && lanceEnd.x - tip < x + half;
}

void BrassGuard::OnLanceHitObstacle(engine::Vec3 position)
{
    // Every subscribed guard hears about every impact, so the position picks out the one that was
    // struck.
    if (!m_CanBlockLances || !IsLanceGoingToHitMe(position)) return;
    // From now on PhysicsUpdate holds the recoil loop instead of the plain raised shield.
    m_HasBeenHitByLance = true;
    Play("verava recoil impact", true);
}

void BrassGuard::OnSlamEnd()
{
    // The shield does not drop at once: the empty-steps count in VERAVA_UP still has to run out,
    // after which OnFixedUpdate withdraws the list entry. Walking stays barred until OnRetracted.
    m_IsBlockingLance = false;
    m_HasBeenHitByLance = false;
}

void BrassGuard::OnRetracted() { m_IsLanceSlamming = false; }

void BrassGuard::RemoveBlockData()
{
    std::vector<LanceManager::BlockLanceData>& list = LanceManager::blockLanceData;
    // Entries are matched by the object they point to, so calling this for a guard that has none
    // changes nothing.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const LanceManager::BlockLanceData& d) { return d.blockingTransform.Get() == &GetObject(); }),
               list.end());
}

// ---------------------------------------------------------------- death, electrocution, reset

void BrassGuard::OnDeath()
{
    // Done before the off-screen return, so a guard dying out of view gives up its entry as well.
    RemoveBlockData();
    const StageController* stage = StageController::Instance();
    if (!stage || stage->IsObjectOffscreen(GetObject(), kDebrisOffscreenMargin)) return;
    for (engine::SceneObject* piece : m_Debris) {
        if (!piece) continue;
        // Detached so that the piece flies on its own and is not tied to the dead guard's object.
        piece->SetParent(nullptr, true);
        piece->SetActive(true);
        const float vx = engine::Random::Range(-100.0f, 100.0f);
        const float vy = engine::Random::Range(150.0f, 260.0f);
        const float spin = engine::Random::Range(300.0f, 800.0f);
        const float sign = engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
            body->SetKinematic(false);
            body->SetVelocity({vx, vy});
            body->SetAngularVelocity(spin * sign);
        }
        if (m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) SnowGlobeLink::Services().addCustomDebris(*piece);
    }
    // Emptied so that a later death call cannot throw the same pieces again.
    m_Debris.clear();
}

void BrassGuard::OnElectorcute()
{
    // PhysicsUpdate does nothing while this animation plays, so the speed must be cleared here or
    // the guard would keep sliding.
    Play("electrocute");
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}

void BrassGuard::OnElectorcuteEnd() { Play("idle"); }

// Restarts even if idle is already playing, so a reset guard begins from the first frame.
void BrassGuard::OnReset() { Play("idle", true); }

void BrassGuard::OnDeactivate()
{
    if (m_Enemy && m_Enemy->m_Body) {
        m_Enemy->m_Body->SetVelocity({});
        m_Enemy->m_Body->SetKinematic(true);
    }
    // Bars new list entries and lance blocks while the guard is inactive; OnReactivate lifts this
    // together with the kinematic setting.
    m_CanBlockLances = false;
}

void BrassGuard::OnReactivate()
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetKinematic(false);
    m_CanBlockLances = true;
}
