#pragma once
// The console's keyword table as data (data/devtools/console_keywords.json): lower-case rows, each
// naming the handler its command runs. Handlers register by name; a row whose handler is not
// registered runs nothing.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleKeywordTable {

inline constexpr std::string_view kTablePath = "devtools/console_keywords.json";

using Handler = ConsoleDebugImplementation::KeywordEvent::Listener;

// Reads the rows of a table text; each fault is logged naming the table and the row. sourceName names
// the table in the messages.
std::vector<ConsoleDebugImplementation::KEYWORD_INFO> Parse(std::string_view text, std::string_view sourceName);
// The shipped table (empty, logged, when it cannot be read).
std::vector<ConsoleDebugImplementation::KEYWORD_INFO> LoadShipped();

void RegisterHandler(std::string name, Handler handler);
void ClearHandlersForTests();
// Binds each row to its registered handler; answers how many rows stayed unbound.
int BindHandlers(std::vector<ConsoleDebugImplementation::KEYWORD_INFO>& rows);

} // namespace ConsoleKeywordTable
