/*
 * Plans, saves, reloads and banks money bags through the manager and checks the numbers that come
 * out. Gold and stage are set on StageController's static fields, the manager turns them into a
 * list of bags, and that list is stored through SaveManager under keys numbered by slot. Loading
 * rebuilds the list from those keys, so some tests write a slot directly and then look at what the
 * manager holds.
 */
#include <gtest/gtest.h>

#include "items/ItemsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "items/ItemsRunHooks.hpp"
#include "items/money/MoneyBagManager.hpp"
#include "levelgen/Level.hpp"

using itemstest::ItemsTest;
using Info = MoneyBagManager::MoneyBagInfo;

namespace {

class MoneyBagManagerTest : public ItemsTest {
protected:
    MoneyBagManagerTest()
    {
        MoneyBagManager::RegisterTemplate();
        MoneyBagManager::EditorMode = false;
    }
    MoneyBagManager& Manager()
    {
        MoneyBagManager* m = MoneyBagManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    std::vector<int> Values() const
    {
        std::vector<int> out;
        for (const Info& bag : MoneyBagManager::Instance()->GetBags()) out.push_back(bag.m_Value);
        return out;
    }
};

TEST_F(MoneyBagManagerTest, RunGoldSplitsIntoBags)
{
    struct Case {
        int gold;
        std::vector<int> bags;
    };
    // A quarter rounded down: 4 gems are the fewest that leave one in a bag.
    const Case cases[] = {{43, {10}}, {44, {1, 2, 8}}, {100, {4, 8, 13}}, {4, {1}}, {3, {}}, {0, {}}};
    // The cases share one manager and one store, and their order matters: 4 gems come after 100,
    // so the slots that held 8 and 13 must be gone again for the check on slot 1 to hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        StageController::GoldInRun = c.gold;
        EXPECT_EQ(Manager().CreateBagInfoForNextRun(true), !c.bags.empty());
        EXPECT_EQ(Values(), c.bags);
        EXPECT_EQ(Info::HasSavedData(0), !c.bags.empty());
        EXPECT_FALSE(Info::HasSavedData(c.bags.size() == 3 ? 3 : 1));
    }
    // 44 gems gave three bags above, so the empty list here comes from the false argument and not
    // from too little gold.
    StageController::GoldInRun = 44;
    EXPECT_FALSE(Manager().CreateBagInfoForNextRun(false));
    EXPECT_TRUE(Manager().GetBags().empty());
    EXPECT_EQ(Manager().TotalGemDrop(), 0);
}

TEST_F(MoneyBagManagerTest, ThreeBagsSpreadOverTheRunSoFar)
{
    // Dead halfway through the third stage of the smelt works.
    for (int i = 0; i < 4; ++i) stage->levels.push_back(&world.CreateObject("Level").AddComponent<Level>());
    // Index 2 of 4 levels gives 2 / 4 = 0.5, the share of the stage expected for the last bag.
    stage->m_CurrentLevel = stage->levels[2];
    StageController::Theme = ThemeId::SMELT_WORKS;
    StageController::Stage = 3;
    StageController::GoldInRun = 100;
    ASSERT_TRUE(Manager().CreateBagInfoForNextRun(true));
    struct Expected {
        ThemeId theme;
        int stage;
        float levelPercent;
    };
    // The expected places fit three stages to a theme: 3 + 2.5 = 5.5 stages walked, with bags at a
    // fifth, three fifths and all of it, so at 1.1, 3.3 and 5.5. StageController::Stage counts
    // from 1 here while m_Stage counts from 0, so stage 3 appears as 2.
    const Expected expected[] = {{ThemeId::MUSHROOM, 1, 0.1f}, {ThemeId::SMELT_WORKS, 0, 0.3f}, {ThemeId::SMELT_WORKS, 2, 0.5f}};
    const std::vector<Info>& bags = Manager().GetBags();
    ASSERT_EQ(bags.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bags[i].m_Theme, expected[i].theme);
        EXPECT_EQ(bags[i].m_Stage, expected[i].stage);
        EXPECT_NEAR(bags[i].m_LevelPercent, expected[i].levelPercent, 1e-4f);
    }
    // The saved record, six integers a bag, reads back the same.
    EXPECT_EQ(SaveManager::GetInt("money bag info 1 theme"), 1);
    EXPECT_EQ(SaveManager::GetInt("money bag info 1 level_percent"), 30);
    EXPECT_EQ(SaveManager::GetInt("money bag info 2 value"), 13);
    Manager().Load();
    ASSERT_EQ(Manager().GetBags().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Manager().GetBags()[i].m_Theme, expected[i].theme);
        EXPECT_EQ(Manager().GetBags()[i].m_Stage, expected[i].stage);
        EXPECT_NEAR(Manager().GetBags()[i].m_LevelPercent, expected[i].levelPercent, 1e-4f);
    }
}

TEST_F(MoneyBagManagerTest, KeysRoundTripAndBadSlotsAreSkipped)
{
    // 0.456 has more digits than the stored whole percent can hold: it is saved as 46 and comes
    // back as 0.46, which is why the check after loading compares with 0.46.
    Info bag(25, 2, 0.456f, true);
    bag.m_Theme = ThemeId::HIVE;
    bag.m_Collected = true;
    bag.Save(0);
    EXPECT_EQ(SaveManager::GetInt("money bag info 0 level_percent"), 46);
    EXPECT_EQ(SaveManager::GetInt("money bag info 0 isGenieBag"), 1);
    struct Bad {
        const char* key;
        int value;
        const char* logged;
    };
    const Bad bad[] = {{"value", 0, "slot 1: value 0 is below 1"}, {"theme", 7, "slot 1: theme 7 is outside 0 to 6"},
                       {"stage", -1, "slot 1: stage -1 is below 0"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.key);
        // A good record is written first in each round. It overwrites the key spoilt in the round
        // before, so exactly one key is bad at a time.
        Info(5, 0, 0.0f, false).Save(1);
        SaveManager::SetInt(std::string("money bag info 1 ") + b.key, b.value);
        engine::LogCapture log;
        Manager().Load();
        ASSERT_EQ(Manager().GetBags().size(), 1u);
        const Info& read = Manager().GetBags()[0];
        EXPECT_EQ(read.m_Value, 25);
        EXPECT_EQ(read.m_Stage, 2);
        EXPECT_EQ(read.m_Theme, ThemeId::HIVE);
        EXPECT_NEAR(read.m_LevelPercent, 0.46f, 1e-5f);
        EXPECT_TRUE(read.m_Collected);
        EXPECT_TRUE(read.m_IsGenieBag);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, b.logged));
    }
    // A caught bag counts as done and is not made again.
    Info caught = Manager().GetBags()[0];
    EXPECT_TRUE(Manager().SpawnBag(caught));
    // With no legal level an open bag is not made.
    Info open(5, 0, 0.5f, false);
    EXPECT_FALSE(Manager().SpawnBag(open));
}

TEST_F(MoneyBagManagerTest, AbandoningBanksWhatIsLeft)
{
    StageController::Stage = 0;
    StageController::GoldInRun = 80;
    Manager().OnAbandonRun(true);
    EXPECT_EQ(StageController::GoldInRun, 80);   // in the hub nothing happens
    EXPECT_FALSE(SaveManager::HasKey("total gold"));

    StageController::Stage = 2;
    // A quarter of 2 rounds down to 0, so no bag is made and both gems are banked: 10 + 2 = 12.
    StageController::GoldInRun = 2;
    StageController::totalGold = 10;
    Manager().OnAbandonRun(true);
    EXPECT_TRUE(Manager().GetBags().empty());
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_EQ(StageController::totalGold, 12);
    EXPECT_EQ(SaveManager::GetInt("total gold"), 12);

    StageController::GoldInRun = 100;
    Manager().OnAbandonRun(true);   // 25 go into bags, 75 are banked
    EXPECT_EQ(Values(), (std::vector<int>{4, 8, 13}));
    EXPECT_EQ(StageController::totalGold, 87);
}

} // namespace

namespace {

TEST_F(MoneyBagManagerTest, DeathGivesTheDeathBagValuesAndAResetReadsThePlanBack)
{
    StageController::Stage = 2;
    StageController::GoldInRun = 44;
    EXPECT_EQ(ItemsRunHooks::OnHeroDeath(), (std::vector<int>{1, 2, 8}));
    Info(9, 0, 0.0f, false).Save(0);   // the store changed behind the manager's back
    // Slot 0 alone was rewritten, so the reload gives 9 there and keeps the 2 and 8 planned at
    // death. A manager that went by its list in memory would still show 1.
    ItemsRunHooks::OnGameReset();
    EXPECT_EQ(Values(), (std::vector<int>{9, 2, 8}));
    StageController::GoldInRun = 3;
    EXPECT_TRUE(ItemsRunHooks::OnHeroDeath().empty());
}

} // namespace
