#pragma once
// What the drill cannons ask of the block challenge: whether a level holds its blocks, whether a
// challenge runs and whether it is counting down. The minigames fill these; until then no level
// holds blocks and no challenge runs.
#include "foundation/links/Hook.hpp"

class Level;

namespace BlockChallengeLinks {
struct Hooks {
    Hook<bool(const Level& level)> levelHasBlocks{"BlockChallengeLinks.levelHasBlocks", LinkOwner::kMinigames};
    Hook<bool()> isActive{"BlockChallengeLinks.isActive", LinkOwner::kMinigames};
    Hook<bool()> countdownIsOn{"BlockChallengeLinks.countdownIsOn", LinkOwner::kMinigames};
};
Hooks& Get();
}  // namespace BlockChallengeLinks
