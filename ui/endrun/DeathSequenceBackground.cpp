/*
 * Builds and drives the black backdrop of the death sequence: two circle images with holes and a
 * fill, stacked under one root that starts hidden. DeathBackgroundCanvas puts that root on a
 * canvas of its own, installs itself through DeathCanvasLink, and passes the calls it overrides
 * first to RecordedDeathCanvas and then to the DeathSequenceBackground it built. Its update keeps
 * the canvas scale equal to the camera's pixel ratio, so offsets given in world units land in the
 * right place on screen.
 */
#include "ui/endrun/DeathSequenceBackground.hpp"

#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"

namespace {
constexpr std::string_view kSizeParam = "_Size";
constexpr std::string_view kSize2Param = "_Size2";
constexpr std::string_view kCenterXParam = "_CenterX";
constexpr std::string_view kCenterYParam = "_CenterY";
constexpr int kStandInSortingOrder = 11;   // over the room view's health canvas

// Raycasts are turned off because these images can cover the whole view and would otherwise take
// presses meant for the UI beneath them.
engine::UiImage& AddImage(engine::SceneObject& parent, std::string name)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    return image;
}
} // namespace

// Children are created in drawing order: big circle, small circle, fill. Both circles start
// inactive and the fill starts at alpha 0, so activating the root alone shows nothing until one of
// the setters is called.
DeathSequenceBackground& DeathSequenceBackground::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Death sequence background");
    engine::RectOf(root).Stretch();
    auto& background = root.AddComponent<DeathSequenceBackground>();

    engine::UiImage& big = AddImage(root, "Big circle");
    TransitionController::LayoutIrisImage(big.GetObject());
    big.SetMaterial(engine::Material::Create(engine::Shaders::kIris, "death big circle"));
    TransitionController::ResetTransparentCircleMaterial(big);
    big.GetObject().SetActive(false);
    background.m_BigCircle = &big;

    engine::UiImage& small = AddImage(root, "Small circle");
    engine::RectTransform& smallRect = engine::RectOf(small.GetObject());
    smallRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    smallRect.SetPivot({0.5f, 0.5f});
    smallRect.SetSizeDelta({kSmallCircleImageSize, kSmallCircleImageSize});
    auto hole = engine::Material::Create(engine::Shaders::kIris, "death small circle");
    // The hole's centre is given in the image's own units from its corner, so half of 1216, which
    // is 608, puts it in the middle of the square.
    hole->SetFloat(kCenterXParam, kSmallCircleImageSize * 0.5f);
    hole->SetFloat(kCenterYParam, kSmallCircleImageSize * 0.5f);
    hole->SetFloat(kSizeParam, kSmallCircleRadius);
    // The second size is the outer end of the soft edge: 52 + 6 = 58 units.
    hole->SetFloat(kSize2Param, kSmallCircleRadius + kSmallCircleEdge);
    small.SetMaterial(std::move(hole));
    small.GetObject().SetActive(false);
    background.m_SmallCircle = &small;

    engine::UiImage& fill = AddImage(root, "Fill");
    engine::RectOf(fill.GetObject()).Stretch();
    fill.SetColor(engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    background.m_Fill = &fill;

    root.SetActive(false);
    return background;
}

void DeathSequenceBackground::SetActive(bool active) { GetObject().SetActive(active); }

void DeathSequenceBackground::SetBigCircle(bool shown, float size, float size2, float centerX, float centerY)
{
    engine::UiImage* image = m_BigCircle.Get();
    if (!image) return;
    // Visibility is applied before the material check, so an image without a material can still be
    // hidden.
    image->GetObject().SetActive(shown);
    const engine::MaterialPtr& m = image->GetMaterial();
    if (!m) return;
    m->SetFloat(kSizeParam, size);
    m->SetFloat(kSize2Param, size2);
    m->SetFloat(kCenterXParam, centerX);
    m->SetFloat(kCenterYParam, centerY);
}

// The hole's material values stay as Build set them; the transform scale alone changes its size.
// At scale 0.5 the 1216-unit image shrinks to 608 and the 52-unit hole to 26, so a very small
// scale also shrinks the black around the hole.
void DeathSequenceBackground::SetSmallCircle(bool shown, engine::Vec2 localPosition, float scale)
{
    engine::UiImage* image = m_SmallCircle.Get();
    if (!image) return;
    engine::SceneObject& o = image->GetObject();
    o.SetActive(shown);
    engine::RectOf(o).SetAnchoredPosition(localPosition);
    o.SetLocalScale(engine::Vec3{scale, scale, 1.0f});
}

void DeathSequenceBackground::SetFillAlpha(float alpha)
{
    if (engine::UiImage* fill = m_Fill.Get()) fill->SetColor(engine::Color{0.0f, 0.0f, 0.0f, alpha});
}

// ---------------------------------------------------------------- stand-in canvas

DeathBackgroundCanvas& DeathBackgroundCanvas::CreateStandIn(engine::Scene& scene)
{
    engine::SceneObject& root = scene.CreateObject("death canvas");
    root.AddComponent<engine::Canvas>().SetSortingOrder(kStandInSortingOrder);
    root.AddComponent<engine::CanvasScaler>();
    engine::RectOf(root);
    auto& canvas = root.AddComponent<DeathBackgroundCanvas>();
    // The background is attached after the canvas component has been added, so m_Background can
    // still be empty when a call arrives. That is why the overrides below test it and then do no
    // more than record.
    canvas.m_Background = &DeathSequenceBackground::Build(root);
    return canvas;
}

void DeathBackgroundCanvas::OnAwake() { DeathCanvasLink::Install(this); }

void DeathBackgroundCanvas::OnDestroy() { DeathCanvasLink::Uninstall(this); }

// A canvas unit is a world unit, as on the in-game canvas: the circle's offsets are the hero's
// distance from the camera.
void DeathBackgroundCanvas::OnUpdate()
{
    const CameraController* cam = CameraController::Instance();
    // Without a camera or a positive ratio the scaler keeps its last factor, since a factor of
    // zero would collapse the canvas.
    if (!cam || cam->m_PixelRatio <= 0.0f) return;
    if (auto* scaler = GetObject().GetComponent<engine::CanvasScaler>()) scaler->SetScaleFactor(cam->m_PixelRatio);
}

void DeathBackgroundCanvas::SetBackgroundActive(bool active)
{
    // The base class is called first so that its record is kept even when there is no background
    // to draw on; the three overrides below follow the same order.
    RecordedDeathCanvas::SetBackgroundActive(active);
    if (m_Background) m_Background->SetActive(active);
}

void DeathBackgroundCanvas::SetBigCircle(bool shown, float size, float size2, float centerX, float centerY)
{
    RecordedDeathCanvas::SetBigCircle(shown, size, size2, centerX, centerY);
    if (m_Background) m_Background->SetBigCircle(shown, size, size2, centerX, centerY);
}

void DeathBackgroundCanvas::SetSmallCircle(bool shown, engine::Vec2 localPosition, float scale)
{
    RecordedDeathCanvas::SetSmallCircle(shown, localPosition, scale);
    if (m_Background) m_Background->SetSmallCircle(shown, localPosition, scale);
}

void DeathBackgroundCanvas::SetFillAlpha(float alpha)
{
    RecordedDeathCanvas::SetFillAlpha(alpha);
    if (m_Background) m_Background->SetFillAlpha(alpha);
}
