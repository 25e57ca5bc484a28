#pragma once
// Moves an object along a MovementCurve, one fixed step per OnFixedUpdate call from its owner.
// Only the change of displacement is applied each step, so other movement of the object stays.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"

class MovementCurveRunner {
public:
    struct Callback {
        float normalizedTime = 0.0f;
        std::function<void()> callback;
    };

    MovementCurveRunner(engine::SceneObject& pivot, const MovementCurve& movementCurve, float displacementX, float displacementY);
    MovementCurveRunner(engine::SceneObject& pivot, const MovementCurve& movementCurve, engine::Vec2 start, engine::Vec2 end);

    // A name that no event has adds nothing.
    MovementCurveRunner& SetEventCallback(std::string_view eventName, std::function<void()> action);
    MovementCurveRunner& SetTotalTime(float totalTime);
    void OnFixedUpdate();
    // The runner never stops by itself; the owner stops calling it.
    bool IsFinished() const { return m_Timer >= m_TotalTime; }

    float Timer() const { return m_Timer; }
    float TotalTime() const { return m_TotalTime; }

private:
    static std::optional<AnimationCurve> ValidCurve(const AnimationCurve* curve);

    std::optional<AnimationCurve> m_DisplacementXCurve;
    std::optional<AnimationCurve> m_DisplacementYCurve;
    std::optional<AnimationCurve> m_TimeCurve;
    engine::Handle<engine::SceneObject> m_Pivot;
    std::vector<MovementCurve::Event> m_Events;
    std::vector<Callback> m_Callbacks;
    float m_TotalDisplacementX = 0.0f;
    float m_TotalDisplacementY = 0.0f;
    float m_TotalTime = 0.0f;
    float m_Timer = 0.0f;
    engine::Vec3 m_DisplacementLast;
};
