/*
 * Sinks a scenery object step by step from a start position taken once, until it is hidden; Reset
 * puts it back.
 */
#include "hub/FallJiddering.hpp"

#include <algorithm>

#include "foundation/effects/motion/Shake.hpp"

namespace {
constexpr float kJitterX = 0.8f;
constexpr float kJitterSpeed = 1.0f;
constexpr float kJitterDecrease = 0.87f;
} // namespace

void FallJiddering::TakeStart()
{
    if (m_HasStart) return;
    m_HasStart = true;
    m_Start = GetObject().Position();
    m_StartY = m_Start.y;
}


void FallJiddering::StartFalling()
{
    TakeStart();
    // The timer stays above zero after the piece is hidden, so another fall needs Reset first.
    if (m_FallTimer != 0) return;
    m_FallTimer = 1;
    if (m_Shake) m_Shake->StartShake(kJitterX, 0.0f, true, kJitterSpeed, kJitterDecrease);
}

void FallJiddering::Reset()
{
    TakeStart();
    m_CurrentSpeed = 0.0f;
    m_FallTimer = 0;
    GetObject().SetPosition(m_Start);
}

void FallJiddering::OnFixedUpdate()
{
    if (m_Paused || m_FallTimer == 0) return;
    ++m_FallTimer;
    engine::SceneObject& self = GetObject();
    engine::Vec3 position = self.Position();
    // Moves before speeding up: with the default tuning the steps are 0, 0.01, 0.02 and so on,
    // reaching 0.5 after about 50.
    position.y -= m_CurrentSpeed;
    self.SetPosition(position);
    if (m_StartY - position.y > m_FallDistance) self.SetActive(false);
    m_CurrentSpeed = std::min(m_CurrentSpeed + m_Acceleration, m_FallingSpeed);
}
