#pragma once
// Locations that exclude each other: once one of them is taken, all of them count as taken.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

class NPCLocation;

struct NPCLocationGroup {
    std::string name;
    std::vector<engine::Handle<NPCLocation>> locations;

    // Whether this very location (not an equal one) is in the group.
    bool Contains(const NPCLocation& location) const;
};
