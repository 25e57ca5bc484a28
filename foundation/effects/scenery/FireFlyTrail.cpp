/*
 * Enabling restarts the age at full white, and fixed steps then lower the alpha until the dot
 * deactivates itself.
 */
#include "foundation/effects/scenery/FireFlyTrail.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

void FireFlyTrail::TurnOffTimeScaleBypass()
{
    if (m_TimeScaleBypass) m_TimeScaleBypass->SetEnabled(false);
}

void FireFlyTrail::OnEnable()
{
    m_Age = 0;
    if (m_Renderer) m_Renderer->SetColor(engine::Color::White());
}

void FireFlyTrail::OnFixedUpdate()
{
    ++m_Age;
    // Age 5 gives alpha 0.8, and age 25 gives 0.
    if (m_Renderer) m_Renderer->SetColor({1.0f, 1.0f, 1.0f, 1.0f - static_cast<float>(m_Age) / kFadeFrames});
    if (m_Age >= kFadeFrames) GetObject().SetActive(false);
}
