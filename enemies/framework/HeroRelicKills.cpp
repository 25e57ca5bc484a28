/*
 * Keeps a list of relic ids without repeats on the hero, attached on first request.
 */
#include "enemies/framework/HeroRelicKills.hpp"

#include <algorithm>

HeroRelicKills& HeroRelicKills::Of(engine::SceneObject& hero)
{
    if (HeroRelicKills* kills = hero.GetComponent<HeroRelicKills>()) return *kills;
    return hero.AddComponent<HeroRelicKills>();
}

bool HeroRelicKills::Add(std::string_view relicId)
{
    // An empty id is refused like a repeat: both answer false.
    if (relicId.empty() || std::ranges::find(m_RelicsThatKilledEnemies, relicId) != m_RelicsThatKilledEnemies.end()) return false;
    m_RelicsThatKilledEnemies.emplace_back(relicId);
    return true;
}
