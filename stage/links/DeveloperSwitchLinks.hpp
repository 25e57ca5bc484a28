#pragma once
// The console's program-run switches that the stage's answers read; the devtools folder fills them.
// Left empty they answer "off".
#include "foundation/links/Hook.hpp"

namespace DeveloperSwitchLinks {

struct Hooks {
    // Every big gem of a stage becomes a buff bag, none a cog.
    Hook<bool()> forceBuffBags{"DeveloperSwitchLinks.forceBuffBags", LinkOwner::kDevtools};
    // Rooms log their catalogue data at their first update.
    Hook<bool()> showLevelData{"DeveloperSwitchLinks.showLevelData", LinkOwner::kDevtools};
};

inline Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace DeveloperSwitchLinks
