#pragma once
// A firefly in a jar: it jitters in whole-unit steps, now and then in a slow spell of 14 steps.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;

class FireFlyInJar : public engine::Component {
public:
    static constexpr int32_t kSlowSpellFrames = 14;
    static constexpr int kSlowSpellOneIn = 50;

    Animated* m_Anim = nullptr;
    float m_TimerX = 0.0f;
    float m_TimerY = 0.0f;
    engine::Vec3 m_StartPos{};
    int32_t m_PausedTimer = 0;   // 0: normal, 1 ... 14: slow spell

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
