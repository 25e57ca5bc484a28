/*
 * Turns edge distances into a position measured from the screen centre, using the camera's current
 * size. Both repositioning methods go through GetPosition, which also refreshes the stored width
 * and height.
 */
#include "ui/hud/UIElementPositionning.hpp"

#include "engine/ui/RectTransform.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {
engine::Vec2 LocalPosition(engine::SceneObject& object)
{
    return engine::RectOf(object).AnchoredPosition();
}
} // namespace

engine::Vec2 UIElementPositionning::GetPosition(bool inside)
{
    const engine::Vec2 current = LocalPosition(GetObject());
    CameraController* cam = CameraController::Instance();
    if (!cam) return current;
    // WIDTH is doubled here because it counts as half of the visible width.
    m_Width = cam->WIDTH * 2.0f;
    m_Height = cam->WIDTH * 2.0f * cam->m_ScreenRatio;

    engine::Vec2 p = current;
    // With a width of 400, left 10 gives x = -190 and right 10 gives 190.
    if (left >= 0.0f) p.x = left - m_Width * 0.5f;
    else if (right >= 0.0f) p.x = m_Width * 0.5f - right;
    if (top >= 0.0f) p.y = m_Height * 0.5f - top;
    else if (bottom >= 0.0f) p.y = bottom - m_Height * 0.5f;
    if (!inside) {
        p.x += outsideOffset.x;
        p.y += outsideOffset.y;
    }
    return p;
}

void UIElementPositionning::Reposition(bool inside)
{
    engine::RectOf(GetObject()).SetAnchoredPosition(GetPosition(inside));
}

void UIElementPositionning::RepositionYOnly(bool inside)
{
    engine::RectTransform& rect = engine::RectOf(GetObject());
    const engine::Vec2 p = GetPosition(inside);
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, p.y});
}

void UIElementPositionning::OnEnable()
{
    // Later enables leave the element where it was moved to.
    if (m_PlacedOnce) return;
    m_PlacedOnce = true;
    if (repositionOnStart) Reposition(true);
}
