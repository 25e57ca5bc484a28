#include "enemies/framework/EnemyEncounters.hpp"

#include <set>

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
    if (!baseId.empty()) Seen().emplace(baseId);
}
bool HasSeen(std::string_view baseId) { return Seen().contains(baseId); }
void Clear() { Seen().clear(); }
} // namespace EnemyEncounters
