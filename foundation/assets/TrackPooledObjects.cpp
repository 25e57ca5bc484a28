/*
 * Gathers pool entry names without duplicates, in order of first use, and passes the whole list to
 * the shared pool when there is one.
 */
#include "foundation/assets/TrackPooledObjects.hpp"

#include <algorithm>

#include "foundation/assets/ObjectPool.hpp"

void TrackPooledObjects::Add(std::string_view key)
{
    if (std::find(ParticlesInUse.begin(), ParticlesInUse.end(), key) == ParticlesInUse.end()) {
        ParticlesInUse.emplace_back(key);
    }
}

void TrackPooledObjects::RemoveAll() const
{
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->ReturnParticlesToPoolByName(ParticlesInUse);
}
