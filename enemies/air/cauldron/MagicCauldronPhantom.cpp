/*
 * Runs the phantom through two states counted in fixed steps. During HOLD the face animation's
 * "sad" clip triggers the cry, the shake and a routine that throws gems, and the countdown later
 * stops the shake and starts the laugh. LEAVE then moves the object with a growing speed and a
 * heading that bends toward the nearest view edge, dropping after images and trail puffs until it
 * is off screen. A static handle tracks the current phantom, and it is emptied as soon as the
 * phantom leaves.
 */
#include "enemies/air/cauldron/MagicCauldronPhantom.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kSoundBox = 64.0f;
constexpr float kGoneBox = 16.0f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kSpewGapSeconds = 0.1f;
constexpr float kBigGemAfterSeconds = 0.3f;
constexpr float kCryShakeX = 1.0f;
constexpr float kCryShakeSpeed = 1.3f;
constexpr float kTrailBack = 8.0f;

CameraController* Camera()
{
    StageController* stage = StageController::Instance();
    return stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
}

engine::Vec2 Turn(engine::Vec2 v, float degrees)
{
    const float a = degrees * kDegToRad;
    // Positive degrees turn counterclockwise: (1, 0) turned by 90 becomes (0, 1).
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

bool OnScreenForSound(engine::Vec3 at)
{
    return Camera() && CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, kSoundBox, kSoundBox) !=
                           CameraController::OnScreenState::OffScreen;
}

void Play(std::string_view key, engine::Vec3 at, bool loop = false)
{
    SoundManager* sound = SoundManager::Instance();
    if (sound && OnScreenForSound(at)) sound->PlaySound(key, 0.7f, loop);
}
}  // namespace

engine::Vec2 MagicCauldronPhantom::NearestEdgeDirection(engine::Vec2 at, engine::Vec2 centre, float left, float right,
                                                        float bottom, float top)
{
    const float side = std::fmin(std::fabs(at.x - left), std::fabs(right - at.x));
    const float upDown = std::fmin(std::fabs(at.y - bottom), std::fabs(top - at.y));
    // In a view from 0 to 100 across and 0 to 80 up, the point (90, 50) is 10 from a side and 30
    // from the top, so it heads right. A tie goes up or down, and the centre decides the sign.
    if (side < upDown) return {at.x >= centre.x ? 1.0f : -1.0f, 0.0f};
    return {0.0f, at.y >= centre.y ? 1.0f : -1.0f};
}

void MagicCauldronPhantom::OnEnable() { s_Instance = engine::Handle<MagicCauldronPhantom>(this); }

void MagicCauldronPhantom::OnStart()
{
    if (!faceAnim) return;
    engine::Handle<MagicCauldronPhantom> self(this);
    faceAnim->SetAnimFrameDelegate("sad", 1, [self] {
        if (MagicCauldronPhantom* p = self.Get()) p->OnSad();
    });
}

void MagicCauldronPhantom::OnSad()
{
    // The running shake doubles as the guard: passing "sad" frame 1 again while it lasts starts no
    // second cry or gem routine.
    if (shake && shake->IsShaking()) return;
    Play(kSoundCry, GetObject().Position());
    StartRoutine(SpewGems());
    if (shake) shake->StartShake(kCryShakeX, 0.0f, true, kCryShakeSpeed, 1.0f);
}

engine::Routine MagicCauldronPhantom::SpewGems()
{
    StageController* stage = StageController::Instance();
    // The stage may refuse the gems for this cap id, and then the routine ends before throwing
    // one.
    if (!stage || !stage->OnGemSpawnCappedEnemySpawnGems(std::string(kGemCapId), 1)) co_return;
    const engine::Vec3 p = GetObject().Position();
    // Taken once, so later gems start from the same point even if the phantom has moved.
    const engine::Vec3 at{p.x, p.y + kSpewLift, p.z};
    for (int i = 0; i < kSpewPairs; ++i) {
        for (int k = 0; k < 2; ++k) {
            const int vx = engine::Random::Range(-80, 80);
            const int vy = engine::Random::Range(80, 160);
            SpewGem(at, kSmallGem, {static_cast<float>(vx), static_cast<float>(vy)}, true);
        }
        co_await engine::WaitSeconds(kSpewGapSeconds);
    }
    co_await engine::WaitSeconds(kBigGemAfterSeconds);
    // Ten pairs of 10 and this 50 make 250 in total; it comes about 1.3 seconds after the first
    // pair.
    SpewGem(at, kBigGem, {0.0f, 170.0f}, false);
}

void MagicCauldronPhantom::SpewGem(engine::Vec3 at, int value, engine::Vec2 velocity, bool gravity)
{
    // Counted before the throw, so the total includes a gem for which no object comes back.
    m_GemsSpewed += value;
    engine::SceneObject* gem = EnemyLinks::Drops().ThrowAutoGem(value, at, velocity, gravity, kGemHoldSteps, true, true);
    if (!gem) return;
    if (engine::SpriteRenderer* display = gem->GetComponentInChildren<engine::SpriteRenderer>()) {
        display->SetSortingLayerName(kGemSortingLayer);
        display->SetSortingOrder(kGemSortingOrder);
    }
}

void MagicCauldronPhantom::OnFixedUpdate()
{
    if (curState == STATE::HOLD) {
        --holdTimer;
        // An equality test, so the laugh starts on one step only, the 150th of 220.
        if (holdTimer == kLaughAt) {
            if (shake) shake->StopShake();
            Play(kSoundLaugh, GetObject().Position());
            if (faceAnim) faceAnim->PlayAnimation("laugh", true);
        }
        if (holdTimer > 0) return;
        // Control falls through to LeaveStep, so the step that ends the hold is also the first
        // step of flight.
        EnterLeave();
    }
    LeaveStep();
}

void MagicCauldronPhantom::EnterLeave()
{
    const CameraController* camera = Camera();
    const engine::Vec3 p = GetObject().Position();
    if (camera) {
        const engine::Vec3 c = camera->GetFloatPosition();
        targetMoveDir = NearestEdgeDirection({p.x, p.y}, {c.x, c.y}, camera->GetScreenLeft(), camera->GetScreenRight(),
                                             camera->GetScreenBottom(), camera->GetScreenTop());
    } else {
        targetMoveDir = {0.0f, -1.0f};
    }
    // Starts 30 degrees off the exact opposite of the target, to a random side, so the flight
    // swings round in an arc. For a target of (1, 0) it sets out at 150 or 210 degrees.
    curMoveDir = Turn(targetMoveDir * -1.0f, Utilities::GetRandomPercent(50) ? -kTurnDegrees : kTurnDegrees);
    // This sound loops until LeaveStep stops it by its key.
    Play(kSoundFly, p, true);
    curState = STATE::LEAVE;
}

void MagicCauldronPhantom::LeaveStep()
{
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    engine::Vec3 p = GetObject().Position();
    p.x += curMoveDir.x * curMoveSpeed * dt;
    p.y += curMoveDir.y * curMoveSpeed * dt;
    GetObject().SetPosition(p);
    const StageController* stage = StageController::Instance();
    // Without a stage the step stays 0, which passes both modulo tests below on every call.
    const int32_t step = stage ? stage->Timer() : 0;
    if (step % kAfterImageEvery == 0 && engine::Templates::Has(kAfterImageTemplate)) {
        engine::Templates::Instantiate(kAfterImageTemplate, p, nullptr);
    }
    if (step % kTrailFrequency == 0) {
        ObjectPool* pool = ObjectPool::Instance();
        const int count = engine::Random::Range(1, kMaxTrailSpawn + 1);
        for (int i = 0; i < count; ++i) {
            const engine::Vec2 r = engine::Random::InsideUnitCircle();
            // Scatters the puff within 16 of a point 8 behind the phantom along its heading.
            const engine::Vec3 at{p.x + r.x * kTrailRadius - curMoveDir.x * kTrailBack,
                                  p.y + r.y * kTrailRadius - curMoveDir.y * kTrailBack, p.z};
            if (pool) pool->Create(kTrailPool, 0, at);
        }
    }
    // Grows by 3 percent per step, from 250 to 257.5 and to about double after 24 steps.
    curMoveSpeed *= kAccel;
    curMoveDir = Utilities::CircularLerp(curMoveDir, targetMoveDir, kSteer * dt, true);
    if (CameraController::IsOnScreen(engine::Vec2{p.x, p.y}, kGoneBox, kGoneBox) == CameraController::OnScreenState::OffScreen) {
        SoundManager::Stop(kSoundFly);
        // Emptied before the destroy call so that Instance() returns null at once, which ends the
        // manager's hold.
        s_Instance = {};
        engine::Destroy(&GetObject());
    }
}

void MagicCauldronPhantom::OnDestroy()
{
    // The check keeps an older phantom from clearing the handle of a newer one that was enabled
    // after it.
    if (s_Instance.Get() == this) s_Instance = {};
}
