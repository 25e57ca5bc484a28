/*
 * Builds a small horizontal gauge out of UI images and drives its slide, throb, shake, red blink
 * and fade. Build creates the object tree and stores handles to its parts; the other methods reach
 * those parts through the handles and skip one that is gone. Slides, throbs and shakes act at the
 * call, while blinking and fading advance in Step, which runs once per fixed update.
 * StartRedFlash, StopRedFlash and Step share m_FlashTimer and isRed.
 */
#include "ui/hud/ComboCuirassBar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "ui/UICanvas.hpp"
#include "foundation/effects/UIOverlayPopOn.hpp"

namespace {
constexpr float kBarWidth = 20.0f;
constexpr float kBarHeight = 6.0f;
// Until there is art: a pale outline over a pink fill.
const engine::Color kOutlineColour = engine::Color::FromBytes(236, 226, 214);
const engine::Color kRedOutlineColour = engine::Color::FromBytes(224, 40, 40);
const engine::Color kFillColour = engine::Color::FromBytes(244, 120, 184);
const engine::Color kBackColour = engine::Color::FromBytes(40, 28, 40);

engine::SpritePtr Placeholder(std::string_view name, int width, int height, engine::Color colour)
{
    engine::PlaceholderDesc desc;
    desc.width = width;
    desc.height = height;
    desc.hasColor = true;
    desc.color = colour;
    return engine::SpriteLibrary::Get(name, desc);
}

// Raycasts are switched off so that these pictures don't take pointer input meant for something
// else. The returned reference lets Build hang further components on the same object.
engine::UiImage& AddImage(engine::SceneObject& parent, const char* name, engine::Vec2 size, engine::SpritePtr sprite)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectOf(o).SetSizeDelta(size);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    image.SetSprite(std::move(sprite));
    return image;
}

void RepositionFlag()
{
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateLeaderboardFlagPosition();
}
} // namespace

ComboCuirassBar& ComboCuirassBar::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Combo cuirass bar");
    engine::RectOf(root).SetSizeDelta({kBarWidth, kBarHeight});
    ComboCuirassBar& bar = root.AddComponent<ComboCuirassBar>();
    bar.group = &root.AddComponent<engine::CanvasGroup>();
    bar.shake = &root.AddComponent<Shake>();

    const int w = static_cast<int>(kBarWidth);
    const int h = static_cast<int>(kBarHeight);
    engine::UiImage& back = AddImage(root, "Mask", {kBarWidth, kBarHeight}, Placeholder("combo bar back", w, h, kBackColour));
    bar.mask = &back.GetObject().AddComponent<Animated>();
    // The fill is as wide as the bar and slides in from the left; the mask hides what is outside.
    engine::UiImage& fill = AddImage(back.GetObject(), "Pink", {kBarWidth, kBarHeight}, Placeholder("combo bar fill", w, h, kFillColour));
    bar.pinkTransform = &engine::RectOf(fill.GetObject());
    bar.pink = &fill.GetObject().AddComponent<Animated>();
    bar.barFull = 0;
    // One full bar width to the left of barFull, so the empty fill lies just beside the bar.
    bar.barEmpty = -w;
    engine::UiImage& outline =
        AddImage(root, "Outline", {kBarWidth + 2.0f, kBarHeight + 2.0f}, Placeholder("combo bar outline", w + 2, h + 2, kOutlineColour));
    outline.SetColor(kOutlineColour);
    bar.outlineRend = &outline;
    bar.outline = &outline.GetObject().AddComponent<Animated>();
    engine::UiImage& flash = AddImage(root, "Overlay", {kBarWidth + 2.0f, kBarHeight + 2.0f},
                                      Placeholder("combo bar overlay", w + 2, h + 2, engine::Color::White()));
    UIOverlayPopOn& overlay = flash.GetObject().AddComponent<UIOverlayPopOn>();
    overlay.m_Overlay = &flash;
    bar.overlay = &overlay;
    // Has to come after pinkTransform, barFull and barEmpty are set: without the transform
    // SlideBar returns early, and the fill would start in its full position.
    bar.SlideBar(0.0f);
    root.SetActive(false);
    return bar;
}

// Takes the bar out of the link, so that the armour isn't left with a destroyed bar to call.
void ComboCuirassBar::OnDestroy() { ComboCuirassBarLink::Uninstall(this); }

// Maps 0 to 100 linearly onto barEmpty to barFull. With -20 and 0, 50 gives 0.5 * 20 - 20 = -10,
// half the fill showing. The value isn't clamped, so callers keep it in range; y is left as it
// was.
void ComboCuirassBar::SlideBar(float percentage)
{
    engine::RectTransform* fill = pinkTransform.Get();
    if (!fill) return;
    const float x = percentage / 100.0f * static_cast<float>(barFull - barEmpty) + static_cast<float>(barEmpty);
    fill->SetAnchoredPosition({x, fill->AnchoredPosition().y});
}

void ComboCuirassBar::Show()
{
    GetObject().SetActive(true);
    if (UIOverlayPopOn* pop = overlay.Get()) {
        pop->m_Alpha = 1.0f;
        pop->m_Delay = kPopOnDelay;
        pop->StartPopOn();
    }
    if (engine::SceneObject* symbol = goldSymbol.Get()) symbol->SetActive(false);
    // Comes last, once the bar and the symbol have changed places, so the canvas positions its
    // flag for the new state.
    RepositionFlag();
}

void ComboCuirassBar::Hide()
{
    GetObject().SetActive(false);
    if (engine::SceneObject* symbol = goldSymbol.Get()) symbol->SetActive(true);
    RepositionFlag();
}

// The three animated parts are tried separately, and a part without an animation of that name is
// passed over.
void ComboCuirassBar::Throb(THROB_STRENGTH strength)
{
    const size_t index = static_cast<size_t>(strength);
    // A negative strength turns into a huge size_t in the cast, so this one test rejects both
    // ends.
    if (index >= kThrobAnimations.size()) return;
    for (Animated* a : {outline.Get(), mask.Get(), pink.Get()}) {
        if (a && a->HasAnimation(kThrobAnimations[index])) a->PlayAnimation(kThrobAnimations[index], true);
    }
}

void ComboCuirassBar::StartShake()
{
    if (Shake* s = shake.Get()) s->StartShake(1.0f, 0.0f, true, 1.3f, 0.87f);
}

void ComboCuirassBar::StopShake()
{
    if (Shake* s = shake.Get()) s->StopShake();
}

// Uses the same Shake component as StartShake, so StopShake applies to this jolt as well.
void ComboCuirassBar::LoseComboShake()
{
    if (Shake* s = shake.Get()) s->StartShake(3.0f, 3.0f, false, 1.3f, 0.87f);
}

void ComboCuirassBar::StartRedFlash()
{
    // Counting down from 25 with a toggle at multiples of 5, the outline is red at once, normal at
    // 20, red at 15, normal at 10, red at 5 and normal at 0.
    m_FlashTimer = 25;
    UpdateRedFlash(true);
}

void ComboCuirassBar::StopRedFlash()
{
    m_FlashTimer = 0;
    UpdateRedFlash(false);
}

void ComboCuirassBar::UpdateRedFlash(bool red)
{
    isRed = red;
    if (engine::UiImage* image = outlineRend.Get()) image->SetColor(red ? kRedOutlineColour : kOutlineColour);
}

void ComboCuirassBar::Step()
{
    if (engine::CanvasGroup* g = group.Get()) {
        const float alpha = g->Alpha();
        // Snapping within one step of the target stops the alpha from swinging around it. From 1.0
        // towards 0.45 it goes 0.9, 0.8, 0.7, 0.6, 0.5, then lands on 0.45.
        if (std::fabs(TargetAlpha - alpha) <= kAlphaStep) {
            g->SetAlpha(TargetAlpha);
        } else {
            g->SetAlpha(alpha + (TargetAlpha > alpha ? kAlphaStep : -kAlphaStep));
        }
    }
    if (m_FlashTimer <= 0) return;
    --m_FlashTimer;
    // Zero is tested before the modulo, as 0 is also a multiple of kBlinkEvery and a toggle there
    // could leave the outline red.
    if (m_FlashTimer == 0) {
        UpdateRedFlash(false);
    } else if (m_FlashTimer % kBlinkEvery == 0) {
        UpdateRedFlash(!isRed);
    }
}

// The position is relative to the UICanvas object, found by subtracting the two canvas positions;
// without a canvas there is no value.
std::optional<engine::Vec2> ComboCuirassBar::CanvasPosition() const
{
    UICanvas* ui = UICanvas::UI();
    if (!ui) return std::nullopt;
    auto& self = const_cast<engine::SceneObject&>(GetObject());
    return engine::RectOf(self).CanvasPosition() - engine::RectOf(ui->GetObject()).CanvasPosition();
}
