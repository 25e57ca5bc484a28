/*
 * Drives a hovering enemy by rewriting its rigidbody velocity on fixed steps. OnEnemyFixedUpdate
 * settles removal and aggro, then runs the current state, which reads the hero's offset and the
 * screen edges, eases the velocity and picks the next state by name. Idle is the hub: crowding,
 * distance and random rolls send the guard forward, back or into a lunge, and the attacks lead
 * back to it. Jab needs an outside call to EndTelegraph before it strikes, while Lunge times its
 * own telegraph. The attacks switch hitboxes on the guard, so they restore them on exit.
 */
#include "enemies/ground/guards/EliteGuard.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {
// Queries
constexpr float kJabReachAhead = 30.0f;
constexpr float kJabReachX = 35.0f;
constexpr float kJabReachY = 20.0f;
constexpr float kScreenEdgeInset = 16.0f;
constexpr float kAboveScreenViews = 2.5f;
constexpr float kAboveScreenMargin = 64.0f;
constexpr float kBackToEdge = 64.0f;

// Idle
constexpr float kCrowdRadius = 12.0f;
constexpr float kReenterSpeed = 200.0f;
constexpr float kReenterAcceleration = 300.0f;   // per second
constexpr int kReenterFrames = 9;
constexpr float kNearHero = 190.0f;
constexpr int kDecideFrom = 51;
constexpr float kLevelWithHero = 32.0f;
// Used as a speed: the peak of the vertical velocity Bob aims for, and the speed above which Bob
// brakes harder.
constexpr float kBobHeight = 20.0f;
constexpr float kSlideOutReach = 32.0f;
constexpr float kSlideOutSpeed = 60.0f;
constexpr float kHeroLift = 16.0f;

// Move forward and back
constexpr float kForwardSpeed = 100.0f;
constexpr float kHeroXClose = 24.0f;
constexpr float kHoverAboveCamera = 43.0f + 12.0f;
constexpr int kBackOffFrom = 71;
constexpr int kGiveUpAt = 111;
constexpr float kBackwardSpeed = 180.0f;
constexpr int kBackwardFrames = 30;
constexpr float kLungeFromDistance = 120.0f;

// Quick reverse
constexpr float kReverseStartSpeed = 85.0f;
constexpr float kReverseSpeed = 140.0f;
constexpr float kReverseSettleSpeed = 20.0f;
constexpr int kReverseBurstFrames = 9;

// Jab
constexpr float kJabSpeed = 175.0f;
constexpr int kJabPushFrames = 4;
constexpr int kJabHoldFrom = 11;
constexpr int kJabRetractFrom = 14;
constexpr float kJabRetractSpeed = 120.0f;
constexpr int kJabRetractFrames = 9;

// Lunge
constexpr float kHopBackSpeed = 200.0f;
constexpr float kHopUpSpeed = 80.0f;
constexpr float kLungeStartSpeed = 100.0f;
constexpr float kLungeDropSpeed = -150.0f;
constexpr float kLungeCurveScaleX = 600.0f;
constexpr float kLungeCurveScaleY = -100.0f;
constexpr float kStopEarlyBefore = 0.85f;
constexpr float kStopEarlyDistance = 70.0f;
// Seconds into the lunge at which the turn begins, half-way through the built-in 1.1 second
// curves.
constexpr float kTurnFrom = 0.55f;
constexpr int kLungeHoldFrames = 7;
constexpr int kTrailGap = 7;
constexpr int kTurnTrailGap = 12;

// Death
constexpr float kLanceSpin = 720.0f;
constexpr engine::Vec2 kLanceThrow{50.0f, 300.0f};

float Dt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// Moves current towards target by at most step and lands on it exactly, so repeated calls settle
// without overshoot. From 90 to 100 with step 4 the results are 94, 98, 100.
float Toward(float current, float target, float step)
{
    if (std::abs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}

void Sound(std::string_view key, float volume, float pitch = 1.0f)
{
    SoundManager::Play(key, volume, false, 0, false, pitch);
}

// Does nothing for a null object or one already in the wanted state. Lunge::Turn leans on this, as
// it can run on many steps in a row.
void SetActive(engine::SceneObject* o, bool on)
{
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}

// Takes the last key as the latest, so keys must be in time order. An empty curve gives 0, which
// sends a lunge straight to its closing hold.
float LastKeyTime(const AnimationCurve& curve) { return curve.Length() > 0 ? curve.Keys().back().time : 0.0f; }
} // namespace

// ---------------------------------------------------------------- set-up

EliteGuard::EliteGuard()
{
    // Held by its own pointer as well as in the map, so that the animation callback can reach
    // EndTelegraph through JabState.
    m_Jab = std::make_shared<Jab>(*this);
    const StateMachine::StateMap states = {
        {"quickReverse", std::make_shared<QuickReverse>(*this)}, {"idle", std::make_shared<Idle>(*this)},
        {"moveForward", std::make_shared<MoveForward>(*this)},   {"moveBackward", std::make_shared<MoveBackward>(*this)},
        {"jab", m_Jab},                                          {"lunge", std::make_shared<Lunge>(*this)},
    };
    stateMachine = std::make_unique<StateMachine>(states, "idle");
}

EliteGuard::~EliteGuard() = default;

void EliteGuard::OnStart() { startingPos = GetObject().Position(); }

// Counts as facing right when there is no enemy, so the result is 1 or -1 and can be used as a
// factor.
float EliteGuard::Facing() const { return !enemy || enemy->m_GoingRight ? 1.0f : -1.0f; }

engine::Vec2 EliteGuard::GetVelocity() const
{
    engine::Rigidbody* body = enemy ? enemy->m_Body : nullptr;
    return body ? body->Velocity() : engine::Vec2{};
}

void EliteGuard::SetVelocity(engine::Vec2 v)
{
    if (engine::Rigidbody* body = enemy ? enemy->m_Body : nullptr) body->SetVelocity(v);
}

// The step is a change of speed per call, not per second: a target of 100 with step 5 takes 20
// fixed steps from rest. The vertical speed passes through unchanged.
void EliteGuard::MoveXVelocityTo(float target, float step)
{
    const engine::Vec2 v = GetVelocity();
    SetVelocity({Toward(v.x, target, step), v.y});
}

void EliteGuard::MoveYVelocityTo(float target, float step)
{
    const engine::Vec2 v = GetVelocity();
    SetVelocity({v.x, Toward(v.y, target, step)});
}

void EliteGuard::Play(std::string_view animation, bool restart)
{
    if (animated) animated->PlayAnimation(animation, restart);
}

bool EliteGuard::IsPlaying(std::string_view animation) const { return animated && animated->CurrentAnimation().name == animation; }

void EliteGuard::ChangeState(std::string_view name)
{
    if (stateMachine) stateMachine->ChangeState(name);
}

void EliteGuard::Face(bool right)
{
    if (enemy) enemy->Flip(right);
}

// An offset of exactly zero, which is also the answer when there is no hero, turns the guard left.
void EliteGuard::FaceHero() { Face(ToNearestPlayer().x > 0.0f); }

// Without a hero the offset is zero, which callers can't tell from a hero at the guard's own
// position.
engine::Vec2 EliteGuard::ToNearestPlayer()
{
    Player* hero = enemy ? enemy->NearestPlayer() : nullptr;
    return hero ? hero->GetObject().Position2D() - GetObject().Position2D() : engine::Vec2{};
}

// Multiplying by Facing turns the offset into a distance ahead, so one box serves both directions.
// With the QuickReverse values it runs from 0 to 40 ahead and from 0 to 80 up, ends included.
bool EliteGuard::IsPlayerAbove()
{
    const engine::Vec2 d = ToNearestPlayer();
    const float ahead = d.x * Facing();
    return ahead >= QuickReverse::startX - QuickReverse::distX * 0.5f && ahead <= QuickReverse::startX + QuickReverse::distX * 0.5f &&
           d.y >= QuickReverse::startY - QuickReverse::distY * 0.5f && d.y <= QuickReverse::startY + QuickReverse::distY * 0.5f;
}

// The box is centred 30 ahead and reaches 35 to either side, so it takes in a hero from 5 behind
// the guard to 65 ahead, within 20 above or below.
bool EliteGuard::IsPlayerInJabRange()
{
    const engine::Vec2 d = ToNearestPlayer();
    return std::abs(d.x - kJabReachAhead * Facing()) <= kJabReachX && std::abs(d.y) <= kJabReachY;
}

// Measures to the bound behind the guard: the left one when it faces right, the right one when it
// faces left. A guard already past that bound gets a negative gap, which also counts as near.
bool EliteGuard::HasBackToScreenEdge(float distance) const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const float x = GetObject().Position().x;
    return Facing() > 0.0f ? x - (camera->m_FloatPosition.x - camera->WIDTH) < distance
                           : camera->m_FloatPosition.x + camera->WIDTH - x < distance;
}

// Without a camera the guard counts as on screen, so Idle does not push it to re-enter.
bool EliteGuard::IsWithinScreenEdges() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return true;
    const float x = GetObject().Position().x;
    return x >= camera->GetScreenLeft() + kScreenEdgeInset && x <= camera->GetScreenRight() - kScreenEdgeInset;
}

bool EliteGuard::IsAboveScreen() const
{
    const CameraController* camera = CameraController::Instance();
    return camera && GetObject().Position().y > camera->GetObject().Position().y + kAboveScreenViews * camera->HEIGHT + kAboveScreenMargin;
}

// activeZoneY is the full height, so the guard may be up to 125 above or below its starting
// height.
bool EliteGuard::IsInActiveZone() const { return std::abs(GetObject().Position().y - startingPos.y) <= activeZoneY * 0.5f; }

bool EliteGuard::IsAtEdge(float direction, float distance) const
{
    const float x = GetObject().Position().x;
    const Level* level = enemy ? enemy->CurrentLevel() : nullptr;
    // A level open at the top is measured by the screen, the others by their own width.
    if (level && level->OpensAtTop()) {
        const CameraController* camera = CameraController::Instance();
        if (!camera) return false;
        return direction > 0.0f ? camera->GetScreenRight() - x < distance : x - camera->GetScreenLeft() < distance;
    }
    if (!level) return false;
    const float left = level->GetObject().Position().x;
    const TileGrid* grid = level->FrontGrid();
    // Grid columns count 8 each and m_Width counts 16 each, so a 40-column grid and an m_Width of
    // 20 both give 320. The grid wins when there is one.
    const float width = grid ? static_cast<float>(grid->Width()) * 8.0f : static_cast<float>(level->m_Width) * 16.0f;
    return direction > 0.0f ? left + width - x < distance : x - left < distance;
}

void EliteGuard::ReverseSFX() { Sound("player_air_spin", 0.3f, 0.9f + engine::Random::Range(0.0f, 0.2f)); }

// Blends the velocity towards a slow vertical sine instead of setting it, so speed left over from
// another state fades out, three times as fast while it is above 20. One cycle of the sine takes
// about 3.1 seconds of game time.
void EliteGuard::Bob()
{
    const engine::Vec2 target{0.0f, kBobHeight * std::sin(2.0f * static_cast<float>(engine::Time::GameTime()))};
    const engine::Vec2 v = GetVelocity();
    const float speed = std::hypot(v.x, v.y);
    // Clamped to 1 so that a long step can reach the target but not overshoot it.
    const float f = std::clamp(Dt() * (speed > kBobHeight ? 3.0f : 1.0f), 0.0f, 1.0f);
    SetVelocity(v + (target - v) * f);
}

// Steers the guard to hover 16 above the hero and out of his column. Within 32 sideways it slides
// away at 60. A height gap of 50 aims for a vertical speed of 100, a gap of 100 for 140. It
// follows the stage's player, not the nearest one.
void EliteGuard::AdjustVelocityRelativeToPlayer()
{
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->m_Player : nullptr;
    if (!hero) return;
    const engine::Vec2 h = hero->GetObject().Position2D();
    const engine::Vec2 p = GetObject().Position2D();
    const float dy = h.y + kHeroLift - p.y;
    const float dx = h.x - p.x;
    const engine::Vec2 v = GetVelocity();
    // Starting from the current velocity means that an axis given no target blends to itself and
    // stays as it is.
    engine::Vec2 target = v;
    if (std::abs(dx) < kSlideOutReach) target.x = dx >= 0.0f ? -kSlideOutSpeed : kSlideOutSpeed;
    if (std::abs(dy) > 20.0f) target.y = (std::abs(dy) > 80.0f ? 140.0f : 100.0f) * (dy > 0.0f ? 1.0f : -1.0f);
    const float f = std::clamp(4.0f * Dt(), 0.0f, 1.0f);
    SetVelocity(v + (target - v) * f);
}

// ---------------------------------------------------------------- the step and handlers

void EliteGuard::OnEnemyFixedUpdate()
{
    if (!enemy) return;
    // Comes before the inactive test, so an inactive guard can be culled too.
    if (IsAboveScreen() && CameraController::AllowCullEnemies()) enemy->RemoveSafely();
    if (enemy->m_Inactive) return;
    // Aggro latches: once set it stays until OnReset, even if the hero leaves the reacting zone.
    // An ambush room sets it without the zone.
    if (!isAggroed) {
        if (enemy->m_WithinReactingZone) {
            isAggroed = true;
        } else if (const StageController* stage = StageController::Instance(); stage && stage->m_CurrentLevel && stage->m_CurrentLevel->IsAmbushRoom()) {
            isAggroed = true;
        }
    }
    if (stateMachine) stateMachine->OnFixedUpdate();
}

void EliteGuard::OnTakeHit(Enemy::TakeHitData* data)
{
    SetVelocity({});
    // The damage has not been taken off the health yet: 3 health and 3 damage leave 0, which goes
    // on to the death effects. A hit that leaves more than 0 just stops the guard.
    if (!data || !enemy || enemy->m_Health - data->damage > 0.0f) return;
    if (shake) shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    if (!deathLance) return;
    engine::SceneObject& lance = deathLance->GetObject();
    const float facing = Facing();
    lance.SetActive(true);
    // Taken off the guard so that it no longer moves or goes inactive with it, then handed to
    // physics to fly up and backwards.
    lance.SetParent(nullptr, true);
    deathLance->SetKinematic(false);
    deathLance->SetAngularVelocity(kLanceSpin);
    deathLance->SetVelocity({-kLanceThrow.x * facing, kLanceThrow.y});
    // Cleared so that a further hit on the dying guard can't throw the lance a second time.
    deathLance = nullptr;
}

void EliteGuard::OnReset()
{
    // Speed saved before the reset must not be handed back by OnReactivate.
    velocityStore = {};
    ChangeState("idle");
    isAggroed = false;
}

void EliteGuard::OnDeactivate()
{
    // Must come before the zeroing, which wipes what is read here. OnReactivate gives the speed
    // back.
    velocityStore = GetVelocity();
    SetVelocity({});
}

void EliteGuard::OnReactivate() { SetVelocity(velocityStore); }

// ---------------------------------------------------------------- idle

void EliteGuard::Idle::OnStateEnter()
{
    EliteGuardState::OnStateEnter();
    timer_reenter = 0;
}

void EliteGuard::Idle::OnFixedUpdate()
{
    EliteGuard& g = guard;
    // Crowding: the first other elite guard within reach decides who goes.
    bool mustMoveForward = false;
    bool mustNotMoveForward = false;
    if (engine::World* world = engine::World::Current(); world && g.enemy) {
        g.m_CrowdHits.fill(nullptr);
        const engine::QueryFilter filter{engine::LayerMask::Of(g.enemy->GetObject().Layer()), true};
        const int n = engine::Physics::Of(*world).OverlapCircle(g.GetObject().Position2D(), kCrowdRadius, filter,
                                                                std::span<engine::Collider*>(g.m_CrowdHits));
        for (int i = 0; i < n; ++i) {
            const EliteGuard* other = g.m_CrowdHits[static_cast<size_t>(i)]->GetObject().GetComponentInParent<EliteGuard>(true);
            // The circle is centred on the guard, so its own colliders can turn up among the hits.
            if (!other || other == &g || !other->enemy) continue;
            // Two guards compare the same two ids and reach opposite answers: of ids 4 and 9,
            // guard 4 goes forward and guard 9 must not. That pulls the pair apart.
            mustMoveForward = g.enemy->m_Id < other->enemy->m_Id;
            mustNotMoveForward = !mustMoveForward;
            break;
        }
    }
    g.Play("idle");
    const float facing = g.Facing();
    if (g.IsWithinScreenEdges()) {
        // The push goes on for nine steps after the guard is back inside, which carries it clear
        // of the edge instead of letting it hover on the line.
        if (timer_reenter > 0) {
            --timer_reenter;
            g.MoveXVelocityTo(kReenterSpeed * facing, kReenterAcceleration * Dt());
        } else {
            g.Bob();
            if (g.isAggroed && g.IsInActiveZone() && !mustMoveForward) g.AdjustVelocityRelativeToPlayer();
        }
    } else {
        timer_reenter = kReenterFrames;
        g.MoveXVelocityTo(kReenterSpeed * facing, kReenterAcceleration * Dt());
    }
    if (!g.isAggroed) return;
    // Steps spent re-entering aren't counted, so a guard coming from off screen still hovers a
    // while before it decides.
    if (timer_reenter == 0) ++Timer_SinceEntry;
    g.FaceHero();

    const engine::Vec2 toHero = g.ToNearestPlayer();
    const float distance = std::hypot(toHero.x, toHero.y);
    // Making room skips both the dice and the 51-step wait. Otherwise a hero within 190, or a
    // lucky roll when he is further off, leads to a move, and when that test fails a hero at much
    // the same height draws a lunge. A near hero can thus be lunged at too, if the 80 roll fails.
    if (mustMoveForward) {
        g.ChangeState("moveForward");
    } else if ((distance < kNearHero || Utilities::GetRandomPercent(7)) && Utilities::GetRandomPercent(80)) {
        if (Timer_SinceEntry < kDecideFrom) return;
        if (Utilities::GetRandomPercent(85)) {
            g.ChangeState(mustNotMoveForward ? "moveBackward" : "moveForward");
        } else {
            // The rarer choice is to back off, unless the edge is close behind. A guard that must
            // not go forward backs off even then.
            g.ChangeState(g.HasBackToScreenEdge(kBackToEdge) && !mustNotMoveForward ? "moveForward" : "moveBackward");
        }
    } else if (std::abs(toHero.y) < kLevelWithHero && Timer_SinceEntry > kDecideFrom - 1) {
        g.ChangeState("lunge");
    }
}

// ---------------------------------------------------------------- move forward

void EliteGuard::MoveForward::OnStateEnter()
{
    EliteGuardState::OnStateEnter();
    timer_reverse = 0;
    // Facing is set here and not renewed in this state, so the guard keeps its course if the hero
    // slips past it.
    guard.FaceHero();
}

void EliteGuard::MoveForward::OnFixedUpdate()
{
    EliteGuard& g = guard;
    g.Play("idle");
    ++Timer_SinceEntry;
    if (g.IsPlayerInJabRange()) {
        g.ChangeState("jab");
        return;
    }
    // The count rises while the hero is above and falls while he isn't, so a brief gap costs one
    // step instead of the whole count. The test inside needs a count of two.
    if (g.IsPlayerAbove()) {
        ++timer_reverse;
        if (timer_reverse > 1 && !g.HasBackToScreenEdge(kBackToEdge)) {
            g.ChangeState("quickreverse");
            return;
        }
    } else if (timer_reverse > 0) {
        --timer_reverse;
    }
    const engine::Vec2 toHero = g.ToNearestPlayer();
    g.MoveXVelocityTo(std::abs(toHero.x) > kHeroXClose ? kForwardSpeed * g.Facing() : 0.0f, 5.0f);
    if (const CameraController* camera = CameraController::Instance()) {
        const float targetY = camera->m_FloatPosition.y + kHoverAboveCamera;
        const float y = g.GetObject().Position().y;
        // The band of 4 around the target height lets the guard come to rest instead of swapping
        // between 25 up and 25 down.
        if (std::abs(targetY - y) <= 4.0f) {
            g.MoveYVelocityTo(0.0f, 5.0f);
        } else {
            g.MoveYVelocityTo(targetY > y ? 25.0f : -25.0f, 2.0f);
        }
    }
    // A back-off is rolled for on steps 71 to 110, up to 40 rolls; step 111 ends the approach if
    // none came up.
    if (Timer_SinceEntry >= kBackOffFrom && Timer_SinceEntry < kGiveUpAt) {
        if (Utilities::GetRandomPercent(12)) g.ChangeState("moveBackward");
    } else if (Timer_SinceEntry >= kGiveUpAt) {
        g.ChangeState("idle");
    }
}

// ---------------------------------------------------------------- move backward

void EliteGuard::MoveBackward::OnStateEnter()
{
    EliteGuardState::OnStateEnter();
    guard.FaceHero();
    guard.ReverseSFX();
}

void EliteGuard::MoveBackward::OnFixedUpdate()
{
    EliteGuard& g = guard;
    g.Play("idle back");
    ++Timer_SinceEntry;
    // With less than 64 behind it the guard brakes, but it stays in the state until step 30.
    if (g.HasBackToScreenEdge(kBackToEdge)) {
        g.MoveXVelocityTo(0.0f, 5.0f);
    } else {
        // From rest the speed of 180 is reached in 18 steps, leaving 12 at full speed.
        g.MoveXVelocityTo(-kBackwardSpeed * g.Facing(), 10.0f);
    }
    g.MoveYVelocityTo(0.0f, 10.0f);
    if (Timer_SinceEntry != kBackwardFrames) return;
    const engine::Vec2 toHero = g.ToNearestPlayer();
    // A lunge needs room: the hero must be more than 120 away and within 32 in height, and even
    // then a roll decides.
    const bool lunge = std::hypot(toHero.x, toHero.y) > kLungeFromDistance && std::abs(toHero.y) < kLevelWithHero &&
                       Utilities::GetRandomPercent(50);
    g.ChangeState(lunge ? "lunge" : "idle");
}

// ---------------------------------------------------------------- quick reverse

void EliteGuard::QuickReverse::OnStateEnter()
{
    EliteGuardState::OnStateEnter();
    Timer = 0;
    // Set outright rather than eased, so the dodge shows at once. Later steps add 10 each and
    // reach 140 on the sixth.
    guard.SetVelocity({-kReverseStartSpeed * guard.Facing(), 0.0f});
    guard.ReverseSFX();
}

void EliteGuard::QuickReverse::OnFixedUpdate()
{
    EliteGuard& g = guard;
    g.Play("idle back");
    ++Timer;
    const float back = -g.Facing();
    if (Timer <= kReverseBurstFrames) {
        g.MoveXVelocityTo(kReverseSpeed * back, 10.0f);
        return;
    }
    g.MoveXVelocityTo(kReverseSettleSpeed * back, 3.0f);
    // The end hangs on the speed, not on a timer. Losing 3 a step from 140 down to 20 takes 40
    // steps, so the whole move lasts about 49.
    if (std::abs(std::abs(g.GetVelocity().x) - kReverseSettleSpeed) <= 0.5f) g.ChangeState("idle");
}

// ---------------------------------------------------------------- jab

void EliteGuard::Jab::OnStateEnter()
{
    EliteGuardState::OnStateEnter();
    timer_forward = 0;
    timer_hold = 0;
    timer_retract = 0;
    hasTelegraphed = false;
    guard.SetVelocity({});
    if (guard.shake) guard.shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    guard.Play("jab", true);
    Sound("elite guard stab tele", 0.7f);
}

// Called from the jab clip's frame callback, not by the state machine. Its push takes the guard
// from rest to 100, and the push in the next step reaches 175.
void EliteGuard::Jab::EndTelegraph()
{
    hasTelegraphed = true;
    if (guard.shake) guard.shake->StopShake();
    SetActive(guard.jabAttackTrigger, true);
    guard.MoveXVelocityTo(kJabSpeed * guard.Facing(), 100.0f);
    Sound("elite guard stab", 0.7f);
}

void EliteGuard::Jab::OnFixedUpdate()
{
    if (!hasTelegraphed) return;
    EliteGuard& g = guard;
    ++timer_forward;
    if (timer_forward <= kJabPushFrames) g.MoveXVelocityTo(kJabSpeed * g.Facing(), 100.0f);
    if (timer_forward >= kJabHoldFrom && g.IsPlaying("jab hold")) {
        g.SetVelocity({});
        ++timer_hold;
        // Besides the 14 held steps it waits for frame 1 of the hold clip, so the retract takes
        // over from a fixed picture.
        if (timer_hold >= kJabRetractFrom && g.animated && g.animated->GetCurrentFrame() == 1) {
            SetActive(g.jabAttackTrigger, false);
            g.Play("jab retract");
        }
    } else if (g.IsPlaying("jab retract") || g.IsPlaying("idle back")) {
        // Accepting "idle back" as well lets the count go on if that clip has taken over before
        // nine steps are up.
        ++timer_retract;
        g.MoveXVelocityTo(-kJabRetractSpeed * g.Facing(), 15.0f);
        if (timer_retract == kJabRetractFrames) g.ChangeState(g.HasBackToScreenEdge(kBackToEdge) ? "idle" : "moveBackward");
    }
}

void EliteGuard::Jab::OnStateExit()
{
    // A jab cut short in its telegraph or strike must leave neither the shake nor the hitbox on.
    if (guard.shake) guard.shake->StopShake();
    SetActive(guard.jabAttackTrigger, false);
}

// ---------------------------------------------------------------- lunge

void EliteGuard::Lunge::OnStateEnter()
{
    EliteGuardState::OnStateEnter();
    timer_tele = 0;
    timer_lunge = 0.0f;
    timer_hold = 0;
    isStoppingEarly = false;
    // Kept for the whole lunge, because Turn flips the facing while the guard still flies this
    // way.
    dir = guard.Facing();
    turnTrailCount = 0;
    nextTrailTime = kTrailGap;
    guard.Play("lunge tele", true);
    guard.SetVelocity({-kHopBackSpeed * dir, kHopUpSpeed});
    Sound("elite guard charge tele", 0.7f);
}

void EliteGuard::Lunge::OnFixedUpdate()
{
    EliteGuard& g = guard;
    // Telegraph: a hop back that settles
    if (timer_tele < teleTime) {
        ++timer_tele;
        // The hop starts at 200 back and 80 up. Losing 22 a step stops it sideways on step 10, and
        // losing 3.2 a step stops the rise on step 25, so the guard hangs still for about ten
        // steps before step 35 launches it.
        g.MoveXVelocityTo(0.0f, 22.0f);
        g.MoveYVelocityTo(0.0f, 3.2f);
        if (timer_tele == teleTime) {
            g.SetVelocity({kLungeStartSpeed * g.Facing(), kLungeDropSpeed});
            SetActive(g.lungeAttackTrigger, true);
            SetActive(g.bodyAttackTrigger, false);
            g.Play("lunge", true);
            Sound("elite guard charge", 0.7f);
        }
        return;
    }
    // Counted from the launch, so Trail's step numbers leave out the telegraph.
    ++Timer_SinceEntry;
    Trail();

    timer_lunge += Dt();
    // Once the x curve has run out the velocity isn't set again: the guard keeps its last speed
    // until the seventh step sends it to idle.
    if (timer_lunge > LastKeyTime(g.lungeCurveX)) {
        if (++timer_hold == kLungeHoldFrames) g.ChangeState("idle");
        return;
    }
    const float t = timer_lunge;
    // An edge within 70 during the first 0.85 seconds breaks off the curve. isStoppingEarly keeps
    // it broken off later on, even when the edge test no longer holds.
    if ((t < kStopEarlyBefore && g.IsAtEdge(dir, kStopEarlyDistance)) || isStoppingEarly) {
        const engine::Vec2 v = g.GetVelocity();
        // The speed is cut to 100 at once and then falls by 2 a step: 600 becomes 98, then 96.
        const float speed = Toward(std::min(std::abs(v.x), kLungeStartSpeed), 0.0f, 2.0f);
        g.SetVelocity({speed * dir, Toward(v.y, 0.0f, 2.0f)});
        isStoppingEarly = true;
        Turn();
    } else {
        // The y scale is negative, so a curve value of 1 dives and -1 climbs. With the built-in
        // keys, 0.3 seconds in gives 600 forward, and 0.8 seconds in gives 300 forward and 100 up.
        g.SetVelocity({g.lungeCurveX.Evaluate(t) * dir * kLungeCurveScaleX, g.lungeCurveY.Evaluate(t) * kLungeCurveScaleY});
    }
    if (t >= kTurnFrom) Turn();
}

// Drops trails at steps 7, 14, 21 and so on, then 12 apart while turning, two of those at most.
// The step is matched exactly, so if the guard is too slow on it nextTrailTime falls behind and
// this lunge leaves no more.
void EliteGuard::Lunge::Trail()
{
    EliteGuard& g = guard;
    const engine::Vec2 v = g.GetVelocity();
    if (Timer_SinceEntry != nextTrailTime || std::hypot(v.x, v.y) <= 20.0f || turnTrailCount > 1) return;
    const bool turning = g.IsPlaying("turn");
    const bool facingRight = g.Facing() > 0.0f;
    if (engine::SceneObject* trail = engine::Templates::TryInstantiate(kTrailTemplate, g.GetObject().Position())) {
        // Turn has already flipped the facing, so a turning guard that faces right was lunging
        // left. Both cases therefore mirror the trail of a leftward lunge.
        const bool mirrored = (!turning && !facingRight) || (turning && facingRight);
        if (mirrored) {
            const engine::Vec3 s = trail->LocalScale();
            trail->SetLocalScale(engine::Vec3{-std::abs(s.x), s.y, s.z});
        }
        if (Animated* anim = trail->GetComponent<Animated>()) anim->PlayAnimation(turning ? "B" : "A", true);
    }
    // Moves on even if no trail could be made, so the rhythm holds.
    if (turning) {
        nextTrailTime += kTurnTrailGap;
        ++turnTrailCount;
    } else {
        nextTrailTime += kTrailGap;
    }
}

void EliteGuard::Lunge::Turn()
{
    // Works from dir and not from the current facing, so calling it again on later steps doesn't
    // flip the guard back.
    guard.Face(dir < 0.0f);
    guard.Play("turn");
    SetActive(guard.lungeAttackTrigger, false);
    SetActive(guard.bodyAttackTrigger, true);
}

void EliteGuard::Lunge::OnStateExit()
{
    // A lunge cut short may not have reached Turn, so the hitboxes are swapped back here as well.
    SetActive(guard.lungeAttackTrigger, false);
    SetActive(guard.bodyAttackTrigger, true);
}
