#pragma once
// The console's item, companion and boss commands: relics and buffs by item ID, familiars by kind
// name, and the boss of the room.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"
#include "gear/Familiar.hpp"

class BossRoomEvents;
class Enemy;
class HealthBar;
class IStageEnemy;
class Level;

namespace ConsoleItemCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;

inline constexpr std::string_view kGenieInOverworld = "You need to be within a stage (not overworld) to use this command";

// The item IDs the unnamed names give, upper-cased, in order.
std::vector<std::string> ItemIDs(const Pairs& pairs);
// A familiar kind by its member name, any case; none for a name that is no kind.
std::optional<Familiar::FamiliarType> FamiliarKind(std::string_view name);

// The first of the names equal to the name ignoring case; none when no name is.
std::optional<std::string> FindIgnoringCase(const std::vector<std::string>& names, std::string_view name);

// "food NAME": the special food's item ID, from its short name ("roast", "curry", ...) or its own.
std::string SpecialFoodID(std::string_view name);
using BuffEvent = std::function<void(const std::string& id, bool adding)>;
// Each food named that the bar holds goes through the buff event: added when it is one-shot or off,
// taken away when it is on. Unknown names are logged and skipped.
void ToggleSpecialFoods(const Pairs& pairs, HealthBar& bar, const BuffEvent& buff);

// The first boss among the enemies that belong to the level (nullptr for none).
Enemy* FirstBoss(const std::vector<IStageEnemy*>& enemies, const Level* level);
// The room a boss fights in: the one its holder names, on its object or above it (nullptr for none).
BossRoomEvents* BossRoomOf(const Enemy& boss);

// Takes the hero's first figure companion away (its saved figure with it).
void RemoveCurrentAmiibo();

void Register();

} // namespace ConsoleItemCommands
