/*
 * Runs an enemy that walks, winds up, charges and is stunned by what it rams. The name of the
 * current animation is its state: PhysicsUpdate reads it and hands the step to Walking or
 * Charging, which both look ahead through GetWallOverlap and its shared hits array. A ram starts
 * StunCor, which owns the enemy until it clears m_Stunning. Pause holds the steps and the
 * routine's waits alike, and OnReset ends a running stun before it restores the start state.
 */
#include "enemies/ground/droids/Torpeeto.hpp"

#include <cmath>
#include <span>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "enemies/ground/walkers/DungBeetle.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/objects/HardDirt.hpp"

namespace {
// Share of the gap to full charge speed that is closed in each step.
constexpr float kChargeBlend = 0.3f;
constexpr int kWalkProbeEvery = 10;
constexpr int kChargeProbeEvery = 3;
constexpr engine::Vec2 kProbeSize{1.0f, 20.0f};
constexpr float kSandStepBack = 5.0f;
constexpr engine::Vec2 kDigBox{8.0f, 20.0f};
constexpr float kDigRaise = 1.0f;
constexpr float kDigRay = 8.0f;
constexpr int kMinDustPuffs = 3;
constexpr float kPivotGravity = 0.4f;
constexpr float kGetUpHop = 3.0f;
constexpr float kWallSeconds = 0.4f;
constexpr float kStunSoundSeconds = 0.1f;
constexpr float kStunnedSeconds = 3.0f;
constexpr float kShudderSeconds = 1.0f;
constexpr engine::Color kBopFlash{0.0f, 0.98f, 1.0f, 1.0f};

void Play(std::string_view key, float volume, int priority = 128)
{
    SoundManager::Play(key, volume, false, 8, false, 1.0f, priority);
}

// Without a stage this is 0, which every probe interval divides, so the wall is then probed in
// each step.
int StageStep()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_Timer : 0;
}
} // namespace

bool Torpeeto::FacingRight() const { return !m_Enemy || m_Enemy->m_GoingRight; }

void Torpeeto::Restart(std::string_view clip)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(clip, true);
}

// Without a sensor it counts as standing, so a stun that waits for the ground can still end.
bool Torpeeto::Grounded()
{
    if (!m_GroundDetection) return true;
    return m_GroundDetection->UpdateGrounded();
}

// Another Torpeeto asks this when it rams this one, to decide whether both are stunned.
bool Torpeeto::IsCharging() const
{
    return m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == CHARGE && !m_Stunning;
}

// m_WallPoint is given for facing right and mirrored for left: (6, 10) on an enemy at (100, 50)
// facing left gives (94, 60).
engine::Vec2 Torpeeto::WallPointWorld() const
{
    const engine::Vec2 p = GetObject().Position2D();
    return {p.x + (FacingRight() ? m_WallPoint.x : -m_WallPoint.x), p.y + m_WallPoint.y};
}

void Torpeeto::OnStart()
{
    // The delegate keeps a handle and not this, so it does nothing once the component is gone.
    engine::Handle<Torpeeto> self(this);
    if (m_Enemy && m_Enemy->m_Anim) {
        m_Enemy->m_Anim->SetEndOfAnimDelegate(PREPARE_CHARGE, [self] {
            Torpeeto* t = self.Get();
            if (!t) return;
            if (t->m_Shake) t->m_Shake->StopShake();
            Play(kWindUpSound, 0.5f);
        });
    }
    // Kept for OnReset, as walking turns the enemy round.
    m_StartGoingRight = FacingRight();
}

// --- pausing and its waits ---------------------------------------------------------------------

void Torpeeto::Pause(bool paused)
{
    // A second Pause(true) would otherwise store the frozen state, kinematic and at rest, over the
    // real one.
    if (paused == m_Paused) return;
    m_Paused = paused;
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (paused) {
        if (m_Shake) m_Shake->Pause();
        if (body) {
            m_IsKinematicStore = body->IsKinematic();
            m_VelocityStore = body->Velocity();
            body->SetKinematic(true);
            body->SetVelocity({});
        }
    } else {
        if (m_Shake) m_Shake->Unpause();
        if (body) {
            body->SetKinematic(m_IsKinematicStore);
            body->SetVelocity(m_VelocityStore);
        }
        m_IsKinematicStore = false;
        m_VelocityStore = {};
    }
}

engine::Routine Torpeeto::WaitWhilePaused()
{
    while (m_Paused) co_await engine::NextFixedStep();
}

engine::Routine Torpeeto::WaitForSecondsOrWhilePaused(float seconds)
{
    // Counted in whole steps, so 0.4 s is exactly 20 of them; paused steps never count.
    const double step = engine::Time::FixedDeltaTime();
    // The small subtraction absorbs rounding: 0.4f / 0.02 comes out just above 20 and would be
    // rounded up to 21. A step length of 0 gives no wait.
    const int steps = step > 0.0 ? static_cast<int>(std::ceil(seconds / step - 1e-6)) : 0;
    int elapsed = 0;
    while (elapsed < steps) {
        if (m_Paused) {
            co_await WaitWhilePaused();
        } else {
            ++elapsed;
            co_await engine::NextFixedStep();
        }
    }
    // A pause may have begun during the last counted step, so the caller is held until it ends.
    co_await WaitWhilePaused();
}

engine::Routine Torpeeto::WaitUntilOrWhilePaused(std::function<bool()> predicate)
{
    // The condition is tested before any waiting, so one that already holds costs no step.
    while (!predicate()) {
        co_await WaitWhilePaused();
        co_await engine::NextFixedStep();
    }
    co_await WaitWhilePaused();
}

// --- the step ----------------------------------------------------------------------------------

void Torpeeto::PhysicsUpdate()
{
    if (m_Paused || !m_Enemy || !m_Enemy->m_Anim) return;
    Animated& anim = *m_Enemy->m_Anim;
    // A copy, so the choice below rests on one name even when a handler starts another clip.
    const std::string current = anim.GetCurrentAnimation();
    // Charging moves the object by position, so gravity and contacts must not move it too. A
    // pushed enemy has to react to forces and is left dynamic.
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetKinematic(current == CHARGE && !anim.IsState(Enemy::PUSHED));
    if (current == WALK || current == IDLE) {
        Walking();
    } else if (current == CHARGE) {
        Charging();
    } else if (current == FALLING && Grounded()) {
        Restart(WALK);
    }
    UpdatePivot();
}

void Torpeeto::OnFixedUpdate()
{
    if (m_Paused || !m_Enemy || !m_Enemy->m_Anim || !m_Enemy->m_Body) return;
    // Only ever switches kinematic off; PhysicsUpdate alone switches it on for a charge.
    if (m_Enemy->m_Anim->IsState(Enemy::PUSHED)) m_Enemy->m_Body->SetKinematic(false);
}

// Moves the pivot and not the body, so the hop leaves collisions alone. From a start of 3 it peaks
// at 9.8 in the seventh step and is down again after about 14.
void Torpeeto::UpdatePivot()
{
    if (!m_Pivot) return;
    m_PivotVel -= kPivotGravity;
    engine::Vec3 local = m_Pivot->LocalPosition();
    local.y += m_PivotVel;
    if (local.y <= 0.0f) {
        m_PivotVel = 0.0f;
        local = {};
    }
    m_Pivot->SetLocalPosition(local);
}

void Torpeeto::ClearHits()
{
    hits.fill(nullptr);
    m_HitCount = 0;
}

// Refills hits from a narrow box at the wall point. Entries below m_HitCount are never null,
// because gaps are closed up, and triggers may be among them. Each call overwrites the last
// result, so read it in the same step.
bool Torpeeto::GetWallOverlap()
{
    ClearHits();
    engine::World* world = engine::World::Current();
    if (!world) return false;
    std::array<engine::Collider*, NUM_HIT_CHECKS> found{};
    const int n = engine::Physics::Of(*world).OverlapBox(WallPointWorld(), kProbeSize, 0.0f, engine::QueryFilter{m_LayerMask, true},
                                                         std::span<engine::Collider*>(found));
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = found[static_cast<size_t>(i)];
        // Its own colliders can lie in the box and would make it stun itself.
        if (!c || c->GetObject().GetComponentInParent<Torpeeto>(true) == this) continue;
        hits[static_cast<size_t>(m_HitCount++)] = c;
    }
    return m_HitCount > 0;
}

void Torpeeto::Walking()
{
    // Checked before the ground, so the wind-up can begin even in the air.
    if (m_Enemy->m_WithinReactingZone) {
        PrepareCharge();
        return;
    }
    ++m_TimeSinceLastFlipAttempt;
    engine::Rigidbody* body = m_Enemy->m_Body;
    if (!Grounded()) {
        // Stops the walk but keeps the vertical speed, so the fall goes on unbroken.
        if (body) body->SetVelocity({0.0f, body->Velocity().y});
        Restart(FALLING);
        return;
    }
    if (body) body->SetVelocity({FacingRight() ? m_WalkSpeed : -m_WalkSpeed, body->Velocity().y});
    const bool showsWalk = m_Enemy->m_Anim->GetCurrentAnimation() == WALK;
    if (StageStep() % kWalkProbeEvery != 0 || !GetWallOverlap()) {
        if (!showsWalk) Restart(WALK);
        return;
    }
    // Solid results and dung balls (whose colliders may all be triggers) turn it.
    const engine::Collider* solid = nullptr;
    for (int i = 0; i < m_HitCount && !solid; ++i) {
        const engine::Collider* c = hits[static_cast<size_t>(i)];
        if (!c->IsTrigger() || c->GetObject().GetComponentInParent<DungBeetle>(true)) solid = c;
    }
    if (!solid) return;
    // The counter rises by one in each walking step. The comparison is strict: a minimum of 30
    // allows a flip from the 31st step on. This keeps it from turning to and fro in a narrow gap.
    if (m_TimeSinceLastFlipAttempt > m_MinFlipTime) {
        m_Enemy->Flip(!FacingRight());
        if (!showsWalk) Restart(WALK);
        m_TimeSinceLastFlipAttempt = 0;
    } else {
        Restart(IDLE);
    }
}

void Torpeeto::PrepareCharge()
{
    m_Enemy->m_Anim->PlayAnimation(PREPARE_CHARGE);
    if (m_Shake) m_Shake->StartShake(1.0f, 0.0f, true, 1.0f, 0.87f);
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
    // Starts at full speed, so the first charging step does not have to build it up.
    m_Vel = FacingRight() ? m_ChargeSpeed : -m_ChargeSpeed;
}

// Moves by m_Vel, a distance per step and not a rigidbody velocity, and then probes. What it hits
// is judged in a fixed order: sand and hard dirt rebound, a dung ball is destroyed, diggable
// ground is dug through, and what remains may stun it. The first, third and last of these end the
// step.
void Torpeeto::Charging()
{
    if (m_Stunning) return;
    const float dir = FacingRight() ? 1.0f : -1.0f;
    // Set in each charging step, so whatever ends the charge has to put KILL_PLAYER back.
    if (m_Attack) m_Attack->SetTag(std::string(StageController::KILL_ALL));
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
    engine::Vec3 p = GetObject().Position();
    p.x += m_Vel;
    GetObject().SetPosition(p);
    m_Vel += (dir * m_ChargeSpeed - m_Vel) * kChargeBlend;
    if (StageStep() % kChargeProbeEvery != 0 || !GetWallOverlap()) return;

    SandBlock* sand = nullptr;
    bool hardDirt = false;
    for (int i = 0; i < m_HitCount; ++i) {
        engine::SceneObject& o = hits[static_cast<size_t>(i)]->GetObject();
        // Only the first sand block found is kept and broken.
        if (!sand) sand = o.GetComponentInParent<SandBlock>(true);
        hardDirt = hardDirt || o.GetComponentInParent<HardDirt>(true);
    }
    if (sand || hardDirt) {
        // The rebound ends the charge, and with it the harm to other enemies.
        if (m_Attack) m_Attack->SetTag(std::string(StageController::KILL_PLAYER));
        // Leaves CHARGE before the stun begins, so the next PhysicsUpdate makes the body dynamic
        // and the rebound can carry it.
        Restart(HITSAND);
        if (sand) sand->BreakBlock();
        for (int i = 0; i < m_HitCount; ++i) {
            if (HardDirt* hd = hits[static_cast<size_t>(i)]->GetObject().GetComponentInParent<HardDirt>(true)) hd->NormalHit();
        }
        p = GetObject().Position();
        p.x -= dir * kSandStepBack;
        GetObject().SetPosition(p);
        StartStun(true);
        return;
    }
    // A dung ball it rams is destroyed; the ram still stuns it below.
    for (int i = 0; i < m_HitCount; ++i) {
        if (DungBeetle* ball = hits[static_cast<size_t>(i)]->GetObject().GetComponentInParent<DungBeetle>(true)) {
            ball->DestroyMe(false);
            break;
        }
    }
    const int diggable = engine::Layers::NameToLayer("Diggable ground");
    for (int i = 0; i < m_HitCount; ++i) {
        if (hits[static_cast<size_t>(i)]->GetObject().Layer() != diggable) continue;
        // Thrown back at half speed, then blended forward again: at charge speed 1 the next steps
        // move -0.5, -0.05 and +0.265.
        m_Vel = -dir * m_ChargeSpeed * 0.5f;
        const engine::Vec2 wall = WallPointWorld();
        if (Vazovi* shovel = Vazovi::Instance(); shovel && m_Enemy->m_Level) {
            shovel->Dig(engine::Vec3{wall.x, wall.y + kDigRaise, p.z}, m_Enemy->m_Level, kDigBox, false, 0, kMinDustPuffs);
        }
        // Steps up to the next obstacle, or the full 8 units if the ray meets none; a hit 3 units
        // away moves it 3.
        float forward = kDigRay;
        if (engine::World* world = engine::World::Current()) {
            if (auto hit = engine::Physics::Of(*world).RayCast(wall, {dir, 0.0f}, kDigRay, engine::QueryFilter{m_LayerMask, true})) {
                forward = hit->distance;
            }
        }
        p = GetObject().Position();
        p.x += dir * forward;
        GetObject().SetPosition(p);
        if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, false, 1.3f, 0.87f);
        return;
    }
    for (int i = 0; i < m_HitCount; ++i) {
        engine::Collider* c = hits[static_cast<size_t>(i)];
        Torpeeto* other = c->GetObject().GetComponentInParent<Torpeeto>(true);
        // Two that are both charging stun each other. One that is not charging only shows its
        // effect, if it has one.
        if (other && other != this) {
            if (other->IsCharging()) {
                other->Stun();
            } else if (other->m_Verava) {
                other->m_Verava->StartEffect();
            }
        }
        // A trigger alone does not stop the charge, unless it belongs to another Torpeeto or a
        // dung ball.
        if (!c->IsTrigger() || other || c->GetObject().GetComponentInParent<DungBeetle>(true)) {
            Stun();
            return;
        }
    }
}

// --- the stun ----------------------------------------------------------------------------------

void Torpeeto::Stun()
{
    if (m_Stunning) return;
    if (m_Attack) m_Attack->SetTag(std::string(StageController::KILL_PLAYER));
    StartStun(false);
}

void Torpeeto::StartStun(bool hitSand)
{
    // Raised before the routine starts, so that Charging and Stun turn away from here on.
    m_Stunning = true;
    m_StunCor = StartRoutine(StunCor(hitSand));
}

// Changes the vertical bit alone, so the other constraints of the body stay as they are.
void Torpeeto::SetVerticalFreeze(bool on)
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (!body) return;
    const auto y = engine::RigidbodyConstraints::FREEZE_POSITION_Y;
    const auto k = body->Constraints();
    body->SetConstraints(on ? (k | y) : static_cast<engine::RigidbodyConstraints>(static_cast<int>(k) & ~static_cast<int>(y)));
}

// Hitting sand gives only a rebound and a return to WALK. A wall adds a hold, a bounce and about
// four seconds on the ground, open to bops. Each path clears m_Stunning at its end, without which
// the enemy could neither charge nor be stunned again.
engine::Routine Torpeeto::StunCor(bool hitSand)
{
    Play(kKnockSound, 0.8f);
    Play(kHitSound, 0.8f);
    const float away = FacingRight() ? -1.0f : 1.0f;
    engine::Rigidbody* body = m_Enemy->m_Body;
    if (!hitSand) {
        if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
        // In the WALL clip the body is no longer kinematic, so without the freeze it would slide
        // down the wall during the 0.5 s hold.
        SetVerticalFreeze(true);
        if (body) body->SetVelocity({});
        m_Vel = 0.0f;
        Restart(WALL);
        co_await WaitForSecondsOrWhilePaused(kWallSeconds);
        Play(kStunnedSound, 0.7f, 127);
        co_await WaitForSecondsOrWhilePaused(kStunSoundSeconds);
        // Has to be lifted before the bounce, or the upward part of the push would be lost.
        SetVerticalFreeze(false);
        Restart(BOUNCE);
        if (m_Shake) m_Shake->StopShake();
        m_Enemy->m_GetsHurtWhenBopped = true;
        if (body) body->SetVelocity({away * m_HitWallForce.x, m_HitWallForce.y});
    } else if (body) {
        body->SetVelocity({away * m_HitSandForce.x, m_HitSandForce.y});
    }
    // Waits for the top of the bounce first: right after the push it may still touch the ground,
    // and the next wait would end at once.
    co_await WaitUntilOrWhilePaused([this] { return !m_Enemy->m_Body || m_Enemy->m_Body->Velocity().y <= 0.0f; });
    co_await WaitUntilOrWhilePaused([this] { return Grounded(); });
    if (hitSand) {
        Restart(WALK);
        m_Enemy->m_GetsHurtWhenBopped = false;
        m_Stunning = false;
        m_StunCor = {};
        co_return;
    }
    Restart(STUNNED);
    co_await WaitForSecondsOrWhilePaused(kStunnedSeconds);
    if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.0f, 0.87f);
    co_await WaitForSecondsOrWhilePaused(kShudderSeconds);
    // The ground may have gone from under it during the stun, so it gets up only once it stands.
    co_await WaitUntilOrWhilePaused([this] { return Grounded(); });
    if (m_Shake) m_Shake->StopShake();
    Restart(GETUP);
    m_PivotVel = kGetUpHop;
    m_Enemy->m_GetsHurtWhenBopped = false;
    m_Stunning = false;
    m_StunCor = {};
}

// Undoes what a routine cut short may leave behind: the open bop, the vertical freeze and the
// shake. It sets no clip, so the caller has to choose one.
void Torpeeto::StopStun()
{
    if (!m_Stunning) return;
    StopRoutine(m_StunCor);
    m_StunCor = {};
    m_Stunning = false;
    if (m_Enemy) m_Enemy->m_GetsHurtWhenBopped = false;
    SetVerticalFreeze(false);
    if (m_Shake) m_Shake->StopShake();
}

// --- hits, death and reset ---------------------------------------------------------------------

void Torpeeto::OnTakeHit(Enemy::TakeHitData* hit)
{
    if (!hit || !m_Enemy || !m_Enemy->m_Anim) return;
    const float x = GetObject().Position().x;
    // Strict on both sides, so a source at exactly the same x is not in front.
    auto inFront = [&](float otherX) { return FacingRight() ? otherX > x : otherX < x; };
    if (!hit->player) {
        const DoDamage* source = hit->doDamage;
        // These hits go through; other hits without a player are blocked. Facing right at x 100, a
        // plain source at 120 is blocked and one at 80 is not.
        if (!source || source->m_RelicId == kWarHornId || source->m_IsExplosion || !inFront(source->GetObject().Position().x)) return;
        hit->BlockHit();
        return;
    }
    const std::string current = m_Enemy->m_Anim->GetCurrentAnimation();
    if (hit->bopped) {
        // Only the STUNNED clip lets a bop through, although m_GetsHurtWhenBopped is already set
        // from the bounce on.
        if (current == STUNNED) return;
        if (m_Verava) {
            m_Verava->StartEffect();
            m_Verava->StartFlash(kBopFlash, 1.0f, 6, 0.25f);
        }
        hit->BlockHit();
        return;
    }
    const bool heroInFront = inFront(hit->player->GetObject().Position().x);
    // From behind, the hero can hurt it while it walks, winds up or gets up. On its back the sides
    // are exchanged and the front is open. In the other clips, the charge among them, both sides
    // are blocked.
    if ((current == WALK || current == PREPARE_CHARGE || current == GETUP) && !heroInFront) return;
    if (current == STUNNED && heroInFront) return;
    hit->BlockHit();
}

void Torpeeto::OnDeath(Enemy::DeathData* death)
{
    if (!death || !death->doDamageCausingDeath || !death->doDamageCausingDeath->m_IsSpike || !m_Enemy || !m_Enemy->m_Anim) return;
    const std::string current = m_Enemy->m_Anim->GetCurrentAnimation();
    // The bounce off a wall may throw it onto spikes, and these clips let it survive them.
    if (current == STUNNED || current == WALL || current == BOUNCE) death->DontDie();
}

void Torpeeto::OnReset()
{
    // Goes first, so that the routine cannot wake later and overwrite the state set below.
    StopStun();
    // StopStun returns early when no stun runs, and a wind-up or a dig may have left a shake
    // going.
    if (m_Shake) m_Shake->StopShake();
    if (m_Attack) m_Attack->SetTag(std::string(StageController::KILL_PLAYER));
    Restart(Grounded() ? WALK : FALLING);
    if (m_Enemy) m_Enemy->Flip(m_StartGoingRight);
    if (engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr) {
        body->SetKinematic(false);
        body->SetVelocity({});
    }
    // Values saved by an earlier pause are dropped, so that a later unpause cannot bring back the
    // old motion.
    m_IsKinematicStore = false;
    m_VelocityStore = {};
    m_PivotVel = 0.0f;
    if (m_Pivot) m_Pivot->SetLocalPosition(engine::Vec3{});
    m_TimeSinceLastFlipAttempt = 0;
    m_Vel = 0.0f;
}
