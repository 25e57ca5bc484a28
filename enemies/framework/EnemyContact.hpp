#pragma once
// An enemy as the hero's contacts read it: whether a touch harms, how much, and for walkers with a
// springy cap the bounce that takes the place of the hurt.
#include <functional>

#include "player/hero/links/HeroGearLink.hpp"

class Enemy;

class EnemyContact final : public IContactEnemy {
public:
    explicit EnemyContact(Enemy& enemy) : m_Enemy(enemy) {}

    bool ShouldDealDamageToPlayer() const override;
    int DamageDealtToPlayer() const override;
    bool TestForPlayerBounceWithoutBopCollider(Player& hero) override;

    // Set by kinds the hero can bounce off; true when he did (and so is not hurt).
    std::function<bool(Player&)> m_Bounce;

private:
    Enemy& m_Enemy;
};
