/*
 * Creates one hint per canvas and moves it between a hidden and a visible height while fading it.
 * Show and Hide set the phase and start a fade from the current alpha; OnFixedUpdate then slides
 * the pivot and ends the phase. Reversing halfway therefore continues from the present height and
 * alpha.
 */
#include "ui/hud/LavaHintUI.hpp"

#include <cmath>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "ui/UICanvas.hpp"

namespace {
// Just under the resting height of 5 + 12 = 17, so a tiny rounding error can't keep the slide from
// counting as finished.
constexpr float kBobLine = 16.95f;
const engine::Color kHintColour{1.0f, 0.35f, 0.1f, 1.0f};
} // namespace

LavaHintUI& LavaHintUI::For(UICanvas& canvas)
{
    if (LavaHintUI* hint = canvas.m_LavaHintUI.Get()) return *hint;
    engine::SceneObject& root = canvas.GetObject().CreateChild("Lava hint");
    engine::RectTransform& rect = engine::RectOf(root);
    rect.SetAnchorMin({0.5f, 0.0f});
    rect.SetAnchorMax({0.5f, 0.0f});
    // The root holds the anchor at the bottom centre while this child does the sliding, so SetY
    // doesn't disturb the anchoring.
    engine::SceneObject& pivot = root.CreateChild("Lava hint pivot");
    engine::RectTransform& pivotRect = engine::RectOf(pivot);
    pivotRect.SetSizeDelta({48.0f, 10.0f});
    auto& image = pivot.AddComponent<engine::UiImage>();
    image.SetColor(kHintColour);
    image.SetRaycastTarget(false);
    FadeAlpha& fade = root.AddComponent<FadeAlpha>();
    fade.image = &image;
    LavaHintUI& hint = root.AddComponent<LavaHintUI>();
    hint.fadeAlpha = &fade;
    hint.movePivot = &pivot;
    root.SetActive(false);
    canvas.m_LavaHintUI = &hint;
    return hint;
}

void LavaHintUI::Init()
{
    // Runs once, so a later Show doesn't throw a half-hidden hint back to the start.
    if (hasInit) return;
    hasInit = true;
    SetY(hiddenY);
    if (fadeAlpha) fadeAlpha->SetAlpha(0.0f);
}

float LavaHintUI::Y() const
{
    engine::SceneObject* pivot = movePivot.Get();
    return pivot ? engine::RectOf(*pivot).AnchoredPosition().y : 0.0f;
}

void LavaHintUI::SetY(float y)
{
    engine::SceneObject* pivot = movePivot.Get();
    if (!pivot) return;
    engine::RectTransform& rect = engine::RectOf(*pivot);
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
}

void LavaHintUI::MoveTowards(float y, float speed)
{
    const float from = Y();
    // The last step lands exactly on y instead of overshooting. At 0.7 a step, 5 to 17 takes 18
    // steps: 16.9 after 17, then 17.
    SetY(std::fabs(y - from) <= speed ? y : from + (y > from ? speed : -speed));
}

void LavaHintUI::Show()
{
    // Repeated calls while the hint is up would otherwise restart the fade.
    if (curPhase == PHASE::SHOW || curPhase == PHASE::BOB) return;
    Init();
    const float a = fadeAlpha ? fadeAlpha->CurAlpha() : 0.0f;
    if (fadeAlpha) {
        // The time shrinks with the distance left: from alpha 0.25 the fade in takes 0.75 * 0.2 =
        // 0.15 s.
        fadeAlpha->StopFade();
        fadeAlpha->StartFade(a, 1.0f, (1.0f - a) * kFadeSeconds, 0.0f);
    }
    curPhase = PHASE::SHOW;
    GetObject().SetActive(true);
}

void LavaHintUI::Hide()
{
    if (curPhase != PHASE::SHOW && curPhase != PHASE::BOB) return;
    const float a = fadeAlpha ? fadeAlpha->CurAlpha() : 0.0f;
    if (fadeAlpha) {
        fadeAlpha->StopFade();
        fadeAlpha->StartFade(a, 0.0f, a * kFadeSeconds, 0.0f);
    }
    curPhase = PHASE::HIDE;
}

void LavaHintUI::OnFixedUpdate()
{
    if (curPhase == PHASE::SHOW) {
        MoveTowards(hiddenY + visibleOffset, kShowSpeed);
        if (Y() >= kBobLine) {
            SetY(hiddenY + visibleOffset);
            curPhase = PHASE::BOB;
        }
    } else if (curPhase == PHASE::HIDE) {
        MoveTowards(hiddenY, kHideSpeed);
        // The fade decides when hiding ends, not the slide; the pivot is then set to hiddenY in
        // case it hasn't arrived.
        if (!fadeAlpha || fadeAlpha->CurAlpha() <= 0.0f) {
            SetY(hiddenY);
            curPhase = PHASE::HIDDEN;
            GetObject().SetActive(false);
        }
    }
}
