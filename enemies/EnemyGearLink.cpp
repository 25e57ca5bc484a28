/*
 * Answers the hero code's questions about scene objects, mostly by looking for a component on the
 * object, so one without it reads as false, null or nothing to do. The other calls pass on to the
 * water, the chaser and the stage's report hook. The class keeps no state, so each answer holds
 * for the moment of the call.
 */
#include "enemies/EnemyGearLink.hpp"

#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/threats/PersistentChasing.hpp"

#include "enemies/air/spores/SporeEnemy.hpp"

#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Enemy.hpp"
#include "player/hero/sensing/HeroWater.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/water/WaterTile.hpp"

IContactEnemy* EnemyGearLink::ContactEnemy(engine::SceneObject& object) const
{
    // The result points into the Enemy itself, so it must not be kept longer than that enemy
    // lives.
    Enemy* enemy = object.GetComponent<Enemy>();
    return enemy ? &enemy->m_Contact : nullptr;
}

bool EnemyGearLink::IsEnemy(const engine::SceneObject& object) const { return object.GetComponent<Enemy>() != nullptr; }
bool EnemyGearLink::IsSporeEnemy(const engine::SceneObject& object) const
{
    return object.GetComponent<SporeEnemy>() != nullptr;
}

bool EnemyGearLink::BopsOnLanding(const engine::SceneObject& ground) const
{
    return ground.GetComponent<SandBlock>() != nullptr || ground.GetComponent<ScrewPlatform>() != nullptr;
}

void EnemyGearLink::StrikeAsDownthrust(Player& hero, engine::SceneObject& ground)
{
    // Ground without a Destructible ignores the strike. The hero goes along so that the hit is
    // known as his.
    if (Destructible* hittable = ground.GetComponent<Destructible>()) hittable->ManualTrigger(true, &hero);
}

bool EnemyGearLink::WaterElectrocutesAt(engine::Vec2 point) const
{
    const WaterTile* tile = HeroWater::TileAt(point);
    return tile && tile->Electrocutes();
}

void EnemyGearLink::CheckAppearanceDueToGenieCurse()
{
    // The chaser must exist, be active and have its difficulty setting on, tested in that order;
    // the first test that fails ends the call without effect.
    PersistentChasing* chaser = PersistentChasing::instance;
    if (!chaser || !chaser->IsActiveAndEnabled()) return;
    if (!EnemyLinks::Difficulty().IsOn(DifficultySettings::ID::OMEGA_SAW_APPEARS_WHEN_GET_HIT)) return;
    chaser->CheckAppearanceDueToGenieCurse();
}

void EnemyGearLink::ReportChallengeValue(std::string_view challenge, int value)
{
    StageFlowLinks::LevelHooks().reportMoveMaster(std::string(challenge), value);
}
