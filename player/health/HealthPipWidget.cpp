/*
 * Builds the interface objects for pips, rows and particles, and copies the bar's state onto them.
 * RegisterTemplates ties each builder to a name; a builder makes the child images and reads the
 * authored sprite names and speeds. Afterwards Show places the object, picks the drawing method by
 * the pip's type, and handles the grey-out last because it copies what was just drawn. Remembered
 * values such as m_ShownSprite and m_ShownPlays keep unchanged state from reloading a sprite or
 * restarting an animation. Some builders leave images out, so the drawing methods check for null.
 */
#include "player/health/HealthPipWidget.hpp"

#include <algorithm>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/links/StageLink.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthPip.hpp"
#include "player/health/HealthPipGroup.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr engine::Vec2 kPipSize{10.0f, 10.0f};   // until a sprite gives its own
// Added to the sprite's size in each direction: a 10 by 10 pip gets a 14 by 14 outline.
constexpr engine::Vec2 kOutlineMargin{4.0f, 4.0f};
// Starts at alpha zero; Show sets the alpha from the pip's own fade whenever the copy is shown.
constexpr engine::Color kGreyOutColour{0.0f, 0.0f, 0.0f, 0.0f};
constexpr engine::Color kOutlineColour{1.0f, 0.0f, 0.0f, 0.0f};
constexpr std::string_view kZirovemareSprite = "zirovemare pip particle";
constexpr engine::Vec2 kTrifleFailOffset{-2.0f, 0.0f};

// The tears shake swaps which end of the row draws on top on these frames.
constexpr int kLeftOnTopFrame = 0;
constexpr int kRightOnTopFrame = 3;
constexpr int kLeftOnTopAgainFrame = 4;
// Frames run from 0 to 5, so the last swap at frame 4 still has a frame after it.
constexpr int kTearsShakeFrames = 6;
constexpr float kTearsShakeFps = 12.0f;

using PP = HealthPipBase::PIP_PROPERTY;
using OT = HealthPipLowHealthFlash::OVERLAY_TYPE;

// Pips and rows sit on their parent's bottom-left corner, growing right and up.
void PlaceBottomLeft(engine::RectTransform& rt, engine::Vec2 size)
{
    rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt.SetPivot({0.0f, 0.0f});
    rt.SetSizeDelta(size);
}

// Each call appends a child, so the order of calls sets the order of drawing. Raycasts are off so
// that the image takes no pointer input. With stretch false the caller has to set the rect itself.
engine::UiImage& AddImage(engine::SceneObject& parent, std::string name, bool stretch)
{
    engine::SceneObject& child = parent.CreateChild(std::move(name));
    engine::RectTransform& rt = engine::RectOf(child);
    if (stretch) rt.Stretch();
    engine::UiImage& image = child.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    return image;
}

std::string Authored(const engine::Value& values, std::string_view key, std::string_view fallback)
{
    return values[key].AsString(std::string(fallback));
}

// Declared ahead because BuildPip calls it, while its definition has to follow AddShake.
void AddTears(HealthPipWidget& w, const engine::Value& values);

// Builds the object for ordinary and extra pips alike. An extra pip gets no shell, borscht or
// tears images, and ShowFoodOverlays and PlayTearsShake return early when those are unset.
void BuildPip(engine::SceneObject& root, const engine::Value& values, bool extraPip)
{
    PlaceBottomLeft(engine::RectOf(root), kPipSize);
    HealthPipWidget& w = root.AddComponent<HealthPipWidget>();
    root.AddComponent<Shake>();   // the row shakes when the tears take a pip
    w.m_Pip = &AddImage(root, "pip", true);
    w.m_InvisibleOverlay = &AddImage(root, "invisible overlay", true);
    w.m_InvisibleOverlay->SetEnabled(false);
    w.m_GreyOut = &AddImage(root, "grey out", true);
    w.m_GreyOut->SetColor(kGreyOutColour);
    w.m_GreyOut->SetEnabled(false);
    w.m_Pulse = &AddImage(root, "pulse", true);
    w.m_Pulse->SetEnabled(false);
    w.m_Outline = &AddImage(root, "low health", false);
    engine::RectTransform& outline = w.m_Outline->GetRect();
    outline.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The outline is centred and not stretched, so it does not follow the root's size;
    // ShowHealthPip resizes it whenever the sprite changes.
    outline.SetSizeDelta(kPipSize + kOutlineMargin);
    w.m_Outline->SetColor(kOutlineColour);
    if (!extraPip) {
        // The food overlays sit over the fill, under the grey-out copy.
        w.m_ShellFull = &AddImage(root, "beetle shell full", true);
        w.m_ShellEmpty = &AddImage(root, "beetle shell empty", true);
        w.m_Borscht = &AddImage(root, "borscht", true);
        for (engine::UiImage* image : {w.m_ShellFull, w.m_ShellEmpty, w.m_Borscht}) {
            // Each image moves to index 1 in turn and pushes the earlier ones up. The order ends
            // as pip, borscht, shell empty, shell full, invisible overlay, and then the rest.
            image->GetObject().SetSiblingIndex(1);
            image->SetEnabled(false);
        }
        w.shellFullSprite = Authored(values, "beetleVeravaOverlay_Full", "pip shell full");
        w.shellEmptySprite = Authored(values, "beetleVeravaOverlay_Empty", "pip shell empty");
        w.borschtSprite = Authored(values, "borschtPip", "pip borscht");
        AddTears(w, values);
    }
    if (extraPip) {
        // A food's extra pip shows its food's animation, which comes with the foods.
        w.m_Pip->SetEnabled(false);
        w.m_Outline->SetEnabled(false);
    }
    // An authored flag wins. Without one, ordinary pips get both properties and extra pips get
    // neither.
    if (values["CAN_BE_SHELL"].AsBool(!extraPip)) w.m_TemplateProperties |= static_cast<int32_t>(PP::CAN_BE_SHELL);
    if (values["CAN_BE_SMALL"].AsBool(!extraPip)) w.m_TemplateProperties |= static_cast<int32_t>(PP::CAN_BE_SMALL);
    w.invisibleOverlaySprite = Authored(values, "invisibleOverlaySprite", "pip invisible");
    w.invisibleOverlayShellSprite = Authored(values, "invisibleOverlayShellSprite", "pip invisible shell");
    w.outlineNormal = Authored(values, "outlineNormal", "pip outline");
    w.outlineSmall = Authored(values, "outlineSmall", "pip outline small");
    w.outlineBig = Authored(values, "outlineBig", "pip outline big");
    w.outlineBeetleVerava = Authored(values, "outlineBeetleVerava", "pip outline shell");
    w.outlineBeetleVeravaEmpty = Authored(values, "outlineBeetleVeravaEmpty", "pip outline shell empty");
    w.outlineVerava = Authored(values, "outlineVerava", "pip outline shield");
    w.outlineInvisible = Authored(values, "outlineInvisible", "");
}

// Gives one tears image its shake animations. The frame calls reorder the row while the shake
// plays, and the end call tells the owner that it is over. Both go through callbacks kept on the
// widget and looked up when the frame runs, so they can be set long after the object was built.
Animated& AddShake(HealthPipWidget& w, engine::UiImage& image, const engine::Value& values, bool full)
{
    Animated& anim = image.GetObject().AddComponent<Animated>();
    // At least five frames, because a call is attached to frame 4: an authored 3 becomes 5, and
    // 7.9 is cut to 7.
    const int frames = std::max(kLeftOnTopAgainFrame + 1, static_cast<int>(values["tearsShakeFrames"].AsFloat(kTearsShakeFrames)));
    const float fps = values["tearsShakeFps"].AsFloat(kTearsShakeFps);
    std::vector<std::string> names{"shake", "shake shell"};
    // The borscht shake exists only for a full pip; PlayTearsShake falls back to the plain one on
    // the empty image.
    if (full) names.emplace_back("shake borscht");
    for (const std::string& name : names) {
        Animated::ANIMATION a;
        a.name = name;
        a.fps = fps;
        a.loop = false;
        // The part of the name after "shake" is kept with its leading space, so "shake shell" on a
        // full pip gives "pip tears full shell" by default.
        const std::string sprite = Authored(values, full ? "tearsFullSprite" : "tearsEmptySprite",
                                            full ? "pip tears full" : "pip tears empty") +
                                   (name == "shake" ? "" : name.substr(5));
        for (int f = 0; f < frames; ++f) a.sprites.push_back(engine::SpriteLibrary::Get(sprite));
        anim.AddAnimation(std::move(a));
        // The callbacks capture this pointer by value. The animation lives on a child of the
        // widget's object, so the pointer has to stay valid as long as that child does.
        HealthPipWidget* widget = &w;
        auto order = [widget](bool leftOnTop) {
            return [widget, leftOnTop] {
                // Copied before the call, so the function being run survives if the call replaces
                // or clears the widget's callback.
                if (std::function<void(bool)> setOrder = widget->m_SetPipOrder) setOrder(leftOnTop);
            };
        };
        anim.SetAnimFrameDelegate(name, kLeftOnTopFrame, order(true));
        anim.SetAnimFrameDelegate(name, kRightOnTopFrame, order(false));
        anim.SetAnimFrameDelegate(name, kLeftOnTopAgainFrame, order(true));
        anim.SetEndOfAnimDelegate(name, [widget] {
            // A copy: the call may take this very pip away, and its callbacks with it.
            if (std::function<void()> end = widget->m_OnTearsShakeEnd) end();
        });
    }
    // Still until a shake starts: a stepping animation would run its frame calls on every pip.
    anim.SetEnabled(false);
    return anim;
}

// Adds the two tears overlays after the other images, so they draw over the fill, pulse and
// outline. Each has its own animation, and both start hidden until PlayTearsShake turns one on.
void AddTears(HealthPipWidget& w, const engine::Value& values)
{
    w.m_TearsEmpty = &AddImage(w.GetObject(), "tears overlay empty", true);
    w.m_TearsFull = &AddImage(w.GetObject(), "tears overlay full", true);
    w.m_TearsEmptyAnim = &AddShake(w, *w.m_TearsEmpty, values, false);
    w.m_TearsFullAnim = &AddShake(w, *w.m_TearsFull, values, true);
    w.m_TearsEmpty->SetEnabled(false);
    w.m_TearsFull->SetEnabled(false);
}

// The animations a food's extra pip plays on its first child, each a run of placeholder frames
// named after the animation; the ones that fill a pip play once and report their end.
void AddFoodAnimations(HealthPipWidget& w, const std::vector<std::string>& names, const std::vector<std::string>& once,
                       std::string_view spritePrefix, const engine::Value& values)
{
    // The animation sits on the pip image's own object, so the alpha and visibility that
    // ShowExtraPip sets apply to its frames.
    Animated& anim = w.m_Pip->GetObject().AddComponent<Animated>();
    // At least one frame, so an authored zero or negative count still leaves something to play.
    const int frames = std::max(1, static_cast<int>(values["frames"].AsFloat(4.0f)));
    const float fps = values["fps"].AsFloat(10.0f);
    for (const std::string& name : names) {
        Animated::ANIMATION a;
        a.name = name;
        a.fps = fps;
        const bool playsOnce = std::find(once.begin(), once.end(), name) != once.end();
        // rfind from position 0 tests for a prefix. With "4" in once, "2" loops, while "4" and
        // "spawn 2" play a single time.
        a.loop = !playsOnce && name.rfind("spawn", 0) != 0;
        const std::string sprite = std::string(spritePrefix) + " " + name;
        for (int f = 0; f < frames; ++f) a.sprites.push_back(engine::SpriteLibrary::Get(sprite));
        anim.AddAnimation(std::move(a));
        HealthPipWidget* widget = &w;
        anim.SetEndOfAnimDelegate(name, [widget, name] {
            // The name is captured by value because the loop variable is gone by the time the
            // animation ends; one owner callback can then tell the animations apart.
            if (std::function<void(std::string_view)> end = widget->m_OnAnimationEnd) end(name);
        });
    }
    w.m_FoodAnim = &anim;
}

// Turns the extra pip into a fungi or trifle pip. BuildPip must run first: it adds the widget
// fetched on the next line and the image that carries the animation, which it leaves disabled.
void BuildFoodPip(engine::SceneObject& root, const engine::Value& values, bool fungi)
{
    BuildPip(root, values, true);
    HealthPipWidget& w = *root.GetComponent<HealthPipWidget>();
    w.m_Pip->SetEnabled(true);
    std::vector<std::string> names;
    if (fungi) {
        for (const char* form : {"", "small ", "spawn ", "spawn small "}) {
            // Four forms with five counts each make twenty names, such as "spawn small 2". These
            // must match the m_Animation text of the pip exactly, or ShowExtraPip plays nothing.
            for (int count = 0; count <= 4; ++count) names.push_back(form + std::to_string(count));
        }
        AddFoodAnimations(w, names, {"4", "small 4"}, Authored(values, "spritePrefix", "fungi pip"), values);
    } else {
        for (int progress = 1; progress <= 6; ++progress) names.push_back(std::to_string(progress));
        // Set before any drawing, since ShowExtraPip looks up this template when a fill fails. The
        // fungi branch leaves it alone.
        w.m_FailEffectTemplate = Authored(values, "trifleFailEffectPrefab", HealthPipWidget::kTrifleFailTemplate);
        AddFoodAnimations(w, names, {"6"}, Authored(values, "spritePrefix", "trifle pip"), values);
    }
}

// A shield pip gets only its image and the grey-out copy, with no outline, pulse or food overlays.
// Its spawn animation goes into m_FoodAnim, the same slot the food pips use, and ShowVerava drives
// it from there.
void BuildVeravaPip(engine::SceneObject& root, const engine::Value& values)
{
    PlaceBottomLeft(engine::RectOf(root), kPipSize);
    HealthPipWidget& w = root.AddComponent<HealthPipWidget>();
    w.m_Pip = &AddImage(root, "image", true);
    w.m_GreyOut = &AddImage(root, "grey out", true);
    w.m_GreyOut->SetColor(kGreyOutColour);
    w.m_GreyOut->SetEnabled(false);
    Animated& anim = w.m_Pip->GetObject().AddComponent<Animated>();
    Animated::ANIMATION spawn;
    spawn.name = HealthPipVerava::kSpawnAnimation;
    spawn.fps = values["fps"].AsFloat(12.0f);
    spawn.loop = false;
    const std::string sprite = Authored(values, "sprite", "pip shield");
    const int frames = std::max(1, static_cast<int>(values["frames"].AsFloat(3.0f)));
    for (int f = 0; f < frames; ++f) spawn.sprites.push_back(engine::SpriteLibrary::Get(sprite));
    anim.AddAnimation(std::move(spawn));
    HealthPipWidget* widget = &w;
    anim.SetEndOfAnimDelegate(HealthPipVerava::kSpawnAnimation, [widget] {
        if (std::function<void(std::string_view)> end = widget->m_OnAnimationEnd) end(HealthPipVerava::kSpawnAnimation);
    });
    w.m_FoodAnim = &anim;
    // Gives the image its sprite right away, so it has something to show before the first spawn
    // animation plays.
    w.m_Pip->SetSprite(engine::SpriteLibrary::Get(sprite));
}

// The row has no size of its own and serves as an origin for its pips. The effect parent is its
// first child at this point; HealthPipGroupWidget::Show moves it above the pips once the group has
// an index for it.
void BuildGroup(engine::SceneObject& root, const engine::Value&)
{
    PlaceBottomLeft(engine::RectOf(root), {});
    HealthPipGroupWidget& g = root.AddComponent<HealthPipGroupWidget>();
    engine::SceneObject& effects = root.CreateChild("effect parent");
    PlaceBottomLeft(engine::RectOf(effects), {});
    g.m_EffectParent = &effects;
}

// Builds an image that HealthBarParticle then moves and fades. It is also the base for the trifle
// fail and shield break effects, which replace only the default sprite.
void BuildParticle(engine::SceneObject& root, const engine::Value& values)
{
    engine::RectTransform& rt = engine::RectOf(root);
    rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    engine::UiImage& image = root.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    image.SetSprite(engine::SpriteLibrary::Get(Authored(values, "sprite", kZirovemareSprite)));
    image.SetNativeSize();
    HealthBarParticle& p = root.AddComponent<HealthBarParticle>();
    // The component's own default is passed as the fallback, so a missing value changes nothing.
    p.m_LifeSeconds = values["m_LifeSeconds"].AsFloat(p.m_LifeSeconds);
    p.m_RiseUnitsPerSecond = values["m_RiseUnitsPerSecond"].AsFloat(p.m_RiseUnitsPerSecond);
}

// NORMAL leaves the switch and shares the final return, which also covers a value outside the
// enum.
const std::string& OutlineSprite(const HealthPipWidget& w, OT type)
{
    switch (type) {
    case OT::SMALL: return w.outlineSmall;
    case OT::BIG: return w.outlineBig;
    case OT::BEETLE_VERAVA: return w.outlineBeetleVerava;
    case OT::BEETLE_VERAVA_EMPTY: return w.outlineBeetleVeravaEmpty;
    case OT::VERAVA: return w.outlineVerava;
    case OT::NONE: return w.outlineInvisible;
    case OT::NORMAL: break;
    }
    return w.outlineNormal;
}
} // namespace

// Has to run before any of these names is instantiated. The pip builders share code through a
// flag, which the small lambdas fill in to match the signature the registry expects.
void HealthPipWidget::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildPip(root, v, false); });
    engine::Templates::Register(std::string(kExtraPipTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildPip(root, v, true); });
    engine::Templates::Register(std::string(HealthPipGroupWidget::kTemplate), BuildGroup);
    engine::Templates::Register(std::string(HealthBarParticle::kZirovemareTemplate), BuildParticle);
    engine::Templates::Register(std::string(kFungiPipTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildFoodPip(root, v, true); });
    engine::Templates::Register(std::string(kTriflePipTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildFoodPip(root, v, false); });
    engine::Templates::Register(std::string(kVeravaPipTemplate), BuildVeravaPip);
    engine::Templates::Register(std::string(kTrifleFailTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildParticle(root, v);
        // BuildParticle has already put in the zirovemare sprite when none was authored, so it is
        // swapped here. The size must be taken again, because it still belongs to the replaced
        // sprite.
        if (v["sprite"].IsNull()) {
            auto* image = root.GetComponent<engine::UiImage>();
            image->SetSprite(engine::SpriteLibrary::Get("trifle fail"));
            image->SetNativeSize();
        }
    });
    engine::Templates::Register(std::string(kVeravaBreakTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildParticle(root, v);
        if (v["sprite"].IsNull()) {
            auto* image = root.GetComponent<engine::UiImage>();
            image->SetSprite(engine::SpriteLibrary::Get("verava break"));
            image->SetNativeSize();
        }
    });
}

// An empty name clears the sprite. An enabled image without a sprite draws as a plain box, so
// callers that can pass an empty name must disable the image as well.
void HealthPipWidget::ShowSprite(engine::UiImage& image, const std::string& sprite)
{
    image.SetSprite(sprite.empty() ? nullptr : engine::SpriteLibrary::Get(sprite));
}

// Starts the shake on the overlay that matches the pip's fill. Pips built without tears return at
// once, and no end callback follows from that call, so a caller must not wait for one.
void HealthPipWidget::PlayTearsShake(bool full, std::string_view animation)
{
    if (!m_TearsFull || !m_TearsEmpty) return;
    // Both overlays are cleared first, so a shake still running on the other image cannot stay
    // visible or keep swapping the row's order.
    HideTears();
    engine::UiImage& image = full ? *m_TearsFull : *m_TearsEmpty;
    Animated& anim = full ? *m_TearsFullAnim : *m_TearsEmptyAnim;
    image.SetEnabled(true);
    anim.SetEnabled(true);
    // Asking for "shake borscht" on the empty image plays "shake", since that animation was added
    // to the full one only.
    anim.PlayAnimation(anim.HasAnimation(animation) ? animation : std::string_view("shake"), true);
}

void HealthPipWidget::HideTears()
{
    for (engine::UiImage* image : {m_TearsEmpty, m_TearsFull}) {
        if (image) image->SetEnabled(false);
    }
    // Hiding the image is not enough: an enabled animation would go on making its frame calls, and
    // IsTearsShaking would still answer true.
    for (Animated* anim : {m_TearsEmptyAnim, m_TearsFullAnim}) {
        if (anim) anim->SetEnabled(false);
    }
}

// Reads the enabled flags that PlayTearsShake and HideTears set, not the frame being played.
bool HealthPipWidget::IsTearsShaking() const
{
    return (m_TearsFullAnim && m_TearsFullAnim->IsEnabled()) || (m_TearsEmptyAnim && m_TearsEmptyAnim->IsEnabled());
}

// Clears what the previous pip left on the object before another one uses it. The remembered
// sprite names stay, because the images still hold those sprites.
void HealthPipWidget::ResetForReuse()
{
    StopAllRoutines();
    // No pip has -1 plays as long as its count starts at zero or above, so the first animation of
    // the next pip counts as new.
    m_ShownPlays = -1;
    m_ShownFailEffects = 0;
    HideTears();
    // ShowHealthPip sets this alpha only for a boss alpha of zero or more, so a leftover fade
    // would otherwise remain.
    if (m_Pip) m_Pip->SetAlpha(1.0f);
    if (m_InvisibleOverlay) m_InvisibleOverlay->SetAlpha(1.0f);
    engine::RectOf(GetObject()).SetAnchoredPosition({});
}

// Copies one pip's state onto its object. The type-specific method must come before the grey-out,
// which reads the enabled flags and sprites that method sets. A negative bossAlpha means the pip
// image keeps the alpha it has.
void HealthPipWidget::Show(const HealthPipBase& pip, float bossAlpha)
{
    engine::RectTransform& rt = engine::RectOf(GetObject());
    rt.SetAnchoredPosition(pip.m_LocalPosition);
    GetObject().SetLocalScale(engine::Vec2{pip.m_Scale, pip.m_Scale});
    // Reordering affects the siblings too, so it is done only when the index really differs.
    if (GetObject().SiblingIndex() != pip.m_SiblingIndex) GetObject().SetSiblingIndex(pip.m_SiblingIndex);
    if (const auto* health = dynamic_cast<const HealthPip*>(&pip)) ShowHealthPip(*health, bossAlpha);
    else if (const auto* extra = dynamic_cast<const HealthPipExtraPip*>(&pip)) ShowExtraPip(*extra);
    else if (const auto* shield = dynamic_cast<const HealthPipVerava*>(&pip)) ShowVerava(*shield);
    if (!m_GreyOut) return;

    // The grey-out copies whatever the pip shows.
    const engine::UiImage* source = m_Pip;
    // The first enabled overlay replaces the pip image as the source. ShowFoodOverlays turns its
    // images off while the bar is invisible and picks at most one of them otherwise, so no two
    // compete here.
    for (const engine::UiImage* overlay : {m_InvisibleOverlay, m_ShellFull, m_ShellEmpty, m_Borscht}) {
        if (overlay && overlay->IsEnabled()) {
            source = overlay;
            break;
        }
    }
    // A source that is hidden or has no sprite gives no copy, which would otherwise draw as a
    // plain box.
    const bool shown = pip.greyOut.m_Enabled && source && source->IsEnabled() && source->GetSprite();
    m_GreyOut->SetEnabled(shown);
    if (shown) {
        if (m_GreyOut->GetSprite() != source->GetSprite()) m_GreyOut->SetSprite(source->GetSprite());
        m_GreyOut->SetAlpha(pip.greyOut.m_Alpha);
    }
}

// The pip's counters act as requests: a count different from the remembered one means something
// new to play, so calling this every frame does not restart anything.
void HealthPipWidget::ShowExtraPip(const HealthPipExtraPip& pip)
{
    if (!m_FoodAnim || !m_Pip) return;
    // Each failed trifle fill bursts once over the pip.
    if (pip.m_FailEffects > m_ShownFailEffects) {
        // Catches up with the whole count at once, so two failures between calls give one burst.
        // It is stored before the template check, so a missing template does not bring the request
        // back.
        m_ShownFailEffects = pip.m_FailEffects;
        if (!m_FailEffectTemplate.empty() && engine::Templates::Has(m_FailEffectTemplate)) {
            engine::SceneObject& burst = engine::Templates::Instantiate(m_FailEffectTemplate, {}, &GetObject());
            engine::RectOf(burst).SetAnchoredPosition(kTrifleFailOffset);
            burst.SetLocalScale(engine::Vec2{1.0f, 1.0f});
        }
    }
    m_Pip->SetEnabled(pip.m_Visible);
    m_Pip->SetAlpha(pip.m_Alpha);
    // An empty name returns without storing the count, so the same request still plays once the
    // name is filled in. An unknown name is stored first and is not tried again.
    if (pip.m_AnimationPlays == m_ShownPlays || pip.m_Animation.empty()) return;
    m_ShownPlays = pip.m_AnimationPlays;
    if (!m_FoodAnim->HasAnimation(pip.m_Animation)) return;
    // A size change keeps the frame it was on.
    const int frame = m_FoodAnim->GetCurrentFrame();
    m_FoodAnim->PlayAnimation(pip.m_Animation, true);
    if (pip.m_AnimationFrame == HealthPipExtraPip::kSameFrame) m_FoodAnim->SetCurrentFrame(frame);
}

void HealthPipWidget::ShowVerava(const HealthPipVerava& pip)
{
    engine::RectTransform& rt = engine::RectOf(GetObject());
    // Replaces the position Show has just set, adding the height left in the slide; at offset zero
    // the two are equal.
    rt.SetAnchoredPosition(pip.m_LocalPosition + engine::Vec2{0.0f, pip.m_SlideOffsetY});
    if (!m_Pip) return;
    m_Pip->SetEnabled(pip.m_ImageShown);
    m_Pip->SetAlpha(pip.m_ImageAlpha);
    if (!m_FoodAnim || pip.m_SpawnPlays == m_ShownPlays) return;
    m_ShownPlays = pip.m_SpawnPlays;
    m_FoodAnim->PlayAnimation(HealthPipVerava::kSpawnAnimation, true);
    // The animation is started even when only its end is wanted, because the frame can be set only
    // on the current one. With the default three frames it jumps to frame 2 and stops there.
    if (pip.m_SpawnAtEnd) {
        const Animated::ANIMATION* spawn = m_FoodAnim->GetAnimation(HealthPipVerava::kSpawnAnimation);
        if (spawn && spawn->FrameCount() > 0) m_FoodAnim->SetCurrentFrame(spawn->FrameCount() - 1);
        m_FoodAnim->StopCurrentAnimation();
    }
}

void HealthPipWidget::ShowFoodOverlays(const HealthPip& pip)
{
    if (!m_ShellFull) return;
    const HealthBar* bar = pip.m_HealthBar;
    using BP = HealthBar::PROPERTY;
    // Without a bar nothing is drawn, and the short circuit keeps the later bar calls from reading
    // a null pointer.
    const bool drawn = bar && !pip.HasProperty(PP::NO_GRAPHICS) && !bar->HasProperty(BP::BLOCK_DEATH) &&
                       !bar->HasProperty(BP::INVISIBLE);
    const int32_t health = StageController::Health();
    const bool shell = drawn && bar->HasProperty(BP::SHELL);
    // Index counts from zero: with health 2, the pips at 0 and 1 are full and the one at 2 is
    // empty.
    const bool empty = health < pip.Index + 1;
    m_ShellFull->SetEnabled(shell && !empty);
    m_ShellEmpty->SetEnabled(shell && empty);
    if (shell) {
        engine::UiImage& image = empty ? *m_ShellEmpty : *m_ShellFull;
        const std::string& name = empty ? shellEmptySprite
                                        : (bar->HasProperty(BP::BLUE) ? shellFullSprite + " blue" : shellFullSprite);
        // The name is compared with the sprite in place, so the library is asked again only when
        // the shell changes, for example on gaining the blue variant.
        if (!image.GetSprite() || image.GetSprite()->name != name) ShowSprite(image, name);
    }
    const bool borscht = drawn && !shell && bar->HasProperty(BP::BLUE);
    m_Borscht->SetEnabled(borscht);
    if (borscht) {
        // The division is kept from meeting zero by treating a per-pip value below 1 as 1.
        const float inPips = static_cast<float>(health) / static_cast<float>(std::max(bar->m_CurHealthPerPip, 1));
        // Health left after this pip, in pips. With health 5 at 2 per pip, which is 2.5 pips,
        // index 1 gives 0.5 and " two", index 2 gives -0.5 and " one", and index 3 gives -1.5 and
        // " zero".
        const float f = inPips - static_cast<float>(pip.Index + 1);
        const std::string name = borschtSprite + (f >= 0.0f ? " two" : f >= -0.5f ? " one" : " zero");
        if (!m_Borscht->GetSprite() || m_Borscht->GetSprite()->name != name) ShowSprite(*m_Borscht, name);
    }
}

// Draws an ordinary pip in layers: food overlays, fill, invisible overlay, pulse and outline. Each
// layer's sprite is looked up again only when its name changes, while visibility and alpha are set
// on every call.
void HealthPipWidget::ShowHealthPip(const HealthPip& pip, float bossAlpha)
{
    ShowFoodOverlays(pip);
    if (pip.m_Sprite != m_ShownSprite) {
        m_ShownSprite = pip.m_Sprite;
        ShowSprite(*m_Pip, m_ShownSprite);
        if (const engine::SpritePtr& s = m_Pip->GetSprite()) {
            const engine::Vec2 size{s->rect.width, s->rect.height};
            // The root takes the sprite's size and the stretched images follow it; the outline has
            // to be resized separately.
            engine::RectOf(GetObject()).SetSizeDelta(size);
            m_Outline->GetRect().SetSizeDelta(size + kOutlineMargin);
        }
    }
    // An unnamed sprite (a short array) draws nothing rather than a plain box.
    m_Pip->SetEnabled(pip.m_FillShown && !m_ShownSprite.empty());
    if (bossAlpha >= 0.0f) m_Pip->SetAlpha(bossAlpha);

    const HealthBar* bar = pip.m_HealthBar;
    const bool invisible = bar && bar->HasProperty(HealthBar::PROPERTY::INVISIBLE) &&
                           !pip.HasProperty(PP::NO_GRAPHICS) && !bar->HasProperty(HealthBar::PROPERTY::BLOCK_DEATH);
    m_InvisibleOverlay->SetEnabled(invisible);
    if (invisible) {
        // The shell has its own invisible overlay, and comparing names also catches gaining or
        // losing the shell while invisible.
        const bool shell = bar->HasProperty(HealthBar::PROPERTY::SHELL);
        const std::string& s = shell ? invisibleOverlayShellSprite : invisibleOverlaySprite;
        if (s != m_ShownInvisible) {
            m_ShownInvisible = s;
            ShowSprite(*m_InvisibleOverlay, s);
        }
    }

    const HealthPipPulse* pulse = pip.m_Pulse.get();
    const bool pulsing = pulse && pulse->m_Active;
    m_Pulse->SetEnabled(pulsing);
    if (pulsing) {
        if (pulse->m_OverlaySprite != m_ShownPulse) {
            m_ShownPulse = pulse->m_OverlaySprite;
            ShowSprite(*m_Pulse, m_ShownPulse);
        }
        // White with the shared pulse's alpha, so only the transparency of the sprite changes over
        // a cycle.
        m_Pulse->SetColor({1.0f, 1.0f, 1.0f, pulse->m_OverlayAlpha});
    }

    // Boss pips show no outline, and their flash does not advance either.
    const bool outlined = !pip.lowHealth.IsBoss();
    m_Outline->SetEnabled(outlined);
    if (outlined) {
        const std::string& s = OutlineSprite(*this, pip.lowHealth.OverlayType());
        if (s != m_ShownOutline) {
            m_ShownOutline = s;
            ShowSprite(*m_Outline, m_ShownOutline);
        }
        // Without an outline sprite nothing is drawn, not a red box.
        if (m_ShownOutline.empty()) m_Outline->SetEnabled(false);
        m_Outline->SetAlpha(pip.lowHealth.Alpha());
    }
}

// Moves the row to the position its group has reached; the pips and effects are children and move
// with it.
void HealthPipGroupWidget::Show(const HealthPipGroup& group)
{
    engine::RectOf(GetObject()).SetAnchoredPosition(group.m_AnchoredPosition);
    if (GetObject().SiblingIndex() != group.m_SiblingIndex) GetObject().SetSiblingIndex(group.m_SiblingIndex);
    // Adding or reordering pips can shift the effect parent, so its index is checked on each call
    // to keep effects on top.
    if (m_EffectParent && m_EffectParent->SiblingIndex() != group.m_EffectParentIndex) {
        m_EffectParent->SetSiblingIndex(group.m_EffectParentIndex);
    }
}

// Rises and fades by unscaled time, so a changed time scale does not slow it, but a paused stage
// holds it still. With no stage at all it keeps running.
void HealthBarParticle::OnUpdate()
{
    IStageLink* stage = StageLink::Current();
    if (stage && stage->IsPaused()) return;
    const float dt = static_cast<float>(engine::Time::UnscaledDeltaTime());
    m_Elapsed += dt;
    engine::RectTransform& rt = engine::RectOf(GetObject());
    rt.SetAnchoredPosition(rt.AnchoredPosition() + engine::Vec2{0.0f, m_RiseUnitsPerSecond * dt});
    if (auto* image = GetObject().GetComponent<engine::UiImage>()) {
        // The alpha falls in a straight line: a quarter of the way through its life it is 0.75.
        // The clamp keeps a long last frame from taking it below zero.
        image->SetAlpha(1.0f - std::min(m_Elapsed / m_LifeSeconds, 1.0f));
    }
    // Done last, because the lines above still use the object.
    if (m_Elapsed >= m_LifeSeconds) engine::Destroy(&GetObject());
}
