#pragma once
// The console's campfire commands, each doing nothing without a campfire in the scene: "walkon" (a
// walk-on walks now), "campfiregroup" (a group sits), "cyclecampfire" (everyone moves one seat on)
// and "alwaysspawnwalkon" (every visit casts all the candidates).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleCampfireCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

inline constexpr std::string_view kAlwaysSpawnOn = "Will always spawn max walkons";
inline constexpr std::string_view kAlwaysSpawnOff = "Will no longer always spawn max walkons";

// For each unnamed pair, its value (0 when it has none).
void WalkOn(const Pairs& pairs);
void CampfireGroup(const Pairs& pairs);
void CycleCampfire(const Pairs& pairs);
void AlwaysSpawnWalkOn(const Pairs& pairs, const Printer& print);

void Register();

} // namespace ConsoleCampfireCommands
