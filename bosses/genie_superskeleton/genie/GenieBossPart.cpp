/*
 * Keeps one program-wide list of the slot groups that have joined a room, from which InLevel picks
 * a room's groups; JoinLevel adds a group and its destructor takes it out, which keeps the list's
 * raw pointers from dangling.
 */
#include "bosses/genie_superskeleton/genie/GenieBossPart.hpp"

#include <algorithm>

namespace Enemies::Genie_Boss {

namespace {
std::vector<GenieBossPartSlotGroup*>& AllSlotGroups()
{
    static std::vector<GenieBossPartSlotGroup*> groups;
    return groups;
}
} // namespace

GenieBossPartSlotGroup::GenieBossPartSlotGroup() = default;

GenieBossPartSlotGroup::~GenieBossPartSlotGroup()
{
    std::vector<GenieBossPartSlotGroup*>& all = AllSlotGroups();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void GenieBossPartSlotGroup::JoinLevel(Level& room)
{
    // The first room wins: a second call, even with another room, changes nothing.
    if (level) return;
    level = &room;
    AllSlotGroups().push_back(this);
    const int id = static_cast<int>(GetObject().InstanceId());
    for (GenieBossPartSlot& slot : partSlots) slot.groupID = id;
}

std::vector<GenieBossPartSlotGroup*> GenieBossPartSlotGroup::InLevel(const Level* room)
{
    std::vector<GenieBossPartSlotGroup*> out;
    if (!room) return out;
    for (GenieBossPartSlotGroup* g : AllSlotGroups()) {
        if (g->level == room) out.push_back(g);
    }
    return out;
}

} // namespace Enemies::Genie_Boss
