/*
 * Checks the compendium screen against a small catalogue and a fake source of progress records.
 * The fixture installs both and builds the screen; a test then marks things as owned, seen or
 * unlocked and opens it. Opening computes the progress lines and starts building the rows, the
 * rest of which arrive as frames run, so tests choose between looking at once and stepping first.
 * Closing clears the rows again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/screens/CompendiumUI.hpp"
#include "ui/screens/ProgressRecordsLink.hpp"
#include "ui/widgets/AchievementBoxItem.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/QuestUI.hpp"

namespace {

// Stands in for the game's progress records with plain vectors that a test fills directly.
// Mementos are unlocked by id, whereas seen enemies and signs are bits in the save, numbered by
// position in their list.
class CompendiumTestRecords : public IProgressRecords {
public:
    std::vector<FeatRecords::FEAT> feats;
    std::vector<CompendiumRecords::MementoRecord> mementos;
    std::vector<int> unlockedMementos;
    std::vector<CompendiumRecords::EnemyRecord> enemies;
    std::vector<CompendiumRecords::SignRecord> signs;
    std::vector<UpgradeItem> foods;
    std::vector<FeatRecords::FEAT> Feats() override { return feats; }
    bool IsFeatLocked(int) override { return true; }
    std::vector<CompendiumRecords::MementoRecord> MementoData() override { return mementos; }
    bool IsMementoUnlocked(int id) override
    {
        return std::find(unlockedMementos.begin(), unlockedMementos.end(), id) != unlockedMementos.end();
    }
    std::vector<CompendiumRecords::EnemyRecord> EnemyData() override { return enemies; }
    std::vector<CompendiumRecords::SignRecord> SignData() override { return signs; }
    std::vector<UpgradeItem> GetAllFoodList() override { return foods; }
};

// With counts false the item stays in the catalogue and can be owned, but is not flagged for
// completion totals.
UpgradeItem CompendiumTestItem(std::string id, UpgradeItem::TYPE type, bool counts = true)
{
    UpgradeItem item;
    item.m_ID = std::move(id);
    item.m_Type = type;
    item.m_UnlockableForCompletionPurposes = counts;
    return item;
}

TEST(CompendiumPercentageTest, RoundsHalvesAwayAndNeverDividesByZero)
{
    struct Case {
        int owned, total, pct;
    };
    // 1/8 is 12.5 and 3/8 is 37.5, the two halves that must round up to 13 and 38. A total of zero
    // gives 0 even with 5 owned, and 3 of 2 is held at 100.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 5, 0}, Case{5, 0, 0}, Case{1, 3, 33}, Case{2, 3, 67}, Case{1, 8, 13},
                          Case{3, 8, 38}, Case{8, 8, 100}, Case{3, 2, 100}}) {
        EXPECT_EQ(CompendiumUI::Percentage(c.owned, c.total), c.pct) << c.owned << "/" << c.total;
    }
}

class CompendiumTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        // Terms read as themselves, so the lines show their layout.
        SaveContext::SetTranslator([](std::string_view term) { return std::string(term); });
        // The link is handed the address of the fixture's member, so records a test fills in later
        // are still the ones read when the screen opens.
        ProgressRecordsLink::Install(&records);
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // Kept inactive until the catalogue is set, so the inventory does not become active
        // without its items.
        o.SetActive(false);
        inventory = &o.AddComponent<Inventory>();
        ItemTable table;
        for (int i = 0; i < 6; ++i) table.items.push_back(CompendiumTestItem("BUFF_" + std::to_string(i), UpgradeItem::TYPE::BUFF));
        table.items.push_back(CompendiumTestItem("BUFF_EXTRA", UpgradeItem::TYPE::BUFF, false));
        table.items.push_back(CompendiumTestItem("RELIC_A", UpgradeItem::TYPE::RELIC));
        table.items.back().m_ThemeSpecific = true;   // not one of the relics every hero starts with
        table.items.push_back(CompendiumTestItem("MOVE_A", UpgradeItem::TYPE::MOVE, false));
        table.items.push_back(CompendiumTestItem("MOVE_B", UpgradeItem::TYPE::MOVE));
        for (const char* a : {"ARMOUR_1", "ARMOUR_2", "ARMOUR_3"}) table.items.push_back(CompendiumTestItem(a, UpgradeItem::TYPE::ARMOUR));
        table.items.push_back(CompendiumTestItem("ARMOUR_HIDDEN", UpgradeItem::TYPE::ARMOUR, false));
        inventory->SetCatalogue(std::move(table));
        o.SetActive(true);
        ui = &CompendiumUI::Build(world.CreateObject("Canvas"));
    }
    void TearDown() override
    {
        // The records die with the fixture, so the link must let go of them here.
        ProgressRecordsLink::Install(nullptr);
        SaveContext::SetTranslator(nullptr);
    }

    // The lookup result is dereferenced straight away, so id must be in the current catalogue.
    void Own(const std::string& id) { inventory->AddPermItem(*inventory->GetItemByID(id), false, false); }
    std::string Progress(CompendiumUI::Category c) const { return ui->m_Categories[c].progress->GetText(); }
    void Open()
    {
        // Activating the object is what makes the screen read its data, so call this after the
        // inventory and records are prepared.
        ui->GetObject().SetActive(true);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
    }

    CompendiumTestRecords records;
    Inventory* inventory = nullptr;
    CompendiumUI* ui = nullptr;
};

TEST_F(CompendiumTest, NothingCollectedReadsZeroEverywhere)
{
    Open();
    EXPECT_EQ(Progress(CompendiumUI::BUFFS), "UI_BUFFS - 0/6 (0%)");
    EXPECT_EQ(Progress(CompendiumUI::MOVES), "UI_VARUZU_VEVORU_MOVES - 0/2 (0%)");   // moves count unflagged
    EXPECT_EQ(Progress(CompendiumUI::ARMORS), "UI_ARMORS - 0/3 (0%)");
    EXPECT_EQ(Progress(CompendiumUI::MEMENTOS), "UI_MEMENTOS - 0/0 (0%)");
    EXPECT_EQ(Progress(CompendiumUI::FOODS), "UI_FOODS - 0/0 (0%)");
    EXPECT_EQ(ui->m_PercentText->GetText(), "(0%)");
    // Six flagged buffs, one relic, both moves and three armours make 12; BUFF_EXTRA and
    // ARMOUR_HIDDEN are left out.
    EXPECT_EQ(ui->m_CountText->GetText(), "0/12");
    EXPECT_EQ(ui->RowCount(CompendiumUI::BUFFS), 0);
}

TEST_F(CompendiumTest, CountsOwnedAgainstFlaggedTotalsAndListsArmoursLastFirst)
{
    Own("BUFF_0");
    Own("BUFF_EXTRA");   // owned but not counted in the total
    Own("RELIC_A");
    for (const char* a : {"ARMOUR_1", "ARMOUR_2", "ARMOUR_3", "ARMOUR_HIDDEN"}) Own(a);
    records.mementos = {{1, "LOCKET", ""}, {2, "SPOON", ""}};
    records.unlockedMementos = {2};
    records.enemies = {{"GRUB", ""}, {"BEETLE", ""}, {"CRAB", ""}};
    SaveManager::SetBitValue(CompendiumRecords::kSeenEnemiesKey, 1, true);
    SaveManager::SetBitValue(CompendiumRecords::kSeenEnemiesKey, 7, true);   // beyond the records: not counted
    Open();
    // BUFF_EXTRA raises the owned count but not the total, giving 2 of 6. Armours differ:
    // ARMOUR_HIDDEN is owned too, yet it is missing from both the count and the list below.
    EXPECT_EQ(Progress(CompendiumUI::BUFFS), "UI_BUFFS - 2/6 (33%)");
    EXPECT_EQ(Progress(CompendiumUI::RELICS), "UI_RELICS - 1/1 (100%)");
    EXPECT_EQ(Progress(CompendiumUI::ARMORS), "UI_ARMORS - 3/3 (100%)");
    EXPECT_EQ(Progress(CompendiumUI::MEMENTOS), "UI_MEMENTOS - 1/2 (50%)");
    EXPECT_EQ(Progress(CompendiumUI::ENEMIES), "UI_ENEMIES - 1/3 (33%)");
    ASSERT_EQ(ui->armors.size(), 3u);
    EXPECT_EQ(ui->armors[0]->m_ID, "ARMOUR_3");
    EXPECT_EQ(ui->armors[2]->m_ID, "ARMOUR_1");
    // 8 owned of 17: 100 / (17 / 8) = 47.06…
    EXPECT_EQ(ui->m_CountText->GetText(), "8/17");
    // Owned: 2 buffs, 1 relic, 3 armours, 1 memento and 1 enemy. Totals: 6 buffs, 1 relic, 2
    // moves, 3 armours, 2 mementos and 3 enemies.
    EXPECT_EQ(ui->m_PercentText->GetText(), "(47%)");
}

TEST_F(CompendiumTest, MoreOwnedThanTotalStaysWithinAHundred)
{
    ItemTable table;
    table.items.push_back(CompendiumTestItem("BUFF_X", UpgradeItem::TYPE::BUFF, false));
    table.items.push_back(CompendiumTestItem("BUFF_Y", UpgradeItem::TYPE::BUFF, false));
    table.items.push_back(CompendiumTestItem("BUFF_Z", UpgradeItem::TYPE::BUFF));
    inventory->SetCatalogue(std::move(table));
    Own("BUFF_X");
    Open();
    // The one owned buff is unflagged and the one flagged buff is not owned, yet the line reads
    // 1/1, since owned and total are counted separately.
    EXPECT_EQ(Progress(CompendiumUI::BUFFS), "UI_BUFFS - 1/1 (100%)");
    // Closing first makes the next Open a real activation, which counts again. Three owned against
    // one flagged would be 300%, so the percentage is capped while the count still shows 3/1.
    ui->GetObject().SetActive(false);
    Own("BUFF_Y");
    Own("BUFF_Z");
    Open();
    EXPECT_EQ(Progress(CompendiumUI::BUFFS), "UI_BUFFS - 3/1 (100%)");
}

TEST_F(CompendiumTest, RowsComeFourBuffsAndOneOfEachAtOnceThenOneAFrame)
{
    for (int i = 0; i < 6; ++i) Own("BUFF_" + std::to_string(i));
    Own("RELIC_A");
    Own("MOVE_A");
    Own("MOVE_B");
    records.enemies = {{"GRUB", ""}, {"BEETLE", ""}, {"CRAB", ""}};
    SaveManager::SetBitValue(CompendiumRecords::kSeenEnemiesKey, 1, true);
    SaveManager::SetBitValue(CompendiumRecords::kSeenEnemiesKey, 2, true);
    Open();
    // Read before any frame has run, so these are the rows built during opening itself: 4 + 1 + 1
    // + 1, with four more to come.
    EXPECT_EQ(ui->RowCount(CompendiumUI::BUFFS), 4);
    EXPECT_EQ(ui->RowCount(CompendiumUI::RELICS), 1);
    EXPECT_EQ(ui->RowCount(CompendiumUI::MOVES), 1);
    EXPECT_EQ(ui->RowCount(CompendiumUI::ENEMIES), 1);   // the first enemy was not seen: the second is row 0
    EXPECT_EQ(ui->m_Categories[CompendiumUI::ENEMIES].menu->options.size(), 1u);
    EXPECT_EQ(ui->m_Categories[CompendiumUI::ENEMIES].menu->SelectionIndex(), 0);
    auto* firstEnemy = ui->m_Categories[CompendiumUI::ENEMIES].parent->Children().front()->GetComponent<QuestUI>();
    EXPECT_EQ(firstEnemy->m_name->GetText(), "ENEMY_BEETLE");
    // Item lists keep their row template as child 0, so the first built row is child 1. The enemy
    // list above has its first row at the front.
    auto* firstBuff = ui->m_Categories[CompendiumUI::BUFFS].parent->Children()[1]->GetComponent<AchievementBoxItem>();
    EXPECT_EQ(firstBuff->m_Title->GetText(), "Items/BUFF_0_NAME");
    EXPECT_TRUE(ui->IsPopulating());

    Frames(1);
    EXPECT_EQ(ui->RowCount(CompendiumUI::BUFFS), 5);
    // The single row of this frame went to the buffs; the second move has to wait its turn.
    EXPECT_EQ(ui->RowCount(CompendiumUI::MOVES), 1);
    // Four rows were outstanding after opening and one came in the last frame, so 20 frames are
    // ample for the other three.
    Frames(20);
    EXPECT_FALSE(ui->IsPopulating());
    EXPECT_EQ(ui->RowCount(CompendiumUI::BUFFS), 6);
    EXPECT_EQ(ui->RowCount(CompendiumUI::MOVES), 2);
    EXPECT_EQ(ui->RowCount(CompendiumUI::ENEMIES), 2);
    EXPECT_EQ(ui->m_Categories[CompendiumUI::BUFFS].menu->options.size(), 6u);
}

TEST_F(CompendiumTest, ClosingMidBuildStopsAndReopeningStartsEmptyWithTemplatesKept)
{
    for (int i = 0; i < 6; ++i) Own("BUFF_" + std::to_string(i));
    Open();
    Frames(1);
    ASSERT_EQ(ui->RowCount(CompendiumUI::BUFFS), 5);
    ui->GetObject().SetActive(false);
    EXPECT_FALSE(ui->IsPopulating());
    EXPECT_EQ(ui->RowCount(CompendiumUI::BUFFS), 0);
    EXPECT_TRUE(ui->m_Categories[CompendiumUI::BUFFS].menu->options.empty());
    // A build that survived the closing would add rows during these frames.
    Frames(5);
    EXPECT_EQ(ui->RowCount(CompendiumUI::BUFFS), 0);
    for (int c = 0; c < CompendiumUI::kItemCategories; ++c) {
        engine::SceneObject* holder = ui->m_Categories[static_cast<size_t>(c)].parent.Get();
        // The one child left is the template. Clearing it along with the rows would leave nothing
        // to copy when the screen opens again.
        ASSERT_EQ(holder->ChildCount(), 1) << c;
        EXPECT_NE(holder->Children().front()->GetComponent<AchievementBoxItem>(), nullptr);
    }
    Open();
    EXPECT_EQ(ui->RowCount(CompendiumUI::BUFFS), 4);
    Frames(10);
    EXPECT_EQ(ui->RowCount(CompendiumUI::BUFFS), 6);
}

TEST_F(CompendiumTest, RecordRowsTermsAndPlaceholders)
{
    records.signs = {{"WELL", CompendiumRecords::SignCategory::HARD, ""}};
    // Bit 0 belongs to the first entry of the sign list, while the memento below is matched by its
    // id, 4.
    SaveManager::SetBitValue(CompendiumRecords::kSeenSignsKey, 0, true);
    records.mementos = {{4, "LOCKET", ""}};
    records.unlockedMementos = {4};
    Open();
    auto* sign = ui->m_Categories[CompendiumUI::SIGNS].parent->Children().front()->GetComponent<QuestUI>();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->m_name->GetText(), "");
    // The term is put together from the sign's name and its category: WELL and HARD give
    // SIGN_WELL_HARD.
    EXPECT_EQ(sign->m_description->GetText(), "SIGN_WELL_HARD");
    EXPECT_NE(sign->m_icon->GetSprite(), nullptr);   // no art: a placeholder
    auto* memento = ui->m_Categories[CompendiumUI::MEMENTOS].parent->Children().front()->GetComponent<QuestUI>();
    EXPECT_EQ(memento->m_name->GetText(), "UI_MEMENTO_LOCKET_NAME");
    EXPECT_EQ(memento->m_description->GetText(), "UI_MEMENTO_LOCKET_DESCRIPTION");
}

TEST_F(CompendiumTest, ScrollbarsShowForTheTabAndHideForShortItemLists)
{
    for (int i = 0; i < 6; ++i) Own("BUFF_" + std::to_string(i));
    Open();
    // Lets all six rows arrive first, because whether the bar is needed depends on how many
    // children the list has.
    Frames(30);
    ui->HideShowScrollbars(0);
    EXPECT_TRUE(ui->m_Scrollbars[0]->ActiveSelf());   // 7 children, 5 to a page
    ui->HideShowScrollbars(1);
    EXPECT_FALSE(ui->m_Scrollbars[0]->ActiveSelf());
    EXPECT_FALSE(ui->m_Scrollbars[1]->ActiveSelf());   // the relics fit on a page
    // Nothing in this test gives this tab rows, yet its bar shows: being short hides the bar for
    // item lists such as the relics, not here.
    ui->HideShowScrollbars(5);
    EXPECT_TRUE(ui->m_Scrollbars[5]->ActiveSelf());
}

} // namespace
