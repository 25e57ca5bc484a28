#pragma once
// The rule table behind the harder Vodevuvida mode (ZIROVEMARE, ten levels) and the genie's wishes
// and curses. Each feature has a normal value and a hard one; gameplay asks GetValue for the value
// that applies now, or IsOn whether the rule is active. Also keeps the Vodevuvida progress keys.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DifficultySettings {
public:
    enum class FEATURE_TYPE { ZIROVEMARE = 0, GENIE = 1 };

    enum class ID {
        VERAVA_CHOICES_HARD = 0,
        OMEGA_SAW_CHASE_SPEED = 1,
        OMEGA_SAW_ONSCREEN_SPEED = 2,
        OMEGA_SAW_GUARD = 3,
        MAGIC_POINTS = 4,
        MAX_MAGIC = 5,
        POTION_DROP_AMOUNT = 6,
        SHOP_PRICE = 7,
        MONEY_BAG_DROP_MULTIPLIER = 8,
        ENEMY_DROP_GEM = 9,
        LESS_GEMS_IN_LEVELS = 10,
        AMBUSHES_FREQUENCY = 11,
        ENEMY_DEAL_DAMAGE = 12,
        RIDUR_CAPSULE_HEALTH = 13,
        HP_DROP_AMOUNT = 14,
        MAX_HP = 15,
        FOOD_SHOPS = 16,
        ENEMY_HP = 17,
        BOSS_HP = 18,
        ZIROVEMARE_FOLLOW_ITEMS = 19,
        DROP_ALL_FOLLOW_ITEMS = 20,
        WORSE_FOLLOW_ITEMS = 21,
        PROJECTILES_SPEED = 22,
        FLAME_GLUBBS_AS_DEFAULT = 23,
        SHOP_ITEMS_WORSE = 24,
        REMOVE_PLAYER_ITEM = 25,
        LONGER_STAGES = 26,
        SIDE_ROOMS_OPEN = 27,
        SPIN_THE_SIGNS = 28,
        BONUS_STAGE = 29,
        ALL_VARUZU_VEVORU_MOVES = 30,
        ALL_BOSSES_HAVE_HALF_HEALTH = 31,
        FIREBALL_LVL_99 = 32,
        GENIE_MAGIC_RELIC = 33,
        GENIE_BIG_GEMS = 34,
        NEXT_MONEY_BAGS_X10 = 35,
        EVERY_DIG_ADDS_ONE_GEM = 36,
        PLAYER_DAMAGE_GIVES_GEMS = 37,
        X_MARK_SECRET = 38,
        OMEGA_SAW_1_DAMAGE = 39,
        THREE_PHOENIX_REVIVES = 40,
        SPIKES_TURNED_INTO_FLOWERS = 41,
        FLOATING_GENIE_ORB = 42,
        MANY_PETS_IN_ONE_GO = 43,
        SHORTER_LEVELS = 44,
        EGG_MULTIPLE_HATCH = 45,
        PET_WITH_INFINITE_HEALTH = 46,
        KEYS_DONT_BREAK = 47,
        FREE_BUFF_IN_OVERWORLD = 48,
        FREE_SKIP_IN_OVERWORLD = 49,
        FOLLOW_KEYS_BREAK_IN_ONE_HIT = 50,
        FOLLOW_EGGS_BREAK_IN_ONE_HIT = 51,
        ENEMIES_DOUBLE_HP = 52,
        LOSE_MONEY_WITH_JUMP = 53,
        OMEGA_SAW_APPEARS_WHEN_GET_HIT = 54,
        LESS_MAGIC_POINTS = 55,
        SOME_RELICS_ARE_DUDS = 56,
        INVINCIBILITY_TIME = 57,
        SPIKES_DEAL_MORE_DAMAGE = 58,
        TAKE_A_HIT_EVERY_100_DIGS = 59,
        HARD_CONTINUOUS_THREATS = 60,
        DIRT_WRECKER = 61,
        BOMB_CURSE = 62,
        GEMS_REDUCE_OVER_TIME = 63,
        SHOP_PRICE_INCREASES_ON_THE_GO = 64,
        LANTERN_HEALTH_TOLL = 65,
        CURSED_LANTERNS = 66,
        LONGER_STAGES_2 = 67,
    };
    static constexpr int kIdCount = 68;

    struct FEATURE {
        FEATURE_TYPE type = FEATURE_TYPE::ZIROVEMARE;
        ID id = ID::VERAVA_CHOICES_HARD;
        float normal = 0.0f;
        float hard = 0.0f;
        float hard2 = -1.0f;   // used at level 10 and above; negative = none
        // The WishesAndCurses routine run when the feature turns on; empty = none.
        std::string_view activateAction;
        bool isOn = false;
    };

    struct ZIROVEMARE_LEVEL {
        std::string_view name;   // localisation term
        int level = 0;
        std::vector<ID> features;
    };

    static constexpr std::string_view NIGHTMARE_UNLOCKED_LEVEL = "nightmare unlocked lvl";
    static constexpr std::string_view NIGHTMARE_ACTIVATED_LEVEL = "nightmare activated lvl";
    static constexpr std::string_view ZIROVEMARE_ALL_COMPLETE = "zirovemare all complete";
    static constexpr std::string_view ZIROVEMARE_ENCHANTRESS_COMPLETE = "zirovemare enchantress complete";
    static constexpr std::string_view kScoreKeyPrefix = "zirovemare score lvl ";
    static constexpr std::string_view kPopupKey = "ZIROVEMARE_POPUP";
    static constexpr int kMaxLevel = 10;

    static void Initialise();
    static int DifficultyLevel() { return s_DifficultyLevel; }
    static void SetDifficultyLevel(int level);

    static float GetValue(ID id);
    static bool IsOn(ID id);
    // By name, letter case ignored. An unknown name is logged and answers false.
    static bool IsOn(std::string_view idName);
    static void SetFeature(ID id, bool on);
    // False (logged, nothing switched) for a name that is no feature.
    static bool SetFeature(std::string_view idName, bool on);
    static std::optional<ID> GetIdFromString(std::string_view idName);
    static std::string_view IdName(ID id);

    static int GetZirovemareLevelUnlocked();
    static void SetZirovemareLevelUnlocked(int level);
    static bool IsZirovemareLevelUnlocked(int level) { return GetZirovemareLevelUnlocked() >= level; }
    static void UnlockFirstZirovemareMode();
    static void ReportZirovemareLevelComplete(bool enchantressComplete);
    static void SaveGemsForZirovemareLevel();
    static void ReportEnchantressComplete(int level);
    static bool IsZirovemareLevelCompleteWithEnchantress(int level);
    static void ResetGenieFeatures();

    static std::string GetLevelName(int level);
    static std::string GetLeveDescription(int level);
    static std::vector<std::string> GetFeaturesForLevel(int level);
    static std::vector<std::string> GetCurrentSettingsInfo();

    static const std::vector<FEATURE>& Features() { return FeaturesTable(); }
    static const std::vector<ZIROVEMARE_LEVEL>& Levels();
    static const FEATURE& GetFeature(ID id);

    // The genie's WishesAndCurses routines, run by name when their feature turns on.
    static void SetActivationRunner(std::function<void(std::string_view routine)> runner);

    // Switches every feature off and forgets the chosen level (tests).
    static void ResetForTests();

private:
    static std::vector<FEATURE>& FeaturesTable();
    static FEATURE& Feature(ID id);

    static inline int s_DifficultyLevel = 0;
    static inline bool s_Initialised = false;
    static inline std::function<void(std::string_view)> s_ActivationRunner;
};
