#pragma once
// The relics whose damage has killed an enemy, kept on the stage's hero for the USERELICS feat. It
// lives and dies with the hero, so each run starts with an empty list.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class HeroRelicKills : public engine::Component {
public:
    static constexpr std::string_view kUseRelicsFeat = "USERELICS";

    std::vector<std::string> m_RelicsThatKilledEnemies;

    // The hero's list, made on first use.
    static HeroRelicKills& Of(engine::SceneObject& hero);
    // Adds a relic not yet in the list; answers whether it was new.
    bool Add(std::string_view relicId);
};
