/*
 * Holds one table of difficulty features and answers, for any feature, whether it is on and which
 * number applies. Two groups share the table: ZIROVEMARE features, switched together by the
 * difficulty level, and GENIE features, switched one by one through SetFeature. The on flags live
 * only in memory, so Initialise rebuilds the ZIROVEMARE ones from the saved level. Reads go
 * through GetValue and IsOn, which also weigh the stage and game mode, so a set flag alone does
 * not mean the feature has an effect. Unlocked levels, best gem counts and completion bits are
 * kept in the save.
 */
#include "save/DifficultySettings.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"

namespace {
using ID = DifficultySettings::ID;
using FEATURE_TYPE = DifficultySettings::FEATURE_TYPE;

// Indexed by the numeric value of ID, so the order must match the enum exactly. A name inserted in
// the wrong place would shift every later one, and text look-ups would then switch the wrong
// features.
constexpr std::string_view kIdNames[DifficultySettings::kIdCount] = {
    "VERAVA_CHOICES_HARD",
    "OMEGA_SAW_CHASE_SPEED",
    "OMEGA_SAW_ONSCREEN_SPEED",
    "OMEGA_SAW_GUARD",
    "MAGIC_POINTS",
    "MAX_MAGIC",
    "POTION_DROP_AMOUNT",
    "SHOP_PRICE",
    "MONEY_BAG_DROP_MULTIPLIER",
    "ENEMY_DROP_GEM",
    "LESS_GEMS_IN_LEVELS",
    "AMBUSHES_FREQUENCY",
    "ENEMY_DEAL_DAMAGE",
    "RIDUR_CAPSULE_HEALTH",
    "HP_DROP_AMOUNT",
    "MAX_HP",
    "FOOD_SHOPS",
    "ENEMY_HP",
    "BOSS_HP",
    "ZIROVEMARE_FOLLOW_ITEMS",
    "DROP_ALL_FOLLOW_ITEMS",
    "WORSE_FOLLOW_ITEMS",
    "PROJECTILES_SPEED",
    "FLAME_GLUBBS_AS_DEFAULT",
    "SHOP_ITEMS_WORSE",
    "REMOVE_PLAYER_ITEM",
    "LONGER_STAGES",
    "SIDE_ROOMS_OPEN",
    "SPIN_THE_SIGNS",
    "BONUS_STAGE",
    "ALL_VARUZU_VEVORU_MOVES",
    "ALL_BOSSES_HAVE_HALF_HEALTH",
    "FIREBALL_LVL_99",
    "GENIE_MAGIC_RELIC",
    "GENIE_BIG_GEMS",
    "NEXT_MONEY_BAGS_X10",
    "EVERY_DIG_ADDS_ONE_GEM",
    "PLAYER_DAMAGE_GIVES_GEMS",
    "X_MARK_SECRET",
    "OMEGA_SAW_1_DAMAGE",
    "THREE_PHOENIX_REVIVES",
    "SPIKES_TURNED_INTO_FLOWERS",
    "FLOATING_GENIE_ORB",
    "MANY_PETS_IN_ONE_GO",
    "SHORTER_LEVELS",
    "EGG_MULTIPLE_HATCH",
    "PET_WITH_INFINITE_HEALTH",
    "KEYS_DONT_BREAK",
    "FREE_BUFF_IN_OVERWORLD",
    "FREE_SKIP_IN_OVERWORLD",
    "FOLLOW_KEYS_BREAK_IN_ONE_HIT",
    "FOLLOW_EGGS_BREAK_IN_ONE_HIT",
    "ENEMIES_DOUBLE_HP",
    "LOSE_MONEY_WITH_JUMP",
    "OMEGA_SAW_APPEARS_WHEN_GET_HIT",
    "LESS_MAGIC_POINTS",
    "SOME_RELICS_ARE_DUDS",
    "INVINCIBILITY_TIME",
    "SPIKES_DEAL_MORE_DAMAGE",
    "TAKE_A_HIT_EVERY_100_DIGS",
    "HARD_CONTINUOUS_THREATS",
    "DIRT_WRECKER",
    "BOMB_CURSE",
    "GEMS_REDUCE_OVER_TIME",
    "SHOP_PRICE_INCREASES_ON_THE_GO",
    "LANTERN_HEALTH_TOLL",
    "CURSED_LANTERNS",
    "LONGER_STAGES_2"
};

constexpr std::string_view kDescriptionSuffix = "_DESC";
constexpr std::string_view kTurnedOnSuffix = " is turned on.";
constexpr std::string_view kWorldsCompleted = "WORLDS COMPLETED";
constexpr int kCastleTheme = 5;                    // StageController::THEME_ID::DK_CASTLE
constexpr int kFirstZirovemareMemento = 32;        // Memento::ID::COMPLETE_ZIROVEMARE_1
constexpr int kPopupShownValue = 3;
constexpr std::string_view kBlackZiroveResetKeys[] = {
    "blackzirove entrance", "blackzirove first time", "has shown zirovemare mode popup",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative char
        // values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Asks the session for its mode, not s_DifficultyLevel; SetDifficultyLevel keeps the two in step.
bool IsZirovemareMode() { return SaveContext::Session().GetGameMode() == ISessionState::GameMode::ZIROVEMARE; }
} // namespace

std::vector<DifficultySettings::FEATURE>& DifficultySettings::FeaturesTable()
{
    // The three numbers in a row are the normal value, the hard value and the value for the top
    // level, where -1 means there is none. The last entry names an action to run on switching on;
    // empty means no action. Rows whose numbers are all zero but for the -1 carry no value and are
    // useful only through IsOn. The table is built on first use and shared by all callers, flags
    // included.
    static std::vector<FEATURE> features = {
        {FEATURE_TYPE::ZIROVEMARE, ID::VERAVA_CHOICES_HARD, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::RIDUR_CAPSULE_HEALTH, 1.0f, 0.25f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::HP_DROP_AMOUNT, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::MAX_HP, 1.0f, 0.5f, 0.4f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::FOOD_SHOPS, 1.0f, 0.75f, 0.6f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::OMEGA_SAW_CHASE_SPEED, 1.0f, 1.3f, 1.3f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::OMEGA_SAW_ONSCREEN_SPEED, 1.0f, 1.5f, 1.6f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::OMEGA_SAW_GUARD, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::MAGIC_POINTS, 1.0f, 0.5f, 0.4f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::POTION_DROP_AMOUNT, 1.0f, 0.5f, 0.4f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::MAX_MAGIC, 1.0f, 0.5f, 0.4f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::SHOP_PRICE, 1.0f, 2.0f, 2.5f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::MONEY_BAG_DROP_MULTIPLIER, 1.0f, 2.0f, 2.2f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::ENEMY_DROP_GEM, 1.0f, 0.75f, 0.6f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::LESS_GEMS_IN_LEVELS, 0.0f, 0.5f, 0.6f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::AMBUSHES_FREQUENCY, 1.0f, 3.0f, 4.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::ENEMY_DEAL_DAMAGE, 1.0f, 1.5f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::ENEMY_HP, 1.0f, 1.5f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::BOSS_HP, 1.0f, 1.5f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::DROP_ALL_FOLLOW_ITEMS, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::ZIROVEMARE_FOLLOW_ITEMS, 0.0f, 0.8f, 0.85f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::WORSE_FOLLOW_ITEMS, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::REMOVE_PLAYER_ITEM, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::LONGER_STAGES, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::SIDE_ROOMS_OPEN, 0.0f, 0.0f, -1.0f, "OpenAllSideRooms"},
        {FEATURE_TYPE::GENIE, ID::ALL_VARUZU_VEVORU_MOVES, 0.0f, 0.0f, -1.0f, "GiveAllVaruzuVevoruMoves"},
        {FEATURE_TYPE::GENIE, ID::GENIE_BIG_GEMS, 0.0f, 0.0f, -1.0f, "GenieBigGems"},
        {FEATURE_TYPE::GENIE, ID::OMEGA_SAW_1_DAMAGE, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::MANY_PETS_IN_ONE_GO, 0.0f, 0.0f, -1.0f, "GiveManyPetsInOneGo"},
        {FEATURE_TYPE::GENIE, ID::EVERY_DIG_ADDS_ONE_GEM, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::SHORTER_LEVELS, 0.0f, 0.0f, -1.0f, "ShorterStages"},
        {FEATURE_TYPE::GENIE, ID::PLAYER_DAMAGE_GIVES_GEMS, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::ALL_BOSSES_HAVE_HALF_HEALTH, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::SPIN_THE_SIGNS, 0.0f, 0.0f, -1.0f, "SpinTheSigns"},
        {FEATURE_TYPE::GENIE, ID::KEYS_DONT_BREAK, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::SPIKES_TURNED_INTO_FLOWERS, 0.0f, 0.0f, -1.0f, "SpikesTurnedIntoFlowers"},
        {FEATURE_TYPE::GENIE, ID::NEXT_MONEY_BAGS_X10, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::FLOATING_GENIE_ORB, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::X_MARK_SECRET, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::FIREBALL_LVL_99, 0.0f, 0.0f, -1.0f, "FireRodLvl99"},
        {FEATURE_TYPE::GENIE, ID::GENIE_MAGIC_RELIC, 0.0f, 0.0f, -1.0f, "GenieMagicRelic"},
        {FEATURE_TYPE::GENIE, ID::BONUS_STAGE, 0.0f, 0.0f, -1.0f, "BonusStage"},
        {FEATURE_TYPE::GENIE, ID::FREE_BUFF_IN_OVERWORLD, 0.0f, 0.0f, -1.0f, "FreeBuffInOverworld"},
        {FEATURE_TYPE::GENIE, ID::FREE_SKIP_IN_OVERWORLD, 0.0f, 0.0f, -1.0f, "FreeSkipInOverworld"},
        {FEATURE_TYPE::GENIE, ID::EGG_MULTIPLE_HATCH, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::PET_WITH_INFINITE_HEALTH, 0.0f, 0.0f, -1.0f, "PetWithInfiniteHealth"},
        {FEATURE_TYPE::GENIE, ID::THREE_PHOENIX_REVIVES, 0.0f, 0.0f, -1.0f, "ThreePhoenixRevives"},
        {FEATURE_TYPE::GENIE, ID::FOLLOW_KEYS_BREAK_IN_ONE_HIT, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::FOLLOW_EGGS_BREAK_IN_ONE_HIT, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::ENEMIES_DOUBLE_HP, 1.0f, 2.0f, -1.0f, "DoubleAllEnemyHealth"},
        {FEATURE_TYPE::GENIE, ID::LOSE_MONEY_WITH_JUMP, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::OMEGA_SAW_APPEARS_WHEN_GET_HIT, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::LESS_MAGIC_POINTS, 1.0f, 0.25f, -1.0f, "ApplyMagicPointMultiplier"},
        {FEATURE_TYPE::GENIE, ID::SOME_RELICS_ARE_DUDS, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::INVINCIBILITY_TIME, 1.0f, 0.75f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::SPIKES_DEAL_MORE_DAMAGE, 1.0f, 4.0f, -1.0f, "SpikesDealMoreDamage"},
        {FEATURE_TYPE::GENIE, ID::TAKE_A_HIT_EVERY_100_DIGS, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::HARD_CONTINUOUS_THREATS, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::DIRT_WRECKER, 0.0f, 0.0f, -1.0f, "DirtWreckerCurse"},
        {FEATURE_TYPE::GENIE, ID::BOMB_CURSE, 0.0f, 0.0f, -1.0f, "BombCurse"},
        {FEATURE_TYPE::GENIE, ID::GEMS_REDUCE_OVER_TIME, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::SHOP_PRICE_INCREASES_ON_THE_GO, 0.0f, 0.0f, -1.0f, {}},
        {FEATURE_TYPE::GENIE, ID::LANTERN_HEALTH_TOLL, 0.0f, 0.0f, -1.0f, "LanternElectricField"},
        {FEATURE_TYPE::GENIE, ID::CURSED_LANTERNS, 0.0f, 0.0f, -1.0f, "CursedLanterns"},
        {FEATURE_TYPE::GENIE, ID::LONGER_STAGES_2, 0.0f, 0.0f, -1.0f, "LongerStages"},
        {FEATURE_TYPE::ZIROVEMARE, ID::PROJECTILES_SPEED, 1.0f, 1.3f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::FLAME_GLUBBS_AS_DEFAULT, 0.0f, 1.0f, -1.0f, {}},
        {FEATURE_TYPE::ZIROVEMARE, ID::SHOP_ITEMS_WORSE, 0.0f, 1.0f, -1.0f, {}},
    };
    return features;
}

const std::vector<DifficultySettings::ZIROVEMARE_LEVEL>& DifficultySettings::Levels()
{
    // Each entry lists only what its level adds; SetDifficultyLevel makes the levels cumulative.
    // Entries must stay sorted from 1 without gaps, since GetFeaturesForLevel uses the level minus
    // one as an index. PROJECTILES_SPEED, FLAME_GLUBBS_AS_DEFAULT and SHOP_ITEMS_WORSE belong to
    // no level, so changing the level leaves them as they are.
    static const std::vector<ZIROVEMARE_LEVEL> levels = {
        {"ZIROVEMARE_FOOD_MORE_SCARCE", 1, {ID::RIDUR_CAPSULE_HEALTH, ID::FOOD_SHOPS, ID::HP_DROP_AMOUNT, ID::MAX_HP}},
        {"ZIROVEMARE_MAGIC_MORE_SCARCE", 2, {ID::MAGIC_POINTS, ID::POTION_DROP_AMOUNT, ID::MAX_MAGIC}},
        {"ZIROVEMARE_STRONGER_ENEMIES", 3, {ID::ENEMY_DEAL_DAMAGE}},
        {"ZIROVEMARE_ENEMIES_MORE_HEALTH", 4, {ID::ENEMY_HP, ID::BOSS_HP}},
        {"ZIROVEMARE_LONGER_STAGES", 5, {ID::LONGER_STAGES}},
        {"ZIROVEMARE_HARDER_PATHS", 6, {ID::AMBUSHES_FREQUENCY, ID::VERAVA_CHOICES_HARD}},
        {"ZIROVEMARE_OMEGA_SAW", 7, {ID::OMEGA_SAW_CHASE_SPEED, ID::OMEGA_SAW_ONSCREEN_SPEED, ID::OMEGA_SAW_GUARD}},
        {"ZIROVEMARE_HARSHER_ECONOMY", 8, {ID::SHOP_PRICE, ID::MONEY_BAG_DROP_MULTIPLIER, ID::LESS_GEMS_IN_LEVELS, ID::ENEMY_DROP_GEM}},
        {"ZIROVEMARE_CURSED_FOLLOW_ITEMS", 9, {ID::DROP_ALL_FOLLOW_ITEMS, ID::ZIROVEMARE_FOLLOW_ITEMS, ID::WORSE_FOLLOW_ITEMS}},
        {"ZIROVEMARE_ITEM_LOSS_CURSE", 10, {ID::REMOVE_PLAYER_ITEM}},
    };
    return levels;
}

DifficultySettings::FEATURE& DifficultySettings::Feature(ID id)
{
    // The table holds each ID once; the look-up map of the table is this scan over 68 entries.
    for (FEATURE& f : FeaturesTable()) {
        // The reference points into the live table, so writes through it are seen everywhere.
        // Adding rows at run time could leave such references dangling.
        if (f.id == id) return f;
    }
    BM_ASSERT(false);
    // Where the assert is compiled out, an ID without a row falls back to the first feature.
    return FeaturesTable().front();
}

const DifficultySettings::FEATURE& DifficultySettings::GetFeature(ID id) { return Feature(id); }

std::string_view DifficultySettings::IdName(ID id)
{
    const int i = static_cast<int>(id);
    // An ID out of range gives an empty name rather than a read past the array.
    return i >= 0 && i < kIdCount ? kIdNames[i] : std::string_view{};
}

std::optional<ID> DifficultySettings::GetIdFromString(std::string_view idName)
{
    for (int i = 0; i < kIdCount; ++i) {
        if (EqualsIgnoreCase(kIdNames[i], idName)) return static_cast<ID>(i);
    }
    return std::nullopt;
}

void DifficultySettings::SetActivationRunner(std::function<void(std::string_view)> runner) { s_ActivationRunner = std::move(runner); }

// ---------------------------------------------------------------- values

float DifficultySettings::GetValue(ID id)
{
    const FEATURE& f = Feature(id);
    // At stage 0 every feature reads as normal. Beyond it, GENIE features count in any game mode,
    // ZIROVEMARE ones only in their own mode.
    if (SaveContext::Session().Stage() != 0 && (f.type == FEATURE_TYPE::GENIE || IsZirovemareMode())) {
        float candidate = f.hard;
        // The top level has its own number where the row gives one. SHOP_PRICE is 1 when off, 2
        // when on, and 2.5 at kMaxLevel; ENEMY_HP has -1 there and stays at 1.5.
        if (f.type == FEATURE_TYPE::ZIROVEMARE && s_DifficultyLevel >= kMaxLevel && f.hard2 >= 0.0f) candidate = f.hard2;
        if (f.isOn) return candidate;
    }
    return f.normal;
}

bool DifficultySettings::IsOn(ID id)
{
    if (SaveContext::Session().Stage() == 0) return false;
    const FEATURE& f = Feature(id);
    // The same gate as in GetValue; the two must agree, or a feature could report itself off while
    // its hard value is in use.
    if (f.type == FEATURE_TYPE::GENIE || IsZirovemareMode()) return f.isOn;
    return false;
}

bool DifficultySettings::IsOn(std::string_view idName)
{
    auto id = GetIdFromString(idName);
    if (!id) {
        // A misspelt name is logged and reads as off, so bad data doesn't stop the game.
        engine::Log::Error("difficulty: no feature named \"" + std::string(idName) + "\"; treated as off");
        return false;
    }
    return IsOn(*id);
}

void DifficultySettings::SetFeature(ID id, bool on)
{
    FEATURE& f = Feature(id);
    const bool wasOn = f.isOn;
    // The flag is set before the action runs, so an action that looks at the table finds its own
    // feature on.
    f.isOn = on;
    // Only the change from off to on runs the action. Setting a feature that is already on does
    // nothing more, and switching off has no action to undo what was done.
    if (!wasOn && on && !f.activateAction.empty()) {
        if (s_ActivationRunner) {
            s_ActivationRunner(f.activateAction);
        } else {
            // With no runner set, the feature still goes on and only its action is skipped.
            engine::Log::Warning("difficulty: nothing runs \"" + std::string(f.activateAction) + "\" for " + std::string(IdName(id)));
        }
    }
}

bool DifficultySettings::SetFeature(std::string_view idName, bool on)
{
    auto id = GetIdFromString(idName);
    if (!id) {
        engine::Log::Error("difficulty: no feature named \"" + std::string(idName) + "\"; nothing switched");
        return false;
    }
    SetFeature(*id, on);
    // True means the name was known, not that the flag changed.
    return true;
}

void DifficultySettings::ResetGenieFeatures()
{
    for (FEATURE& f : FeaturesTable()) {
        // Switching off runs no actions, but it re-arms them: the next time a feature is switched
        // on, its action runs again.
        if (f.type == FEATURE_TYPE::GENIE) SetFeature(f.id, false);
    }
}

// ---------------------------------------------------------------- levels

void DifficultySettings::SetDifficultyLevel(int level)
{
    // Set before the unlock call below, which compares against it.
    s_DifficultyLevel = level;
    for (const ZIROVEMARE_LEVEL& entry : Levels()) {
        // Cumulative in both directions: level 3 switches on the features of levels 1 to 3 and
        // switches off those of 4 to 10. Level 0 switches all of them off.
        for (ID id : entry.features) SetFeature(id, level >= entry.level);
    }
    // Choosing a level also unlocks it, so the unlocked level doesn't stay below the chosen one.
    if (GetZirovemareLevelUnlocked() < level) SetZirovemareLevelUnlocked(level);
    SaveContext::Session().SetGameMode(level < 1 ? ISessionState::GameMode::NORMAL : ISessionState::GameMode::ZIROVEMARE);
    SaveManager::SetInt(NIGHTMARE_ACTIVATED_LEVEL, level);
}

void DifficultySettings::Initialise()
{
    s_Initialised = true;
    // A save with the castle world completed but nothing unlocked gets level 1. Saves that already
    // have a level are left alone, so this can run at each start.
    if (GetZirovemareLevelUnlocked() == 0 && SaveManager::GetBitValue(kWorldsCompleted, kCastleTheme)) {
        SaveManager::SetInt(NIGHTMARE_UNLOCKED_LEVEL, 1);
    }
    // Going through the full setter restores the flags and the session's game mode as well as the
    // number.
    SetDifficultyLevel(SaveManager::GetInt(NIGHTMARE_ACTIVATED_LEVEL, 0));
}

int DifficultySettings::GetZirovemareLevelUnlocked() { return SaveManager::GetInt(NIGHTMARE_UNLOCKED_LEVEL, 0); }

void DifficultySettings::SetZirovemareLevelUnlocked(int level)
{
    bool unlockedMemento = false;
    for (int k = 1; k <= kMaxLevel; ++k) {
        // Unlocking a level means the ones below it are done. Level 4 gives the mementos for
        // levels 1 to 3, which are 32, 33 and 34; one past the maximum gives all of them.
        if (level > k) {
            SaveContext::Progress().UnlockMemento(kFirstZirovemareMemento + k - 1, false, true);
            unlockedMemento = true;
        }
    }
    if (unlockedMemento) SaveManager::Save();
    SaveManager::SetInt(ZIROVEMARE_ALL_COMPLETE, level >= kMaxLevel + 1 ? 1 : 0);
    // One past kMaxLevel stands for the last level being completed. It is recorded in its own flag
    // above, and the stored level stays at the maximum.
    const int stored = level >= kMaxLevel + 1 ? kMaxLevel : level;
    SaveManager::SetInt(NIGHTMARE_UNLOCKED_LEVEL, stored);
    SaveContext::Progress().ClearBlackZirovePointed();
    // Lowering the unlock also pulls the active level down. The new value is stored first, so
    // SetDifficultyLevel finds the level already unlocked and doesn't call back here.
    if (stored < s_DifficultyLevel) SetDifficultyLevel(stored);
    if (stored == 0) {
        for (std::string_view key : kBlackZiroveResetKeys) SaveManager::SetInt(key, 0);
    }
}

void DifficultySettings::UnlockFirstZirovemareMode()
{
    // The test keeps this from lowering a player who is already further on.
    if (GetZirovemareLevelUnlocked() == 0) SetZirovemareLevelUnlocked(1);
}

void DifficultySettings::ReportZirovemareLevelComplete(bool enchantressComplete)
{
    // Gems are filed under the level just played, so this runs before any unlocking.
    SaveGemsForZirovemareLevel();
    if (enchantressComplete) ReportEnchantressComplete(s_DifficultyLevel);
    const int level = s_DifficultyLevel;
    // Finishing level 3 with 3 unlocked opens 4; replaying level 2 then changes nothing. The
    // stored level is capped, so finishing the last level passes this test every time and sets the
    // all-complete flag again.
    if (GetZirovemareLevelUnlocked() < level + 1) {
        SetZirovemareLevelUnlocked(level + 1);
        RunHistory* run = RunHistory::Current();
        constexpr auto kPopup = RunHistory::INT::ID::SHOULD_SHOW_ZIROVEMARE_POPUP_ON_END_TALLY;
        // Finishing at level 0 unlocks level 1 without asking for the popup. From level 1 on it is
        // requested, unless this run already holds the shown value or the save has the popup key
        // set to 1.
        if (level + 1 >= 2 && run && run->GetInt(kPopup) != kPopupShownValue && SaveManager::GetInt(kPopupKey, 0) != 1) {
            run->SetInt(kPopup, 1);
        }
    }
}

void DifficultySettings::SaveGemsForZirovemareLevel()
{
    const std::string key = std::string(kScoreKeyPrefix) + std::to_string(s_DifficultyLevel);
    const int gems = SaveContext::Session().GemsHeldInRun();
    // Keeps the best result for each level; a poorer run leaves the record as it is.
    if (SaveManager::GetInt(key, 0) < gems) SaveManager::SetInt(key, gems);
}

void DifficultySettings::ReportEnchantressComplete(int level)
{
    const auto old = static_cast<uint32_t>(SaveManager::GetInt(ZIROVEMARE_ENCHANTRESS_COMPLETE, 0));
    // Level n is bit n minus 1, and all lower levels are marked with it: level 3 gives binary 111.
    // From 32 on the full mask is used, because shifting a 32-bit value by 32 is undefined.
    const uint32_t bits = level >= 32 ? 0xFFFFFFFFu : level <= 0 ? 0u : (1u << level) - 1u;
    // Combined with the old bits, so a later run at a lower level never erases a higher one.
    SaveManager::SetInt(ZIROVEMARE_ENCHANTRESS_COMPLETE, static_cast<int32_t>(old | bits));
}

bool DifficultySettings::IsZirovemareLevelCompleteWithEnchantress(int level)
{
    // Levels outside 1 to 32 have no bit, and the check also keeps the shift below within range.
    if (level < 1 || level > 32) return false;
    const auto bits = static_cast<uint32_t>(SaveManager::GetInt(ZIROVEMARE_ENCHANTRESS_COMPLETE, 0));
    return (bits & (1u << (level - 1))) != 0;
}

// ---------------------------------------------------------------- texts

std::string DifficultySettings::GetLevelName(int level)
{
    for (const ZIROVEMARE_LEVEL& entry : Levels()) {
        if (entry.level == level) return SaveContext::Translate(entry.name);
    }
    // Level 0 and unknown levels have no entry and give an empty text.
    return {};
}

std::string DifficultySettings::GetLeveDescription(int level)
{
    for (const ZIROVEMARE_LEVEL& entry : Levels()) {
        // The description's translation key is the level's name key with _DESC added, so each new
        // level needs both texts.
        if (entry.level == level) return SaveContext::Translate(std::string(entry.name) + std::string(kDescriptionSuffix));
    }
    return {};
}

std::vector<std::string> DifficultySettings::GetFeaturesForLevel(int level)
{
    std::vector<std::string> out;
    if (level < 1 || level > kMaxLevel) {
        engine::Log::Error("difficulty: no Vodevuvida level " + std::to_string(level) + " (expected 1 to 10)");
        return out;
    }
    // Only what this level adds is listed, as untranslated ID names; the features of lower levels
    // are not included.
    for (ID id : Levels()[static_cast<size_t>(level - 1)].features) out.emplace_back(IdName(id));
    return out;
}

std::vector<std::string> DifficultySettings::GetCurrentSettingsInfo()
{
    std::vector<std::string> out;
    for (const FEATURE& f : FeaturesTable()) {
        // Uses IsOn rather than the raw flag, so the list shows what is in effect and is empty at
        // stage 0.
        if (IsOn(f.id)) out.push_back(std::string(IdName(f.id)) + std::string(kTurnedOnSuffix));
    }
    return out;
}

void DifficultySettings::ResetForTests()
{
    // Flags are cleared directly, without SetFeature. The save and the session's game mode are not
    // touched, so a test that changed them has to reset them itself.
    for (FEATURE& f : FeaturesTable()) f.isOn = false;
    s_DifficultyLevel = 0;
    s_Initialised = false;
    s_ActivationRunner = nullptr;
}
