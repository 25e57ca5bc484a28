/*
 * Steps a wrapping timer and turns it into the sprite's alpha, starting over from dark on each
 * enable.
 */
#include "bosses/enchantress/crystals/ScrapCrystalOverlay.hpp"

#include "engine/render/SpriteRenderer.hpp"

void ScrapCrystalOverlay::SetTimer(int timer)
{
    // The second modulo keeps negative input in range: -1 becomes 25.
    m_Timer = ((timer % kCycleSteps) + kCycleSteps) % kCycleSteps;
    SetAlpha(GetAlphaFromTimer());
}

float ScrapCrystalOverlay::GetAlphaFromTimer() const
{
    // Two steps per entry, the first two steps dark.
    const int index = static_cast<int>(static_cast<float>(m_Timer) * 0.5f) - 1;
    // Steps 2 to 21 cover the ten entries; 22 to 25 run past the table and are dark.
    return index >= 0 && index < static_cast<int>(kAlphas.size()) ? kAlphas[static_cast<size_t>(index)] : 0.0f;
}

void ScrapCrystalOverlay::SetAlpha(float a)
{
    engine::SpriteRenderer* sprite = m_SpriteRenderer.Get();
    if (!sprite) return;
    engine::Color colour = sprite->GetColor();
    colour.a = a;
    sprite->SetColor(colour);
}

void ScrapCrystalOverlay::OnEnable() { SetTimer(0); }

void ScrapCrystalOverlay::OnFixedUpdate() { SetTimer(m_Timer + 1); }
