/*
 * Flies a bird along a curve from where it started and scatters its feathers at take-off. OnStart
 * stores the starting point that OnFixedUpdate then measures each position from, so moving the
 * object by other means during the flight has no lasting effect.
 */
#include "hub/characters/leaderboard/LeaderboardBird.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"

namespace {
constexpr std::string_view kFlyAnim = "fly";

float Between(engine::SystemRandom& random, float low, float high)
{
    return low + static_cast<float>(random.NextDouble()) * (high - low);
}
} // namespace

void LeaderboardBird::OnStart()
{
    if (!m_Anim.Get()) m_Anim = engine::Handle<Animated>(GetObject().GetComponentInChildren<Animated>());
    m_StartPos = GetObject().Position();
    // The feathers drift down where it took off; they are looks only, so the system generator throws them.
    engine::SystemRandom& random = Utilities::SystemRandom();
    for (const engine::Handle<engine::SceneObject>& handle : m_BirdFeathers) {
        engine::SceneObject* feather = handle.Get();
        if (!feather) continue;
        feather->SetActive(true);
        // Detached with its world position kept, so the feather falls on its own instead of
        // trailing the bird.
        feather->SetParent(nullptr, true);
        engine::Rigidbody* body = feather->GetComponent<engine::Rigidbody>();
        if (!body) body = &feather->AddComponent<engine::Rigidbody>();
        body->SetVelocity({Between(random, -kFeatherSpeedX, kFeatherSpeedX), Between(random, kFeatherMinSpeedY, kFeatherMaxSpeedY)});
    }
}

void LeaderboardBird::OnFixedUpdate()
{
    Animated* anim = m_Anim.Get();
    if (!anim || anim->GetCurrentAnimation() != kFlyAnim || m_FlyTimer < 0.0f) return;
    // The timer counts flights, not seconds: at a duration of 2.5 it reaches 0.5 after 1.25
    // seconds, which is 85 units along at a scale of 170. It runs on past 1.
    m_FlyTimer += static_cast<float>(engine::Time::FixedDeltaTime()) / m_FlyDuration;
    GetObject().SetPosition(m_StartPos + engine::Vec3{m_FlyTimer * m_FlyScale, m_FlyCurve.Evaluate(m_FlyTimer) * m_FlyScale, 0.0f});
}
