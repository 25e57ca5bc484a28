#pragma once
// The reusable alpha fader: a sprite, extra sprites, a UI image, extra images, a UI text and a canvas
// group fade together; optionally fades in on enable and fades out (and switches off) after a lifetime.
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
class UiImage;
class TextLabel;
class CanvasGroup;
} // namespace engine

class FadeAlpha : public engine::Component {
public:
    void StartFade(float from, float to, float duration, float delay);
    void StopFade();
    void SetAlpha(float a);

    bool IsFading() const { return m_IsFading; }
    float TargetAlpha() const { return m_To; }
    float CurAlpha() const { return m_CurAlpha; }
    void SetCurAlpha(float a) { m_CurAlpha = a; }

    // Authored links.
    engine::Handle<engine::SpriteRenderer> sprite;
    std::vector<engine::Handle<engine::SpriteRenderer>> additionalSpriteRenderers;
    engine::Handle<engine::UiImage> image;
    std::vector<engine::Handle<engine::UiImage>> additionalImages;
    engine::Handle<engine::TextLabel> textMesh;
    engine::Handle<engine::CanvasGroup> canvasGroup;

    // Authored tuning.
    bool fadeInOnEnable = false;
    float fadeInOnEnableDuration = 1.0f;
    float fadeInOnEnableStartAlpha = 0.0f;
    float fadeInOnEnableEndAlpha = 1.0f;
    float fadeOutAfterTime = -1.0f;   // seconds after enabling; negative: never
    float fadeOutAfterTimeDuration = 1.0f;
    bool runInFixedUpdate = true;
    bool ignorePaused = false;

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    void UpdateFade(float dt);

    bool m_IsFading = false;
    float m_FadeDuration = 0.0f;
    float m_From = 0.0f;
    float m_To = 0.0f;
    float m_Delay = 0.0f;
    float m_ElapsedTime = 0.0f;
    float m_LifetimeTimer = 0.0f;
    bool m_HasStartedFadeOutAfterDuration = false;
    float m_CurAlpha = 0.0f;
};

// Sets a fixed alpha on the object's sprite when enabled.
class AlphaControl : public engine::Component {
public:
    engine::Handle<engine::SpriteRenderer> m_Display;
    float m_Alpha = 0.3f;

protected:
    void OnEnable() override;

private:
    bool m_DisplaySet = false;
};
