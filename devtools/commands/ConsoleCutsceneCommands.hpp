#pragma once
// The console's cutscene commands: the jump to where a cutscene plays ("cutscene 4", "cutscene ent 2"),
// the snow-globe ambush's next sequence ("cutscene snow 1".."3") and the trailer switch.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleCutsceneCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

// What the cutscene command acts on; the live ones are the game's, tests give their own.
struct Targets {
    std::function<bool()> isFading;                         // a screen transition is under way
    std::function<void()> leaveTitleScreen;                 // the title hidden, the title state left
    std::function<void(const std::string&)> skipToCutscene; // the cutscene player's jump
    std::function<void(int)> skipToSnowSequence;            // the snow-globe player's next sequence
};
Targets LiveTargets();

// The snow-globe sequence a "snow" value asks for (1 -> 2, 2 -> 0, 3 -> 1); none outside 1..3.
std::optional<int> SnowSequenceFor(int value);
void Cutscene(const Pairs& pairs, const Targets& targets);
void TrailerCutscene(const Printer& print);

void Register();

} // namespace ConsoleCutsceneCommands
