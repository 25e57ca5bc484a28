/*
 * Forwards the hero's contact queries to the bound enemy; with no bounce callback set, the bounce
 * answer is false.
 */
#include "enemies/framework/EnemyContact.hpp"

#include "enemies/framework/Enemy.hpp"

bool EnemyContact::ShouldDealDamageToPlayer() const { return Enemy::ShouldDealDamageToPlayer(&m_Enemy); }

int EnemyContact::DamageDealtToPlayer() const { return m_Enemy.DamageDealtToPlayer(); }

bool EnemyContact::TestForPlayerBounceWithoutBopCollider(Player& hero) { return m_Bounce && m_Bounce(hero); }
