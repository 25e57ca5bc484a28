#pragma once
// What the armour effects ask of later folders.
#include "foundation/links/Hook.hpp"

namespace ArmourLinks {

struct Hooks {
    // An in-game cutscene plays: the ring shields do not recharge meanwhile.
    Hook<bool()> inGameCutscenePlaying{"ArmourLinks.inGameCutscenePlaying", LinkOwner::kStory};
};
Hooks& Get();
void Reset();

} // namespace ArmourLinks
