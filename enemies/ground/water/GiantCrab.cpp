/*
 * Runs a crab that paces along a surface, aims its claw at the hero or a bubble, shoots it out and
 * pulls it back. OnPhysicsUpdate picks the target, acts on m_State and then poses the claw and arm
 * from m_AttackDistance. Several state changes come instead from the animation callbacks set in
 * InstallCallbacks, so the right clip has to be playing for the cycle to go on. Hits and
 * electrocution write the same state and distance from outside that step.
 */
#include "enemies/ground/water/GiantCrab.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
void Play(std::string_view key, float volume, float pitch = 1.0f, int minGap = 0)
{
    SoundManager::Play(key, volume, false, minGap, false, pitch);
}

// Positive degrees turn counterclockwise with y up: (1, 0) turned by 90 becomes (0, 1).
engine::Vec2 Rotate(engine::Vec2 v, float degrees)
{
    const float r = degrees * engine::math::kDeg2Rad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// It is called every physics step, so it acts only on a change and spares the object repeated
// activation calls.
void Show(engine::SceneObject* o, bool on)
{
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}
} // namespace

float GiantCrab::Rotation() const { return m_Enemy ? static_cast<float>(m_Enemy->m_Rotation) : 0.0f; }

bool GiantCrab::FacingRight() const { return !m_Enemy || m_Enemy->m_GoingRight; }

// Undoes the surface rotation and then the mirroring, so x is forward and y points away from the
// surface. For a crab turned by 90 and facing right, a world offset of (0, 10) becomes (10, 0),
// straight ahead.
engine::Vec2 GiantCrab::ToCrabFrame(engine::Vec2 worldOffset) const
{
    engine::Vec2 local = Rotate(worldOffset, -Rotation());
    if (!FacingRight()) local.x = -local.x;
    return local;
}

void GiantCrab::OnStart()
{
    m_State = STATE::STAND;
    // The sign of the x scale is read before Flip is called, and kept so that OnReset can restore
    // the starting direction.
    m_StartWalkRight = GetObject().LocalScale().x >= 0.0f;
    m_WalkingRight = m_StartWalkRight;
    if (m_Enemy) m_Enemy->Flip(m_StartWalkRight);
    InstallCallbacks();
}

void GiantCrab::InstallCallbacks()
{
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    Animated& body = *m_Enemy->m_Anim;
    // The callbacks hold a handle rather than a bare pointer, so one that fires after the crab is
    // gone does nothing.
    engine::Handle<GiantCrab> self(this);
    auto with = [self](auto fn) {
        return [self, fn] {
            if (GiantCrab* c = self.Get()) fn(*c);
        };
    };
    // Walking and standing alternate through these two callbacks: the walk timer sets STAND, which
    // plays "idle", and the end of "idle" tests the ground and starts the next walk.
    body.SetAnimTimerDelegate("walk", kWalkSteps, with([](GiantCrab& c) { c.m_State = STATE::STAND; }));
    body.SetEndOfAnimDelegate("idle", with([](GiantCrab& c) { c.WalkIfNotOnDirt(); }));
    body.SetAnimTimerDelegate("preattack", 4, with([](GiantCrab&) { Play("crab_claw_extend", 0.9f); }));
    // The attack runs in a chain: PREATTACK becomes ATTACK here, the "attack" timer sets RETRACT,
    // OnPhysicsUpdate sets RETRACTED once the distance is back to 0, and the end of "retracted"
    // starts the cooldown and sends the crab walking again.
    body.SetAnimTimerDelegate("preattack", kPreattackSteps, with([](GiantCrab& c) {
                                  c.m_State = STATE::ATTACK;
                                  Play("crab_claw_pre_attack", 0.7f);
                              }));
    body.SetAnimTimerDelegate("attack", kAttackSteps, with([](GiantCrab& c) { c.m_State = STATE::RETRACT; }));
    body.SetEndOfAnimDelegate("retracted", with([](GiantCrab& c) {
                                  c.m_CoolDownTimer = c.m_CoolDownBetweenAttacks;
                                  c.WalkIfNotOnDirt();
                              }));
    body.SetAnimTimerDelegate("bopped", kBoppedSteps, with([](GiantCrab& c) {
                                  c.WalkIfNotOnDirt();
                                  c.UpdateAnimation();
                              }));
    body.SetEndOfAnimDelegate("block", with([](GiantCrab& c) {
                                  c.m_State = STATE::WALK;
                                  c.UpdateAnimation();
                              }));
    if (m_ClawAnimated) m_ClawAnimated->SetAnimFrameDelegate("retract", 0, [] { Play("crab_snap", 1.2f); });
}

void GiantCrab::OnPhysicsUpdate()
{
    m_NearestBubble = GetNearestBubble();
    const bool electrocuted = m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == "electrocute";
    // Nothing else may move the claw or change the state meanwhile: RetractAndElectrocute shortens
    // the claw itself, and the "electrocute" clip must not be replaced by UpdateAnimation.
    if (electrocuted || (m_DelayedElectrocuteCor && IsRunning(m_DelayedElectrocuteCor))) return;
    if (m_CoolDownTimer > 0) --m_CoolDownTimer;
    if (m_State == STATE::WALK) ++m_FlipTimer;

    engine::SceneObject* target = nullptr;
    Player* hero = m_Enemy ? m_Enemy->NearestPlayer() : nullptr;
    // The hero comes first; a bubble is considered only when the hero cannot be targeted.
    if (hero && IsTargetWithinRange(hero->GetObject().Position2D())) {
        target = &hero->GetObject();
    } else if (m_NearestBubble) {
        target = &m_NearestBubble->GetObject();
    }
    if ((m_State == STATE::STAND || m_State == STATE::WALK) && target && m_Enemy && m_Enemy->m_WithinReactingZone && m_CoolDownTimer < 1) {
        m_State = STATE::PREATTACK;
        m_AttackTarget = engine::Handle<engine::SceneObject>(target);
    }
    // Aiming follows the target for the first part of the wind-up only. With m_MaxAimTime at 10
    // the claw is aimed on 9 steps, after which the direction stays fixed for the shot.
    if (m_State != STATE::PREATTACK) {
        m_AimTimer = 0;
    } else if (++m_AimTimer < m_MaxAimTime) {
        AimAtTarget();
    } else {
        SetForwardSpeed(0.0f);
    }
    switch (m_State) {
    case STATE::WALK:
        CheckForChangeDirection();
        SetForwardSpeed(m_WalkingRight ? kWalkSpeed : -kWalkSpeed);
        break;
    case STATE::ATTACK:
        // The distance is held at the maximum until the "attack" timer ends the state, so a full
        // reach does not start the retraction by itself.
        if (!m_PauseClawMove) m_AttackDistance += m_ExtendSpeed;
        m_AttackDistance = std::clamp(m_AttackDistance, 0.0f, m_MaxAttackDistance);
        SetForwardSpeed(0.0f);
        break;
    case STATE::RETRACT:
        if (!m_PauseClawMove) m_AttackDistance -= m_RetractSpeed;
        if (m_AttackDistance <= 0.0f) {
            m_AttackDistance = 0.0f;
            m_State = STATE::RETRACTED;
        }
        SetForwardSpeed(0.0f);
        break;
    case STATE::STAND:
    case STATE::PREATTACK:
    case STATE::RETRACTED: SetForwardSpeed(0.0f); break;
    // BLOCK ends up here; OnTakeHit has already stopped the body on entering it.
    default: break;
    }
    // UpdateAnimation would replace the "bopped" clip on the next step, and the timer on that clip
    // would not get to send the crab walking again.
    if (!(m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == "bopped")) UpdateAnimation();
    UpdateClawAndArm();
    ApplyGravity();
}

// Replaces just the part of the velocity that runs along the surface and keeps the part across it,
// so a falling crab keeps falling. Unrotated, (5, -20) with speed 0 becomes (0, -20). The sign
// follows the surface axis, not the facing side.
void GiantCrab::SetForwardSpeed(float speed)
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (!body) return;
    const engine::Vec2 axis = Rotate({1.0f, 0.0f}, Rotation());
    const engine::Vec2 v = body->Velocity();
    const float along = v.x * axis.x + v.y * axis.y;
    body->SetVelocity(v - axis * along + axis * speed);
}

void GiantCrab::UpdateAnimation()
{
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    Animated& body = *m_Enemy->m_Anim;
    switch (m_State) {
    case STATE::STAND: body.PlayAnimation("idle"); break;
    case STATE::WALK: body.PlayAnimation("walk"); break;
    case STATE::PREATTACK:
        body.PlayAnimation("preattack");
        // On the first step of PREATTACK the claw is still hidden, because UpdateClawAndArm shows
        // it after this call; its clip starts one step later.
        if (m_ClawAnimated && m_Claw && m_Claw->ActiveSelf()) m_ClawAnimated->PlayAnimation("preattack");
        break;
    case STATE::ATTACK:
        body.PlayAnimation("attack");
        // The claw starts to close over the last 10 units: with a reach of 100 it switches at 90.
        // Frame 0 of "retract" also plays the snap sound.
        if (m_ClawAnimated) m_ClawAnimated->PlayAnimation(m_AttackDistance < m_MaxAttackDistance - 10.0f ? "attack" : "retract");
        break;
    case STATE::RETRACTED: body.PlayAnimation("retracted"); break;
    case STATE::BLOCK: body.PlayAnimation("block"); break;
    default: break;
    }
}

void GiantCrab::UpdateClawAndArm()
{
    const bool out = m_State == STATE::ATTACK || m_State == STATE::RETRACT;
    if (out) {
        // This is in the crab's local space, as is m_AttackDirection, so rotation and mirroring of
        // the crab carry the claw along.
        const engine::Vec2 at = ClawStart + m_AttackDirection * m_AttackDistance;
        for (engine::SceneObject* o : {m_Claw, m_Arm}) {
            if (o) o->SetLocalPosition(engine::Vec3{at.x, at.y, o->LocalPosition().z});
        }
        if (m_ArmMask) {
            // The mask stretches back from the claw toward the body. At a distance of 48 it sits
            // 24 back with an x scale of 3, which covers the whole 48 if the mask is 16 wide at
            // scale 1.
            m_ArmMask->SetLocalPosition(engine::Vec3{-m_AttackDistance * 0.5f, 0.0f, m_ArmMask->LocalPosition().z});
            const engine::Vec3 s = m_ArmMask->LocalScale();
            m_ArmMask->SetLocalScale(engine::Vec3{m_AttackDistance / 16.0f, s.y, s.z});
        }
        Show(m_Claw, true);
        Show(m_ClawBody, true);
        Show(m_Arm, true);
    } else if (m_State == STATE::PREATTACK) {
        if (m_Claw) m_Claw->SetLocalPosition(engine::Vec3{ClawStart.x, ClawStart.y, m_Claw->LocalPosition().z});
        Show(m_Claw, true);
        Show(m_ClawBody, false);
        Show(m_Arm, false);
    } else {
        Show(m_Claw, false);
        Show(m_ClawBody, false);
        Show(m_Arm, false);
    }
    if (m_State == STATE::ATTACK && m_Claw) {
        StageController* stage = StageController::Instance();
        Level* level = stage ? stage->m_CurrentLevel : nullptr;
        Vazovi* shovel = level ? Vazovi::Instance() : nullptr;
        if (shovel) {
            // The claw digs on every step of ATTACK, including those it spends fully extended.
            const Vazovi::DigData dug = shovel->Dig(m_Claw->Position(), level, kDigRadius, false, false, 0);
            const Level* own = m_Enemy ? m_Enemy->m_Level : nullptr;
            if (dug.digging && own && own->LevelTimer() % 3 == 0) {
                Play("dig_dirt", 0.6f, 0.9f + engine::Random::Range(0.0f, 0.2f), 3);
            }
        }
    }
    // The claw's collider is on during ATTACK alone, so the claw passes through things while it
    // winds up or pulls back.
    if (m_ClawCol) m_ClawCol->SetEnabled(m_State == STATE::ATTACK);
}

// A target has to pass every test in turn: distance, the crab itself being on screen, in front,
// within the aiming angle, and above the surface. The last two work in the crab's own frame, so
// they hold on walls and ceilings too.
bool GiantCrab::IsTargetWithinRange(engine::Vec2 position) const
{
    const engine::Vec2 origin = GetObject().Position2D();
    if (engine::Vec2::Distance(position, origin) > m_AttackRange) return false;
    // Visible: the sprite's bounds meet the camera's view (there is no view without a camera).
    const CameraController* camera = CameraController::Instance();
    const engine::SpriteRenderer* sprite = m_Enemy ? m_Enemy->m_SpriteRenderer : nullptr;
    if (!camera || !sprite) return false;
    const engine::Rect b = sprite->Bounds();
    if (b.Max().x < camera->GetScreenLeft() || b.Min().x > camera->GetScreenRight() || b.Max().y < camera->GetScreenBottom() ||
        b.Min().y > camera->GetScreenTop()) {
        return false;
    }
    const engine::Vec2 p = ToCrabFrame(position - origin);
    if (p.x < 0.0f) return false;
    if (p.x != 0.0f || p.y != 0.0f) {
        const float angle = std::atan2(std::abs(p.y), p.x) * engine::math::kRad2Deg;
        if (angle > kMaxAimAngle) return false;
    }
    // A target level with the crab's origin or below it is refused. One exactly at the origin
    // skips the angle test and fails here.
    return p.y > 0.0f;
}

Bubble* GiantCrab::GetNearestBubble()
{
    engine::World* world = engine::World::Current();
    if (!world || m_ItemsToSnap.empty()) return nullptr;
    const engine::Vec2 origin = GetObject().Position2D();
    m_BubbleHits.fill(nullptr);
    const int n = engine::Physics::Of(*world).OverlapCircle(origin, m_AttackRange, engine::QueryFilter{m_BubbleLayer, true},
                                                            std::span<engine::Collider*>(m_BubbleHits));
    Bubble* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < n; ++i) {
        Bubble* bubble = m_BubbleHits[static_cast<size_t>(i)]->GetObject().GetComponentInParent<Bubble>(true);
        // Only bubbles that carry one of the listed items count as prey.
        if (!bubble || std::find(m_ItemsToSnap.begin(), m_ItemsToSnap.end(), bubble->m_ItemInside) == m_ItemsToSnap.end()) continue;
        const engine::Vec2 at = bubble->GetObject().Position2D();
        // The circle query can catch a bubble by its edge, so its centre is tested again with the
        // same rules as the hero.
        if (!IsTargetWithinRange(at)) continue;
        const float d = engine::Vec2::Distance(at, origin);
        if (!best || d < bestDistance) {
            best = bubble;
            bestDistance = d;
        }
    }
    return best;
}

void GiantCrab::AimAtTarget()
{
    engine::SceneObject* target = m_AttackTarget.Get();
    // If the target is gone or out of range, the last direction is kept and the attack still goes
    // that way.
    if (!target || !IsTargetWithinRange(target->Position2D())) return;
    const engine::Vec2 p = ToCrabFrame(target->Position2D() - GetObject().Position2D());
    // The angle is in the crab's frame, the space in which the claw is placed: a target at (10,
    // 10) gives 45 degrees and a direction of about (0.71, 0.71).
    const float angle = std::clamp(std::atan2(p.y, p.x) * engine::math::kRad2Deg, -90.0f, 90.0f);
    for (engine::SceneObject* o : {m_Claw, m_Arm}) {
        if (o) o->SetLocalRotation(angle);
    }
    const float r = angle * engine::math::kDeg2Rad;
    m_AttackDirection = {std::cos(r), std::sin(r)};
}

bool GiantCrab::GroundAt(const engine::SceneObject* point) const
{
    engine::World* world = engine::World::Current();
    // A missing point counts as no ground, so callers that must not react to that test the point
    // themselves.
    if (!point || !world) return false;
    return engine::Physics::Of(*world).OverlapCircle(point->Position2D(), 1.0f, engine::QueryFilter::Solid(m_GroundLayer)) != nullptr;
}

// Without showTurn the walking direction changes but the sprite does not, and the crab walks
// backward.
void GiantCrab::Turn(bool showTurn)
{
    m_WalkingRight = !m_WalkingRight;
    if (showTurn && m_Enemy) m_Enemy->Flip(m_WalkingRight);
}

void GiantCrab::CheckForChangeDirection()
{
    // The points are authored for a crab facing right; the flip carries them to the facing side,
    // so the walking side is the front while the sprite follows, and the back while it lags.
    const bool ahead = m_WalkingRight == FacingRight();
    const engine::SceneObject* wall = ahead ? m_WallPointRight : m_WallPointLeft;
    const engine::SceneObject* ground = ahead ? m_GroundPointRight : m_GroundPointLeft;
    bool turn = false;
    if (engine::World* world = engine::World::Current(); world && wall) {
        m_WallHits.fill(nullptr);
        const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : m_GroundLayer;
        const int n = engine::Physics::Of(*world).OverlapCircle(wall->Position2D(), 1.0f, engine::QueryFilter{layers, true},
                                                                std::span<engine::Collider*>(m_WallHits));
        const int spike = engine::Layers::NameToLayer("Spike");
        for (int i = 0; i < n && !turn; ++i) {
            const engine::Collider& c = *m_WallHits[static_cast<size_t>(i)];
            // Triggers do not stand in the way, except those on the spike layer, which turn the
            // crab as a wall does.
            turn = !c.IsTrigger() || c.GetObject().Layer() == spike;
        }
    }
    if (!turn && ground) turn = !GroundAt(ground);
    if (!turn) return;
    // m_FlipTimer counts the walking steps since the last turn. In a narrow gap the turns come too
    // close together to be shown, so the sprite does not flicker from side to side.
    Turn(m_FlipTimer > m_MinTimeBetweenFlips);
    m_FlipTimer = 0;
}

// Ground under either point is enough to walk, with the body kinematic so that gravity cannot pull
// it off its surface. With none the body becomes dynamic and falls, and the end of each "idle"
// clip runs this test again until it lands.
void GiantCrab::WalkIfNotOnDirt()
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (GroundAt(m_GroundPointLeft) || GroundAt(m_GroundPointRight)) {
        m_State = STATE::WALK;
        if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("idle", true);
        if (body) body->SetKinematic(true);
    } else {
        m_State = STATE::STAND;
        if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("idle", true);
        if (body) {
            body->SetKinematic(false);
            body->SetGravityScale(kFallGravity);
        }
    }
}

// Once off the ground, a crab from a wall or ceiling turns upright for its fall. This waits while
// the claw is out, because turning the root would swing the claw with it.
void GiantCrab::ApplyGravity()
{
    if (m_State == STATE::ATTACK || m_State == STATE::RETRACT || !m_Enemy || m_Enemy->m_Rotation == 0) return;
    if (m_GroundDetection && m_GroundDetection->m_Grounded) return;
    m_Enemy->m_Rotation = 0;
    GetObject().SetLocalRotation(0.0f);
}

void GiantCrab::OnTakeHit(Enemy::TakeHitData* data)
{
    if (!data || !data->player) return;
    // Any hit by the hero clears the cooldown, so the crab may strike back at once.
    m_CoolDownTimer = 0;
    Player& hero = *data->player;
    const bool attacking = hero.GetCurrentAttack() != nullptr;
    if (attacking && m_AttackDistance <= kShieldReach && m_Claw) {
        const engine::Vec2 d = hero.GetObject().Position2D() - m_Claw->Position2D();
        const engine::Vec2 right = Rotate({1.0f, 0.0f}, Rotation()) * (FacingRight() ? 1.0f : -1.0f);
        // The hero's offset from the claw is projected on the facing direction; being far enough
        // ahead of the claw means hitting the shield.
        if (d.x * right.x + d.y * right.y > kBlockAhead) {
            data->BlockHit();
            // In the other states the hit is still blocked, but the attack cycle carries on
            // undisturbed.
            if (m_State == STATE::STAND || m_State == STATE::WALK || m_State == STATE::PREATTACK || m_State == STATE::BLOCK) {
                m_State = STATE::BLOCK;
                if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
                UpdateAnimation();
                UpdateClawAndArm();
            }
            return;
        }
    }
    // Reached when the claw did not block the hit: with the claw close to the body, the crab turns
    // around.
    if (attacking && !data->bopped && m_AttackDistance <= kShieldReach) Turn(true);
    // A bop is shown only from these two states; during an attack the clip would replace the one
    // whose timer moves the state on.
    if (data->bopped && (m_State == STATE::STAND || m_State == STATE::WALK) && m_Enemy && m_Enemy->m_Anim) {
        m_Enemy->m_Anim->PlayAnimation("bopped", true);
    }
}

void GiantCrab::ScreenShakeOnPlayerHitClaw(const Destructible::HitData& data)
{
    if (!data.player) return;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(8.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
    if (data.bopped) {
        Play("enemy_bopped", 0.7f);
    } else if (ObjectPool* pool = ObjectPool::Instance()) {
        const engine::SceneObject* at = m_ClawSmackEffectPoint ? m_ClawSmackEffectPoint : m_Claw;
        if (at) pool->Create("smack effect", 0, at->Position());
    }
}

// With a delay the state changes at once, but m_PauseClawMove holds the distance still until the
// routine calls ResumeExtend. Calls during that wait are turned away, so one wait cannot stack on
// another.
void GiantCrab::RetractClaw(float delay)
{
    if (m_State != STATE::ATTACK || m_PauseClawMove) return;
    m_State = STATE::RETRACT;
    if (delay <= 0.0f) return;
    m_PauseClawMove = true;
    if (m_ClawAnimated) m_ClawAnimated->PlayAnimation("retract");
    engine::Handle<GiantCrab> self(this);
    StartRoutine(Utilities::InvokeAfter(
        [self] {
            if (GiantCrab* c = self.Get()) c->ResumeExtend();
        },
        delay));
}

void GiantCrab::DelayedElectrocute()
{
    // A second shock during the retraction must not start another routine, which would shorten the
    // claw twice per step.
    if (m_DelayedElectrocuteCor && IsRunning(m_DelayedElectrocuteCor)) return;
    if (m_AttackDistance > 0.1f) {
        m_DelayedElectrocuteCor = StartRoutine(RetractAndElectrocute());
    } else {
        OnElectrocute();
    }
}

// OnPhysicsUpdate returns early while this runs, so the routine poses the claw itself, at twice
// the normal retraction speed.
engine::Routine GiantCrab::RetractAndElectrocute()
{
    m_State = STATE::RETRACT;
    while (m_AttackDistance > 0.1f) {
        m_AttackDistance -= 2.0f * m_RetractSpeed;
        UpdateClawAndArm();
        co_await WaitForFramesOrWhilePaused(1);
    }
    m_AttackDistance = 0.0f;
    // The stored handle is cleared before the shock, since this routine is still running at that
    // point; from here the "electrocute" clip is what holds OnPhysicsUpdate back.
    m_DelayedElectrocuteCor = {};
    OnElectrocute();
}

// Steps spent paused are not counted, and the wait does not end during a pause either.
engine::Routine GiantCrab::WaitForFramesOrWhilePaused(int frames)
{
    for (int i = 0; i < frames; ++i) {
        while (m_IsPaused) co_await engine::NextFixedStep();
        co_await engine::NextFixedStep();
    }
    while (m_IsPaused) co_await engine::NextFixedStep();
}

void GiantCrab::OnElectrocute()
{
    OnReset();
    // This has to follow OnReset, which starts "idle" and would otherwise replace the shock clip.
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("electrocute", true);
    m_AttackDistance = 0.0f;
}

void GiantCrab::OnReset()
{
    m_State = STATE::STAND;
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("idle", true);
    m_AttackDistance = 0.0f;
    m_WalkingRight = m_StartWalkRight;
    if (m_Enemy) m_Enemy->Flip(m_StartWalkRight);
    UpdateClawAndArm();
}

void GiantCrab::OnDeactivate()
{
    // The flag also holds RetractAndElectrocute in place, through WaitForFramesOrWhilePaused.
    m_IsPaused = true;
    SetForwardSpeed(0.0f);
}

void GiantCrab::OnDeath()
{
    engine::SceneObject* piece = m_ClawParticle;
    if (!piece) return;
    // Cleared first, so a second call finds no piece and does nothing.
    m_ClawParticle = nullptr;
    const bool clawShown = m_Claw && m_Claw->ActiveInHierarchy();
    // With the claw hidden, the piece borrows the claw's parent to get its place on the crab.
    if (!clawShown && m_Claw && m_Claw->Parent()) {
        piece->SetParent(m_Claw->Parent(), false);
        piece->SetLocalRotation(40.0f);
    }
    piece->SetActive(true);
    // The piece moves up to the crab's own parent, keeping its world position, so that it does not
    // vanish along with the crab.
    piece->SetParent(GetObject().Parent(), true);
    if (clawShown) piece->SetRotation(m_Claw->Rotation());
    const float vx = static_cast<float>(engine::Random::Range(100, 150)) * static_cast<float>(Utilities::RandomSign());
    const float vy = static_cast<float>(engine::Random::Range(200, 250));
    if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(false);
        body->SetVelocity({vx, vy});
    }
}
