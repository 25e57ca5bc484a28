/*
 * Copies the curves and events at construction, then turns elapsed fixed time into a displacement
 * on each step. A step first fires the callbacks whose time was crossed, then maps progress
 * through the optional time curve and the two axis curves, and finally moves the pivot. Callbacks
 * therefore run before that step's movement.
 */
#include "foundation/anim/MovementCurveRunner.hpp"

#include "engine/core/World.hpp"
#include "foundation/util/Extensions.hpp"

MovementCurveRunner::MovementCurveRunner(engine::SceneObject& pivot, const MovementCurve& movementCurve, float displacementX,
                                         float displacementY)
    : m_DisplacementXCurve(ValidCurve(&movementCurve.displacementXCurve)),
      m_DisplacementYCurve(ValidCurve(&movementCurve.displacementYCurve)),
      m_TimeCurve(ValidCurve(movementCurve.timeCurve.Enabled() ? &movementCurve.timeCurve.Value() : nullptr)),
      m_Pivot(&pivot),
      m_TotalDisplacementX(displacementX),
      m_TotalDisplacementY(displacementY),
      m_TotalTime(movementCurve.totalTime)
{
    for (const MovementCurve::Event& e : movementCurve.events) m_Events.push_back(e.Clone());
}

MovementCurveRunner::MovementCurveRunner(engine::SceneObject& pivot, const MovementCurve& movementCurve, engine::Vec2 start,
                                         engine::Vec2 end)
    : MovementCurveRunner(pivot, movementCurve, end.x - start.x, end.y - start.y)
{
}

// An absent or keyless curve becomes nullopt: an axis without a curve stays at 0, and progress
// without a time curve is used as it is.
std::optional<AnimationCurve> MovementCurveRunner::ValidCurve(const AnimationCurve* curve)
{
    if (!curve || curve->Length() == 0) return std::nullopt;
    return *curve;
}

MovementCurveRunner& MovementCurveRunner::SetEventCallback(std::string_view eventName, std::function<void()> action)
{
    for (const MovementCurve::Event& e : m_Events) {
        if (e.name == eventName) {
            // The normalised time is stored, so a later SetTotalTime also shifts callbacks already
            // added.
            m_Callbacks.push_back({e.normalizedTime, std::move(action)});
            break;
        }
    }
    return *this;
}

MovementCurveRunner& MovementCurveRunner::SetTotalTime(float totalTime)
{
    m_TotalTime = totalTime;
    return *this;
}

void MovementCurveRunner::OnFixedUpdate()
{
    const float previous = m_Timer;
    m_Timer += static_cast<float>(engine::Time::FixedDeltaTime());

    for (const Callback& c : m_Callbacks) {
        const float time = m_TotalTime * c.normalizedTime;
        // The window excludes its start and includes its end, so consecutive steps do not fire the
        // same moment twice. With a total of 2, an event at 0.25 fires in the step that carries
        // the timer across 0.5.
        const bool passed = previous < time && time <= m_Timer;
        // An event at time 0 can never satisfy previous < time, so the first step handles it here.
        const bool atStart = previous == 0.0f && time == 0.0f && m_Timer > 0.0f;
        if ((passed || atStart) && c.callback) c.callback();
    }

    float p = engine::math::Clamp01(m_Timer / m_TotalTime);
    if (m_TimeCurve) p = engine::math::Clamp01(Extensions::EvaluateNormalized(*m_TimeCurve, p));
    const float sx = m_DisplacementXCurve ? Extensions::EvaluateNormalized(*m_DisplacementXCurve, p) : 0.0f;
    const float sy = m_DisplacementYCurve ? Extensions::EvaluateNormalized(*m_DisplacementYCurve, p) : 0.0f;

    const engine::Vec3 wanted{sx * m_TotalDisplacementX, sy * m_TotalDisplacementY, 0.0f};
    // Last displacement (3, 0) and wanted (5, 0) move the pivot by (2, 0). Once progress is
    // clamped at 1 the difference is zero, so further steps add no movement.
    if (engine::SceneObject* pivot = m_Pivot.Get()) pivot->Translate(wanted - m_DisplacementLast);
    m_DisplacementLast = wanted;
}
