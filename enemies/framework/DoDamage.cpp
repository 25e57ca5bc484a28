#include "enemies/framework/DoDamage.hpp"

void DoDamage::CallEnemyEvent(Enemy* enemy, Destructible* destructible)
{
    if (enemy) {
        m_EnemyEvent.Invoke(enemy);
    } else if (destructible && m_DestructiblesCallEnemyEvent) {
        m_EnemyEvent.Invoke(nullptr);
    }
}

bool DoDamage::IsBlackListed(std::string_view enemyObjectName) const
{
    for (const std::string& entry : m_EnemyBlackList) {
        if (enemyObjectName.find(entry) != std::string_view::npos) return true;
    }
    return false;
}

DoDamage* DoDamage::FindOnObjectOrParents(const engine::SceneObject& object)
{
    // Inactive parents still count: a source's hitbox child may sit under a switched-off holder.
    return object.GetComponentInParent<DoDamage>(true);
}

DoDamage* DoDamage::FindOnObject(const engine::SceneObject& object)
{
    return object.GetComponent<DoDamage>();
}
