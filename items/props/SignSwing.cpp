/*
 * Swings an object along a sine wave. Each fixed step advances the phase in UpdateTimer, then
 * turns it into an angle in UpdateAngle; a hit fills a boost counter that widens the swing and
 * speeds it up until it runs out.
 */
#include "items/props/SignSwing.hpp"

#include <cmath>

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

void SignSwing::OnFixedUpdate()
{
    UpdateTimer();
    UpdateAngle();
}

void SignSwing::UpdateTimer()
{
    m_Timer += currentWay;
    if (m_SpeedIncreaseTimer > 0) --m_SpeedIncreaseTimer;
    // One step after a hit, 59 / 15 adds about 3.9 to the usual 1.
    m_Timer += currentWay * static_cast<float>(m_SpeedIncreaseTimer) / kBoostSpeedDivisor;
}

void SignSwing::UpdateAngle()
{
    m_Angle = kRestAngle * (static_cast<float>(m_SpeedIncreaseTimer) / kBoostDivisor + 1.0f) * std::sin(m_Timer / kPeriod);
    GetObject().SetLocalRotation(m_Angle);
}

float SignSwing::RingX() const
{
    // Turned by the angle about the pivot, the ring sits at -drop * sin from the pivot's x.
    const float rotation = GetObject().Rotation() * kDegToRad;
    return GetObject().Position().x + m_RingDrop * std::sin(rotation);
}

void SignSwing::OnHit(bool fromRight)
{
    // Tries one step to see which way the ring is about to move, then restores everything but the
    // direction.
    const float before = RingX();
    const float savedTimer = m_Timer;
    const float savedRotation = GetObject().LocalRotation();
    const int savedBoost = m_SpeedIncreaseTimer;
    UpdateTimer();
    UpdateAngle();
    const float after = RingX();
    const bool movingRight = after > before;
    const bool movingLeft = after < before;
    // Toward the hitter: swing back the other way.
    if ((movingRight && fromRight) || (movingLeft && !fromRight)) currentWay = -currentWay;
    m_Timer = savedTimer;
    m_SpeedIncreaseTimer = savedBoost;
    GetObject().SetLocalRotation(savedRotation);
    m_Angle = savedRotation;
    m_SpeedIncreaseTimer = static_cast<int>(kBoostSteps);
}
