#pragma once
// The compendium's record of enemy kinds the hero has seen. Kept in memory until the unlocking
// system stores it with the save.
#include <string>
#include <string_view>

namespace EnemyEncounters {
void PlayerSawEnemy(std::string_view baseId);
bool HasSeen(std::string_view baseId);
void Clear();
} // namespace EnemyEncounters
