#pragma once
// What the hub's memento props ask of folders built after the hub: whether a minigame or a cutscene
// runs (no sparkles, no bomb then).
#include "foundation/links/Hook.hpp"

namespace MementoLinks {

struct Hooks {
    Hook<bool()> minigameRunning{"MementoLinks.minigameRunning", LinkOwner::kMinigames};
    Hook<bool()> cutscenePlaying{"MementoLinks.cutscenePlaying", LinkOwner::kStory};
};
Hooks& Get();

} // namespace MementoLinks
