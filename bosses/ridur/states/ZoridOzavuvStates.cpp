/*
 * Each state sets the boss's pose, physics or facing on entry, may step its work on the fixed
 * tick, and asks the state machine by key for what comes next, often with a choice made by
 * ZoridOzavuvRules. The punch and the run to the wall hook their clip callbacks once, in their
 * constructors, and those callbacks act only while their state is current. Wind pushing that a
 * state switches off on entry is switched on again in its exit. The fart cloud at the end is a
 * component of its own and moves apart from the state machine.
 */
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace Enemies::ZoridOzavuv::States {

void ZoridState::OnStateEnter()
{
    State::OnStateEnter();
    engine::Log::Info("drill boss state: " + std::string(m_Key));
}

void ZoridState::ChangeTo(std::string_view next)
{
    if (StateMachine* machine = m_ZoridOzavuv.Machine()) machine->ChangeState(next);
}

void ZoridState::Pushable(bool pushable)
{
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->SetPushableByWind(pushable, false);
}

float ZoridState::FixedStep() const { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// --- Wait / Enter ---

void DK_Wait::OnStateEnter()
{
    ZoridState::OnStateEnter();
    m_ZoridOzavuv.Play("idle_back", true);
    Pushable(false);
}

void DK_Wait::OnStateExit()
{
    ZoridState::OnStateExit();
    Pushable(true);
}

void DK_Enter::OnStateEnter()
{
    ZoridState::OnStateEnter();
    m_ZoridOzavuv.SetKinematic(false);
    m_ZoridOzavuv.Play("idle_back", true);
    // The bag in the background is no wall for the room probes.
    engine::Collider* bagCollider = nullptr;
    // The bag may not exist; then the walls are measured with nothing switched off.
    if (InGameCutscenePlayer::DKBagInstance) bagCollider = InGameCutscenePlayer::DKBagInstance->GetComponent<engine::Collider>();
    if (bagCollider) bagCollider->SetEnabled(false);
    m_ZoridOzavuv.SetupWalls();
    // Switched back on right after the probes, so the bag's collider is off for the SetupWalls
    // call alone.
    if (bagCollider) bagCollider->SetEnabled(true);
    Pushable(false);
}

void DK_Enter::OnStateExit()
{
    ZoridState::OnStateExit();
    Pushable(true);
}

// --- Idle ---

void DK_Idle::OnStateEnter()
{
    ZoridState::OnStateEnter();
    // A turn from the back view that is still playing is left to finish; starting idle here would
    // cut it short.
    if (m_ZoridOzavuv.CurrentAnimation() != "turn_from_back") m_ZoridOzavuv.Play("idle", true);
    _goToNextAttackTimer = 0.0f;
    _shouldUpdate = true;
    if (m_ZoridOzavuv.ShouldMoveToPhase2() || m_ZoridOzavuv.ShouldMoveToPhase3()) {
        // Cleared before the change is asked for, so the tick cannot ask for a second attack while
        // this state is still current.
        _shouldUpdate = false;
        ChangeTo("CallDirtToStart");
    }
}

void DK_Idle::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    // The timer stands still during the turn as well, so no attack is picked before the boss faces
    // front.
    if (!_shouldUpdate || m_ZoridOzavuv.CurrentAnimation() == "turn_from_back") return;
    _goToNextAttackTimer += FixedStep();
    // MaxIdleTime is 0, so the first step that gets this far already leaves: a step of 0.02 s
    // gives 0.02 >= 0.
    if (_goToNextAttackTimer >= MaxIdleTime) GoToNextAttack();
}

void DK_Idle::GoToNextAttack()
{
    const bool due = m_ZoridOzavuv.ShouldMoveToPhase2() || m_ZoridOzavuv.ShouldMoveToPhase3();
    const int phase = m_ZoridOzavuv.CurrentAttackPhase;
    // Only phase 1 draws: the other choices are fixed.
    const float draw = !due && phase == 1 ? engine::Random::Value() : 0.0f;
    const std::string_view next = ZoridOzavuvRules::IdleChoice(phase, due, draw);
    // No choice keeps the boss idle. _shouldUpdate stays true, so the next fixed step asks again,
    // with a fresh draw in phase 1.
    if (next.empty()) return;
    _shouldUpdate = false;
    ChangeTo(next);
}

// --- Punch ---

DK_Punch::DK_Punch(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    Animated* anim = boss.Anim();
    Animated::ANIMATION* hit = anim ? ClipNamed(anim, "ridur punch_hit") : nullptr;
    if (!hit) {
        engine::Log::Error("drill boss: animation \"ridur punch_hit\" is missing; the punch has no effect or blow");
        return;
    }
    ZoridOzavuv* b = &boss;
    // The wall slam plays this same clip, so each callback checks the state first; otherwise a
    // slam would show the punch's effect and open its blow.
    hit->m_FrameDelegates[3].Add([b] {
        if (!b->Machine() || !b->Machine()->IsInState(Key) || !b->_punchEffect) return;
        b->_punchEffect->SetActive(true);
        if (Animated* effect = b->_punchEffect->GetComponent<Animated>()) effect->PlayAnimation("ridur punch_effect", true);
    });
    hit->m_FrameDelegates[4].Add([b] {
        // The blow stays open through the hold pose; OnStateExit closes it, however the state
        // ends.
        if (b->Machine() && b->Machine()->IsInState(Key) && b->_punchAttackCollider) b->_punchAttackCollider->SetActive(true);
    });
    hit->m_EndOfAnimationDelegate.Add([this, b] {
        if (b->Machine() && b->Machine()->GetCurrentState() == this) OnHitComplete();
    });
}

void DK_Punch::OnStateEnter()
{
    ZoridState::OnStateEnter();
    // Zero means that no hold is running: OnFixedUpdate does nothing until the end of the hit clip
    // calls OnHitComplete.
    _holdTime = 0.0f;
    m_ZoridOzavuv.Play("ridur punch_hit", true);
}

void DK_Punch::OnHitComplete()
{
    _holdTime = 0.75f;
    m_ZoridOzavuv.Play("ridur punch_hit_holdpose", true);
}

void DK_Punch::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    if (_holdTime <= 0.0f) return;
    _holdTime -= FixedStep();
    // Only the step that brings the hold to zero or below goes on to the choice. With steps of
    // 0.02 s, 0.75 s lasts about 38 of them.
    if (_holdTime > 0.0f) return;
    const bool due = m_ZoridOzavuv.ShouldMoveToPhase2();
    const float dx = m_ZoridOzavuv.ToNearestPlayer().x;
    const bool near = std::abs(dx) < ZoridOzavuvRules::kPunchNearX;
    // A random number is drawn only when the choice can depend on it: with phase 2 due or the hero
    // near, 0 is passed instead.
    ChangeTo(ZoridOzavuvRules::PunchChoice(due, dx, !due && !near ? engine::Random::Value() : 0.0f));
}

void DK_Punch::OnStateExit()
{
    ZoridState::OnStateExit();
    if (m_ZoridOzavuv._punchAttackCollider) m_ZoridOzavuv._punchAttackCollider->SetActive(false);
}

// --- the run to the wall ---

DK_RunToWall::DK_RunToWall(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    Animated* anim = boss.Anim();
    Animated::ANIMATION* turn = anim ? ClipNamed(anim, "quick turn") : nullptr;
    if (!turn) {
        engine::Log::Error("drill boss: animation \"quick turn\" is missing; the run to the wall leaves without its turn");
        return;
    }
    ZoridOzavuv* b = &boss;
    // The wall slam ends with this clip too, hence the test for this very state.
    turn->m_EndOfAnimationDelegate.Add([this, b] {
        if (b->Machine() && b->Machine()->GetCurrentState() == this) Leave();
    });
}

void DK_RunToWall::OnStateEnter()
{
    ZoridState::OnStateEnter();
    // The boss runs away from the nearest player: one to the left (x below 0) sends it right, one
    // to the right or level with it sends it left.
    _isGoingRight = m_ZoridOzavuv.ToNearestPlayer().x < 0.0f;
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->Flip(!_isGoingRight);
    m_ZoridOzavuv.Play("run", true);
    m_ZoridOzavuv.SetKinematic(true);
    Pushable(false);
    if (m_ZoridOzavuv._ground) m_ZoridOzavuv._ground->SetDisableMovingWithGround(true);
    // Checked on entry too, so a boss already at its wall or off the ground need not run a step
    // first.
    CheckLeave();
}

void DK_RunToWall::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    if (m_ZoridOzavuv.Machine()->GetCurrentState() != this) return;
    // Speed is given only while the run clip plays. During the turn the boss stays where
    // CheckLeave stopped it.
    if (m_ZoridOzavuv.CurrentAnimation() == "run") m_ZoridOzavuv.Move(_isGoingRight ? RunSpeed : -RunSpeed, 0.0f);
    CheckLeave();
}

void DK_RunToWall::CheckLeave()
{
    // Losing the ground ends the run at once, even in the middle of the turn.
    if (!m_ZoridOzavuv.Grounded()) {
        Leave();
        return;
    }
    // The end of the turn calls Leave. Without this return the boss, still at the wall, would
    // start the turn anew on each step.
    if (m_ZoridOzavuv.CurrentAnimation() == "quick turn") return;
    const float x = m_ZoridOzavuv.Position().x;
    const bool atWall = _isGoingRight ? x > m_ZoridOzavuv.WallRightX - ZoridOzavuvRules::kWallTurnMargin
                                      : x < m_ZoridOzavuv.WallLeftX + ZoridOzavuvRules::kWallTurnMargin;
    if (!atWall) return;
    // Only the left wall's floor carries the boss on moving ground again.
    if (!_isGoingRight && m_ZoridOzavuv._ground) m_ZoridOzavuv._ground->SetDisableMovingWithGround(false);
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->Flip(_isGoingRight);
    m_ZoridOzavuv.Move(0.0f, 0.0f);
    m_ZoridOzavuv.Play("quick turn", true);
    Animated* anim = m_ZoridOzavuv.Anim();
    // Without the clip there is no end callback to wait for, so the state leaves here.
    if (!anim || !ClipNamed(anim, "quick turn")) Leave();
}

void DK_RunToWall::Leave()
{
    // Reached from the tick as well as from the clip's end; a call that comes after the state has
    // changed is dropped.
    if (!m_ZoridOzavuv.Machine() || m_ZoridOzavuv.Machine()->GetCurrentState() != this) return;
    ChangeTo(ZoridOzavuvRules::RunToWallChoice(m_ZoridOzavuv.ShouldMoveToPhase2(), m_ZoridOzavuv.CurrentAttackPhase));
}

void DK_RunToWall::OnStateExit()
{
    ZoridState::OnStateExit();
    m_ZoridOzavuv.SetKinematic(false);
    Pushable(true);
}

// --- the true ending's landing ---

void DK_OnTriggerTrueEnding::OnStateEnter()
{
    ZoridState::OnStateEnter();
    m_ZoridOzavuv.Jump(320.0f, true);
    m_ZoridOzavuv.SetKinematic(false);
    Pushable(false);
}

void DK_OnTriggerTrueEnding::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    if (m_ZoridOzavuv._hasLandedForTrueEnding) return;
    // The landing spot lies 59 units left of the right wall: with the wall at 400 it is 341.
    const float targetX = m_ZoridOzavuv.WallRightX - 32.0f - 27.0f;
    engine::Vec3 p = m_ZoridOzavuv.Position();
    // The drift goes left only, 0.8 a step, so 10 units take 13 steps. A boss already left of the
    // spot keeps its x until the landing.
    if (p.x > targetX) {
        p.x -= 0.8f;
        m_ZoridOzavuv.GetObject().SetPosition(p);
    }
    if (p.y < m_ZoridOzavuv.GroundY + 2.0f) {
        // Landing is judged by height alone, so x is snapped to the spot too, whatever part of the
        // drift is left.
        m_ZoridOzavuv.GetObject().SetPosition(engine::Vec3{targetX, m_ZoridOzavuv.GroundY, p.z});
        m_ZoridOzavuv.Move(0.0f, 0.0f);
        // Kept on the boss, not in the state; once set, the check at the top turns further steps
        // into no-ops.
        m_ZoridOzavuv._hasLandedForTrueEnding = true;
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 6.0f, 1.3f, 0.82f, 1.0f, false, true);
        m_ZoridOzavuv.LandSFX();
        m_ZoridOzavuv.CancelJump();
        m_ZoridOzavuv.Play("idle", true);
    }
}

void DK_OnTriggerTrueEnding::OnStateExit()
{
    ZoridState::OnStateExit();
    Pushable(true);
}

// --- the two states the fight does not enter ---

void DK_WaitForNextState::OnStateEnter()
{
    ZoridState::OnStateEnter();
    _waitCounter = 0;
    Pushable(false);
    if (m_ZoridOzavuv.ShouldMoveToPhase2()) ChangeTo("CallDirtToStart");
    else if (NextState.empty()) engine::Log::Error("No next state!!!");
}

void DK_WaitForNextState::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    // Counted first, then compared for equality, so the change is asked for once: with WaitFrames
    // 3, on the third step. WaitFrames has to be at least 1, as the count is already 1 at the
    // first comparison.
    if (++_waitCounter == WaitFrames) ChangeTo(NextState);
}

void DK_WaitForNextState::OnStateExit()
{
    ZoridState::OnStateExit();
    Pushable(true);
}

void DK_WalkThroughDirt::OnStateEnter()
{
    ZoridState::OnStateEnter();
    _isGoingRight = m_ZoridOzavuv.ToNearestPlayer().x > 0.0f;
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->Flip(!_isGoingRight);
    m_ZoridOzavuv.Play("idle", true);
}

void DK_FartCloud::OnFixedUpdate()
{
    engine::SceneObject& cloud = GetObject();
    // The facing is the sign of the x scale, and 0 counts as right. The wall slam gives its cloud
    // the sign opposite to the run, so the cloud drifts away behind the boss.
    const float sign = cloud.LocalScale().x < 0.0f ? -1.0f : 1.0f;
    const float moved = ZoridOzavuvRules::FartCloudStep(_speed);
    cloud.Translate(engine::Vec3{moved * sign, 0.0f, 0.0f});
}

} // namespace Enemies::ZoridOzavuv::States
