/*
 * Builds a screen canvas in code and runs the timed flashes that change what it shows.
 * BuildCanvas, registered as a template, creates the layers, pictures, mist and text line and
 * leaves handles to them in the component, whose methods look them up on use and skip those that
 * come back null. ShowVortex, EndFlash and GemCollectCor are routines built on FadeScreen; the
 * first and last swap layers, vortex and mist while the screen is fully covered. Layer intensities
 * live in the layers' materials, and the foreground's negative is passed on to the globe's
 * tentacles while a sequence plays.
 */
#include "story/snowglobe/SnowGlobeEffects.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "story/snowglobe/SnowGlobeShader.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/StageName.hpp"

namespace {
// FadeScreen adds this once per fixed step, so it has to match the engine's step for fade
// durations to be real seconds.
constexpr float kFixedStepSeconds = 0.02f;
constexpr std::string_view kFlashSound = "snow globe flash";
constexpr std::string_view kGemCollectSound1 = "snow globe gem collect 1";
constexpr std::string_view kGemCollectSound2 = "snow globe gem collect 2";
constexpr float kVortexShake = 20.0f;
constexpr std::string_view kVictorySound = "victory new";
constexpr float kVictoryVolume = 0.85f;
constexpr int kNoteGap = 8, kNotePriority = 128;
constexpr float kVortexAboveFloor = 16.0f;
constexpr float kPersistentMistAlpha = 0.5f;
constexpr int kVortexPictureSize = 256;
constexpr float kMistH = 96.0f;
constexpr float kMistOverhang = 64.0f;
// The placeholder mist is one flat band: thin enough for the arena to read through it.
constexpr float kMistPictureAlpha = 0.35f;
// Under the band, a low opaque strip hides the floor's edge in the vortex view.
constexpr float kMistSolidH = 16.0f;
// Equals the width in kPlayerLayerSize; the centring in SetLayersActive is right only while the
// two agree.
constexpr float kLayerWideView = 512.0f;

engine::SpritePtr CanvasPlaceholder(std::string_view name, int w, int h, engine::PlaceholderShape shape, engine::Color colour)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    desc.hasColor = true;
    desc.color = colour;
    desc.shape = shape;
    return engine::SpriteLibrary::Get(name, desc);
}

// A deep violet swirl, darkest at its eye, fading out towards its rim; made once when first drawn.
engine::SpritePtr VortexPicture()
{
    static const engine::SpritePtr sprite = [] {
        const int n = kVortexPictureSize;
        // Captures n by value because the fill can run after this initialiser has returned. px is
        // addressed as rows of n pixels with four bytes each.
        auto texture = engine::Texture::CreatePending(n, n, [n](std::vector<uint8_t>& px) {
            const float half = static_cast<float>(n) * 0.5f;
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    // Maps the pixel's centre to -1..1 across the picture: with n = 256, x = 0
                    // gives (0.5 - 128) / 128, about -0.996. That makes r reach 1 on the circle
                    // touching the edges.
                    const float dx = (static_cast<float>(x) + 0.5f - half) / half;
                    const float dy = (static_cast<float>(y) + 0.5f - half) / half;
                    const float r = std::sqrt(dx * dx + dy * dy);
                    // Pixels outside the circle keep what the buffer held on entry. The skip also
                    // keeps 1 - r positive for the square root below.
                    if (r >= 1.0f) continue;
                    // Three arms, twisted further the larger r gets, as a wave from 0 to 1. The
                    // factor on the angle must stay a whole number, or a seam would show where
                    // atan2 jumps from pi to -pi.
                    const float arms = 0.5f + 0.5f * std::sin(3.0f * std::atan2(dy, dx) + 9.0f * r);
                    // The square root fades the rim while the arms vary the strength from 0.45 to
                    // 1: at r = 0.75 alpha lies between 0.225 and 0.5.
                    const float a = std::sqrt(1.0f - r) * (0.45f + 0.55f * arms);
                    uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)) * 4];
                    // The largest results are 130, 38 and 180 for the three colour bytes, so the
                    // casts cannot overflow. Raising the factors must keep each sum within 255.
                    p[0] = static_cast<uint8_t>(40.0f + 90.0f * arms * r);
                    p[1] = static_cast<uint8_t>(8.0f + 30.0f * arms * r);
                    p[2] = static_cast<uint8_t>(70.0f + 110.0f * arms);
                    p[3] = static_cast<uint8_t>(255.0f * std::clamp(a, 0.0f, 1.0f));
                }
            }
        });
        texture->SetName("story/snow globe vortex");
        return engine::Sprite::Create(texture);
    }();
    return sprite;
}

// A white glow fading to nothing at its rim.
engine::SpritePtr RadialGradientPicture()
{
    static const engine::SpritePtr sprite = [] {
        const int n = kVortexPictureSize / 2;
        auto texture = engine::Texture::CreatePending(n, n, [n](std::vector<uint8_t>& px) {
            const float half = static_cast<float>(n) * 0.5f;
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    const float dx = (static_cast<float>(x) + 0.5f - half) / half;
                    const float dy = (static_cast<float>(y) + 0.5f - half) / half;
                    // Clamped instead of skipped, so the corners are written too, as white with
                    // alpha 0.
                    const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                    uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)) * 4];
                    p[0] = p[1] = p[2] = 255;
                    // Squaring makes the glow fall off quickly: halfway out, at r = 0.5, alpha is
                    // 255 * 0.25, stored as 63.
                    p[3] = static_cast<uint8_t>(255.0f * (1.0f - r) * (1.0f - r));
                }
            }
        });
        texture->SetName("story/snow globe radial gradient");
        return engine::Sprite::Create(texture);
    }();
    return sprite;
}

// Anchors the rectangle to the canvas's lower left corner, so every later anchored position counts
// from there. The pivot decides which point of the rectangle lands on it: the corner for layers
// and mist, the centre for pictures.
engine::RectTransform& CornerRect(engine::SceneObject& o, engine::Vec2 size, engine::Vec2 pivot)
{
    engine::RectTransform& r = engine::RectOf(o);
    r.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    r.SetPivot(pivot);
    r.SetAnchoredPosition({0.0f, 0.0f});
    r.SetSizeDelta(size);
    return r;
}

engine::RawImage& AddLayer(engine::SceneObject& screen, std::string_view name, engine::Vec2 size, const engine::TexturePtr& target)
{
    engine::SceneObject& o = screen.CreateChild(std::string(name));
    CornerRect(o, size, {0.0f, 0.0f});
    engine::RawImage& image = o.AddComponent<engine::RawImage>();
    image.SetRaycastTarget(false);
    image.SetTexture(target);
    // Its own material: the two layers' intensities move apart.
    image.SetMaterial(SnowGlobeShader::CreateMaterial(name));
    o.SetActive(false);
    return image;
}

// The component sits on root and the drawn objects under one child. Since creation order decides
// what covers what, a new picture has to be created at its place in the sequence.
void BuildCanvas(engine::SceneObject& root, const engine::Value&)
{
    SnowGlobeEffects& effects = root.AddComponent<SnowGlobeEffects>();
    engine::SceneObject& screen = root.CreateChild("snow globe screen");
    screen.AddComponent<engine::Canvas>().SetSortingOrder(SnowGlobeEffects::kCanvasOrder);
    screen.AddComponent<engine::CanvasScaler>();
    engine::RectOf(screen);
    effects.screen = engine::MakeHandle(&screen);
    // Drawn in this order: the room as the foreground camera sees it, the vortex, the jewel's glow,
    // what stands on the player layer, the mist, the text line.
    effects.layer_foreground = &AddLayer(screen, "layer_foreground", SnowGlobeEffects::kForegroundLayerSize,
                                         SnowGlobeSequencePlayer::ForegroundTarget());
    // A centred picture, hidden until its step shows it.
    const auto addPicture = [&screen](const char* name, engine::Vec2 size, auto sprite) {
        engine::SceneObject& o = screen.CreateChild(name);
        CornerRect(o, size, {0.5f, 0.5f});
        auto& image = o.AddComponent<engine::UiImage>();
        image.SetSprite(sprite);
        image.SetRaycastTarget(false);
        o.SetActive(false);
        return engine::MakeHandle(&o);
    };
    effects.vortex = addPicture("vortex", SnowGlobeEffects::kVortexSize, VortexPicture());
    effects.radialGradient = addPicture("radialGradient", SnowGlobeEffects::kRadialGradientSize, RadialGradientPicture());
    effects.layer_player = &AddLayer(screen, "layer_player", SnowGlobeEffects::kPlayerLayerSize,
                                     SnowGlobeSequencePlayer::PlayerTarget());
    // A camera's picture is cleared opaque: the player camera clears to the key colour, which
    // this layer leaves out, so the room shows around the hero and the globe.
    effects.layer_player->GetMaterial()->SetColor(SnowGlobeShader::kKeyColor, SnowGlobeShader::kPlayerCameraClear);
    // Switched on for this layer alone, which works because AddLayer gives each layer its own
    // material; the foreground layer shows its room whole.
    effects.layer_player->GetMaterial()->SetFloat(SnowGlobeShader::kKeyOn, 1.0f);
    engine::SceneObject& mist = screen.CreateChild("mist");
    // Only a starting width, 704 units: PlaceMist replaces it with one based on the real view and
    // keeps the height given here.
    CornerRect(mist, {2.0f * 320.0f + kMistOverhang, kMistH}, {0.0f, 0.0f});
    auto& mistImage = mist.AddComponent<engine::UiImage>();
    mistImage.SetSprite(CanvasPlaceholder("story/snow globe mist", 64, 16, engine::PlaceholderShape::SQUARE,
                                          engine::Color{0.85f, 0.9f, 1.0f, 1.0f}));
    mistImage.SetColor(engine::Color{1.0f, 1.0f, 1.0f, kMistPictureAlpha});
    mistImage.SetRaycastTarget(false);
    mist.SetActive(false);
    effects.mist = engine::MakeHandle(&mist);
    engine::SceneObject& solid = screen.CreateChild("mistSolid");
    CornerRect(solid, {2.0f * 320.0f + kMistOverhang, kMistSolidH}, {0.0f, 0.0f});
    auto& solidImage = solid.AddComponent<engine::UiImage>();
    solidImage.SetSprite(mistImage.GetSprite());   // the band's picture, opaque
    solidImage.SetRaycastTarget(false);
    solid.SetActive(false);
    effects.mistSolid = engine::MakeHandle(&solid);
    // The globe's outline over the room; the end flash puts it away.
    effects.snowGlobeSilhouette = addPicture("snowGlobeSilhouette", SnowGlobeEffects::kSilhouetteSize,
                                             CanvasPlaceholder("story/snow globe silhouette", 32, 32,
                                                               engine::PlaceholderShape::ROUND,
                                                               engine::Color{0.1f, 0.05f, 0.2f, 1.0f}));
    StageName& text = StageName::Build(screen);
    text.GetObject().SetName("snowGlobeText");
    effects.snowGlobeText = &text;
}

// The fade is the cutscene player's screen, not part of this canvas. It lies above the canvas,
// which is what lets the routines below swap pictures behind it.
void SetFade(engine::Color colour, float alpha, bool shown) { InGameCutscenePlayer::SetCutsceneScreenFade(colour, alpha, shown); }

// The pointer is borrowed from the image, so use it at once and don't store it. It is null without
// an image or a material.
engine::Material* MaterialOf(engine::RawImage* image) { return image ? image->GetMaterial().get() : nullptr; }

} // namespace

void SnowGlobeEffects::RegisterTemplate()
{
    // The check makes repeated calls harmless: the first registration stands.
    if (!engine::Templates::Has(kTemplateName)) engine::Templates::Register(std::string(kTemplateName), BuildCanvas);
}

float SnowGlobeEffects::ViewWidth()
{
    const CameraController* camera = CameraController::Instance();
    // WIDTH is half the view. The 0 returned without a controller leaves the player layer
    // unshifted and the mist only as wide as its overhang.
    return camera ? 2.0f * camera->WIDTH : 0.0f;
}

void SnowGlobeEffects::OnStart()
{
    // The same canvas units as the in-game canvas, so both speak of the same points.
    engine::SceneObject* s = screen.Get();
    auto* scaler = s ? s->GetComponent<engine::CanvasScaler>() : nullptr;
    if (!scaler) return;
    engine::Vec2 reference{};
    if (const UICanvas* ui = UICanvas::UI()) reference = ui->ReferenceResolution();
    // Falls back to the camera's full view when there is no in-game canvas or its reference is not
    // positive on both axes. If that gives nothing either, the scaler keeps its default mode.
    if ((reference.x <= 0.0f || reference.y <= 0.0f) && CameraController::Instance()) {
        reference = {2.0f * CameraController::Instance()->WIDTH, 2.0f * CameraController::Instance()->HEIGHT};
    }
    if (reference.x > 0.0f && reference.y > 0.0f) {
        scaler->SetMode(engine::CanvasScaler::Mode::SCALE_WITH_SCREEN_SIZE);
        scaler->SetReferenceResolution(reference);
    }
}

engine::RawImage* SnowGlobeEffects::GetImage(LAYER layer) const
{
    return layer == LAYER::FOREGROUND ? layer_foreground.Get() : layer_player.Get();
}

StageName* SnowGlobeEffects::SnowGlobeText() const { return snowGlobeText.Get(); }

void SnowGlobeEffects::SetLayersActive(bool withMist)
{
    m_LayersActive = true;
    for (LAYER layer : {LAYER::FOREGROUND, LAYER::PLAYER}) {
        if (engine::RawImage* image = GetImage(layer)) image->GetObject().SetActive(true);
    }
    // Clears both intensities on both layers, so TurnOnVortex has to come after this method;
    // called before it, the vortex's negative would be wiped.
    ResetShaderIntensities();
    if (engine::RawImage* fg = GetImage(LAYER::FOREGROUND)) engine::RectOf(fg->GetObject()).SetSizeDelta(kForegroundLayerSize);
    if (engine::RawImage* pl = GetImage(LAYER::PLAYER)) {
        engine::RectTransform& r = engine::RectOf(pl->GetObject());
        r.SetSizeDelta(kPlayerLayerSize);
        // The player camera's picture is as wide as its target; on a wider view it is centred.
        const float view = ViewWidth();
        // A 640-wide view gives floor(128 / 2) = 64, so the layer covers 64 to 576. Views of 512
        // or less start at 0, and the floor keeps the shift whole.
        const float shift = view > kLayerWideView ? std::floor((view - kLayerWideView) / 2.0f) : 0.0f;
        r.SetAnchoredPosition({shift, 0.0f});
    }
    if (engine::SceneObject* v = vortex.Get()) engine::RectOf(*v).SetSizeDelta(kVortexSize);
    // Passing false leaves the mist as it is; it does not hide it.
    if (withMist) ToggleMist(true);
}

// Takes the mist down with the layers but leaves the vortex and the radial glow alone, so a caller
// that showed those must also turn them off.
void SnowGlobeEffects::SetLayersInactive()
{
    m_LayersActive = false;
    for (LAYER layer : {LAYER::FOREGROUND, LAYER::PLAYER}) {
        if (engine::RawImage* image = GetImage(layer)) image->GetObject().SetActive(false);
    }
    ToggleMist(false);
    ResetShaderIntensities();
}

void SnowGlobeEffects::ResetShaderIntensities()
{
    for (LAYER layer : {LAYER::FOREGROUND, LAYER::PLAYER}) {
        SetLayerTintIntensity(layer, 0.0f);
        SetLayerInverseIntensity(layer, 0.0f);
    }
}

void SnowGlobeEffects::SetLayerTintIntensity(LAYER layer, float value)
{
    if (engine::Material* m = MaterialOf(GetImage(layer))) m->SetFloat(SnowGlobeShader::kTintIntensity, value);
}

void SnowGlobeEffects::SetLayerInverseIntensity(LAYER layer, float value)
{
    if (engine::Material* m = MaterialOf(GetImage(layer))) m->SetFloat(SnowGlobeShader::kInverseIntensity, value);
    // The tentacles behind the globe turn with the room they stand in.
    if (layer != LAYER::FOREGROUND) return;
    // The globe is reached only while a sequence plays. Resets pass through here as well, so
    // setting the foreground back to 0 also turns the tentacles back.
    const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    if (SnowGlobe* globe = player && player->IsPlaying() ? player->Objects() : nullptr) globe->SetTentacleInverseIntensity(value);
}

float SnowGlobeEffects::LayerTintIntensity(LAYER layer) const
{
    const engine::Material* m = MaterialOf(GetImage(layer));
    // The material is the only store for this value, so a missing layer reads the same as an
    // untinted one.
    return m ? m->GetFloat(SnowGlobeShader::kTintIntensity) : 0.0f;
}

float SnowGlobeEffects::LayerInverseIntensity(LAYER layer) const
{
    const engine::Material* m = MaterialOf(GetImage(layer));
    return m ? m->GetFloat(SnowGlobeShader::kInverseIntensity) : 0.0f;
}

void SnowGlobeEffects::ToggleMist(bool on)
{
    // Set even if the objects are gone, as OnLateUpdate goes by this flag. The mist's alpha is
    // untouched here; callers set it separately.
    m_MistShown = on;
    if (engine::SceneObject* solid = mistSolid.Get()) solid->SetActive(on);
    engine::SceneObject* m = mist.Get();
    if (!m) return;
    m->SetActive(on);
    if (on) PlaceMist();
}

void SnowGlobeEffects::PlaceMist()
{
    // Along the bottom of the view, a little wider than it on both sides.
    for (engine::SceneObject* m : {mist.Get(), mistSolid.Get()}) {
        if (!m) continue;
        engine::RectTransform& r = engine::RectOf(*m);
        // Keeps each strip's own height and changes only its width: a 640-wide view gives 704
        // units starting at -32, which is 32 over on either side.
        r.SetSizeDelta({ViewWidth() + kMistOverhang, r.SizeDelta().y});
        r.SetAnchoredPosition({-kMistOverhang / 2.0f, 0.0f});
    }
}

void SnowGlobeEffects::OnLateUpdate()
{
    // Repeated while the mist shows, so a change in the view's width reaches it.
    if (m_MistShown) PlaceMist();
}

void SnowGlobeEffects::SetMistAlpha(float a)
{
    m_MistAlpha = a;
    engine::SceneObject* m = mist.Get();
    if (auto* image = m ? m->GetComponent<engine::UiImage>() : nullptr) {
        engine::Color c = image->GetColor();
        // The band is thinned further while the solid strip below takes the value as given: 0.5
        // makes the band 0.175 and the strip 0.5. m_MistAlpha holds the unscaled value.
        c.a = a * kMistPictureAlpha;
        image->SetColor(c);
    }
    engine::SceneObject* solid = mistSolid.Get();
    if (auto* image = solid ? solid->GetComponent<engine::UiImage>() : nullptr) {
        engine::Color c = image->GetColor();
        c.a = a;
        image->SetColor(c);
    }
}

void SnowGlobeEffects::SetMistAlphaFromFlashCount()
{
    // Counts above 2 leave the alpha alone. ShowVortex sets the count to 2 first, so it gets full
    // mist.
    if (flashCount > 2) return;
    SetMistAlpha(flashCount == 0 ? 0.5f : 1.0f);
}

float SnowGlobeEffects::GetTentacleTintIntensity() const { return flashCount == 0 ? 0.2f : flashCount == 1 ? 0.3f : 0.4f; }

// Goes from world to screen through the main camera, then from screen to canvas units; z is
// ignored. Without a camera or canvas that step is skipped and the numbers pass through
// unconverted.
engine::Vec2 SnowGlobeEffects::GetVortexPos(engine::Vec3 worldPosition) const
{
    engine::Vec2 screenPoint{worldPosition.x, worldPosition.y};
    if (const engine::Camera* camera = engine::Camera::Main()) screenPoint = camera->WorldToScreenPoint(screenPoint);
    const engine::SceneObject* s = screen.Get();
    const auto* canvas = s ? s->GetComponent<engine::Canvas>() : nullptr;
    const engine::Vec2 local = canvas ? canvas->ScreenToCanvas(screenPoint) : screenPoint;
    // Added after the conversion, so the lift is in canvas units whatever the camera does.
    return {local.x, local.y + kVortexAboveTarget};
}

void SnowGlobeEffects::TurnOnVortex(engine::Vec3 worldPosition)
{
    m_VortexShown = true;
    m_VortexWorld = worldPosition;
    SetLayerInverseIntensity(LAYER::FOREGROUND, 1.0f);
    SetLayerTintIntensity(LAYER::PLAYER, 0.0f);
    SetLayerInverseIntensity(LAYER::PLAYER, 0.0f);
    // Placed before it is activated, so it never shows at its previous spot.
    PlaceVortex();
    if (engine::SceneObject* v = vortex.Get()) v->SetActive(true);
}

void SnowGlobeEffects::PlaceVortex()
{
    if (engine::SceneObject* v = vortex.Get()) engine::RectOf(*v).SetAnchoredPosition(GetVortexPos(m_VortexWorld));
}

void SnowGlobeEffects::TurnOffVortex()
{
    m_VortexShown = false;
    if (engine::SceneObject* v = vortex.Get()) v->SetActive(false);
}

void SnowGlobeEffects::ShowVortexForGemCollect()
{
    const Player* hero = StageController::CurrentHero();
    // Without a hero nothing changes, and the vortex stays as it was.
    if (hero) TurnOnVortex(engine::Vec3{hero->Position().x, hero->Position().y, 0.0f});
}

void SnowGlobeEffects::ToggleRadialGradient(bool on)
{
    engine::SceneObject* g = radialGradient.Get();
    if (!g) return;
    // Unlike the vortex, the glow is still switched without a hero; it then keeps its last
    // position.
    if (const Player* hero = StageController::CurrentHero()) {
        engine::RectOf(*g).SetAnchoredPosition(GetVortexPos(engine::Vec3{hero->Position().x, hero->Position().y, 0.0f}));
    }
    g->SetActive(on);
}

// Both the skipped defeat and the end of the jewel's flash come through here, so they leave the
// same particles and half-strength mist behind.
void SnowGlobeEffects::ApplyPersistentEffects()
{
    if (SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance()) player->ToggleParticles(true);
    ToggleMist(true);
    SetMistAlpha(kPersistentMistAlpha);
}

void SnowGlobeEffects::OnSkipBossDefeat()
{
    engine::Log::Info("SnowGlobeEffects.OnSkipBossDefeat");
    ApplyPersistentEffects();
}

void SnowGlobeEffects::OnPlayerCollectGem(std::function<void()> whiteAction, std::function<void()> blackAction)
{
    // Held in members because the routine runs on after this call returns; the pair stays until
    // the next call replaces it.
    m_WhiteAction = std::move(whiteAction);
    m_BlackAction = std::move(blackAction);
    StartRoutine(GemCollectCor());
}

engine::Routine SnowGlobeEffects::FadeScreen(engine::Color colour, float startAlpha, float endAlpha, float durationSeconds)
{
    SetFade(colour, startAlpha, true);
    float elapsed = 0.0f;
    while (elapsed < durationSeconds) {
        // Moves in a straight line between the two alphas: a 0.1 second fade from 0 to 1 starts
        // with 0, 0.2 and 0.4.
        SetFade(colour, startAlpha + std::clamp(elapsed / durationSeconds, 0.0f, 1.0f) * (endAlpha - startAlpha), true);
        elapsed += kFixedStepSeconds;
        co_await engine::NextFixedStep();
    }
    // Sets the exact end value, which the loop need not reach, and drops the fade when that is 0.
    // A duration of 0 skips the loop and lands here at once.
    SetFade(colour, endAlpha, endAlpha != 0.0f);
}

engine::Routine SnowGlobeEffects::ShowVortex()
{
    SoundManager::Play(kFlashSound, 0.7f);
    // Must come before the tint and mist are read below: 2 selects a tentacle tint of 0.4 and a
    // mist alpha of 1.
    flashCount = 2;
    co_await FadeScreen(engine::Color{1, 1, 1, 1}, 0.0f, 1.0f, kVortexFadeInSeconds);
    // Lets a frame pass at full white, so the changes that follow happen out of sight.
    co_await engine::NextFrame();
    SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    if (player) player->OnShowVortexFadeToBlack();
    SetLayersActive(true);
    co_await engine::NextFrame();
    // Without a sequence player there is no vortex or shake, yet the layers, the mist and the fade
    // back from white still run.
    if (player) {
        engine::Vec3 p = player->GetFloorCentreWorld();
        p.y += kVortexAboveFloor;
        TurnOnVortex(p);
        if (SnowGlobe* globe = player->Objects()) globe->SetTentacleTint(GetTentacleTintIntensity());
        if (CameraController* camera = CameraController::Instance()) {
            camera->ScreenShake(kVortexShake, kVortexShake, SnowGlobe::kShakeFrequency, SnowGlobe::kShakeDecrease, 1.0f, false, true);
        }
        if (SnowGlobe* globe = player->Objects()) globe->EndIntro();
    }
    SetMistAlphaFromFlashCount();
    if (player) player->PutAwayCompanions();
    co_await FadeScreen(engine::Color{1, 1, 1, 1}, 1.0f, 0.0f, kVortexFadeOutSeconds);
}

engine::Routine SnowGlobeEffects::EndFlash()
{
    engine::Log::Info("EndFlash");
    if (engine::SceneObject* silhouette = snowGlobeSilhouette.Get()) silhouette->SetActive(false);
    // Ends at alpha 1, so FadeScreen leaves the white up; whatever runs next has to take it down.
    co_await FadeScreen(engine::Color{1, 1, 1, 1}, 0.0f, 1.0f, kEndFlashSeconds);
}

// Black in, cut to white, vortex view, white again, cut to black, and out, in about 0.7 seconds
// plus a few frames. Each swap of the scene sits where the fade is opaque, so moving a step past a
// fade would expose it.
engine::Routine SnowGlobeEffects::GemCollectCor()
{
    const engine::Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    co_await FadeScreen(black, 0.0f, 1.0f, 0.1f);
    co_await engine::WaitSeconds(0.07f);
    co_await engine::NextFrame();
    SetFade(white, 1.0f, true);
    co_await engine::NextFrame();
    // The boss's victory jingle makes way for the globe's two notes until the flash is over.
    if (SoundManager* sound = SoundManager::Instance()) sound->SetSourceVolume(kVictorySound, 0.0f);
    for (std::string_view note : {kGemCollectSound1, kGemCollectSound2}) {
        SoundManager::Play(note, 0.8f, false, kNoteGap, false, 1.0f, kNotePriority, -1, SoundManager::SourceData::FROM_CUTSCENE);
    }
    // Runs under full white, before the cameras are created. The test matters because calling an
    // empty std::function throws.
    if (m_WhiteAction) m_WhiteAction();
    SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    // Comes before the layers are shown, since those display the cameras' pictures.
    if (player) player->CreateCameras();
    SetLayersActive(false);
    co_await engine::NextFrame();
    ShowVortexForGemCollect();
    ToggleRadialGradient(true);
    co_await FadeScreen(white, 1.0f, 0.0f, 0.1f);
    co_await engine::WaitSeconds(0.15f);
    co_await FadeScreen(white, 0.0f, 1.0f, 0.1f);
    SetLayersInactive();
    if (player) player->ToggleCameras(false);
    TurnOffVortex();
    ToggleRadialGradient(false);
    // Has to follow SetLayersInactive, which hides the mist that this brings back.
    ApplyPersistentEffects();
    // Returns to a fixed volume, not to the one in force before the flash.
    if (SoundManager* sound = SoundManager::Instance()) sound->SetSourceVolume(kVictorySound, kVictoryVolume);
    co_await engine::WaitSeconds(0.07f);
    co_await engine::NextFrame();
    SetFade(black, 1.0f, true);
    co_await engine::NextFrame();
    // Runs while the screen is fully black, just before the last fade uncovers the scene.
    if (m_BlackAction) m_BlackAction();
    co_await FadeScreen(black, 1.0f, 0.0f, 0.1f);
}
