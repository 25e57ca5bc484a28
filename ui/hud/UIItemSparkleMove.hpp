#pragma once
// A sparkle that drifts straight up at a steady speed, on game time.
#include "engine/core/Object.hpp"

class UIItemSparkleMove : public engine::Component {
public:
    float m_Speed = 2.0f;   // world units per second

protected:
    void OnFixedUpdate() override;
};
