#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/genie/Genie.hpp"
#include "items/ItemTable.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/GearMenu.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
class GearMenuTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        o.SetActive(false);
        m_Inventory = &o.AddComponent<Inventory>();
        m_Inventory->SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Gear = m_Canvas->m_PauseMenuMenu->m_GearMenu->GetObject().GetComponent<GearMenu>();
    }
    void TearDown() override { SaveManager::ResetForTests(); }
    Inventory* m_Inventory = nullptr;
    UICanvas* m_Canvas = nullptr;
    GearMenu* m_Gear = nullptr;
};

TEST_F(GearMenuTest, RowsShowTheRunsArmourRelicAndUpgrades)
{
    ASSERT_NE(m_Gear, nullptr);
    struct Case {
        const char* relic;   // nullptr: none held
        int mud;
        std::string relicTitle;
    };
    const Case cases[] = {
        {nullptr, -1, "UI_RELIC"},
        {"FIRE_ROD", -1, GearMenu::ItemNameTerm("FIRE_ROD")},
        {"FIRE_ROD", 0, GearMenu::ItemNameTerm("GRIMEY")},
    };
    for (const Case& c : cases) {
        for (RelicCollectible* held : m_Inventory->CarriedRelics()) m_Inventory->RemoveCurrentRelicWithID(held->Item()->m_ID);
        if (c.relic) {
            RelicCollectible& relic = world.CreateObject(c.relic).AddComponent<RelicCollectible>();
            relic.SetItem(m_Inventory->GetItemByID(c.relic), c.mud);
            m_Inventory->PickupRelicCollectible(relic, false, false);
        }
        m_Gear->Populate();
        EXPECT_EQ(m_Gear->m_Titles[GearMenu::kRelicIndex], c.relicTitle) << (c.relic ? c.relic : "none") << c.mud;
    }
    const std::string armour = m_Gear->m_Titles[GearMenu::kArmorIndex];
    const UpgradeItem* worn = m_Inventory->GetCurrentArmour();
    EXPECT_EQ(armour, worn ? GearMenu::ItemNameTerm(worn->m_ID) : std::string("UI_ARMOUR"));
    EXPECT_NE(m_Gear->m_TitleTexts[GearMenu::kMagicUpgradeIndex].find(std::to_string(m_Inventory->MaxMagicLevel()) + "</color>"),
              std::string::npos);
    // Selecting a row shows its name and description.
    m_Gear->SelectEvent(GearMenu::kBladeIndex);
    EXPECT_FALSE(m_Gear->m_ItemName->GetText().empty());
    EXPECT_NE(m_Gear->m_ItemName->GetText(), "UI_VAZOVI_BLADE_NAME");   // a real term
    EXPECT_EQ(static_cast<int>(m_Gear->m_optionsMenu->options.size()), GearMenu::kRowCount);
}

TEST_F(GearMenuTest, MovesBoughtThisRunFillTheirSlots)
{
    ASSERT_NE(m_Gear, nullptr);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetActive(false);   // a record of the hero, not a live one
    Player& hero = heroObject.AddComponent<Player>();
    HeroItemBuffs& buffs = heroObject.AddComponent<HeroItemBuffs>();
    stage.m_Player = &hero;
    buffs.AddTempItem("MOVE_SUPER_DOWNTHRUST");
    buffs.AddTempItem("MOVE_ATTACK_CHARGE");
    m_Gear->Populate();
    EXPECT_EQ(m_Gear->m_Titles[1], GearMenu::ItemNameTerm("MOVE_SUPER_DOWNTHRUST"));
    EXPECT_EQ(m_Gear->m_Descriptions[1], GearMenu::ItemDescriptionTerm("MOVE_SUPER_DOWNTHRUST"));
    EXPECT_EQ(m_Gear->m_Titles[2], "UI_MOVE_AIR_NAME");
    EXPECT_EQ(m_Gear->m_Titles[3], "UI_MOVE_ATTACK_NAME");
    EXPECT_EQ(m_Gear->m_Titles[4], GearMenu::ItemNameTerm("MOVE_ATTACK_CHARGE"));
    buffs.m_TempItems.clear();
    m_Gear->Populate();   // back to the default moves
    EXPECT_EQ(m_Gear->m_Titles[1], "UI_MOVE_DOWNTHRUST_NAME");
    EXPECT_EQ(m_Gear->m_Titles[4], "UI_MOVE_CHARGE_NAME");
    stage.m_Player = nullptr;
}
} // namespace

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/UiImage.hpp"
#include "save/LanguageMenu.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/ScollSnap.hpp"

namespace {
// The gear page with a hero whose run items the test chooses; the catalogue gains a genie curse.
class GearPageTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        o.SetActive(false);
        m_Inventory = &o.AddComponent<Inventory>();
        ItemTable table = ItemTable::LoadShipped();
        UpgradeItem curse;
        curse.m_ID = "GENIE_CURSE";
        curse.m_Type = UpgradeItem::TYPE::WISHES_AND_CURSES;
        table.items.push_back(curse);
        m_Inventory->SetCatalogue(std::move(table));
        o.SetActive(true);
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Gear = m_Canvas->GearPage();
        m_Stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        heroObject.SetActive(false);
        Player& hero = heroObject.AddComponent<Player>();
        m_Buffs = &heroObject.AddComponent<HeroItemBuffs>();
        m_Stage->m_Player = &hero;
        for (const UpgradeItem& item : m_Inventory->Catalogue()) {
            if (item.m_Type == UpgradeItem::TYPE::BUFF) m_BuffIds.push_back(item.m_ID);
        }
    }
    void TearDown() override
    {
        Genie::WishID.clear();
        Genie::CurseID.clear();
        m_Stage->m_Player = nullptr;
        SaveManager::ResetForTests();
    }
    OptionsMenu& List() const { return *m_Gear->m_optionsMenu; }
    const OptionsMenu::OptionsMenuOption& Row(int i) const { return List().options[static_cast<size_t>(i)]; }
    int CellsOnPage(int page) const
    {
        if (page >= static_cast<int>(m_Gear->m_BuffListParents.size())) return 0;
        int n = 0;
        for (const auto& c : m_Gear->m_BuffListParents[static_cast<size_t>(page)]->Children()) n += c->IsDestroyed() ? 0 : 1;
        return n;
    }
    Inventory* m_Inventory = nullptr;
    UICanvas* m_Canvas = nullptr;
    GearMenu* m_Gear = nullptr;
    StageController* m_Stage = nullptr;
    HeroItemBuffs* m_Buffs = nullptr;
    std::vector<std::string> m_BuffIds;
};

// 0, 14 and 15 buffs after a move bought first: the move fills its slot and shifts nothing; the
// grid pages at 14 and its cells move right, left, up and down as the grid's rows run.
TEST_F(GearPageTest, BuffGridPagesAndNavigation)
{
    ASSERT_NE(m_Gear, nullptr);
    ASSERT_GE(m_BuffIds.size(), 15u);
    struct Case {
        int buffs;
        int pages;
        bool indicator;
    };
    for (const Case& c : {Case{0, 0, false}, Case{14, 1, false}, Case{15, 2, true}}) {
        SCOPED_TRACE(c.buffs);
        m_Buffs->m_TempItems = {"MOVE_SUPER_DOWNTHRUST"};
        for (int i = 0; i < c.buffs; ++i) m_Buffs->m_TempItems.push_back(m_BuffIds[static_cast<size_t>(i)]);
        m_Gear->Populate();
        RunFrame(1.0 / 60.0);   // the last build's cells go
        EXPECT_EQ(m_Gear->m_Titles[1], GearMenu::ItemNameTerm("MOVE_SUPER_DOWNTHRUST"));
        EXPECT_EQ(Row(1).m_MoveType, "DOWNTHRUST");
        EXPECT_EQ(static_cast<int>(List().options.size()), GearMenu::kRowCount + c.buffs);
        EXPECT_EQ(m_Gear->m_NoneBuffsText->ActiveSelf(), c.buffs == 0);
        EXPECT_EQ(m_Gear->m_BuffPagesIndicator->ActiveSelf(), c.indicator);
        EXPECT_EQ(CellsOnPage(0), std::min(c.buffs, GearMenu::kBuffsPerPage));
        EXPECT_EQ(CellsOnPage(1), std::max(c.buffs - GearMenu::kBuffsPerPage, 0));
        if (c.buffs == 0) continue;
        const int start = m_Gear->m_BuffStartIndex;
        ASSERT_EQ(start, GearMenu::kRowCount);
        EXPECT_EQ(Row(start).name, m_BuffIds[0]);   // the move took no cell
        EXPECT_FALSE(Row(start + c.buffs - 1).rightEvent) << "no move right from the last buff";
        // The first cell's left goes to the relic row, its up to row 7, its down to the cell below.
        List().SetSelectionIndex(start);
        Row(start).leftEvent();
        EXPECT_EQ(List().SelectionIndex(), GearMenu::kRelicIndex);
        List().SetSelectionIndex(start);
        Row(start).upEvent();
        EXPECT_EQ(List().SelectionIndex(), GearMenu::kBuffUpRow);
        List().SetSelectionIndex(start);
        Row(start).downEvent();
        EXPECT_EQ(List().SelectionIndex(), start + 7);
        Row(start + 7).upEvent();
        EXPECT_EQ(List().SelectionIndex(), start);
        List().SetSelectionIndex(start + 6);
        Row(start + 6).rightEvent();
        if (c.buffs == 14) {
            EXPECT_EQ(List().SelectionIndex(), start + 7);   // on to the bottom row's first cell
        } else {
            EXPECT_EQ(m_Gear->BuffPage(), 1);
            EXPECT_EQ(List().SelectionIndex(), start + 14);
            Row(start + 14).leftEvent();
            EXPECT_EQ(m_Gear->BuffPage(), 0);
            EXPECT_EQ(List().SelectionIndex(), start + 6);
            List().SetSelectionIndex(start + 13);
            Row(start + 13).rightEvent();
            EXPECT_EQ(List().SelectionIndex(), start + 14);
        }
    }
}

// In Arabic the cells run from the right: the arrow pointing at a cell reaches it. Left moves on to
// the next cell (and turns to the next page at a row's end), right goes back (to the relic row from a
// row's first cell); the last buff has nowhere further to go.
TEST_F(GearPageTest, ArabicArrowsFollowTheMirroredGrid)
{
    ASSERT_GE(m_BuffIds.size(), 15u);
    m_Buffs->m_TempItems.assign(m_BuffIds.begin(), m_BuffIds.begin() + 15);
    m_Canvas->m_LanguageMenu->SetLanguage("ar");
    m_Gear->Populate();
    RunFrame(1.0 / 60.0);
    const int start = m_Gear->m_BuffStartIndex;
    ASSERT_EQ(start, GearMenu::kRowCount);
    // The cell after the first stands to its left.
    EXPECT_LT(engine::RectOf(*Row(start + 1).rect).CanvasRect().x, engine::RectOf(*Row(start).rect).CanvasRect().x);
    struct Case {
        int cell;
        bool left;       // the key: left, or right
        int selected;    // the row selected after it
        int page;
    };
    const int relic = GearMenu::kRelicIndex;
    for (const Case& c : {Case{0, true, start + 1, 0}, Case{1, false, start, 0}, Case{0, false, relic, 0},
                          Case{7, false, relic, 0}, Case{6, true, start + 14, 1}, Case{14, false, start + 6, 0}}) {
        SCOPED_TRACE(c.cell);
        List().SetSelectionIndex(start + c.cell);
        const OptionsMenu::OptionsMenuOption& row = Row(start + c.cell);
        const std::function<void()>& key = c.left ? row.leftEvent : row.rightEvent;
        ASSERT_TRUE(key);
        key();
        EXPECT_EQ(List().SelectionIndex(), c.selected);
        EXPECT_EQ(m_Gear->BuffPage(), c.page);
    }
    EXPECT_FALSE(Row(start + 14).leftEvent) << "no move on from the last buff";
    m_Canvas->m_LanguageMenu->SetLanguage("en");
    m_Gear->Populate();
    EXPECT_FALSE(Row(start + 14).rightEvent) << "back in English the last buff's right is empty again";
    EXPECT_TRUE(Row(start + 14).leftEvent);
}

// The genie's pixies get no cell; a wish or curse reads the genie's current one; a buff notice's
// pause opens on the last buff.
TEST_F(GearPageTest, GenieCellsAndTheLastBuff)
{
    Genie::CurseID = "CURSE_TEST";
    Genie::WishID = "WISH_TEST";
    m_Buffs->m_TempItems = {"GENIE_PIXIES", m_BuffIds[0], "GENIE_CURSE", "GENIE_RICHES"};
    m_Gear->m_SelectLastBuff = true;
    m_Gear->Populate();
    const int start = m_Gear->m_BuffStartIndex;
    ASSERT_EQ(static_cast<int>(List().options.size()), start + 3);
    EXPECT_EQ(Row(start).name, m_BuffIds[0]);
    EXPECT_EQ(Row(start + 1).m_Title, engine::Localization::Translate("Dialogues/CURSE_TEST_TITLE"));
    EXPECT_EQ(Row(start + 1).m_Description, engine::Localization::Translate("Dialogues/CURSE_TEST_DESC"));
    EXPECT_EQ(Row(start + 2).m_Title, engine::Localization::Translate("Dialogues/WISH_TEST_TITLE"));
    EXPECT_EQ(List().SelectionIndex(), start + 2);
    EXPECT_FALSE(m_Gear->m_SelectLastBuff);
    // The buff's description area: icon shown, name in the buff colour.
    EXPECT_TRUE(m_Gear->m_ItemIcon->GetObject().ActiveSelf());
    EXPECT_EQ(m_Gear->m_ItemName->GetText().rfind("<color=#58A2FF>", 0), 0u);
    // Without a genie the wish reads its own texts.
    Genie::WishID.clear();
    Genie::CurseID.clear();
    m_Gear->Populate();
    EXPECT_EQ(Row(start + 2).m_Title, engine::Localization::Translate(GearMenu::ItemNameTerm("GENIE_RICHES")));
}

// A move row's description area names its type in the corner; the Arabic layout uses the mirrored
// icons.
TEST_F(GearPageTest, MoveRowsNameTheirTypeInTheCorner)
{
    m_Buffs->m_TempItems = {"MOVE_ATTACK_CHARGE"};
    m_Gear->Populate();
    const std::string language = engine::Localization::CurrentLanguage();
    for (const char* lang : {"English", "Arabic"}) {
        SCOPED_TRACE(lang);
        engine::Localization::SetCurrentLanguage(lang);
        const bool arabic = std::string_view(lang) == "Arabic";
        List().SetSelectionIndex(4);
        m_Gear->SelectEvent(4);
        EXPECT_TRUE(m_Gear->m_CornerPanel->ActiveSelf());
        const std::string type = engine::Localization::Translate("UI_TYPE");
        const std::string name = engine::Localization::Translate("UI_MOVE_CHARGE_NAME");
        EXPECT_EQ(m_Gear->m_CornerText->GetText(), arabic ? "<color=#FFFFFF>" + name + ":</color><color=#DBCF33>" + type + "</color>"
                                                          : "<color=#DBCF33>" + type + ":</color><color=#FFFFFF>" + name + "</color>");
        EXPECT_EQ(m_Gear->m_MoveTypeIconArabic->GetObject().ActiveSelf(), arabic);
        EXPECT_EQ(m_Gear->m_MoveTypeIcon->GetObject().ActiveSelf(), !arabic);
        EXPECT_EQ(m_Gear->m_MoveTypeIcon->GetSprite(), engine::SpriteLibrary::Get(m_Gear->m_MoveTypeIcons[3]));
    }
    engine::Localization::SetCurrentLanguage(language);
    // A default move row has no picture: the icons and the corner stay hidden.
    List().SetSelectionIndex(1);
    m_Gear->SelectEvent(1);
    EXPECT_FALSE(m_Gear->m_ItemIcon->GetObject().ActiveSelf());
    EXPECT_FALSE(m_Gear->m_CornerPanel->ActiveSelf());
}

// The follow strip: a hero with one follow item shows 1/1 without the pages indicator or the swap
// button; the button counts the hero's chain, not what the strip shows; the relic key counts the
// relics still to unlock (none left: 0).
TEST_F(GearPageTest, FollowStripAndTheRelicKey)
{
    const UpgradeItem* key = m_Inventory->GetItemByID("KEY_RELIC");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(Inventory::Player1Inventory, m_Inventory);
    auto follow = [&](ItemFollow::TYPE type) -> ItemFollow& {
        ItemFollow& f = world.CreateObject("Follow item").AddComponent<ItemFollow>();
        f.m_Type = type;
        return f;
    };
    GameSessionController::MobilePlatform = true;
    m_Inventory->SetMaxFollowItems(3);
    ASSERT_TRUE(m_Inventory->PickUpFollowItem(follow(ItemFollow::TYPE::KEY_RELIC)));
    m_Gear->Populate();
    EXPECT_EQ(m_Gear->m_PagesText->GetText(), "1/1");
    EXPECT_FALSE(m_Gear->m_ItemScrollListPagesIndicator->ActiveSelf());
    EXPECT_FALSE(m_Gear->m_SwapItemButton->GetObject().ActiveSelf());
    // A strip showing two does not make a chain of one swappable.
    m_Gear->ShowFollowItems({key, key});
    EXPECT_FALSE(m_Gear->m_SwapItemButton->GetObject().ActiveSelf());

    ASSERT_TRUE(m_Inventory->PickUpFollowItem(follow(ItemFollow::TYPE::KEY_METAL)));
    m_Gear->Populate();
    EXPECT_EQ(m_Gear->m_PagesText->GetText(), "1/2");
    EXPECT_TRUE(m_Gear->m_ItemScrollListPagesIndicator->ActiveSelf());
    EXPECT_TRUE(m_Gear->m_SwapItemButton->GetObject().ActiveSelf());
    // A strip showing one still leaves a chain of two swappable.
    m_Gear->ShowFollowItems({key});
    EXPECT_TRUE(m_Gear->m_SwapItemButton->GetObject().ActiveSelf());
    GameSessionController::MobilePlatform = false;
    m_Gear->UpdateSwapButton();
    EXPECT_FALSE(m_Gear->m_SwapItemButton->GetObject().ActiveSelf());
    m_Inventory->DestroyAllFollowItems();

    int relics = 0;
    for (const UpgradeItem& i : m_Inventory->Catalogue()) relics += i.m_Type == UpgradeItem::TYPE::RELIC && i.m_ID != "MAGIC_SCREWDRIVER";
    std::string expected = engine::Localization::Translate(GearMenu::ItemDescriptionTerm("KEY_RELIC"));
    const bool counts = expected.find("<x>") != std::string::npos || expected.find("<X>") != std::string::npos;
    for (const UpgradeItem& i : m_Inventory->Catalogue()) {
        if (i.m_Type == UpgradeItem::TYPE::RELIC) m_Inventory->AddPermItem(i, false, false);
    }
    const std::string all = GearMenu::FollowItemDescription(*key);
    EXPECT_EQ(all.find("<x>"), std::string::npos);
    if (counts) { EXPECT_NE(all.find('0'), std::string::npos) << all; }
    m_Gear->OnFocusScrollList(key);
    EXPECT_EQ(m_Gear->m_ItemDescription->GetText(), all);
    m_Gear->OnFocusScrollList(nullptr);
    EXPECT_EQ(m_Gear->m_ItemName->GetText(), engine::Localization::Translate("UI_FOLLOW_ITEMS"));
    (void)relics;
}

// A language change clears the page and builds it again in the new language.
TEST_F(GearPageTest, LanguageChangeRebuildsThePage)
{
    m_Buffs->m_TempItems = {m_BuffIds[0]};
    m_Gear->Populate();
    const std::string language = engine::Localization::CurrentLanguage();
    engine::Localization::SetCurrentLanguage("French");
    LanguageMenu::onLanguageChange().Invoke();
    EXPECT_EQ(Row(m_Gear->m_BuffStartIndex).m_Title, engine::Localization::Translate(GearMenu::ItemNameTerm(m_BuffIds[0]), "French"));
    EXPECT_EQ(Row(0).m_Title, engine::Localization::Translate("UI_VAZOVI_BLADE_NAME", "French"));
    engine::Localization::SetCurrentLanguage(language);
    LanguageMenu::onLanguageChange().Invoke();
    EXPECT_EQ(Row(0).m_Title, engine::Localization::Translate("UI_VAZOVI_BLADE_NAME"));
}
} // namespace

namespace {
// More buffs than two pages hold get pages made for them: 30 buffs fill three, and the page turns
// reach the third.
TEST_F(GearPageTest, PagesAreMadeForEveryBuff)
{
    ASSERT_GE(m_BuffIds.size(), 30u);
    m_Buffs->m_TempItems.assign(m_BuffIds.begin(), m_BuffIds.begin() + 30);
    m_Gear->Populate();
    EXPECT_EQ(CellsOnPage(0), 14);
    EXPECT_EQ(CellsOnPage(1), 14);
    EXPECT_EQ(CellsOnPage(2), 2);
    const int start = m_Gear->m_BuffStartIndex;
    List().SetSelectionIndex(start + 20);
    Row(start + 20).rightEvent();
    EXPECT_EQ(m_Gear->BuffPage(), 1);   // page 1 to 2 needs the turn from page 1's row end
    List().SetSelectionIndex(start + 14 + 6);
    m_Gear->MoveBuffPage(1);
    EXPECT_EQ(m_Gear->BuffPage(), 2);
    EXPECT_EQ(List().SelectionIndex(), start + 28);
    m_Gear->MoveBuffPage(1);   // no fourth page
    EXPECT_EQ(m_Gear->BuffPage(), 2);
    // A rebuild with fewer buffs keeps the rows before the grid as they were.
    m_Buffs->m_TempItems.resize(3);
    m_Gear->Populate();
    EXPECT_EQ(m_Gear->m_BuffStartIndex, start);
    EXPECT_EQ(static_cast<int>(List().options.size()), start + 3);
    EXPECT_EQ(m_Gear->BuffPage(), 0);
}
} // namespace

#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/HealthBarObject.hpp"
#include "items/follow/ItemFollow.hpp"
#include "ui/widgets/ItemScrollList.hpp"

namespace {
// Past the first five rows the grid's row ends and starts move one cell like any other: only the
// listed cells turn the page or leave for the relic row.
TEST_F(GearPageTest, OnlyTheFirstFiveRowEndsTurnThePage)
{
    m_Buffs->m_TempItems.clear();
    for (int i = 0; i < 49; ++i) m_Buffs->m_TempItems.push_back(m_BuffIds[static_cast<size_t>(i) % m_BuffIds.size()]);
    m_Gear->Populate();
    const int start = m_Gear->m_BuffStartIndex;
    ASSERT_EQ(static_cast<int>(List().options.size()), start + 49);
    struct Case {
        int p;
        bool right;   // else left
        int page;     // the page the press leaves shown
        int selected;
    };
    const Case cases[] = {
        {27, true, 1, start + 14},    // a listed row end turns on from the page shown
        {34, true, 1, start + 14},
        {41, true, 0, start + 42},    // unlisted: one cell on
        {28, false, 0, start + 6},    // a listed row start turns back (from page 1 to page 0)
        {35, false, 0, start + 34},   // unlisted: one cell back
        {42, false, 0, start + 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        m_Gear->MoveBuffPage(-1);
        m_Gear->MoveBuffPage(-1);
        m_Gear->MoveBuffPage(-1);
        if (!c.right) m_Gear->MoveBuffPage(1);   // turning back needs a page before
        List().SetSelectionIndex(start + c.p);
        const OptionsMenu::OptionsMenuOption& row = Row(start + c.p);
        ASSERT_TRUE(c.right ? static_cast<bool>(row.rightEvent) : static_cast<bool>(row.leftEvent));
        (c.right ? row.rightEvent : row.leftEvent)();
        EXPECT_EQ(List().SelectionIndex(), c.selected);
        if (c.p == 27 || c.p == 34 || c.p == 28) { EXPECT_EQ(m_Gear->BuffPage(), c.page); }
    }
}

// Every follow kind the hero can carry shows in the strip, in chain order, by its catalogue item.
TEST_F(GearPageTest, EveryFollowKindHasItsItem)
{
    using F = ItemFollow::TYPE;
    for (F type : {F::KEY_METAL, F::KEY_WOOD, F::KEY_GLASS, F::EGG, F::EGG_GLASS, F::KEY_RELIC, F::BOMB, F::KEY_SKELETON,
                   F::KEY_ZIROVEMARE, F::EGG_ZIROVEMARE, F::BOMB_WOOD, F::KEY_GENIE_CAGE}) {
        const std::string_view id = ItemFollow::UpgradeItemId(type);
        SCOPED_TRACE(static_cast<int>(type));
        ASSERT_FALSE(id.empty());
        EXPECT_NE(m_Inventory->GetItemByID(id), nullptr) << id << " is not in the catalogue";
    }
}

// "default", "armor" and "relic" centre the description at x 0; a buff's sits at 33, a move's at 16.
TEST_F(GearPageTest, DescriptionPlacesByKind)
{
    m_Buffs->m_TempItems = {"MOVE_ATTACK_CHARGE", m_BuffIds[0]};
    m_Gear->Populate();
    const auto x = [this] { return engine::RectOf(m_Gear->m_ItemDescription->GetObject()).AnchoredPosition().x; };
    for (const char* type : {"default", "armor", "relic"}) {
        SCOPED_TRACE(type);
        m_Gear->SelectEvent(std::string_view(type));
        EXPECT_FLOAT_EQ(x(), 0.0f);
    }
    List().SetSelectionIndex(m_Gear->m_BuffStartIndex);
    m_Gear->SelectEvent(std::string_view("buff"));
    EXPECT_FLOAT_EQ(x(), 33.0f);
    List().SetSelectionIndex(4);
    m_Gear->SelectEvent(std::string_view("move"));
    EXPECT_FLOAT_EQ(x(), 16.0f);
}

// From the strip into the grid: the list takes input again and the strip lets go, only when the
// first page has a cell.
TEST_F(GearPageTest, SelectBuffFromItemsNeedsACell)
{
    for (bool withBuff : {false, true}) {
        SCOPED_TRACE(withBuff);
        m_Buffs->m_TempItems.clear();
        if (withBuff) m_Buffs->m_TempItems.push_back(m_BuffIds[0]);
        m_Gear->Populate();
        RunFrame(1.0 / 60.0);   // the last build's cells go
        List().LockInput(true);
        m_Gear->m_ItemScrollList->SetFocus(true);
        m_Gear->SelectBuffFromItems();
        EXPECT_EQ(List().Locked(), !withBuff);
        EXPECT_EQ(m_Gear->m_ItemScrollList->HasFocus(), !withBuff);
    }
}

// The upgrades row counts the pips the broken gilded mail took while it is worn.
TEST_F(GearPageTest, HealthRowCountsTheMailsPips)
{
    HealthBar* bar = m_Canvas->m_HealthBar ? &m_Canvas->m_HealthBar->Bar() : nullptr;
    ASSERT_NE(bar, nullptr);
    HealthBarLinks::Poison().tearsOfMercyTempPipsLost = [] { return 2; };
    m_Gear->Populate();
    HealthBarLinks::Poison().tearsOfMercyTempPipsLost = nullptr;
    const std::string expected = std::to_string(bar->GetTotalTempPips() + 2);
    EXPECT_NE(m_Gear->m_TitleTexts[GearMenu::kHealthUpgradeIndex].find("<color=#FFFFFF>" + expected + "</color>"), std::string::npos)
        << m_Gear->m_TitleTexts[GearMenu::kHealthUpgradeIndex];
}
} // namespace

namespace {
// Where each picture and text of the gear page stands across the page's centre line (canvas units,
// + right), by path; a buff cell is named by its place in the grid, its name being the item's.
std::map<std::string, float> CentresAcross(GearMenu& gear, const engine::SceneObject* skip)
{
    std::map<std::string, float> out;
    const engine::Rect page = engine::RectOf(gear.GetObject()).CanvasRect();
    const float middle = page.x + page.width / 2.0f;
    const auto add = [&](engine::SceneObject& o) {
        std::string path;
        for (engine::SceneObject* p = &o; p && p != &gear.GetObject(); p = p->Parent()) {
            if (p == skip) return;
            std::string name = p->Name();
            if (p->Parent() && p->Parent()->Name() == "Cells") {
                const auto& siblings = p->Parent()->Children();
                for (size_t i = 0; i < siblings.size(); ++i)
                    if (siblings[i].get() == p) name = "cell " + std::to_string(i);
            }
            path = name + "/" + path;
        }
        const engine::Rect r = engine::RectOf(o).CanvasRect();
        out[path] = r.x + r.width / 2.0f - middle;
    };
    for (engine::UiImage* image : gear.GetObject().GetComponentsInChildren<engine::UiImage>(true)) add(image->GetObject());
    for (engine::TextLabel* label : gear.GetObject().GetComponentsInChildren<engine::TextLabel>(true)) add(label->GetObject());
    return out;
}
} // namespace

// Arabic reads the gear page from the right: every picture and text, the buff grid's cells too,
// stands mirrored across the page's centre line, and the world map on the other side keeps clear of
// the cells.
TEST_F(GearPageTest, ArabicMirrorsThePageAndItsBuffGrid)
{
    m_Buffs->m_TempItems.assign(m_BuffIds.begin(), m_BuffIds.begin() + 10);
    PauseMenu& pause = *m_Canvas->m_PauseMenuMenu;
    m_Gear->Populate();
    RunFrame(1.0 / 60.0);
    const engine::SceneObject* map = pause.m_GearMenuMap ? &pause.m_GearMenuMap->GetObject() : nullptr;
    ASSERT_NE(map, nullptr);
    const std::map<std::string, float> english = CentresAcross(*m_Gear, map);
    ASSERT_GE(english.size(), 30u);
    m_Canvas->m_LanguageMenu->SetLanguage("ar");
    RunFrame(1.0 / 60.0);
    const std::map<std::string, float> arabic = CentresAcross(*m_Gear, map);
    std::vector<std::string> faults;
    for (const auto& [path, x] : english) {
        auto it = arabic.find(path);
        if (it == arabic.end()) faults.push_back(path + " is gone in Arabic");
        else if (std::abs(it->second + x) > 0.5f) faults.push_back(path + " stands at " + std::to_string(it->second) + ", not " + std::to_string(-x));
    }
    EXPECT_GT(std::count_if(english.begin(), english.end(), [](const auto& e) { return e.first.find("cell ") != std::string::npos; }), 9);
    for (engine::UiImage* cell : m_Gear->m_BuffListParents[0]->GetComponentsInChildren<engine::UiImage>(true)) {
        for (engine::UiImage* drawn : map->GetComponentsInChildren<engine::UiImage>(true)) {
            if (engine::RectOf(cell->GetObject()).CanvasRect().Overlaps(engine::RectOf(drawn->GetObject()).CanvasRect()))
                faults.push_back(cell->GetObject().Name() + " lies on the map's " + drawn->GetObject().Name());
        }
    }
    m_Canvas->m_LanguageMenu->SetLanguage("en");
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(CentresAcross(*m_Gear, map), english) << "back in English the page stands as before";
    std::string list;
    for (size_t i = 0; i < faults.size() && i < 30; ++i) list += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}
