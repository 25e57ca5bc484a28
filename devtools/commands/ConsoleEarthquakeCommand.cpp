/*
 * Reads the console's earthquake parameters into a list of actions, then runs that list in order
 * on the hub's earthquake manager, which is looked up once per command.
 */
#include "devtools/commands/ConsoleEarthquakeCommand.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "devtools/ConsoleKeywordTable.hpp"
#include "engine/core/Log.hpp"
#include "hub/EarthquakeManager.hpp"
#include "foundation/util/Utilities.hpp"

namespace ConsoleEarthquakeCommand {
namespace {
// Compared with lowercased input, so it must itself stay lowercase.
constexpr std::string_view kTowerWord = "tof";

} // namespace

Action ActionFor(const DebugConsole::Console::PARAMETER_PAIR& pair)
{
    // A pair with a keyword asks for nothing, whatever its value.
    if (!pair.keyword.empty()) return Action::NONE;
    if (pair.stringParameter.empty()) return Action::TREMOR;
    return Utilities::AsciiLower(pair.stringParameter) == kTowerWord ? Action::FALLING_TOWER : Action::NONE;
}

std::vector<Action> Actions(const Pairs& pairs)
{
    std::vector<Action> actions;
    actions.reserve(pairs.size());
    for (const auto& pair : pairs) actions.push_back(ActionFor(pair));
    return actions;
}

void Earthquake(const Pairs& pairs)
{
    EarthquakeManager* manager = EarthquakeManager::Instance();
    for (const Action action : Actions(pairs)) {
        if (action == Action::NONE) continue;
        // Checked only once an action is wanted, so words that ask for nothing leave no log line;
        // returning here logs the message once however many actions follow.
        if (!manager) {
            engine::Log::Info("console: earthquake: no earthquake manager here (the hub has one)");
            return;
        }
        if (action == Action::FALLING_TOWER) manager->DebugStartFallingTOD();
        else manager->DebugStartTremor();
    }
}

void Register()
{
    ConsoleKeywordTable::RegisterHandler("Earthquake", [](const Pairs& pairs) { Earthquake(pairs); });
}

} // namespace ConsoleEarthquakeCommand
