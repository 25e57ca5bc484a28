#pragma once
// Makes the colliders of its object that are "used by effector" one-way: bodies pass through from
// outside the surface arc (from below, by default) and are held when they come down on the surface.
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {

class PlatformEffector : public Component {
public:
    bool UsesOneWay() const { return m_UseOneWay; }
    void SetUseOneWay(bool oneWay) { m_UseOneWay = oneWay; }
    // Degrees; 0 keeps the surface facing up (turned with the object).
    float RotationalOffset() const { return m_RotationalOffset; }
    void SetRotationalOffset(float degrees) { m_RotationalOffset = degrees; }
    // Degrees around the surface normal inside which contacts hold.
    float SurfaceArc() const { return m_SurfaceArc; }
    void SetSurfaceArc(float degrees) { m_SurfaceArc = degrees; }
    // Only bodies on these layers are affected; others collide normally.
    LayerMask ColliderMask() const { return m_ColliderMask; }
    void SetColliderMask(LayerMask mask) { m_ColliderMask = mask; }

private:
    LayerMask m_ColliderMask = LayerMask::Everything();
    float m_RotationalOffset = 0.0f;
    float m_SurfaceArc = 180.0f;
    bool m_UseOneWay = true;
};

} // namespace engine
