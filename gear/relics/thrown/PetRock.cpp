/*
 * Drives the rock's look from one step counter and its body's state; it reads speed and ground
 * contact from the linked projectile and doesn't steer it. OnStart paints the sprite white and
 * hides it, then OnFixedUpdate reveals it, fades the white out and picks the animation. Linked
 * parts may be null and are skipped then.
 */
#include "gear/relics/thrown/PetRock.hpp"

#include <algorithm>

#include "enemies/framework/Projectile.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"

void PetRock::InitInLevel()
{
    if (!m_Projectile) return;
    if (StageController* stage = StageController::Instance()) m_Projectile->m_Level = stage->m_CurrentLevel;
    m_Projectile->InitOutsideDirt();
}

void PetRock::OnStart()
{
    // Starts hidden and all white.
    if (m_SpriteRenderer) {
        const engine::MaterialPtr& material = m_SpriteRenderer->GetMaterial();
        if (material) {
            material->SetColor("_Color", engine::Color::White());
            material->SetFloat("_Intensity", opacity);
        }
        m_SpriteRenderer->SetEnabled(false);
    }
    if (m_Anim) m_Anim->PlayAnimation(kWhacked, true);
}

void PetRock::OnFixedUpdate()
{
    ++m_Timer;
    if (m_Timer == kShowOnStep && m_SpriteRenderer) m_SpriteRenderer->SetEnabled(true);
    if (m_Timer >= kFadeFromStep) {
        // At 0.18 a step from 1.0, the white is 0.82 at step 10, 0.10 at step 14 and clamped to 0
        // at step 15.
        opacity = std::max(0.0f, opacity - kFadePerStep);
        if (m_SpriteRenderer) {
            if (const engine::MaterialPtr& material = m_SpriteRenderer->GetMaterial()) material->SetFloat("_Intensity", opacity);
        }
    }
    if (!m_Anim || !m_Projectile) return;
    const bool fast = m_Projectile->m_Body && m_Projectile->m_Body->Velocity().Length() >= kTumbleSpeed;
    const bool grounded = m_Projectile->m_GroundDetection && m_Projectile->m_GroundDetection->m_Grounded;
    if (fast && !grounded) {
        m_Anim->PlayAnimation(kWhacked);
    } else if (m_Anim->GetCurrentAnimation() == kWhacked) {
        // Only a rock still tumbling gets here, so settling isn't started again on each slow step.
        m_Anim->PlayAnimation(kCoolDown);
    }
}
