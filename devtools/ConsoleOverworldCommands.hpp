#pragma once
// The console's "amiibo" command, for the figure companions: "unlock NAME" unlocks a figure's fairy
// ("fairy_ostrum"), "remove" sends the hero's figure companion away. The hub's characters ("overworld")
// are with the progress commands.
#include <functional>
#include <string>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleOverworldCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

void SetAmiibo(const Pairs& pairs);
void Register();

} // namespace ConsoleOverworldCommands
