#pragma once
// Outlines an object's collision boxes while the developer settings' hit-box switch is on: one
// polygon as drawn, or else the union box of the box colliders. The outline is worked out once.
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
class LineRenderer;
} // namespace engine

class DebugDrawCollider : public engine::Component {
public:
    static constexpr float kOutlineZ = -5.0f;
    std::vector<engine::Handle<engine::Collider>> m_Colliders;
    engine::Handle<engine::LineRenderer> m_LineRenderer;
    engine::Handle<engine::SceneObject> m_ScaledObject;   // its scale is undone; optional
    bool m_HasCalculatedBounds = false;

    // Shows the line exactly while hit boxes are on, working the outline out the first time.
    void UpdateState();
    void GetBounds();
    // The outline's points (top-left, top-right, bottom-right, bottom-left for boxes).
    std::vector<engine::Vec3> Outline() const;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::vector<engine::Vec3> m_Points;
    engine::EventToken m_HitBoxToken = 0;
};
