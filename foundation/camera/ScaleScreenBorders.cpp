/*
 * Covers the edges of the view with border pieces when the viewport is shrunk or the view is very
 * large. UpdateBorders places the pieces, switches their object on or off, then sizes them from
 * the controller's half extents and scales, so it must run again whenever those change.
 */
#include "foundation/camera/ScaleScreenBorders.hpp"

#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {
constexpr float kOverlap = 2.0f;           // world units the borders reach into the view
constexpr float kLargestHalfWidth = 264.0f;   // wider than any level shows: cover the rest
constexpr float kLargestHalfHeight = 174.0f;

void Place(const engine::Handle<engine::SceneObject>& piece, engine::Vec2 pos)
{
    if (engine::SceneObject* o = piece.Get()) engine::RectOf(*o).SetAnchoredPosition(pos);
}

void Size(const engine::Handle<engine::SceneObject>& piece, engine::Vec2 size)
{
    if (engine::SceneObject* o = piece.Get()) engine::RectOf(*o).SetSizeDelta(size);
}
} // namespace

void ScaleScreenBorders::Reposition()
{
    CameraController* cam = CameraController::Instance();
    if (!cam) return;
    Place(m_Left, {-cam->WIDTH, 0.0f});
    Place(m_Right, {cam->WIDTH, 0.0f});
    Place(m_Top, {0.0f, cam->HEIGHT});
    Place(m_Bottom, {0.0f, -cam->HEIGHT});
}

bool ScaleScreenBorders::ShouldBordersBeVisible() const
{
    CameraController* cam = CameraController::Instance();
    if (!cam) return false;
    // The comparisons are strict: a WIDTH of exactly 264 at full scale shows no borders, while one
    // axis past its limit is enough.
    return cam->m_ViewportScaleX < 1.0f || cam->m_ViewportScaleY < 1.0f || CameraController::viewportScale < 1.0f ||
           cam->WIDTH > kLargestHalfWidth || cam->HEIGHT > kLargestHalfHeight;
}

void ScaleScreenBorders::UpdateBorders()
{
    CameraController* cam = CameraController::Instance();
    if (!cam) return;
    Reposition();
    GetObject().SetActive(ShouldBordersBeVisible());
    const float W = cam->WIDTH, H = cam->HEIGHT, s = CameraController::viewportScale;
    const float sx = cam->m_ViewportScaleX * s;
    // At scale 1 just the overlap of 2 remains; with W at 200 and sx at 0.5 it is 200 + 2 - 100 =
    // 102.
    m_BorderWidth = W + kOverlap - sx * W;
    engine::Canvas* canvas = m_Canvas.Get();
    const float screenHeight = engine::Camera::TargetScreenSize().y;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Dividing by sx makes up for the viewport scale, so 102 at 0.5 becomes 204; sx must not be
    // zero.
    const engine::Vec2 side{m_BorderWidth / sx, screenHeight / scale};
    Size(m_Left, side);
    Size(m_Right, side);
    const float sy = s * cam->m_ViewportScaleY;
    const engine::Vec2 cap{2.0f * W, (H + kOverlap - sy * H) / sy};
    Size(m_Top, cap);
    Size(m_Bottom, cap);
}
