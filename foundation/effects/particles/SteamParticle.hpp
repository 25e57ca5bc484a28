#pragma once
// Steam that rises quickly and slows to a drift. The speed is set only when the particle is made,
// so a particle reused from the pool keeps its slowed speed.
#include "engine/core/Object.hpp"

class SteamParticle : public engine::Component {
public:
    static constexpr float kSlowdown = 0.015f;
    static constexpr float kMinSpeed = 0.8f;

    float m_Speed = 1.8f;

protected:
    void OnFixedUpdate() override;
};
