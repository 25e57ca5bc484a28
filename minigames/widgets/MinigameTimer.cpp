/*
 * Counts a time limit down on fixed steps and shows it through a widget. After BindTo, the
 * widget's fixed update drives OnFixedUpdate; that and ApplyPenalty both go through
 * SetTimerSeconds, which writes the text, sets off a throb or shake, runs the callback at zero and
 * asks the widget to update its colour. The widget answers by calling OnUpdateColor, which only
 * sets the colour, so the two do not loop.
 */
#include "minigames/widgets/MinigameTimer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "minigames/MinigameWorld.hpp"
#include "minigames/widgets/MinigameWidget.hpp"

namespace {
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
constexpr int kThrobSeconds = 10;
constexpr float kRoundingSlack = 0.01f;
} // namespace

std::string MinigameTimer::Format(float seconds, bool hundredths)
{
    const int minutes = static_cast<int>(seconds / 60.0f);
    const float rest = seconds - static_cast<float>(minutes) * 60.0f;
    int wholeSeconds = static_cast<int>(rest);
    // Rounded up, past the float noise of many small steps (12.3 s must not read :31).
    int hundredthsValue = static_cast<int>(std::ceil((rest - static_cast<float>(wholeSeconds)) * 100.0f - kRoundingSlack));
    int wholeMinutes = minutes;
    // A fraction above 0.99 rounds up to a whole second: carried, so the text never reads ":100".
    if (hundredthsValue >= 100) {
        // 59.995 s gives 59 whole seconds and 100 hundredths; the carry turns that into 01:00:00.
        hundredthsValue -= 100;
        if (++wholeSeconds >= 60) {
            wholeSeconds -= 60;
            ++wholeMinutes;
        }
    }
    char buffer[32];
    if (hundredths) std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", wholeMinutes, wholeSeconds, hundredthsValue);
    else std::snprintf(buffer, sizeof buffer, "%02d:%02d", wholeMinutes, wholeSeconds);
    return buffer;
}

void MinigameTimer::SetTimerSeconds(float value)
{
    // The starting value is the largest float, so the first call passes this check; after zero no
    // later call does, which keeps the callback to one run.
    if (m_Stopped || m_TimerSeconds <= 0.0f) return;
    const float old = m_TimerSeconds;
    m_TimerSeconds = std::max(value, 0.0f);
    MinigameWidget* owner = widget.Get();
    if (owner) owner->SetText(Format(m_TimerSeconds, displayHundredths));
    if (value <= 0.0f) {
        if (owner) owner->Shake();
        if (m_Callback) {
            // A copy runs, so a callback that calls Init and replaces m_Callback does not destroy
            // the function being executed.
            std::function<void()> callback = m_Callback;
            callback();
        }
    } else if (value <= static_cast<float>(kThrobSeconds)) {
        for (int i = 1; i <= kThrobSeconds; ++i) {
            const float mark = static_cast<float>(i);
            // A crossing in either direction counts, and the break limits a jump to one throb:
            // going from 9.5 to 4.5 passes five marks but throbs once.
            if ((old > mark && value < mark) || (old < mark && value > mark)) {
                if (owner) owner->Throb();
                break;
            }
        }
    }
    if (owner) owner->UpdateColor();
}

void MinigameTimer::Init(float maxTimeInSeconds, std::function<void()> onTimerEndedCallback)
{
    SetTimerSeconds(maxTimeInSeconds);
    m_Callback = std::move(onTimerEndedCallback);
}

void MinigameTimer::ApplyPenalty(float penaltySeconds)
{
    if (MinigameWidget* owner = widget.Get()) owner->PenaltyEffect();
    SetTimerSeconds(m_TimerSeconds - penaltySeconds);
}

void MinigameTimer::OnFixedUpdate(float dt)
{
    // The limit does not run down while the camera pans.
    if (MinigameWorldLink::Current().CameraPanning()) return;
    SetTimerSeconds(m_TimerSeconds - dt);
}

void MinigameTimer::OnUpdateColor()
{
    MinigameWidget* owner = widget.Get();
    if (!owner) return;
    // Saved as the default, so UpdateColor shows it whenever no flash is on.
    if (m_TimerSeconds <= kRedSeconds) owner->SetColor(kRed, true);
    else if (m_TimerSeconds <= kYellowSeconds) owner->SetColor(kYellow, true);
    else owner->SetColor(engine::Color::White(), true);
}

void MinigameTimer::BindTo(MinigameWidget& owner)
{
    widget = engine::Handle<MinigameWidget>(&owner);
    const engine::Handle<MinigameTimer> self(this);
    owner.onFixedUpdateEvent.Add([self](float dt) {
        if (MinigameTimer* timer = self.Get()) timer->OnFixedUpdate(dt);
    });
    owner.onUpdateColorEvent.Add([self] {
        if (MinigameTimer* timer = self.Get()) timer->OnUpdateColor();
    });
}
