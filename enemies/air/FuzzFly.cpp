/*
 * Steers the fly toward the hero along a weaving path. The first steps hold it still until the
 * enemy's reacting zone has been entered; from then on PhysicsUpdate renews the target at
 * intervals through SetTarget, adds a vertical wave and blends the result into m_Move, which sets
 * the velocity. SetTarget reads m_Player, so that pointer is refreshed before it is called.
 */
#include "enemies/air/FuzzFly.hpp"

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kTargetAhead = 100.0f;
constexpr float kSmoothing = 32.0f;
constexpr float kTiny = 0.00001f;
constexpr float kResetMargin = 10.0f;
} // namespace

void FuzzFly::OnStart()
{
    // Scales the 20 seconds by a random share, so flies that start together do not weave in step.
    m_BobOffset *= engine::Random::Value();
    if (m_Enemy) m_Enemy->Flip(!m_Enemy->m_GoingRight);
}

void FuzzFly::PhysicsUpdate()
{
    if (!m_Enemy) return;
    m_Player = m_Enemy->NearestPlayer();
    engine::Rigidbody* body = m_Enemy->m_Body;
    if (!m_InitialActivated) {
        if (body) body->SetVelocity({});
        if (!m_Enemy->m_WithinReactingZone) return;
        m_InitialActivated = true;
    }
    if (m_WaitCounter < 1) {
        m_WaitCounter = m_SetTargetGap;
        SetTarget();
    } else {
        --m_WaitCounter;
    }
    const engine::Vec3 p = GetObject().Position();
    const float s = static_cast<float>(engine::Time::GameTime());
    // The wave is added before the length is evened out, so it bends the heading and not the
    // speed: 100 up beside 100 ahead tilts the flight by 45 degrees.
    engine::Vec3 v{m_Target.x - p.x, m_Target.y - p.y + std::sin((s + m_BobOffset) * 2.0f) * static_cast<float>(m_BobHeight),
                   m_Target.z - p.z};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v = length < kTiny ? engine::Vec3{} : engine::Vec3{v.x / length, v.y / length, v.z / length};
    // The new heading weighs 1 part in 33, so turns are wide. m_Move starts at zero, so the fly
    // also gathers speed gradually, and its length cannot exceed 1, which keeps the speed within
    // m_FlyingSpeed.
    m_Move = engine::Vec3{(v.x + kSmoothing * m_Move.x) / (kSmoothing + 1.0f), (v.y + kSmoothing * m_Move.y) / (kSmoothing + 1.0f),
                          (v.z + kSmoothing * m_Move.z) / (kSmoothing + 1.0f)};
    if (body) body->SetVelocity({m_Move.x * m_FlyingSpeed, m_Move.y * m_FlyingSpeed});
    if (m_Player) m_Enemy->Flip(!(p.x > m_Player->GetObject().Position().x));
}

void FuzzFly::SetTarget()
{
    const engine::Vec3 p = GetObject().Position();
    if (!m_Player) {
        m_Target = p;
        return;
    }
    const engine::Vec3 h = m_Player->GetObject().Position();
    const float angle = std::atan2(h.y - p.y, h.x - p.x);
    // The point is 100 units away however near the hero is, so a close fly sweeps past him instead
    // of stopping on him.
    m_Target = {p.x + kTargetAhead * std::cos(angle), p.y + kTargetAhead * std::sin(angle), p.z};
}

void FuzzFly::Reset()
{
    StageController* stage = StageController::Instance();
    // A fly still in view, or within 10 units of it, survives the reset.
    if (m_Enemy && stage && stage->IsObjectOffscreen(GetObject(), kResetMargin)) m_Enemy->RemoveSafely();
}

void FuzzFly::Deactivate()
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}
