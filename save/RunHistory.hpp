/*
 * Holds a run's flags as one mask and its counters and texts in fixed arrays indexed by their enum
 * numbers. Setters of counters and texts change memory alone; flags reach the store through
 * SerializeFlags, and Deserialize replaces the flags in memory with the stored ones. Two static
 * pointers own the records, and callers get bare pointers that should not be kept across Load,
 * TryStartNewRunHistory or ResetForTests, as these can destroy the record behind them.
 */
#pragma once
// What happened in one run. Two records: Current (the run being played) and Previous.
// Only the flags are stored (per slot); counters, texts, theme counters and feats live in memory.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class RunHistory {
public:
    // Each flag but NONE is one bit, so a set of them fits one number: RUN_HAS_STARTED with
    // COMPLETED_RUN is 64 + 2048 = 2112. The numbers are part of stored saves; renumbering would
    // change what an existing save means.
    enum class FLAG : uint32_t {
        NONE = 0,
        EQ_MISSED_COG_ON_A_STRING = 1,
        EQ_MISSED_BREAK_RIDUR_CAPSULE = 2,
        EQ_MISSED_THREE_SACRIFICES = 4,
        EQ_MISSED_OPEN_SKELETON_DOOR_FOR_OWL = 8,
        EQ_MISSED_OPEN_BOMBABLE_WALL_FOR_OWL = 16,
        EQ_MISSED_BREAK_BIG_RIDUR = 32,
        RUN_HAS_STARTED = 64,
        USED_SMUGGLER = 128,
        LEADERBOARD_RUN = 256,
        REAPPLIED_LOADOUT = 512,
        USED_DIG_AGAIN_TO_RESTART = 1024,
        COMPLETED_RUN = 2048,
    };

    struct INT {
        // An ID is also the index into the arrays, so the enumerators must stay consecutive from
        // 0.
        enum class ID {
            TIME_PLAYED, DIRT_DUG, GEMS_SPENT, GEMS_COLLECTED, GEMS_TOTAL_AT_END_OF_RUN, ENEMIES_DEFEATED,
            SECRET_ROOMS_DISCOVERED, DAMAGE_TAKEN, RELICS_WIELDED, RELIC_USES, COGS_COLLECTED,
            LAST_BOSS_ENCOUNTERED_IN_GEAR_MENU, LAST_THEME_REACHED, LAST_STAGE_REACHED,
            HEALTH_LEVEL_AT_END_OF_RUN, MAGIC_LEVEL_AT_END_OF_RUN, HEALTH_GAINED_FROM_FOOD, RELIC_KEYS_AT_START,
            THEME_SMUGGLED_TO, SHOULD_SHOW_ZIROVEMARE_POPUP_ON_END_TALLY, SPELUNKER_BET, SPELUNKER_BET_PLAYED,
        };
        // Has to equal the number of enumerators above: the arrays are sized with it, and a larger
        // ID would reach outside them.
        static constexpr int kCount = 22;
        ID id = ID::TIME_PLAYED;
        int32_t value = 0;
        void Set(int32_t v) { value = v; }
        void Increment(int32_t delta) { value += delta; }
    };

    struct STRING {
        enum class ID { ARMOUR, RELIC_1, RELIC_2 };
        static constexpr int kCount = 3;
        ID id = ID::ARMOUR;
        std::string value;
        void Set(std::string v) { value = std::move(v); }
    };

    using IntArray = std::array<INT, INT::kCount>;

    // The same counters again for a single theme. They are separate from the run's own: raising
    // one here leaves the run's total as it is, and the other way round.
    struct ThemeData {
        int theme = 0;   // StageController::THEME_ID
        IntArray ints = MakeInts();
        void SetInt(INT::ID id, int32_t value) { ints[static_cast<int>(id)].Set(value); }
        void IncrementInt(INT::ID id, int32_t value) { ints[static_cast<int>(id)].Increment(value); }
        int32_t GetInt(INT::ID id) const { return ints[static_cast<int>(id)].value; }
    };

    static constexpr int kThemeCount = 7;
    static constexpr std::string_view kFlagsKey = "RUN_HISTORY_FLAGS";
    static constexpr std::string_view kPreviousPrefix = "PREV_";

    RunHistory();

    // Null before the first Load and after ResetForTests.
    static RunHistory* Current() { return s_Current.get(); }
    static RunHistory* Previous() { return s_Previous.get(); }
    static void Load();
    static bool TryStartNewRunHistory();
    static void Migrate();
    static void Log(std::string_view text, std::string_view colourHex) {}
    // Drops both records (tests and a simulated restart).
    static void ResetForTests();

    static std::string_view FlagName(FLAG flag);

    void AddFlag(FLAG flag, bool serialize = false, bool log = false);
    // True when any bit is shared, so a combined mask matches on just one of its flags, and NONE
    // never matches.
    bool HasFlag(FLAG flag) const { return (static_cast<uint32_t>(flags) & static_cast<uint32_t>(flag)) > 0; }
    FLAG Flags() const { return flags; }
    void SerializeFlags();
    void Serialize() { SerializeFlags(); }
    FLAG GetSerializedFlags() const;
    void Deserialize() { flags = GetSerializedFlags(); }
    std::string GetFlagKey() const;

    // The serialize arguments are kept for callers; counters and texts are never stored.
    void IncrementInt(INT::ID id, int32_t delta, bool serialize = false) { ints[static_cast<int>(id)].Increment(delta); }
    void SetInt(INT::ID id, int32_t value, bool serialize = false) { ints[static_cast<int>(id)].Set(value); }
    int32_t GetInt(INT::ID id) const { return ints[static_cast<int>(id)].value; }
    void SetString(STRING::ID id, std::string text, bool serialize = false) { strings[static_cast<int>(id)].Set(std::move(text)); }
    const std::string& GetString(STRING::ID id) const { return strings[static_cast<int>(id)].value; }
    // There is no range check: theme has to be 0 to 6, and a negative number would turn into a
    // huge index.
    ThemeData& GetThemeData(int theme) { return themeDatas[static_cast<size_t>(theme)]; }
    // FeatsManager::FEAT_ID numbers.
    void AddUnlockedFeat(int feat) { featsUnlocked.insert(feat); }
    bool IsFeatUnlocked(int feat) const { return featsUnlocked.count(feat) > 0; }

private:
    // Gives the entry at index i the ID i; without it each entry would keep the default
    // TIME_PLAYED.
    static IntArray MakeInts();

    FLAG flags = FLAG::NONE;
    IntArray ints = MakeInts();
    std::array<STRING, STRING::kCount> strings;
    std::array<ThemeData, kThemeCount> themeDatas;
    std::set<int> featsUnlocked;

    static inline std::unique_ptr<RunHistory> s_Previous;
    static inline std::unique_ptr<RunHistory> s_Current;
};

// An enum class has no built-in | operator. The result can be a combination without an enumerator
// of its own, for which FlagName returns an empty text.
constexpr RunHistory::FLAG operator|(RunHistory::FLAG a, RunHistory::FLAG b)
{
    return static_cast<RunHistory::FLAG>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
