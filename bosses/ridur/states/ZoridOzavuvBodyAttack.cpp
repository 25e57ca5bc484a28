/*
 * Runs the attack in which the boss lifts off, leaves the view and then crosses the room in a
 * series of numbered passes. Clip callbacks carry it through the lift-off; after that
 * OnFixedUpdate moves it out and hands each step to PassStep. SetupRidurForNextRidurAttack
 * prepares a pass from _ridurThroughCount, which counts from 0 and must be raised before that
 * call. Earlier passes end off screen, while the last one ends on the ground in Land, which picks
 * the next state directly or, after a slam, leaves that to a timed exit.
 */
#include "bosses/ridur/states/ZoridOzavuvBodyAttack.hpp"

#include <cmath>

#include "bosses/ridur/states/ZoridOzavuvDive.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace Enemies::ZoridOzavuv::States {

namespace {

constexpr std::string_view kLiftOffPrepare = "zoridozavuv_transform_liftoff_prepare";
constexpr std::string_view kLiftOff = "zoridozavuv_transform_liftoff";
constexpr float kLiftOffSpeed = 350.0f;
constexpr int kPassDamage = 2;
constexpr int kSlamDamage = 4;
constexpr float kSlamFallSpeed = 700.0f;
constexpr int kIntoWallEffectSteps = 35;
constexpr float kPassOffScreenMargin = 64.0f;
constexpr int kPassTellEvery = 8;
constexpr int kSlamPass = 3;

void BodyShake(float x, float y)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
}

float PassStepSeconds() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

struct View {
    float x = 0.0f, y = 0.0f, halfW = 0.0f;
};
// Without a main camera the boss's own position serves as the view centre, with a half width of 0,
// so an entry point can still be worked out.
View CameraView(const ZoridOzavuv& boss)
{
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vec3 p = camera->GetObject().Position();
        return {p.x, p.y, camera->HalfExtents().x};
    }
    const engine::Vec3 p = boss.Position();
    return {p.x, p.y, 0.0f};
}

} // namespace

DK_RidurBodyAttack::DK_RidurBodyAttack(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    ZoridOzavuv* b = &boss;
    Animated* anim = boss.Anim();
    if (!anim) return;
    if (ClipNamed(anim, kLiftOff)) {
        anim->SetAnimFrameDelegate(kLiftOff, 1, [this, b] {
            if (InThis()) b->SetAttackTriggerSize(32.0f, 32.0f, -10.0f, 36.0f);
        });
        // Needs both this state to be current and the lift-off to be running, because the callback
        // remains on the animator after the attack ends.
        OnClipEnd(anim, kLiftOff, [this] {
            if (InThis() && _isTransforming) OnTransformFinished();
        });
    }
    if (ClipNamed(anim, kLiftOffPrepare)) {
        OnClipEnd(anim, kLiftOffPrepare, [this] {
            if (InThis() && _isTransforming) TransformToRidur();
        });
    }
}

bool DK_RidurBodyAttack::InThis() const { return m_ZoridOzavuv.Machine() && m_ZoridOzavuv.Machine()->GetCurrentState() == this; }

// Turning the effects on freezes the current x, as the boss flies on while the burst must stay at
// the hole. With the timer at 35 the burst shows on the next 34 steps, and the 35th switches it
// off.
void DK_RidurBodyAttack::SetPlayRidurIntoWallEffects(bool on)
{
    _playRidurIntoWallEffects = on;
    if (!on) return;
    _effectX = m_ZoridOzavuv.Position().x;
    _ridurIntoWallEffectTimer = kIntoWallEffectSteps;
}

bool DK_RidurBodyAttack::IsOutsideArena() const
{
    const ZoridOzavuv& b = m_ZoridOzavuv;
    const engine::Vec3 p = b.Position();
    return !ZoridOzavuvRules::BodyInsideArena({p.x, p.y}, b.WallLeftX, b.WallRightX, b.GroundY, b.CeilingY);
}

void DK_RidurBodyAttack::OnStateEnter()
{
    ZoridState::OnStateEnter();
    ZoridOzavuv& b = m_ZoridOzavuv;
    b.SetDefaultDamageDealt();
    b.SetKinematic(true);
    if (b._ground) b._ground->SetUseMovingProperty(false);
    b.SetToBackLayer();
    _ridurThroughCount = 0;
    // Every later attack draws its 20 % (the run's generator moves on alike); a due phase 3 then
    // makes it three regardless, and the first attack of the fight draws nothing.
    const bool due = b.ShouldMoveToPhase3();
    // The flag is tested first, so the short circuit skips the random draw on the first attack. It
    // must be set after the pass count is chosen, since that call reads it too.
    const bool coin = _hasDoneFourTimes && Utilities::GetRandomPercent(20);
    _ridurTimes = ZoridOzavuvRules::BodyPassCount(!_hasDoneFourTimes, due, coin);
    _hasDoneFourTimes = true;
    _hasEnteredScreenSpace = false;
    _isExitingSlam = false;
    _exitTime = 0.0f;
    _playRidurIntoWallEffects = false;
    _ridurIntoWallEffectTimer = 0;
    _hasPlayedLeaveEffects = false;
    _isLeaving = _isWaiting = false;
    _warningDebrisAbove = false;
    _frameCounter = 0;
    // Prepare the lift-off.
    _isTransforming = true;
    if (Enemy* enemy = b.GetEnemy()) enemy->Flip(true);
    b.Play(kLiftOffPrepare, true);
    Pushable(false);
    Animated* anim = b.Anim();
    // A missing clip would leave _isTransforming set with nothing to clear it, so the
    // transformation goes ahead directly.
    if (!anim || !ClipNamed(anim, kLiftOffPrepare)) TransformToRidur();
}

void DK_RidurBodyAttack::TransformToRidur()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (b._ground) b._ground->m_Grounded = false;
    b.Move(0.0f, kLiftOffSpeed);
    b.ToggleDigConstantlyRidurForm(true);
    b.Play(kLiftOff, true);
    b.GenericTransformSFX();
    b.TransformIntoRidurSFX();
    Animated* anim = b.Anim();
    if (!anim || !ClipNamed(anim, kLiftOff)) OnTransformFinished();
}

void DK_RidurBodyAttack::OnTransformFinished()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    _isTransforming = false;
    _isLeaving = true;
    b.ToggleDigConstantlyRidurForm(false);
    b.SetAttackTriggerSizeToDefault();
    b.ChangeToRidurForm();
    // Not a unit vector: y is 1, so the climb runs at the full slow speed and DirectionShallowness
    // adds the leftward drift on top.
    _ridurDirection = {-DirectionShallowness, 1.0f};
    b.Move(_ridurDirection.x, _ridurDirection.y);
    b.RotateTowardsMovementDirection();
    b.Move(0.0f, 0.0f);
    const engine::Vec3 p = b.Position();
    b.GetObject().SetPosition(engine::Vec3{p.x - 24.0f, p.y + 16.0f, p.z});
    b.SetDamageDealt(kPassDamage);
    if (Enemy* enemy = b.GetEnemy()) enemy->m_IsAttackableByFamiliars = false;
}

void DK_RidurBodyAttack::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    // The base step runs first and may have handed over to another state; this stops the attack
    // from moving the boss after that.
    if (!InThis()) return;
    ZoridOzavuv& b = m_ZoridOzavuv;
    ++_frameCounter;
    if (_ridurIntoWallEffectTimer > 0 && --_ridurIntoWallEffectTimer == 0) _playRidurIntoWallEffects = false;
    if (_playRidurIntoWallEffects) {
        const float y = b.Position().y;
        // Picks the surface nearer to the boss. With GroundY 0 and CeilingY 400, a boss at y = 150
        // is 150 from the ground and 250 from the ceiling, so the ground is used; a tie goes to
        // the ceiling.
        const float line = std::abs(y - b.GroundY) < std::abs(y - b.CeilingY) ? b.GroundY : b.CeilingY;
        b.PlayRidurEffects(_frameCounter, {_effectX + engine::Random::Range(-24.0f, 24.0f), line}, {1.0f, 0.0f}, true);
    }
    // Setting up a pass resets _frameCounter, so pieces fall on steps 8, 16, 24 and so on until
    // the number drawn for that pass is reached. This sits ahead of PassStep, so the warning also
    // runs while the boss waits.
    if (_warningDebrisAbove && _frameCounter % kPassTellEvery == 0 && _ceilingDebrisCount < _numCeilingDebris) {
        ++_ceilingDebrisCount;
        const float x = _molehillInstance ? _molehillInstance->GetObject().Position().x : b.Position().x;
        b.PlayWarningDebrisOnCeiling({x, b.CeilingY - 4.0f + engine::Random::Range(-4.0f, 4.0f)});
    }
    if (_isExitingSlam) {
        // After a slam the boss stays put until ExitTime has passed, and the next state is chosen
        // then, so a phase 3 that falls due during this pause is still honoured.
        _exitTime += PassStepSeconds();
        if (_exitTime >= ExitTime) {
            b.ToggleDigConstantlyRidurForm(false);
            ChangeTo(b.ShouldMoveToPhase3() ? std::string_view("ControlBigRidur") : std::string_view("ShootRidurInDirt"));
        }
        return;
    }
    if (_isTransforming) return;
    if (_isLeaving) {
        b.Move(_ridurDirection.x * RidurSlowSpeed, _ridurDirection.y * RidurSlowSpeed);
        if (!_hasPlayedLeaveEffects && IsOutsideArena()) {
            _hasPlayedLeaveEffects = true;
            SetPlayRidurIntoWallEffects(true);
            b.RidurIntoWallSFX();
        }
        if (b.IsOffScreen(kPassOffScreenMargin, kPassOffScreenMargin)) {
            _isLeaving = false;
            // Both speeds start slow because PassStep recognises entry into the room by a slow
            // last speed. A leftover fast value would hide the first entry.
            _speed = _speedLast = RidurSlowSpeed;
            SetupRidurForNextRidurAttack();
        }
        return;
    }
    PassStep();
}

void DK_RidurBodyAttack::PassStep()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (_isWaiting) {
        // A wait of N frames holds the boss for N steps, as the step that reaches 0 still returns;
        // movement begins on the next one.
        if (--_waitFrames <= 0) _isWaiting = false;
        return;
    }
    const bool slamPass = _ridurThroughCount == kSlamPass;
    // _speedLast turns being inside or outside into one-time events. A pass approaches slowly,
    // speeds up on the first step inside and slows again on the first step outside, so the sounds,
    // shake and form change do not repeat each step.
    if (_speedLast < RidurFastSpeed && !IsOutsideArena()) {
        _speed = RidurFastSpeed;
        b.HideMolehill(_molehillInstance);
        b.StartSlamSFX();
        if (slamPass) {
            b.ChangeToNormalForm("ridur_attack_end");
            b.SetToBackLayer();
            b.SetKinematic(true);
            b.ToggleDigConstantlyRidurForm(true);
            b.Play("zoridozavuv_downattack_fall_drop", true);
            b.ResetRotation();
            b.Move(0.0f, -kSlamFallSpeed);
            b.SetDamageDealt(kSlamDamage);
            b.ToggleRidurBodyEffects(false);
        }
    } else if (_speedLast > RidurSlowSpeed && IsOutsideArena()) {
        _speed = RidurSlowSpeed;
        SetPlayRidurIntoWallEffects(true);
        b.RidurIntoWallSFX();
        BodyShake(5.0f, 5.0f);
    }
    _speedLast = _speed;
    // The slam keeps its own fall once it has broken in.
    if (!(slamPass && _speed > RidurSlowSpeed)) {
        // The slam pass also comes through here while _speed is still slow, as its approach is
        // flown like the others. Once inside, this call would overwrite the straight fall.
        b.Move(_ridurDirection.x * _speed, _ridurDirection.y * _speed);
        b.RotateTowardsMovementDirection();
    }
    // The last pass skips the off-screen checks below and ends when y reaches GroundY, so its
    // direction has to lead down to the ground. With _ridurTimes 3, passes 0 and 1 leave the view
    // and pass 2 lands.
    if (_ridurThroughCount == _ridurTimes - 1) {
        if (b.Position().y > b.GroundY) return;
        Land();
        return;
    }
    // A pass starts outside the view, so being off screen means it is finished only after it has
    // been seen once. Until then PassMissedTheView decides.
    if (!_hasEnteredScreenSpace) {
        _hasEnteredScreenSpace = !b.IsOffScreen(kPassOffScreenMargin, kPassOffScreenMargin);
        if (!_hasEnteredScreenSpace && PassMissedTheView()) NextPass();
    } else if (b.IsOffScreen(kPassOffScreenMargin, kPassOffScreenMargin)) {
        NextPass();
    }
}

bool DK_RidurBodyAttack::PassMissedTheView()
{
    // A view narrower than the room, or one that followed the hero out of it, can leave a pass
    // wholly off screen: it would fly on for ever. Such a pass ends once it has crossed the room and
    // left it, or has flown farther than any crossing could take.
    const ZoridOzavuv& b = m_ZoridOzavuv;
    // Adds this step's distance on each call, so it must be called at most once per step. The
    // total covers the time before the pass is first seen.
    _passFlown += _speed * PassStepSeconds();
    const bool outside = IsOutsideArena();
    if (!outside) _passBeenInArena = true;
    // In a room 300 wide and 200 high the limit is 500 plus twice RidurSpawnDist, which is more
    // than the run-up, a straight crossing and the run-out together.
    const float farthest = 2.0f * RidurSpawnDist + std::abs(b.WallRightX - b.WallLeftX) + std::abs(b.CeilingY - b.GroundY);
    if (!(outside && _passBeenInArena) && _passFlown <= farthest) return false;
    engine::Log::Info("drill boss: pass " + std::to_string(_ridurThroughCount) +
                      (_passBeenInArena ? " crossed the room out of view" : " never reached the room or the view") +
                      "; on to the next");
    return true;
}

void DK_RidurBodyAttack::NextPass()
{
    _hasEnteredScreenSpace = false;
    ++_ridurThroughCount;
    SetupRidurForNextRidurAttack();
}

void DK_RidurBodyAttack::Land()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    const engine::Vec3 p = b.Position();
    b.GetObject().SetPosition(engine::Vec3{p.x, b.GroundY, 0.0f});
    b.Move(0.0f, 0.0f);
    b.ResetRotation();
    b.SetDefaultDamageDealt();
    // Pass index 3 is the fourth pass, so a shorter attack ends in the plain landing below: normal
    // form, a smaller shake and an immediate change of state.
    if (_ridurThroughCount == kSlamPass) {
        if (b._shake) b._shake->StartShake(4.0f, 0.0f, false, 1.3f, 0.94f);
        b.Play("zoridozavuv_downattack_land_land", false);
        BodyShake(0.0f, 15.0f);
        if (engine::SceneObject* land = engine::Templates::TryInstantiate(b._ridurDownLandEffect, b.Position())) {
            _ridurDownLandEffectInstance = land;
            engine::SceneObject* effect = land;
            if (Animated* anim = land->GetComponentInChildren<Animated>()) {
                anim->SetEndOfAnimDelegate("hit", [effect] { engine::Destroy(effect); });
            }
        }
        _isExitingSlam = true;
        b.SlamSFX();
        const engine::Vec3 at = b.Position();
        DK_TransformOutOfRidurFormAndFallPhase1::SpawnSparks({at.x, at.y});
        return;
    }
    b.ChangeToNormalForm("idle");
    b.FlipBasedOnWall();
    BodyShake(0.0f, 10.0f);
    b.ToggleRidurBodyEffects(false);
    ChangeTo(b.ShouldMoveToPhase3() ? std::string_view("ControlBigRidur") : std::string_view("SpinTopAttack"));
}

void DK_RidurBodyAttack::SetupRidurForNextRidurAttack()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    const int pass = _ridurThroughCount;
    engine::Log::Info("drill boss: pass " + std::to_string(pass + 1) + " of " + std::to_string(_ridurTimes) +
                      (pass == kSlamPass ? ", the slam" : ""));
    _ridurDirection = ZoridOzavuvRules::BodyDirection(pass, b.Position().y, b.GroundY, b.CeilingY);
    const View view = CameraView(b);
    const engine::Vec2 entry =
        ZoridOzavuvRules::BodyEntryPoint(pass, view.x, view.y, view.halfW, b.NearestPlayer().x, b.WallLeftX, b.WallRightX);
    const engine::Vec3 old = b.Position();
    // The start lies RidurSpawnDist back along the flight line, so the boss will pass through the
    // entry point. For entry (100, 200) and direction (0, -1) it starts straight above, and
    // _isComingFromAbove becomes true.
    const engine::Vec2 start{entry.x - _ridurDirection.x * RidurSpawnDist, entry.y - _ridurDirection.y * RidurSpawnDist};
    b.GetObject().SetPosition(engine::Vec3{start.x, start.y, old.z});
    const std::optional<engine::RayHit> hit =
        engine::Physics::Get().LineCast(entry, start, engine::QueryFilter::Solid(b._wallLayer));
    _hasContact = hit.has_value();
    _ridurInContactPoint = hit ? hit->point : engine::Vec2{};
    _isComingFromAbove = start.y > entry.y;
    b.Move(0.0f, 0.0f);
    // The first two passes give the player extra time to notice the mound; later ones set off on
    // the next step.
    if (pass == 0 || pass == 1) {
        _isWaiting = true;
        _waitFrames = WaitToRidurInFrames;
    }
    _warningDebrisAbove = false;
    _playRidurIntoWallEffects = false;
    _frameCounter = 0;
    _passFlown = 0.0f;
    _passBeenInArena = false;
    _ceilingDebrisCount = 0;
    _numCeilingDebris = engine::Random::Range(2, 5);
    if (!_hasContact) {
        // Play, not bad data: a view that followed the hero out of the room (dug through its floor)
        // puts the pass's line in open air.
        engine::Log::Warning("drill boss: pass " + std::to_string(pass + 1) +
                             " meets no wall between its entry point and its start; the mound goes at the entry point");
    }
    const float x = ZoridOzavuvRules::BodyMoundX(pass, _hasContact, _ridurInContactPoint.x, entry.x, b.WallLeftX);
    const float y = _isComingFromAbove ? b.CeilingY : b.GroundY;
    // With GroundY 0 and CeilingY 400 the middle is 200: a mound on the ceiling faces down and one
    // on the ground faces up.
    const bool faceUp = y < (b.GroundY + b.CeilingY) * 0.5f;
    _molehillInstance = b.PlayMolehill({x, y}, {0.0f, faceUp ? 1.0f : -1.0f});
    // Set after the reset above and once the mound exists, because the falling pieces take their x
    // from _molehillInstance when there is one.
    _warningDebrisAbove = _isComingFromAbove;
    b.ToggleRidurBodyEffects(true);
}

// Gives back what entry and the transformation took away: pushing, familiar attacks and the ground
// sensor's moving property. It applies to any way out, not just a finished landing.
void DK_RidurBodyAttack::OnStateExit()
{
    ZoridState::OnStateExit();
    Pushable(true);
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->m_IsAttackableByFamiliars = true;
    if (m_ZoridOzavuv._ground) m_ZoridOzavuv._ground->SetUseMovingProperty(true);
}

} // namespace Enemies::ZoridOzavuv::States
