/*
 * Sets the object's local height from a curve once per fixed step. OnStart stores the resting
 * height, and later steps add to that value, so offsets do not pile up.
 */
#include "bosses/enchantress/body/EnchantressBreath.hpp"

#include "bosses/enchantress/Enchantress.hpp"

void EnchantressBreath::OnStart()
{
    m_BreathCurveTotalTime = m_BreathCurve.Length() > 0 ? m_BreathCurve.Keys().back().time : 0.0f;
    m_StartY = GetObject().LocalPosition().y;
}

void EnchantressBreath::OnFixedUpdate()
{
    const Enchantress* body = m_Enchantress.Get();
    if (body && body->Paused) return;
    if (m_StartDelay >= 1) {
        --m_StartDelay;
        return;
    }
    if (m_BreathTime <= 0) return;
    // Advanced before the curve is read: the first value is that of step 1.
    m_Timer = (m_Timer + 1) % m_BreathTime;
    // With 120 steps and a curve 1 long, step 30 reads the curve at 0.25.
    const float t = static_cast<float>(m_Timer) / static_cast<float>(m_BreathTime) * m_BreathCurveTotalTime;
    engine::Vec3 p = GetObject().LocalPosition();
    p.y = m_StartY + m_BreathAmount * m_BreathCurve.Evaluate(t);
    GetObject().SetLocalPosition(p);
}
