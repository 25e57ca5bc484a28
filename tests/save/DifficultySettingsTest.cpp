/*
 * Compares the feature table with a hand-written copy of it, then drives the static
 * DifficultySettings calls and checks what they return, what they store under save keys and what
 * they report to a fake session and a fake progress object. The fixture registers both fakes
 * before it initialises the settings, and the tests then change the session's fields directly to
 * move between the hub (stage 0) and a stage. Two kinds of feature run through the tests: those
 * switched by a Vodevuvida level and the genie ones switched by name or id. The later tests cover
 * unlocking and completing levels, restoring the stored choice, and the level texts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SaveTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"

namespace {
using SettingId = DifficultySettings::ID;
using FEATURE_TYPE = DifficultySettings::FEATURE_TYPE;

// Marks a row without a separate level 10 value. It must stay negative, because the tests tell a
// real hard2 from a missing one with hard2 >= 0, and 0 would count as real. The table test also
// compares it exactly with the feature's own hard2.
constexpr float kNone = -1.0f;

// One row of expectations per feature. normal is the value while the feature is off and hard the
// value while it is on; hard2 replaces hard at level 10 unless it is kNone. SHOP_PRICE, for
// example, goes from 1 to 2 at level 8 and to 2.5 at level 10. Literals such as 1.3 are rounded to
// float when a row is built, so exact comparison with float values works.
struct Expected {
    const char* name;
    bool genie;
    float normal;
    float hard;
    float hard2;
    int level;         // Vodevuvida level that switches it on; 0 = none
    bool hasAction;    // runs a WishesAndCurses routine when turned on
};

// The feature table in its order.
const Expected kTable[] = {
    {"VERAVA_CHOICES_HARD", false, 0, 0, kNone, 6, false},
    {"RIDUR_CAPSULE_HEALTH", false, 1, 0.25, kNone, 1, false},
    {"HP_DROP_AMOUNT", false, 0, 0, kNone, 1, false},
    {"MAX_HP", false, 1, 0.5, 0.4f, 1, false},
    {"FOOD_SHOPS", false, 1, 0.75, 0.6f, 1, false},
    {"OMEGA_SAW_CHASE_SPEED", false, 1, 1.3, 1.3f, 7, false},
    {"OMEGA_SAW_ONSCREEN_SPEED", false, 1, 1.5, 1.6f, 7, false},
    {"OMEGA_SAW_GUARD", false, 0, 0, kNone, 7, false},
    {"MAGIC_POINTS", false, 1, 0.5, 0.4f, 2, false},
    {"POTION_DROP_AMOUNT", false, 1, 0.5, 0.4f, 2, false},
    {"MAX_MAGIC", false, 1, 0.5, 0.4f, 2, false},
    {"SHOP_PRICE", false, 1, 2, 2.5f, 8, false},
    {"MONEY_BAG_DROP_MULTIPLIER", false, 1, 2, 2.2f, 8, false},
    {"ENEMY_DROP_GEM", false, 1, 0.75, 0.6f, 8, false},
    {"LESS_GEMS_IN_LEVELS", false, 0, 0.5, 0.6f, 8, false},
    {"AMBUSHES_FREQUENCY", false, 1, 3, 4.0f, 6, false},
    {"ENEMY_DEAL_DAMAGE", false, 1, 1.5, kNone, 3, false},
    {"ENEMY_HP", false, 1, 1.5, kNone, 4, false},
    {"BOSS_HP", false, 1, 1.5, kNone, 4, false},
    {"DROP_ALL_FOLLOW_ITEMS", false, 0, 0, kNone, 9, false},
    {"ZIROVEMARE_FOLLOW_ITEMS", false, 0, 0.8, 0.85f, 9, false},
    {"WORSE_FOLLOW_ITEMS", false, 0, 0, kNone, 9, false},
    {"REMOVE_PLAYER_ITEM", false, 0, 0, kNone, 10, false},
    {"LONGER_STAGES", false, 0, 0, kNone, 5, false},
    {"SIDE_ROOMS_OPEN", true, 0, 0, kNone, 0, true},
    {"ALL_VARUZU_VEVORU_MOVES", true, 0, 0, kNone, 0, true},
    {"GENIE_BIG_GEMS", true, 0, 0, kNone, 0, true},
    {"OMEGA_SAW_1_DAMAGE", true, 0, 0, kNone, 0, false},
    {"MANY_PETS_IN_ONE_GO", true, 0, 0, kNone, 0, true},
    {"EVERY_DIG_ADDS_ONE_GEM", true, 0, 0, kNone, 0, false},
    {"SHORTER_LEVELS", true, 0, 0, kNone, 0, true},
    {"PLAYER_DAMAGE_GIVES_GEMS", true, 0, 0, kNone, 0, false},
    {"ALL_BOSSES_HAVE_HALF_HEALTH", true, 0, 0, kNone, 0, false},
    {"SPIN_THE_SIGNS", true, 0, 0, kNone, 0, true},
    {"KEYS_DONT_BREAK", true, 0, 0, kNone, 0, false},
    {"SPIKES_TURNED_INTO_FLOWERS", true, 0, 0, kNone, 0, true},
    {"NEXT_MONEY_BAGS_X10", true, 0, 0, kNone, 0, false},
    {"FLOATING_GENIE_ORB", true, 0, 0, kNone, 0, false},
    {"X_MARK_SECRET", true, 0, 0, kNone, 0, false},
    {"FIREBALL_LVL_99", true, 0, 0, kNone, 0, true},
    {"GENIE_MAGIC_RELIC", true, 0, 0, kNone, 0, true},
    {"BONUS_STAGE", true, 0, 0, kNone, 0, true},
    {"FREE_BUFF_IN_OVERWORLD", true, 0, 0, kNone, 0, true},
    {"FREE_SKIP_IN_OVERWORLD", true, 0, 0, kNone, 0, true},
    {"EGG_MULTIPLE_HATCH", true, 0, 0, kNone, 0, false},
    {"PET_WITH_INFINITE_HEALTH", true, 0, 0, kNone, 0, true},
    {"THREE_PHOENIX_REVIVES", true, 0, 0, kNone, 0, true},
    {"FOLLOW_KEYS_BREAK_IN_ONE_HIT", true, 0, 0, kNone, 0, false},
    {"FOLLOW_EGGS_BREAK_IN_ONE_HIT", true, 0, 0, kNone, 0, false},
    {"ENEMIES_DOUBLE_HP", true, 1, 2, kNone, 0, true},
    {"LOSE_MONEY_WITH_JUMP", true, 0, 0, kNone, 0, false},
    {"OMEGA_SAW_APPEARS_WHEN_GET_HIT", true, 0, 0, kNone, 0, false},
    {"LESS_MAGIC_POINTS", true, 1, 0.25, kNone, 0, true},
    {"SOME_RELICS_ARE_DUDS", true, 0, 0, kNone, 0, false},
    {"INVINCIBILITY_TIME", true, 1, 0.75, kNone, 0, false},
    {"SPIKES_DEAL_MORE_DAMAGE", true, 1, 4, kNone, 0, true},
    {"TAKE_A_HIT_EVERY_100_DIGS", true, 0, 0, kNone, 0, false},
    {"HARD_CONTINUOUS_THREATS", true, 0, 0, kNone, 0, false},
    {"DIRT_WRECKER", true, 0, 0, kNone, 0, true},
    {"BOMB_CURSE", true, 0, 0, kNone, 0, true},
    {"GEMS_REDUCE_OVER_TIME", true, 0, 0, kNone, 0, false},
    {"SHOP_PRICE_INCREASES_ON_THE_GO", true, 0, 0, kNone, 0, false},
    {"LANTERN_HEALTH_TOLL", true, 0, 0, kNone, 0, true},
    {"CURSED_LANTERNS", true, 0, 0, kNone, 0, true},
    {"LONGER_STAGES_2", true, 0, 0, kNone, 0, true},
    {"PROJECTILES_SPEED", false, 1, 1.3, kNone, 0, false},
    {"FLAME_GLUBBS_AS_DEFAULT", false, 0, 1, kNone, 0, false},
    {"SHOP_ITEMS_WORSE", false, 0, 1, kNone, 0, false},
};

// Gives each test its own session and progress objects. SaveContext gets their addresses, so a
// test that sets session.stage changes what the settings see at their next call, without another
// Initialise.
class DifficultyTest : public savetest::SaveTest {
protected:
    DifficultyTest()
    {
        SaveContext::SetSession(&session);
        SaveContext::SetProgress(&progress);
        InitializeCurrent();
        RunHistory::Load();
        // Comes last so that the session, the progress object, the save store and the run history
        // are in place when the settings start. Tests that need stored values read at start write
        // them and call Initialise again.
        DifficultySettings::Initialise();
    }

    // Dereferences the optional without checking it, so the name must be one the settings know.
    // The callers pass names from kTable.
    static SettingId Id(const char* name) { return *DifficultySettings::GetIdFromString(name); }

    savetest::FakeSession session;
    savetest::FakeProgress progress;
};
} // namespace

// Walks both tables in step, so a moved, added or removed feature shows up here. A feature change
// has to be made in kTable at the same position.
TEST_F(DifficultyTest, FeatureTableHoldsEveryIdOnceInItsOrder)
{
    const auto& features = DifficultySettings::Features();
    // Stops the test on a size mismatch, because the loop below uses the same index for both
    // tables and would run past the end of kTable if features were longer.
    ASSERT_EQ(features.size(), std::size(kTable));
    // One counter per id value. The 68 rows leave each counter at exactly 1 only if there are 68
    // ids and no row repeats one; a repeated id would show 2 and leave another at 0.
    std::vector<int> seen(DifficultySettings::kIdCount, 0);
    for (size_t i = 0; i < features.size(); ++i) {
        const auto& f = features[i];
        const Expected& e = kTable[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(DifficultySettings::IdName(f.id), e.name);
        EXPECT_EQ(f.type == FEATURE_TYPE::GENIE, e.genie);
        EXPECT_EQ(f.normal, e.normal);
        EXPECT_EQ(f.hard, e.hard);
        EXPECT_EQ(f.hard2, e.hard2);
        // Compares just the presence of a routine; its name is spelled out below for a single
        // feature.
        EXPECT_EQ(!f.activateAction.empty(), e.hasAction);
        ++seen[static_cast<int>(f.id)];
    }
    for (int count : seen) EXPECT_EQ(count, 1);
    EXPECT_EQ(DifficultySettings::GetFeature(SettingId::ENEMIES_DOUBLE_HP).activateAction, "DoubleAllEnemyHealth");
    // Pins two numeric ids, so renumbering the enum fails here. They also show that an id is not a
    // position in the table: RIDUR_CAPSULE_HEALTH is the second row but has id 13, and
    // LONGER_STAGES_2 is at index 64 with id 67.
    EXPECT_EQ(static_cast<int>(SettingId::LONGER_STAGES_2), 67);
    EXPECT_EQ(static_cast<int>(SettingId::RIDUR_CAPSULE_HEALTH), 13);
}

// Works out the expected state of every row for four combinations of level and stage, then repeats
// some values as plain numbers, so that a mistake in the formula cannot hide behind the table.
TEST_F(DifficultyTest, ValuesAtLevelsThreeAndTenInTheHubAndInAStage)
{
    // Level 3 lies between the thresholds, so features of levels 1 to 3 are on and those from 4
    // upwards off. Level 10 turns on every feature that has a level and is also where hard2
    // applies.
    for (int level : {3, 10}) {
        for (int stage : {0, 2}) {
            SCOPED_TRACE("level " + std::to_string(level) + " stage " + std::to_string(stage));
            session.stage = stage;
            DifficultySettings::SetDifficultyLevel(level);
            // Choosing a level changes the game mode even in the hub; it is the feature values
            // that wait for a stage.
            EXPECT_EQ(session.GetGameMode(), ISessionState::GameMode::ZIROVEMARE);
            for (const Expected& e : kTable) {
                SCOPED_TRACE(e.name);
                // A feature is on in a stage once the chosen level reaches its own. Level 0 needs
                // its own test, as 3 >= 0 would otherwise switch on rows such as
                // PROJECTILES_SPEED, which no level controls.
                const bool on = stage > 0 && !e.genie && e.level > 0 && level >= e.level;
                // An off feature yields normal, not 0. At level 10 in a stage MAX_HP gives its
                // hard2 of 0.4, while ENEMY_HP has kNone and stays at its hard value of 1.5. At
                // level 3 MAX_HP gives 0.5.
                const float value = !on ? e.normal : (level >= 10 && e.hard2 >= 0.0f ? e.hard2 : e.hard);
                EXPECT_EQ(DifficultySettings::IsOn(Id(e.name)), on);
                EXPECT_EQ(DifficultySettings::GetValue(Id(e.name)), value);
            }
        }
    }
    session.stage = 2;
    DifficultySettings::SetDifficultyLevel(3);
    EXPECT_FLOAT_EQ(DifficultySettings::GetValue(SettingId::MAX_HP), 0.5f);
    // ENEMY_HP starts at level 4, so level 3 still leaves the normal value.
    EXPECT_FLOAT_EQ(DifficultySettings::GetValue(SettingId::ENEMY_HP), 1.0f);
    EXPECT_TRUE(DifficultySettings::IsOn(SettingId::MAGIC_POINTS));
    DifficultySettings::SetDifficultyLevel(10);
    EXPECT_FLOAT_EQ(DifficultySettings::GetValue(SettingId::MAX_HP), 0.4f);
    EXPECT_FLOAT_EQ(DifficultySettings::GetValue(SettingId::ENEMY_DEAL_DAMAGE), 1.5f);
    EXPECT_FLOAT_EQ(DifficultySettings::GetValue(SettingId::OMEGA_SAW_CHASE_SPEED), 1.3f);
    EXPECT_EQ(SaveManager::GetInt("nightmare activated lvl"), 10);
    // Just the stage changes here, with no new SetDifficultyLevel call. The price falls from 2.5
    // back to 1, so the stage is taken into account when a value is read and not when the level is
    // set.
    session.stage = 0;
    EXPECT_FLOAT_EQ(DifficultySettings::GetValue(SettingId::SHOP_PRICE), 1.0f);
    EXPECT_TRUE(DifficultySettings::GetCurrentSettingsInfo().empty());
}

// Uses no difficulty level, so the genie feature has to work by its own switch. The runner
// collects routine names in place of running game code, which lets the test count activations.
TEST_F(DifficultyTest, GenieFeatureWorksInNormalModeAndActivatesOnce)
{
    std::vector<std::string> ran;
    DifficultySettings::SetActivationRunner([&](std::string_view routine) { ran.emplace_back(routine); });
    session.stage = 1;
    // The name is matched without regard to case: this call and the upper-case one below reach the
    // same feature.
    EXPECT_TRUE(DifficultySettings::SetFeature("enemies_double_hp", true));
    EXPECT_FLOAT_EQ(DifficultySettings::GetValue(SettingId::ENEMIES_DOUBLE_HP), 2.0f);
    // Turning on a feature that is already on still answers true but must not run its routine
    // again. A second run would leave two entries in ran.
    EXPECT_TRUE(DifficultySettings::SetFeature("ENEMIES_DOUBLE_HP", true));
    EXPECT_EQ(ran, std::vector<std::string>{"DoubleAllEnemyHealth"});
    EXPECT_EQ(DifficultySettings::GetCurrentSettingsInfo(), std::vector<std::string>{"ENEMIES_DOUBLE_HP is turned on."});

    // A Vodevuvida switch means nothing outside that mode.
    DifficultySettings::SetFeature(SettingId::MAX_HP, true);
    // The switch was set, yet the feature reads as off and its value stays at the normal 1.0,
    // because the mode is checked as well as the switch.
    EXPECT_FALSE(DifficultySettings::IsOn(SettingId::MAX_HP));
    EXPECT_FLOAT_EQ(DifficultySettings::GetValue(SettingId::MAX_HP), 1.0f);

    DifficultySettings::ResetGenieFeatures();
    EXPECT_FALSE(DifficultySettings::IsOn(SettingId::ENEMIES_DOUBLE_HP));
    // Resetting turns the feature off without calling the runner, so the count stays at the one
    // activation from before.
    EXPECT_EQ(ran.size(), 1u);
}

// The stage is set to 1 so that the empty settings list at the end cannot be explained by being in
// the hub.
TEST_F(DifficultyTest, UnknownFeatureNameIsLoggedAndAnswersFalse)
{
    session.stage = 1;
    engine::LogCapture log;
    EXPECT_FALSE(DifficultySettings::IsOn("MORE_DRAGONS"));
    EXPECT_FALSE(DifficultySettings::SetFeature("MORE_DRAGONS", true));
    // One entry for each of the two calls above: a repeated unknown name is logged again.
    EXPECT_EQ(log.Count("MORE_DRAGONS"), 2);
    EXPECT_TRUE(DifficultySettings::GetCurrentSettingsInfo().empty());
    EXPECT_FALSE(DifficultySettings::GetIdFromString("").has_value());
}

// Level n has memento 31 + n, and unlocking a level grants the mementos of the levels below it.
// Unlocking 4 therefore gives 32 to 34 for levels 1 to 3, and 11 gives 32 to 41 for all ten.
TEST_F(DifficultyTest, UnlockingLevelsUnlocksMementosAndCapsAtTen)
{
    // 11 is one past the last level and stands for having finished level 10. The stored unlocked
    // level is capped at 10, so the separate complete flag is what tells finished from merely
    // unlocked.
    DifficultySettings::SetZirovemareLevelUnlocked(11);
    EXPECT_EQ(progress.mementos, (std::vector<int>{32, 33, 34, 35, 36, 37, 38, 39, 40, 41}));
    EXPECT_EQ(SaveManager::GetInt("zirovemare all complete"), 1);
    EXPECT_EQ(SaveManager::GetInt("nightmare unlocked lvl"), 10);
    EXPECT_EQ(progress.blackZiroveClears, 1);

    DifficultySettings::SetDifficultyLevel(6);
    // The fake adds to its list, so it is emptied to see just what the next call grants.
    progress.mementos.clear();
    // Unlocking can also go downwards. The chosen level 6 is now above the limit, so it is lowered
    // to 4 both in memory and in the store, and the complete flag returns to 0.
    DifficultySettings::SetZirovemareLevelUnlocked(4);
    EXPECT_EQ(progress.mementos, (std::vector<int>{32, 33, 34}));
    EXPECT_EQ(SaveManager::GetInt("zirovemare all complete"), 0);
    EXPECT_EQ(DifficultySettings::DifficultyLevel(), 4);
    EXPECT_EQ(SaveManager::GetInt("nightmare activated lvl"), 4);

    SaveManager::SetInt("blackzirove entrance", 1);
    DifficultySettings::SetZirovemareLevelUnlocked(0);
    // The default of -1 tells a key that was written as 0 from one that is absent. The entrance
    // key was set to 1 beforehand so that the change is visible.
    EXPECT_EQ(SaveManager::GetInt("blackzirove entrance", -1), 0);
    EXPECT_EQ(SaveManager::GetInt("blackzirove first time", -1), 0);
    EXPECT_EQ(SaveManager::GetInt("has shown zirovemare mode popup", -1), 0);
    EXPECT_EQ(DifficultySettings::DifficultyLevel(), 0);
    EXPECT_EQ(session.GetGameMode(), ISessionState::GameMode::NORMAL);
}

// Covers the completion mask, the best score per level and the unlocking of the next level, with
// each step building on the store left by the one before.
TEST_F(DifficultyTest, CompletedLevelsScoresAndTheFinalBoss)
{
    DifficultySettings::ReportEnchantressComplete(3);
    // The value is a bit mask with level n at bit n - 1, and reporting a level also marks the ones
    // below it. Level 3 gives 1 + 2 + 4 = 7, so level 2 reads as complete and level 4 does not.
    EXPECT_EQ(SaveManager::GetInt("zirovemare enchantress complete"), 7);
    EXPECT_TRUE(DifficultySettings::IsZirovemareLevelCompleteWithEnchantress(2));
    EXPECT_FALSE(DifficultySettings::IsZirovemareLevelCompleteWithEnchantress(4));

    DifficultySettings::SetDifficultyLevel(5);
    SaveManager::SetInt("zirovemare score lvl 5", 1500);
    session.gemsHeld = 1200;
    // The stored score is a maximum: 1200 gems do not replace 1500.
    DifficultySettings::SaveGemsForZirovemareLevel();
    EXPECT_EQ(SaveManager::GetInt("zirovemare score lvl 5"), 1500);
    session.gemsHeld = 1800;
    // Reporting completion saves the gems itself, so 1800 replaces 1500 without a separate call.
    // The argument true also marks the enchantress mask: levels 1 to 5 give 31. Finishing level 5
    // unlocks level 6.
    DifficultySettings::ReportZirovemareLevelComplete(true);
    EXPECT_EQ(SaveManager::GetInt("zirovemare score lvl 5"), 1800);
    EXPECT_EQ(SaveManager::GetInt("zirovemare enchantress complete"), 31);
    EXPECT_EQ(SaveManager::GetInt("nightmare unlocked lvl"), 6);
    EXPECT_EQ(RunHistory::Current()->GetInt(RunHistory::INT::ID::SHOULD_SHOW_ZIROVEMARE_POPUP_ON_END_TALLY), 1);
}

// The stored popup key holds back just the request for the popup; finishing level 1 still unlocks
// level 2.
TEST_F(DifficultyTest, PopupIsNotAskedForWhenSuppressed)
{
    SaveManager::SetInt("ZIROVEMARE_POPUP", 1);
    DifficultySettings::SetDifficultyLevel(1);
    DifficultySettings::ReportZirovemareLevelComplete(false);
    EXPECT_EQ(SaveManager::GetInt("nightmare unlocked lvl"), 2);
    EXPECT_EQ(RunHistory::Current()->GetInt(RunHistory::INT::ID::SHOULD_SHOW_ZIROVEMARE_POPUP_ON_END_TALLY), 0);
}

// The fixture has already initialised the settings on a store without these values, so both are
// written first and Initialise is called again to read them.
TEST_F(DifficultyTest, InitialiseUnlocksTheFirstLevelAfterTheCastleAndRestoresTheChoice)
{
    SaveManager::SetBitValue("WORLDS COMPLETED", 5, true);
    SaveManager::SetInt("nightmare activated lvl", 1);
    DifficultySettings::Initialise();
    EXPECT_EQ(SaveManager::GetInt("nightmare unlocked lvl"), 1);
    EXPECT_EQ(DifficultySettings::DifficultyLevel(), 1);
    // Reads the raw switch, since IsOn would also depend on the stage. At level 1 MAX_HP is
    // switched on, while MAGIC_POINTS waits for level 2.
    EXPECT_TRUE(DifficultySettings::GetFeature(SettingId::MAX_HP).isOn);
    EXPECT_FALSE(DifficultySettings::GetFeature(SettingId::MAGIC_POINTS).isOn);
}

TEST_F(DifficultyTest, LevelTexts)
{
    // Wraps each term in angle brackets, so the expected text shows which term was asked for and
    // that it went through the translator.
    SaveContext::SetTranslator([](std::string_view term) { return "<" + std::string(term) + ">"; });
    EXPECT_EQ(DifficultySettings::GetLevelName(7), "<ZIROVEMARE_OMEGA_SAW>");
    EXPECT_EQ(DifficultySettings::GetLeveDescription(7), "<ZIROVEMARE_OMEGA_SAW_DESC>");
    // Numbers outside 1 to 10 give an empty text without brackets, so no term is looked up for
    // them.
    EXPECT_EQ(DifficultySettings::GetLevelName(11), "");
    EXPECT_EQ(DifficultySettings::GetLeveDescription(0), "");
    // Lists just the features that start at this level, in table order, not those already on from
    // lower levels.
    EXPECT_EQ(DifficultySettings::GetFeaturesForLevel(4), (std::vector<std::string>{"ENEMY_HP", "BOSS_HP"}));
    EXPECT_TRUE(DifficultySettings::GetFeaturesForLevel(11).empty());
}

// Level names come from the game's term table when nothing else is installed.
TEST_F(DifficultyTest, LevelTextsUseTheGameTermTable)
{
    engine::TermTable& table = engine::Localization::Table();
    table.Clear();
    // The column name has to match the language set below, as the text is taken from that column.
    ASSERT_TRUE(table.LoadText(R"({"version": 1, "columns": [{"name": "English", "code": "en"}], "terms": [
        {"term": "ZIROVEMARE_OMEGA_SAW", "values": {"English": "The saw hunts"}},
        {"term": "ZIROVEMARE_OMEGA_SAW_DESC", "values": {"English": "It is faster"}}]})", "levels.json"));
    engine::Localization::SetCurrentLanguage("English");
    EXPECT_EQ(DifficultySettings::GetLevelName(7), "The saw hunts");
    EXPECT_EQ(DifficultySettings::GetLeveDescription(7), "It is faster");
    // The table was cleared and refilled in place and is shared beyond this test, so it is
    // reloaded at the end.
    engine::Localization::Reload();
}
