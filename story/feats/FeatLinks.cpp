/*
 * Holds the logging fallbacks the hooks start with and the single hook table, built on first use,
 * that callers share by reference.
 */
#include "story/feats/FeatLinks.hpp"

#include "engine/core/Log.hpp"

namespace FeatLinks {

void LogStoreUnlock(const std::string& storeName) { engine::Log::Info("feat unlocked: " + storeName); }

bool LogPlatformProgress(const std::string& platformId, double percent)
{
    engine::Log::Info("feat progress: " + platformId + " " + std::to_string(percent));
    return false;
}

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace FeatLinks
