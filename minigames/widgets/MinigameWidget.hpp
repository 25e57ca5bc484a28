#pragma once
// The minigames' heads-up piece: a text with its outline copy, decorations tinted with it, a slide
// and fade in and out, a throb, a blink, a flash colour and a shake. A timer or counter on the same
// object drives its text. Animates per rendered frame in unscaled time and stands still while the
// game is paused (or no stage runs).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/AnimationCurve.hpp"

namespace engine {
class TextLabel;
class UiImage;
class RectTransform;
class SceneObject;
} // namespace engine
class FadeAlpha;
class Shake;

class MinigameWidget : public engine::Component {
public:
    enum class STATE : int32_t { SHOW = 1, IDLE = 2, HIDE = 3 };

    static constexpr int flashColourHoldTimeFrames = 20;
    static constexpr float kThrobSpeed = 10.0f;   // radians a second: half a sine in about 0.31 s
    static constexpr float kThrobScale = 0.1f;
    static constexpr float kBlinkPeriodSeconds = 0.1f;
    static constexpr float kBlinkSeconds = 1.0f;
    static constexpr float kSlideHeight = 25.0f;

    // Authored links (any may be missing).
    engine::Handle<engine::SceneObject> throbPivot;
    engine::Handle<FadeAlpha> fadeAlpha;
    engine::Handle<engine::RectTransform> movePivot;
    engine::Handle<engine::TextLabel> text;
    engine::Handle<engine::TextLabel> borderText;
    std::vector<engine::Handle<engine::UiImage>> decorations;
    engine::Handle<engine::SceneObject> blinkObject;
    engine::Handle<::Shake> shake;

    // Authored tuning.
    bool fadeInOnShow = true;
    bool moveInOnShow = true;
    AnimationCurve showCurve = AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 0.0f);
    float showTime = 0.25f;
    bool fadeOutOnHide = true;
    bool moveOutOnHide = true;
    AnimationCurve hideCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float hideTime = 0.25f;

    // The hooks a timer on the same object is driven through.
    engine::Event<float> onFixedUpdateEvent;
    engine::Event<> onUpdateColorEvent;

    engine::Color defaultColor = engine::Color::White();
    engine::Color flashColor = engine::Color::White();

    STATE State() const { return m_State; }
    void SetState(STATE state);
    int FlashColourTimerFrames() const { return m_FlashColourTimerFrames; }
    void SetFlashColourTimerFrames(int frames);

    void SetText(std::string_view newText);
    const std::string& Text() const { return m_Text; }
    void SetColor(engine::Color color, bool saveNewDefault);
    void UpdateColor();
    // The colour the text and decorations show now.
    engine::Color CurrentColor() const { return m_CurrentColor; }
    void OnFixedUpdate(float dt);
    // Destroys the widget now, or hides it with its animation and then destroys it.
    void Remove(bool instantly);

    void Throb();
    void Blink();
    void Shake();
    void PenaltyEffect();
    static engine::Color GetPenaltyColor() { return {1.0f, 0.0f, 0.0f, 1.0f}; }

    // One rendered frame of d unscaled seconds (the engine's frame calls it; tests may too).
    void StepFrame(float d);

    bool IsThrobbing() const { return m_Throbbing; }
    float ThrobScale() const { return m_ThrobScale; }
    bool IsBlinking() const { return m_Blinking; }
    float StateTimerSeconds() const { return m_StateTimerSeconds; }
    float SlideOffset() const { return m_SlideOffset; }
    int ShakeCount() const { return m_ShakeCount; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void StepThrob(float d);
    void StepBlink(float d);
    void Slide(const AnimationCurve& curve, float time);

    STATE m_State = static_cast<STATE>(0);
    float m_StateTimerSeconds = 0.0f;
    std::string m_Text;
    engine::Color m_CurrentColor = engine::Color::White();
    bool m_Throbbing = false;
    float m_ThrobTimer = 0.0f;
    float m_ThrobScale = 1.0f;
    bool m_Blinking = false;
    float m_BlinkTimer = 0.0f;
    int m_FlashColourTimerFrames = 0;
    float m_SlideOffset = 0.0f;
    int m_ShakeCount = 0;
    bool m_Placed = false;
};
