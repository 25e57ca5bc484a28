/*
 * Eases the volume's weight towards 1 in infinite magic and towards 0 elsewhere, and derives the
 * overlay's alpha from that weight, so both fade together. OnStart has to store the overlay's
 * colour before clearing it, because the fixed steps rebuild the tint from the stored one.
 */
#include "foundation/effects/scenery/InfiniteMagicZoneEffect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/EffectsLinks.hpp"
#include "foundation/links/StageLink.hpp"

namespace {

engine::Vec3 ToHsv(engine::Color c)
{
    const float maxC = std::max({c.r, c.g, c.b});
    const float minC = std::min({c.r, c.g, c.b});
    const float d = maxC - minC;
    float h = 0.0f;
    // Grey has no hue and would divide by zero, so it keeps 0.
    if (d > 0.0f) {
        if (maxC == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
        else if (maxC == c.g) h = (c.b - c.r) / d + 2.0f;
        else h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
        // Hue is a share of the full circle. Red 1 with blue 0.5 gives -0.083, which wraps to
        // 0.917.
        if (h < 0.0f) h += 1.0f;
    }
    return {h, maxC > 0.0f ? d / maxC : 0.0f, maxC};
}

} // namespace

bool InfiniteMagicZoneEffect::InInfiniteMagic()
{
    const IStageLink* stage = StageLink::Current();
    const ILevelLink* level = stage ? stage->CurrentLevel() : nullptr;
    return (level && level->IsInfiniteMagicZone()) || EffectsLinks::Services().isInfiniteMagicWell();
}

void InfiniteMagicZoneEffect::OnStart()
{
    if (!m_RainbowEffect) return;
    m_TintStartColor = m_RainbowEffect->GetColor();
    m_TintStartHSV = ToHsv(m_TintStartColor);
    m_RainbowEffect->SetColor(engine::Color::Clear());
    m_RainbowEffect->GetObject().SetActive(true);
}

void InfiniteMagicZoneEffect::OnFixedUpdate()
{
    const IStageLink* stage = StageLink::Current();
    if (m_Volume) {
        m_Volume->SetEnabled(!(stage && stage->IsPaused()));
        const float target = InInfiniteMagic() ? 1.0f : 0.0f;
        // Closes the share kApproach of the remaining gap per step, so the change is quick at
        // first and then slows.
        m_Volume->SetWeight(m_Volume->Weight() + (target - m_Volume->Weight()) * kApproach);
        m_Volume->SetHueShiftDegrees(m_HueShift * std::sin(m_HueShiftSpeed * static_cast<float>(engine::Time::GameTime())));
    }
    m_TintStartHSV.x += m_EffectHueShiftSpeed * static_cast<float>(engine::Time::FixedDeltaTime());
    if (m_RainbowEffect) {
        // Without a volume the weight is 0 and the overlay stays switched off.
        const float weight = m_Volume ? engine::math::Clamp01(m_Volume->Weight()) : 0.0f;
        engine::Color c = m_TintStartColor;
        // A stored alpha of 0.8 at weight 0.5 shows as 0.4.
        c.a = weight * m_TintStartColor.a;
        m_RainbowEffect->SetColor(c);
        // Nothing to draw while the overlay is clear.
        m_RainbowEffect->SetEnabled(c.a > 0.0f);
    }
}
