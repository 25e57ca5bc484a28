/*
 * Flies a dragon back and forth by keeping a per-step speed in m_Vel and writing it to the body
 * along the current facing. Each PhysicsUpdate probes for walls from m_WallCol, then turns, brakes
 * or accelerates, and bobs the sprite pivot while the "fly" clip shows. Portals override walls in
 * the landfill theme, so both wall checks yield to IsPortalAhead. Hits, electrocution and
 * deactivation stop the body directly, and the next active PhysicsUpdate sets it moving again.
 */
#include "enemies/air/fire/Dragon.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Query.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"

namespace {
// m_Vel is in units per physics step; this converts it to units per second, so the default top
// speed of 1.2 becomes 60.
constexpr float kStepsPerSecond = 50.0f;
constexpr float kBobEase = 0.2f;
constexpr float kPortalLookBack = 16.0f;
constexpr float kPortalReach = 3.0f;
constexpr float kPortalFaceDistance = 32.0f;
constexpr float kPortalFacing = -0.01f;
constexpr int kDeathThreshold = -14;
constexpr float kDeathBounds = 20.0f;

// The object's local up in world space: rotation 0 gives (0, 1) and 90 gives (-1, 0).
engine::Vec2 UpOf(const engine::SceneObject& object)
{
    const float r = object.Rotation() * 3.14159265f / 180.0f;
    return {-std::sin(r), std::cos(r)};
}
} // namespace

// Remembers the initial facing so that OnReset can restore it after any number of turns.
void Dragon::OnStart()
{
    const engine::SceneObject* flippable = m_Enemy && m_Enemy->m_FlippableObject ? m_Enemy->m_FlippableObject : &GetObject();
    m_LookingRightAtStart = flippable->LocalScale().x >= 0.0f;
}

bool Dragon::Shows(std::string_view anim) const
{
    return m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == anim;
}

engine::Vec2 Dragon::GetForward() const
{
    const engine::SceneObject* flippable = m_Enemy && m_Enemy->m_FlippableObject ? m_Enemy->m_FlippableObject : &GetObject();
    return flippable->LocalScale().x > 0.0f ? engine::Vec2{1.0f, 0.0f} : engine::Vec2{-1.0f, 0.0f};
}

bool Dragon::InsideWall() const
{
    engine::World* world = engine::World::Current();
    if (!world || !m_WallCol) return false;
    for (engine::Collider* c : engine::Physics::Of(*world).OverlapBoxAll(m_WallCol->Position2D(), {0.1f, 0.1f}, 0.0f,
                                                                          engine::QueryFilter{m_LayerMask, false})) {
        if (c && !c->IsTrigger()) return true;
    }
    return false;
}

// Sweeps a thin, tall box ahead by the braking distance. The portal test comes first, since
// otherwise the wall around a portal would make the dragon brake and turn in front of it.
bool Dragon::WallAhead() const
{
    if (IsPortalAhead()) return false;
    engine::World* world = engine::World::Current();
    if (!world || !m_WallCol) return false;
    for (const engine::RayHit& hit : engine::Physics::Of(*world).BoxCastAll(
             m_WallCol->Position2D(), kCastBox, 0.0f, GetForward(), m_DeAccelerateDistance, engine::QueryFilter{m_LayerMask, false})) {
        if (hit.collider && !hit.collider->IsTrigger()) return true;
    }
    return false;
}

bool Dragon::IsPortalAhead() const
{
    if (StageController::Theme != StageController::THEME_ID::MAGIC_LANDFILL) return false;
    engine::World* world = engine::World::Current();
    if (!world || !m_WallCol) return false;
    const engine::Vec2 forward = GetForward();
    // The sweep starts 16 units behind the sensor so a portal the sensor has already passed is
    // still found. With the default distance of 32 it runs 96 units, ending 80 ahead of the
    // sensor.
    const engine::Vec2 from = m_WallCol->Position2D() - forward * kPortalLookBack;
    const engine::Vec2 d = GetObject().Position2D();
    for (const engine::RayHit& hit : engine::Physics::Of(*world).BoxCastAll(
             from, kCastBox, 0.0f, forward, kPortalReach * m_DeAccelerateDistance, engine::QueryFilter{m_LayerMask, true})) {
        if (!hit.collider) continue;
        const engine::SceneObject& portal = hit.collider->GetObject();
        if (portal.Tag() != StageController::PORTAL) continue;
        const engine::Vec2 p = portal.Position2D();
        const engine::Vec2 u = UpOf(portal);
        // Signed distance from the portal's face, measured along its up direction. For a portal at
        // x = 100 facing left, a dragon at x = 75 gets 25, which is under 32; flying right it also
        // heads against the face (-1), so the portal counts.
        const float along = (d.x - p.x) * u.x + (d.y - p.y) * u.y;
        if (along < kPortalFaceDistance && forward.x * u.x + forward.y * u.y < kPortalFacing) return true;
    }
    return false;
}

// Flip takes true for facing right, so a negative scale yields a turn to the right. Speed drops to
// zero and the dragon accelerates afresh.
void Dragon::FlipEnemy()
{
    if (m_Enemy) {
        const engine::SceneObject* flippable = m_Enemy->m_FlippableObject ? m_Enemy->m_FlippableObject : &GetObject();
        m_Enemy->Flip(flippable->LocalScale().x < 0.0f);
    }
    m_Vel = 0.0f;
}

void Dragon::PhysicsUpdate()
{
    if (m_Deactivated || Shows("electrocuted") || !m_Enemy) return;
    // The sensor is already in a wall, so braking would be too late and the dragon turns at once.
    if (InsideWall() && !IsPortalAhead()) {
        FlipEnemy();
        return;
    }
    if (WallAhead()) {
        // From 1.2 at 0.08 per step, stopping takes about 15 steps and some 8 units, well within
        // the default 32.
        m_Vel -= m_DeAcceleration;
        if (m_Vel <= 0.0f) {
            FlipEnemy();
            return;
        }
    } else {
        m_Vel += m_Acceleration;
    }
    m_Vel = std::clamp(m_Vel, 0.0f, m_MaxSpeed);
    const bool flying = Shows("fly");
    // Counts steps spent flying; any other clip resets it, so the bob restarts from the sine's
    // zero.
    m_Timer = flying ? m_Timer + 1.0f : 0.0f;
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity(GetForward() * (m_Vel * kStepsPerSecond));
    if (flying && m_SpritePivot) {
        engine::Vec3 local = m_SpritePivot->LocalPosition();
        // Moves a fifth of the way to the sine target each step, which smooths the jump when the
        // timer restarts.
        local.y += (m_BopFreqAmpl.y * std::sin(m_Timer * m_BopFreqAmpl.x) - local.y) * kBobEase;
        m_SpritePivot->SetLocalPosition(local);
    }
}

// Runs on every fixed step but applies its settings once, when a dragon without health is in the
// pushed state in the landfill theme.
void Dragon::UpdateTeleportableParametersOnDeath()
{
    if (m_HasUpdatedTeleportableParametersOnDeath || !m_Enemy) return;
    if (StageController::Theme != StageController::THEME_ID::MAGIC_LANDFILL) return;
    if (m_Enemy->m_Health > 0.0f || !m_Enemy->m_Anim || !m_Enemy->m_Anim->IsState(Enemy::PUSHED)) return;
    if (Teleportable* t = GetObject().GetComponent<Teleportable>()) {
        t->entranceThresholdLeft = kDeathThreshold;
        t->entranceThresholdRight = kDeathThreshold;
        t->pushOutOfCollision = true;
        t->horizontalBounds = kDeathBounds;
    }
    m_HasUpdatedTeleportableParametersOnDeath = true;
}

void Dragon::OnTakeHit(Enemy::TakeHitData* hit)
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
    // The damage has not been subtracted yet, so the difference tells whether this hit kills; only
    // then does the sprite shake.
    if (hit && m_Enemy && m_Shake && m_Enemy->m_Health - hit->damage <= 0.0f) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
}

// PhysicsUpdate stays idle while this clip shows, so the body must be stopped here.
void Dragon::Electrocute()
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("electrocuted", true);
    m_Vel = 0.0f;
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}

void Dragon::OnReset()
{
    m_Vel = 0.0f;
    if (m_Enemy) m_Enemy->Flip(m_LookingRightAtStart);
}

// The flag makes PhysicsUpdate return early, so the velocity is cleared here or the body would
// keep drifting.
void Dragon::OnDeactivate()
{
    m_Vel = 0.0f;
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
    m_Deactivated = true;
}

void Dragon::OnActivate()
{
    m_Vel = 0.0f;
    m_Deactivated = false;
}
