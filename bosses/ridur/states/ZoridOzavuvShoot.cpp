/*
 * Flies the thrown drill and runs the two states that call the dirt. DK_ShootRidur picks a path on
 * entry, counts charge loops, sends the projectile along sampled points and leaves once the catch
 * completes. DK_ShootRidurInDirt runs to the middle or to a wall, then shoots or calls the dirt;
 * through the static IsCentred flag it asks the next shot for the centre path. DK_CallDirtToStart
 * sets phase 2 and slides the conveyors in. Clip callbacks drive most steps, with direct calls
 * where a needed clip is missing, and one-time flags keep two routes from finishing the same step
 * twice.
 */
#include "bosses/ridur/states/ZoridOzavuvShoot.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SplinePath.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace Enemies::ZoridOzavuv::States {

namespace ZR = ZoridOzavuvRules;

namespace {

constexpr std::string_view kShootInto = "zoridozavuv_shoot_into";
constexpr std::string_view kShootCharge = "zoridozavuv_shoot_charge";
constexpr std::string_view kShotCombined = "zoridozavuv_shoot_shot_combined";
constexpr std::string_view kShootCatch = "zoridozavuv_shoot_catch";
constexpr std::string_view kClingCharge = "zoridozavuv_cling_charge";
constexpr std::string_view kClingShoot = "zoridozavuv_cling_shoot";
constexpr std::string_view kClingCatch = "zoridozavuv_cling_catch";
constexpr std::string_view kPunchHit = "ridur punch_hit";
constexpr std::string_view kPunchHold = "ridur punch_hit_holdpose";
constexpr std::string_view kFloorLaugh = "zoridozavuv_floorlaugh";
constexpr int kEarlyCatchSteps = 10;
constexpr float kPunchHoldSeconds = 0.75f;
constexpr int kLaughAfterLoops = 7;
// Compared with "greater than", so the sixteenth loop end leaves.
constexpr int kLeaveAfterLoops = 15;
// Fixed steps between a hit and leaving, long enough for the hit to show before the state changes.
constexpr int kHitLeaveSteps = 10;

bool InState(const ZoridOzavuv& boss, const State* state)
{
    return boss.Machine() && boss.Machine()->GetCurrentState() == state;
}

// The drill's frame hangs on the boss's root, which mirrors with the boss: undo that.
void Unmirror(engine::SceneObject* projectile)
{
    // Expects the order root, frame, projectile. The frame takes the root's sign, so the two
    // cancel: a root at -1 with a frame at -1 gives +1, and path points keep their direction when
    // the boss turns.
    engine::SceneObject* frame = projectile ? projectile->Parent() : nullptr;
    engine::SceneObject* root = frame ? frame->Parent() : nullptr;
    if (!root) return;
    const float sign = root->LocalScale().x < 0.0f ? -1.0f : 1.0f;
    const engine::Vec3 s = frame->LocalScale();
    frame->SetLocalScale(engine::Vec3{sign * std::abs(s.x), s.y, s.z});
}

void PlayOn(engine::SceneObject* object, std::string_view clip)
{
    if (!object) return;
    // Activated before playing, so an object that was switched off can show the clip.
    object->SetActive(true);
    if (Animated* anim = object->GetComponent<Animated>()) anim->PlayAnimation(clip, true);
}

// The boss's "call the dirt" gesture toward the nearer wall: the call lands as the lead-in ends, the
// loop's end reports it done. False (logged) when the clips are missing; the caller calls at once.
bool PlayDirtCallGesture(ZoridOzavuv& b, bool left, AnimCallback::Fn atCall, AnimCallback::Fn atDone)
{
    const std::string into = left ? "zoridozavuv_direct_left_into" : "zoridozavuv_direct_right_into";
    const std::string loop = left ? "zoridozavuv_direct_left_loop" : "zoridozavuv_direct_right_loop";
    Animated* anim = b.Anim();
    // Both clips are checked before either delegate is set, so a false return leaves nothing
    // behind on the clips.
    if (!anim || !ClipNamed(anim, into) || !ClipNamed(anim, loop)) {
        engine::Log::Error("drill boss: animation \"" + into + "\" or its loop is missing; the dirt is called without them");
        return false;
    }
    anim->SetEndOfAnimDelegate(into, std::move(atCall));
    anim->SetEndOfAnimDelegate(loop, std::move(atDone));
    b.Play(into, true);
    return true;
}

} // namespace

// --- the drill shot ---

DK_ShootRidur::DK_ShootRidur(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    // Added before the check for an Animated, so hits are still recorded on a boss without one.
    boss.OnTakeDamageNotBoppedEvent.Add([this] { OnTakeDamageNotBopped(); });
    Animated* anim = boss.Anim();
    if (!anim) return;
    for (std::string_view clip : {kShootInto, kShootCharge, kShotCombined, kShootCatch, kClingCharge, kClingShoot, kClingCatch}) {
        // Only logged: the steps that depend on these clips check again and call the next step
        // themselves.
        if (!ClipNamed(anim, clip)) engine::Log::Error("drill boss: animation \"" + std::string(clip) + "\" is missing; the shot skips that pose");
    }
    ZoridOzavuv* b = &boss;
    // The drill leaves on frame 4 of the shot clip, and the punch is allowed only once that clip
    // has ended. In phase 3 neither applies: OnChargeComplete fires at once and the boss never
    // retaliates.
    anim->SetAnimFrameDelegate(kShotCombined, 4, [this] {
        if (InThis()) ShootRidur();
    });
    OnClipEnd(anim, kShotCombined, [this] {
        if (InThis()) _canRetaliate = true;
    });
    // The charge counts loops of its own clip in each form.
    OnClipEnd(anim, kShootCharge, [this, b] {
        if (InThis() && b->CurrentAttackPhase != 3) OnChargeComplete();
    });
    OnClipEnd(anim, kClingCharge, [this, b] {
        if (InThis() && b->CurrentAttackPhase == 3) OnChargeComplete();
    });
    OnClipEnd(anim, kShootCatch, [this] {
        if (InThis()) OnCatchComplete();
    });
    OnClipEnd(anim, kClingCatch, [this] {
        if (InThis()) OnCatchComplete();
    });
    anim->SetAnimFrameDelegate(kPunchHit, 3, [this, b] {
        if (InThis()) PlayOn(b->_punchEffect, "ridur punch_effect");
    });
    // The collider opens a frame after the effect starts and stays on through the hold pose, until
    // the hold runs out or the drill is caught.
    anim->SetAnimFrameDelegate(kPunchHit, 4, [this] {
        if (InThis()) ToggleAttackCollider(true);
    });
    OnClipEnd(anim, kPunchHit, [this] {
        if (InThis() && _hasRetaliated) OnHitComplete();
    });
}

bool DK_ShootRidur::InThis() const { return InState(m_ZoridOzavuv, this); }

// The null test matters: two missing paths would otherwise compare equal.
bool DK_ShootRidur::OnCentrePath() const { return path && path == m_ZoridOzavuv._centreRidurPath; }

void DK_ShootRidur::OnStateEnter()
{
    ZoridState::OnStateEnter();
    ZoridOzavuv& b = m_ZoridOzavuv;
    _updateRidur = false;
    _hasBeenHitByPlayer = false;
    _canRetaliate = false;
    _hasRetaliated = false;
    _hasCompletedCatch = false;
    _holdTime = 0.0f;
    _hasFlipped = false;
    const Enemy* enemy = b.GetEnemy();
    _facing = enemy && enemy->m_GoingRight ? -1 : 1;   // a true flag faces left
    _centrePathLastSign = 0.0f;
    _centreFactor = 1.0f;
    // Hides a drill left from an earlier shot; ShootRidur shows it again once it is in place.
    if (b._ridurProjectile) b._ridurProjectile->SetActive(false);
    dp = b._ridurProjectile;
    _points.clear();

    _reversed = engine::Random::Value() > 0.5f;
    path = nullptr;
    // Phase 3 is tested first and has a single path, flown from its last point to its first.
    if (b.CurrentAttackPhase == 3) {
        path = b._phase3RidurPath;
        curPathEaseData = b._phase3EaseData;
        _reversed = true;
    } else if (DK_ShootRidurInDirt::IsCentred) {
        // Used up here, so one run to the middle gives one centred shot.
        DK_ShootRidurInDirt::IsCentred = false;
        path = b._centreRidurPath;
        curPathEaseData = b._phase2EaseData;
        _reversed = false;
    } else if (!b._ridurPaths.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(b._ridurPaths.size()));
        path = b._ridurPaths[static_cast<size_t>(index)];
        if (b._pathEaseData.empty()) {
            engine::Log::Error("drill boss: the shot paths have no ease data; the drill flies at its base speed");
            curPathEaseData = {};
        } else if (index >= static_cast<int>(b._pathEaseData.size())) {
            // Ease data pairs with the paths by index. With three paths and two entries, index 2
            // logs this and takes entry 1.
            engine::Log::Error("drill boss: shot path " + std::to_string(index) + " has no ease data of its own; using the last");
            curPathEaseData = b._pathEaseData.back();
        } else {
            curPathEaseData = b._pathEaseData[static_cast<size_t>(index)];
        }
        // Phase 2 keeps the random path but replaces both its ease data and its direction.
        if (b.CurrentAttackPhase == 2) {
            curPathEaseData = b._phase2EaseData;
            _reversed = true;
        }
    }

    _step = StepBegin;
    _chargeCount = 0;
    const bool phase3 = b.CurrentAttackPhase == 3;
    b.Play(phase3 ? kClingCharge : kShootInto, true);
    b.ChargeRidurShotSFX();
    // Phase 2 holds the boss kinematic and digging while it shoots; OnStateExit turns the digging
    // off.
    if (b.CurrentAttackPhase == 2) {
        b.SetKinematic(true);
        if (b._ground) b._ground->SetUseMovingProperty(false);
        b.ToggleDigConstantlyShootingInDirt(true);
    }
    Pushable(false);
    _ridurMoveDirLast = {};
    // Without its charge clip the charge would never end: shoot at once.
    Animated* anim = b.Anim();
    if (!anim || !ClipNamed(anim, phase3 ? kClingCharge : kShootCharge)) {
        _chargeCount = ZR::ShotChargeLoops(true) - 1;
        OnChargeComplete();
    }
}

// Called at each end of the charge clip. The loops needed are looked up again each time, so a hit
// during the charge takes effect at the next loop end.
void DK_ShootRidur::OnChargeComplete()
{
    ++_chargeCount;
    if (_chargeCount < ZR::ShotChargeLoops(_hasBeenHitByPlayer)) return;
    ZoridOzavuv& b = m_ZoridOzavuv;
    Animated* anim = b.Anim();
    if (b.CurrentAttackPhase == 3) {
        b.Play(kClingShoot, true);
        ShootRidur();
        if (engine::SceneObject* effect = b._wallShootEffect) {
            PlayOn(effect, "shoot effect");
            if (Animated* fx = effect->GetComponent<Animated>()) fx->SetEndOfAnimDelegate("shoot effect", [effect] { effect->SetActive(false); });
        }
        // Phase 3 has already fired above; falling through would play the floor clip and shoot
        // again.
        return;
    }
    b.Play(kShotCombined, true);
    if (!anim || !ClipNamed(anim, kShotCombined)) {
        ShootRidur();
        _canRetaliate = true;
    }
}

// Turns a sampled point into the projectile's local target for the phase and facing. The index is
// held to the ends of the path, but the list must not be empty; both callers make sure of that
// first.
engine::Vec2 DK_ShootRidur::Target(int index) const
{
    const engine::Vec2 p = _points[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(_points.size()) - 1))];
    const engine::Vec3 local = path ? path->GetObject().LocalPosition() : engine::Vec3{};
    return ZR::ShotTarget(p, m_ZoridOzavuv.CurrentAttackPhase, _facing, {local.x, local.y});
}

void DK_ShootRidur::ShootRidur()
{
    if (!InThis()) return;
    _points = path ? path->SampleEvenly(10.0f, 10) : std::vector<engine::Vec2>{};
    // Two points are the least that give a start and a heading. A shorter path goes straight to
    // the catch, so the state still ends in the usual way.
    if (_points.size() < 2) {
        engine::Log::Error("drill boss: the shot's flight path has fewer than 2 points; the shot is skipped");
        _points.clear();
        OnCatchRidur();
        return;
    }
    _updateRidur = true;
    _stepAmplify = _reversed ? curPathEaseData.reverse_startSpeed : curPathEaseData.startSpeed;
    // A reversed flight starts at the last point: with 40 points it begins at index 39 and is over
    // when the index reaches -1.
    _currentPathPoint = _reversed ? static_cast<int>(_points.size()) - 1 : 0;
    Unmirror(dp);
    if (dp) {
        const engine::Vec2 at = Target(_currentPathPoint);
        dp->SetLocalPosition(engine::Vec3{at.x, at.y, dp->LocalPosition().z});
    }
    // The drill already sits on the first point, so the aim and the first step go to the second.
    SetNextPointOnPath();
    m_ZoridOzavuv.PointRidurProjectileAt(Target(_currentPathPoint));
    // Shown last, so it does not appear at its old place or angle.
    if (dp) dp->SetActive(true);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(5.0f, 5.0f, 1.3f, 0.82f, 1.0f, false, true);
    m_ZoridOzavuv.RidurShotFireSFX();
}

void DK_ShootRidur::SetNextPointOnPath() { _currentPathPoint += _reversed ? -1 : 1; }

void DK_ShootRidur::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    ZoridOzavuv& b = m_ZoridOzavuv;
    Animated* anim = b.Anim();
    // A boss flashing from a hit during the catch may not reach the clip's end, so the catch is
    // completed here after more than 10 steps of the clip.
    if (anim && anim->IsState(Enemy::HIT_FLASH) && b.CurrentAnimation() == kShootCatch && anim->AnimationTimer() > kEarlyCatchSteps) {
        OnCatchComplete();
        // Completing the catch changes state; the rest of the step must not run for the old one.
        if (!InThis()) return;
    }
    // Zero means no hold is running. When the 0.75 seconds are up, the punch collider closes
    // before the pose changes.
    if (_holdTime > 0.0f) {
        _holdTime -= FixedStep();
        if (_holdTime <= 0.0f) {
            _holdTime = 0.0f;
            ToggleAttackCollider(false);
            b.Play("alert", true);
        }
    }
    // The punch needs a finished shot clip and a recorded hit. A hit during the charge is
    // remembered and answered later, and at most one punch follows each shot.
    if (_canRetaliate && !_hasRetaliated && _hasBeenHitByPlayer) Retaliate();
    if (_updateRidur) UpdateRidur();
}

void DK_ShootRidur::Retaliate()
{
    _hasRetaliated = true;
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (OnCentrePath()) {
        if (Enemy* enemy = b.GetEnemy()) {
            const bool before = enemy->m_GoingRight;
            enemy->Flip(!(b.ToNearestPlayer().x > 0.0f));
            // Remembers whether the boss really turned, because the centre path normally turns it
            // at the catch and a second turn would undo this one.
            _hasFlipped = enemy->m_GoingRight != before;
        }
    }
    b.Play(kPunchHit, true);
    Animated* anim = b.Anim();
    if (!anim || !ClipNamed(anim, kPunchHit)) OnHitComplete();
}

void DK_ShootRidur::OnHitComplete()
{
    _holdTime = kPunchHoldSeconds;
    m_ZoridOzavuv.Play(kPunchHold, true);
}

// The drill is moved from here too, so it keeps flying while the boss itself is frozen.
void DK_ShootRidur::OnFrozenFixedUpdate()
{
    if (_updateRidur) UpdateRidur();
}

void DK_ShootRidur::UpdateRidur()
{
    if (_points.empty()) return;
    ZoridOzavuv& b = m_ZoridOzavuv;
    b.SpawnRidurProjectileTrail();
    // Repeated on each step because the boss can turn in mid-flight when it retaliates.
    Unmirror(dp);
    engine::Vec2 target = Target(_currentPathPoint);
    if (OnCentrePath()) {
        // The factor follows the sign of the raw path point, not of the converted target.
        const float x = _points[static_cast<size_t>(std::clamp(_currentPathPoint, 0, static_cast<int>(_points.size()) - 1))].x;
        _centreFactor = ZR::CentreFactorStep(x, _centrePathLastSign, _centreFactor);
        target.x *= _centreFactor;
    }
    _stepAmplify = ZR::ShotEaseStep(_stepAmplify, curPathEaseData, _currentPathPoint, _reversed);
    const engine::Vec3 from3 = dp ? dp->LocalPosition() : engine::Vec3{};
    const engine::Vec2 from{from3.x, from3.y};
    const float distance = engine::Vec2::Distance(from, target);
    _step = ZR::ShotStep(_stepAmplify, FixedStep(), distance);
    const engine::Vec2 d = ZR::NormalisedOrZero(target - from);
    if (dp) dp->SetLocalPosition(engine::Vec3{from.x + d.x * _step, from.y + d.y * _step, from3.z});
    // Plays where the flight turns from rising to level or falling, the start of the way back.
    // Comparing with the last direction keeps it to the turning step.
    if (d.y <= 0.0f && _ridurMoveDirLast.y > 0.0f) b.RidurShotStartReturnSFX();
    b.PointRidurProjectileAt(target);
    // Counts a point as reached when no more than one further step would be left. With a step of
    // 7, a distance of 12 leaves 5 and snaps to the point, while 20 leaves 13 and flies on.
    if (distance - _step <= _step) {
        if (dp) dp->SetLocalPosition(engine::Vec3{target.x, target.y, from3.z});
        SetNextPointOnPath();
        // Either end can be the finish, depending on the direction of flight.
        if (_currentPathPoint < 0 || _currentPathPoint >= static_cast<int>(_points.size())) {
            _ridurMoveDirLast = d;
            OnCatchRidur();
            return;
        }
    }
    _ridurMoveDirLast = d;
}

// Ends the flight, whether the drill has come back or never left. It also shuts down a punch in
// progress, and _hasRetaliated is set so that a recorded hit cannot start one during the catch.
void DK_ShootRidur::OnCatchRidur()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    Enemy* enemy = b.GetEnemy();
    // The drill can return while the boss is frozen, so the freeze ends here to let the catch go
    // on.
    if (enemy && enemy->Frozen()) enemy->Unfreeze();
    _holdTime = 0.0f;
    _hasRetaliated = true;
    ToggleAttackCollider(false);
    _updateRidur = false;
    if (dp) dp->SetActive(false);
    // The centre path brings the drill back on the other side, so the boss turns to meet it unless
    // the punch has already turned it.
    if (OnCentrePath() && !_hasFlipped && enemy) enemy->Flip(!enemy->m_GoingRight);
    const bool phase3 = b.CurrentAttackPhase == 3;
    b.Play(phase3 ? kClingCatch : kShootCatch, true);
    b.RidurShotCatchSFX();
    Animated* anim = b.Anim();
    if (!anim || !ClipNamed(anim, phase3 ? kClingCatch : kShootCatch)) OnCatchComplete();
}

void DK_ShootRidur::OnCatchComplete()
{
    // The clip's end, the early exit after a hit and the missing-clip call all lead here; the
    // first one picks the next state.
    if (_hasCompletedCatch) return;
    _hasCompletedCatch = true;
    ZoridOzavuv& b = m_ZoridOzavuv;
    const bool phase2Due = b.ShouldMoveToPhase2();
    const bool phase3Due = !phase2Due && b.ShouldMoveToPhase3();
    // A random number is drawn only when no phase change is due and the boss is not in phase 3.
    // Phase 2 is checked before phase 3.
    const bool draws = !phase2Due && !phase3Due && b.CurrentAttackPhase != 3;
    ChangeTo(ZR::ShotCatchChoice(phase2Due, phase3Due, b.CurrentAttackPhase, draws ? engine::Random::Value() : 0.0f));
}

void DK_ShootRidur::ToggleAttackCollider(bool isActive)
{
    if (m_ZoridOzavuv._punchAttackCollider) m_ZoridOzavuv._punchAttackCollider->SetActive(isActive);
}

void DK_ShootRidur::OnTakeDamageNotBopped()
{
    // Records the hit only; OnFixedUpdate and the charge count act on it in their own time.
    if (InThis() && !_hasBeenHitByPlayer) _hasBeenHitByPlayer = true;
}

void DK_ShootRidur::OnStateExit()
{
    ZoridState::OnStateExit();
    if (m_ZoridOzavuv.CurrentAttackPhase == 2) m_ZoridOzavuv.ToggleDigConstantlyShootingInDirt(false);
    // A shot left in flight (a forced change) must not hang in the air.
    _updateRidur = false;
    if (dp) dp->SetActive(false);
    Pushable(true);
}

// --- the dirt-run shot ---

DK_ShootRidurInDirt::DK_ShootRidurInDirt(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    boss.OnTakeDamageEvent.Add([this] { OnTakeDamage(); });
    Animated* anim = boss.Anim();
    if (!anim) return;
    OnClipEnd(anim, "quick turn", [this] {
        if (InThis() && !_isRunning && !_isCallingInDirt) OnTurnEnd();
    });
    // Ends of the laugh clip count as loops too, so the count can still reach the exit while the
    // laugh plays.
    OnClipEnd(anim, kFloorLaugh, [this] {
        if (InThis() && _isCallingInDirt) OnDirtCalled();
    });
}

bool DK_ShootRidurInDirt::InThis() const { return InState(m_ZoridOzavuv, this); }

float DK_ShootRidurInDirt::Middle() const { return (m_ZoridOzavuv.WallLeftX + m_ZoridOzavuv.WallRightX) * 0.5f; }

void DK_ShootRidurInDirt::OnStateEnter()
{
    ZoridState::OnStateEnter();
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (b.ShouldMoveToPhase3()) {
        ChangeTo("ControlBigRidur");
        return;
    }
    _goToCentre = Utilities::GetRandomPercent(40);
    // Read later by DirtCallDue. CallDirt sets it as well, and entry never clears it, so it
    // outlasts a single visit.
    if (_goToCentre) _hasChangedPatternOnce = true;
    if (_goToCentre) _isGoingRight = b.Position().x < Middle();
    else _isGoingRight = b.ToNearestPlayer().x < 0.0f;
    if (Enemy* enemy = b.GetEnemy()) enemy->Flip(!_isGoingRight);
    b.ChangeToNormalForm("idle");
    b.Play("run", true);
    b.SetKinematic(true);
    if (b._ground) b._ground->SetUseMovingProperty(false);
    _isRunning = true;
    // Cleared on entry so that a flag left by an earlier run cannot centre the next shot.
    IsCentred = false;
    _leaveStateFromHitTimer = 0;
    _loopCount = 0;
    _hasBeenHitByPlayer = false;
    _hasCalledDirt = false;
    _hasLeftState = false;
    _isCallingInDirt = false;
    Pushable(false);
}

void DK_ShootRidurInDirt::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    // The countdown moves only during the gesture. A hit taken while running keeps its 10 steps
    // until the call begins.
    if (_isCallingInDirt && _leaveStateFromHitTimer > 0) {
        if (--_leaveStateFromHitTimer == 0) {
            // An early exit still makes the call; CallDirt does nothing if the gesture has already
            // made it.
            CallDirt();
            LeaveState();
            return;
        }
    }
    if (!_isRunning) return;
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (b.ShouldMoveToPhase3()) {
        ChangeTo("ControlBigRidur");
        return;
    }
    b.Move(_isGoingRight ? ZR::kDirtRunSpeed : -ZR::kDirtRunSpeed, 0.0f);
    const float x = b.Position().x;
    const float heroX = b.NearestPlayer().x;
    if (_goToCentre) {
        if (std::abs(x - Middle()) >= ZR::kDirtRunCentreNear) return;
        StopRunning();
        // End facing the hero: turn only when he is behind.
        if (_isGoingRight ? heroX < x : heroX > x) Turn();
        else OnTurnEnd();
        return;
    }
    // Only the wall ahead is tested, so a run that starts beside the wall behind it does not end
    // at once.
    if (_isGoingRight ? x > b.WallRightX - ZR::kWallTurnMargin : x < b.WallLeftX + ZR::kWallTurnMargin) {
        StopRunning();
        Turn();
    }
}

void DK_ShootRidurInDirt::StopRunning()
{
    _isRunning = false;
    m_ZoridOzavuv.Move(0.0f, 0.0f);
}

void DK_ShootRidurInDirt::Turn()
{
    // The opposite of the flip made on entry, so the boss faces back the way it came.
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->Flip(_isGoingRight);
    m_ZoridOzavuv.Play("quick turn", true);
    Animated* anim = m_ZoridOzavuv.Anim();
    if (!anim || !ClipNamed(anim, "quick turn")) OnTurnEnd();
}

void DK_ShootRidurInDirt::OnTurnEnd()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (b.ShouldMoveToPhase3()) {
        ChangeTo("ControlBigRidur");
        return;
    }
    // Set just before the change, because the shot's entry reads the flag.
    if (_goToCentre) {
        IsCentred = true;
        ChangeTo(DK_ShootRidur::Key);
        return;
    }
    // When no call is due the boss simply shoots from the wall.
    if (!ZR::DirtCallDue(_hasChangedPatternOnce, b.StageStep(), b._lastPatternChangeTime)) {
        ChangeTo(DK_ShootRidur::Key);
        return;
    }
    _isCallingInDirt = true;
    // Stamped as the gesture starts, so an early exit through a hit still counts as a pattern
    // change.
    b._lastPatternChangeTime = b.StageStep();
    b.ToggleDigConstantlyCallInDirt(true);
    const bool left = b.Position().x < Middle();
    // The callbacks test the state again, because the clips can end after a forced change.
    if (!PlayDirtCallGesture(b, left, [this] { if (InThis()) CallDirt(); }, [this] { if (InThis()) OnDirtCalled(); })) {
        CallDirt();
        LeaveState();
    }
}

void DK_ShootRidurInDirt::CallDirt()
{
    if (_hasCalledDirt) return;
    _hasCalledDirt = true;
    _hasChangedPatternOnce = true;
    ZoridOzavuv& b = m_ZoridOzavuv;
    b.TrembleScreen(true, 100.0f);
    b.ChangePattern();
    // The dirt runs at speed 3 from the call and is set to 2 after 4 seconds.
    b.SetDirtSpeed(3, false);
    b.SetDirtSpeedAfter(4.0f, 2);
}

void DK_ShootRidurInDirt::OnDirtCalled()
{
    ++_loopCount;
    if (_loopCount == kLaughAfterLoops) m_ZoridOzavuv.Laugh(true);
    if (_loopCount > kLeaveAfterLoops) LeaveState();
}

void DK_ShootRidurInDirt::LeaveState()
{
    // The hit countdown and the loop count can both end the state; the second to arrive is
    // ignored.
    if (_hasLeftState) return;
    _hasLeftState = true;
    ZoridOzavuv& b = m_ZoridOzavuv;
    b.ToggleDigConstantlyCallInDirt(false);
    const float r = engine::Random::Value();
    ChangeTo(ZR::DirtRunLeaveChoice(b.ShouldMoveToPhase3(), r));
}

void DK_ShootRidurInDirt::OnTakeDamage()
{
    if (!InThis() || _hasBeenHitByPlayer) return;
    _hasBeenHitByPlayer = true;
    _leaveStateFromHitTimer = kHitLeaveSteps;
}

void DK_ShootRidurInDirt::OnStateExit()
{
    ZoridState::OnStateExit();
    if (Animated* anim = m_ZoridOzavuv.Anim()) {
        for (std::string_view clip : {"zoridozavuv_direct_left_into", "zoridozavuv_direct_left_loop", "zoridozavuv_direct_right_into",
                                      "zoridozavuv_direct_right_loop"}) {
            // DK_CallDirtToStart sets its own callbacks on these four clips, so this state's are
            // removed on leaving. The turn and laugh callbacks stay, since the constructor adds
            // them only once.
            if (Animated::ANIMATION* record = ClipNamed(anim, clip)) record->m_EndOfAnimationDelegate.Clear();
        }
    }
    _isRunning = false;
    Pushable(true);
}

// --- the dirt call ---

namespace {
constexpr std::string_view kDirectClips[] = {"zoridozavuv_direct_left_into", "zoridozavuv_direct_left_loop",
                                             "zoridozavuv_direct_right_into", "zoridozavuv_direct_right_loop"};
constexpr float kTintAfterSeconds = 9.5f;
// One second after the tint, both counted from the call.
constexpr float kDirtSpeedAfterSeconds = 10.5f;
} // namespace

DK_CallDirtToStart::DK_CallDirtToStart(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    boss.OnTakeDamageEvent.Add([this] { OnTakeDamage(); });
    if (Animated* anim = boss.Anim()) {
        OnClipEnd(anim, kFloorLaugh, [this] {
            if (InThis()) OnDirtCalled();
        });
    }
}

bool DK_CallDirtToStart::InThis() const { return InState(m_ZoridOzavuv, this); }

void DK_CallDirtToStart::OnStateEnter()
{
    ZoridState::OnStateEnter();
    ZoridOzavuv& b = m_ZoridOzavuv;
    // Set on entry, so a hit that cuts the gesture short cannot leave the boss in phase 1. The
    // dive and the shot read it to choose their phase 2 behaviour.
    b.CurrentAttackPhase = 2;
    _leaveStateFromHitTimer = 0;
    _loopCount = 0;
    _hasBeenHitByPlayer = false;
    _hasCalledDirt = false;
    _hasLeftState = false;
    b.SetKinematic(true);
    b.ToggleDigConstantlyCallInDirt(true);
    const bool left = b.Position().x < (b.WallLeftX + b.WallRightX) * 0.5f;
    Pushable(false);
    if (!PlayDirtCallGesture(b, left, [this] { if (InThis()) CallDirt(); }, [this] { if (InThis()) OnDirtCalled(); })) {
        CallDirt();
        LeaveState();
    }
}

void DK_CallDirtToStart::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    // Reaches zero 10 steps after the first hit. The call is made before leaving, so the conveyors
    // come in even when the gesture was interrupted.
    if (_leaveStateFromHitTimer > 0 && --_leaveStateFromHitTimer == 0) {
        CallDirt();
        LeaveState();
    }
}

void DK_CallDirtToStart::CallDirt()
{
    if (_hasCalledDirt) return;
    _hasCalledDirt = true;
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (Level* level = b.CurrentLevel()) level->SlideInConveyors();
    // The pattern timer starts from this call, so the dirt run measures its first wait from here.
    b._lastPatternChangeTime = b.StageStep();
    // Both outlive this state: the tint and the dirt's pace follow the slide whatever the boss does.
    b.FadeTintAfter(kTintAfterSeconds, true);
    b.SetDirtSpeedAfter(kDirtSpeedAfterSeconds, 2);
}

void DK_CallDirtToStart::OnDirtCalled()
{
    ++_loopCount;
    if (_loopCount == kLaughAfterLoops) m_ZoridOzavuv.Laugh(true);
    if (_loopCount > kLeaveAfterLoops) LeaveState();
}

void DK_CallDirtToStart::LeaveState()
{
    if (_hasLeftState) return;
    _hasLeftState = true;
    // Phase 3 comes first; otherwise a hit during the call is answered with the body attack, and
    // an undisturbed call leads to the spinning top.
    if (m_ZoridOzavuv.ShouldMoveToPhase3()) ChangeTo("ControlBigRidur");
    else ChangeTo(_hasBeenHitByPlayer ? std::string_view("RidurBodyAttack") : std::string_view("SpinTopAttack"));
}

void DK_CallDirtToStart::OnTakeDamage()
{
    if (!InThis() || _hasBeenHitByPlayer) return;
    _hasBeenHitByPlayer = true;
    _leaveStateFromHitTimer = kHitLeaveSteps;
}

void DK_CallDirtToStart::OnStateExit()
{
    ZoridState::OnStateExit();
    m_ZoridOzavuv.ToggleDigConstantlyCallInDirt(false);
    // Entry made the body kinematic, so a forced exit has to release it here too.
    m_ZoridOzavuv.SetKinematic(false);
    if (Animated* anim = m_ZoridOzavuv.Anim()) {
        for (std::string_view clip : kDirectClips) {
            if (Animated::ANIMATION* record = ClipNamed(anim, clip)) record->m_EndOfAnimationDelegate.Clear();
        }
    }
    Pushable(true);
}

} // namespace Enemies::ZoridOzavuv::States
