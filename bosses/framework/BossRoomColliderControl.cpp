/*
 * Gathers the colliders under a room piece whenever it is enabled, so that a later call can open
 * the way by switching them off, and scatters dust and a spark around the piece on request.
 */
#include "bosses/framework/BossRoomColliderControl.hpp"

#include "engine/core/Random.hpp"
#include "foundation/assets/ObjectPool.hpp"

void BossRoomColliderControl::OnEnable()
{
    // Collected each time: the room's pieces may have gained colliders while switched off.
    m_Colliders.clear();
    for (engine::Collider* c : GetObject().GetComponentsInChildren<engine::Collider>(true)) m_Colliders.emplace_back(c);
}

void BossRoomColliderControl::SwitchOffColliders()
{
    // In this mode the whole object goes inactive, so neither the collected list nor m_HideDisplay
    // is consulted.
    if (m_DeactivateGameObject) {
        GetObject().SetActive(false);
        return;
    }
    // A handle that no longer resolves to a collider is skipped.
    for (const auto& handle : m_Colliders) {
        if (engine::Collider* c = handle.Get()) c->SetEnabled(false);
    }
    if (m_HideDisplay) {
        if (engine::SpriteRenderer* display = m_Display.Get()) display->SetEnabled(false);
    }
}

void BossRoomColliderControl::AddExplosion()
{
    const engine::Vec3 at = GetObject().Position();
    ObjectPool::CreateIfPooled("secret dust puff", 0, at);
    const float px = engine::Random::Range(-8.0f, 8.0f);
    const float py = engine::Random::Range(-8.0f, 8.0f);
    ObjectPool::CreateIfPooled("dust puff small", 0, at + engine::Vec3{px, py, 0.0f});
    const float sx = engine::Random::Range(-8.0f, 8.0f);
    const float sy = engine::Random::Range(-10.0f, 10.0f);
    ObjectPool::CreateIfPooled("secret spark", 0, at + engine::Vec3{sx, sy, 0.0f});
}
