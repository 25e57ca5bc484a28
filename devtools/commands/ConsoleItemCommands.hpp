#pragma once
// The console's item, companion and boss commands: relics and buffs by item ID, familiars by kind
// name, and the boss of the room.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"
#include "gear/Familiar.hpp"

namespace ConsoleItemCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;

inline constexpr std::string_view kGenieInOverworld = "You need to be within a stage (not overworld) to use this command";

// The item IDs the unnamed names give, upper-cased, in order.
std::vector<std::string> ItemIDs(const Pairs& pairs);
// A familiar kind by its member name, any case; none for a name that is no kind.
std::optional<Familiar::FamiliarType> FamiliarKind(std::string_view name);

// The first of the names equal to the name ignoring case; none when no name is.
std::optional<std::string> FindIgnoringCase(const std::vector<std::string>& names, std::string_view name);

// Takes the hero's first figure companion away (its saved figure with it).
void RemoveCurrentAmiibo();

void Register();

} // namespace ConsoleItemCommands
