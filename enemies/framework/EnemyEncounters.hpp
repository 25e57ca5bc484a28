#pragma once
// The enemy kinds the hero has seen in this program run; each first sighting goes on to the
// compendium (CompendiumLink), which keeps it in the save.
#include <string>
#include <string_view>

namespace EnemyEncounters {
void PlayerSawEnemy(std::string_view baseId);
bool HasSeen(std::string_view baseId);
void Clear();
} // namespace EnemyEncounters
