#include "gear/Skull.hpp"

#include "enemies/framework/Projectile.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

std::string Skull::FamiliarGetSortingLayerName() const
{
    return m_Renderer ? m_Renderer->SortingLayerName() : std::string("Default");
}

int Skull::FamiliarGetSortingOrder() const { return m_Renderer ? m_Renderer->SortingOrder() : 0; }

int Skull::FamiliarGetFacing() const { return GetObject().LocalScale().x >= 0.0f ? 1 : -1; }

bool Skull::FamiliarCanTarget(bool /*isAttack*/) const
{
    if (!m_Projectile || !m_Projectile->m_DirtOutline) return false;
    return !m_Projectile->m_DirtOutline->ActiveSelf();
}

void Skull::OnFamiliarReachTarget()
{
    if (m_Animated) m_Animated->PlayAnimation(kIgniteAnim, true);
}

void Skull::OnFamiliarStopTarget()
{
    if (m_Animated) m_Animated->PlayAnimation(kExtinguishAnim, true);
}

void Skull::OnEnable() { m_Subscription.Enable(FamiliarTargets::Skulls(), *this); }

void Skull::OnDisable() { m_Subscription.Disable(); }
