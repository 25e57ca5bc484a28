#pragma once
// The enemy framework's answers to the hero's gear link: which objects are enemies and how their
// touch reads. Every other answer stays the neutral one.
#include "player/hero/HeroGearLink.hpp"

class EnemyGearLink : public IHeroGearLink {
public:
    IContactEnemy* ContactEnemy(engine::SceneObject& object) const override;
    bool IsEnemy(const engine::SceneObject& object) const override;
};
