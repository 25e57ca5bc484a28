#pragma once
// A test target for homing things: it zig-zags down between the two sides of the view, 64 units a
// leg, one leg every m_Duration seconds, eased by m_Curve.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/AnimationCurve.hpp"

class DebugTarget : public engine::Component {
public:
    AnimationCurve m_Curve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Vec3 m_StartPos{}, m_EndPos{};
    float m_Time = 0.0f;
    float m_Duration = 3.0f;
    engine::Vec3 m_NextPos{}, m_TargetPos{};

    // The next leg's end from the last one: 64 lower, across the level's centre line to the other
    // side of the view (0.6 of the view's width from the camera).
    static engine::Vec3 NextTarget(engine::Vec3 lastTarget, float levelCentreX, float cameraX, float viewWidth);

    void SetTarget();
    void PositionUpdate(float stepSeconds);

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};
