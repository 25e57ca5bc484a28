#pragma once
// The small bubble a poisoned health pip lets off: it wobbles up and fades after 50 steps. It keeps
// moving while the game is frozen (its object carries a time-scale bypass tagged "UI").
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"

namespace engine {
class SpriteRenderer;
}

class PoisonHealthBarParticle : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "poison health bar particle";
    static constexpr int kFadeAfterSteps = 50;
    static constexpr float kFadeSeconds = 0.5f;

    static void RegisterTemplate();

    // Set-up when handed out. The pips let these off on the real-time pulse clock, so the draws are
    // the system generator's: the run's seeded sequence must not depend on frame timing.
    void Init();
    // One step of seconds: from the fixed step, or from the freeze bypass while frozen.
    void Step(float seconds);

    float speed = 0.5f;
    int32_t lifeTime = 0;
    engine::Vec2 dir{0.0f, 1.0f};
    float waveOffset = 0.0f;
    int32_t waveSign = 1;

    float Opacity() const { return m_Opacity; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void SetOpacity(float a);

    engine::SpriteRenderer* m_Rend = nullptr;
    float m_Opacity = 1.0f;
    bool m_Fading = false;
    float m_FadeElapsed = 0.0f;
    engine::SystemRandom m_Cosmetic;
};
