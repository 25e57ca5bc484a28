// The run statistics collector: stage records, sums, stored runs, the dump and its reload, the
// simulation's walk over themes and stages, and the chunk-usage summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/DataCollect.hpp"
#include "devtools/DataCollectHooks.hpp"
#include "devtools/DevtoolsInstall.hpp"
#include "engine/core/Files.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/hud/StageName.hpp"
#include "ui/title/TitleScreen.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

using Session = GameSessionController;
using ID = DataCollect::ID;

// Gives each test a collector of its own with a private folder and a clock the test sets. The
// session and stage values it changes are static, so they are saved first and put back at the end.
class DataCollectTest : public testing::Test {
protected:
    DataCollectTest()
    {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's dumps.
        folder = std::filesystem::temp_directory_path() /
                 ("data_collect_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Only clears what an earlier process may have left. The folder is not created here; the
        // collector makes it when it first writes.
        std::filesystem::remove_all(folder);
        collector.m_Folder = folder;
        // The lambda reads the member at each call, so a test moves the collector's time just by
        // changing a field of the clock.
        collector.m_Clock = [this] { return clock; };
        // std::tm counts months from 0 and years from 1900, so month 2 is March and year 126 is
        // 2026. The date then reads 3/5/2026 and the file stamp 5_3_14_7.
        clock.tm_mday = 5;
        clock.tm_mon = 2;
        clock.tm_hour = 14;
        clock.tm_min = 7;
        clock.tm_year = 126;
        // Filled by position, so the order must match the fields of the saved struct: developer,
        // collect, saveInRuns, stage, seed.
        saved = {Session::DeveloperMode, Session::COLLECT_DATA, Session::SAVE_DATA_IN_RUNS, StageController::Stage,
                 Session::Seed};
        savedSettings = Session::DataCollectSettings;
        savedCount = StageController::DataCollectCount;
        // These three switches and a stage above 0 make the collector active, so a test starts
        // ready to record and turns off what it wants to check.
        Session::DeveloperMode = true;
        Session::COLLECT_DATA = true;
        Session::SAVE_DATA_IN_RUNS = true;
        StageController::Stage = 1;
        Session::DataCollectSettings = {};
    }
    ~DataCollectTest() override
    {
        Session::DeveloperMode = saved.developer;
        Session::COLLECT_DATA = saved.collect;
        Session::SAVE_DATA_IN_RUNS = saved.saveInRuns;
        StageController::Stage = saved.stage;
        Session::Seed = saved.seed;
        Session::DataCollectSettings = savedSettings;
        StageController::DataCollectCount = savedCount;
        std::filesystem::remove_all(folder);
    }
    // Lists the file names in the folder, sorted because a directory is walked in no fixed order.
    // With the error code a missing folder gives an empty list instead of an exception.
    std::vector<std::string> Dumps() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // One use of a chunk with a single successful pass. The folder count given here is what the
    // usage summary later shows as totalChunksInFolder.
    static DataCollect::USED_CHUNK Chunk(const std::string& name, int inFolder)
    {
        DataCollect::USED_CHUNK used{name, {}};
        DataCollect::LEVEL_SELECTION_PASS pass;
        pass.chunksInFolder = inFolder;
        pass.mustHave = {"Nest"};
        pass.resultIsSuccess = true;
        used.passes.push_back(pass);
        return used;
    }

    struct {
        bool developer, collect, saveInRuns;
        int stage, seed;
    } saved{};
    Session::DATA_COLLECT_SETTINGS savedSettings;
    int savedCount = 0;
    std::filesystem::path folder;
    // Declared before the collector, whose clock reads it, so it is destroyed after the collector.
    std::tm clock{};
    DataCollect collector;
};

TEST_F(DataCollectTest, StageRecordSumsAndReadsBack)
{
    // Without a stage record a read answers 0 and a report is lost. The later sum of 7.5 instead
    // of 12.5 proves that the first 5 was not kept for the next stage.
    EXPECT_EQ(collector.GetDataValue(ID::TOTAL_GEMS), 0.0f);   // no stage yet
    collector.CollectData(ID::TOTAL_GEMS, 5.0f);                // dropped: no stage record
    collector.InitStageData(2, 3, "NORMAL");
    // A reference to the live record, so the reports that follow show up in it without fetching it
    // again.
    const DataCollect::STAGE_DATA& stage = *collector.m_CurrentStageData;
    ASSERT_EQ(stage.data.size(), 40u);
    // Each entry sits at the index of its enum value. The check on data[4] at the end of the test
    // relies on this to find GEMS_COLLECTED.
    for (int i = 0; i < DataCollect::kIdCount; ++i) {
        EXPECT_EQ(stage.data[static_cast<size_t>(i)].ID, DataCollect::IdName(static_cast<ID>(i)));
        EXPECT_EQ(stage.data[static_cast<size_t>(i)].value, 0.0f);
    }
    EXPECT_EQ(stage.data.front().ID, "NONE");
    EXPECT_EQ(stage.data.back().ID, "POTIONS_COLLECTED");
    collector.CollectData(ID::TOTAL_GEMS, 5.0f);
    collector.CollectData(ID::TOTAL_GEMS, 2.5f);
    collector.CollectData("SOMETHING_NEW", 1.0f);   // a new name joins at the end
    EXPECT_EQ(collector.GetDataValue(ID::TOTAL_GEMS), 7.5f);
    EXPECT_EQ(collector.GetDataValue(ID::SECTIONS_PLAYED), 0.0f);
    ASSERT_EQ(stage.data.size(), 41u);
    EXPECT_EQ(stage.data.back().ID, "SOMETHING_NEW");

    // The stage controller's reports once the stage is generated.
    collector.InitRunData("", "");
    // Needs both a run and a stage. It adds the capsule's 88 gems to the 7.5 already there, which
    // gives 95.5, sets the money bag value to three quarters of that, 71.625, and puts the stage
    // into the run's list.
    collector.ReportGeneratedStage();
    EXPECT_EQ(collector.GetDataValue(ID::TOTAL_GEMS_FROM_RIDUR_CAPSULE), 88.0f);
    EXPECT_EQ(collector.GetDataValue(ID::TOTAL_GEMS), 95.5f);
    EXPECT_FLOAT_EQ(collector.GetDataValue(ID::TOTAL_GEMS_AFTER_MONEY_BAGS), 0.75f * 95.5f);
    ASSERT_EQ(collector.m_CurrentRunData->stageDataList.size(), 1u);
    // Shared: a report made later in the stage reaches the stored record.
    collector.CollectData(ID::GEMS_COLLECTED, 3.0f);
    EXPECT_EQ(collector.m_CurrentRunData->stageDataList[0]->data[4].value, 3.0f);
}

// Being active takes all three: developer mode, collection switched on and a stage other than the
// hub's 0. Each inactive row breaks one of them.
TEST_F(DataCollectTest, InertOutsideADeveloperRunOrARunStage)
{
    struct Case {
        const char* what;
        bool developer, collect;
        int stage;
        bool active;
    };
    const std::vector<Case> cases = {
        {"developer run stage", true, true, 1, true},
        {"release run", false, true, 1, false},
        {"collection off", true, false, 2, false},
        {"hub", true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session::DeveloperMode = c.developer;
        Session::COLLECT_DATA = c.collect;
        StageController::Stage = c.stage;
        EXPECT_EQ(DataCollect::IsActive(), c.active);
        // A new collector for each row, so counts from an active row cannot leak into an inactive
        // one.
        DataCollect fresh;
        fresh.m_Folder = folder;
        // The stage record is made in inactive rows too, which is why it can be read below. Only
        // the reports that follow are dropped.
        fresh.InitStageData(0, 1, "");
        fresh.CollectData(ID::TOTAL_KEYS, 1.0f);
        fresh.CollectContent("TOMBOLA", "LEFT");
        fresh.CollectChunkUsage(Chunk("a", 3));
        EXPECT_EQ(fresh.GetDataValue(ID::TOTAL_KEYS), c.active ? 1.0f : 0.0f);
        EXPECT_EQ(fresh.m_CurrentStageData->content.size(), c.active ? 1u : 0u);
        EXPECT_EQ(fresh.m_CurrentStageData->usedChunks.size(), c.active ? 1u : 0u);
    }
    // The generator's reports reach the collector through its link only while it is active.
    DevtoolsInstall::InstallLinks();
    // The link asks for the state at each call, so changing the session value is enough and
    // nothing is installed again.
    Session::DeveloperMode = false;
    EXPECT_FALSE(GeneratorLinks::IsCollectingRunStatistics());
    Session::DeveloperMode = true;
    StageController::Stage = 1;
    EXPECT_TRUE(GeneratorLinks::IsCollectingRunStatistics());
    DataCollect& shared = DataCollect::Instance();
    shared.InitStageData(0, 1, "");
    // The generator has an id type of its own. Reading the values back by the collector's ids
    // shows that the two agree, up to the last id, POTIONS_COLLECTED.
    GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_NPC_ROOMS, 2.0f);
    GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::POTIONS_COLLECTED, 1.0f);
    EXPECT_EQ(shared.GetDataValue(ID::TOTAL_NPC_ROOMS), 2.0f);
    EXPECT_EQ(shared.GetDataValue(ID::POTIONS_COLLECTED), 1.0f);
    // The shared collector outlives this test, so its stage record is dropped to leave later tests
    // without one.
    shared.m_CurrentStageData.reset();
}

TEST_F(DataCollectTest, RunsStoreOnceAndStagesComplete)
{
    Session::Seed = 1234;
    collector.InitRunData("Ada", "Design");
    collector.InitStageData(0, 1, "NORMAL");
    // The stage joins the run before it is completed. That order works because the run shares the
    // record and sees the later change.
    collector.CollectStageData();
    collector.CompleteCurrentStage(90.0f);
    EXPECT_TRUE(collector.m_CurrentStageData->completed);
    // The time is given in thousandths of what is stored, so 90 becomes 0.09.
    EXPECT_FLOAT_EQ(collector.m_CurrentStageData->time, 0.09f);
    collector.CollectRunDataTotalGemsOnDeath(40);
    collector.CollectRunData();
    // Changed between the two stores, so the 30 found in the single entry shows that the second
    // store took effect and added no second run.
    collector.CollectRunDataTotalGemsAfterMoneyBags(30);
    collector.CollectRunData();   // the same run again replaces the last entry
    ASSERT_EQ(collector.m_RunDataList.size(), 1u);
    // Stored runs are numbered from 1, so the next one gets 2.
    EXPECT_EQ(collector.m_RunDataList[0]->runNumber, 1);
    EXPECT_EQ(collector.m_RunDataList[0]->seed, 1234);
    EXPECT_EQ(collector.m_RunDataList[0]->totalGemsAfterMoneyBags, 30);
    // The next run starts from the dump the last one wrote: the earlier runs and names come back.
    collector.InitRunData("", "");
    collector.CollectRunData();
    ASSERT_EQ(collector.m_RunDataList.size(), 2u);
    EXPECT_EQ(collector.m_RunDataList[0]->totalGemsAfterMoneyBags, 30);
    EXPECT_EQ(collector.m_RunDataList[1]->runNumber, 2);
    // The second start passed empty names, so "Ada" can only have stayed from the first start or
    // come from the dump.
    EXPECT_EQ(collector.m_YourName, "Ada");
    // The date puts the month first and pads nothing, while the time pads its minutes. The stamp
    // in the file name puts the day first and leaves the minute as 7.
    EXPECT_EQ(collector.m_Date, "3/5/2026");
    EXPECT_EQ(collector.m_Time, "14:07");

    // A simulation changes no stage's completion.
    collector.InitStageData(0, 2, "");
    Session::DataCollectSettings.runningSimulation = true;
    // The stage is new and the simulation flag is on, so the call must leave both completed and
    // time at their starting values.
    collector.CompleteCurrentStage(90.0f);
    EXPECT_FALSE(collector.m_CurrentStageData->completed);
    EXPECT_EQ(collector.m_CurrentStageData->time, 0.0f);
}

TEST_F(DataCollectTest, SavesKeepOneDumpAndReloadIt)
{
    // Day, month, hour and minute without padding. There are no seconds, so two saves within one
    // minute share a name and the later one overwrites the earlier.
    EXPECT_EQ(collector.GetTimeStampForFileName(), "5_3_14_7");
    collector.InitRunData("Ada", "Design");
    collector.InitStageData(1, 2, "NORMAL");
    collector.CollectChunkUsage(Chunk("lvl_a", 12));
    collector.CollectContent("ZEDIVEDAZAZI", "LEFT");
    collector.CollectStageData();
    collector.CollectRunData();
    EXPECT_EQ(Dumps(), std::vector<std::string>{"data_collect_5_3_14_7.json"});
    collector.CollectRunData();   // the same minute: one file
    EXPECT_EQ(Dumps(), std::vector<std::string>{"data_collect_5_3_14_7.json"});
    // Only the file name follows the clock here. The time kept inside the dump is still that of
    // the run's start, 14:07.
    clock.tm_min = 8;
    collector.CollectRunData();   // a minute later: the new name, the earlier one gone
    EXPECT_EQ(Dumps(), std::vector<std::string>{"data_collect_5_3_14_8.json"});

    // A new collector picks the runs, names and chunks back up; its own names are ignored.
    const std::string text = engine::Files::ReadText(folder / "data_collect_5_3_14_8.json").value_or("");
    DataCollect reloaded;
    reloaded.m_Folder = folder;
    reloaded.m_Clock = collector.m_Clock;
    // The dump in the folder wins over the names passed in, so "Other" must not appear in the
    // checks below.
    reloaded.InitRunData("Other", "Other");
    EXPECT_EQ(reloaded.m_YourName, "Ada");
    EXPECT_EQ(reloaded.m_Department, "Design");
    ASSERT_EQ(reloaded.m_RunDataList.size(), 1u);
    EXPECT_EQ(reloaded.m_Time, "14:08");   // the new start's time
    // A separate collector for the round trip: the reloaded one already took the new start time of
    // 14:08, so its text would differ from the file.
    DataCollect copy;
    ASSERT_TRUE(copy.FromJson(text));
    // Comparing the whole text catches any field that is written but not read back, as well as a
    // changed key order.
    EXPECT_EQ(copy.ToJson().Dump(), text);
    const DataCollect::STAGE_DATA& stage = *reloaded.m_RunDataList[0]->stageDataList.at(0);
    ASSERT_EQ(stage.usedChunks.size(), 1u);
    EXPECT_EQ(stage.usedChunks[0].passes.at(0).mustHave, std::vector<std::string>{"Nest"});
    EXPECT_EQ(stage.content.at(0).name, "ZEDIVEDAZAZI");
    // The number is 0 until the run is stored, so the run in progress cannot be mistaken for one
    // from the dump.
    EXPECT_EQ(reloaded.m_CurrentRunData->runNumber, 0);   // a fresh current run
    // Keys in the dump's order.
    EXPECT_EQ(text.rfind("{\"m_YourName\":\"Ada\",\"m_Department\":\"Design\",\"m_Time\":", 0), 0u) << text;
    // The list of runs is written before the chunk summary.
    EXPECT_LT(text.find("\"m_RunDataList\""), text.find("\"m_repeatedChunks\""));
}

TEST_F(DataCollectTest, ABrokenDumpIsSkippedAndAFailedWriteKeepsTheOldOne)
{
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the broken text is on disk
    // before the collector looks for a dump. The name has the form of a real one, so it is a
    // candidate for loading.
    std::ofstream(folder / "data_collect_1_1_1_1.json") << "{ not json";
    collector.InitRunData("Ada", "Design");
    EXPECT_EQ(collector.m_YourName, "Ada");   // nothing usable on disk
    EXPECT_TRUE(collector.m_RunDataList.empty());

    // Takes the broken file away with its folder, so the next store must create the folder and its
    // dump is the only file in it.
    std::filesystem::remove_all(folder);
    collector.CollectRunData();
    EXPECT_EQ(Dumps(), std::vector<std::string>{"data_collect_5_3_14_7.json"});
    // The folder turns unwritable: the write fails, is answered false and the earlier dump stays.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A new minute asks for a new file name, and a folder without write permission does not let
    // that file be created.
    clock.tm_min = 9;
    const bool written = collector.SaveData();
    // Rights come back before any check, so that the folder can be listed and removed again even
    // if an expectation fails.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (::geteuid() != 0) {   // root writes anyway
        EXPECT_FALSE(written);
        EXPECT_EQ(Dumps(), std::vector<std::string>{"data_collect_5_3_14_7.json"});
    }
}

// The inputs are the stage just generated, whether all stages are walked, and the start. Stages go
// from 1 to 3 and themes from 0 to 5, so theme 0 stage 3 leads to theme 1 stage 1.
TEST_F(DataCollectTest, SimulationTargetsTable)
{
    struct Case {
        int theme, stage;
        bool all;
        int theme0, stage0;   // the simulation's start
        DataCollect::SimulationTarget next;
    };
    const std::vector<Case> cases = {
        {0, 1, true, 0, 1, {0, 2, false}},
        {0, 3, true, 0, 1, {1, 1, false}},
        {5, 3, true, 5, 3, {0, 1, true}},   // past the last theme: back to the first, the run ends
        {4, 2, true, 0, 1, {4, 3, false}},
        {2, 2, false, 2, 2, {2, 2, true}},  // without all every stage is a run
        {3, 1, false, 1, 3, {1, 3, true}},
    };
    // The function works from its arguments alone, so no collector, clock or session value has to
    // be set up. The last row shows that a run without all goes back to the start, 1/3, and not to
    // the current 3/1.
    for (const Case& c : cases) {
        const DataCollect::SimulationTarget t = DataCollect::NextSimulationTarget(c.theme, c.stage, c.all, c.theme0, c.stage0);
        EXPECT_EQ(t.theme, c.next.theme) << c.theme << "/" << c.stage;
        EXPECT_EQ(t.stage, c.next.stage) << c.theme << "/" << c.stage;
        EXPECT_EQ(t.runEnds, c.next.runEnds) << c.theme << "/" << c.stage;
    }
}

// Three runs from theme 0 through every theme's three stages: each generated stage is recorded, each
// run stored, then the simulation stops, writes its dump, and the dump reads back the same.
TEST_F(DataCollectTest, ThreeRunSimulationDumpRoundTrips)
{
    // With saving during runs off, the dump checked at the end must come from the simulation
    // stopping.
    Session::SAVE_DATA_IN_RUNS = false;
    Session::DataCollectSettings.simulationTotalRuns = 3;
    collector.StartSimulation(0, true, 1, "");
    EXPECT_TRUE(Session::DataCollectSettings.runningSimulation);
    EXPECT_EQ(StageController::DataCollectCount, 0);
    DataCollect::SimulationTarget target{0, 1, false};
    int stages = 0;
    // Each pass plays the stage that the last advance named, and an empty answer ends the loop.
    // The stage count goes up after the last pass too.
    for (std::optional<DataCollect::SimulationTarget> next = target; next; ++stages) {
        // Guards against an endless loop: 54 stages are expected, so 100 is reached only if the
        // limit is not kept.
        ASSERT_LT(stages, 100) << "the simulation never stopped";
        target = *next;
        // Kept in step with the target as in play. A stage of 0 would make the collector inactive
        // and drop the reports below.
        StageController::Stage = target.stage;
        collector.InitStageData(target.theme, target.stage, "NORMAL");
        collector.CollectData(ID::TOTAL_SECTIONS, 4.0f);
        // Stage modulo 2 gives stages 1 and 3 of a theme the same chunk name and stage 2 another,
        // so the dump holds repeated chunks as well as single ones.
        collector.CollectChunkUsage(Chunk("lvl_" + std::to_string(target.theme) + "_" + std::to_string(target.stage % 2), 10));
        collector.ReportGeneratedStage();
        // Must follow the report. Advancing may store the run, and the stage has to be in the
        // run's list by then, or the last stage of each run would be left out.
        next = collector.AdvanceSimulation(target.theme, target.stage);
    }
    // Three runs of six themes with three stages each make 54 stages.
    EXPECT_EQ(stages, 3 * 18);
    EXPECT_FALSE(Session::DataCollectSettings.runningSimulation);
    EXPECT_EQ(StageController::DataCollectCount, 3);
    ASSERT_EQ(collector.m_RunDataList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(collector.m_RunDataList[static_cast<size_t>(i)]->runNumber, i + 1);
        EXPECT_EQ(collector.m_RunDataList[static_cast<size_t>(i)]->stageDataList.size(), 18u);
    }
    const std::vector<std::string> dumps = Dumps();
    ASSERT_EQ(dumps, std::vector<std::string>{"data_collect_5_3_14_7.json"});
    const std::string text = engine::Files::ReadText(folder / dumps[0]).value_or("");
    DataCollect reloaded;
    ASSERT_TRUE(reloaded.FromJson(text));
    EXPECT_EQ(reloaded.ToJson().Dump(), text);
    // Index 17 is the last of the 18 stages, so it must be the last theme, 5, with its last stage,
    // 3. It is read from the third run, which the dump holds last.
    EXPECT_EQ(reloaded.m_RunDataList[2]->stageDataList[17]->theme, 5);
    EXPECT_EQ(reloaded.m_RunDataList[2]->stageDataList[17]->stage, 3);

    // A limit of 0 never stops by itself; Escape does, and writes the dump.
    std::filesystem::remove_all(folder);
    Session::DataCollectSettings.simulationTotalRuns = 0;
    // Without all, each generated stage ends a run, so the 20 passes below give a count of 20. The
    // count starts again from 0 with the new simulation.
    collector.StartSimulation(2, false, 2, "");
    for (int i = 0; i < 20; ++i) {
        collector.InitStageData(2, 2, "");
        ASSERT_TRUE(collector.AdvanceSimulation(2, 2).has_value());
    }
    EXPECT_EQ(StageController::DataCollectCount, 20);
    collector.EndSimulation();
    EXPECT_FALSE(Session::DataCollectSettings.runningSimulation);
    // The folder was emptied before this simulation, so this file was written by it and not left
    // by the first one.
    EXPECT_EQ(Dumps().size(), 1u);
}

// The summary adds up the uses of a chunk over the stored runs and sorts by them, most used first.
TEST_F(DataCollectTest, LevelUsageStatsOrdersByUses)
{
    // Each run is stored and dumped; the next run's start reads the earlier runs back.
    for (int run = 0; run < 2; ++run) {
        collector.InitRunData("", "");
        collector.InitStageData(0, 1, "");
        collector.CollectChunkUsage(Chunk("A", 7));
        collector.CollectChunkUsage(Chunk("B", 5));
        collector.CollectChunkUsage(Chunk("C", 2));
        // B is used twice in a stage, so over two runs it reaches 4 uses while A and C reach 2. It
        // was met after A, so only the sorting can bring it to the front.
        collector.CollectChunkUsage(Chunk("B", 5));
        collector.CollectStageData();
        collector.CollectRunData();
    }
    collector.LevelUsageStats();
    ASSERT_EQ(collector.m_repeatedChunks.size(), 3u);
    struct Row {
        const char* name;
        int uses, inFolder;
        float ratio;
    };
    // The ratio is the uses times the chunks in the folder: B gives 4 * 5 = 20, A gives 2 * 7 = 14
    // and C gives 2 * 2 = 4.
    const Row rows[] = {{"B", 4, 5, 20.0f}, {"A", 2, 7, 14.0f}, {"C", 2, 2, 4.0f}};   // equal uses keep first-met order
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(collector.m_repeatedChunks[i].name, rows[i].name);
        EXPECT_EQ(collector.m_repeatedChunks[i].totalUses, rows[i].uses);
        EXPECT_EQ(collector.m_repeatedChunks[i].totalChunksInFolder, rows[i].inFolder);
        EXPECT_EQ(collector.m_repeatedChunks[i].ratioUsage, rows[i].ratio);
    }
}

} // namespace

namespace {

// The console's "setdata": names kept as preferences, collection only with both, the dump removed.
class SetDataCommandTest : public engine::test::WorldTest {
protected:
    SetDataCommandTest()
    {
        // These values are static and shared with other tests, so they are copied before being
        // cleared. The command must start with collection off and no names, or its first step
        // would not be refused.
        saved = {Session::COLLECT_DATA, Session::COLLECT_DATA_NAME, Session::COLLECT_DATA_DEPARTMENT};
        Session::COLLECT_DATA = false;
        Session::COLLECT_DATA_NAME.clear();
        Session::COLLECT_DATA_DEPARTMENT.clear();
        collector.m_Folder = env.UserDir() / "data_collect";
    }
    ~SetDataCommandTest() override
    {
        Session::COLLECT_DATA = saved.collect;
        Session::COLLECT_DATA_NAME = saved.name;
        Session::COLLECT_DATA_DEPARTMENT = saved.department;
    }
    // Without a value the pair is a bare word such as "collect". The null check sets that apart
    // from a word given an empty value.
    static DebugConsole::Console::PARAMETER_PAIR Pair(const char* keyword, const char* value = nullptr)
    {
        DebugConsole::Console::PARAMETER_PAIR pair;
        pair.keyword = keyword;
        if (value) {
            pair.hasParameter = true;
            pair.stringParameter = value;
        }
        return pair;
    }
    // Each call returns only its own lines, while the collector and the session values carry over
    // to the next call.
    std::vector<std::string> Run(const std::vector<DebugConsole::Console::PARAMETER_PAIR>& pairs)
    {
        std::vector<std::string> printed;
        ConsoleToolCommands::SetData(collector, pairs, [&](const std::string& line) { printed.push_back(line); });
        return printed;
    }
    struct {
        bool collect;
        std::string name, department;
    } saved;
    DataCollect collector;
};

TEST_F(SetDataCommandTest, NamesCollectionAndDelete)
{
    // The steps build on each other and must stay in this order: the name given in the second is
    // still there when the third adds the department and collection can start.
    struct Step {
        std::vector<DebugConsole::Console::PARAMETER_PAIR> pairs;
        std::vector<std::string> printed;
        bool collecting;
    };
    const std::vector<Step> steps = {
        {{Pair("collect")}, {"Enter name and department before you can turn collection ON."}, false},
        {{Pair("name", "ada"), Pair("collect")}, {"Enter name and department before you can turn collection ON."}, false},
        {{Pair("department", "design"), Pair("collect")}, {"Name: ada, Department: design", "Collecting Data ON"}, true},
        {{Pair("delete")}, {"No data file", "Name: ada, Department: design", "Collecting Data ON"}, true},
        {{Pair("collect")}, {"Name: ada, Department: design", "Collecting Data OFF"}, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // "collect" is a switch, so the same word that turned collection on in the third step
        // turns it off in the last. "delete" leaves both the names and the switch as they are.
        EXPECT_EQ(Run(steps[i].pairs), steps[i].printed) << "step " << i;
        EXPECT_EQ(Session::COLLECT_DATA, steps[i].collecting) << "step " << i;
    }
    EXPECT_EQ(engine::Preferences::GetString(std::string(Session::kDataNamePref)), "ada");
    EXPECT_EQ(engine::Preferences::GetString(std::string(Session::kDataDepartmentPref)), "design");
    // The last step turned collection off, and the preference must have followed the session value
    // down to 0.
    EXPECT_EQ(engine::Preferences::GetInt(std::string(Session::kDataCollectPref)), 0);
    // The earlier "delete" found no file, so one is written here to reach the other answer.
    ASSERT_TRUE(collector.SaveData());
    EXPECT_EQ(Run({Pair("delete")}).front(), "Deleted data file");
    // Only the dump goes; the folder itself stays.
    EXPECT_TRUE(std::filesystem::is_empty(collector.GetFolderPath()));
}

} // namespace

namespace {

// Play's calls reach the shared collector through the hooks the developer tools fill: the
// generator's stage start, the well, the hero's death, the victory panel and the stage's generated
// event, which during a simulation moves on and keeps the levels unbuilt.
class DataCollectHooksTest : public DataCollectTest {
protected:
    // The base fixture is built first, so the folder and the clock are ready to be lent to the
    // shared collector. Its own runs are copied here, before the body clears them.
    DataCollectHooksTest() : shared(DataCollect::Instance()), savedRuns(shared.m_RunDataList)
    {
        savedFolder = shared.m_Folder;
        savedClock = shared.m_Clock;
        shared.m_Folder = folder;
        shared.m_Clock = collector.m_Clock;
        shared.m_RunDataList.clear();
        // With no run or stage left over, whatever a test finds in the shared collector was put
        // there by the hooks it called.
        shared.m_CurrentRunData.reset();
        shared.m_CurrentStageData.reset();
        DevtoolsInstall::InstallLinks();
    }
    // The lent clock refers to this fixture, so the shared collector has to get its own back
    // before the fixture is gone, or its next call would read a dead object.
    ~DataCollectHooksTest() override
    {
        shared.m_Folder = savedFolder;
        shared.m_Clock = savedClock;
        shared.m_RunDataList = savedRuns;
        shared.m_CurrentRunData.reset();
        shared.m_CurrentStageData.reset();
    }
    // Raises the stage's generated event as the level flow does. The answer is true when a
    // simulation has moved on and the levels are to stay unbuilt.
    static bool Generated()
    {
        return StageFlowLinks::LevelHooks().statisticsStageGenerated();
    }
    // Declared before savedRuns, since members are initialised in this order and savedRuns is
    // copied through this reference.
    DataCollect& shared;
    std::vector<std::shared_ptr<DataCollect::RUN_DATA>> savedRuns;
    std::filesystem::path savedFolder;
    std::function<std::tm()> savedClock;
};

TEST_F(DataCollectHooksTest, APlayedRunFromItsFirstStageToItsEnd)
{
    StageController::Stage = 1;
    GeneratorLinks::StartStageStatistics(ThemeId::MUSHROOM, 1, "NORMAL");
    ASSERT_TRUE(shared.m_CurrentRunData && shared.m_CurrentStageData);
    // Held as a shared pointer so that later checks can compare identity, and so that the run can
    // still be read after a new one has replaced it.
    const std::shared_ptr<DataCollect::RUN_DATA> run = shared.m_CurrentRunData;
    EXPECT_EQ(shared.m_CurrentStageData->veravaChoice, "NORMAL");
    EXPECT_FALSE(Generated()) << "outside a simulation the levels are built";
    EXPECT_EQ(shared.GetDataValue(ID::TOTAL_GEMS_FROM_RIDUR_CAPSULE), DataCollect::kRidurCapsuleGems);
    StageFlowLinks::LevelHooks().stageCompleted(90.0f);
    EXPECT_TRUE(shared.m_CurrentStageData->completed);
    EXPECT_FLOAT_EQ(shared.m_CurrentStageData->time, 0.09f);

    // The second stage joins the same run.
    StageController::Stage = 2;
    // The stage number decides: 1 opens a run, and 2 replaces only the stage record and leaves the
    // run in place.
    GeneratorLinks::StartStageStatistics(ThemeId::MUSHROOM, 2, "LAVA");
    EXPECT_EQ(shared.m_CurrentRunData, run);
    EXPECT_EQ(shared.m_CurrentStageData->stage, 2);
    EXPECT_FALSE(Generated());
    // Each generated event put its stage into the run, so two events make two entries.
    EXPECT_EQ(run->stageDataList.size(), 2u);

    // Death stores the run with its gems, and the dump is written.
    ASSERT_TRUE(Player::ReportDeathStatistics);
    // The first number is the gems at death and the second what is left after the money bags.
    Player::ReportDeathStatistics(500, 320);
    ASSERT_EQ(shared.m_RunDataList.size(), 1u);
    EXPECT_EQ(run->totalGemsOnDeath, 500);
    EXPECT_EQ(run->totalGemsAfterMoneyBags, 320);
    // The fixture turned saving during runs on, so storing the run is enough to write the dump.
    EXPECT_EQ(Dumps().size(), 1u);

    // A new first stage opens a new run; the victory panel stores it with the gems it adds.
    StageController::Stage = 1;
    GeneratorLinks::StartStageStatistics(ThemeId::HIVE, 1, "NORMAL");
    EXPECT_NE(shared.m_CurrentRunData, run);
    ASSERT_TRUE(EndOfRunPanel::Services().victoryStatistics);
    // Nothing is lost on a victory, so the one number fills both gem fields. The panel also marks
    // the stage completed, as no stageCompleted call was made for this one.
    EndOfRunPanel::Services().victoryStatistics(740);
    ASSERT_EQ(shared.m_RunDataList.size(), 2u);
    EXPECT_EQ(shared.m_RunDataList[1]->totalGemsOnDeath, 740);
    EXPECT_EQ(shared.m_RunDataList[1]->totalGemsAfterMoneyBags, 740);
    EXPECT_TRUE(shared.m_CurrentStageData->completed);

    // A release run records nothing.
    Session::DeveloperMode = false;
    GeneratorLinks::StartStageStatistics(ThemeId::HIVE, 2, "NORMAL");
    // The record is still that of the first stage, because the start of stage 2 was ignored while
    // developer mode was off.
    EXPECT_EQ(shared.m_CurrentStageData->stage, 1);
    Player::ReportDeathStatistics(1, 1);
    EXPECT_EQ(shared.m_RunDataList.size(), 2u);
}

TEST_F(DataCollectHooksTest, ASimulationSkipsTheLevelsAndStopsAtItsLimit)
{
    Session::SAVE_DATA_IN_RUNS = false;
    Session::DataCollectSettings.simulationTotalRuns = 2;
    // Without all, each generated stage is a run, so the limit of 2 is reached on the second
    // event.
    shared.StartSimulation(1, false, 2, "");
    // The simulation opened this run itself. It is kept to show that the stage 1 start below does
    // not replace it, although such a start would do so in a played run.
    const std::shared_ptr<DataCollect::RUN_DATA> run = shared.m_CurrentRunData;
    StageController::Stage = 2;
    // Within a simulation a first stage opens no run of its own.
    GeneratorLinks::StartStageStatistics(ThemeId::WATER, 1, "NORMAL");
    EXPECT_EQ(shared.m_CurrentRunData, run);
    EXPECT_TRUE(Generated());
    EXPECT_EQ(StageController::DataCollectCount, 1);
    EXPECT_TRUE(Session::DataCollectSettings.runningSimulation);
    // The first run is over but nothing is written yet, as saving during runs is off and the limit
    // is not reached.
    EXPECT_TRUE(Dumps().empty());
    GeneratorLinks::StartStageStatistics(ThemeId::WATER, 2, "NORMAL");
    EXPECT_TRUE(Generated());
    EXPECT_EQ(StageController::DataCollectCount, 2);
    EXPECT_FALSE(Session::DataCollectSettings.runningSimulation);
    EXPECT_EQ(shared.m_RunDataList.size(), 2u);
    EXPECT_EQ(Dumps().size(), 1u) << "the limit writes the dump";
    // Over: the next stage builds its levels again.
    EXPECT_FALSE(Generated());

    // Escape ends an endless one.
    std::filesystem::remove_all(folder);
    // A limit of 0 means no limit, so the five events below all answer true and only the hook ends
    // the simulation.
    Session::DataCollectSettings.simulationTotalRuns = 0;
    shared.StartSimulation(0, true, 1, "");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Generated());
    StageFlowLinks::LevelHooks().endSimulation();
    EXPECT_FALSE(Session::DataCollectSettings.runningSimulation);
    EXPECT_EQ(Dumps().size(), 1u);
}

// Typed from the title, the simulation clears the screens over the play before its first stage.
TEST_F(DataCollectHooksTest, TheSimulationCommandPutsAwayTheTitleAndTheStageName)
{
    Session::SAVE_DATA_IN_RUNS = false;
    // A world of its own, since this fixture does not bring one and the canvas and its frames need
    // it.
    engine::test::HeadlessWorld env;
    UICanvas& canvas = UICanvas::Build(env.GetWorld().CreateObject("Canvas game"));
    ASSERT_TRUE(canvas.m_TitleScreen && canvas.m_StageName);
    // Both screens are switched on first, so finding them inactive later is the command's doing.
    canvas.m_TitleScreen->GetObject().SetActive(true);
    canvas.m_StageName->GetObject().SetActive(true);
    DataCollectHooks::StartSimulationCommand(1, 1, 1, false);
    // Checked before any frame runs: the title must go at once, unlike the stage name.
    EXPECT_FALSE(canvas.m_TitleScreen->GetObject().ActiveSelf());
    EXPECT_TRUE(Session::DataCollectSettings.runningSimulation);
    // The stage name fades out over its own frames.
    for (int frame = 0; frame < 300 && canvas.m_StageName->GetObject().ActiveSelf(); ++frame) env.RunFrame(0.02);
    EXPECT_FALSE(canvas.m_StageName->GetObject().ActiveSelf());
    // Without a limit set here, the simulation is ended by hand so that it does not stay on in the
    // shared collector.
    StageFlowLinks::LevelHooks().endSimulation();
    EXPECT_FALSE(Session::DataCollectSettings.runningSimulation);
}

TEST(SimulationCommandTest, WordsGiveRunsWorldStageAndAll)
{
    using Pair = DebugConsole::Console::PARAMETER_PAIR;
    // An empty keyword gives the number of runs; "world" and "stage" name what their number is
    // for.
    const auto number = [](const char* keyword, int value) {
        Pair pair;
        pair.keyword = keyword;
        pair.hasParameter = true;
        pair.parameterIsInt = true;
        pair.intParameter = value;
        return pair;
    };
    Pair all;
    all.keyword = "all";
    struct Case {
        std::vector<Pair> pairs;
        int runs, world, stage;
        bool all;
    };
    // What is not typed falls back to 0 runs, world 1, stage 1 and no all. In the last row "all"
    // stands between the numbers and the stage is left out, so 5, 2, 1 and true come out.
    const std::vector<Case> cases = {
        {{}, 0, 1, 1, false},
        {{number("", 3)}, 3, 1, 1, false},
        {{number("world", 4), number("stage", 2)}, 0, 4, 2, false},
        {{number("", 5), all, number("world", 2)}, 5, 2, 1, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Only the words are read here and nothing is started, so the test needs no fixture.
        const ConsoleToolCommands::SimulationRequest r = ConsoleToolCommands::ReadSimulation(cases[i].pairs);
        EXPECT_EQ(r.runs, cases[i].runs) << i;
        EXPECT_EQ(r.world, cases[i].world) << i;
        EXPECT_EQ(r.stage, cases[i].stage) << i;
        EXPECT_EQ(r.all, cases[i].all) << i;
    }
}

} // namespace
