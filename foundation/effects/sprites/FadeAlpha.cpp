/*
 * Drives one alpha value from m_From to m_To and writes it to all linked targets through SetAlpha.
 * A fade begins in StartFade, in OnEnable or when the lifetime runs out, and these share the same
 * fields, so a new one replaces the one in progress. UpdateFade moves it on, called from either
 * the rendered or the fixed update as runInFixedUpdate chooses. AlphaControl is separate and
 * writes its fixed alpha on enable.
 */
#include "foundation/effects/sprites/FadeAlpha.hpp"

#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/links/StageLink.hpp"

namespace {
template <class T>
void SetAlphaOf(T& target, float a)
{
    engine::Color c = target.GetColor();
    c.a = a;
    target.SetColor(c);
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
} // namespace

void FadeAlpha::StartFade(float from, float to, float duration, float delay)
{
    // The elapsed time is kept on purpose: callers that restart a fade call StopFade first.
    m_From = from;
    SetAlpha(from);
    m_FadeDuration = duration;
    m_To = to;
    m_Delay = delay;
    m_IsFading = true;
}

void FadeAlpha::StopFade()
{
    m_IsFading = false;
    m_ElapsedTime = 0.0f;
}

void FadeAlpha::SetAlpha(float a)
{
    if (engine::SpriteRenderer* main = sprite.Get()) {
        SetAlphaOf(*main, a);
        // Extras take the main sprite's red, green and blue as well as the alpha, so a tint of
        // their own is overwritten. Without a main sprite they are not touched.
        engine::Color base = main->GetColor();
        for (auto& extra : additionalSpriteRenderers) {
            if (engine::SpriteRenderer* s = extra.Get()) s->SetColor(engine::Color{base.r, base.g, base.b, a});
        }
    }
    if (engine::UiImage* main = image.Get()) {
        SetAlphaOf(*main, a);
        engine::Color base = main->GetColor();
        for (auto& extra : additionalImages) {
            if (engine::UiImage* i = extra.Get()) i->SetColor(engine::Color{base.r, base.g, base.b, a});
        }
    }
    if (engine::TextLabel* text = textMesh.Get()) SetAlphaOf(*text, a);
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(a);
    m_CurAlpha = a;
    // Only the lifetime fade-out switches the object off; other fades may reach 0 and leave it
    // active.
    if (a == 0.0f && m_HasStartedFadeOutAfterDuration) GetObject().SetActive(false);
}

void FadeAlpha::OnEnable()
{
    m_LifetimeTimer = 0.0f;
    // Must be cleared before the SetAlpha below: with a start alpha of 0, a flag left from the
    // previous life would switch the object off again at once.
    m_HasStartedFadeOutAfterDuration = false;
    if (fadeInOnEnable) {
        m_IsFading = false;
        m_ElapsedTime = 0.0f;
        m_From = fadeInOnEnableStartAlpha;
        SetAlpha(m_From);
        m_FadeDuration = fadeInOnEnableDuration;
        m_To = fadeInOnEnableEndAlpha;
        m_Delay = 0.0f;
        m_IsFading = true;
    }
}

void FadeAlpha::OnUpdate()
{
    if (runInFixedUpdate) return;
    IStageLink* stage = StageLink::Current();
    // Unscaled time ignores the time scale, so pausing is checked by hand. With no stage, the fade
    // stands still unless ignorePaused is set.
    if (ignorePaused || (stage && !stage->IsPaused())) UpdateFade(static_cast<float>(engine::Time::UnscaledDeltaTime()));
}

void FadeAlpha::OnFixedUpdate()
{
    if (runInFixedUpdate) UpdateFade(static_cast<float>(engine::Time::FixedDeltaTime()));
}

void FadeAlpha::UpdateFade(float dt)
{
    m_LifetimeTimer += dt;
    if (fadeOutAfterTime >= 0.0f && m_LifetimeTimer >= fadeOutAfterTime && !m_HasStartedFadeOutAfterDuration) {
        m_IsFading = false;
        m_ElapsedTime = 0.0f;
        // Prefers the sprite's actual alpha, which other code may have changed since the last
        // SetAlpha, so the fade-out starts without a jump.
        m_From = sprite ? sprite->GetColor().a : m_CurAlpha;
        SetAlpha(m_From);
        m_FadeDuration = fadeOutAfterTimeDuration;
        m_To = 0.0f;
        m_Delay = 0.0f;
        m_IsFading = true;
        m_HasStartedFadeOutAfterDuration = true;
    }
    if (!m_IsFading) return;
    // With delay 1 and duration 2, an elapsed time of 1.5 gives t = 0.25, so a fade from 1 to 0
    // stands at 0.75. A duration of 0 jumps straight to the target.
    if (m_ElapsedTime > m_Delay) {
        // Progress uses the time before this step's dt, so a fresh fade's first step changes nothing.
        float t = m_FadeDuration > 0.0f ? Clamp01((m_ElapsedTime - m_Delay) / m_FadeDuration) : 1.0f;
        SetAlpha(m_From + (m_To - m_From) * t);
    }
    m_ElapsedTime += dt;
    if (m_CurAlpha == m_To) {
        m_IsFading = false;
        m_ElapsedTime = 0.0f;
    }
}

void AlphaControl::OnEnable()
{
    // The first enable points m_Display at the object's own renderer; later ones reuse it.
    if (!m_DisplaySet) {
        m_Display = GetObject().GetComponent<engine::SpriteRenderer>();
        m_DisplaySet = true;
    }
    if (engine::SpriteRenderer* sr = m_Display.Get()) SetAlphaOf(*sr, m_Alpha);
}
