/*
 * Turns the parsed words of the tool commands into calls on the scanner, the statistics collector,
 * the tile inspector and other developer tools. Register stores a lambda for each handler name;
 * when a command runs, its lambda fetches the shared tool if one is needed and passes
 * PrintToConsole where a printer is wanted, so the command functions can also be run with another
 * tool or printer. Scanner and collector outlive a command, so settings left in them carry over to
 * the next one.
 */
#include "devtools/ConsoleToolCommands.hpp"

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DataCollect.hpp"
#include "devtools/DataCollectHooks.hpp"
#include "devtools/DebugLevelStats.hpp"
#include "devtools/LevelScanningTool.hpp"
#include "devtools/LocalisationToolCanvas.hpp"
#include "devtools/TileInfoFinder.hpp"
#include "devtools/components/DebugDigUnderMouse.hpp"
#include "devtools/components/FPSCount.hpp"
#include "engine/core/Files.hpp"
#include "shops/FoodShop.hpp"
#include "engine/core/Log.hpp"
#include "stage/session/GameSessionController.hpp"

namespace ConsoleToolCommands {

void LevelScan(LevelScanningTool& tool, const Pairs& pairs, const Printer& print)
{
    // A rewrite changes chunk files: it runs only when the line asks for it.
    tool.m_MergeTiles = false;
    // The shared tool would otherwise carry "merge" over from an earlier scan. The words are
    // applied before Scan, which takes no arguments and so depends on the tool's state.
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        if (pair.keyword == "inside") tool.FoldersInsideBuild(true);
        else if (pair.keyword == "outside") tool.FoldersInsideBuild(false);
        else if (pair.keyword == "merge") tool.m_MergeTiles = !pair.isOff;
    }
    // The result is held back so that the summary and the rewrite count print before the line
    // about the report file, even when writing failed.
    const bool written = tool.Scan();
    print(tool.GetScanResult());
    if (tool.m_MergeTiles) print("Chunk files rewritten: " + std::to_string(tool.RewrittenFiles()));
    if (written) print("File " + std::string(LevelScanningTool::kReportName) + " has been saved.");
    else print("File " + std::string(LevelScanningTool::kReportName) + " could not be written to " + tool.ReportPath().string());
}

void LevelStats(const Pairs& pairs)
{
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        if (pair.keyword == "world" && pair.hasParameter && pair.parameterIsInt) {
            // Worlds are typed from 1 and themes count from 0, so "world 3" counts theme 2. The
            // first usable world ends the command; later words are not read.
            DebugLevelStats::CountChunksInTheme(pair.intParameter - 1);
            return;
        }
    }
    DebugLevelStats::CountAll();
}

int TileInfoSize(const Pairs& pairs)
{
    int size = 8;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        // The sizes arrive as keywords, not as number parameters; other words leave the size
        // alone.
        if (pair.keyword == "16") size = 16;
        else if (pair.keyword == "8") size = 8;
    }
    return size;
}

void TileInfo(const Pairs& pairs, const Printer& print)
{
    const int size = TileInfoSize(pairs);
    if (TileInfoFinder::Toggle(size)) print("Tile inspector on, cells of " + std::to_string(size));
    else print("Tile inspector off");
}

void ShowFps(const Pairs& pairs, const Printer& print)
{
    bool shown = true;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        // "off" is looked for on the unnamed pair only; without it the command switches the
        // counter on rather than toggling it.
        if (pair.keyword.empty() && pair.isOff) shown = false;
    }
    if (FPSCount::SetShown(shown)) print(shown ? "Frame counter on" : "Frame counter off");
}

void SetData(DataCollect& collector, const Pairs& pairs, const Printer& print)
{
    using Session = GameSessionController;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        // Words act in the order typed: "name X department Y collect" fills both fields before
        // "collect" tests them. A value that reads as a whole number is skipped, so "name 42"
        // changes nothing.
        if (pair.keyword == "name" && pair.hasParameter && !pair.parameterIsInt) {
            Session::COLLECT_DATA_NAME = pair.stringParameter;
            engine::Preferences::SetString(std::string(Session::kDataNamePref), pair.stringParameter);
        } else if (pair.keyword == "department" && pair.hasParameter && !pair.parameterIsInt) {
            Session::COLLECT_DATA_DEPARTMENT = pair.stringParameter;
            engine::Preferences::SetString(std::string(Session::kDataDepartmentPref), pair.stringParameter);
        } else if (pair.keyword == "delete") {
            print(collector.DeleteFile() ? "Deleted data file" : "No data file");
        } else if (pair.keyword == "collect") {
            // Collection is forced off and the refusal ends the command, so words after it are
            // dropped. Preferences are saved here because the return skips the save at the end.
            if (Session::COLLECT_DATA_NAME.empty() || Session::COLLECT_DATA_DEPARTMENT.empty()) {
                Session::COLLECT_DATA = false;
                engine::Preferences::SetInt(std::string(Session::kDataCollectPref), 0);
                print("Enter name and department before you can turn collection ON.");
                engine::Preferences::Save();
                return;
            }
            // Each "collect" flips the switch, so two in one line cancel out.
            Session::COLLECT_DATA = !Session::COLLECT_DATA;
            engine::Preferences::SetInt(std::string(Session::kDataCollectPref), Session::COLLECT_DATA ? 1 : 0);
        }
    }
    engine::Preferences::Save();
    print("Name: " + Session::COLLECT_DATA_NAME + ", Department: " + Session::COLLECT_DATA_DEPARTMENT);
    print(Session::COLLECT_DATA ? "Collecting Data ON" : "Collecting Data OFF");
}

SimulationRequest ReadSimulation(const Pairs& pairs)
{
    // Starts from the struct's defaults, and the last value of a kind wins: "5 world 2 world 3"
    // gives runs 5, world 3, stage 1.
    SimulationRequest request;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        if (pair.keyword.empty() && pair.hasParameter && pair.parameterIsInt) request.runs = pair.intParameter;
        else if (pair.keyword == "world" && pair.hasParameter && pair.parameterIsInt) request.world = pair.intParameter;
        else if (pair.keyword == "stage" && pair.hasParameter && pair.parameterIsInt) request.stage = pair.intParameter;
        else if (pair.keyword == "all") request.all = true;
    }
    return request;
}

LevelScanningTool& SceneLevelScanningTool()
{
    // Built on the first call, so registering the handlers does not create the tool.
    static LevelScanningTool tool;
    return tool;
}

void PrintToConsole(const std::string& line)
{
    // Looked up for every line, so output moves to the console as soon as one exists.
    if (DebugConsole::Console* console = DebugConsole::Console::Instance) console->AddLine(line);
    else engine::Log::Info(line);
}

void Register()
{
    ConsoleKeywordTable::RegisterHandler("LevelStats", [](const Pairs& pairs) { LevelStats(pairs); });
    ConsoleKeywordTable::RegisterHandler("LocalisationTool", [](const Pairs&) {
        PrintToConsole(LocalisationToolCanvas::Toggle() ? "Localisation panel open" : "Localisation panel closed");
    });
    ConsoleKeywordTable::RegisterHandler("SetData", [](const Pairs& pairs) { SetData(DataCollect::Instance(), pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("StartSimulation", [](const Pairs& pairs) {
        const SimulationRequest r = ReadSimulation(pairs);
        DataCollectHooks::StartSimulationCommand(r.runs, r.world, r.stage, r.all);
    });
    ConsoleKeywordTable::RegisterHandler("TileInfo", [](const Pairs& pairs) { TileInfo(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("ShowFps", [](const Pairs& pairs) { ShowFps(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("DebugDig", [](const Pairs&) {
        PrintToConsole(DebugDigUnderMouse::Toggle() ? "Dig under mouse on" : "Dig under mouse off");
    });
    // "foodsim [N]": the food shop's offer simulated over N catalogues a theme (20000 by default).
    ConsoleKeywordTable::RegisterHandler("FoodShopSimulation", [](const Pairs& pairs) {
        int samples = FoodShop::kSampleSize;
        // Zero and negative counts are ignored and leave the current value; with several valid
        // numbers the last wins.
        for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs)
            if (pair.keyword.empty() && pair.hasParameter && pair.parameterIsInt && pair.intParameter > 0) samples = pair.intParameter;
        PrintToConsole(FoodShop::SimulateShipped(samples));
    });
    ConsoleKeywordTable::RegisterHandler("LevelScan", [](const Pairs& pairs) {
        LevelScan(SceneLevelScanningTool(), pairs, PrintToConsole);
    });
}

} // namespace ConsoleToolCommands
