/*
 * Builds a row of pip sprites, with an optional power mark to its left, and fills, shows, hides
 * and slides them. Init instantiates the pips from templates and leaves them hidden, UpdateBar
 * only swaps their sprites, and ShowBar and HideBar switch the renderers and start the white pops.
 * After the first ShowBar, the fixed step shows or hides the bar as the canvas hooks ask, and it
 * eases the bar toward targetX on each step. The hook tables shared through FamiliarLinks are also
 * defined here.
 */
#include "gear/FamiliarHealthBar.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/UIOverlayPopOn.hpp"
#include "gear/FamiliarLinks.hpp"

namespace {
// A missing pop counts as finished, so a pip without an overlay can still report itself fully
// hidden.
bool FamiliarPopFinished(const UIOverlayPopOn* pop) { return !pop || pop->IsFinished(); }

bool FamiliarRendererOff(const engine::SpriteRenderer* r) { return !r || !r->IsEnabled(); }

engine::SpritePtr FamiliarPipSprite(std::string_view name, engine::Color colour, int w, int h)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    desc.hasColor = true;
    desc.color = colour;
    return engine::SpriteLibrary::Get(name, desc);
}

// A white copy of the picture over it, transparent until it pops.
UIOverlayPopOn& FamiliarWhitePop(engine::SceneObject& over, const engine::SpritePtr& sprite, int order)
{
    engine::SceneObject& o = over.CreateChild("white pop");
    engine::SpriteRenderer& r = o.AddComponent<engine::SpriteRenderer>(sprite);
    r.SetSortingLayerName(FamiliarHealthPip::kShopLayer);
    // One order above the picture, so the white copy draws over it and not behind it.
    r.SetSortingOrder(order + 1);
    r.SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    r.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    if (const engine::MaterialPtr& m = r.GetMaterial()) {
        m->SetColor("_Color", engine::Color::White());
        m->SetFloat("_Intensity", 1.0f);
    }
    UIOverlayPopOn& pop = o.AddComponent<UIOverlayPopOn>();
    pop.m_SpriteRenderer = &r;
    return pop;
}
} // namespace

namespace FamiliarLinks {
// Built on the first call and then shared: every caller gets the same object by reference, so a
// hook replaced in one place changes for all of them.
CanvasHooks& Canvas()
{
    static CanvasHooks hooks;
    return hooks;
}
StoryHooks& Story()
{
    static StoryHooks hooks;
    return hooks;
}
BossHooks& Bosses()
{
    static BossHooks hooks;
    return hooks;
}
CharacterHooks& Characters()
{
    static CharacterHooks hooks;
    return hooks;
}
} // namespace FamiliarLinks

void FamiliarHealthPip::SetFull()
{
    // With infinite health, full and empty give the same sprite, so UpdateBar never changes how
    // such a pip looks.
    if (spriteRenderer) spriteRenderer->SetSprite(hasInfiniteHealth ? infiniteHealthSprite : fullSprite);
}

void FamiliarHealthPip::SetEmpty()
{
    if (spriteRenderer) spriteRenderer->SetSprite(hasInfiniteHealth ? infiniteHealthSprite : emptySprite);
}

void FamiliarHealthPip::SetVisible(bool visible)
{
    if (spriteRenderer) spriteRenderer->SetEnabled(visible);
}

void FamiliarHealthPip::FlashWhite()
{
    if (overlayPopOn) overlayPopOn->StartPopOn();
}

bool FamiliarHealthPip::IsFullyHidden() const
{
    // Switching the renderer off is not enough: HideBar also starts a pop, and the pip counts as
    // hidden only once that has finished.
    return FamiliarRendererOff(spriteRenderer) && FamiliarPopFinished(overlayPopOn);
}

void FamiliarHealthPip::SetSortingLayer(const std::string& sortingLayerName, int sortingOrder)
{
    if (spriteRenderer) {
        spriteRenderer->SetSortingLayerName(sortingLayerName);
        spriteRenderer->SetSortingOrder(sortingOrder);
    }
    // The overlay has its own renderer and must move along with the pip, one order higher; a pip
    // at order 0 puts its overlay at 1.
    if (overlayPopOn && overlayPopOn->m_SpriteRenderer) {
        overlayPopOn->m_SpriteRenderer->SetSortingLayerName(sortingLayerName);
        overlayPopOn->m_SpriteRenderer->SetSortingOrder(sortingOrder + 1);
    }
}

void FamiliarPowerLevelIndicator::SetVisible(bool visible)
{
    if (spriteRenderer) spriteRenderer->SetEnabled(visible);
}

void FamiliarPowerLevelIndicator::FlashWhite()
{
    if (overlayPopOn) overlayPopOn->StartPopOn();
}

bool FamiliarPowerLevelIndicator::IsFullyHidden() const
{
    return FamiliarRendererOff(spriteRenderer) && FamiliarPopFinished(overlayPopOn);
}

void FamiliarHealthBar::ClearPips()
{
    // The bar holds raw pointers, so they are dropped together with the objects. This lets Init
    // run again on the same bar.
    for (FamiliarHealthPip* pip : pips) engine::Destroy(&pip->GetObject());
    pips.clear();
    if (powerLevelIndicator) engine::Destroy(&powerLevelIndicator->GetObject());
    powerLevelIndicator = nullptr;
}

void FamiliarHealthBar::Init(int maxHealth, int powerLevel, bool infiniteHealthFromGenie)
{
    ClearPips();
    isVisible = false;
    preventShowingAgain = false;
    hasShownFirstTime = false;
    // The target starts at the current x, so the bar stays put until RecentreBar picks another
    // one.
    targetX = GetObject().LocalPosition().x;
    engine::SceneObject& self = GetObject();
    for (int i = 0; i < maxHealth; ++i) {
        engine::SceneObject* o = engine::Templates::TryInstantiate(pipPrefab, self.Position(), &self);
        FamiliarHealthPip* pip = o ? o->GetComponent<FamiliarHealthPip>() : nullptr;
        // A failed template ends the loop after destroying the stray object; pips built before it
        // stay. A maxHealth of zero or less builds none.
        if (!pip) {
            engine::Log::Error("familiar health bar: template \"" + pipPrefab + "\" gives no pip; the bar has none");
            if (o) engine::Destroy(o);
            break;
        }
        m_TemplatePipWidth = pip->Width;
        // Pips run rightward from the bar's origin: with a width of 4 they sit at x 0, 4 and 8.
        o->SetLocalPosition(engine::Vec3{static_cast<float>(i * pip->Width), 0.0f, 0.0f});
        pips.push_back(pip);
        pip->Init(infiniteHealthFromGenie);
        pip->SetFull();
    }
    for (FamiliarHealthPip* pip : pips) pip->SetVisible(false);
    // Level 1 gets no mark, so the pointer stays null and the other methods check for that.
    if (powerLevel >= 2) {
        engine::SceneObject* o = engine::Templates::TryInstantiate(powerLevelIndicatorPrefab, self.Position(), &self);
        powerLevelIndicator = o ? o->GetComponent<FamiliarPowerLevelIndicator>() : nullptr;
        if (powerLevelIndicator) {
            const FamiliarPowerLevelIndicator& m = *powerLevelIndicator;
            // The negative x places the mark left of the first pip: width 4 and padding 2 give -6.
            o->SetLocalPosition(engine::Vec3{static_cast<float>(-(m.Width + m.Padding)), 0.0f, 0.0f});
            powerLevelIndicator->SetVisible(false);
        } else if (o) {
            engine::Destroy(o);
        }
    }
}

void FamiliarHealthBar::UpdateBar(int currentHealth)
{
    for (size_t i = 0; i < pips.size(); ++i) {
        // Health 2 on three pips fills indices 0 and 1 and empties index 2. The signed cast lets a
        // negative health empty them all, and health above the pip count simply fills the row.
        if (static_cast<int>(i) < currentHealth) {
            pips[i]->SetFull();
        } else {
            pips[i]->SetEmpty();
        }
    }
}

void FamiliarHealthBar::ShowBar(bool flashWhite)
{
    // After HideBar(true) this returns at once, and hasShownFirstTime is not set by the call
    // either.
    if (preventShowingAgain) return;
    hasShownFirstTime = true;
    isVisible = true;
    for (FamiliarHealthPip* pip : pips) {
        pip->SetVisible(true);
        if (flashWhite) pip->FlashWhite();
    }
    if (powerLevelIndicator) {
        powerLevelIndicator->SetVisible(true);
        if (flashWhite) powerLevelIndicator->FlashWhite();
    }
}

// The argument overwrites the lock rather than adding to it. The fixed step's HideBar(false)
// cannot undo a lasting hide, because it runs only while isVisible is true and a locked bar never
// becomes visible.
void FamiliarHealthBar::HideBar(bool preventShowing)
{
    preventShowingAgain = preventShowing;
    isVisible = false;
    for (FamiliarHealthPip* pip : pips) {
        pip->SetVisible(false);
        // The pop draws through its own renderer, so the flash still plays after the pip itself is
        // switched off.
        pip->FlashWhite();
    }
    if (powerLevelIndicator) {
        powerLevelIndicator->SetVisible(false);
        powerLevelIndicator->FlashWhite();
    }
}

bool FamiliarHealthBar::IsFullyHidden() const
{
    // A bar with no pips and no mark counts as fully hidden.
    for (const FamiliarHealthPip* pip : pips) {
        if (!pip->IsFullyHidden()) return false;
    }
    return !powerLevelIndicator || powerLevelIndicator->IsFullyHidden();
}

void FamiliarHealthBar::RecentreBar()
{
    // Half the row's width, rounded up to a whole unit and negated: 3 pips of width 4 give -6, 5
    // of width 3 give 7.5 and so -8. Only the target changes here; OnFixedUpdate does the moving.
    targetX = -std::ceil(static_cast<float>(pips.size()) * static_cast<float>(m_TemplatePipWidth) * 0.5f);
}

void FamiliarHealthBar::SetBehindOpenShop()
{
    for (FamiliarHealthPip* pip : pips) pip->SetSortingLayer("Debris foreground", 0);
}

void FamiliarHealthBar::ResetFromBehindOpenShop()
{
    for (FamiliarHealthPip* pip : pips) pip->ResetSortingLayer();
}

void FamiliarHealthBar::OnFixedUpdate()
{
    FamiliarLinks::CanvasHooks& canvas = FamiliarLinks::Canvas();
    // Until something calls ShowBar once, the canvas state is ignored. Both branches act only when
    // isVisible disagrees with it, so the flash is not restarted on every step.
    if (canvas.canvasPresent() && hasShownFirstTime) {
        if (canvas.hudShouldBeInside()) {
            if (!isVisible) ShowBar(true);
        } else if (isVisible) {
            HideBar(false);
        }
    }
    engine::SceneObject& self = GetObject();
    const engine::Vec3 p = self.LocalPosition();
    // Covers the fraction kSlide of the remaining distance each step, so it slows as it nears: at
    // 0.5, going from 0 to -6 would pass -3 and then -4.5.
    self.SetLocalPosition(engine::Vec3{p.x + (targetX - p.x) * kSlide, p.y, p.z});
}

// Has to run before an Init that asks for these templates by name.
void FamiliarHealthBar::RegisterTemplates()
{
    engine::Templates::Register(FamiliarHealthPip::kTemplate, [](engine::SceneObject& root, const engine::Value&) {
        FamiliarHealthPip& pip = root.AddComponent<FamiliarHealthPip>();
        pip.fullSprite = FamiliarPipSprite("familiar health pip full", engine::Color{0.9f, 0.15f, 0.2f, 1.0f}, 3, 3);
        pip.emptySprite = FamiliarPipSprite("familiar health pip empty", engine::Color{0.25f, 0.1f, 0.15f, 1.0f}, 3, 3);
        pip.infiniteHealthSprite =
            FamiliarPipSprite("familiar health pip infinite", engine::Color{0.0f, 1.0f, 92.0f / 255.0f, 1.0f}, 3, 3);
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>(pip.fullSprite);
        pip.spriteRenderer = &r;
        pip.ResetSortingLayer();
        pip.overlayPopOn = &FamiliarWhitePop(root, pip.fullSprite, FamiliarHealthPip::kShopOrder);
        // Starts switched off, so nothing is drawn before ShowBar.
        r.SetEnabled(false);
    });
    engine::Templates::Register(FamiliarPowerLevelIndicator::kTemplate, [](engine::SceneObject& root, const engine::Value&) {
        FamiliarPowerLevelIndicator& mark = root.AddComponent<FamiliarPowerLevelIndicator>();
        // The sprite and its pop hang from this child, so moving the pivot leaves the root at the
        // x that Init gave it.
        engine::SceneObject& pivot = root.CreateChild("bounce");
        mark.bounceAnimationPivot = &pivot;
        const engine::SpritePtr sprite =
            FamiliarPipSprite("familiar power level mark", engine::Color{1.0f, 0.85f, 0.2f, 1.0f}, 3, 3);
        engine::SpriteRenderer& r = pivot.AddComponent<engine::SpriteRenderer>(sprite);
        r.SetSortingLayerName(FamiliarHealthPip::kShopLayer);
        r.SetSortingOrder(FamiliarHealthPip::kShopOrder);
        mark.spriteRenderer = &r;
        mark.overlayPopOn = &FamiliarWhitePop(pivot, sprite, FamiliarHealthPip::kShopOrder);
        r.SetEnabled(false);
    });
}
