/*
 * Gathers statistics about generated and played stages and writes them as a JSON dump. InitRunData
 * opens a run record and InitStageData a stage record; the Collect calls then add to the current
 * stage, CollectStageData attaches it to the run, and CollectRunData puts the run in the list that
 * SaveData writes. Records are held by shared pointers, so a stage already attached can still be
 * completed. The simulation methods drive the same cycle and choose the next theme and stage.
 */
#include "devtools/DataCollect.hpp"

#include <algorithm>
#include <system_error>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

// Indexed by the numeric value of ID, so the order must follow the enum exactly. The names are
// also stored in the dump, so renaming one separates new counts from those in older files. A
// surplus name does not compile, but a shortfall leaves empty names at the end.
constexpr std::array<std::string_view, DataCollect::kIdCount> kIdNames = {
    "NONE", "TOTAL_SECTIONS", "SECTIONS_PLAYED", "TOTAL_GEMS", "GEMS_COLLECTED", "TOTAL_GEMS_AFTER_MONEY_BAGS",
    "TOTAL_GEMS_FROM_ENEMIES", "TOTAL_BIG_GEMS", "BIG_GEMS_COLLECTED", "TOTAL_GEMS_FROM_CHESTS",
    "TOTAL_GEMS_FROM_RIDUR_CAPSULE", "TOTAL_GEMS_FROM_SIDE_ROOMS", "TOTAL_NESTS", "NESTS_FOUND", "TOTAL_EGGS",
    "EGGS_COLLECTED", "TOTAL_KEYS", "KEYS_COLLECTED", "TOTAL_KEY_USES", "KEYS_USED", "TOTAL_GEMS_TO_SPEND", "GEMS_SPENT",
    "TOTAL_PIPS_TO_FIND", "FOOD_PIPS_FOUND", "TOTAL_PIPS_TO_BUY", "FOOD_PIPS_BOUGHT", "TOTAL_COST_FOOD_TO_BUY",
    "COST_FOOD_BOUGHT", "TOTAL_SIDE_ROOMS", "TOTAL_DIDAROD", "TOTAL_ZEDIVEDAZAZI", "TOTAL_VARUZU_VEVORU", "TOTAL_TOMBOLA",
    "TOTAL_NPC_ROOMS", "TOTAL_TEMP_HP", "TEMP_HP_COLLECTED", "TOTAL_TEMP_MAGIC", "TEMP_MAGIC_COLLECTED", "POTIONS_SPAWNED",
    "POTIONS_COLLECTED",
};

constexpr int kLastSimulationStage = 3;
constexpr int kSimulationThemes = 6;

using Session = GameSessionController;

engine::Value Strings(const std::vector<std::string>& list)
{
    engine::Value out = engine::Value::MakeArray();
    for (const std::string& s : list) out.Append(s);
    return out;
}

std::vector<std::string> ReadStrings(const engine::Value& v)
{
    std::vector<std::string> out;
    for (const engine::Value& s : v.Items()) out.push_back(s.AsString());
    return out;
}

std::string TwoDigitsFree(int n) { return std::to_string(n); }

} // namespace

std::string_view DataCollect::IdName(ID id)
{
    const int n = static_cast<int>(id);
    // Both bounds are tested because an enum can hold a value outside its named ones; such an ID
    // gives an empty name.
    return n >= 0 && n < kIdCount ? kIdNames[static_cast<size_t>(n)] : std::string_view{};
}

DataCollect& DataCollect::Instance()
{
    static DataCollect instance;
    return instance;
}

bool DataCollect::IsActive()
{
    // Stage 0 is the hub, so nothing counts as active there even with collection on.
    return Session::DeveloperMode && Session::COLLECT_DATA && StageController::Stage > 0;
}

std::tm DataCollect::Now() const
{
    // A clock set on the object wins, which makes the file name and the date fields predictable.
    if (m_Clock) return m_Clock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::filesystem::path DataCollect::GetFolderPath() const
{
    // A folder set on the object replaces the default. Saving, loading and deleting all go through
    // here, so they agree on the place.
    return m_Folder.empty() ? engine::Paths::PersistentDataPath() / kFolderName : m_Folder;
}

std::string DataCollect::GetTimeStampForFileName() const
{
    // Day, month, hour and minute, unpadded, with tm_mon raised by 1 because it counts from 0: the
    // 5th of March at 9:07 gives "5_3_9_7". Two saves within the same minute get the same name.
    const std::tm t = Now();
    return TwoDigitsFree(t.tm_mday) + "_" + TwoDigitsFree(t.tm_mon + 1) + "_" + TwoDigitsFree(t.tm_hour) + "_" +
           TwoDigitsFree(t.tm_min);
}

std::vector<std::filesystem::path> DataCollect::DumpFiles() const
{
    // Sorted by name, so that "the first dump" is the same on every file system.
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code overloads report instead of throwing: a missing folder gives an empty list,
    // and an error midway ends the walk with the files found so far.
    for (std::filesystem::directory_iterator it(GetFolderPath(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() == ".json" && p.filename().string().find("data_collect") != std::string::npos) files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    return files;
}

void DataCollect::InitRunData(const std::string& name, const std::string& department)
{
    // Between simulated runs the header and the list in memory must survive, so nothing is
    // restored from disk while the simulation flag is set.
    if (!Session::DataCollectSettings.runningSimulation) {
        bool restored = false;
        for (const std::filesystem::path& file : DumpFiles()) {
            const std::optional<std::string> text = engine::Files::ReadText(file);
            // The first dump that parses wins and brings its own name, department and runs; the
            // arguments are used only when none does. FromJson changes nothing when it refuses a
            // text, so the next file starts from unchanged state.
            if (text && FromJson(*text)) {
                restored = true;
                break;
            }
            engine::Log::Error("data collect: " + file.string() + " is no run statistics dump; skipped");
        }
        if (!restored) {
            m_RunDataList.clear();
            m_YourName = name;
            m_Department = department;
        }
        // Restored or not, the date and time are stamped anew. tm_year counts from 1900, and only
        // the minutes are padded, as in "9:05".
        const std::tm t = Now();
        m_Date = std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday) + "/" + std::to_string(t.tm_year + 1900);
        m_Time = std::to_string(t.tm_hour) + ":" + (t.tm_min < 10 ? "0" : "") + std::to_string(t.tm_min);
    }
    // A new object each time: the previous run may still sit in the list through its shared
    // pointer and must not be overwritten.
    m_CurrentRunData = std::make_shared<RUN_DATA>();
    m_CurrentRunData->seed = Session::Seed;
}

void DataCollect::InitStageData(int theme, int stage, const std::string& veravaChoice)
{
    m_CurrentStageData = std::make_shared<STAGE_DATA>();
    m_CurrentStageData->theme = theme;
    m_CurrentStageData->stage = stage;
    m_CurrentStageData->veravaChoice = veravaChoice;
    // Seeds each counter at 0 in ID order, so the dump lists them all and an ID's position in data
    // equals its number. The by-name overload skips the IsActive test, so the entries exist even
    // when counting is off.
    for (int i = 0; i < kIdCount; ++i) CollectData(kIdNames[static_cast<size_t>(i)], 0.0f);
}

void DataCollect::CollectData(ID id, float value)
{
    // Counts made by ID are dropped silently when no stage is open or collection is inactive.
    if (m_CurrentStageData && IsActive()) CollectData(IdName(id), value);
}

void DataCollect::CollectData(std::string_view id, float value)
{
    if (!m_CurrentStageData) return;
    STAGE_DATA& stage = *m_CurrentStageData;
    // generationDataDict maps a name to its index in data, while data keeps first-seen order. The
    // index is taken before the push, so it is the slot about to be filled. Repeated counts add
    // up: 3 then 2 leaves 5 in one entry.
    auto it = stage.generationDataDict.find(id);
    if (it == stage.generationDataDict.end()) {
        stage.generationDataDict.emplace(std::string(id), stage.data.size());
        stage.data.push_back({std::string(id), value});
    } else {
        stage.data[it->second].value += value;
    }
}

float DataCollect::GetDataValue(ID id) const
{
    if (!m_CurrentStageData) return 0.0f;
    auto it = m_CurrentStageData->generationDataDict.find(IdName(id));
    return it == m_CurrentStageData->generationDataDict.end() ? 0.0f : m_CurrentStageData->data[it->second].value;
}

void DataCollect::CollectContent(const std::string& id, const std::string& options)
{
    if (m_CurrentStageData && IsActive()) m_CurrentStageData->content.push_back({id, options});
}

void DataCollect::CollectChunkUsage(USED_CHUNK usedChunk)
{
    if (m_CurrentStageData && IsActive()) m_CurrentStageData->usedChunks.push_back(std::move(usedChunk));
}

void DataCollect::CollectStageData()
{
    // Attaches the shared object, not a copy, so counts and completion recorded later still reach
    // the run. Calling it twice for one stage would list that stage twice.
    if (m_CurrentRunData && m_CurrentStageData) m_CurrentRunData->stageDataList.push_back(m_CurrentStageData);
}

void DataCollect::CompleteCurrentStage(float time)
{
    if (!m_CurrentStageData || Session::DataCollectSettings.runningSimulation) return;
    m_CurrentStageData->completed = true;
    // The argument is divided by 1000, so 90500 is stored as 90.5.
    m_CurrentStageData->time = time / 1000.0f;
}

void DataCollect::CollectRunDataTotalGemsOnDeath(int value)
{
    if (m_CurrentRunData) m_CurrentRunData->totalGemsOnDeath = value;
}

void DataCollect::CollectRunDataTotalGemsAfterMoneyBags(int value)
{
    if (m_CurrentRunData) m_CurrentRunData->totalGemsAfterMoneyBags = value;
}

void DataCollect::CollectRunData()
{
    if (!m_CurrentRunData) return;
    // Collecting the same run again replaces its entry instead of adding one. The number is the
    // run's place in the list, from 1: with 2 runs listed a new one becomes 3, and a second call
    // pops it, pushes it back and leaves it 3.
    if (!m_RunDataList.empty() && m_RunDataList.back()->runNumber == m_CurrentRunData->runNumber) m_RunDataList.pop_back();
    m_RunDataList.push_back(m_CurrentRunData);
    m_CurrentRunData->runNumber = static_cast<int>(m_RunDataList.size());
    if (Session::SAVE_DATA_IN_RUNS) SaveData();
}

bool DataCollect::SaveData()
{
    const std::filesystem::path folder = GetFolderPath();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / (std::string(kFilePrefix) + GetTimeStampForFileName() + ".json");
    // The new dump is in place before the earlier one goes: a failed write loses nothing.
    if (!engine::Files::WriteAtomic(file, ToJson().Dump())) {
        engine::Log::Error("data collect: cannot write " + file.string() + "; the earlier dump is kept");
        return false;
    }
    // Passing the new file as the one to keep stops this call from removing what was just written.
    DeleteFile(file);
    engine::Log::Info("data collect: " + std::to_string(m_RunDataList.size()) + " runs written to " + file.filename().string());
    return true;
}

bool DataCollect::DeleteFile(const std::filesystem::path& keep)
{
    // Removes at most one dump per call, the first in name order that is not keep; an empty keep
    // spares none. False means that nothing matched or that the removal failed, which is logged.
    for (const std::filesystem::path& file : DumpFiles()) {
        if (!keep.empty() && file == keep) continue;
        std::error_code ec;
        if (std::filesystem::remove(file, ec)) return true;
        engine::Log::Error("data collect: cannot delete " + file.string() + ": " + ec.message());
        return false;
    }
    return false;
}

void DataCollect::LevelUsageStats()
{
    // Rebuilt from the whole run list, so repeated calls do not double the counts. SaveData writes
    // this list but does not refresh it; call this first when the dump should hold current
    // numbers.
    m_repeatedChunks.clear();
    for (const std::shared_ptr<RUN_DATA>& run : m_RunDataList) {
        for (const std::shared_ptr<STAGE_DATA>& stage : run->stageDataList) {
            for (const USED_CHUNK& used : stage->usedChunks) {
                auto it = std::find_if(m_repeatedChunks.begin(), m_repeatedChunks.end(),
                                       [&](const CHUNK_FOR_REPETITION& c) { return c.name == used.chunkName; });
                if (it == m_repeatedChunks.end()) {
                    m_repeatedChunks.push_back({used.chunkName});
                    it = m_repeatedChunks.end() - 1;
                }
                ++it->totalUses;
                // The folder size comes from the first pass of the latest use and replaces the
                // earlier figure. ratioUsage is a product: 3 uses in a folder of 12 give 36.
                it->totalChunksInFolder = used.passes.empty() ? 0 : used.passes.front().chunksInFolder;
                it->ratioUsage = static_cast<float>(it->totalChunksInFolder) * static_cast<float>(it->totalUses);
            }
        }
    }
    // The stable sort keeps chunks with equal counts in the order they were first met.
    std::stable_sort(m_repeatedChunks.begin(), m_repeatedChunks.end(),
                     [](const CHUNK_FOR_REPETITION& a, const CHUNK_FOR_REPETITION& b) { return a.totalUses > b.totalUses; });
}

void DataCollect::ReportGeneratedStage()
{
    // The capsule's gems must be in TOTAL_GEMS before the 75% figure is read from it: a total of
    // 400 adds 300. The counts accumulate, so this belongs once per stage, after its other gems
    // are counted.
    CollectData(ID::TOTAL_GEMS_FROM_RIDUR_CAPSULE, kRidurCapsuleGems);
    CollectData(ID::TOTAL_GEMS, kRidurCapsuleGems);
    CollectData(ID::TOTAL_GEMS_AFTER_MONEY_BAGS, 0.75f * GetDataValue(ID::TOTAL_GEMS));
    CollectStageData();
}

DataCollect::SimulationTarget DataCollect::NextSimulationTarget(int theme, int stage, bool all, int simulationTheme,
                                                                int simulationStage)
{
    // Without all, one stage is a whole run and the same target repeats. With it, theme 0 stage 2
    // leads to stage 3, then to theme 1 stage 1; theme 5 stage 3 wraps to theme 0 stage 1, and
    // that wrap ends the run.
    if (!all) return {simulationTheme, simulationStage, true};
    if (stage + 1 <= kLastSimulationStage) return {theme, stage + 1, false};
    const int next = (theme + 1) % kSimulationThemes;
    return {next, 1, next == 0};
}

std::optional<DataCollect::SimulationTarget> DataCollect::AdvanceSimulation(int theme, int stage)
{
    Session::DATA_COLLECT_SETTINGS& settings = Session::DataCollectSettings;
    const SimulationTarget target =
        NextSimulationTarget(theme, stage, settings.all, settings.simulationTheme, settings.simulationStage);
    // runEnds speaks of the stage just finished, not of the target. With a total of 2, the first
    // end raises the count to 1 and opens a new record; the second raises it to 2, so the code
    // below stops, saves and returns nullopt.
    if (target.runEnds) {
        ++StageController::DataCollectCount;
        CollectRunData();
        if (settings.simulationTotalRuns > 0 && StageController::DataCollectCount < settings.simulationTotalRuns)
            InitRunData("", "");
    }
    if (settings.simulationTotalRuns <= 0 || StageController::DataCollectCount < settings.simulationTotalRuns) return target;
    settings.runningSimulation = false;
    SaveData();
    return std::nullopt;
}

void DataCollect::EndSimulation()
{
    // A run not yet passed to CollectRunData is not added here, so it stays out of the dump.
    Session::DataCollectSettings.runningSimulation = false;
    SaveData();
}

void DataCollect::StartSimulation(int theme, bool all, int stage, const std::string& /*veravaChoice*/)
{
    // Called before runningSimulation is set, so that it stamps the date and can restore a dump's
    // name and department. That restore also fills the run list, which is why the list is cleared
    // afterwards. The wanted number of runs is not set here; AdvanceSimulation reads it from the
    // settings.
    InitRunData("", "");
    m_RunDataList.clear();
    Session::DATA_COLLECT_SETTINGS& settings = Session::DataCollectSettings;
    settings.runningSimulation = true;
    settings.all = all;
    settings.simulationTheme = theme;
    settings.simulationStage = stage;
    StageController::DataCollectCount = 0;
}

// ---- the dump ----

engine::Value DataCollect::ToJson() const
{
    // The keys must match those FromJson reads. Each object is filled completely before it is
    // moved into its parent, since the local must not be relied on after the move.
    // generationDataDict is left out because FromJson rebuilds it from data.
    engine::Value root = engine::Value::MakeObject();
    root.Set("m_YourName", m_YourName);
    root.Set("m_Department", m_Department);
    root.Set("m_Time", m_Time);
    root.Set("m_Date", m_Date);
    engine::Value runs = engine::Value::MakeArray();
    for (const std::shared_ptr<RUN_DATA>& run : m_RunDataList) {
        engine::Value r = engine::Value::MakeObject();
        r.Set("runNumber", run->runNumber);
        r.Set("seed", run->seed);
        r.Set("armour", run->armour);
        r.Set("totalGemsOnDeath", run->totalGemsOnDeath);
        r.Set("totalGemsAfterMoneyBags", run->totalGemsAfterMoneyBags);
        engine::Value stages = engine::Value::MakeArray();
        for (const std::shared_ptr<STAGE_DATA>& stage : run->stageDataList) {
            engine::Value s = engine::Value::MakeObject();
            s.Set("theme", stage->theme);
            s.Set("stage", stage->stage);
            s.Set("veravaChoice", stage->veravaChoice);
            s.Set("completed", stage->completed);
            s.Set("time", stage->time);
            engine::Value data = engine::Value::MakeArray();
            for (const DATA& d : stage->data) {
                engine::Value e = engine::Value::MakeObject();
                e.Set("ID", d.ID);
                e.Set("value", d.value);
                data.Append(std::move(e));
            }
            s.Set("data", std::move(data));
            engine::Value content = engine::Value::MakeArray();
            for (const CONTENT& c : stage->content) {
                engine::Value e = engine::Value::MakeObject();
                e.Set("name", c.name);
                e.Set("options", c.options);
                content.Append(std::move(e));
            }
            s.Set("content", std::move(content));
            engine::Value chunks = engine::Value::MakeArray();
            for (const USED_CHUNK& u : stage->usedChunks) {
                engine::Value e = engine::Value::MakeObject();
                e.Set("chunkName", u.chunkName);
                engine::Value passes = engine::Value::MakeArray();
                for (const LEVEL_SELECTION_PASS& p : u.passes) {
                    engine::Value q = engine::Value::MakeObject();
                    q.Set("checkChunksUsedInPreviousRuns", p.checkChunksUsedInPreviousRuns);
                    q.Set("checkChunksUsedInThisRun", p.checkChunksUsedInThisRun);
                    q.Set("mustHave", Strings(p.mustHave));
                    q.Set("addedRequired1", Strings(p.addedRequired1));
                    q.Set("addedRequired2", Strings(p.addedRequired2));
                    q.Set("banned", Strings(p.banned));
                    q.Set("addedBanned", Strings(p.addedBanned));
                    q.Set("chunksInFolder", p.chunksInFolder);
                    q.Set("chunksAfterFilters", p.chunksAfterFilters);
                    q.Set("chunksAfterCheckingUsedChunksInThisRun", p.chunksAfterCheckingUsedChunksInThisRun);
                    q.Set("chunksAfterCheckingUsedChunksInPreviousRuns", p.chunksAfterCheckingUsedChunksInPreviousRuns);
                    q.Set("resultIsSuccess", p.resultIsSuccess);
                    passes.Append(std::move(q));
                }
                e.Set("passes", std::move(passes));
                chunks.Append(std::move(e));
            }
            s.Set("usedChunks", std::move(chunks));
            stages.Append(std::move(s));
        }
        r.Set("stageDataList", std::move(stages));
        runs.Append(std::move(r));
    }
    root.Set("m_RunDataList", std::move(runs));
    engine::Value repeated = engine::Value::MakeArray();
    for (const CHUNK_FOR_REPETITION& c : m_repeatedChunks) {
        engine::Value e = engine::Value::MakeObject();
        e.Set("name", c.name);
        e.Set("totalUses", c.totalUses);
        e.Set("totalChunksInFolder", c.totalChunksInFolder);
        e.Set("ratioUsage", c.ratioUsage);
        repeated.Append(std::move(e));
    }
    root.Set("m_repeatedChunks", std::move(repeated));
    return root;
}

bool DataCollect::FromJson(std::string_view text)
{
    const std::optional<engine::Value> parsed = engine::Value::Parse(text);
    // The shape is tested before the first member changes, so a refused text leaves the object as
    // it was; InitRunData relies on this when it tries several files.
    if (!parsed || !parsed->IsObject() || !(*parsed)["m_RunDataList"].IsArray()) return false;
    const engine::Value& root = *parsed;
    m_YourName = root["m_YourName"].AsString();
    m_Department = root["m_Department"].AsString();
    m_Time = root["m_Time"].AsString();
    m_Date = root["m_Date"].AsString();
    m_RunDataList.clear();
    for (const engine::Value& r : root["m_RunDataList"].Items()) {
        auto run = std::make_shared<RUN_DATA>();
        run->runNumber = r["runNumber"].AsInt();
        run->seed = r["seed"].AsInt();
        run->armour = r["armour"].AsString();
        run->totalGemsOnDeath = r["totalGemsOnDeath"].AsInt();
        run->totalGemsAfterMoneyBags = r["totalGemsAfterMoneyBags"].AsInt();
        for (const engine::Value& s : r["stageDataList"].Items()) {
            auto stage = std::make_shared<STAGE_DATA>();
            stage->theme = s["theme"].AsInt();
            stage->stage = s["stage"].AsInt();
            stage->veravaChoice = s["veravaChoice"].AsString();
            stage->completed = s["completed"].AsBool();
            stage->time = s["time"].AsFloat();
            for (const engine::Value& d : s["data"].Items()) {
                // The index is read before the push, as in CollectData. If an ID appears twice,
                // emplace keeps the first index, so lookups see the first entry though both rows
                // stay.
                stage->generationDataDict.emplace(d["ID"].AsString(), stage->data.size());
                stage->data.push_back({d["ID"].AsString(), d["value"].AsFloat()});
            }
            for (const engine::Value& c : s["content"].Items()) stage->content.push_back({c["name"].AsString(), c["options"].AsString()});
            for (const engine::Value& u : s["usedChunks"].Items()) {
                USED_CHUNK used{u["chunkName"].AsString(), {}};
                for (const engine::Value& q : u["passes"].Items()) {
                    LEVEL_SELECTION_PASS p;
                    p.checkChunksUsedInPreviousRuns = q["checkChunksUsedInPreviousRuns"].AsBool();
                    p.checkChunksUsedInThisRun = q["checkChunksUsedInThisRun"].AsBool();
                    p.mustHave = ReadStrings(q["mustHave"]);
                    p.addedRequired1 = ReadStrings(q["addedRequired1"]);
                    p.addedRequired2 = ReadStrings(q["addedRequired2"]);
                    p.banned = ReadStrings(q["banned"]);
                    p.addedBanned = ReadStrings(q["addedBanned"]);
                    p.chunksInFolder = q["chunksInFolder"].AsInt();
                    p.chunksAfterFilters = q["chunksAfterFilters"].AsInt();
                    p.chunksAfterCheckingUsedChunksInThisRun = q["chunksAfterCheckingUsedChunksInThisRun"].AsInt();
                    p.chunksAfterCheckingUsedChunksInPreviousRuns = q["chunksAfterCheckingUsedChunksInPreviousRuns"].AsInt();
                    p.resultIsSuccess = q["resultIsSuccess"].AsBool();
                    used.passes.push_back(std::move(p));
                }
                stage->usedChunks.push_back(std::move(used));
            }
            run->stageDataList.push_back(std::move(stage));
        }
        m_RunDataList.push_back(std::move(run));
    }
    // The usage list is taken as stored, not recomputed from the runs just read.
    m_repeatedChunks.clear();
    for (const engine::Value& c : root["m_repeatedChunks"].Items())
        m_repeatedChunks.push_back({c["name"].AsString(), c["totalUses"].AsInt(), c["totalChunksInFolder"].AsInt(), c["ratioUsage"].AsFloat()});
    return true;
}
