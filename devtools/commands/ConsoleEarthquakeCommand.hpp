#pragma once
// The console's "earthquake": in the hub, "earthquake tof" brings the tower of dusk down as on its
// first qualifying visit, a bare "earthquake" starts a tremor; any other word does nothing.
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleEarthquakeCommand {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;

enum class Action { NONE, FALLING_TOWER, TREMOR };

// What one parameter asks for: only the unnamed one counts; "tof" in any case the tower, no word a tremor.
Action ActionFor(const DebugConsole::Console::PARAMETER_PAIR& pair);
// One action per parameter, in order (NONE for those that ask nothing).
std::vector<Action> Actions(const Pairs& pairs);
// Runs them on the hub's earthquake manager; without one (outside the hub) nothing happens.
void Earthquake(const Pairs& pairs);

void Register();

} // namespace ConsoleEarthquakeCommand
