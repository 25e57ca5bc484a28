/*
 * Turns parsed console pairs into calls on the scene's campfire manager, looking the manager up at
 * the moment of use. Register stores the commands under handler names, and it has to run before
 * the keyword rows are bound to their handlers.
 */
#include "devtools/ConsoleCampfireCommands.hpp"

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "hub/campfire/CampfireManager.hpp"

namespace ConsoleCampfireCommands {

namespace {
// Calls fn once per unnamed pair, not once per command: with no such pair nothing happens, and
// with two it runs twice.
template <class Fn>
void ForEachUnnamedValue(const Pairs& pairs, Fn&& fn)
{
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        if (!pair.keyword.empty()) continue;
        // A parameter that is not a whole number also counts as 0.
        fn(pair.hasParameter && pair.parameterIsInt ? pair.intParameter : 0);
    }
}
} // namespace

void WalkOn(const Pairs& pairs)
{
    ForEachUnnamedValue(pairs, [](int i) {
        if (CampfireManager* campfire = CampfireManager::Instance()) campfire->AddWalkOn(i);
    });
}

void CampfireGroup(const Pairs& pairs)
{
    ForEachUnnamedValue(pairs, [](int i) {
        if (CampfireManager* campfire = CampfireManager::Instance()) campfire->CampfireGroup(i);
    });
}

void CycleCampfire(const Pairs& /*pairs*/)
{
    if (CampfireManager* campfire = CampfireManager::Instance()) campfire->DebugCycleCampfire();
}

void AlwaysSpawnWalkOn(const Pairs& /*pairs*/, const Printer& print)
{
    // The flag is static and outlives the campfire, yet it can be flipped only while one exists.
    if (!CampfireManager::Instance()) return;
    CampfireManager::AlwaysSpawnMaxWalkOns = !CampfireManager::AlwaysSpawnMaxWalkOns;
    print(std::string(CampfireManager::AlwaysSpawnMaxWalkOns ? kAlwaysSpawnOn : kAlwaysSpawnOff));
}

void Register()
{
    ConsoleKeywordTable::RegisterHandler("WalkOn", [](const Pairs& pairs) { WalkOn(pairs); });
    ConsoleKeywordTable::RegisterHandler("CampfireGroup", [](const Pairs& pairs) { CampfireGroup(pairs); });
    ConsoleKeywordTable::RegisterHandler("CycleCampfire", [](const Pairs& pairs) { CycleCampfire(pairs); });
    // The printer is supplied here, so the command itself does not depend on the console for its
    // output.
    ConsoleKeywordTable::RegisterHandler("AlwaysSpawnWalkOn", [](const Pairs& pairs) {
        AlwaysSpawnWalkOn(pairs, ConsoleToolCommands::PrintToConsole);
    });
}

} // namespace ConsoleCampfireCommands
