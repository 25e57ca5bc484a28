/*
 * StartThrob sets up a sine wave that each fixed step turns into a scale around 1, until the
 * strength fades out or StopThrob ends it.
 */
#include "foundation/effects/sprites/Throb.hpp"

#include <cmath>

#include "engine/core/World.hpp"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kEndStrength = 0.001f;
} // namespace

void Throb::StartThrob(float strengthX, float strengthY, float frequency, float decreaseFactor, bool startWithX)
{
    m_UpdateThrob = true;
    m_Timer = 0.0f;
    m_StrengthX = strengthX;
    m_StrengthY = strengthY;
    m_Frequency = frequency;
    m_DecreaseFactor = decreaseFactor;
    m_Paused = false;
    // Half a turn apart, the sines have opposite signs: x grows while y shrinks.
    m_OffsetX = startWithX ? 0.0f : kPi;
    m_OffsetY = startWithX ? kPi : 0.0f;
}

void Throb::StopThrob()
{
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    m_UpdateThrob = false;
    m_Paused = false;
}

void Throb::OnFixedUpdate()
{
    if (!m_UpdateThrob || m_Paused) return;
    m_Timer += static_cast<float>(engine::Time::FixedDeltaTime());
    engine::Vec3 scale = GetObject().LocalScale();
    scale.x = 1.0f + m_StrengthX * std::sin(m_Timer * m_Frequency + m_OffsetX);
    scale.y = 1.0f + m_StrengthY * std::sin(m_Timer * m_Frequency + m_OffsetY);
    GetObject().SetLocalScale(scale);
    // Decay is per fixed step: strength 0.1 with factor 0.9 drops below 0.001 after 44 steps. A
    // factor of 1 never ends by itself.
    m_StrengthX *= m_DecreaseFactor;
    m_StrengthY *= m_DecreaseFactor;
    if (m_StrengthX < kEndStrength && m_StrengthY < kEndStrength) StopThrob();
}
