// The super slam: crouch, leap at the hero, hang, drive down through the dirt and send out three
// pairs of shock waves from the ground that cannot be dug.
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace Enemies::Super_Skeleton {

namespace {
using ANIM = SuperSkeletonAnimation::ANIM;
using Self = SuperSkeleton;
// The leap starts at 360 units a second upwards. Step ends it once the body falls at 10 or more,
// or sooner if the hero comes within 4 units sideways.
constexpr float kLeapSpeedX = 120.0f;
constexpr float kLeapSpeedY = 360.0f;
constexpr float kFallFromSpeedY = -10.0f;
constexpr float kAboveHeroRange = 4.0f;

void ShakeCamera(float x, float decrease)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, 0.0f, 1.3f, decrease, 1.0f, false, true);
}
} // namespace

// Besides its own cool-down the slam needs every other move to be over, so Idle leaves it out of
// its candidates until then.
bool Self::SuperSlamJumpTele::CanDoMove() const { return SuperSkeletonState::CanDoMove() && !IsAnyMoveStillActive(); }

void Self::SuperSlamJumpTele::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Anim().PlayAnim(ANIM::jump_tel);
    superSkeleton->SetBodyShape(BODY_SHAPE_JUMP_CROUCH);
    if (superSkeleton->shake) superSkeleton->shake->StartShake(2.0f, 0.0f, false, 1.3f, 0.87f);
}

void Self::SuperSlamJumpTele::Step()
{
    if (timerSeconds > kSeconds) ChangeState<SuperSlamJump>();
}

void Self::SuperSlamJump::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    FacePlayer(true);
    // Read after FacePlayer, so the leap heads for the hero's side at the moment of take-off; it
    // does not steer later.
    const float facing = superSkeleton->enemy && superSkeleton->enemy->m_GoingRight ? 1.0f : -1.0f;
    SetVelocity({facing * kLeapSpeedX, kLeapSpeedY});
    // Must follow SetVelocity, because it stores the x speed the body has now. Gravity still bends
    // the y speed.
    MaintainConstantHorizontalVelocity();
    Anim().PlayAnim(ANIM::lantern_slam_tel);
    superSkeleton->SetBodyShape(BODY_SHAPE_LANTERN_SLAM_TEL);
    JumpSFX();
}

void Self::SuperSlamJump::Step()
{
    // The range is sideways only, so passing over the hero while still rising also starts the
    // hang. Without a hero only the falling speed ends the leap.
    if (Velocity().y <= kFallFromSpeedY || IsPlayerInRange(kAboveHeroRange)) ChangeState<SuperSlamFallTele>();
}

void Self::SuperSlamFallTele::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    SetVelocity({});
    // Zero speed alone would not hold the body up, so gravity goes too. The base OnStateExit puts
    // it back before the drive down.
    if (superSkeleton->enemy && superSkeleton->enemy->m_Body) superSkeleton->enemy->m_Body->SetGravityScale(0.0f);
    if (superSkeleton->shake) superSkeleton->shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    MaintainConstantHorizontalVelocity();
    superSkeleton->SetBodyShape(BODY_SHAPE_LANTERN_SLAM_TEL);
    SlamTelSFX();
}

void Self::SuperSlamFallTele::Step()
{
    if (timerSeconds > kShakeSeconds && superSkeleton->shake) superSkeleton->shake->StopShake();
    if (timerSeconds > kHangSeconds) ChangeState<SuperSlamFall>();
}

void Self::SuperSlamFall::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    SetVelocity({0.0f, -kFallSpeed});
    Anim().PlayAnim(ANIM::lantern_slam);
    superSkeleton->SetBodyShape(BODY_SHAPE_JUMP);
}

void Self::SuperSlamFall::Step()
{
    Vazovi::DigData dig;
    bool blocked = false;
    DigBelow(dig, blocked);
    // Digging goes on step by step until DigBelow reports magic dirt it could not dig, or the
    // probe meets ground that cannot be dug. Either one counts as the landing.
    if (blocked || superSkeleton->IsProbeGrounded(superSkeleton->detectionNonDiggableGround)) ChangeState<SuperSlamLand>();
}

void Self::SuperSlamLand::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    // Clock and pair count belong to one landing, and must start afresh when a later slam enters
    // this state again.
    clock = {};
    pairsStarted = 0;
    if (superSkeleton->shake) superSkeleton->shake->StartShake(3.0f, 0.0f, false, 1.3f, 0.95f);
    ShakeCamera(12.0f, 0.95f);
    superSkeleton->SpawnLandingDust(superSkeleton->landingDustPointsFull);
    SetVelocity({});
    MaintainConstantHorizontalVelocity();
    Anim().PlayAnim(ANIM::lantern_slam_end);
    superSkeleton->SetBodyShape(BODY_SHAPE_LANTERN_SLAM_END);
    SlamImpactSFX();
}

bool Self::SuperSlamLand::SpawnPair()
{
    Self& s = *superSkeleton;
    Level* level = s.SkeletonLevel();
    const engine::Vec3 at = s.shockwaveSpawnPoint ? s.shockwaveSpawnPoint->Position() : s.GetObject().Position();
    // One wave goes each way, and the pair counts as started if at least one of them found ground,
    // as on a ledge with floor on one side.
    bool any = false;
    for (float dir : {-1.0f, 1.0f}) {
        engine::SceneObject* wave = engine::Templates::TryInstantiate(SuperSkeletonShockwave::kTemplate, at);
        SuperSkeletonShockwave* crawler = wave ? wave->GetComponent<SuperSkeletonShockwave>() : nullptr;
        if (!crawler) {
            if (wave) engine::Destroy(wave);
            continue;
        }
        // Init stands left of the || so that it runs for both waves. With any first, a successful
        // left wave would skip placing the right one.
        any = crawler->Init(engine::Vec3{dir, 0.0f, 0.0f}, at, level) || any;
    }
    return any;
}

void Self::SuperSlamLand::Step()
{
    // The clock is fed timerFrames, which the base zeroes on entry, so pairs are timed from the
    // landing.
    switch (clock.Step(timerFrames)) {
    case Rules::SlamLandClock::Act::PAIR:
        if (!SpawnPair()) {
            engine::Log::Info("super skeleton: no ground for shock wave pair " + std::to_string(pairsStarted + 1) + "; leaving");
            // Only the clock is told of the failure; the state itself still leaves through the
            // LEAVE act.
            clock.PairFailed();
            break;
        }
        engine::Log::Info("super skeleton: shock wave pair " + std::to_string(pairsStarted + 1));
        Anim().PlayLanternEffect(SuperSkeletonAnimation::LANTERN_EFFECT::burst);
        SlamSpawnSFX();
        // Tested before the count goes up: the first pair adds no shake to the landing's 12, while
        // later ones shake by 8.
        if (pairsStarted > 0) ShakeCamera(8.0f, 0.9f);
        ++pairsStarted;
        break;
    case Rules::SlamLandClock::Act::LEAVE: ChangeState<JumpPrep>(); break;
    case Rules::SlamLandClock::Act::NOTHING: break;
    }
}

} // namespace Enemies::Super_Skeleton
