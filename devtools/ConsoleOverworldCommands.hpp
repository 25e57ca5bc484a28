#pragma once
// The console's "overworld" command, for the hub's characters that only the console shows: with
// "pftbsjuozhv" (or "madamzazuzo") it shows or hides the figure-fairy vendor. And "amiibo", the
// figure companions: "unlock NAME" unlocks a figure's fairy ("fairy_ostrum"), "remove" sends the
// hero's figure companion away.
#include <functional>
#include <string>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleOverworldCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

void SetOverworld(const Pairs& pairs, const Printer& print);
void SetAmiibo(const Pairs& pairs);
void Register();

} // namespace ConsoleOverworldCommands
