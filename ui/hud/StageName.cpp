/*
 * Announces a name on a banner: the text and its two shadows sit under a mask rectangle that
 * widens from zero, with an ornament on either side. DisplayName resets the look and starts
 * DoDisplayText, which widens the mask, opens the ornaments, starts DoAutoHide if wanted and then
 * runs the callbacks. DoAutoHide waits and calls HideName, which fades the banner through
 * DoHideText and switches it off. A set routine handle means that phase is under way, so each
 * routine clears its own handle when done.
 */
#include "ui/hud/StageName.hpp"

#include <algorithm>

#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/text/TextEffects.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
// Only places the ornaments at first and lets the reveal loop start; the first pass replaces it
// with the text's real width.
constexpr float kStartTargetWidth = 50.0f;
constexpr float kRevealStep = 4.0f;
constexpr float kRevealWaitSeconds = 0.01f;
constexpr float kFadeStep = 0.05f;
constexpr float kBannerY = 40.0f;
constexpr float kFontSize = 16.0f;
constexpr engine::Vec2 kShadowOffset1{1.0f, -1.0f};
constexpr engine::Vec2 kShadowOffset2{0.0f, -2.0f};
constexpr engine::Vec2 kDecoSize{16.0f, 16.0f};
constexpr std::string_view kOrnamentSprite = "stage name ornament";   // white: it takes the text's colour
constexpr engine::Vec2 kTextSize{400.0f, 24.0f};

constexpr engine::Color kZirovemareColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kBonusColor{0.0f, 1.0f, 92.0f / 255.0f, 1.0f};

engine::TextLabel& AddLabel(engine::SceneObject& parent, std::string name, engine::Vec2 offset)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(kTextSize);
    r.SetAnchoredPosition(offset);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kFontSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    o.AddComponent<TextEffects>();
    return label;
}
} // namespace

StageName& StageName::Build(engine::SceneObject& canvasRoot)
{
    engine::SceneObject& root = canvasRoot.CreateChild("Stage name");
    engine::RectOf(root).SetAnchoredPosition({0.0f, kBannerY});
    StageName& banner = root.AddComponent<StageName>();

    engine::SceneObject& mask = root.CreateChild("Mask");
    engine::RectTransform& maskRect = engine::RectOf(mask);
    maskRect.SetSizeDelta({0.0f, kTextSize.y});
    banner.m_MaskTransform = &maskRect;
    // The shadows go first so the main text draws over them.
    banner.m_TxtShadow2 = &AddLabel(mask, "Shadow 2", kShadowOffset2);
    banner.m_TxtShadow1 = &AddLabel(mask, "Shadow 1", kShadowOffset1);
    banner.m_TxtObj = &AddLabel(mask, "Text", {});

    for (int side = 0; side < 2; ++side) {
        engine::SceneObject& deco = root.CreateChild(side == 0 ? "Deco left" : "Deco right");
        engine::RectOf(deco).SetSizeDelta(kDecoSize);
        auto& image = deco.AddComponent<engine::UiImage>();
        image.SetSprite(engine::SpriteLibrary::Get(kOrnamentSprite));
        image.SetEnabled(false);
        // Both openings hold the ornament's art until the banner has animations of its own.
        auto& animated = deco.AddComponent<Animated>();
        for (std::string_view name : {kOpenAnimation, kOpenZirovemareAnimation}) {
            Animated::ANIMATION open;
            open.name = std::string(name);
            open.loop = false;
            open.sprites = {engine::SpriteLibrary::Get(kOrnamentSprite)};
            animated.AddAnimation(std::move(open));
        }
        (side == 0 ? banner.m_Deco_left : banner.m_Deco_right) = &image;
    }
    // Stays off until DisplayName turns it on, which it does before starting the reveal.
    root.SetActive(false);
    return banner;
}

void StageName::DisplayName(std::string text, bool zirovemareStyle, bool bonusStageStyle)
{
    m_Text = std::move(text);
    // Kept because AnimateDecoration needs the style only later, when the reveal is over.
    m_ZirovemareStyle = zirovemareStyle;
    GetObject().SetActive(true);
    if (m_DoDisplayTextCoroutine) {
        StopRoutine(m_DoDisplayTextCoroutine);
        m_DoDisplayTextCoroutine = {};
    }
    if (m_AutoHideCoroutine) {
        StopRoutine(m_AutoHideCoroutine);
        m_AutoHideCoroutine = {};
    }
    SetText(m_Text);
    // The zirovemare style wins when both flags are set. These colours are opaque, which also
    // undoes the zero alpha an earlier fade left on the text and ornaments.
    SetColor(zirovemareStyle ? kZirovemareColor : (bonusStageStyle ? kBonusColor : engine::Color::White()));
    // SetColor does not touch the shadows, so they get their colour back here.
    for (auto* s : {m_TxtShadow1.Get(), m_TxtShadow2.Get()}) {
        if (s) s->SetColor(engine::Color::Black());
    }
    SetMaskWidth(0.0f);
    for (auto* d : {m_Deco_left.Get(), m_Deco_right.Get()}) {
        if (d) d->SetEnabled(false);
    }
    m_DoDisplayTextCoroutine = StartRoutine(DoDisplayText());
}

engine::Routine StageName::DoDisplayText()
{
    co_await engine::NextFrame();
    float target = kStartTargetWidth;
    PlaceDecorations(target);
    float revealed = 0.0f;
    // The width is read anew on each pass. A text 90 wide takes 23 steps of 4 and ends with the
    // mask at 92; an empty text or a missing label ends the loop after one pass.
    while (revealed < target) {
        target = m_TxtObj ? m_TxtObj->RenderedWidth() : 0.0f;
        revealed += kRevealStep;
        SetMaskWidth(revealed);
        PlaceDecorations(target);
        co_await engine::WaitSeconds(kRevealWaitSeconds);
    }
    AnimateDecoration();
    // Cleared before the callbacks run: one that calls DisplayName would otherwise stop the very
    // routine it is called from. The automatic hide is also started before them, so such a call
    // can cancel it.
    m_DoDisplayTextCoroutine = {};
    if (m_WillHideAutomatically) m_AutoHideCoroutine = StartRoutine(DoAutoHide());
    // A callback may start a new display; run a copy.
    const auto callbacks = m_DisplayCallback;
    for (const auto& c : callbacks) {
        if (c) c();
    }
}

engine::Routine StageName::DoAutoHide()
{
    co_await engine::WaitSeconds(kAutoHideSeconds);
    // Dropped once the wait is over, so a later DisplayName has no finished wait to stop.
    m_AutoHideCoroutine = {};
    HideName();
}

void StageName::HideName()
{
    // Hiding in the middle of a reveal ends it for good: its callbacks do not run and no automatic
    // hide follows.
    if (m_DoDisplayTextCoroutine) {
        StopRoutine(m_DoDisplayTextCoroutine);
        m_DoDisplayTextCoroutine = {};
    }
    // A fade already under way is left to finish, and an inactive banner has nothing to fade.
    if (!m_DoHideTextCoroutine && GetObject().ActiveInHierarchy()) m_DoHideTextCoroutine = StartRoutine(DoHideText());
}

engine::Routine StageName::DoHideText()
{
    float alpha = 1.0f;
    // Steps of 0.05 per frame make the fade about 20 frames long, whatever time those frames take.
    while (alpha > 0.0f) {
        alpha -= kFadeStep;
        // Only the alpha changes, so the ornaments keep fading in the text's own colour.
        engine::Color c = m_TxtObj ? m_TxtObj->GetColor() : engine::Color::White();
        c.a = alpha;
        if (m_TxtObj) m_TxtObj->SetColor(c);
        for (auto* d : {m_Deco_left.Get(), m_Deco_right.Get()}) {
            if (d) d->SetColor(c);
        }
        for (auto* s : {m_TxtShadow1.Get(), m_TxtShadow2.Get()}) {
            if (s) s->SetColor({0.0f, 0.0f, 0.0f, alpha});
        }
        co_await engine::NextFrame();
    }
    // Cleared before the banner goes off, so IsHiding is false on a hidden banner and the next
    // HideName can start a new fade.
    m_DoHideTextCoroutine = {};
    GetObject().SetActive(false);
}

void StageName::AnimateDecoration()
{
    for (auto* d : {m_Deco_left.Get(), m_Deco_right.Get()}) {
        if (!d) continue;
        d->SetEnabled(true);
        if (auto* animated = d->GetObject().GetComponent<Animated>())
            animated->PlayAnimation(m_ZirovemareStyle ? kOpenZirovemareAnimation : kOpenAnimation, true);
    }
}

void StageName::SetColor(engine::Color color)
{
    if (m_TxtObj) m_TxtObj->SetColor(color);
    for (auto* d : {m_Deco_left.Get(), m_Deco_right.Get()}) {
        if (d) d->SetColor(color);
    }
}

void StageName::SetText(const std::string& text)
{
    for (auto* t : {m_TxtObj.Get(), m_TxtShadow1.Get(), m_TxtShadow2.Get()}) {
        if (!t) continue;
        t->SetText(text);
        // Effect tags in the name wave or jitter the text and its shadows alike.
        if (TextEffects* effects = t->GetObject().GetComponent<TextEffects>()) {
            // Stopped first, so effects of the previous name do not carry over to the new text.
            effects->StopEffects();
            effects->ParseAndStartEffects();
        }
    }
}

// Fits the mask and ornaments to the current text at once, without a reveal.
void StageName::UpdateDecorations()
{
    if (!m_TxtObj) return;
    SetMaskWidth(m_TxtObj->TextBounds().width);
    PlaceDecorations(m_TxtObj->RenderedWidth());
}

float StageName::RevealedWidth() const { return m_MaskTransform ? m_MaskTransform->SizeDelta().x : 0.0f; }

engine::Vec2 StageName::DecorationX() const
{
    const float l = m_Deco_left ? engine::RectOf(m_Deco_left->GetObject()).AnchoredPosition().x : 0.0f;
    const float r = m_Deco_right ? engine::RectOf(m_Deco_right->GetObject()).AnchoredPosition().x : 0.0f;
    return {l, r};
}

// Does nothing unless both ornaments exist. A width of 100 with the gap of 11 puts them at -61 and
// 61, both at the left one's height.
void StageName::PlaceDecorations(float targetWidth)
{
    if (!m_Deco_left || !m_Deco_right) return;
    engine::RectTransform& l = engine::RectOf(m_Deco_left->GetObject());
    engine::RectTransform& r = engine::RectOf(m_Deco_right->GetObject());
    const float y = l.AnchoredPosition().y;
    l.SetAnchoredPosition({-(targetWidth * 0.5f) - kDecoGap, y});
    r.SetAnchoredPosition({targetWidth * 0.5f + kDecoGap, y});
}

void StageName::SetMaskWidth(float width)
{
    if (m_MaskTransform) m_MaskTransform->SetSizeDelta({width, m_MaskTransform->SizeDelta().y});
}
