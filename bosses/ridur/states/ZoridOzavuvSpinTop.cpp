/*
 * Runs the boss's spinning-top attack: a transform clip, a timed chase of the nearest hero, a
 * return to where he may change back, then a fall and a choice of next state on landing.
 * OnFixedUpdate walks these phases by flags, first _isTransforming, then _isSpinning, then the
 * wait for the ground. Clip-end callbacks only raise flags, which a later fixed step reads. While
 * spinning, SpinStep sets the position itself and LeaveTopForm ends the phase.
 */
#include "bosses/ridur/states/ZoridOzavuvSpinTop.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace Enemies::ZoridOzavuv::States {

namespace {

constexpr std::string_view kTransformIn = "zoridozavuv_landtransform_in";
constexpr std::string_view kTransformOut = "zoridozavuv_landtransform";
// Height grows upwards, so low means more than 64 units under the view's centre: with the centre
// at 500, anything below 436.
constexpr float kNearBottom = 64.0f;
constexpr engine::Vec2 kDown{0.0f, -1.0f};

float Dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }
engine::Vec2 Towards(engine::Vec2 from, engine::Vec2 to) { return ZoridOzavuvRules::NormalisedOrZero({to.x - from.x, to.y - from.y}); }
engine::Vec2 Flat(engine::Vec3 v) { return {v.x, v.y}; }
// Covers a fraction of the remaining gap, not a fixed distance. From 10 towards 20 at 0.25 gives
// 12.5, then 14.375, so the change slows as it nears the goal.
float MoveToward(float from, float to, float fraction) { return from + (to - from) * fraction; }

engine::Vec2 CameraCentre(const ZoridOzavuv& boss)
{
    // Without a main camera the boss's own position stands in. IsNearBottom is then false, since
    // he is never 64 below himself, and no arc starts.
    if (engine::Camera* camera = engine::Camera::Main()) return Flat(camera->GetObject().Position());
    return Flat(boss.Position());
}

} // namespace

DK_SpinTopAttack::DK_SpinTopAttack(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    // Hits on the top and blows it lands change nothing here: the notices are heard and let be.
    boss.OnTakeHitFromPlayerEvent.Add([] {});
    boss.OnDamagePlayerEvent.Add([] {});
    Animated* anim = boss.Anim();
    if (!anim) return;
    for (std::string_view clip : {kTransformIn, kTransformOut}) {
        if (!ClipNamed(anim, clip)) {
            engine::Log::Error("drill boss: animation \"" + std::string(clip) + "\" is missing; the top changes form at once");
        }
    }
    // Registered once for the state's lifetime and captures this. The InThis check ignores a clip
    // that ends while another state is current.
    OnClipEnd(anim, kTransformIn, [this] {
        if (InThis()) _hasTransformedIn = true;
    });
    OnClipEnd(anim, kTransformOut, [this] {
        if (InThis()) _hasTransformedOut = true;
    });
}

bool DK_SpinTopAttack::InThis() const { return m_ZoridOzavuv.Machine() && m_ZoridOzavuv.Machine()->GetCurrentState() == this; }

bool DK_SpinTopAttack::IsNearBottom() const { return m_ZoridOzavuv.Position().y < CameraCentre(m_ZoridOzavuv).y - kNearBottom; }

bool DK_SpinTopAttack::IsPlayerNearBottom() const
{
    return m_ZoridOzavuv.NearestPlayer().y < CameraCentre(m_ZoridOzavuv).y - kNearBottom;
}

bool DK_SpinTopAttack::IsAtWall() const
{
    const ZoridOzavuv& b = m_ZoridOzavuv;
    return ZoridOzavuvRules::TopIsAtWall(Flat(b.Position()), b.WallLeftX, b.WallRightX, b.GroundY, b.CeilingY);
}

bool DK_SpinTopAttack::CanLeaveTopForm() const
{
    const ZoridOzavuv& b = m_ZoridOzavuv;
    return ZoridOzavuvRules::TopCanLeave(Flat(b.Position()), b.WallLeftX, b.WallRightX, b.GroundY, b.CeilingY);
}

void DK_SpinTopAttack::OnStateEnter()
{
    ZoridState::OnStateEnter();
    _isTransforming = true;
    _isSpinning = _isLeaving = _isArcingToPlayer = _hasStartedArcMovement = false;
    // Cleared before the clip starts; a flag left from the previous attack would end the wait for
    // this one's clip at once.
    _hasTransformedIn = _hasTransformedOut = false;
    m_ZoridOzavuv.ChangeToNormalForm("idle");
    m_ZoridOzavuv.Play(kTransformIn, true);
    m_ZoridOzavuv.TeleSFX();
    m_ZoridOzavuv.SwordZingSFX();
    if (GroundDetection* ground = m_ZoridOzavuv._ground) {
        // LeaveTopForm enables detection again for the fall; the moving property returns only in
        // OnStateExit.
        ground->SetEnabled(false);
        ground->SetUseMovingProperty(false);
    }
    m_ZoridOzavuv.SetKinematic(true);
    // Refilled here but counted down only in SpinStep, so time spent transforming does not shorten
    // the chase.
    _spinFrame = static_cast<float>(ZoridOzavuvRules::kTopHomingSteps);
    Animated* anim = m_ZoridOzavuv.Anim();
    // With no animation or no such clip, no end notice would come and the state would wait
    // forever, so the flag is raised now.
    if (!anim || !ClipNamed(anim, kTransformIn)) _hasTransformedIn = true;
}

void DK_SpinTopAttack::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    // The base update may have changed state; going on would move the boss on behalf of a state
    // that is no longer current.
    if (!InThis()) return;
    ZoridOzavuv& b = m_ZoridOzavuv;
    if (_isTransforming) {
        if (!_hasTransformedIn) return;
        b.ChangeToTopForm();
        b.SetToDefaultLayer();
        b.ToggleBoppable(false);
        _isTransforming = false;
        _isSpinning = true;
        if (Enemy* enemy = b.GetEnemy()) enemy->m_IsAttackableByFamiliars = false;
        _currentDirection = Towards(Flat(b.Position()), Flat(b.NearestPlayer()));
        // Both axes start slow and ease up in SpinStep, whose first move comes on the next fixed
        // step.
        _currentSpeedX = _currentSpeedY = 1.0f;
        return;
    }
    if (_isSpinning) {
        SpinStep();
        return;
    }
    // Both are needed, in either order: the clip may end in mid-air, or he may land before it
    // ends.
    if (_hasTransformedOut && b.Grounded()) {
        ChangeTo(ZoridOzavuvRules::TopLandingChoice(b.ShouldMoveToPhase3(), b.Position().x, b.WallLeftX, b.WallRightX));
    }
}

void DK_SpinTopAttack::SpinStep()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    const engine::Vec2 at = Flat(b.Position());
    // 1. the target
    if (_isLeaving) {
        // The view's centre, kept where the top may change back: the camera follows a hero who has
        // dug out of the room, and a centre past the room's edge would hold the top against it.
        const engine::Vec2 t = Towards(at, ZoridOzavuvRules::TopLeaveAim(CameraCentre(b), b.WallLeftX, b.WallRightX, b.GroundY, b.CeilingY));
        _targetDir = {t.x, t.y, 0.0f};
    } else if (!_isArcingToPlayer) {
        const engine::Vec2 t = Towards(at, Flat(b.NearestPlayer()));
        _targetDir = {t.x, t.y, 0.0f};
    }
    // 2. an arc up and over when both are low in the view
    if (IsNearBottom() && IsPlayerNearBottom() && !_isArcingToPlayer && !_isLeaving) {
        // From here the aim stops following the hero until the arc ends. Leaving still takes over
        // the aim, even in mid-arc.
        _isArcingToPlayer = true;
        _hasStartedArcMovement = false;
        const engine::Vec2 t = ZoridOzavuvRules::TopArcStart(b.ToNearestPlayer().x);
        _targetDir = {t.x, t.y, 0.0f};
    }
    // 3. the swing bends the aim down
    if (_isArcingToPlayer && _hasStartedArcMovement) {
        // Bends the stored aim a little further each step, so the swing builds up over many steps.
        const engine::Vec2 t = ZoridOzavuvRules::NormalisedOrZero(Utilities::CircularLerp(Flat(_targetDir), kDown, _arcSpeed, true));
        _targetDir = {t.x, t.y, 0.0f};
        const float down = Dot(t, kDown);
        // The dot product is 1 for straight down. Above 0.7 the aim is within about 45 degrees of
        // down; at a wall just below level is enough. Homing resumes on the next step, and a new
        // arc may start if both are still low.
        if (down > 0.7f || (down > 0.1f && IsAtWall())) _isArcingToPlayer = false;
    }
    // 4. the turn
    float rate = IsAtWall() ? _turn * _atWallTurnMult : _turn;
    // The factors multiply, so an arc along a wall gets both.
    if (_isArcingToPlayer) rate *= _arcTurnMult;
    _currentDirection = Utilities::CircularLerp(_currentDirection, Flat(_targetDir), rate, true);
    // 5. the speed
    const float facing = Dot(_currentDirection, Flat(_targetDir));
    const float s = facing > _fastThreshold ? _spinSpeedFast : _spinSpeedSlow;
    float targetX = s * (_isArcingToPlayer ? _arcSpeedXMult : 1.0f);
    float targetY = s * (_isArcingToPlayer ? _arcSpeedYMult : 1.0f);
    if (_isArcingToPlayer && !_hasStartedArcMovement) {
        if (facing < _startArcThreshold) {
            // Brakes until the top faces the arc's start. Speed is pulled to 1 here and again by
            // the shared easing below: with fractions 0.5 and 0.25, a speed of 9 drops to 5, then
            // 4.
            _currentSpeedX = MoveToward(_currentSpeedX, 1.0f, _startArcAccel);
            _currentSpeedY = MoveToward(_currentSpeedY, 1.0f, _startArcAccel);
            targetX = targetY = 1.0f;
        } else {
            // The bend in step 3 has already been passed, so it begins on the next fixed step.
            _hasStartedArcMovement = true;
        }
    }
    _currentSpeedX = MoveToward(_currentSpeedX, targetX, _accel);
    _currentSpeedY = MoveToward(_currentSpeedY, targetY, _accel);
    // 6. the move, kept in the room
    const engine::Vec2 moved{at.x + _currentDirection.x * _currentSpeedX, at.y + _currentDirection.y * _currentSpeedY};
    // Only the position is clamped. Direction and speed carry over, so the top keeps pressing on a
    // wall until its turn takes it away.
    const engine::Vec2 kept = ZoridOzavuvRules::TopClamp(moved, b.WallLeftX, b.WallRightX, b.GroundY, b.CeilingY);
    b.GetObject().SetPosition(engine::Vec3{kept.x, kept.y, b.Position().z});
    // 7. the homing time, then the way out
    _spinFrame -= 1.0f;
    // The aim was chosen earlier in this step, so the way out is first steered on the next one,
    // unless he can already change back here.
    if (_spinFrame <= 0.0f) _isLeaving = true;
    if (_isLeaving && CanLeaveTopForm()) LeaveTopForm();
}

void DK_SpinTopAttack::LeaveTopForm()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    // Moves OnFixedUpdate on to its landing wait.
    _isSpinning = false;
    b.SetKinematic(false);
    b.ChangeToNormalForm("fall");
    b.ToggleBoppable(true);
    b.Play(kTransformOut, true);
    b.StopSpinningTopLoopSFX();
    b.GenericTransformSFX();
    b.SwordZingSFX();
    b.TeleSFX();
    if (b._ground) b._ground->SetEnabled(true);
    b.Move(0.0f, 0.0f);
    Animated* anim = b.Anim();
    // Same fallback as on entry: without the clip, only the landing is waited for.
    if (!anim || !ClipNamed(anim, kTransformOut)) _hasTransformedOut = true;
}

void DK_SpinTopAttack::OnStateExit()
{
    ZoridState::OnStateExit();
    // The state can be left in any phase, so this is undone here whether or not LeaveTopForm ran.
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->m_IsAttackableByFamiliars = true;
    m_ZoridOzavuv.StopSpinningTopLoopSFX();
    if (m_ZoridOzavuv._ground) {
        m_ZoridOzavuv._ground->SetEnabled(true);
        m_ZoridOzavuv._ground->SetUseMovingProperty(true);
    }
}

} // namespace Enemies::ZoridOzavuv::States
