/*
 * Keeps the one set of hooks that the memento props share.
 */
#include "hub/characters/mementos/MementoLinks.hpp"

namespace MementoLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace MementoLinks
