// The compendium's seen bits: enemies by base ID, signs by their lower-case compendium IDs, foods
// by their place in the food list, and the shipped records.
#include <gtest/gtest.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "story/quests/QuestLinks.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

using Category = UnlockingSystem::SignCategory;

// Works on the saved words through SaveManager, so the tests can compare the stored bits with what
// the compendium reports.
class UnlockingSystemTest : public savetest::SaveTest {
protected:
    void SetUp() override { InitializeCurrent(); }

    // A small set of records whose places fix the expected bits: SHROOMGOON is bit 0, SKELETON bit
    // 1 and FLYINGRAT bit 2. The two lava well signs differ only in letter case and category, so
    // the category has to tell them apart.
    static UnlockingSystem Small(std::vector<std::string> foods = {})
    {
        UnlockingSystem::Records records;
        records.enemyData = {{"SHROOMGOON", ""}, {"SKELETON", ""}, {"FLYINGRAT", ""}};
        records.signData = {{"Food", Category::GOOD, ""}, {"Special_Lava_Well", Category::HARD, ""},
                            {"special_lava_well", Category::NEUTRAL, ""}};
        records.mementoData = {{3, "A", ""}, {7, "B", ""}};
        return UnlockingSystem(records, std::move(foods));
    }
};

TEST_F(UnlockingSystemTest, EnemyReportsWriteTheirBitOnce)
{
    UnlockingSystem compendium = Small();
    compendium.PlayerSawEnemy("FLYINGRAT", true);
    EXPECT_EQ(SaveManager::GetInt("seen enemies 0"), 1 << 2);
    // Clears the saved word behind the compendium's back. If it still reads 0 after the next
    // report, nothing was written.
    SaveManager::SetInt("seen enemies 0", 0);   // a second report would write it again
    compendium.PlayerSawEnemy("FLYINGRAT", true);
    EXPECT_EQ(SaveManager::GetInt("seen enemies 0"), 0) << "already in the seen list: not written again";
    compendium.PlayerSawEnemy("DRAGON", true);
    EXPECT_EQ(SaveManager::GetInt("seen enemies 0"), 0) << "no record has it";
    EXPECT_EQ(compendium.SeenEnemies(), std::vector<std::string>{"FLYINGRAT"});

    compendium.PlayerSawEnemy("SKELETON", true);
    // Reporting false takes the enemy out of the seen list and clears its bit, leaving only
    // SKELETON's 1 << 1.
    compendium.PlayerSawEnemy("FLYINGRAT", false);
    EXPECT_EQ(SaveManager::GetInt("seen enemies 0"), 1 << 1);
    EXPECT_EQ(compendium.SeenEnemies(), std::vector<std::string>{"SKELETON"});
    EXPECT_EQ(compendium.TotalSeenEnemies(), 1);

    // The seen list follows the slot's bits after a session reset.
    SaveManager::SetInt("seen enemies 0", 0b101);
    compendium.ReloadAllForGameSessionReset();
    EXPECT_EQ(compendium.SeenEnemies(), (std::vector<std::string>{"SHROOMGOON", "FLYINGRAT"}));
    EXPECT_EQ(compendium.TotalSeenEnemies(), 2);
}

// A report matches the record's ID in lower case, then an underscore and the category in lower
// case. Special_Lava_Well with HARD answers to "special_lava_well_hard" and sets bit 1. The report
// itself is not lowered, so capitals in it match nothing.
TEST_F(UnlockingSystemTest, SignsMatchTheirLowerCaseIdAndCategory)
{
    UnlockingSystem compendium = Small();
    struct Case {
        const char* report;
        int bits;
    };
    const Case cases[] = {
        {"special_lava_well_hard", 1 << 1}, {"Special_Lava_Well_hard", 0}, {"special_lava_well_neutral", 1 << 2},
        {"food_good", 1 << 0},              {"food", 0},                    {"", 0},
        {"special_lava_well_HARD", 0},
    };
    for (const Case& c : cases) {
        // Without this the bits of earlier rows would add up, and the rows that expect 0 would
        // fail.
        SaveManager::DeleteKey("seen signs 0");
        compendium.PlayerSawSign(c.report, true);
        EXPECT_EQ(SaveManager::GetInt("seen signs 0"), c.bits) << c.report;
    }
    compendium.UnlockAndSaveAllSigns();
    EXPECT_EQ(compendium.TotalSeenSigns(), 3);
    compendium.ResetAndSaveAllSigns();
    EXPECT_EQ(compendium.TotalSeenSigns(), 0);
}

// Each saved word holds 32 foods: place 40 is 32 + 8, which gives word 1, bit 8.
TEST_F(UnlockingSystemTest, FoodFortyIsBitEightOfTheSecondWord)
{
    std::vector<std::string> foods;
    for (int i = 0; i < 45; ++i) foods.push_back("FOOD_" + std::to_string(i));
    UnlockingSystem compendium = Small(foods);
    compendium.PlayerSawFood("FOOD_40", true);
    EXPECT_EQ(SaveManager::GetInt("seen foods 1"), 1 << 8);
    // Must be checked before FOOD_2 is reported below, since that food belongs to word 0.
    EXPECT_FALSE(SaveManager::HasKey("seen foods 0"));
    compendium.PlayerSawFood("NOT_A_FOOD", true);
    compendium.PlayerSawFood("FOOD_2", true);
    const std::vector<UpgradeItem> all = compendium.GetAllFoodList();
    ASSERT_EQ(all.size(), 45u);
    EXPECT_EQ(all[40].m_ID, "FOOD_40") << "a food the item table lacks keeps its place";
    EXPECT_EQ(UnlockingSystem::TotalSeenFoods(all), 2);
    const std::vector<UpgradeItem> shorter(all.begin(), all.begin() + 10);
    // The first ten places include FOOD_2 but not FOOD_40, so one of the two seen foods is
    // counted.
    EXPECT_EQ(UnlockingSystem::TotalSeenFoods(shorter), 1) << "only the listed positions count";
}

// A memento's bit is its own number, not its place as with enemies: the first record has number 3
// and sets 1 << 3. Once both are unlocked, a further call returns false.
TEST_F(UnlockingSystemTest, MementosUnlockInListOrder)
{
    UnlockingSystem compendium = Small();
    EXPECT_EQ(compendium.AvailableMementos(), (std::vector<std::string>{"3", "7"}));
    EXPECT_TRUE(compendium.UnlockAvailableMemento());
    EXPECT_EQ(compendium.ComplatedMementos(), std::vector<std::string>{"3"});
    EXPECT_EQ(SaveManager::GetInt("mementos unlocked 0"), 1 << 3);
    EXPECT_TRUE(compendium.UnlockAvailableMemento());
    EXPECT_FALSE(compendium.UnlockAvailableMemento());
}

TEST_F(UnlockingSystemTest, ShippedRecordsReadCleanlyInTheirFixedOrder)
{
    // The capture must exist before the files are loaded, or their warnings would be missed.
    engine::LogCapture log;
    const UnlockingSystem::Records records = UnlockingSystem::LoadFile(engine::Paths::DataPath() / UnlockingSystem::kAssetPath);
    const std::vector<std::string> foods =
        UnlockingSystem::LoadFoodList(engine::Paths::DataPath() / UnlockingSystem::kFoodListPath);
    EXPECT_FALSE(log.Contains(engine::LogLevel::WARNING, "compendium"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::WARNING, "food list"));
    ASSERT_GE(records.enemyData.size(), UnlockingSystem::enemyIDs.size());
    // The forty compendium enemies keep bits 0 to 39, on the base IDs the game's enemies report.
    const std::pair<size_t, const char*> fixed[] = {{0, "PECKLET"}, {3, "BRASSGUARD"}, {6, "FLYINGRAT"}, {7, "SKELETON"},
                                                    {12, "SHROOMGOON"}, {33, "QUEENBEE"}, {39, "REDPLUNGEWYRM"}};
    // Saved bits refer to places in this list. Moving a record would turn a player's seen enemy
    // into a different one.
    for (auto [position, id] : fixed) EXPECT_EQ(records.enemyData[position].id, id) << position;
    // Only its presence matters here, not its place.
    EXPECT_TRUE(std::any_of(records.enemyData.begin(), records.enemyData.end(),
                            [](const UnlockingSystem::EnemyData& e) { return e.id == "TADPOLE"; }));
    EXPECT_FALSE(records.signData.empty());
    EXPECT_FALSE(records.mementoData.empty());
    EXPECT_EQ(foods.size(), 8u);

    // Broken files: logged by name, empty, the saved bits untouched.
    SaveManager::SetInt("seen enemies 0", 5);
    engine::LogCapture broken;
    EXPECT_TRUE(UnlockingSystem::Parse("{", "compendium.json").enemyData.empty());
    EXPECT_TRUE(broken.Contains("compendium 'compendium.json' is malformed"));
    const auto twice = UnlockingSystem::Parse(R"({"enemies": [{"id": "A", "sprite": "1"}, {"id": "A", "sprite": "2"}]})", "c");
    ASSERT_EQ(twice.enemyData.size(), 1u);
    // When an ID appears twice, the first record is kept and the later one is dropped.
    EXPECT_EQ(twice.enemyData[0].sprite, "1");
    EXPECT_TRUE(UnlockingSystem::LoadFoodList("/nonexistent/FoodShop.json").empty());
    EXPECT_TRUE(broken.Contains("food list '/nonexistent/FoodShop.json' cannot be read"));
    UnlockingSystem empty({}, {});
    // With no records there is nothing to list, so the count is 0 even though bits are saved. The
    // saved 5 must survive, because a broken file must not cost the player their progress.
    empty.PopulateSeenEnemyList();
    EXPECT_EQ(empty.TotalSeenEnemies(), 0);
    EXPECT_EQ(SaveManager::GetInt("seen enemies 0"), 5);
}

} // namespace
