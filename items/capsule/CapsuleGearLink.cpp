/*
 * Holds the one shared set of hooks, which Reset empties again.
 */
#include "items/capsule/CapsuleGearLink.hpp"

namespace CapsuleGearLink {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks{}; }

} // namespace CapsuleGearLink
