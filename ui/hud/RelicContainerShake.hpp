#pragma once
// The relic box's refusal shake: the box steps through a list of offsets from its resting place at
// m_Speed offsets a second of game time, then settles back.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class RelicContainerShake : public engine::Component {
public:
    std::vector<engine::Vec2> m_Positions{{2.0f, 0.0f}, {-2.0f, 0.0f}, {2.0f, 0.0f}, {-2.0f, 0.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
    float m_Speed = 30.0f;
    engine::Vec2 m_StartPos{};
    float m_Timer = -1.0f;

    // Ignored while a shake is under way.
    void Shake();
    bool IsShaking() const { return m_Timer >= 0.0f; }
    // One frame of frame time (exposed for tests).
    void Step(float frameTime);

protected:
    void OnAwake() override;
    void OnUpdate() override;
};
