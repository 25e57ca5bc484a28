/*
 * Drives a boss's flying partner by turning a target position and flight speeds into movement,
 * facing and turn clips in FixedStep. Behaviours set those shared fields, and Reset puts them back
 * to neutral before a stun or death applies its own. Hits enter through OnTakeHit, which blocks
 * them and may start a stun. A pause flag stops the step, is handed to the waits and goes with
 * holding the body. While the boss is carried, the step also runs the carry logic and keeps the
 * boss attached.
 */
#include "bosses/hive/ZerarScript.hpp"

#include <cmath>
#include <utility>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/hive/ZerarFlight.hpp"
#include "bosses/hive/HiveWaits.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace {
float StepSeconds() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
} // namespace

ZerarScript::ZerarScript() { s_Instance = this; }

ZerarScript::~ZerarScript()
{
    // A newer instance may already have replaced this one, and its registration must survive this
    // destructor.
    if (s_Instance == this) s_Instance = nullptr;
}

void ZerarScript::OnStart()
{
    m_UnlerpedPos = GetObject().Position();
    m_TargetPos = m_UnlerpedPos;
    // The boss exists before its partner starts: its "lantern" clip drops a lantern at frame 3.
    if (HiveZirove* boss = HiveZirove::Instance; boss && boss->m_Enemy && boss->m_Enemy->m_Anim) {
        // The callback looks the instance up when the frame plays instead of capturing this, so it
        // does nothing once this object is gone.
        boss->m_Enemy->m_Anim->SetAnimFrameDelegate("lantern", 3, [] {
            if (ZerarScript* zerar = ZerarScript::Instance()) zerar->DropLantern();
        });
    }
}

engine::Rigidbody* ZerarScript::Body() const
{
    if (m_Enemy && m_Enemy->m_Body) return m_Enemy->m_Body;
    return GetObject().GetComponent<engine::Rigidbody>();
}

bool ZerarScript::IsGrounded() const { return m_GroundDetection && m_GroundDetection->m_Grounded; }

std::string ZerarScript::GetCurrentAnimation() const
{
    return m_Enemy && m_Enemy->m_Anim ? m_Enemy->m_Anim->GetCurrentAnimation() : std::string();
}

int ZerarScript::GetFacingDir() const
{
    // The flippable child carries the facing when there is one, otherwise the object itself. A
    // scale of 0 counts as facing right.
    const engine::SceneObject* flip = m_Enemy && m_Enemy->m_FlippableObject ? m_Enemy->m_FlippableObject : &GetObject();
    return flip->LocalScale().x >= 0.0f ? 1 : -1;
}

bool ZerarScript::IsFacingTargetPos() const
{
    const float d = m_TargetPos.x - GetObject().Position().x;
    return GetFacingDir() == (d >= 0.0f ? 1 : -1);
}

bool ZerarScript::DistanceToTarget(float dis) const
{
    const engine::Vec3 p = GetObject().Position();
    const float dx = m_TargetPos.x - p.x, dy = m_TargetPos.y - p.y;
    return std::sqrt(dx * dx + dy * dy) <= dis;
}

// Tests a box around the collider's object, sized at twice the bounds' width and height, against
// this object's own ground layers. While the dig sprite is active the answer is false, so digging
// in the ground does not prevent a stun through CanStun.
bool ZerarScript::IsOverWall() const
{
    if (m_DigSprite && m_DigSprite->ActiveSelf()) return false;
    if (!m_Collider || !m_GroundDetection) return false;
    engine::World* world = engine::World::Current();
    if (!world) return false;
    const engine::Rect b = m_Collider->Bounds();
    const engine::Vec2 centre = m_Collider->GetObject().Position().XY();
    return engine::Physics::Of(*world).OverlapBox(centre, {2.0f * b.width, 2.0f * b.height}, 0.0f,
                                                  engine::QueryFilter::Solid(m_GroundDetection->m_GroundLayer)) != nullptr;
}

bool ZerarScript::CanStun() const { return m_CanStun && !IsOverWall() && !(m_Enemy && m_Enemy->Frozen()); }

void ZerarScript::SetVisible(bool on)
{
    if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetEnabled(on);
    if (m_Collider) m_Collider->SetEnabled(on);
    if (m_AttackTrigger) m_AttackTrigger->SetEnabled(on);
}

// Teleports: the target and the ideal position move along with the visible one, otherwise the next
// flight step would pull the object back toward its old course.
void ZerarScript::SetPosition(engine::Vec3 position)
{
    GetObject().SetPosition(position);
    m_TargetPos = position;
    m_UnlerpedPos = position;
}

void ZerarScript::SetFacing(bool goingRight)
{
    if (m_Enemy) {
        m_Enemy->Flip(goingRight);
    } else {
        // Taking the absolute value first makes repeated calls with the same direction harmless;
        // only the sign of x changes.
        const engine::Vec3 s = GetObject().LocalScale();
        GetObject().SetLocalScale(engine::Vec3{goingRight ? std::fabs(s.x) : -std::fabs(s.x), s.y, s.z});
    }
    // A carried boss has to turn with its carrier, and its attachment is refreshed at once instead
    // of waiting for the next step.
    if (m_CarryingHiveZirove && HiveZirove::Instance) {
        HiveZirove::Instance->SetCarried(GetFacingDir());
        CarryGlue();
    }
}

void ZerarScript::SetLayer(const std::string& layerName, int order)
{
    if (m_Renderer) {
        m_Renderer->SetSortingLayerName(layerName);
        m_Renderer->SetSortingOrder(order);
    }
    if (m_DigRenderer) {
        m_DigRenderer->SetSortingLayerName(layerName);
        m_DigRenderer->SetSortingOrder(order + 1);
    }
}

engine::Vec3 ZerarScript::GetTopPos(float minDistFromTop) const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return {GetObject().Position().x, GetObject().Position().y, 0.0f};
    const engine::Vec3 c = camera->m_FloatPosition;
    float y = c.y + 80.0f;
    if (minDistFromTop > 0.0f) {
        // The height is 80 above the camera's position unless that comes closer to the top than
        // asked. With minDistFromTop 64 the cap takes effect when HEIGHT is below 144.
        const float limit = c.y + camera->HEIGHT - minDistFromTop;
        if (y > limit) y = limit;
    }
    return {c.x, y, 0.0f};
}

// Stops the running routines first, so none of them can go on with the state being cleared. It
// also clears m_CanStun and m_Stunned and turns the colliders back on, so callers that want other
// values must set them afterwards.
void ZerarScript::Reset()
{
    StopAllRoutines();
    if (engine::Rigidbody* body = Body()) body->SetKinematic(true);
    m_CanStun = false;
    m_StunCor = {};
    m_Stunned = false;
    m_FlyToTarget = false;
    m_LerpSpeed = 0.2f;
    m_FlySpeed = 3.0f;
    // Target and ideal position collapse onto the visible position, so flight resumes from here
    // without drifting to an old goal.
    m_TargetPos = GetObject().Position();
    m_UnlerpedPos = m_TargetPos;
    m_AutoUpdateFacing = m_AutoUpdateTurnAnim = m_AutoUpdateMovement = true;
    m_SnapY = false;
    m_Net_PrevDisToHitArea = std::numeric_limits<float>::infinity();
    m_HomingCarry_NumSwoops = 0;
    m_HomingCarry_PlayerOffsetX = 16.0f;
    Boomerang = m_Boomerang_SpawnTrail = m_Net_IsSwooping = m_CarryingHiveZirove = false;
    m_CarryingHiveZirove_WasBopped = Boomerang_FlyingToHiveZirove = m_HomingCarry = false;
    m_Lantern_WillDropHK = m_Idle_AngrySwoop = false;
    m_Lantern_DropTimer = m_HomingCarry_DropOnQZTimer = m_Lantern_Timer = m_Idle_SwoopCount = 0;
    m_Idle_ShakeTimer = m_Idle_SwoopTimer = m_HomingCarry_Timer = m_HomingCarry_SwoopTimer = 0;
    m_HomingCarry_BobTimerOffset = m_HomingCarry_DropOnQZBobStartTime = m_Lantern_BopReactSpeedUpTime = 0;
    m_Idle_BobTimer = 0.0f;
    m_Lantern_TargetSide = 1;
    if (m_Shake) m_Shake->StopShake();
    if (m_Collider) m_Collider->SetEnabled(true);
    if (m_AttackTrigger) m_AttackTrigger->SetEnabled(true);
    if (m_DigSprite) m_DigSprite->SetActive(false);
    ResetLayer();
}

void ZerarScript::OnTakeHit(Enemy::TakeHitData* data)
{
    if (data) {
        DoStun(data);
        // The hit is blocked whether or not DoStun accepted it, and the hook below is called even
        // without hit data.
        data->BlockHit();
    }
    if (m_Boss.bugLoverHasHurtZerar) m_Boss.bugLoverHasHurtZerar();
}

void ZerarScript::DoStun(Enemy::TakeHitData* data)
{
    if (!CanStun() || m_Stunned) return;
    // Reset must come before the flag and the routine: it would clear m_Stunned and stop a stun
    // that had just started. The hit data is passed by value because the routine can outlive the
    // caller's pointer.
    Reset();
    if (m_Boss.tryDistress) m_Boss.tryDistress();
    m_Stunned = true;
    m_StunCor = StartRoutine(StunCor(data ? *data : Enemy::TakeHitData{}));
}

void ZerarScript::OnDeath()
{
    if (m_Enemy && m_Enemy->Frozen()) m_Enemy->Unfreeze();
    Reset();
    SetVisible(true);
    // Reset and SetVisible have both just enabled the colliders, so they are turned off only now.
    if (m_Collider) m_Collider->SetEnabled(false);
    if (m_AttackTrigger) m_AttackTrigger->SetEnabled(false);
    SetPosition(GetObject().Position());
    if (m_DigSprite) m_DigSprite->SetActive(false);
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("stun", true);
    m_AutoUpdateTurnAnim = false;
    const engine::Vec3 p = GetObject().Position();
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->GetPlayer(1) : nullptr;
    if (hero) SetFacing(p.x < hero->GetObject().Position().x);
    // The push goes backwards relative to the facing: facing right gives -20 across, facing left
    // gives 20, both with 20 upward. Having turned to the hero above, the body is thrown away from
    // it.
    if (engine::Rigidbody* body = Body()) body->SetVelocity(engine::Vec2{GetFacingDir() > 0 ? -20.0f : 20.0f, 20.0f});
    m_AutoUpdateFacing = false;
    // Comes after Reset, which would put the sprites back on the default layer.
    SetLayer("Boss Defeat Sequence", 34);
}

void ZerarScript::OnDeactivate()
{
    IsPaused = true;
    if (engine::Rigidbody* body = Body()) m_HeldBody.Hold(*body);
}

void ZerarScript::OnReactivate()
{
    IsPaused = false;
    if (engine::Rigidbody* body = Body()) m_HeldBody.Release(*body);
}

void ZerarScript::UpdateTurnAnim()
{
    if (IsFacingTargetPos() || Boomerang || m_Net_IsSwooping || !m_AutoUpdateFacing) return;
    Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr;
    if (!anim) return;
    // A clip other than "fly" gets the quicker turn, including a turn that is still playing.
    anim->PlayAnimation(anim->GetCurrentAnimation() == "fly" ? "turn" : "turnfast", true);
}

void ZerarScript::UpdateFlight()
{
    ZerarFlight::State s{GetObject().Position(), m_UnlerpedPos};
    ZerarFlight::Inputs in;
    in.target = m_TargetPos;
    in.flySpeed = m_FlySpeed;
    in.lerpSpeed = m_LerpSpeed;
    in.snapY = m_SnapY;
    in.flyingToBossForBoomerang = Boomerang_FlyingToHiveZirove;
    in.netSwooping = m_Net_IsSwooping;
    ZerarFlight::Step(s, in);
    m_UnlerpedPos = s.unlerped;
    // Writes the object's position directly; this class's SetPosition would also overwrite the
    // target and the ideal position.
    GetObject().SetPosition(s.visible);
}

void ZerarScript::FixedStep()
{
    if (IsPaused) return;
    // While carrying, a pause of the boss holds this object too, so the pair stays together.
    if (m_CarryingHiveZirove && m_Boss.isPaused && m_Boss.isPaused()) return;
    if (m_Idle_ShakeTimer > 0) {
        --m_Idle_ShakeTimer;
        if (m_CarryingHiveZirove) CarryGlue();
        // A shake timer of 3 holds two steps; the third brings it to 0, stops the shake and runs
        // in full. During the hold m_Timer and the bob timer stand still, but the carried boss
        // stays attached.
        if (m_Idle_ShakeTimer > 0) return;
        if (m_Shake) m_Shake->StopShake();
    }
    m_Idle_BobTimer += StepSeconds();
    if (m_DeathAnimationCarry && BossDeathControl::Instance) {
        if (engine::SceneObject* display = BossDeathControl::Instance->m_DisplayTransform.Get()) {
            display->SetPosition(GetObject().Position());
            display->SetLocalScale(engine::Vec3{static_cast<float>(GetFacingDir()), 1.0f, 1.0f});
        }
    }
    if (m_CarryingHiveZirove) {
        // A running lantern timer takes precedence over the homing carry, so the two never steer
        // in the same step.
        if (m_Lantern_Timer >= 1) {
            UpdateLantern();
        } else if (m_HomingCarry) {
            UpdateHomingCarry();
        }
        CarryGlue();
    }
    ++m_Timer;
    if (GetCurrentAnimation() == "dig") DigParticles();
    if (m_FlyToTarget) {
        // The turn clip is chosen before SetFacing, because afterwards the object already faces
        // its target and UpdateTurnAnim would return early.
        if (m_AutoUpdateTurnAnim) UpdateTurnAnim();
        const float x = GetObject().Position().x;
        // Being exactly level with the target keeps the current facing.
        if (m_AutoUpdateFacing && x != m_TargetPos.x) SetFacing(x < m_TargetPos.x);
        if (m_AutoUpdateMovement) UpdateFlight();
    }
    if (m_Boomerang_SpawnTrail) BoomerangTrail();
}

engine::Routine ZerarScript::WaitWhilePaused() { return HiveWaits::WhilePaused(IsPaused); }

engine::Routine ZerarScript::WaitUntilOrWhilePaused(std::function<bool()> predicate)
{
    return HiveWaits::UntilOrWhilePaused(IsPaused, std::move(predicate));
}

engine::Routine ZerarScript::WaitForSecondsOrWhilePaused(float seconds) { return HiveWaits::ForSecondsOrWhilePaused(IsPaused, seconds); }

engine::Routine ZerarScript::WaitForFramesOrWhilePaused(int frames) { return HiveWaits::ForFramesOrWhilePaused(IsPaused, frames); }

engine::Routine ZerarScript::WaitUntilCurrentAnimFinishedOrWhilePaused()
{
    return WaitUntilCurrentAnimFinishedOrWhilePaused(m_Enemy ? m_Enemy->m_Anim : nullptr);
}

engine::Routine ZerarScript::WaitUntilCurrentAnimFinishedOrWhilePaused(Animated* anim)
{
    // A null anim ends the wait at once. The pointer is captured as it is, so the animation must
    // outlive the wait.
    return WaitUntilOrWhilePaused([anim] { return !anim || anim->HasFinished(); });
}

engine::Routine ZerarScript::WaitUntilIsFree()
{
    return WaitUntilOrWhilePaused([this] { return IsFree(); });
}
