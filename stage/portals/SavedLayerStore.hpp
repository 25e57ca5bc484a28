#pragma once
// The layers and orders each teleportable's behind-portal renderers had before their first swap.
// The stage controller owns one; its reads drop the entries of destroyed teleportables.
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "stage/portals/Teleportable.hpp"

class SavedLayerStore {
public:
    using Entry = std::pair<engine::Handle<Teleportable>, std::vector<Teleportable::BehindPortalData>>;

    // The saved list of a live teleportable, or nullptr.
    std::vector<Teleportable::BehindPortalData>* Find(const Teleportable& teleportable);
    // Keeps the first list saved for a teleportable: a later one is ignored.
    void Add(Teleportable& teleportable, std::vector<Teleportable::BehindPortalData> saved);
    void DropDestroyed();
    size_t Size() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

private:
    std::vector<Entry> m_Entries;
};
