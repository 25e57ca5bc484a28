#pragma once
// Small feedback of a hit: the shield spark and cyan flash of a blocked hit (VeravaEffect), the
// shake and sound of a bop (SimpleOnBopEffects), and a thrown claw piece turning away from the hero
// when whacked (ClawParticle).
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class Shake;

class VeravaEffect : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "VeravaEffect";
    static constexpr std::string_view kEffectName = "verava effect";
    static constexpr std::string_view kSound = "player_verava";
    static constexpr float kSoundVolume = 0.6f;
    static constexpr engine::Color kShieldColour{0.0f, 0.98f, 1.0f, 1.0f};

    // The pooled spark and its sound, here or at a point.
    void StartEffect();
    static void StartEffect(engine::Vec3 position);
    // Ignored while a flash runs or without a sprite.
    void StartFlash(engine::Color colour, float intensity, int numFrames, float reduceValue);
    void StartDefaultFlash() { StartFlash(kShieldColour, 1.0f, 6, 0.25f); }
    bool IsFlashing() const { return m_FlashTimer >= 1; }
    float Intensity() const { return m_Intensity; }

    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    float ReduceValue = 0.25f;

protected:
    void OnFixedUpdate() override;

private:
    void Apply(float intensity) const;

    int m_FlashTimer = 0;
    engine::Color m_Color = kShieldColour;
    float m_Intensity = 0.0f;
    float m_NumFrames = 0.0f;
};

class SimpleOnBopEffects : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SimpleOnBopEffects";

    // Bound to a hittable object's hit list: only bops shake and sound.
    void OnBop(const Destructible::HitData& hit);

    Shake* shake = nullptr;
    int shakeX = 0;
    int shakeY = 0;
    std::string sfxName = "enemy_bopped";
    float sfxVolume = 0.7f;
};

class ClawParticle : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ClawParticle";

    // Bound to a whackable projectile's whack event.
    void OnGetWhacked(engine::Vec3 heroPosition);

    Animated* m_Anim = nullptr;
};
