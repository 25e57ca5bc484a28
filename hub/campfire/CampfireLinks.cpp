/*
 * Holds one shared set of hooks, constructed at the first Get() call.
 */
#include "hub/campfire/CampfireLinks.hpp"

namespace CampfireLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace CampfireLinks
