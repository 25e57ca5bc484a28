#include "enemies/framework/EnemyEncounters.hpp"

#include <set>

#include "foundation/links/CompendiumLink.hpp"

namespace {
std::set<std::string, std::less<>>& Seen()
{
    static std::set<std::string, std::less<>> seen;
    return seen;
}
} // namespace

namespace EnemyEncounters {
void PlayerSawEnemy(std::string_view baseId)
{
    if (baseId.empty()) return;
    Seen().emplace(baseId);
    // The compendium keeps the sighting in the save (it ignores kinds it has already).
    CompendiumLink::Get().playerSawEnemy(baseId);
}
bool HasSeen(std::string_view baseId) { return Seen().contains(baseId); }
void Clear() { Seen().clear(); }
} // namespace EnemyEncounters
