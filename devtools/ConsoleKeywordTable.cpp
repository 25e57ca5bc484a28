/*
 * Loads the console's keyword rows from a JSON table and joins them to code by handler name.
 * LoadShipped reads the file and Parse turns it into rows; BindHandlers then looks up each row's
 * handler in a map that RegisterHandler fills, so registration has to come first. Bad input is
 * logged and gives fewer rows or none, never a failure.
 */
#include "devtools/ConsoleKeywordTable.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace ConsoleKeywordTable {

namespace {
// A static inside a function is made on first use, so handlers can be registered at any point of
// start-up.
std::map<std::string, Handler, std::less<>>& Handlers()
{
    static std::map<std::string, Handler, std::less<>> handlers;
    return handlers;
}

bool HasUpperCase(std::string_view text)
{
    // Taken as unsigned char because isupper is undefined for negative values, which plain char
    // can give for bytes beyond ASCII.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c) != 0; });
}
} // namespace

// The source name is used in the log messages alone.
std::vector<ConsoleDebugImplementation::KEYWORD_INFO> Parse(std::string_view text, std::string_view sourceName)
{
    std::vector<ConsoleDebugImplementation::KEYWORD_INFO> rows;
    const std::string where = "console keywords '" + std::string(sourceName) + "'";
    std::string error;
    const std::optional<engine::Value> root = engine::Value::Parse(text, &error);
    if (!root) {
        engine::Log::Error(where + ": not valid JSON (" + error + "); the console has no commands");
        return rows;
    }
    const engine::Value& list = (*root)["keywords"];
    if (!list.IsArray()) {
        engine::Log::Error(where + ": no \"keywords\" list; the console has no commands");
        return rows;
    }
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& row = list[i];
        const std::string rowName = where + " row " + std::to_string(i);
        const std::string& keyword = row["keyword"].AsString();
        if (keyword.empty()) {
            engine::Log::Error(rowName + ": no keyword; skipped");
            continue;
        }
        // The first row wins, even if it is disabled: a later enabled row with the same keyword is
        // still skipped.
        if (!seen.insert(keyword).second) {
            engine::Log::Error(rowName + ": keyword \"" + keyword + "\" is there twice; the second is skipped");
            continue;
        }
        // The prompt lower-cases what is typed, so such a row can never be reached.
        if (HasUpperCase(keyword)) engine::Log::Error(rowName + ": keyword \"" + keyword + "\" has upper case and can never be typed");
        // A row with upper case is reported but kept, so it still counts among the rows.
        ConsoleDebugImplementation::KEYWORD_INFO info;
        info.keyword = keyword;
        info.disabled = row["disabled"].AsBool(false);
        info.handler = row["handler"].AsString();
        const engine::Value& parameters = row["parameters"];
        for (size_t k = 0; k < parameters.Size(); ++k) {
            const engine::Value& p = parameters[k];
            ConsoleDebugImplementation::PARAMETER_INFO param;
            param.param = p["param"].AsString();
            param.canBeOff = p["canBeOff"].AsBool(false);
            param.canBeToggled = p["canBeToggled"].AsBool(false);
            param.hasParameter = p["hasParameter"].AsBool(false);
            param.parameterIsNumber = p["parameterIsNumber"].AsBool(false);
            param.canHaveSpace = p["canHaveSpace"].AsBool(false);
            info.parameters.push_back(std::move(param));
        }
        rows.push_back(std::move(info));
    }
    return rows;
}

// An unreadable file and an unusable table end alike, in an empty list.
std::vector<ConsoleDebugImplementation::KEYWORD_INFO> LoadShipped()
{
    const std::filesystem::path path = engine::Paths::DataPath() / kTablePath;
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("console keywords '" + path.string() + "' cannot be read; the console has no commands");
        return {};
    }
    return Parse(*text, path.string());
}

// Registering a name again replaces its earlier handler.
void RegisterHandler(std::string name, Handler handler) { Handlers()[std::move(name)] = std::move(handler); }

void ClearHandlersForTests() { Handlers().clear(); }

// Returns how many rows got no listener: with 40 rows of which 3 name an unknown or empty handler,
// it is 3. Those rows stay in the list. Binding the same rows twice would add their listeners
// twice.
int BindHandlers(std::vector<ConsoleDebugImplementation::KEYWORD_INFO>& rows)
{
    int unbound = 0;
    for (ConsoleDebugImplementation::KEYWORD_INFO& row : rows) {
        const auto it = Handlers().find(row.handler);
        if (it == Handlers().end() || !it->second) {
            ++unbound;
            continue;
        }
        row.keywordEvent.AddListener(it->second);
    }
    return unbound;
}

} // namespace ConsoleKeywordTable
