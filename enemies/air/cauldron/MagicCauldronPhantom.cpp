#include "enemies/air/cauldron/MagicCauldronPhantom.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kSoundBox = 64.0f;
constexpr float kGoneBox = 16.0f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

CameraController* Camera()
{
    StageController* stage = StageController::Instance();
    return stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
}

engine::Vec2 Turn(engine::Vec2 v, float degrees)
{
    const float a = degrees * kDegToRad;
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
    if (side < upDown) return {at.x >= centre.x ? 1.0f : -1.0f, 0.0f};
    return {0.0f, at.y >= centre.y ? 1.0f : -1.0f};
}

void MagicCauldronPhantom::OnEnable()
{
    s_Instance = engine::Handle<MagicCauldronPhantom>(this);
    if (holdTimer == kHoldSteps) Play(kSoundCry, GetObject().Position());
}

void MagicCauldronPhantom::OnFixedUpdate()
{
    if (curState == STATE::HOLD) {
        --holdTimer;
        if (holdTimer == kLaughAt) Play(kSoundLaugh, GetObject().Position());
        if (holdTimer > 0) return;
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
    curMoveDir = Turn(targetMoveDir * -1.0f, Utilities::GetRandomPercent(50) ? -kTurnDegrees : kTurnDegrees);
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
    curMoveSpeed *= kAccel;
    curMoveDir = Utilities::CircularLerp(curMoveDir, targetMoveDir, kSteer * dt, true);
    if (CameraController::IsOnScreen(engine::Vec2{p.x, p.y}, kGoneBox, kGoneBox) == CameraController::OnScreenState::OffScreen) {
        if (SoundManager* sound = SoundManager::Instance()) sound->StopSound(kSoundFly);
        s_Instance = {};
        engine::Destroy(&GetObject());
    }
}

void MagicCauldronPhantom::OnDestroy()
{
    if (s_Instance.Get() == this) s_Instance = {};
}
