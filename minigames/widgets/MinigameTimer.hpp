#pragma once
// A time limit's countdown on a widget: the text (minutes, seconds and hundredths), the colour by
// the time left, a throb over each of the last ten seconds, and the callback once it runs out.
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Object.hpp"

class MinigameWidget;

class MinigameTimer : public engine::Component {
public:
    static constexpr float kRedSeconds = 10.0f;
    static constexpr float kYellowSeconds = 30.0f;

    engine::Handle<MinigameWidget> widget;
    bool displayHundredths = true;

    float TimerSeconds() const { return m_TimerSeconds; }
    // Ignored once stopped or run out; a value at or below 0 runs the callback (once).
    void SetTimerSeconds(float value);
    void Init(float maxTimeInSeconds, std::function<void()> onTimerEndedCallback);
    void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }
    void ApplyPenalty(float penaltySeconds);
    void OnFixedUpdate(float dt);
    void OnUpdateColor();

    // "mm:ss" and, with hundredths, ":hh" (the hundredths rounded up, so the last one shows 01).
    static std::string Format(float seconds, bool hundredths);
    // Binds the timer to the widget's two hooks (the template does it once).
    void BindTo(MinigameWidget& owner);

private:
    bool m_Stopped = false;
    std::function<void()> m_Callback;
    float m_TimerSeconds = std::numeric_limits<float>::max();
};
