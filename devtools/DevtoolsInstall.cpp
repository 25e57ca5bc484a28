#include "devtools/DevtoolsInstall.hpp"

#include "levelgen/GeneratorLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"

namespace DevtoolsInstall {

void InstallLinks()
{
    // No run statistics are gathered yet: collection stays off.
    GeneratorLinks::RunStatisticsLink().isActive = [] { return false; };
    GeneratorLinks::RunStatisticsLink().collectData = [](GeneratorLinks::DataCollectId, float) {};
    // The stage's developer keys hold back while the developer console is open.
    StageFlowLinks::LevelHooks().consoleShown = [] { return GameSessionController::DebugConsoleOpen; };
}

} // namespace DevtoolsInstall
