/*
 * Steps a box through a list of offsets from the position it had on waking, with m_Timer as both
 * the place in the list and, when negative, the sign of rest.
 */
#include "ui/hud/RelicContainerShake.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"

void RelicContainerShake::OnAwake() { m_StartPos = engine::RectOf(GetObject()).AnchoredPosition(); }

void RelicContainerShake::Shake()
{
    if (m_Timer > 0.0f) return;
    m_Timer = 0.0f;
}

void RelicContainerShake::OnUpdate()
{
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    if (engine::Time::TimeScale() <= 0.0 || dt <= 0.0f) return;   // stopped time holds the box still
    Step(dt);
}

void RelicContainerShake::Step(float frameTime)
{
    if (m_Timer < 0.0f) return;
    m_Timer += frameTime * m_Speed;
    // With m_Speed at 30, a timer of 2.4 picks offset 2, and six offsets last 0.2 seconds.
    const auto k = static_cast<size_t>(std::floor(m_Timer));
    engine::RectTransform& rect = engine::RectOf(GetObject());
    if (k < m_Positions.size()) {
        rect.SetAnchoredPosition(m_StartPos + m_Positions[k]);
        return;
    }
    rect.SetAnchoredPosition(m_StartPos);
    m_Timer = -1.0f;
}
