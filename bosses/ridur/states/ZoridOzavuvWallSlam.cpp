/*
 * The charge is a chain of clips, each of whose ends calls the next step: wind-up, hold pose, hit
 * and its loop while skating, pull, free, turn. The constructor hooks these callbacks once, and
 * they act only while this state is current. The fixed tick drives the skate, the recoil and the
 * after-images, and calls Stick when a wall or anything else stops the boss. _isMoving marks the
 * skate itself; _hurtWhileStuck speeds up the release and picks what follows. If the wind-up,
 * hold, pull, free or turn clip is missing, the step at its end is called directly, so the chain
 * goes on.
 */
#include "bosses/ridur/states/ZoridOzavuvWallSlam.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/RaycastCollider.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace Enemies::ZoridOzavuv::States {

namespace {

constexpr std::string_view kWindUp = "ridur punch_windup";
constexpr std::string_view kHoldPose = "ridur punch_holdpose";
constexpr std::string_view kHit = "ridur punch_hit";
constexpr std::string_view kHitLoop = "ridur punch_hit_loop";
constexpr std::string_view kPull = "zoridozavuv_punch_stuckwall_pull";
constexpr std::string_view kFree = "zoridozavuv_ridur punch_stuckwall_free";
constexpr std::string_view kTurn = "quick turn";
constexpr int kSkateDamage = 3;
// Distance behind the boss, on the side away from the run, at which the cloud, after-images and
// skate sparks are made.
constexpr float kBehindX = 37.0f;
constexpr float kBehindY = -32.0f;
constexpr float kUnstuckX = 31.0f;
// Recoil speed lost on each fixed step, not per second.
constexpr float kRecoilStep = 100.0f;
constexpr float kPurpleTarget = 37.0f;
constexpr float kBlueTarget = 64.0f;
// A skate that moves less than this a step, this many steps running, is held by something.
constexpr float kSkateHeldMove = 0.5f;
// A free skate is far above the limit: 425 units a second at steps of 0.02 s is 8.5 a step,
// against 0.5.
constexpr int kSkateHeldSteps = 4;

void SlamShake(float x, float y)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
}

} // namespace

DK_WallSlam::DK_WallSlam(ZoridOzavuv& boss) : ZoridState(boss, Key)
{
    ZoridOzavuv* b = &boss;
    // Hooked for good, not just while slamming, so OnTakeDamage has to check the state itself.
    boss.OnTakeDamageEvent.Add([this] { OnTakeDamage(); });
    Animated* anim = boss.Anim();
    if (!anim) return;
    for (std::string_view clip : {kWindUp, kHoldPose, kHit, kHitLoop, kPull, kFree}) {
        if (!ClipNamed(anim, clip)) {
            engine::Log::Error("drill boss: animation \"" + std::string(clip) + "\" is missing; the wall slam skips that pose");
        }
    }
    // The wind-up trigger is on from frame 2 of the wind-up to frame 3 of the hit. OnStateExit
    // switches it off as well, for a slam that ends in between.
    anim->SetAnimFrameDelegate(kWindUp, 2, [this, b] {
        if (InThis() && b->_windUpAttackTrigger) b->_windUpAttackTrigger->GetObject().SetActive(true);
    });
    OnClipEnd(anim, kWindUp, [this] {
        if (InThis()) OnWindUpComplete();
    });
    OnClipEnd(anim, kHoldPose, [this] {
        if (InThis()) OnHoldPoseComplete();
    });
    anim->SetAnimFrameDelegate(kHit, 3, [this, b] {
        if (InThis() && b->_windUpAttackTrigger) b->_windUpAttackTrigger->GetObject().SetActive(false);
    });
    anim->SetAnimFrameDelegate(kHit, 4, [this, b] {
        if (!InThis()) return;
        ToggleSlamEffectsOn();
        b->SetAttackTriggerSizeToDefault();
    });
    OnClipEnd(anim, kHit, [this, b] {
        // The loop follows only while the boss still skates; once it has stuck, the pull clip must
        // not be replaced.
        if (InThis() && _isMoving) b->Play(kHitLoop, true);
    });
    OnClipEnd(anim, kPull, [this] {
        if (InThis()) OnPull();
    });
    // The recoil starts within the free clip, at frame 9, so the boss is already sliding back
    // before OnFree runs at the clip's end.
    anim->SetAnimFrameDelegate(kFree, 9, [this] {
        if (!InThis()) return;
        StartRecoil();
        UnstuckEffect();
    });
    OnClipEnd(anim, kFree, [this] {
        if (InThis()) OnFree();
    });
    OnClipEnd(anim, kTurn, [this] {
        if (InThis()) OnTurnComplete();
    });
}

bool DK_WallSlam::InThis() const { return m_ZoridOzavuv.Machine() && m_ZoridOzavuv.Machine()->GetCurrentState() == this; }

void DK_WallSlam::OnStateEnter()
{
    ZoridState::OnStateEnter();
    _pullTimes = 0;
    // Aimed once, on entry; the hero can move past the boss without turning the slam.
    _isGoingRight = ZoridOzavuvRules::SlamDirection(m_ZoridOzavuv.ToNearestPlayer().x) > 0.0f;
    m_ZoridOzavuv.SetDefaultDamageDealt();
    // Zeroed before the first shift, so that the sum covers this slam alone. A full slam shifts by
    // 16, then -17 in Stick and 1 in OnFree, which adds up to 0.
    _spriteShiftX = 0.0f;
    ShiftSprite(16.0f);
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->Flip(!_isGoingRight);
    m_ZoridOzavuv.SetToDefaultLayer();
    m_ZoridOzavuv.SetAttackTriggerSize(26.0f, 52.0f, 13.0f, 26.0f);
    m_ZoridOzavuv.TeleSFX();
    m_ZoridOzavuv.WindUpTeleSFX();
    m_ZoridOzavuv.SwordZingSFX();
    _isMoving = false;
    _hurtWhileStuck = false;
    // Any value below zero means no recoil.
    m_recoilSpeed = -1.0f;
    // A place far outside any room, so the first skate step counts as moved and not as held.
    _lastSkateX = kNoSkateX;
    _skateHeldSteps = 0;
    Pushable(false);
    m_ZoridOzavuv.Play(kWindUp, true);
    Animated* anim = m_ZoridOzavuv.Anim();
    if (!anim || !ClipNamed(anim, kWindUp)) OnWindUpComplete();
}

void DK_WallSlam::OnWindUpComplete()
{
    m_ZoridOzavuv.Play(kHoldPose, true);
    Animated* anim = m_ZoridOzavuv.Anim();
    if (!anim || !ClipNamed(anim, kHoldPose)) OnHoldPoseComplete();
}

void DK_WallSlam::OnHoldPoseComplete()
{
    _isMoving = true;
    // The higher damage lasts for the skate: Stick sets it back, and so does OnStateExit if the
    // slam is cut short.
    m_ZoridOzavuv.SetDamageDealt(kSkateDamage);
    m_ZoridOzavuv.Play(kHit, true);
    // Let go of any parent, so the cloud stays behind while the boss skates off.
    if (engine::SceneObject* cloud = MakeBehind(m_ZoridOzavuv._fartCloud)) cloud->SetParent(nullptr, true);
    m_ZoridOzavuv.StartSlamSFX();
}

engine::SceneObject* DK_WallSlam::MakeBehind(const std::string& templateName)
{
    const engine::Vec3 p = m_ZoridOzavuv.Position();
    // From x 100, a run to the right puts the object at 63 and a run to the left at 137, both 32
    // below the boss.
    engine::SceneObject* made = engine::Templates::TryInstantiate(templateName, {p.x - kBehindX * D(), p.y + kBehindY, p.z});
    if (!made) return nullptr;
    const engine::Vec3 s = made->LocalScale();
    // The absolute value drops the template's own mirroring, so the sign depends on the run alone:
    // negative to the right, positive to the left.
    made->SetLocalScale(engine::Vec3{-D() * std::abs(s.x), s.y, s.z});
    return made;
}

void DK_WallSlam::ToggleSlamEffectsOn()
{
    m_ZoridOzavuv.SetToBackLayer();
    ToggleBlueAfterImage(true);
    TogglePurpleAfterImage(true);
    ToggleSkateEffects(true);
}

namespace {
// The picture's object: after-images and skate sparks follow it.
engine::SceneObject* PictureObject(ZoridOzavuv& boss)
{
    // The sprite's own object comes first, then the one that carries the animation; with neither
    // the result is null.
    if (boss._spriteRenderer) return &boss._spriteRenderer->GetObject();
    Animated* anim = boss.Anim();
    return anim ? &anim->GetObject() : nullptr;
}

void ToggleImage(engine::SpriteRenderer* image, bool active)
{
    if (!image) return;
    engine::SceneObject& o = image->GetObject();
    o.SetActive(active);
    // Back to the centre and, when switched on, to full alpha: the last slam left the image
    // shifted and faded.
    o.SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    if (active) image->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}
} // namespace

void DK_WallSlam::ToggleBlueAfterImage(bool active)
{
    // Made on first use and then kept, so later slams only switch it on and off. If the making
    // failed, the next switch-on tries again.
    if (!_afterImageBlueInstance && active) {
        if (engine::SceneObject* made = MakeBehind(m_ZoridOzavuv._afterImageBlue)) {
            made->SetParent(PictureObject(m_ZoridOzavuv), true);
            _afterImageBlueInstance = made->GetComponentInChildren<engine::SpriteRenderer>();
        }
    }
    ToggleImage(_afterImageBlueInstance, active);
}

void DK_WallSlam::TogglePurpleAfterImage(bool active)
{
    if (!_afterImagePurpleInstance && active) {
        if (engine::SceneObject* made = MakeBehind(m_ZoridOzavuv._afterImagePurple)) {
            made->SetParent(PictureObject(m_ZoridOzavuv), true);
            _afterImagePurpleInstance = made->GetComponentInChildren<engine::SpriteRenderer>();
        }
    }
    ToggleImage(_afterImagePurpleInstance, active);
}

void DK_WallSlam::ToggleSkateEffects(bool active)
{
    if (!_skateBackInstance && active) {
        _skateBackInstance = MakeBehind(m_ZoridOzavuv._skateBack);
        _skateFrontInstance = MakeBehind(m_ZoridOzavuv._skateFront);
        for (engine::SceneObject* part : {_skateBackInstance, _skateFrontInstance}) {
            if (part) part->SetParent(PictureObject(m_ZoridOzavuv), true);
        }
    }
    for (engine::SceneObject* part : {_skateBackInstance, _skateFrontInstance}) {
        if (part) part->SetActive(active);
    }
}

void DK_WallSlam::StepAfterImage(engine::SpriteRenderer* image, float movingTarget, bool waitForBlue)
{
    // An image that is switched off has finished its fade and is left alone until the next slam.
    if (!image || !image->GetObject().ActiveSelf()) return;
    engine::SceneObject& o = image->GetObject();
    engine::Vec3 p = o.LocalPosition();
    p.x = ZoridOzavuvRules::AfterImageStep(p.x, _isMoving, movingTarget);
    o.SetLocalPosition(p);
    // The alpha is touched only after the skate; until then the image just trails at full
    // strength.
    if (_isMoving) return;
    engine::Color c = image->GetColor();
    c.a = ZoridOzavuvRules::AfterImageAlpha(p.x);
    image->SetColor(c);
    const bool blueOut = !_afterImageBlueInstance || !_afterImageBlueInstance->GetObject().ActiveSelf();
    // The image goes out when its local x is within 0.2 of -6, so between -6.2 and -5.8. The
    // purple one also waits until the blue one is out or was not made.
    if (std::abs(p.x + 6.0f) < 0.2f && (!waitForBlue || blueOut)) o.SetActive(false);
}

void DK_WallSlam::OnFixedUpdate()
{
    ZoridState::OnFixedUpdate();
    if (!InThis()) return;
    ZoridOzavuv& b = m_ZoridOzavuv;
    // Speed falls by 100 a step, away from the wall: a start of 300 would give 300, 200, 100 and
    // 0, and the -100 after that ends it.
    if (m_recoilSpeed >= 0.0f) {
        b.Move(-D() * m_recoilSpeed, 0.0f);
        m_recoilSpeed -= kRecoilStep;
    }
    // Purple is stepped before blue, so it sees the blue one go out one step later at the
    // earliest.
    StepAfterImage(_afterImagePurpleInstance, kPurpleTarget, true);
    StepAfterImage(_afterImageBlueInstance, kBlueTarget, false);
    if (!_isMoving) return;
    Animated* anim = b.Anim();
    const std::string current = b.CurrentAnimation();
    // In the hit clip the skate starts after frame 1. A boss with no animation counts as skating,
    // or it would stand here for good.
    const bool skating = current == kHitLoop || (current == kHit && anim && anim->GetCurrentFrame() > 1) || !anim;
    if (!skating) return;
    // The wheels ride over what the wall rays cannot see; should anything else hold the skate still
    // (a body the rays do not cast against), the boss sticks where it stands, as at a wall, and says
    // so: the fight goes on, and the hold is there to be found.
    const engine::Vec3 at = b.Position();
    // This compares with the place of the step before, so it judges the last move, not the one
    // about to be made. One real move sets the count back to 0; a boss held from the start sticks
    // on its fifth skating step, as the first only notes the place.
    _skateHeldSteps = std::abs(at.x - _lastSkateX) < kSkateHeldMove ? _skateHeldSteps + 1 : 0;
    _lastSkateX = at.x;
    if (_skateHeldSteps >= kSkateHeldSteps) {
        engine::Log::Warning("drill boss: the skate is held still short of the wall at (" + std::to_string(static_cast<int>(at.x)) +
                             ", " + std::to_string(static_cast<int>(at.y)) + "); stuck there");
        Stick();
        return;
    }
    b.Move(SlamSpeed * D(), 0.0f);
    // With no ray collider there is no wall test, and the held-still count above is what ends the
    // skate.
    if (!b._raycastCollider) return;
    b._raycastCollider->UpdateCollisions({D(), 0.0f}, b._ground ? b._ground->m_GroundLayer : b._wallLayer);
    if (b._raycastCollider->collisions.left || b._raycastCollider->collisions.right) Stick();
}

void DK_WallSlam::Stick()
{
    ZoridOzavuv& b = m_ZoridOzavuv;
    // Cleared first: it stops the tick from driving the boss on and lets the after-images begin to
    // draw in and fade.
    _isMoving = false;
    b.SetDefaultDamageDealt();
    ShiftSprite(-17.0f);
    // Only the sideways speed is taken away; a fall or rise goes on.
    b.Move(0.0f, b.CurVelocity().y);
    b.Play(kPull, true);
    SlamShake(12.0f, 0.0f);
    b.SlamHitWallSFX();
    b.SetToDefaultLayer();
    ToggleSkateEffects(false);
    b._preventNextStuckSFX = true;
    Animated* anim = b.Anim();
    if (!anim || !ClipNamed(anim, kPull)) {
        // With no pull clip no further pull end will come, so one pull is counted in advance and
        // OnPull makes it the second.
        _pullTimes = 1;
        OnPull();
    }
}

void DK_WallSlam::OnPull()
{
    ++_pullTimes;
    if (!ZoridOzavuvRules::PullFrees(_pullTimes, _hurtWhileStuck)) return;
    Animated* anim = m_ZoridOzavuv.Anim();
    Animated::ANIMATION* free = anim ? ClipNamed(anim, kFree) : nullptr;
    if (!free) {
        // With no free clip neither its frame 9 nor its end will come, so the recoil and the end
        // of the release are run here.
        StartRecoil();
        OnFree();
        return;
    }
    // The rate is written to the clip itself, which outlasts this slam, so it is set each time and
    // a fast release does not carry over.
    free->fps = ZoridOzavuvRules::FreeFramesPerSecond(_hurtWhileStuck);
    m_ZoridOzavuv.Play(kFree, true);
}

void DK_WallSlam::OnTakeDamage()
{
    // Both the pull and the free clip have "stuckwall" in their names; hits in other poses do not
    // count.
    if (!InThis() || m_ZoridOzavuv.CurrentAnimation().find("stuckwall") == std::string::npos) return;
    // The first hit counts as a pull at once; from then on the next pull end frees the boss.
    if (!_hurtWhileStuck) OnPull();
    // Set after OnPull, so the first hit's own pull is still judged as unhurt.
    _hurtWhileStuck = true;
}

void DK_WallSlam::StartRecoil()
{
    m_recoilSpeed = ZoridOzavuvRules::kRecoilStart;
    SlamShake(6.0f, 0.0f);
}

void DK_WallSlam::UnstuckEffect()
{
    Enemy* enemy = m_ZoridOzavuv.GetEnemy();
    const bool facingLeft = enemy && enemy->m_GoingRight;
    engine::SceneObject* picture = PictureObject(m_ZoridOzavuv);
    const engine::Vec3 p = picture ? picture->Position() : m_ZoridOzavuv.Position();
    if (engine::SceneObject* made =
            engine::Templates::TryInstantiate(m_ZoridOzavuv._unstuckEffect, {p.x + (facingLeft ? kUnstuckX : -kUnstuckX), p.y, p.z})) {
        const engine::Vec3 s = made->LocalScale();
        made->SetLocalScale(engine::Vec3{(facingLeft ? 1.0f : -1.0f) * std::abs(s.x), s.y, s.z});
    }
    m_ZoridOzavuv.UnstuckSFX();
}

void DK_WallSlam::OnFree()
{
    ShiftSprite(1.0f);
    if (Enemy* enemy = m_ZoridOzavuv.GetEnemy()) enemy->Flip(_isGoingRight);
    // A boss that was hit while stuck skips the turn and goes straight to the punch.
    if (_hurtWhileStuck) {
        ChangeTo(DK_Punch::Key);
        return;
    }
    m_ZoridOzavuv.Play(kTurn, true);
    Animated* anim = m_ZoridOzavuv.Anim();
    if (!anim || !ClipNamed(anim, kTurn)) OnTurnComplete();
}

void DK_WallSlam::OnTurnComplete()
{
    if (m_ZoridOzavuv.ShouldMoveToPhase2()) {
        ChangeTo("CallDirtToStart");
        return;
    }
    // Random::Value below 0.33 shoots, so about one time in three; otherwise the boss jumps.
    ChangeTo(engine::Random::Value() < 0.33f ? std::string_view("ShootRidur") : std::string_view("JumpToRidurAttack"));
}

void DK_WallSlam::ShiftSprite(float x)
{
    // The sum is kept so that OnStateExit can take back whatever part of the shifts is still in
    // place.
    _spriteShiftX += x;
    m_ZoridOzavuv.OffsetSprite(x, 0.0f);
}

void DK_WallSlam::OnStateExit()
{
    ZoridState::OnStateExit();
    // A slam cut short (the watchdog) still owes the picture its way back.
    if (_spriteShiftX != 0.0f) ShiftSprite(-_spriteShiftX);
    m_ZoridOzavuv.SetDefaultDamageDealt();
    // Switched off but not destroyed: the instances are used again by the next slam.
    ToggleBlueAfterImage(false);
    TogglePurpleAfterImage(false);
    ToggleSkateEffects(false);
    if (m_ZoridOzavuv._windUpAttackTrigger) m_ZoridOzavuv._windUpAttackTrigger->GetObject().SetActive(false);
    m_recoilSpeed = -1.0f;
    Pushable(true);
}

} // namespace Enemies::ZoridOzavuv::States
