#pragma once
// Where feats go beyond the game: the desktop store and the platform's achievement progress. The
// offline platform services fill them; until then each report is a log line.
#include <string>

#include "foundation/links/Hook.hpp"

namespace FeatLinks {

void LogStoreUnlock(const std::string& storeName);
bool LogPlatformProgress(const std::string& platformId, double percent);

struct Hooks {
    // The store knows the feat by this name (the FEAT_ID name, "TROWEL" for WEEDING).
    Hook<void(const std::string& storeName)> storeUnlock{"FeatLinks.storeUnlock", LinkOwner::kPlatform, LogStoreUnlock};
    // Progress in percent for a platform achievement; true when the service took it.
    Hook<bool(const std::string& platformId, double percent)> platformProgress{"FeatLinks.platformProgress",
                                                                             LinkOwner::kPlatform, LogPlatformProgress};
};
Hooks& Get();

} // namespace FeatLinks
