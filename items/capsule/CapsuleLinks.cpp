/*
 * Keeps a single shared set of hooks that Reset replaces with defaults.
 */
#include "items/capsule/CapsuleLinks.hpp"

namespace CapsuleLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks{}; }

} // namespace CapsuleLinks
