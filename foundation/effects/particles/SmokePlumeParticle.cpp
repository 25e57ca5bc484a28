/*
 * Starts a sway at a random phase on enable, then raises the smoke step by step, in local or world
 * space, until it leaves the view. The sorting order is handed out on enable from a counter shared
 * by the plumes.
 */
#include "foundation/effects/particles/SmokePlumeParticle.hpp"

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"

void SmokePlumeParticle::OnEnable()
{
    m_Wave = {};
    m_Wave.waveTimer = engine::Random::Range(0, 1000);
    if (Animated* anim = GetObject().GetComponent<Animated>()) anim->PlayAnimation("grow", true);
    lazyInit = false;
    if (m_UseDifferentSortingOrders) {
        if (m_LastSortingOrder == kUnusedSortingOrder) m_LastSortingOrder = m_SortingOrderMin;
        if (m_Rend) m_Rend->SetSortingOrder(m_LastSortingOrder);
        // Moves the counter on for the next plume: a range of 5 to 7 gives 5, 6, 7, then 5 again.
        if (++m_LastSortingOrder > m_SortingOrderMax) m_LastSortingOrder = m_SortingOrderMin;
    }
}

void SmokePlumeParticle::OnFixedUpdate()
{
    engine::SceneObject& self = GetObject();
    const engine::Vec3 at = m_UseLocalPosition ? self.LocalPosition() : self.Position();
    if (!lazyInit) {
        m_Wave.xStart = at.x;
        lazyInit = true;
    }
    if (const CameraController* camera = CameraController::Instance()) {
        const engine::Vec3 c = camera->GetObject().Position();
        // The view test needs the world position even when the motion is local.
        const engine::Vec3 world = self.Position();
        if (world.y > c.y + camera->HEIGHT + kCullAboveView) self.SetActive(false);
        if (m_CullHorizontally && (world.x - c.x > camera->WIDTH || world.x - c.x < -camera->WIDTH)) self.SetActive(false);
    }
    float x = 0.0f;
    float y = at.y;
    // A copy, so that this plume's own speed can replace the rise in the shared constant.
    WavySmokeShape shape = kShape;
    shape.rise = m_Speed;
    m_Wave.Step(shape, x, y);
    if (m_UseLocalPosition) self.SetLocalPosition(engine::Vec3{x, y, kDepth});
    else self.SetPosition(engine::Vec3{x, y, kDepth});
}
