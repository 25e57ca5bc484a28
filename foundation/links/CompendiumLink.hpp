#pragma once
// The compendium's sightings: an enemy kind (its base ID) the hero has met, reported by the enemies
// and the cell tadpoles ("TADPOLE"). The story records them in the save; until it answers, nothing
// is kept.
#include <string_view>

#include "foundation/links/Hook.hpp"

namespace CompendiumLink {
inline constexpr std::string_view kTadpoleId = "TADPOLE";

struct Hooks {
    Hook<void(std::string_view baseId)> playerSawEnemy{"CompendiumLink.playerSawEnemy", LinkOwner::kStory};
};
Hooks& Get();
} // namespace CompendiumLink
