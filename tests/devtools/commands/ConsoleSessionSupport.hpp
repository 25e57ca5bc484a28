#pragma once
// A console over the shipped keyword rows, bound to whichever command sets the test registered
// first, for scripted console sessions.
#include <string>
#include <vector>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DebugConsole.hpp"
#include "engine/core/World.hpp"

namespace consoletest {

class ShippedConsole {
protected:
    // Call once the handlers are registered.
    void OpenConsole(engine::World& world)
    {
        rows = ConsoleKeywordTable::LoadShipped();
        ConsoleKeywordTable::BindHandlers(rows);
        console = &world.CreateObject("Console").AddComponent<DebugConsole::Console>();
        DebugConsole::Console::Instance = console;
        console->SetDictionary(rows);
    }
    void CloseConsole()
    {
        DebugConsole::Console::Instance = nullptr;
        ConsoleKeywordTable::ClearHandlersForTests();
    }

    // The console's lines printed by typing the line (its echo left out).
    std::vector<std::string> Type(const std::string& line)
    {
        const size_t from = console->Lines().size();
        console->TypeLine(line);
        std::vector<std::string> printed;
        for (size_t i = from; i < console->Lines().size(); ++i)
            if (console->Lines()[i].text.rfind("> ", 0) != 0) printed.push_back(console->Lines()[i].text);
        return printed;
    }

    std::vector<ConsoleDebugImplementation::KEYWORD_INFO> rows;
    DebugConsole::Console* console = nullptr;
};

} // namespace consoletest
