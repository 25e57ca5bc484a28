/*
 * Compares addresses, so an entry whose handle resolves to null never matches.
 */
#include "hub/characters/NPCLocationGroup.hpp"

#include "hub/characters/NPCLocation.hpp"

bool NPCLocationGroup::Contains(const NPCLocation& location) const
{
    for (const auto& entry : locations) {
        if (entry.Get() == &location) return true;
    }
    return false;
}
