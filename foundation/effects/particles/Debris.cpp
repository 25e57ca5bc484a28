/*
 * Takes a fragment from activation to removal by counting fixed steps. Enabling resets the
 * counter, scale and renderer; each step then handles the collider switch, the shrink, the
 * lifetime, the off-screen test and the fall limit, in that order. A collision removes the
 * fragment or starts its shrink early, and may drop the collider, which OnDisable puts back for
 * the next use of a pooled object.
 */
#include "foundation/effects/particles/Debris.hpp"

#include "engine/core/Random.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

// The stage's off-screen test: the camera's view grown by the margin.
bool IsOffscreen(engine::Vec3 p, float margin)
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    const engine::Vec3 c = camera->GetObject().Position();
    const float w = camera->WIDTH;
    const float h = camera->HEIGHT;
    // WIDTH and HEIGHT act as half extents: with a half width of 200 and a margin of 15, an object
    // is off screen once it is more than 215 from the centre.
    return p.x + margin < c.x - w || p.x - margin > c.x + w || p.y - margin > c.y + h || p.y + margin < c.y - h;
}

} // namespace

engine::Rigidbody* Debris::Body() const { return m_Body ? m_Body : GetObject().GetComponent<engine::Rigidbody>(); }

void Debris::OnEnable()
{
    m_Renderer = m_RendererReference ? m_RendererReference : GetObject().GetComponent<engine::SpriteRenderer>();
    if (m_Renderer) m_Renderer->SetEnabled(true);
    m_Timer = 0;
    m_Shrinking = false;
    if (m_ActivateCollider) {
        engine::CircleCollider* col = GetObject().GetComponent<engine::CircleCollider>();
        if (!col) m_ActivateCollider = false;
        else col->SetEnabled(false);
    }
    float s = 1.0f;
    if (m_RandomFlipX && engine::Random::Range(0, 2) == 0) s = -1.0f;
    // Also undoes the shrink that a pooled object kept from its last use.
    GetObject().SetLocalScale(engine::Vec3{s, 1.0f, 1.0f});
}

void Debris::OnFixedUpdate()
{
    ++m_Timer;
    // The equality test gives one draw per activation; a fragment that fails it keeps its collider
    // off.
    if (m_Timer == kColliderFrame && m_ActivateCollider) {
        if (engine::Random::Value() <= m_ActivateColliderRandomValue && !m_HasOptimisedShrinkCollisions) {
            if (engine::CircleCollider* col = GetObject().GetComponent<engine::CircleCollider>()) col->SetEnabled(true);
        }
    }
    // With a lifetime of 70 the shrink starts at step 55, and by step 69 fifteen factors of 0.85
    // leave about 9% of the size.
    if (m_ShrinkBeforeDestroying && m_LifeTime > 0 && m_Timer >= m_LifeTime - kShrinkFrames) m_Shrinking = true;
    if (m_Shrinking) {
        const engine::Vec3 s = GetObject().LocalScale();
        GetObject().SetLocalScale(engine::Vec3{s.x * kShrinkFactor, s.y * kShrinkFactor, s.z * kShrinkFactor});
    }
    if (m_LifeTime > 0 && m_Timer >= m_LifeTime) {
        Remove();
        return;
    }
    if (m_DestroyWhenOffscreen && IsOffscreen(GetObject().Position(), kOffscreenMargin)) {
        Remove();
        return;
    }
    if (m_HasMaxFallingSpeed) {
        if (engine::Rigidbody* body = Body()) {
            const engine::Vec2 v = body->Velocity();
            if (v.y < -m_MaxFallingSpeed) body->SetVelocity({v.x, -m_MaxFallingSpeed});
        }
    }
}

void Debris::OnCollisionEnter(const engine::Collision&)
{
    if (!m_DestroyOnCol || !IsActiveAndEnabled()) return;
    if (!m_ShrinkBeforeDestroying) {
        Remove();
        return;
    }
    // Without a lifetime no step count would end the shrink, and in the last 15 steps it is
    // already under way.
    if (m_LifeTime <= 0 || m_Timer >= m_LifeTime - kShrinkFrames) return;
    m_Shrinking = true;
    if (!m_OptimiseShrinkCollisions) return;
    engine::CircleCollider* col = GetObject().GetComponent<engine::CircleCollider>();
    if (!col) return;
    // The shape must be read before the collider is destroyed, as OnDisable rebuilds it from these
    // fields.
    m_CircleColEnabledStore = col->IsEnabled();
    m_CircleColRadiusStore = col->Radius();
    m_CircleColOffsetStore = col->Offset();
    m_CircleColTriggerStore = col->IsTrigger();
    engine::Destroy(col);
    m_HasOptimisedShrinkCollisions = true;
    if (engine::Rigidbody* body = Body()) {
        // With its collider gone the body would no longer rest on anything, so it is held where it
        // hit.
        body->SetKinematic(true);
        body->SetVelocity({});
    }
}

void Debris::OnDisable()
{
    // The flag is cleared below, so a second disable does not add a second collider.
    if (m_HasOptimisedShrinkCollisions) {
        if (engine::Rigidbody* body = Body()) body->SetKinematic(false);
        // The collider comes back as it was, not with a default radius.
        engine::CircleCollider& col = GetObject().AddComponent<engine::CircleCollider>();
        col.SetRadius(m_CircleColRadiusStore);
        col.SetOffset(m_CircleColOffsetStore);
        col.SetTrigger(m_CircleColTriggerStore);
        col.SetEnabled(m_CircleColEnabledStore);
        m_HasOptimisedShrinkCollisions = false;
    }
    m_OptimiseShrinkCollisions = false;
}

void Debris::Remove()
{
    if (m_PoolObject) GetObject().SetActive(false);
    else engine::Destroy(&GetObject());
}
