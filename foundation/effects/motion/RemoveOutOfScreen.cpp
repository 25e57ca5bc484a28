/*
 * Waits out a timer, then tests each physics step whether the object has left the view and removes
 * it if so. ShouldRemove either compares the distance from the camera with padded limits, or
 * applies the side and axis rules before a general on-screen test.
 */
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"

void RemoveOutOfScreen::OnFixedUpdate()
{
    if (m_Timer > 0.0f) {
        m_Timer -= static_cast<float>(engine::Time::FixedDeltaTime());
        return;
    }
    if (ShouldRemove()) Remove();
}

bool RemoveOutOfScreen::ShouldRemove() const
{
    const CameraController* camera = CameraController::Instance();
    // Without a camera there is no view to leave, so the object stays.
    if (!camera) return false;
    const engine::Vec3 p = GetObject().Position();
    if (m_UsePaddingWithPosition) {
        const engine::Vec3 c = camera->GetObject().Position();
        const float dx = p.x - c.x;
        const float dy = p.y - c.y;
        const float w = camera->WIDTH;
        const float h = camera->HEIGHT;
        // With a width of 100 and a left padding of 10, dx -110 still counts as inside and -111
        // does not.
        const bool inX = dx >= -w - m_HorizontalPadding.x && dx <= w + m_HorizontalPadding.y;
        const bool inY = dy >= -h - m_VerticalPadding.x && dy <= h + m_VerticalPadding.y;
        if (m_OnlyRemoveHorizontally) return !inX;
        return (!m_OnlyRemoveVertically && !inX) || !inY;
    }
    // These three checks can only keep the object; passing them still leaves the on-screen test
    // below to decide.
    if (m_OnlyOnTop && p.y < camera->GetScreenTop() + m_TopYPosPadding) return false;
    if (m_OnlyRemoveHorizontally && p.x >= camera->GetScreenLeft() && p.x <= camera->GetScreenRight()) return false;
    if (m_OnlyRemoveVertically && p.y >= camera->GetScreenBottom() && p.y <= camera->GetScreenTop() + m_TopYPosPadding) {
        return false;
    }
    if (m_Collider) {
        const engine::Rect box = m_Collider->Bounds();
        const engine::Vec3 centre{box.Center(), p.z};
        return CameraController::IsOnScreen(centre, engine::Vec3{box.width, box.height, 0.0f}) ==
               CameraController::OnScreenState::OffScreen;
    }
    return !CameraController::IsOnScreen(p.XY());
}

void RemoveOutOfScreen::Remove()
{
    if (m_PoolObject) {
        if (ObjectPool* pool = ObjectPool::Instance()) pool->Remove(GetObject());
        else GetObject().SetActive(false);
    } else {
        engine::Destroy(&GetObject());
    }
}
