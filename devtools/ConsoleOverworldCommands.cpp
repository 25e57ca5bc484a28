#include "devtools/ConsoleOverworldCommands.hpp"

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "shops/PftbsJuozhv.hpp"

namespace ConsoleOverworldCommands {

void SetOverworld(const Pairs& pairs, const Printer& print)
{
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        if (pair.keyword != "pftbsjuozhv" && pair.keyword != "madamzazuzo") continue;
        if (!PftbsJuozhv::Placed()) {
            print("No figure vendor in this scene");
            continue;
        }
        print(PftbsJuozhv::ToggleShownFromConsole() ? "Figure vendor shown" : "Figure vendor hidden");
    }
}

void Register()
{
    ConsoleKeywordTable::RegisterHandler("SetOverworld", [](const Pairs& pairs) { SetOverworld(pairs, ConsoleToolCommands::PrintToConsole); });
}

} // namespace ConsoleOverworldCommands
