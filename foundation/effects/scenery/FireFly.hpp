#pragma once
// A hub firefly: it circles a home point, blinks, leaves trail dots, and scatters away from the
// view or drifts back home as the hub says. It moves in ticks of 0.02 s of accumulated time; its
// choices are cosmetic and use the system generator.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class ILevelLink;
class TimeScaleBypass;
namespace engine {
class SpriteRenderer;
}

class FireFly : public engine::Component {
public:
    static constexpr float kTickSeconds = 0.02f;
    static constexpr float kCircleRadius = 25.0f;
    static constexpr float kMaxReturnPerTick = 0.7f;

    // A home somewhere along the level (for the fireflies the hub shop makes).
    void GeneratePosition(const ILevelLink& level);
    // The same work as a fixed step, with the step length the time-scale bypass passes.
    void TimeScaleBypassFixedUpdate(float dt) { Advance(dt); }
    // Fireflies freeze with game time unless the bypass is switched on again.
    void TurnOffTimeScaleBypass();

    engine::Vec3 m_HomePosition{};
    engine::Vec3 m_HomePositionRef{};
    engine::SpriteRenderer* m_Sr = nullptr;
    float timer = 0.0f;
    float speed1 = 60.0f;
    float speed2 = 60.0f;
    float disperseSpeed1 = 60.0f;
    float disperseSpeed2 = 60.0f;
    float disperseAmplitude = 25.0f;
    float switchLightTimer = 0.0f;
    bool hasHiddenWhenOffscreen = false;
    bool dispersingLast = false;
    float elapsedTime = 0.0f;
    TimeScaleBypass* m_TimeScaleBypass = nullptr;

    void MovementTick();

protected:
    void OnAwake() override { TurnOffTimeScaleBypass(); }
    void OnEnable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void Advance(float dt);
    bool IsLit() const;
    void SetLit(bool lit);
};
