/*
 * Runs on two clocks. The fixed step fires the hook that drives a bound timer and counts the
 * penalty flash; the rendered frame advances the throb, the blink and the show or hide state.
 * SetState starts the fades and resets the state's timer, and StepFrame ends the states: SHOW
 * turns into IDLE, HIDE into destruction. Linked parts are looked up through handles at each use,
 * and a missing one is skipped while the widget's own state still advances.
 */
#include "minigames/widgets/MinigameWidget.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "foundation/util/Extensions.hpp"
#include "minigames/MinigameWorld.hpp"

namespace {
constexpr float kShakeAmount = 3.0f;
constexpr float kShakeSpeed = 1.3f;
constexpr float kShakeDecrease = 0.95f;
} // namespace

void MinigameWidget::OnStart()
{
    // Drawn beneath its siblings, sliding in.
    if (!m_Placed) {
        m_Placed = true;
        GetObject().SetSiblingIndex(0);
        // State 0 is none of the enumerators, so SetState does not drop this SHOW as a repeat.
        if (static_cast<int>(m_State) == 0) SetState(STATE::SHOW);
    }
}

void MinigameWidget::SetState(STATE state)
{
    // A state set before OnStart counts as placement: OnStart then leaves both the state and the
    // sibling order alone.
    m_Placed = true;
    if (state == m_State) return;
    m_StateTimerSeconds = 0.0f;
    FadeAlpha* fade = fadeAlpha.Get();
    if (fade) fade->StopFade();
    if (state == STATE::HIDE && fadeOutOnHide && fade) {
        // The fade starts from the present alpha with its time scaled to match: hiding at alpha
        // 0.5 with a hideTime of 0.25 takes 0.125 s, the same rate as a full fade.
        const float alpha = fade->CurAlpha();
        fade->StartFade(alpha, 0.0f, alpha * hideTime, 0.0f);
    } else if (state == STATE::IDLE) {
        m_SlideOffset = 0.0f;
        if (engine::RectTransform* pivot = movePivot.Get()) pivot->SetAnchoredPosition({0.0f, 0.0f});
        if (fade) fade->SetAlpha(1.0f);
    } else if (state == STATE::SHOW && fadeInOnShow && fade) {
        fade->StartFade(0.0f, 1.0f, showTime, 0.0f);
    }
    m_State = state;
}

void MinigameWidget::SetFlashColourTimerFrames(int frames)
{
    m_FlashColourTimerFrames = frames > flashColourHoldTimeFrames ? 0 : frames;
    UpdateColor();
}

void MinigameWidget::SetText(std::string_view newText)
{
    m_Text = std::string(newText);
    if (engine::TextLabel* label = text.Get()) label->SetText(m_Text);
    if (engine::TextLabel* label = borderText.Get()) label->SetText(m_Text);
}

void MinigameWidget::SetColor(engine::Color color, bool saveNewDefault)
{
    if (saveNewDefault) defaultColor = color;
    m_CurrentColor = color;
    if (engine::TextLabel* label = text.Get()) label->SetColor(color);
    for (const engine::Handle<engine::UiImage>& decoration : decorations) {
        if (engine::UiImage* image = decoration.Get()) image->SetColor(color);
    }
}

void MinigameWidget::UpdateColor()
{
    // The hook comes first because a timer stores a new defaultColor in it; the choice between
    // flash and default then uses the fresh value.
    onUpdateColorEvent.Invoke();
    const bool flashing = m_FlashColourTimerFrames >= 1 && m_FlashColourTimerFrames <= flashColourHoldTimeFrames;
    SetColor(flashing ? flashColor : defaultColor, false);
}

void MinigameWidget::OnFixedUpdate(float dt)
{
    onFixedUpdateEvent.Invoke(dt);
    if (m_FlashColourTimerFrames > 0) {
        // Started at 1, the count reaches 21 on the twentieth step and returns to 0, the value for
        // no flash.
        ++m_FlashColourTimerFrames;
        if (m_FlashColourTimerFrames > flashColourHoldTimeFrames) m_FlashColourTimerFrames = 0;
        UpdateColor();
    }
}

void MinigameWidget::Remove(bool instantly)
{
    if (instantly) engine::Destroy(&GetObject());
    else SetState(STATE::HIDE);
}

void MinigameWidget::Throb()
{
    m_Throbbing = true;
    m_ThrobTimer = 0.0f;
}

void MinigameWidget::Blink()
{
    m_Blinking = true;
    m_BlinkTimer = 0.0f;
}

void MinigameWidget::Shake()
{
    ++m_ShakeCount;
    // The global Shake class needs its :: here, since the method of the same name hides it.
    if (::Shake* s = shake.Get()) s->StartShake(kShakeAmount, kShakeAmount, false, kShakeSpeed, kShakeDecrease);
}

void MinigameWidget::PenaltyEffect()
{
    Throb();
    Blink();
    flashColor = GetPenaltyColor();
    m_FlashColourTimerFrames = 1;
    UpdateColor();
}

void MinigameWidget::StepThrob(float d)
{
    if (!m_Throbbing) return;
    const float raw = m_ThrobTimer + kThrobSpeed * d;
    // Clamped to pi, where the sine is back at about 0, so a long frame still leaves the scale at
    // about 1.
    m_ThrobTimer = std::clamp(raw, 0.0f, std::numbers::pi_v<float>);
    m_ThrobScale = 1.0f + kThrobScale * std::sin(m_ThrobTimer);
    if (engine::SceneObject* pivot = throbPivot.Get()) pivot->SetLocalScale(engine::Vec3{m_ThrobScale, m_ThrobScale, 1.0f});
    if (raw >= std::numbers::pi_v<float>) {
        m_Throbbing = false;
        m_ThrobTimer = 0.0f;
    }
}

void MinigameWidget::StepBlink(float d)
{
    if (!m_Blinking) return;
    m_BlinkTimer += d;
    const int k = static_cast<int>(std::floor(m_BlinkTimer / kBlinkPeriodSeconds));
    const bool even = k % 2 == 0;
    if (engine::SceneObject* object = blinkObject.Get()) object->SetActive(even);
    // Ends only in an even period, when the object is shown: a frame at 1.05 s falls in period 10
    // and ends the blink, but one at 1.12 s falls in period 11, which hides the object, and the
    // blink goes on.
    if (even && m_BlinkTimer >= kBlinkSeconds) {
        m_Blinking = false;
        m_BlinkTimer = 0.0f;
    }
}

void MinigameWidget::Slide(const AnimationCurve& curve, float time)
{
    // A time of zero or less goes straight to the curve's end.
    const float t = time > 0.0f ? std::clamp(m_StateTimerSeconds / time, 0.0f, 1.0f) : 1.0f;
    m_SlideOffset = kSlideHeight * Extensions::EvaluateNormalized(curve, t);
    if (engine::RectTransform* pivot = movePivot.Get()) pivot->SetAnchoredPosition({0.0f, m_SlideOffset});
}

void MinigameWidget::StepFrame(float d)
{
    StepThrob(d);
    StepBlink(d);
    m_StateTimerSeconds += d;
    if (m_State == STATE::HIDE) {
        if (moveOutOnHide) Slide(hideCurve, hideTime);
        if (m_StateTimerSeconds >= hideTime) engine::Destroy(&GetObject());
    } else if (m_State == STATE::SHOW) {
        if (moveInOnShow) Slide(showCurve, showTime);
        if (m_StateTimerSeconds >= showTime) SetState(STATE::IDLE);
    }
}

void MinigameWidget::OnUpdate()
{
    if (MinigameWorldLink::Current().WidgetsFrozen()) return;
    StepFrame(static_cast<float>(engine::Time::UnscaledDeltaTime()));
}
