/*
 * Drives the boss's third phase from one state. Boolean flags form a chain in which an opening
 * step clears its own flag and sets the next, so OnFixedUpdate works on one step at a time. Clip
 * callbacks advance the lift-off, while position checks and a countdown advance the rest.
 * _ridurPhase separately tracks the giant drill and has to reach 2 before shots begin. That
 * counter, _shootTimer and _hasEnteredStateBefore survive an exit, which lets a later entry skip
 * the opening and resume the shooting rhythm.
 */
#include "bosses/ridur/states/ZoridOzavuvBigRidur.hpp"

#include <cmath>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"

namespace Enemies::ZoridOzavuv::States {

namespace {

constexpr std::string_view kControlLiftOffPrepare = "zoridozavuv_transform_liftoff_prepare";
constexpr std::string_view kControlLiftOff = "zoridozavuv_transform_liftoff";
constexpr float kControlTunnelSpeed = 120.0f;
constexpr float kControlWallHangInset = 47.0f;
constexpr int kControlHangWaitSteps = 10;
constexpr int kControlDirtWaitSteps = 50;

void ControlShake(float x, float y)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
}

struct ControlView {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};
// Without a camera the view stays all zero, so code that places things by it works around the
// world origin instead of failing.
ControlView ControlCameraView()
{
    ControlView v;
    if (const CameraController* camera = CameraController::Instance()) {
        const engine::Vec3 c = camera->GetFloatPosition();
        v = {c.x, c.y, camera->WIDTH, camera->HEIGHT};
    }
    return v;
}

} // namespace

DK_ControlBigRidur::DK_ControlBigRidur(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    Animated* anim = boss.Anim();
    if (!anim) return;
    ZoridOzavuv* b = &boss;
    if (ClipNamed(anim, kControlLiftOff)) {
        // These callbacks stay registered after the state is left, and DK_RidurBodyAttack plays a
        // clip of the same name. The InThis test keeps them from acting during another state's
        // turn.
        anim->SetAnimFrameDelegate(kControlLiftOff, 1, [this, b] {
            if (InThis()) b->SetAttackTriggerSize(32.0f, 32.0f, -10.0f, 36.0f);
        });
    }
    // Both end callbacks also require _isTransforming, so a clip that ends after the lift-off is
    // over cannot start the transformation again.
    OnClipEnd(anim, kControlLiftOffPrepare, [this] {
        if (InThis() && _isTransforming) TransformToRidur();
    });
    OnClipEnd(anim, kControlLiftOff, [this] {
        if (InThis() && _isTransforming) OnTransformFinished();
    });
}

bool DK_ControlBigRidur::InThis() const { return m_ZoridOzavuv.Machine() && m_ZoridOzavuv.Machine()->GetCurrentState() == this; }

void DK_ControlBigRidur::OnStateEnter()
{
    ZoridState::OnStateEnter();
    ZoridOzavuv& b = m_ZoridOzavuv;
    b.CurrentAttackPhase = 3;
    _playedLeaveSFX = false;
    _waitTime = 0;
    // Clearing _isShooting here lets the shot counter run again after a return from "ShootRidur".
    // With the opening flags cleared as well, a repeat entry falls through to the shooting branch
    // of OnFixedUpdate.
    _isTransforming = _isLeaving = _isDrillingOutOfRightWall = _isChangingDirtDirection = _isCallingInBigRidur = _isShooting = false;
    b.SetKinematic(true);
    if (b._ground) b._ground->SetUseMovingProperty(false);
    b.SetDefaultDamageDealt();
    if (!_hasEnteredStateBefore) {
        ++_openings;
        b.SetToBackLayer();
        PrepareToTransform();
    } else if (b._shouldLandForTrueEnding) {
        _hasEnteredStateBefore = true;
        Pushable(false);
        ChangeTo(DK_OnTriggerTrueEnding::Key);
        return;
    } else {
        b.Laugh(false);
    }
    _hasEnteredStateBefore = true;
    Pushable(false);
}

void DK_ControlBigRidur::PrepareToTransform()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    _isTransforming = true;
    if (Enemy* enemy = b.GetEnemy()) {
        enemy->m_IsAttackableByFamiliars = false;
        enemy->Flip(true);
    }
    b.Play(kControlLiftOffPrepare, true);
    b.ChangeToSolidDirt();
    Animated* anim = b.Anim();
    // The next step normally comes from the clip's end callback. With no animator or no such clip
    // that callback cannot come, so the step is taken at once and the opening does not stall.
    if (!anim || !ClipNamed(anim, kControlLiftOffPrepare)) TransformToRidur();
}

void DK_ControlBigRidur::TransformToRidur()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (b._ground) b._ground->m_Grounded = false;
    b.Move(0.0f, 350.0f);
    b.Play(kControlLiftOff, true);
    b.ToggleDigConstantlyRidurForm(true);
    b.GenericTransformSFX();
    b.TransformIntoRidurSFX();
    Animated* anim = b.Anim();
    if (!anim || !ClipNamed(anim, kControlLiftOff)) OnTransformFinished();
}

void DK_ControlBigRidur::OnTransformFinished()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    _isTransforming = false;
    b.ToggleDigConstantlyRidurForm(false);
    b.SetAttackTriggerSizeToDefault();
    b.ChangeToRidurForm();
    _DKRidurDirection = engine::Vec2{-0.5f, 1.0f};
    // The bare direction is set as movement just so that RotateTowardsMovementDirection has a
    // heading to turn to. The stop has to come after the turn, and the real speed is applied later
    // in OnFixedUpdate.
    b.Move(_DKRidurDirection.x, _DKRidurDirection.y);
    b.RotateTowardsMovementDirection();
    b.Move(0.0f, 0.0f);
    const engine::Vec3 p = b.Position();
    b.GetObject().SetPosition(engine::Vec3{p.x - 24.0f, p.y + 16.0f, p.z});
    b.SetDamageDealt(2);
    _isLeaving = true;
}

void DK_ControlBigRidur::StartDrillingOutOfRightWall()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    _isLeaving = false;
    const ControlView v = ControlCameraView();
    // Starts 128 units beyond the right wall, 32 below the camera's y, and heads left. With
    // WallRightX at 400 the boss begins at x = 528 and hangs on the first step that finds it below
    // 400.
    b.GetObject().SetPosition(engine::Vec3{b.WallRightX + 128.0f, v.y - 32.0f, b.Position().z});
    _DKRidurDirection = engine::Vec2{-1.0f, 0.0f};
    _isDrillingOutOfRightWall = true;
}

void DK_ControlBigRidur::HangOnWall()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    _isDrillingOutOfRightWall = false;
    const engine::Vec3 p = b.Position();
    // The crossing is noticed somewhat past the wall line, depending on the step. Setting x
    // outright makes the hanging spot the same each time: WallRightX 400 gives 353.
    b.GetObject().SetPosition(engine::Vec3{b.WallRightX - kControlWallHangInset, p.y, p.z});
    b.ChangeToNormalForm("idle");
    b.SwapToPhase3Colliders();
    b.Play("zoridozavuv_cling_land", true);
    if (Enemy* enemy = b.GetEnemy()) enemy->Flip(true);
    b.ResetRotation();
    b.GenericTransformSFX();
    b.SetDefaultDamageDealt();
    b.ToggleGroundColliders(false);
    if (b._ground) b._ground->SetUseMovingProperty(false);
    b.StopDigging();
    b.Move(0.0f, 0.0f);
    ControlShake(6.0f, 0.0f);
    // OnFixedUpdate counts this down before it looks at the flags, so 10 steps pass idle and the
    // 11th reverses the dirt. The 50 set there delay the drill's arrival in the same way.
    _waitTime = kControlHangWaitSteps;
    _isChangingDirtDirection = true;
    ZoridOzavuv::m_IsOnWall = true;
    if (b.m_Events) b.m_Events->m_DeathPrefabOffset = engine::Vec3{14.0f, 26.0f, 0.0f};
    engine::Log::Info("drill boss: hangs on the right wall");
}

void DK_ControlBigRidur::ChangeDirtDirection()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    _isChangingDirtDirection = false;
    b.SetDirtSpeed(3, false);
    if (Level* level = b.CurrentLevel()) ConveyorWallRoll::ChangeConveyorDirectionInLevel(*level);
    b.ConveyorChangeDirectionSFX();
    b.TrembleScreen(true, 100.0f);
    b.Laugh(false);
    _waitTime = kControlDirtWaitSteps;
    _isCallingInBigRidur = true;
}

void DK_ControlBigRidur::CallRidur()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    _isCallingInBigRidur = false;
    // With GroundY 0 and CeilingY 400 the middle is 200, which puts the high target at 264 and the
    // low one at 136. Both lie on the left wall, opposite the boss.
    const float middleY = (b.GroundY + b.CeilingY) * 0.5f;
    engine::SceneObject* made = engine::Templates::TryInstantiate(std::string(DK_BigRidur::kTemplate),
                                                                  engine::Vec3{b.WallLeftX, b.CeilingY + 300.0f, 0.0f});
    _bigRidur = made ? made->GetComponent<DK_BigRidur>() : nullptr;
    if (!_bigRidur) {
        if (!_calledOnce) {
            engine::Log::Error("drill boss: no \"DK_BigRidur\" template; phase 3 goes on with the shots alone");
        }
        _calledOnce = true;
        _ridurPhase = 2;   // nothing to steer: the shots begin
        return;
    }
    _calledOnce = true;
    _bigRidur->m_ZoridOzavuv = &b;
    _ridurPhase = 0;
    _bigRidur->m_Phase0Target = {b.WallLeftX + 128.0f, b.CeilingY + 128.0f};
    _phase1Target = {b.WallLeftX, middleY};
    _bigRidur->m_Phase2TargetHigh = {b.WallLeftX, middleY + 64.0f};
    _bigRidur->m_Phase2TargetLow = {b.WallLeftX, middleY - 64.0f};
    _bigRidur->SetTarget(false);
    engine::Log::Info("drill boss: giant drill created");
}

void DK_ControlBigRidur::UpdateRidurPhase0()
{
    if (!_bigRidur || !_bigRidur->ArrivedAtEnd()) return;
    _ridurPhase = 1;
    _bigRidur->SetTarget(_phase1Target);
}

// Second and last sweep steered from here. On arrival the machine is switched to its own phase 2,
// the state's counter opens the shooting branch, and familiars may hit the boss again after being
// barred since PrepareToTransform.
void DK_ControlBigRidur::UpdateRidurPhase1()
{
    if (!_bigRidur || !_bigRidur->ArrivedAtEnd()) return;
    _ridurPhase = 2;
    _bigRidur->m_IsInPhase2 = true;
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->m_IsAttackableByFamiliars = true;
    engine::Log::Info("drill boss: the giant drill works on its own");
}

void DK_ControlBigRidur::MachineStep()
{
    // The cached pointer is matched to the static instance before anything below dereferences it,
    // and a null instance ends the step on the next line.
    if (DK_BigRidur::Instance != _bigRidur) _bigRidur = DK_BigRidur::Instance;   // taken away meanwhile
    if (!_bigRidur || _bigRidur->m_HasBeenHitByMagicScrewdriver || _ridurPhase > 1) return;
    AddWarningDebris();
    if (_ridurPhase == 1) UpdateRidurPhase1();
    else if (_ridurPhase == 0) UpdateRidurPhase0();
}

void DK_ControlBigRidur::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    ZoridOzavuv& b = m_ZoridOzavuv;
    const int step = b.StageStep();
    if (_isLeaving) {
        const engine::Vec3 p = b.Position();
        bool played = false;
        // Effects show while the boss passes through a surface. For CeilingY 400 the band runs
        // from y = 336 to 432; the left wall has its own band, so both may play in one step.
        if (p.y >= b.CeilingY - 64.0f && p.y <= b.CeilingY + 32.0f) {
            b.PlayRidurEffects(step, {p.x + engine::Random::Range(-32.0f, 32.0f), b.CeilingY}, {1.0f, 0.0f}, true);
            played = true;
        }
        if (p.x >= b.WallLeftX - 32.0f && p.x <= b.WallLeftX + 24.0f) {
            b.PlayRidurEffects(step, {b.WallLeftX, p.y + engine::Random::Range(-24.0f, 24.0f) + 32.0f}, {0.0f, 1.0f}, true);
            played = true;
        }
        if (played && !_playedLeaveSFX) {
            _playedLeaveSFX = true;
            b.RidurIntoWallSFX();
        }
    }
    // Runs ahead of the countdown and the early returns, so the machine's sweeps and warning
    // debris go on while the boss itself is waiting.
    MachineStep();
    if (_waitTime > 0) {
        --_waitTime;
        return;
    }
    if (_isTransforming) return;
    if (_isLeaving) {
        b.Move(_DKRidurDirection.x * kControlTunnelSpeed, _DKRidurDirection.y * kControlTunnelSpeed);
        if (b.IsOffScreen(64.0f, 64.0f)) StartDrillingOutOfRightWall();
        return;
    }
    if (_isDrillingOutOfRightWall) {
        b.Move(_DKRidurDirection.x * kControlTunnelSpeed, _DKRidurDirection.y * kControlTunnelSpeed);
        b.RotateTowardsMovementDirection();
        if (step % 5 == 0) b.PlayWarningDebrisOnRightWall({b.WallRightX, ControlCameraView().y});
        if (b.Position().x < b.WallRightX) HangOnWall();
        return;
    }
    if (_isChangingDirtDirection) {
        ChangeDirtDirection();
    } else if (_isCallingInBigRidur) {
        CallRidur();
        // Gives a newly made machine its first step within the same fixed step. After a failed
        // call it returns at once, since _ridurPhase is already 2.
        MachineStep();
    } else if (b._shouldLandForTrueEnding) {
        ChangeTo(DK_OnTriggerTrueEnding::Key);
    } else if (b._hasTriggeredTrueEnding) {
        b.Play("zoridozavuv_cling_block", false);
    } else if (_ridurPhase == 2 && !_isShooting) {
        // The timer starts at 200, so the first shot comes on the 150th counted step. After that
        // it restarts from 0 and needs 350. Waiting steps and time spent in other states are not
        // counted.
        if (++_shootTimer >= _shootCooldown) {
            _isShooting = true;
            _shootTimer = 0;
            ChangeTo("ShootRidur");
        }
    }
}

void DK_ControlBigRidur::AddWarningDebris()
{
    if (!_bigRidur || !_bigRidur->m_Hand || !_bigRidur->m_TargetIK) return;
    const ControlView v = ControlCameraView();
    const engine::Vec3 hand = _bigRidur->m_Hand->Position();
    const engine::Vec3 target = _bigRidur->m_TargetIK->Position();
    // A hand more than 16 above the view's top would drop debris out of sight, so the top edge and
    // the view's width stand in for the hand's own position.
    const bool above = hand.y > v.y + v.h + 16.0f;
    const float reference = above ? v.y + v.h : hand.y;
    const float lo = above ? v.x - v.w : hand.x;
    const float hi = above ? v.x + v.w : hand.x;
    const float dist = std::max(std::abs(target.y - reference), 32.0f);
    if (m_DebrisTime < ZoridOzavuvRules::WarningDebrisInterval(dist)) {
        m_DebrisTime += FixedStep();
        return;
    }
    m_DebrisTime = 0.0f;
    // Starting from 2, the cycle goes 3, 0, 1, 2: a random spot, the end a, a random spot, the end
    // c.
    m_Altinator = (m_Altinator + 1) % 4;
    float a = lo + 32.0f;
    float c = hi - 32.0f;
    // Narrows the strip around the target when that makes it smaller. With ends -168 and 168,
    // target.x 50 and dist 100, 200 is less than 336, so the strip becomes -50 to 150.
    if (above && 2.0f * dist < c - a) {
        a = std::max(a, target.x - dist);
        c = std::min(c, target.x + dist);
    } else if (!above) {
        a = hand.x + 32.0f;
        c = hand.x - 32.0f;
    }
    const float r = engine::Random::Value();
    float x = a;
    if (m_Altinator == 2) x = c;
    else if (m_Altinator == 1 || m_Altinator == 3) x = a + (c - a) * engine::Random::Value();
    const float y = reference + r * 16.0f + 8.0f;
    engine::SceneObject* debris = ObjectPool::CreateIfPooled(ZoridOzavuv::WARNING_DEBRIS, 0, engine::Vec3{x, y, 0.0f});
    // Drawn before the null check, so the random generator advances equally whether or not the
    // pool supplied any debris.
    const bool front = engine::Random::Value() > 0.5f;
    if (!debris) return;
    if (auto* sprite = debris->GetComponent<engine::SpriteRenderer>()) sprite->SetSortingOrder(front ? 98 : 0);
    if (!front) {
        const engine::Vec3 p = debris->Position();
        debris->SetPosition(engine::Vec3{p.x, p.y, 3.0f});
    }
}

// Undoes the push and familiar locks wherever the state is left, even in the middle of the
// opening.
void DK_ControlBigRidur::OnStateExit()
{
    ZoridState::OnStateExit();
    Pushable(true);
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->m_IsAttackableByFamiliars = true;
}

} // namespace Enemies::ZoridOzavuv::States
