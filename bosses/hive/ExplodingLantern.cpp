/*
 * Drives a lantern from its release to its removal. Init sets it moving, then either FixedStep on
 * landing or OnHitPlayer on contact calls StartImpact, which runs ImpactCor once. m_Burning is the
 * shared guard: it is set when the impact starts and stays set until another Init, so the second
 * trigger does nothing. ImpactCor then owns the rest of the life and destroys the object at its
 * end.
 */
#include "bosses/hive/ExplodingLantern.hpp"

#include "bosses/hive/HiveProjectileRules.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

void ExplodingLantern::Init(bool goingRight, Level*, MOVEMENT_TYPE movementType, engine::Vec2 arcVel)
{
    if (m_Anim) m_Anim->PlayAnimation("fall", true);
    if (m_ExplosionEffect) m_ExplosionEffect->GetObject().SetActive(false);
    m_Burning = false;
    m_Out = false;
    if (m_Touch) m_Touch->SetActive(true);
    const float d = goingRight ? 1.0f : -1.0f;
    if (m_Body) {
        // Old constraints are lifted before the new velocity is set, and the ones for this
        // movement follow. A drop ignores arcVel and locks x, so it falls straight; an arc mirrors
        // only x, so arcVel (5, 8) going left becomes (-5, 8).
        m_Body->SetConstraints(engine::RigidbodyConstraints::NONE);
        if (movementType == MOVEMENT_TYPE::DROP) {
            m_Body->SetVelocity(engine::Vec2{0.0f, kDropSpeed});
            m_Body->SetConstraints(engine::RigidbodyConstraints::FREEZE_POSITION_X | engine::RigidbodyConstraints::FREEZE_ROTATION);
        } else {
            m_Body->SetVelocity(engine::Vec2{d * arcVel.x, arcVel.y});
            m_Body->SetConstraints(engine::RigidbodyConstraints::FREEZE_ROTATION);
        }
    }
    GetObject().SetLocalScale(engine::Vec3{d, 1.0f, 1.0f});
    if (m_Body) m_Body->SetKinematic(false);
    const int order = HiveProjectileRules::NextLanternOrder(m_LastOrderMod, m_SortingOrderMin, m_SortingOrderMax);
    if (m_Renderer) m_Renderer->SetSortingOrder(order);
}

void ExplodingLantern::FixedStep()
{
    if (!m_GroundDetection) return;
    const bool grounded = m_GroundDetection->m_Grounded;
    // Only the step on which the ground is first touched counts as a landing. The m_Burning test
    // keeps a lantern already set off in the air from igniting again when it lands.
    if (grounded && !m_GroundDetection->m_Grounded_last && !m_Burning) {
        engine::Vec3 p = GetObject().Position();
        p.y = HiveProjectileRules::LanternGroundY(p.y);
        GetObject().SetPosition(p);
        if (m_Anim) m_Anim->PlayAnimation("flame", true);
        StartImpact();
    } else if (m_Burning && !grounded) {
        // The ground under it went (or it was set off in the air).
        if (m_Anim) m_Anim->PlayAnimation("flameout", false);
    }
}

void ExplodingLantern::OnHitPlayer()
{
    if (m_Burning) return;
    if (m_Anim) m_Anim->PlayAnimation("flameout", false);
    StartImpact();
}

void ExplodingLantern::StartImpact()
{
    // Set before the routine starts, so the guard already holds whenever the routine's first part
    // runs.
    m_Burning = true;
    m_Cor = StartRoutine(ImpactCor());
}

engine::Routine ExplodingLantern::ImpactCor()
{
    SoundManager::Play(kIgniteSound, 1.0f);
    if (m_ExplosionEffect) {
        m_ExplosionEffect->GetObject().SetActive(true);
        m_ExplosionEffect->PlayAnimation("explosion", true);
    }
    // Stopping the body and making it kinematic holds the flame where it was set off, even in
    // mid-air.
    if (m_Body) {
        m_Body->SetVelocity(engine::Vec2{});
        m_Body->SetKinematic(true);
    }
    co_await engine::WaitSeconds(kFlameSeconds);
    if (m_Anim) m_Anim->PlayAnimation("flameout", false);
    // Out: neither the flame nor the touch hurts any more, so a lantern never stays in the hall as a
    // hazard; it goes once the clip has played.
    m_Out = true;
    if (m_ExplosionEffect) m_ExplosionEffect->GetObject().SetActive(false);
    if (m_Touch) m_Touch->SetActive(false);
    // The wait ends early once "flameout" is the current clip and has finished. The name is
    // checked too, so the end of another clip does not count; without an animator the loop runs
    // its full 60 fixed steps.
    for (int step = 0; step < kOutStepsMax; ++step) {
        co_await engine::NextFixedStep{};
        if (m_Anim && m_Anim->GetCurrentAnimation() == "flameout" && m_Anim->HasFinished()) break;
    }
    engine::Destroy(&GetObject());
}
