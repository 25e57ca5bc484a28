#pragma once
// The pet rock: a loose throwable the hero tosses forward and may then strike with his shovel. This
// part only animates it: it appears white a few steps after the throw and fades to its own colours,
// and tumbles ("whacked") while flying fast, settling ("cool down") once slow or on the ground.
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class Projectile;

class PetRock : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "pet rock";
    static constexpr std::string_view kWhacked = "whacked";
    static constexpr std::string_view kCoolDown = "cool down";
    static constexpr int kShowOnStep = 9;
    static constexpr int kFadeFromStep = 10;
    static constexpr float kFadePerStep = 0.18f;
    static constexpr float kTumbleSpeed = 15.0f;

    // The template's stone, loose in the stage's current level.
    void InitInLevel();

    float Opacity() const { return opacity; }
    int Timer() const { return m_Timer; }

    Projectile* m_Projectile = nullptr;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    float opacity = 1.0f;
    int m_Timer = 0;
};
