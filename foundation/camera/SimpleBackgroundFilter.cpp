/*
 * Fades a tinted overlay in and out while easing its colour towards the current theme's entry.
 * Toggle acts on changes of the wanted state, FadeIn and FadeOut hand the alpha to FadeAlpha, and
 * OnUpdate follows the colour and switches the parts off once a fade-out has reached zero.
 */
#include "foundation/camera/SimpleBackgroundFilter.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/ScreenOverlay.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "foundation/effects/sprites/SwapSortingLayerPerTheme.hpp"
#include "foundation/links/StageLink.hpp"

namespace {
constexpr float kColorEaseVisible = 0.1f;   // eased while on screen, snapped while invisible

size_t ThemeIndex() { return static_cast<size_t>(StageLink::Theme()); }
} // namespace

SimpleBackgroundFilter* SimpleBackgroundFilter::AddTo(engine::SceneObject& overlay, const engine::Value& values)
{
    auto* sprite = overlay.GetComponent<engine::SpriteRenderer>();
    auto& fade = overlay.AddComponent<FadeAlpha>();
    fade.sprite = sprite;
    auto& filter = overlay.AddComponent<SimpleBackgroundFilter>();
    filter.rend = sprite;
    filter.fadeAlpha = &fade;
    filter.opacity = values["opacity"].AsFloat(0.6f);
    // An entry that is no number falls back to the common opacity, which must therefore be read
    // first.
    for (const engine::Value& v : values["opacityPerTheme"].Items()) filter.opacityPerTheme.push_back(v.AsFloat(filter.opacity));
    for (const engine::Value& v : values["colorsPerTheme"].Items()) {
        filter.colorsPerTheme.push_back(ScreenOverlay::ColorFrom(v, engine::Color::Black()));
    }
    return &filter;
}

// The flag limits the error to one per filter, since OnUpdate asks again on each run.
bool SimpleBackgroundFilter::HasParts()
{
    if (rend && fadeAlpha) return true;
    if (!m_LoggedMissing) {
        engine::Log::Error("background filter '" + GetObject().Name() + "' has no sprite or fader; it stays hidden");
        m_LoggedMissing = true;
    }
    return false;
}

void SimpleBackgroundFilter::OnStart() { SetEnabled(false); }

void SimpleBackgroundFilter::SetEnabled(bool isEnabled)
{
    if (!HasParts()) {
        engine::Component::SetEnabled(isEnabled);
        return;
    }
    if (!isEnabled) fadeAlpha->SetAlpha(0.0f);
    fadeAlpha->SetEnabled(isEnabled);
    rend->SetEnabled(isEnabled);
    engine::Component::SetEnabled(isEnabled);
}

void SimpleBackgroundFilter::Toggle(bool on)
{
    // Runs even when the wanted state is unchanged, so a theme change still reaches the layer.
    if (SwapSortingLayerPerTheme* swap = swapSortingLayerPerTheme.Get()) swap->UpdateLayer();
    if (on == shouldBeVisible) return;
    if (on) {
        FadeIn();
    } else {
        FadeOut();
    }
}

void SimpleBackgroundFilter::FadeIn()
{
    if (!HasParts()) return;
    // Comes before the sprite is enabled: at alpha 0 the colour snaps, so the old theme's tint
    // does not show.
    UpdateColor();
    SetEnabled(true);
    shouldBeVisible = true;
    const size_t theme = ThemeIndex();
    const float target = theme < opacityPerTheme.size() ? opacityPerTheme[theme] : opacity;
    fadeAlpha->StopFade();
    // Starts from the current alpha, so turning back halfway through a fade-out causes no jump.
    fadeAlpha->StartFade(fadeAlpha->CurAlpha(), target, kFadeSeconds, 0.0f);
}

void SimpleBackgroundFilter::FadeOut()
{
    if (!HasParts()) return;
    // OnUpdate has to run to notice alpha 0 and switch the parts off.
    SetEnabled(true);
    shouldBeVisible = false;
    fadeAlpha->StopFade();
    fadeAlpha->StartFade(fadeAlpha->CurAlpha(), 0.0f, kFadeSeconds, 0.0f);
}

void SimpleBackgroundFilter::OnUpdate()
{
    if (!HasParts()) return;
    if (!shouldBeVisible && fadeAlpha->CurAlpha() == 0.0f) SetEnabled(false);
    UpdateColor();
}

void SimpleBackgroundFilter::UpdateColor()
{
    const size_t theme = ThemeIndex();
    if (!HasParts() || theme >= colorsPerTheme.size()) return;
    // A visible channel going from 0 to 1 reads 0.1, then 0.19; the sprite's own alpha is kept.
    const float t = fadeAlpha->CurAlpha() == 0.0f ? 1.0f : kColorEaseVisible;
    engine::Color c = rend->GetColor();
    const engine::Color& to = colorsPerTheme[theme];
    c = {c.r + (to.r - c.r) * t, c.g + (to.g - c.g) * t, c.b + (to.b - c.b) * t, c.a};
    rend->SetColor(c);
}
