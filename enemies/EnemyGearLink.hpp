#pragma once
// The enemy framework's answers to the hero's gear link: which objects are enemies and how their
// touch reads, the ground that bops him on landing (sand blocks, screw platforms) and the water that
// electrocutes, the genie curse's call on the chaser, and the hero's streaks for the move master's
// challenges (through the stage's report hook). Every other answer stays the neutral one.
#include "player/hero/links/HeroGearLink.hpp"

class EnemyGearLink : public IHeroGearLink {
public:
    IContactEnemy* ContactEnemy(engine::SceneObject& object) const override;
    bool IsEnemy(const engine::SceneObject& object) const override;
    bool IsSporeEnemy(const engine::SceneObject& object) const override;
    bool BopsOnLanding(const engine::SceneObject& ground) const override;
    void StrikeAsDownthrust(Player& hero, engine::SceneObject& ground) override;
    bool WaterElectrocutesAt(engine::Vec2 point) const override;
    void CheckAppearanceDueToGenieCurse() override;
    void ReportChallengeValue(std::string_view challenge, int value) override;
};
