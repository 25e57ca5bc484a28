#pragma once
// The bubbles and skulls of a poison stage: ambient ones rise through the levels of the stage (and
// climb into the level above when they reach its bottom), burst ones fly from the hurt hero. They
// come from the pool ("poison well particle") and go back once faded or off screen.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
class Level;

namespace engine {
class SpriteRenderer;
}

class PoisonWellParticle : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "poison well particle";
    static constexpr std::string_view kIdlePrefix = "idle ";
    static constexpr std::string_view kSkullAnim = "idle skull";
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kBurstLifeSteps = 50;

    // The template with its five idle animations ("idle 1" ... "idle 4", "idle skull").
    static void RegisterTemplate();

    // An ambient particle of the level (draws: the reset's two, skull, picture, speed, background, opacity).
    void Init(Level& level);
    // A burst particle from the hurt hero (draws: the reset's two, then a bubble's direction).
    void InitFromPlayer(bool skull);

    float speed = 0.5f;
    int32_t lifeTime = 0;
    bool isSkull = false;
    bool isFromPlayer = false;
    engine::Vec2 dir{};
    float waveOffset = 0.0f;
    int32_t waveSign = 1;
    int32_t currentLevelIndex = -1;
    int32_t instanceID = 0;

    float Opacity() const { return m_Opacity; }
    bool IsFading() const { return m_Fading; }
    bool IsBackground() const { return m_Background; }

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;

private:
    void Reset();
    void SetOpacity(float a);
    void StartFade();
    void ReturnToPool();

    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Rend = nullptr;
    float m_Opacity = 1.0f;
    bool m_Fading = false;
    float m_FadeFrom = 1.0f;
    float m_FadeSeconds = 0.0f;
    bool m_Background = false;
};
