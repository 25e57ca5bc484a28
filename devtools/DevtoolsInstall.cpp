#include "devtools/DevtoolsInstall.hpp"

#include "devtools/ConsoleCampfireCommands.hpp"
#include "devtools/ConsoleOverworldCommands.hpp"
#include "devtools/ConsoleCanvas.hpp"
#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleMoneyCommands.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/commands/ConsoleCriticalSettings.hpp"
#include "devtools/commands/ConsoleCutsceneCommands.hpp"
#include "devtools/commands/ConsoleDisplayCommands.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "devtools/commands/ConsoleItemCommands.hpp"
#include "devtools/commands/ConsoleProgressCommands.hpp"
#include "devtools/commands/ConsoleSaveDataCommands.hpp"
#include "devtools/commands/ConsoleTravelCommands.hpp"
#include "devtools/commands/ConsoleEarthquakeCommand.hpp"
#include "devtools/DataCollect.hpp"
#include "devtools/DataCollectHooks.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/LocalisationToolCanvas.hpp"
#include "devtools/panel/GeneralSettingsPanel.hpp"

#include "hub/campfire/CampfireLinks.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"

namespace DevtoolsInstall {

void InstallLinks()
{
    // The run statistics go to the collector, which stays inert outside developer runs.
    GeneratorLinks::RunStatisticsLink().isActive = [] { return DataCollect::IsActive(); };
    GeneratorLinks::RunStatisticsLink().collectData = [](GeneratorLinks::DataCollectId id, float value) {
        DataCollect::Instance().CollectData(static_cast<DataCollect::ID>(static_cast<int>(id)), value);
    };
    GeneratorLinks::RunStatisticsLink().collectContent = [](const std::string& name, const std::string& options) {
        DataCollect::Instance().CollectContent(name, options);
    };
    DataCollectHooks::Install();
    // The stage's developer keys hold back while the developer console is shown.
    StageFlowLinks::LevelHooks().consoleShown = [] { return DebugConsole::Console::IsShown(); };
    // Only a developer run has a live console: a release run keeps the creator's inert one.
    if (GameSessionController::DeveloperMode) DebugConsole::ConsoleCanvas::RegisterTemplate();
    // The localisation panel refuses the pause and closes on Escape.
    UICanvas::Routing().isDeveloperPanelOpen = [] { return LocalisationToolCanvas::IsOpen(); };
    UICanvas::Routing().closeDeveloperPanel = [] {
        if (LocalisationToolCanvas::IsOpen()) LocalisationToolCanvas::Toggle();
    };
    // The chunk tools' commands: "levelstats", "levelscan".
    ConsoleToolCommands::Register();
    // The money commands: "gold", "banked".
    ConsoleMoneyCommands::Register();
    // The campfire commands: "walkon", "campfiregroup", "cyclecampfire", "alwaysspawnwalkon".
    ConsoleCampfireCommands::Register();
    // The figure companions: "amiibo".
    ConsoleOverworldCommands::Register();
    // The developer settings panel: the pause menu's debug button and the session's restore.
    GeneralSettingsPanel::Install();
    // The hero, item and travel commands, and the critical settings kept in the save.
    ConsoleHeroCommands::Register();
    ConsoleCriticalSettings::Register();
    // Relics, buffs, familiars and the room's boss.
    ConsoleItemCommands::Register();
    // The save store's slots and keys.
    ConsoleSaveDataCommands::Register();
    // Quests, the enchantress questline, mementos, unlocks, feats, challenges and the hub's characters.
    ConsoleProgressCommands::Register();
    // The cutscene jump, the snow-globe ambush's next sequence and the trailer switch.
    ConsoleCutsceneCommands::Register();
    // A stage around one chunk file, the side room, the stage's end, replays and the shield room's wells.
    ConsoleTravelCommands::Register();
    // Stage modifiers, display and tools, and the stage's readers of the console's switches.
    ConsoleDisplayCommands::Register();
    // The hub's tremor and the tower of dusk's fall, on demand.
    ConsoleEarthquakeCommand::Register();
    // The hub campfire's walk-on messages.
    CampfireLinks::Get().consoleLine = [](std::string_view line) {
        if (DebugConsole::Console* console = DebugConsole::Console::Instance) console->AddLine(line);
    };
}

} // namespace DevtoolsInstall
