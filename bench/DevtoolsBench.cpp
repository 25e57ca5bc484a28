// The developer tools' costs: one console line of four pairs parsed against the shipped keyword
// table, one "setgold" line run through its handler, one statistic reported to the run collector,
// and the check-only scan of the shipped chunks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleMoneyCommands.hpp"
#include "devtools/DataCollect.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/DevtoolsInstall.hpp"
#include "devtools/LevelScanningTool.hpp"
#include "devtools/panel/DropdownListPopulate.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "items/ItemTable.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

// Times six developer tool paths, each in a benchmark function that prepares its own inputs and
// then runs the measured call in the state loop. The console cases reset the saves and load the
// keyword table, the two report cases write to a collector, and the last case scans level files.
// They run in one process and share static state such as the stage number, developer mode and the
// bound handlers, so the values a case relies on are set before its loop.
void BM_ConsoleLineOfFourPairs(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    DebugConsole::Console& console = env.GetWorld().CreateObject("Console").AddComponent<DebugConsole::Console>();
    console.SetDictionary(ConsoleKeywordTable::LoadShipped());
    const std::string line = "health 4 add 2 remove 1 pips 3";
    // A refused line could take a shorter path and give a misleading time, so the line is tried
    // once, untimed, before the loop.
    if (!console.CheckLine(line, false)) {
        state.SkipWithError("the shipped table refuses the line");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(console.CheckLine(line, false));
}
BENCHMARK(BM_ConsoleLineOfFourPairs)->Unit(benchmark::kMicrosecond);

// The developer item list's rows, built at once when it first shows: 130 of the shipped items.
void BM_ItemListOf130Rows(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    // The list keeps the addresses of this table's items, so the table is loaded once outside the
    // loop and must outlive every list built from it.
    const ItemTable table = ItemTable::LoadShipped();
    // Items 0 to 129 are indexed below, so a shorter table would be read past its end.
    if (table.items.size() < 130) {
        state.SkipWithError("the shipped table has fewer than 130 items");
        return;
    }
    for (auto _ : state) {
        engine::SceneObject& o = env.GetWorld().CreateObject("Item list");
        DropdownListPopulate& list = o.AddComponent<DropdownListPopulate>();
        for (size_t i = 0; i < 130; ++i) list.m_ItemList.push_back(&table.items[i]);
        list.BuildRows();
        benchmark::DoNotOptimize(list.m_OptionItems.size());
        // Destroying the list and running a frame happen with the clock stopped. The time covers
        // creating the object, filling in 130 pointers and BuildRows.
        state.PauseTiming();
        engine::Destroy(&o);
        env.RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemListOf130Rows)->Unit(benchmark::kMillisecond);

// "setgold" typed in a run stage: the line parsed and the gems set through the bound handler.
void BM_ConsoleSetGoldLine(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    ConsoleMoneyCommands::Register();
    std::vector<ConsoleDebugImplementation::KEYWORD_INFO> rows = ConsoleKeywordTable::LoadShipped();
    // Handlers are registered first, then bound into the rows, and the console gets the rows last,
    // so its dictionary already carries the setgold handler.
    ConsoleKeywordTable::BindHandlers(rows);
    DebugConsole::Console& console = env.GetWorld().CreateObject("Console").AddComponent<DebugConsole::Console>();
    console.SetDictionary(rows);
    const int savedStage = StageController::Stage;
    StageController::Stage = 1;
    int gold = 0;
    for (auto _ : state) {
        // The amount runs 1, 2, up to 999, then 0 and round again, so consecutive lines never ask
        // for the same value. Building the string is part of the measured time.
        gold = (gold + 1) % 1000;
        console.CheckLine("setgold " + std::to_string(gold), false);
    }
    // Only the last line's effect is checked: after 1500 iterations gold is 500, and the run must
    // hold 500 too.
    if (StageController::GoldInRun != gold) state.SkipWithError("the line did not set the gems");
    StageController::Stage = savedStage;
    ConsoleKeywordTable::ClearHandlersForTests();
}
BENCHMARK(BM_ConsoleSetGoldLine)->Unit(benchmark::kMicrosecond);

void BM_CollectDataReport(benchmark::State& state)
{
    GameSessionController::DeveloperMode = true;
    GameSessionController::COLLECT_DATA = true;
    StageController::Stage = 1;
    DataCollect collector;
    collector.InitStageData(0, 1, "NORMAL");
    for (auto _ : state) collector.CollectData(DataCollect::ID::GEMS_COLLECTED, 1.0f);
    benchmark::DoNotOptimize(collector.GetDataValue(DataCollect::ID::GEMS_COLLECTED));
    StageController::Stage = 0;
    GameSessionController::DeveloperMode = false;
}
BENCHMARK(BM_CollectDataReport)->Unit(benchmark::kNanosecond);

// The same report as gameplay code makes it, through the generator's link.
void BM_CollectDataReportThroughLink(benchmark::State& state)
{
    // The links go in before the loop, because the timed call reaches the collector through them.
    DevtoolsInstall::InstallLinks();
    GameSessionController::DeveloperMode = true;
    GameSessionController::COLLECT_DATA = true;
    StageController::Stage = 1;
    DataCollect& collector = DataCollect::Instance();
    collector.InitStageData(0, 1, "NORMAL");
    for (auto _ : state) GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::GEMS_COLLECTED, 1.0f);
    // The loop gets no result back from the link, so arrival is proved by reading the total from
    // the shared collector.
    if (collector.GetDataValue(DataCollect::ID::GEMS_COLLECTED) <= 0.0f) state.SkipWithError("the report did not arrive");
    // The shared instance outlives this function, unlike the local collector in the case above, so
    // its stage data is dropped here.
    collector.m_CurrentStageData.reset();
    StageController::Stage = 0;
    GameSessionController::DeveloperMode = false;
}
BENCHMARK(BM_CollectDataReportThroughLink)->Unit(benchmark::kNanosecond);

void BM_LevelScanShippedTree(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    // The process id keeps two runs at the same time out of each other's folder: process 4242 uses
    // bench_level_scan_4242.
    const std::filesystem::path report = std::filesystem::temp_directory_path() / ("bench_level_scan_" + std::to_string(::getpid()));
    std::filesystem::create_directories(report);
    LevelScanningTool tool;
    tool.m_MergeTiles = false;   // check only: the shipped chunks stay as they are
    tool.m_LevelsRoot = engine::Paths::SourceDataPath() / "levels";
    tool.m_ReportFolder = report;
    for (auto _ : state) {
        if (!tool.Scan()) {
            state.SkipWithError("the report could not be written");
            // Leaving by break, not return, still lets the report folder be removed below.
            break;
        }
    }
    // Findings are only reported as a counter; they do not fail the benchmark.
    state.counters["findings"] = tool.TotalErrors();
    std::filesystem::remove_all(report);
}
// The count is fixed at three scans, so the library does not repeat this long case to fill its
// minimum time.
BENCHMARK(BM_LevelScanShippedTree)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
