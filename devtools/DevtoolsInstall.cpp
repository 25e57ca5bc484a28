#include "devtools/DevtoolsInstall.hpp"

#include "devtools/ConsoleCanvas.hpp"
#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/DebugConsole.hpp"

#include "levelgen/GeneratorLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"

namespace DevtoolsInstall {

void InstallLinks()
{
    // No run statistics are gathered yet: collection stays off.
    GeneratorLinks::RunStatisticsLink().isActive = [] { return false; };
    GeneratorLinks::RunStatisticsLink().collectData = [](GeneratorLinks::DataCollectId, float) {};
    // The stage's developer keys hold back while the developer console is shown.
    StageFlowLinks::LevelHooks().consoleShown = [] { return DebugConsole::Console::IsShown(); };
    // Only a developer run has a live console: a release run keeps the creator's inert one.
    if (GameSessionController::DeveloperMode) DebugConsole::ConsoleCanvas::RegisterTemplate();
    // The chunk tools' commands: "levelstats", "levelscan".
    ConsoleToolCommands::Register();
}

} // namespace DevtoolsInstall
