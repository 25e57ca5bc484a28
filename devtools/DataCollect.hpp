#pragma once
// Balancing statistics of runs, played or simulated: per stage what it offered and what was taken,
// the shops and the chunks the generator chose (with its selection passes), written as one JSON dump
// "data_collect_<day>_<month>_<hour>_<minute>.json" in <user folder>/data_collect/. Inert unless
// collection is on, the stage is a run stage and the run is a developer one.
#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"
#include "levelgen/GeneratorLinks.hpp"

class DataCollect {
public:
    enum class ID : int {
        NONE = 0,
        TOTAL_SECTIONS,
        SECTIONS_PLAYED,
        TOTAL_GEMS,
        GEMS_COLLECTED,
        TOTAL_GEMS_AFTER_MONEY_BAGS,
        TOTAL_GEMS_FROM_ENEMIES,
        TOTAL_BIG_GEMS,
        BIG_GEMS_COLLECTED,
        TOTAL_GEMS_FROM_CHESTS,
        TOTAL_GEMS_FROM_RIDUR_CAPSULE,
        TOTAL_GEMS_FROM_SIDE_ROOMS,
        TOTAL_NESTS,
        NESTS_FOUND,
        TOTAL_EGGS,
        EGGS_COLLECTED,
        TOTAL_KEYS,
        KEYS_COLLECTED,
        TOTAL_KEY_USES,
        KEYS_USED,
        TOTAL_GEMS_TO_SPEND,
        GEMS_SPENT,
        TOTAL_PIPS_TO_FIND,
        FOOD_PIPS_FOUND,
        TOTAL_PIPS_TO_BUY,
        FOOD_PIPS_BOUGHT,
        TOTAL_COST_FOOD_TO_BUY,
        COST_FOOD_BOUGHT,
        TOTAL_SIDE_ROOMS,
        TOTAL_DIDAROD,
        TOTAL_ZEDIVEDAZAZI,
        TOTAL_VARUZU_VEVORU,
        TOTAL_TOMBOLA,
        TOTAL_NPC_ROOMS,
        TOTAL_TEMP_HP,
        TEMP_HP_COLLECTED,
        TOTAL_TEMP_MAGIC,
        TEMP_MAGIC_COLLECTED,
        POTIONS_SPAWNED,
        POTIONS_COLLECTED,
    };
    static constexpr int kIdCount = 40;
    static std::string_view IdName(ID id);

    static constexpr std::string_view kAssetName = "DataCollect";
    static constexpr std::string_view kFolderName = "data_collect";
    static constexpr std::string_view kFilePrefix = "data_collect_";
    // What the ridur capsule carries, reported once per generated stage.
    static constexpr float kRidurCapsuleGems = 88.0f;

    struct DATA {
        std::string ID;
        float value = 0.0f;
    };
    struct CONTENT {
        std::string name;
        std::string options;
    };
    // The generator's own records of a pick, kept as it reports them.
    using LEVEL_SELECTION_PASS = GeneratorLinks::ChunkSelectionPass;
    using USED_CHUNK = GeneratorLinks::ChunkUsage;
    struct STAGE_DATA {
        std::map<std::string, size_t, std::less<>> generationDataDict;   // ID name -> index in data
        int theme = 0;
        int stage = 0;
        std::string veravaChoice;
        bool completed = false;
        float time = 0.0f;
        std::vector<DATA> data;
        std::vector<CONTENT> content;
        std::vector<USED_CHUNK> usedChunks;
    };
    struct RUN_DATA {
        int runNumber = 0;
        int seed = 0;
        std::string armour;
        int totalGemsOnDeath = 0;
        int totalGemsAfterMoneyBags = 0;
        // Shared with the collector's current stage: reports made later still reach a stored stage.
        std::vector<std::shared_ptr<STAGE_DATA>> stageDataList;
    };
    struct CHUNK_FOR_REPETITION {
        std::string name;
        int totalUses = 0;
        int totalChunksInFolder = 0;
        float ratioUsage = 0.0f;
    };
    // Where the simulation goes after a generated stage, and whether that stage ended a run.
    struct SimulationTarget {
        int theme = 0;
        int stage = 1;
        bool runEnds = false;
    };

    static DataCollect& Instance();
    // Collection on, a run stage, a developer run.
    static bool IsActive();

    std::string m_YourName;
    std::string m_Department;
    std::string m_Time;
    std::string m_Date;
    std::vector<std::shared_ptr<RUN_DATA>> m_RunDataList;
    std::shared_ptr<STAGE_DATA> m_CurrentStageData;
    std::shared_ptr<RUN_DATA> m_CurrentRunData;
    std::vector<CHUNK_FOR_REPETITION> m_repeatedChunks;

    // The dump folder: empty means <user folder>/data_collect.
    std::filesystem::path m_Folder;
    // The local time the names and texts are made from (tests set it).
    std::function<std::tm()> m_Clock;

    void InitRunData(const std::string& name, const std::string& department);
    void InitStageData(int theme, int stage, const std::string& veravaChoice);
    void CollectData(ID id, float value);
    void CollectData(std::string_view id, float value);
    float GetDataValue(ID id) const;
    void CollectContent(const std::string& id, const std::string& options);
    void CollectChunkUsage(USED_CHUNK usedChunk);
    void CollectStageData();
    void CompleteCurrentStage(float time);
    void CollectRunDataTotalGemsOnDeath(int value);
    void CollectRunDataTotalGemsAfterMoneyBags(int value);
    void CollectRunData();
    // Writes the dump (a temporary file renamed over the name), then removes an earlier dump; a failed
    // write is logged and keeps the earlier one. Answers whether the dump was written.
    bool SaveData();
    bool DeleteFile(const std::filesystem::path& keep = {});
    std::string GetTimeStampForFileName() const;
    std::filesystem::path GetFolderPath() const;
    void LevelUsageStats();

    // The stage's reports once it is generated: the ridur capsule, the gems after the money bags, the
    // record stored in the run.
    void ReportGeneratedStage();
    // The simulation's next target after a generated stage of (theme, stage).
    static SimulationTarget NextSimulationTarget(int theme, int stage, bool all, int simulationTheme, int simulationStage);
    // After a generated stage of a simulation: ends the run when due, then answers the next target, or
    // nothing once the run limit is reached (the simulation stops and the dump is written).
    std::optional<SimulationTarget> AdvanceSimulation(int theme, int stage);
    // Escape during a simulation: it stops and the dump is written.
    void EndSimulation();
    // Sets up a simulation from (theme, stage); the caller moves the stage flow to the first target.
    void StartSimulation(int theme, bool all, int stage, const std::string& veravaChoice);

    engine::Value ToJson() const;
    // Overwrites the written fields from a dump's text; false (nothing changed) for text that is no dump.
    bool FromJson(std::string_view text);

private:
    std::tm Now() const;
    std::vector<std::filesystem::path> DumpFiles() const;
};
