#pragma once
// The console commands of the tools: "levelscan", "levelstats", "tileinfo", "loctool" and
// "setdata". Each prints to the console (the log when there is none) through the printer it is given.
#include <functional>
#include <string>
#include <vector>

#include "devtools/DebugConsole.hpp"

class DataCollect;
class LevelScanningTool;

namespace ConsoleToolCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

// "levelscan [inside] [outside] [merge]": "inside" scans the data folder's tree, "outside" the
// checkout's (the last one wins; the tool keeps its choice between scans). Chunks are rewritten only
// with "merge". Prints the summary, then the saved line only when the report was written.
void LevelScan(LevelScanningTool& tool, const Pairs& pairs, const Printer& print);
// "levelstats [world N]": theme N's counts, or every theme's.
void LevelStats(const Pairs& pairs);

// "tileinfo [8|16]": the size the words give (8 unless the last is "16").
int TileInfoSize(const Pairs& pairs);
// Switches the tile inspector and says how it stands.
void TileInfo(const Pairs& pairs, const Printer& print);

// "fps [off]": the frame counter on the in-game canvas on, or off.
void ShowFps(const Pairs& pairs, const Printer& print);

// "setdata [name N] [department D] [delete] [collect]": the run statistics' collector name and
// department (kept as preferences), the dump's removal, and collection on or off (only with a name
// and a department).
void SetData(DataCollect& collector, const Pairs& pairs, const Printer& print);

// "simulation [N] [world W] [stage S] [all]": N runs (0, the default: until Escape) from stage S
// (default 1) of world W (default 1), through every theme with "all".
struct SimulationRequest {
    int runs = 0;
    int world = 1;
    int stage = 1;
    bool all = false;
};
SimulationRequest ReadSimulation(const Pairs& pairs);

// The tool the console's scan uses: one for the program run.
LevelScanningTool& SceneLevelScanningTool();
// The console's printer: the console's log, else the engine log.
void PrintToConsole(const std::string& line);

void Register();

} // namespace ConsoleToolCommands
