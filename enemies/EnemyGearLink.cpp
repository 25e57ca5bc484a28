#include "enemies/EnemyGearLink.hpp"

#include "enemies/framework/Enemy.hpp"

IContactEnemy* EnemyGearLink::ContactEnemy(engine::SceneObject& object) const
{
    Enemy* enemy = object.GetComponent<Enemy>();
    return enemy ? &enemy->m_Contact : nullptr;
}

bool EnemyGearLink::IsEnemy(const engine::SceneObject& object) const { return object.GetComponent<Enemy>() != nullptr; }
