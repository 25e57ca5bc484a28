#pragma once
// What moving terrain reads of the hero before the hero is wired to it: where his ground probe
// points are and what they test against, his animation state and whether he jumps. Until the hero
// fills it in there is no hero: nothing rides and no flame jumps.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"

namespace MovingHeroLink {

struct Hero {
    engine::Vec2 position;
    std::vector<engine::Vec2> groundPoints;   // world points of the ground detection
    uint32_t groundLayers = 0xFFFFFFFFu;
    int animationState = 0;
};

using Source = std::function<std::optional<Hero>()>;
void SetSource(Source source);
std::optional<Hero> Current();

} // namespace MovingHeroLink
