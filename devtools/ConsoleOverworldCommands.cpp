/*
 * Handles the console's figure-companion words by walking the pairs in order, so one line can mix
 * removals and unlocks. Removal goes through the current hero's familiar manager; unlocking goes
 * through the figure menu link and needs no hero here.
 */
#include "devtools/ConsoleOverworldCommands.hpp"

#include "devtools/ConsoleKeywordTable.hpp"
#include <algorithm>
#include <cctype>

#include "gear/PlayerFamiliarManager.hpp"
#include "shops/FigureMenuLink.hpp"
#include "stage/StageController.hpp"
#include "foundation/util/Utilities.hpp"

namespace ConsoleOverworldCommands {

void SetAmiibo(const Pairs& pairs)
{
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        if (pair.keyword == "remove") {
            // The first figure companion goes, with its effect, and the save forgets it.
            Player* hero = StageController::CurrentHero();
            PlayerFamiliarManager* manager = hero ? PlayerFamiliarManager::Of(hero) : nullptr;
            const std::vector<Familiar*> figures = manager ? manager->GetAmiiboFamiliars() : std::vector<Familiar*>{};
            // A non-empty list implies a manager, since without a hero or manager the list is
            // empty.
            if (!figures.empty() && figures.front()) manager->RemoveFamiliar(*figures.front(), true, true, true);
        } else if (pair.keyword == "unlock" && pair.hasParameter) {
            // "fairy_ostrum" is passed on as "FAIRY_OSTRUM".
            FigureMenuLink::Get().unlockFromConsole(Utilities::AsciiUpper(pair.stringParameter));
        }
    }
}

void Register()
{
    ConsoleKeywordTable::RegisterHandler("SetAmiibo", [](const Pairs& pairs) { SetAmiibo(pairs); });
}

} // namespace ConsoleOverworldCommands
