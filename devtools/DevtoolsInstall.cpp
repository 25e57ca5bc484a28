#include "devtools/DevtoolsInstall.hpp"

#include "levelgen/GeneratorLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace DevtoolsInstall {

void InstallLinks()
{
    // No run statistics are gathered and no developer console is shown yet: the answers say so.
    GeneratorLinks::RunStatisticsLink().isActive = [] { return false; };
    GeneratorLinks::RunStatisticsLink().collectData = [](GeneratorLinks::DataCollectId, float) {};
    StageFlowLinks::LevelHooks().consoleShown = [] { return false; };
}

} // namespace DevtoolsInstall
