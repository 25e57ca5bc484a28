#pragma once
// A firefly's glowing trail dot: it fades away and goes to sleep until the hub hands it out again.
#include "engine/core/Object.hpp"

class TimeScaleBypass;
namespace engine {
class SpriteRenderer;
}

class FireFlyTrail : public engine::Component {
public:
    static constexpr int kFadeFrames = 25;

    // Trails freeze with game time unless the bypass is switched on again.
    void TurnOffTimeScaleBypass();

    TimeScaleBypass* m_TimeScaleBypass = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;
    int m_Age = 0;

protected:
    void OnAwake() override { TurnOffTimeScaleBypass(); }
    void OnEnable() override;
    void OnFixedUpdate() override;
};
