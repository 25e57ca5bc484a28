#pragma once
// Removes its object once it has left the view (after a delay, with optional padding and only
// by one side or axis).
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
}

class RemoveOutOfScreen : public engine::Component {
public:
    // A new delay (seconds) before the checks resume.
    void SetTimer(float timerValue) { m_Timer = timerValue; }

    bool m_PoolObject = false;   // back to the object pool instead of destroying
    float m_DelayInSeconds = 0.0f;
    bool m_OnlyRemoveHorizontally = false;
    bool m_OnlyRemoveVertically = false;
    engine::Collider* m_Collider = nullptr;
    bool m_OnlyOnTop = false;
    float m_TopYPosPadding = 0.0f;
    bool m_UsePaddingWithPosition = false;
    engine::Vec2 m_HorizontalPadding{};   // x extra room on the left, y on the right
    engine::Vec2 m_VerticalPadding{};     // x extra room below, y above
    float m_Timer = 0.0f;                 // seconds

protected:
    void OnEnable() override { m_Timer = m_DelayInSeconds; }
    void OnFixedUpdate() override;

private:
    bool ShouldRemove() const;
    void Remove();
};
