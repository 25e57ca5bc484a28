#pragma once
// On the game camera: while the hero is in an infinite-magic level or well, a colour-graded,
// hue-shifting screen look and a rainbow overlay blend in (and out) by 10 % a step.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class PostProcessVolume;
class SpriteRenderer;
} // namespace engine

class InfiniteMagicZoneEffect : public engine::Component {
public:
    static constexpr float kApproach = 0.1f;

    engine::PostProcessVolume* m_Volume = nullptr;
    engine::SpriteRenderer* m_RainbowEffect = nullptr;
    float m_HueShift = 0.0f;   // degrees of the hue swing
    float m_HueShiftSpeed = 0.0f;
    // Advances the stored start hue, which the overlay's colour does not show.
    float m_EffectHueShiftSpeed = 0.0f;
    engine::Vec3 m_TintStartHSV{};
    engine::Color m_TintStartColor{};

    static bool InInfiniteMagic();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
