/*
 * Runs the dive as three states that pass control on by key: run, skid and homing leap; boring
 * into the struck surface and tunnelling back out; then the slam and the pause after it. The leap
 * ends when its probe strikes, and the boring state probes again to learn which line it is
 * crossing. The pivot angle tells the last state how the boss came out: 0 is up through the floor,
 * 180 is down through the ceiling. Clip callbacks are registered once, in the constructors, so
 * they test the current state before acting. In phase 2 the boring state goes to RidurBodyAttack
 * instead of emerging.
 */
#include "bosses/ridur/states/ZoridOzavuvDive.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/RaycastCollider.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

namespace Enemies::ZoridOzavuv::States {

namespace {

constexpr float kSkidEase = 300.0f;             // units per second per second the skid sheds
constexpr float kBrakeDustX = 37.0f;
constexpr float kBrakeDustY = -32.0f;
constexpr float kDiveOffsetX = 24.0f;
constexpr float kDiveOffsetY = 16.0f;
constexpr int kDiveDamage = 2;
constexpr int kDropDamage = 4;
constexpr float kBoreSpeed = 80.0f;
constexpr float kBoreSpeedPhase2 = 90.0f;
constexpr float kEmergeSpeed = 700.0f;
// Shed per second once the drill is above the floor line. By v² = 700² - 2 * 2300 * h the climb is
// down to about 460 at 60 units up and 170 at 100, where the state hands over.
constexpr float kEmergeBrake = 2300.0f;
constexpr float kEmergeMinSpeed = 100.0f;
constexpr float kFloorStart = 500.0f;   // below the floor the boss starts its climb out
constexpr float kCeilingStart = 400.0f;
constexpr float kOffScreenMargin = 64.0f;
constexpr int kTellEvery = 8;
constexpr float kDropImpulseFloor = 300.0f;
constexpr float kDropImpulseCeiling = 500.0f;
constexpr std::string_view kSparkEffect = "aqua mole spark";

void DiveShake(float x, float y, float decrease = 0.82f)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, decrease, 1.0f, false, true);
}

float Step() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

// Drops z, so the result is a direction in the room's plane.
engine::Vec2 Normalised(engine::Vec3 v) { return ZoridOzavuvRules::NormalisedOrZero({v.x, v.y}); }

// The probe's contacts for one cast, or none without a ray caster.
Generic::RaycastCollider::CollisionInfo Probe(ZoridOzavuv& boss, engine::Vec2 v, engine::LayerMask mask)
{
    if (!boss._raycastCollider) return {};
    boss._raycastCollider->UpdateCollisions(v, mask);
    // Returned by value, so a later cast does not change the result a caller still holds.
    return boss._raycastCollider->collisions;
}

// Without ground detection the wall layer stands in, so the probe still has something to strike.
engine::LayerMask GroundMask(const ZoridOzavuv& boss) { return boss._ground ? boss._ground->m_GroundLayer : boss._wallLayer; }

void SetAttackable(ZoridOzavuv& boss, bool on)
{
    if (Enemy* enemy = boss.GetEnemy()) enemy->m_IsAttackableByFamiliars = on;
}

// Moves the object by position rather than velocity and keeps its z. The boring state depends on
// this, because it sets the body kinematic and its velocity to zero.
void Translate(ZoridOzavuv& boss, engine::Vec2 by)
{
    engine::Vec3 p = boss.Position();
    boss.GetObject().SetPosition(engine::Vec3{p.x + by.x, p.y + by.y, p.z});
}

} // namespace

// --- the run, the skid, the leap and the homing dive ---

DK_JumpToRidurAttack::DK_JumpToRidurAttack(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    Animated* anim = boss.Anim();
    if (!anim) return;
    ZoridOzavuv* b = &boss;
    // The delegates stay on the clips after the state is left, and other states may play the same
    // clips. Each callback therefore acts only while the machine is in this state. They hold plain
    // pointers, so the state and the boss must live as long as the clips can fire.
    auto inThis = [this, b] { return b->Machine() && b->Machine()->GetCurrentState() == this; };
    if (ClipNamed(anim, "zoridozavuv_transform_liftoff")) {
        anim->SetAnimFrameDelegate("zoridozavuv_transform_liftoff", 1, [inThis, b] {
            if (inThis()) b->SetAttackTriggerSize(32.0f, 32.0f, -10.0f, 36.0f);
        });
        // The normal way from the lift-off to the homing leap. The _isTransforming test makes a
        // late or repeated clip end harmless to the flags.
        OnClipEnd(anim, "zoridozavuv_transform_liftoff", [this, inThis] {
            if (!inThis() || !_isTransforming) return;
            _isTransforming = false;
            _isJumping = true;
        });
    } else {
        engine::Log::Error("drill boss: animation \"zoridozavuv_transform_liftoff\" is missing; the dive starts at the leap");
    }
    if (ClipNamed(anim, "zoridozavuv_transform_liftoff_prepare")) {
        OnClipEnd(anim, "zoridozavuv_transform_liftoff_prepare", [this, inThis] {
            if (inThis() && _isPreparingTransform) LiftOff();
        });
    } else {
        engine::Log::Error("drill boss: animation \"zoridozavuv_transform_liftoff_prepare\" is missing; the leap follows the skid");
    }
}

void DK_JumpToRidurAttack::OnStateEnter()
{
    ZoridState::OnStateEnter();
    _isRunning = true;
    _isSliding = _isJumping = _isPreparingTransform = _isTransforming = false;
    _hasChangedToRidurForm = false;
    m_ZoridOzavuv.SetDefaultDamageDealt();
    m_ZoridOzavuv.Play("run", true);
    // The sign is read once here and kept for the whole dive; the run, the homing and the dust all
    // use it.
    _isGoingRight = m_ZoridOzavuv.GetDirectionXBasedOnWallDistance() > 0.0f;
    _slidingCounter = SlidingDelayBeforeJump;
    // Phase 2 always runs the full 1.2 seconds; otherwise the length is drawn between 0.12 and
    // 1.2.
    _jumpTimer = m_ZoridOzavuv.CurrentAttackPhase == 2 ? MaxJumpTime : engine::Random::Range(MinJumpTime, MaxJumpTime);
    _hasOffset = false;
}

// Starts the leap, from the end of the prepare clip or straight from the skid when that clip is
// missing. It uses the x speed saved before the skid, so the leap does not inherit the slowed one.
void DK_JumpToRidurAttack::LiftOff()
{
    _isPreparingTransform = false;
    m_ZoridOzavuv.Move(_velocityX, JumpPower);
    if (m_ZoridOzavuv._ground) m_ZoridOzavuv._ground->m_Grounded = false;
    _isTransforming = true;
    m_ZoridOzavuv.Play("zoridozavuv_transform_liftoff", true);
    m_ZoridOzavuv.GenericTransformSFX();
    m_ZoridOzavuv.TransformIntoRidurSFX();
    Animated* anim = m_ZoridOzavuv.Anim();
    // With no clip there is no end callback to clear _isTransforming, and the boss would never
    // begin to home. The leap is started here instead.
    if (!anim || !ClipNamed(anim, "zoridozavuv_transform_liftoff")) {
        _isTransforming = false;
        _isJumping = true;
    }
}

void DK_JumpToRidurAttack::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    // The base step runs first and may change state. Going on after that would move the boss and
    // set flags on behalf of a state that is no longer current.
    if (m_ZoridOzavuv.Machine()->GetCurrentState() != this) return;
    const float dt = Step();
    const float run = _isGoingRight ? 1.0f : -1.0f;
    if (_isRunning || _isTransforming || _isJumping) {
        if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->Flip(!_isGoingRight);
        // The horizontal part is reset to 150 in the running direction on each step, while the
        // vertical part is taken from the body, so gravity and the jump still count.
        const float h = RunSpeed * run;
        const float v = m_ZoridOzavuv.CurVelocity().y;
        if (_isJumping) {
            // Homing turns the direction and then scales it by the speed d. With h = 150 and v =
            // 200, d is 250 and the direction passed in is (0.6, 0.8).
            const float d = std::sqrt(h * h + v * v);
            const engine::Vec2 u = d > 0.0f ? engine::Vec2{h / d, v / d} : engine::Vec2{run, 0.0f};
            const engine::Vec3 boss = m_ZoridOzavuv.Position();
            const engine::Vec3 hero = m_ZoridOzavuv.NearestPlayer();
            const engine::Vec2 w = ZoridOzavuvRules::HomingDirection(u, {boss.x, boss.y}, {hero.x, hero.y}, _isGoingRight,
                                                                     m_ZoridOzavuv.GroundY);
            m_ZoridOzavuv.Move(w.x * d, w.y * d);
        } else {
            m_ZoridOzavuv.Move(h, v);
        }
    }
    if (_isRunning) {
        _jumpTimer -= dt;
        Animated* anim = m_ZoridOzavuv.Anim();
        // Without an Animated the frame reads as 3, so the timer alone starts the skid.
        const int frame = anim ? anim->GetCurrentFrame() : 3;
        // The skid waits for frame 3 or 7 of the run clip, so the run can last a little longer
        // than the drawn time.
        if (_jumpTimer <= 0.0f && (frame == 3 || frame == 7)) {
            // Must be read before MoveXVelocityTo below starts to slow the boss, since LiftOff
            // launches with it.
            _velocityX = m_ZoridOzavuv.CurVelocity().x;
            const engine::Vec3 p = m_ZoridOzavuv.Position();
            if (engine::SceneObject* dust = engine::Templates::TryInstantiate(
                    m_ZoridOzavuv._brakeDust, {p.x + kBrakeDustX * run, p.y + kBrakeDustY, p.z})) {
                const engine::Vec3 s = dust->LocalScale();
                // The absolute value makes the facing depend only on the running direction,
                // whatever sign the prefab's scale has.
                dust->SetLocalScale(engine::Vec3{_isGoingRight ? -std::abs(s.x) : std::abs(s.x), s.y, s.z});
            }
            m_ZoridOzavuv.MoveXVelocityTo(0.0f, kSkidEase * dt);
            m_ZoridOzavuv.Play("zoridozavuv_transform_crouch", true);
            _isRunning = false;
            _isSliding = true;
            Pushable(false);
            DiveShake(0.0f, 2.0f);
            m_ZoridOzavuv.SkidSFX();
        }
    } else if (_isSliding) {
        _slidingCounter -= dt;
        // Over the 0.24 second skid this sheds about 72 of the 150 units per second, so the boss
        // is still sliding when the prepare clip starts.
        m_ZoridOzavuv.MoveXVelocityTo(0.0f, kSkidEase * dt);
        if (_slidingCounter <= 0.0f) {
            _isSliding = false;
            _isPreparingTransform = true;
            m_ZoridOzavuv.Play("zoridozavuv_transform_liftoff_prepare", true);
            Animated* anim = m_ZoridOzavuv.Anim();
            // The prepare clip's end normally calls LiftOff. Without the clip nothing would, so it
            // is called at once.
            if (!anim || !ClipNamed(anim, "zoridozavuv_transform_liftoff_prepare")) LiftOff();
        }
    } else if (_isJumping && !_isPreparingTransform && !_isTransforming) {
        // Done once per dive, on the first step of the leap proper, because the lift-off clip has
        // set its own trigger size by then.
        if (!_hasChangedToRidurForm) {
            _hasChangedToRidurForm = true;
            m_ZoridOzavuv.SetAttackTriggerSizeToDefault();
            m_ZoridOzavuv.SetDamageDealt(kDiveDamage);
        }
        m_ZoridOzavuv.ChangeToRidurForm();
        const engine::Vec2 n = Normalised(m_ZoridOzavuv.CurVelocity());
        // The drill form is shifted 24 units along the travel direction and 16 up, once only;
        // repeated each step it would add to the flight speed.
        if (!_hasOffset) {
            _hasOffset = true;
            Translate(m_ZoridOzavuv, {n.x >= 0.0f ? kDiveOffsetX : -kDiveOffsetX, kDiveOffsetY});
        }
        // The cast always reaches 2 units down and at most 1 sideways, even while the boss rises,
        // so a ceiling does not end the leap.
        const auto hit = Probe(m_ZoridOzavuv, {n.x, -2.0f}, GroundMask(m_ZoridOzavuv));
        if (hit.below || hit.left || hit.right) {
            if (hit.below) DiveShake(0.0f, 10.0f);
            else DiveShake(10.0f, 0.0f);
            _isJumping = false;
            // The boring state's entry reads the movement direction, so the velocity is left as it
            // is here. The return keeps this step from turning a boss that already belongs to the
            // next state.
            ChangeTo(DK_RidurIntoWallOrDirt::Key);
            return;
        }
        m_ZoridOzavuv.RotateTowardsMovementDirection();
    }
}

// Undoes the Pushable(false) of the skid. It also runs when the state is left earlier, so the boss
// cannot stay unpushable.
void DK_JumpToRidurAttack::OnStateExit()
{
    ZoridState::OnStateExit();
    Pushable(true);
}

// --- boring in, tunnelling and breaking back out ---

void DK_RidurIntoWallOrDirt::OnStateEnter()
{
    ZoridState::OnStateEnter();
    // Zero marks a line as not struck; the step plays wall or floor effects only for a line that
    // is not zero.
    ridurWallX = ridurGroundY = 0.0f;
    m_ZoridOzavuv.SetDamageDealt(kDiveDamage);
    // Direction and probe come before the velocity is cleared below. The cast is twice the unit
    // direction, so it finds the surface that ended the leap.
    const engine::Vec2 dir = m_ZoridOzavuv.MovementDir();
    const auto hit = Probe(m_ZoridOzavuv, {dir.x * 2.0f, dir.y * 2.0f}, m_ZoridOzavuv._wallLayer);
    if (hit.right) ridurWallX = m_ZoridOzavuv.WallRightX;
    // Later tests win: left replaces right and, below, ceiling replaces floor. A corner hit can
    // set both a wall and a floor line.
    if (hit.left) ridurWallX = m_ZoridOzavuv.WallLeftX;
    if (hit.below) ridurGroundY = m_ZoridOzavuv.GroundY;
    if (hit.above) ridurGroundY = m_ZoridOzavuv.CeilingY;
    // Kinematic and without its main collider, the boss can pass through the room's edge.
    // OnStateExit undoes neither: after an emergence the next state turns the collider on at
    // entry, and its Drop makes the body dynamic again.
    m_ZoridOzavuv.SetKinematic(true);
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy(); enemy && enemy->m_MainColliderObject) enemy->m_MainColliderObject->SetActive(false);
    m_ZoridOzavuv.Move(0.0f, 0.0f);
    _drillingIntoWall = true;
    _drillingOutOfWall = false;
    _playTellEffects = false;
    _ridurSpeed = m_ZoridOzavuv.CurrentAttackPhase == 2 ? kBoreSpeedPhase2 : kBoreSpeed;
    _frameCounter = 0;
    _ceilingDebrisCount = 0;
    _numCeilingDebris = engine::Random::Range(2, 5);
    _molehillInstance = nullptr;
    if (m_ZoridOzavuv._rotationShake) m_ZoridOzavuv._rotationShake->StartShake(1.0f, 0.0f, true, 1.6f, 0.87f);
    Pushable(false);
    SetAttackable(m_ZoridOzavuv, false);
    m_ZoridOzavuv.RidurIntoWallSFX();
    _hasPlayedEmergeForSlamSFX = false;
}

// Moves the hidden boss from where it left the view to its way back in, choosing side and column
// from the hero, the camera and the walls. It flips the two drilling flags, so the next step takes
// the outward branch.
void DK_RidurIntoWallOrDirt::SetUpEmergence()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    const float heroX = b.NearestPlayer().x;
    // Without a main camera the boss's own x stands in for the view's centre.
    float cameraX = b.Position().x;
    if (engine::Camera* camera = engine::Camera::Main()) cameraX = camera->GetObject().Position().x;
    // The coin is drawn only when the hero's side leaves the choice open.
    const bool open = !(heroX < cameraX - ZoridOzavuvRules::kFloorExitLeftOfCentre);
    const bool coin = open && Utilities::GetRandomPercent(50);
    const ZoridOzavuvRules::Emergence e =
        ZoridOzavuvRules::EmergenceFor(heroX, cameraX, b.WallLeftX, b.WallRightX, b.m_Size.x, coin);
    _isLeavingFloor = e.fromFloor;
    _spawnPosition = {e.column, e.fromFloor ? b.GroundY : b.CeilingY};
    // Starts 500 below the floor or 400 above the ceiling. At 700 units per second the floor line
    // is reached after about 0.7 seconds, which leaves time for the molehill and the ceiling
    // debris to be seen.
    b.GetObject().SetPosition(engine::Vec3{e.column, e.fromFloor ? b.GroundY - kFloorStart : b.CeilingY + kCeilingStart, 0.0f});
    // The pivot does double duty: it steers the movement in OnFixedUpdate, and the next state
    // reads it to know which way the boss came out.
    b.SetPivotAngle(e.fromFloor ? 0.0f : 180.0f);
    _drillingIntoWall = false;
    _drillingOutOfWall = true;
    b.SetToBackLayer();
    _ridurSpeed = kEmergeSpeed;
    // The falling debris is a warning for the ceiling exit only.
    _playTellEffects = !e.fromFloor;
    _molehillInstance = b.PlayMolehill(_spawnPosition, {0.0f, e.fromFloor ? 1.0f : -1.0f});
    DiveShake(2.0f, 0.0f, 1.0f);
    if (b._rotationShake) b._rotationShake->StopShake();
}

void DK_RidurIntoWallOrDirt::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    if (m_ZoridOzavuv.Machine()->GetCurrentState() != this) return;
    ZoridOzavuv& b = m_ZoridOzavuv;
    const float dt = Step();
    ++_frameCounter;
    // A pivot of 0 points the drill up, hence the added 90 degrees: 0 gives heading 90 and
    // movement (0, 1), 180 gives heading 270 and movement (0, -1).
    const float heading = (b.PivotAngle() + 90.0f) * 3.14159265f / 180.0f;
    Translate(b, {std::cos(heading) * _ridurSpeed * dt, std::sin(heading) * _ridurSpeed * dt});
    const engine::Vec3 p = b.Position();

    if (_drillingIntoWall) {
        // Wall effects play only within 32 units of the struck wall and at heights the room
        // covers, plus 32 at either end.
        if (ridurWallX != 0.0f && std::abs(p.x - ridurWallX) < 32.0f && p.y > b.GroundY - 32.0f && p.y < b.CeilingY + 32.0f) {
            // The random part is centred 26 above the boss, so the point lies between p.y and p.y
            // + 52, then is held inside the room.
            const float y = std::clamp(p.y + 26.0f + engine::Random::Range(-26.0f, 26.0f), b.GroundY, b.CeilingY);
            b.PlayRidurEffects(_frameCounter, {ridurWallX, y}, {0.0f, 1.0f}, false);
        }
        // Any line other than the floor, including an unset zero, selects the ceiling here; the
        // test for zero in the condition below then rules the unset case out.
        const float line = ridurGroundY == b.GroundY ? b.GroundY : b.CeilingY;
        // The band is lopsided: for a line at -100 it runs from -148 to -92.
        if (p.y >= line - 48.0f && p.y <= line + 8.0f && ridurGroundY != 0.0f && p.x > b.WallLeftX - 32.0f &&
            p.x < b.WallRightX + 32.0f) {
            const float x = std::clamp(p.x + engine::Random::Range(-26.0f, 26.0f), b.WallLeftX, b.WallRightX);
            // The count is passed one ahead of the wall's, so at a corner the two calls never
            // receive the same count in one step.
            b.PlayRidurEffects(_frameCounter + 1, {x, ridurGroundY}, {1.0f, 0.0f}, false);
        }
        if (b.IsOffScreen(kOffScreenMargin, kOffScreenMargin)) {
            // Phase 2 leaves while still out of view, and RidurBodyAttack brings the boss back.
            if (b.CurrentAttackPhase == 2) {
                ChangeTo("RidurBodyAttack");
                return;
            }
            SetUpEmergence();
        }
    } else if (_drillingOutOfWall && _isLeavingFloor) {
        // Full speed holds until the floor line; only the part in view is slowed.
        if (p.y >= b.GroundY) {
            _ridurSpeed = std::max(_ridurSpeed - kEmergeBrake * dt, kEmergeMinSpeed);
            // The branch runs on each step above the floor, so a flag keeps the sounds to one play
            // per emergence.
            if (!_hasPlayedEmergeForSlamSFX) {
                _hasPlayedEmergeForSlamSFX = true;
                b.EmergeForSlamSFX();
                b.GenericTransformSFX();
            }
        }
        // At 60 units up the drill form ends. The clip test keeps the change from restarting on
        // the steps between 60 and 100.
        if (p.y >= b.GroundY + 60.0f && b.CurrentAnimation() != "ridur_attack_end") {
            b.ChangeToNormalForm("ridur_attack_end");
            b.HideMolehill(_molehillInstance);
        }
        if (p.y >= b.GroundY + 100.0f) {
            ChangeTo(DK_TransformOutOfRidurFormAndFallPhase1::Key);
            return;
        }
    } else if (_drillingOutOfWall) {
        // From the ceiling there is no braking and the drill form is kept; the next state's entry
        // changes it as it starts the slam.
        if (p.y <= b.CeilingY - 70.0f) {
            b.HideMolehill(_molehillInstance);
            ChangeTo(DK_TransformOutOfRidurFormAndFallPhase1::Key);
            return;
        }
    }
    // One piece every 8 steps until the number drawn on entry is reached. The count keeps running
    // from the boring phase, so the first piece can come less than 8 steps after the set-up.
    if (_playTellEffects && _frameCounter % kTellEvery == 0 && _ceilingDebrisCount < _numCeilingDebris) {
        ++_ceilingDebrisCount;
        b.PlayWarningDebrisOnCeiling({_spawnPosition.x, b.CeilingY - 4.0f + engine::Random::Range(-4.0f, 4.0f)});
    }
}

void DK_RidurIntoWallOrDirt::OnStateExit()
{
    ZoridState::OnStateExit();
    _drillingOutOfWall = false;
    DiveShake(14.0f, 0.0f);
    Pushable(true);
    SetAttackable(m_ZoridOzavuv, true);
    if (m_ZoridOzavuv._rotationShake) m_ZoridOzavuv._rotationShake->StopShake();
}

// --- out of the drill form, the drop and the slam ---

DK_TransformOutOfRidurFormAndFallPhase1::DK_TransformOutOfRidurFormAndFallPhase1(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    ZoridOzavuv* b = &boss;
    // A hit changes the exit timer only in the pause after landing, so hits during the hover or
    // the fall do not touch it.
    boss.OnTakeDamageEvent.Add([this, b] {
        if (b->Machine() && b->Machine()->GetCurrentState() == this && _isExiting)
            _exitTime = ZoridOzavuvRules::ExitTimerAfterHit(_exitTime);
    });
    Animated* anim = boss.Anim();
    if (anim && ClipNamed(anim, "zoridozavuv_downattack_hover_to_drop")) {
        anim->SetAnimFrameDelegate("zoridozavuv_downattack_hover_to_drop", 1, [this, b] {
            // Only the floor exit drops on this frame. The ceiling exit has already dropped on
            // entry and would otherwise get a second impulse.
            if (b->Machine() && b->Machine()->GetCurrentState() == this && _isLeavingFloor) Drop();
        });
    } else if (anim) {
        engine::Log::Error("drill boss: animation \"zoridozavuv_downattack_hover_to_drop\" is missing; the drop starts with the slam");
    }
}

void DK_TransformOutOfRidurFormAndFallPhase1::OnStateEnter()
{
    ZoridState::OnStateEnter();
    // Must be read before ResetRotation below, which would lose the angle SetUpEmergence left.
    _isLeavingFloor = m_ZoridOzavuv.PivotAngle() == 0.0f;
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy(); enemy && enemy->m_MainColliderObject) enemy->m_MainColliderObject->SetActive(true);
    _waitingTimer = _exitTime = 0.0f;
    _isSlamming = _isExiting = false;
    _hasBegunSlam = false;
    // The ceiling exit has no hover: it changes form, begins the slam and drops within the entry
    // itself. Its fall clip is played after BeginSlam and so replaces the hover clip started
    // there.
    if (!_isLeavingFloor) {
        m_ZoridOzavuv.ChangeToNormalForm("ridur_attack_end");
        m_ZoridOzavuv.ResetRotation();
        BeginSlam();
        m_ZoridOzavuv.Play("zoridozavuv_downattack_fall_drop", true);
        Drop();
        m_ZoridOzavuv.StartSlamSFX();
    }
    // Removes a landing effect still held from the previous slam before the handle is cleared.
    if (_ridurDownLandEffect) engine::Destroy(_ridurDownLandEffect.Get());
    _ridurDownLandEffect = nullptr;
    Pushable(false);
    SetAttackable(m_ZoridOzavuv, false);
}

void DK_TransformOutOfRidurFormAndFallPhase1::BeginSlam()
{
    // Keeps the 0.5 second wait from starting a second slam, also after a ceiling exit that began
    // on entry.
    _hasBegunSlam = true;
    _isSlamming = true;
    SetAttackable(m_ZoridOzavuv, true);
    m_ZoridOzavuv.Play("zoridozavuv_downattack_hover_to_drop", false);
    m_ZoridOzavuv.StartSlamSFX();
    Animated* anim = m_ZoridOzavuv.Anim();
    // The drop normally waits for frame 1 of the hover clip; with no clip it has to happen here or
    // the boss would hang in the air.
    if (_isLeavingFloor && (!anim || !ClipNamed(anim, "zoridozavuv_downattack_hover_to_drop"))) Drop();
}

// Turns the hover into a fall. The body is made dynamic before the impulse, since a kinematic body
// does not respond to forces. The raised damage of 4 lasts until the landing restores the default.
void DK_TransformOutOfRidurFormAndFallPhase1::Drop()
{
    m_ZoridOzavuv.SetDamageDealt(kDropDamage);
    m_ZoridOzavuv.SetKinematic(false);
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy(); enemy && enemy->m_Body) {
        enemy->m_Body->AddForce({0.0f, -(_isLeavingFloor ? kDropImpulseFloor : kDropImpulseCeiling)}, engine::ForceMode::IMPULSE);
    }
    m_ZoridOzavuv.SetToBackLayer();
}

void DK_TransformOutOfRidurFormAndFallPhase1::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    if (m_ZoridOzavuv.Machine()->GetCurrentState() != this) return;
    ZoridOzavuv& b = m_ZoridOzavuv;
    const float dt = Step();
    _waitingTimer += dt;
    if (!_hasBegunSlam && _waitingTimer >= WaitTime) BeginSlam();
    if (_isSlamming) {
        // The landing is found by a short downward cast, not by the floor's height.
        const auto hit = Probe(b, {0.0f, -1.0f}, GroundMask(b));
        if (hit.below) {
            b.SetAttackTriggerSize(52.0f, 36.0f, 0.0f, 18.0f);
            b.SetDefaultDamageDealt();
            if (b._shake) b._shake->StartShake(4.0f, 0.0f, false, 1.3f, 0.94f);
            b.Play("zoridozavuv_downattack_land_land", false);
            DiveShake(0.0f, 15.0f);
            b.SlamSFX();
            const engine::Vec3 p = b.Position();
            SpawnSparks({p.x, p.y});
            if (engine::SceneObject* land = engine::Templates::TryInstantiate(b._ridurDownLandEffect, {p.x, b.GroundY, p.z})) {
                // The handle lets the next entry remove the effect if its "hit" clip has not
                // already done so.
                _ridurDownLandEffect = land;
                engine::SceneObject* effect = land;
                Animated* anim = land->GetComponentInChildren<Animated>();
                if (anim) anim->SetEndOfAnimDelegate("hit", [effect] { engine::Destroy(effect); });
            }
            // Clearing this makes the landing happen once; the cast would go on hitting the floor
            // on the following steps.
            _isSlamming = false;
            _isExiting = true;
        }
    }
    if (_isExiting) {
        _exitTime += dt;
        if (_exitTime >= ExitTime) {
            // A due change of phase goes through the run to the wall; otherwise the boss goes on
            // to the wall slam. Both branches need one type, hence the explicit string_view.
            ChangeTo(b.ShouldMoveToPhase2() || b.ShouldMoveToPhase3() ? DK_RunToWall::Key : std::string_view("WallSlam"));
        }
    }
}

void DK_TransformOutOfRidurFormAndFallPhase1::OnStateExit()
{
    ZoridState::OnStateExit();
    m_ZoridOzavuv.SetAttackTriggerSizeToDefault();
    Pushable(true);
    SetAttackable(m_ZoridOzavuv, true);
}

// Static, with the last spawn time kept on the boss, so the limit holds across the states that
// call it.
void DK_TransformOutOfRidurFormAndFallPhase1::SpawnSparks(engine::Vec2 origin)
{
    ZoridOzavuv* boss = ZoridOzavuv::Instance;
    StageController* stage = StageController::Instance();
    if (!boss || !stage || !ZoridOzavuvRules::SparksDue(stage->Timer(), boss->_lastTimeSpawnedSparks)) return;
    // Stamped before the pool is looked up, so a call that finds no pool still uses up its turn.
    boss->_lastTimeSpawnedSparks = stage->Timer();
    ObjectPool* pool = ObjectPool::Instance();
    // Two mirrored pairs: a low, narrow one and one half as fast again.
    static constexpr engine::Vec2 kVelocities[] = {{-100.0f, 150.0f}, {100.0f, 150.0f}, {-150.0f, 225.0f}, {150.0f, 225.0f}};
    for (const engine::Vec2 v : kVelocities) {
        const bool flip = Utilities::GetRandomPercent(50);
        if (!pool || !pool->HasPool(kSparkEffect)) continue;
        engine::SceneObject* spark = pool->CreateRandom(kSparkEffect, {origin.x, origin.y, 0.0f}, nullptr, flip);
        if (!spark) continue;
        if (auto* body = spark->GetComponent<engine::Rigidbody>()) {
            // Made dynamic first so that the velocity set next moves the spark.
            body->SetKinematic(false);
            body->SetVelocity(v);
        }
        if (auto* sprite = spark->GetComponent<engine::SpriteRenderer>()) sprite->SetSortingLayerName("Effects");
    }
}

} // namespace Enemies::ZoridOzavuv::States
