/*
 * Hands out one shared Hooks object, built on the first call.
 */
#include "story/questline/AltarLinks.hpp"

namespace AltarLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace AltarLinks
