#pragma once
// What terrain code asks of the stage's hero and its dig rules: the horizontal direction it holds
// (dirt debris flies away from it), the stop of its fall when it breaks a wall, and the spiky-dirt
// warning a dig gives. Neutral until the hero's side installs its own: nothing held, nothing stops,
// no warning.
#include <functional>
#include "foundation/links/Hook.hpp"

struct TerrainHeroServices {
    enum class Held : int { NONE = 0, LEFT = 1, RIGHT = 2 };
    Hook<Held()> heldDirection{"TerrainHeroLink.heldDirection", LinkOwner::kPlayer, [] { return Held::NONE; }};
    // A wall or a secret broke: a falling hero halts for a few steps.
    Hook<void()> stopFallOnBrokenWall{"TerrainHeroLink.stopFallOnBrokenWall", LinkOwner::kPlayer, [] {}};
    // Spiky dirt was cut on screen: the stage's dirt spikes start their warning.
    Hook<void()> warnDirtSpikes{"TerrainHeroLink.warnDirtSpikes", LinkOwner::kEnemies, [] {}};
};

namespace TerrainHeroLink {
TerrainHeroServices& Services();
// Back to the neutral answers.
void Reset();
} // namespace TerrainHeroLink
