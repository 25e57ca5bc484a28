/*
 * Keeps one list per teleportable, found by a linear search on the live object's address, so an
 * entry whose handle has gone null matches nothing and merely takes space until it is erased.
 */
#include "stage/portals/SavedLayerStore.hpp"

#include <algorithm>

std::vector<Teleportable::BehindPortalData>* SavedLayerStore::Find(const Teleportable& teleportable)
{
    for (Entry& entry : m_Entries) {
        if (entry.first.Get() == &teleportable) return &entry.second;
    }
    return nullptr;
}

void SavedLayerStore::Add(Teleportable& teleportable, std::vector<Teleportable::BehindPortalData> saved)
{
    if (Find(teleportable)) return;
    m_Entries.emplace_back(engine::Handle<Teleportable>(&teleportable), std::move(saved));
}

void SavedLayerStore::DropDestroyed()
{
    std::erase_if(m_Entries, [](const Entry& entry) { return entry.first.Get() == nullptr; });
}
