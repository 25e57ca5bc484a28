/*
 * Runs a shake as one routine that sets the object to its stored start position plus an offset on
 * an ellipse, tick after tick. StartShake stores the parameters and hands over to the routine,
 * which ends itself once both radii are small; EndShake cuts it short from outside. The routine
 * rereads the radii, speed and flags as it goes, so the setters take effect in mid-shake.
 */
#include "foundation/effects/motion/Shake.hpp"

#include <cmath>

#include "engine/core/World.hpp"

namespace {
constexpr float kStopRadius = 0.7f;        // a radius at or below this no longer reads as a shake
constexpr float kRealTickSeconds = 0.015f; // unscaled ticks keep shaking while game time is frozen
} // namespace

void Shake::StartShake(float x, float y, bool constant, float speed, float decreaseFactor)
{
    if (m_Shaking || !GetObject().ActiveInHierarchy()) return;
    m_StartPos = GetObject().LocalPosition();
    m_XShake = x;
    m_YShake = y;
    m_Constant = constant;
    m_Speed = speed;
    m_DecreaseFactor = decreaseFactor;
    m_Routine = StartRoutine(ShakeRoutine());
}

void Shake::EndShake(bool restore)
{
    if (m_Routine) StopRoutine(m_Routine);
    m_Routine = {};
    m_Shaking = false;
    m_Paused = false;
    if (restore) GetObject().SetLocalPosition(m_StartPos);
}

void Shake::StopShake()
{
    if (m_Shaking) EndShake(true);
}

void Shake::StopShakeNoResetPos()
{
    if (m_Shaking) EndShake(false);
}

void Shake::ResetStartPos() { m_StartPos = GetObject().LocalPosition(); }

void Shake::SetInitialValueOverride(float initial)
{
    // Stays in force for later shakes too; a running one has already read its starting angle.
    m_OverridingInitialValue = true;
    m_InitialValueOverride = initial;
}

void Shake::OnDisable()
{
    // Deactivating the object ends the routine; without this a stale flag would block every later shake.
    if (m_Shaking && !GetObject().ActiveInHierarchy()) EndShake(true);
}

engine::Routine Shake::ShakeRoutine()
{
    m_Paused = false;
    m_Shaking = true;
    float theta = m_OverridingInitialValue ? m_InitialValueOverride : 1.0f;
    bool first = true;
    for (;;) {
        if (!first) {
            while (m_Paused) co_await engine::NextFrame();
        }
        first = false;
        // Radii of 2 with a factor of 0.87 give eight displaced ticks: the eighth uses about 0.75,
        // and the next value, about 0.66, ends the shake. A constant shake does not shrink, so it
        // gets here only through a small radius set from outside, and only if auto-stopping is
        // allowed.
        if (!(m_XShake > kStopRadius || m_YShake > kStopRadius || (m_Constant && !m_AllowAutoStoppingWhenConstant))) {
            GetObject().SetLocalPosition(m_StartPos);
            m_Shaking = false;
            m_Paused = false;
            m_Routine = {};
            co_return;
        }
        GetObject().SetLocalPosition(engine::Vec3{m_StartPos.x + std::cos(theta) * m_XShake,
                                                  m_StartPos.y + std::sin(theta) * m_YShake, m_StartPos.z});
        theta += m_Speed;
        if (!m_Constant) {
            m_XShake *= m_DecreaseFactor;
            m_YShake *= m_DecreaseFactor;
        }
        if (m_ScaledTime) {
            co_await engine::NextFixedStep();
        } else {
            const double until = engine::Time::RealtimeSinceStartup() + kRealTickSeconds;
            // Waits at least one frame; the tiny tolerance accepts a frame that misses the
            // deadline only by rounding.
            do {
                co_await engine::NextFrame();
            } while (engine::Time::RealtimeSinceStartup() + 1e-9 < until);
        }
    }
}
