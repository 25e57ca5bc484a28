#pragma once
// The hero's questions the armours answer, over the enemies' answers.
#include "enemies/EnemyGearLink.hpp"

class ArmourGearLink : public EnemyGearLink {
public:
    bool IsPreventingDamage(const Player& hero) const override;
    void DoGildedMailHit(Player& hero, int damage) override;
};
