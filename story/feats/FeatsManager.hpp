#pragma once
// The game's achievements: the authored list (data/story/feats.json, whose order is the bit order
// of "FEATS 0".."FEATS 2"), which are unlocked, and the reports from all over the game. Progress is
// refused while an assist is on or a feat's own restrictions apply; unlocks reach the store and the
// platform through FeatLinks.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class FeatsManager {
public:
    enum class FEAT_ID : int32_t {
        PASS_TUTORIAL = 0, RELICS_WIELDED = 1, COMPLETE_MUSHROOM = 2, SECRET_ROOMS_DISCOVERED = 3, COGS_COLLECTED = 4,
        FIRST_PURCHASE = 5, LEADER = 6, DAPPER = 7, PATH_LESS_TRAVELED = 8, OOLOGY = 9, WARHORN = 10, MOBILEGEAR = 11,
        FLARE_WANDER = 12, DEAD_TO_US = 13, BLITZSHARPNER = 14, ICEWAND = 15, ENTRAPMENT = 16, WEEDING = 17,
        MONEY_GRABBER = 18, HAUNTING = 19, BUBBLEFROG = 20, RISINGDAGGER = 21, NODAMAGE = 22, NOMONEY = 23, NOFOOD = 24,
        NOCOLLECTGEMS = 25, LIMITEDSWING = 26, FINDSECRETS = 27, GLASSKEY = 28, TINYKILL = 29, NORELICS = 30, QUICK = 31,
        GEMSINRUN = 32, UNTOUCHED = 33, ALLCOGS = 34, DO_THE_BOP = 35, SHOCKING = 36, BUYALL = 37, USERELICS = 38,
        BIG_SPENDER = 39, COMPLETEGAME = 40, FULL_ENDING = 41, RADIDI_VAZOVIER = 42, FINDOWL = 43, RIDUR_THRILL = 44,
        GRIMEY = 45, MUSHROOMZIROVE = 46, BUG_LOVER = 47, VARUZUVEVORU = 48, PETS = 49,
    };
    static constexpr int kFeatIdCount = 50;
    enum class FEAT_TYPE : int32_t { NONE = 0, EASY = 1, RELIC = 2, CRAZY = 3, SKILL = 4, COMPLETION = 5, WEIRDO = 6 };

    struct FEAT {
        enum FLAGS : int32_t {
            NONE = 0,
            CAN_BE_UNLOCKED_DURING_END_OF_GAME_SEQUENCE = 1,
            CAN_BE_UNLOCKED_DURING_TUTORIAL = 2,
            CANNOT_BE_UNLOCKED_WITH_SMUGGLER = 4,
        };
        std::string usedName;
        FEAT_ID id = FEAT_ID::PASS_TUTORIAL;
        std::string iosAchievementId;
        int target = 0;   // 0: unlocked at once or by percentage; N: counted up to N
        std::string sprite;
        FEAT_TYPE type = FEAT_TYPE::NONE;
        int consoleID = 0;
        int32_t flags = NONE;
        bool HasFlag(FLAGS flag) const { return (flags & flag) != 0; }
    };

    // What the checks and reports read and reach; the game's answers by default, tests put fakes in.
    struct Context {
        std::function<bool()> isAnyAssistActive;
        std::function<bool()> stageEnteredThroughRelicsWell;
        std::function<bool()> isEndOfGameSequence;
        std::function<bool()> stageStartsWithTutorial;   // more than one level, the second a tutorial chunk
        std::function<bool()> runUsedSmuggler;
        std::function<void(FEAT_ID)> addUnlockedFeatToRun;
        std::function<void(const std::string& text, const std::string& sprite)> notify;
        std::function<std::string(std::string_view term)> translate;
        // Percentages of move-master moves and of items unlocked.
        std::function<double()> movesUnlockedPercent;
        std::function<double()> itemsUnlockedPercent;
        bool isEditor = false;
    };
    static Context GameContext();

    static constexpr std::string_view kFeatsKey = "FEATS";
    static constexpr int kMaxFeats = 96;   // three 32-bit keys
    static constexpr std::string_view kAssetPath = "story/feats.json";
    static constexpr std::string_view kUnlockedTerm = "UI_YOU_HAVE_UNLOCKED_FEAT";
    static constexpr float kNoticeIconSize = 48.0f;

    static std::string_view FeatIdName(FEAT_ID id);
    static std::optional<FEAT_ID> FeatIdFromName(std::string_view name);
    // The name the desktop store knows the feat by.
    static std::string StoreName(FEAT_ID id);

    // Reads a feat list; problems are logged against sourceName (a broken file gives no feats).
    static std::vector<FEAT> Parse(std::string_view text, std::string_view sourceName);
    static std::vector<FEAT> LoadFile(const std::filesystem::path& path);

    explicit FeatsManager(std::vector<FEAT> feats, Context context = GameContext());

    // The single instance of the program run, on the shipped list (made on first use).
    static FeatsManager& Instance();
    static bool HasInstance();
    // Start-up: the save's feats conversion for all slots, then the unlocked list; at the end of
    // the first frame the two percentage checks run again (a kept object's one-shot routine).
    void Start();
    // The start-up checks still waiting for the end of their first frame.
    bool IsStartUpRecheckPending() const;

    // Each returns whether anything changed.
    bool UnlockFeat(FEAT_ID id, bool showNotification);
    bool IncrementFeatValue(FEAT_ID id, int amount);
    bool SetFeatProgress(FEAT_ID id, double progress);
    // By member name (the links' reports); an unknown name is logged and ignored.
    bool UnlockFeat(std::string_view name, bool showNotification);
    bool IncrementFeatValue(std::string_view name, int amount);
    // The unlock report of a name as the game sends it: silent for the run-completion feats.
    bool ReportUnlock(std::string_view name);

    bool IsFeatLocked(FEAT_ID id) const { return !UnlockedList.count(id); }
    // The record of the ID; none (logged) when the list lacks it.
    const FEAT* GetFeatById(FEAT_ID id) const;
    int GetFeatIndex(FEAT_ID id) const;   // -1 when the list lacks it
    bool CanProgressFeat(const FEAT& feat) const;
    void ShowNotification(FEAT_ID id);
    void LoadUnlockedFeats(bool reportFeatsProgress);
    int SavedCount(const FEAT& feat) const;
    const std::vector<FEAT>& Feats() const { return m_Feats; }
    static void ResetAllFeats();

    // The run's feat bookkeeping the stage reads: a secret room missed in a theme, the cogs taken in it.
    bool HeroFindsAllSecrets() const;
    void ClearHeroFindsAllSecrets();
    int HeroThemeCogs() const { return m_HeroThemeCogs; }
    void SetHeroThemeCogs(int cogs) { m_HeroThemeCogs = cogs; }
    void ResetRunParams();

    std::set<FEAT_ID> UnlockedList;

private:
    void ReportPercentages();
    void ScheduleStartUpRecheck();
    std::vector<FEAT> m_Feats;
    // The start-up step's way back to this manager; it drops when the manager goes.
    std::shared_ptr<FeatsManager*> m_StartUpToken;
    Context m_Context;
    std::optional<int> m_SecretMissedInTheme;
    int m_HeroThemeCogs = 0;
};
