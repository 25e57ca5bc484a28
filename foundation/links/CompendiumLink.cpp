/*
 * Builds the single Hooks on first call, declaring its hook then.
 */
#include "foundation/links/CompendiumLink.hpp"

namespace CompendiumLink {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace CompendiumLink
