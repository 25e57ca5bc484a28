#pragma once
// The anchor a brass guard throws (pooled as "anchor"): it flies at a fixed speed forward and a
// fixed vertical speed given by its throw, and goes back to the pool once it has dropped well below
// the view. Its hitbox and damage come with its template.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Anchor : public engine::Component {
public:
    static constexpr float kBelowViewMargin = 64.0f;

    // Template values: horizontal and vertical speed, units per step.
    engine::Vec2 m_Force{2.5f, -0.5f};

    // Running state.
    int m_Direction = 1;   // +1 right, -1 left
    engine::Vec3 m_Vel;    // displacement per step

    // Called right after the anchor is taken from the pool.
    void Init(int direction);

protected:
    void OnEnable() override { m_Vel = {}; }
    void OnFixedUpdate() override;
};
