#pragma once
// The hero's ground and push detector: a set of ground points below the feet. The hero counts as
// grounded when a radius-1 circle at any point overlaps the ground layers. Moving-ground carry,
// spikes and water pull come later.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

class GroundDetection : public engine::Component {
public:
    static constexpr float kProbeRadius = 1.0f;

    // Local offsets from the object's position.
    std::vector<engine::Vec2> m_GroundPoints;
    engine::LayerMask m_GroundLayers;
    float m_WaterSpeed = 0.0f;

    bool m_IsGrounded = false;
    bool m_WasGrounded = false;
    bool m_UseMovePosition = false;

    // Once per fixed step, before the hero moves.
    void UpdateGround();
    // The probe test now, the points lowered by addedDepth.
    bool TestGround(float addedDepth = 0.0f) const;
    // World position of a ground point.
    engine::Vec2 GroundPoint(size_t index) const;
    void ForgetMovingObject() {}
};
