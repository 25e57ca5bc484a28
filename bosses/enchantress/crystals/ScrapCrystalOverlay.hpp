#pragma once
// The pulsing glow over a revving scrap crystal: a soft alpha pulse every 26 fixed steps while shown.
#include <array>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class ScrapCrystalOverlay : public engine::Component {
public:
    static constexpr int kCycleSteps = 26;
    static constexpr std::array<float, 10> kAlphas{0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.3f, 0.2f, 0.1f};

    // The overlay sprite: its colour stays, only its alpha changes.
    engine::Handle<engine::SpriteRenderer> m_SpriteRenderer;

    int Timer() const { return m_Timer; }
    // Stores the value modulo 26 and applies its alpha at once.
    void SetTimer(int timer);
    float GetAlphaFromTimer() const;
    void SetAlpha(float a);

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    int m_Timer = 0;
};
