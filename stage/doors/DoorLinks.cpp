/*
 * Keeps one shared hook set, created on first use; Reset restores its defaults.
 */
#include "stage/doors/DoorLinks.hpp"

namespace DoorLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks{}; }

}   // namespace DoorLinks
