#pragma once
// The hero's answers to the enemy framework, read from the real Player: his hits, his state and
// the buffs that change what his hits do.
#include "enemies/framework/EnemyLinks.hpp"

class EnemyHeroLink : public IEnemyHeroLink {
public:
    float DamageForEnemy(Player& hero) override;
    void VazoviHitEffect(Player& hero, engine::SceneObject* target, Destructible* destructible, Enemy* enemy,
                         bool enemyDied) override;
    void GetHurt(Player& hero, engine::SceneObject* source, int damageHalfPips) override;
    bool WearsGildedMail(const Player& hero) const override;
    bool IsDeadAndPreventingBossDeath(const Player& hero) const override;
    bool IsDead(const Player& hero) const override;
    bool IsInSpecialSlam(const Player& hero) const override;
    int BopDamage(const Player& hero) const override;
    float AccessibilityExtraDamage() const override;
    bool HasSuperKnockback(const Player& hero) const override;
    bool HasGlubbRepellent(const Player& hero) const override;
    bool HasPopRock(const Player& hero) const override;
    bool BerserkerActive(const Player& hero) const override;
    bool HasLookingGlass(const Player& hero) const override;
};
