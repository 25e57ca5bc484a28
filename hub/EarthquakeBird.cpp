/*
 * Keeps the bird's picture hidden until Fly launches it, then moves the object by vel each fixed
 * step until it is off screen and Reset puts it back. The picture object's active flag is the
 * whole flying state, so without a picture the bird never flies.
 */
#include "hub/EarthquakeBird.hpp"

#include <cmath>

#include "foundation/util/Utilities.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kMinSpeed = 2.0f;
constexpr float kMaxSpeed = 4.0f;
constexpr float kMaxTurnDegrees = 15.0f;
constexpr int kMaxStartFrame = 6;
constexpr float kOffscreenMargin = 64.0f;
constexpr std::string_view kIdleAnim = "idle";
} // namespace

void EarthquakeBird::TakeStart()
{
    // Later calls keep the first position; otherwise a Fly in mid-flight would take a point in the
    // air as home.
    if (m_HasStart) return;
    m_HasStart = true;
    start = GetObject().Position();
}

// Its start is taken at its first flight or reset: the scenery is laid out after it is built.
void EarthquakeBird::OnStart()
{
    if (animated) animated->GetObject().SetActive(false);
}

void EarthquakeBird::Reset()
{
    TakeStart();
    GetObject().SetPosition(start);
    if (animated) animated->GetObject().SetActive(false);
}

bool EarthquakeBird::IsFlying() const { return animated && animated->GetObject().ActiveSelf(); }

void EarthquakeBird::Fly()
{
    Reset();
    if (!animated) return;
    animated->GetObject().SetActive(true);
    // Scenery only: the system generator, so a flock never moves the run's draws.
    engine::SystemRandom& random = Utilities::SystemRandom();
    animated->PlayAnimation(kIdleAnim, true);
    animated->SetCurrentFrame(random.Next(0, kMaxStartFrame + 1));
    const float speed = kMinSpeed + static_cast<float>(random.NextDouble()) * (kMaxSpeed - kMinSpeed);
    const float turn = (-kMaxTurnDegrees + static_cast<float>(random.NextDouble()) * 2.0f * kMaxTurnDegrees) * engine::math::kDeg2Rad;
    // The base heading leans about 11.3 degrees right of straight up, so a turn of up to 15 either
    // way gives 26.3 right to 3.7 left. Turning keeps the length, which stays the drawn speed.
    const engine::Vec2 up = engine::Vec2{1.0f, 5.0f}.Normalized() * speed;
    vel = engine::Vec3{up.x * std::cos(turn) - up.y * std::sin(turn), up.x * std::sin(turn) + up.y * std::cos(turn), 0.0f};
}

void EarthquakeBird::OnFixedUpdate()
{
    if (!IsFlying()) return;
    engine::SceneObject& self = GetObject();
    self.SetPosition(self.Position() + vel);
    const StageController* stage = StageController::Instance();
    if (stage && stage->IsObjectOffscreen(self, kOffscreenMargin)) Reset();
}
