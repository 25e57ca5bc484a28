// The developer item list: its rows, and what each toggle owns, unlocks or leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/panel/DropdownListItem.hpp"
#include "devtools/panel/DropdownListPopulate.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {

class ItemListTest : public itemstest::ItemsTest {
protected:
    ItemListTest() : m_Inventory(MakeInventory()) { m_Grimey.m_ID = m_Grimey.m_ItemName = "GRIMEY"; m_Grimey.m_Type = UpgradeItem::TYPE::RELIC; }

    DropdownListPopulate& MakeList(const std::vector<std::string>& ids)
    {
        DropdownListPopulate& list = world.CreateObject("Item list").AddComponent<DropdownListPopulate>();
        for (const std::string& id : ids) {
            const UpgradeItem* item = id == "GRIMEY" ? &m_Grimey : m_Inventory.GetItemByID(id);
            EXPECT_NE(item, nullptr) << id;
            if (item) list.m_ItemList.push_back(item);
        }
        list.BuildRows();
        return list;
    }
    DropdownListItem& Row(DropdownListPopulate& list, size_t i) { return *list.m_OptionItems.at(i); }

    Inventory& m_Inventory;
    UpgradeItem m_Grimey;
};

TEST_F(ItemListTest, RowsStackDownwardWithUpperCaseCaptions)
{
    DropdownListPopulate& list = MakeList({"GRIMEY", "FIRE_ROD", "ARMOUR_STALWART_PLATE"});
    ASSERT_EQ(list.m_OptionItems.size(), 3u);
    EXPECT_FLOAT_EQ(engine::RectOf(list.GetObject()).SizeDelta().y, 3 * 22.0f + 10.0f);
    EXPECT_FLOAT_EQ(engine::RectOf(Row(list, 2).GetObject()).AnchoredPosition().y, -44.0f);
    EXPECT_EQ(Row(list, 0).m_Text->GetText(), "GRIMEY");
    const std::string armour = Row(list, 2).m_Text->GetText();
    EXPECT_EQ(armour.rfind("ARMOUR_STALWART_PLATE (", 0), 0u) << armour;
    EXPECT_EQ(armour.back(), ')') << "the blueprint's state follows the name";
    EXPECT_TRUE(Row(list, 1).m_Toggle->IsOn()) << "the fire rod is owned from the start";
    EXPECT_TRUE(Row(list, 2).m_Toggle->IsOn()) << "the stalwart plate is always unlocked";
}

// What a toggle does to the permanent items: most rows own and drop their item; the cog string and
// the magic screwdriver are only ever dropped; the grimey row never touches the inventory and never
// gets a live select button.
TEST_F(ItemListTest, TogglesOwnAndDropByTheRowsRules)
{
    struct Case {
        const char* id;
        bool ownedAfterOn;
    };
    const std::vector<Case> cases = {{"DARK_MAGIC_HOOP", true}, {"MAGIC_SCREWDRIVER", false}, {"COG_STRING", false}};
    DropdownListPopulate& list = MakeList({"GRIMEY", "DARK_MAGIC_HOOP", "MAGIC_SCREWDRIVER", "COG_STRING"});
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].id);
        DropdownListItem& row = Row(list, i + 1);
        row.m_Toggle->SetIsOn(true);
        EXPECT_EQ(m_Inventory.DoesPlayerHavePermItem(cases[i].id), cases[i].ownedAfterOn);
        EXPECT_TRUE(row.m_SelectButton->GetObject().ActiveSelf());
        m_Inventory.AddPermItem(*m_Inventory.GetItemByID(cases[i].id), false, false);
        row.m_Toggle->SetIsOn(false);
        EXPECT_FALSE(m_Inventory.DoesPlayerHavePermItem(cases[i].id)) << "off always drops it";
        EXPECT_FALSE(row.m_SelectButton->GetObject().ActiveSelf());
        EXPECT_FALSE(row.IsMarkerShown());
    }
    const size_t owned = m_Inventory.PermItems().size();
    Row(list, 0).m_Toggle->SetIsOn(true);
    EXPECT_EQ(m_Inventory.PermItems().size(), owned);
    EXPECT_FALSE(Row(list, 0).m_SelectButton->GetObject().ActiveSelf()) << "the grimey row has nothing to use";
}

// Switching an armour on or off leaves the first row on, whatever it was.
TEST_F(ItemListTest, ArmourTogglesKeepTheFirstRowOn)
{
    DropdownListPopulate& list = MakeList({"GRIMEY", "ARMOUR_STALWART_PLATE"});
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        Row(list, 0).m_Toggle->SetIsOnWithoutNotify(false);
        Row(list, 1).m_Toggle->SetIsOnWithoutNotify(!on);
        Row(list, 1).m_Toggle->SetIsOn(on);
        EXPECT_TRUE(Row(list, 0).m_Toggle->IsOn());
    }
    list.ToggleArmoursFromSelection("ARMOUR_STALWART_PLATE", true);   // fewer than four rows: no crash
    EXPECT_TRUE(Row(list, 0).m_Toggle->IsOn());
}

// One relic at a time: using a relic hides every other row's marker; a buff row's marker stays.
TEST_F(ItemListTest, SelectingARelicHidesTheOtherMarkers)
{
    DropdownListPopulate& list = MakeList({"GRIMEY", "FIRE_ROD", "DARK_MAGIC_HOOP", "MAGIC_SCREWDRIVER"});
    for (size_t i = 1; i < 4; ++i) Row(list, i).m_Toggle->SetIsOnWithoutNotify(true);
    Row(list, 1).SetMarkerShown(true);
    Row(list, 3).SetMarkerShown(true);
    list.PickUp(2);
    EXPECT_FALSE(Row(list, 1).IsMarkerShown());
    EXPECT_TRUE(Row(list, 2).IsMarkerShown());
    EXPECT_FALSE(Row(list, 3).IsMarkerShown());
    list.PickUp(2);   // again: the relic goes back and its marker goes off
    EXPECT_FALSE(Row(list, 2).IsMarkerShown());
    list.PickUp(9);   // a row that is not there does nothing
}

// Using an armour wears it; using it again takes it off for the stalwart plate.
TEST_F(ItemListTest, SelectingAnArmourTwiceGoesBackToTheStalwartPlate)
{
    DropdownListPopulate& list = MakeList({"GRIMEY", "ARMOUR_FINAL_GUARD"});
    Row(list, 1).m_Toggle->SetIsOnWithoutNotify(true);
    list.PickUp(1);
    ASSERT_NE(m_Inventory.GetCurrentArmour(), nullptr);
    EXPECT_EQ(m_Inventory.GetCurrentArmour()->m_ID, "ARMOUR_FINAL_GUARD");
    EXPECT_TRUE(Row(list, 1).IsMarkerShown());
    list.PickUp(1);
    ASSERT_NE(m_Inventory.GetCurrentArmour(), nullptr);
    EXPECT_EQ(m_Inventory.GetCurrentArmour()->m_ID, "ARMOUR_STALWART_PLATE");
    EXPECT_FALSE(Row(list, 1).IsMarkerShown());
    Row(list, 1).m_Toggle->SetIsOnWithoutNotify(false);
    list.PickUp(1);   // a row switched off uses nothing
    EXPECT_EQ(m_Inventory.GetCurrentArmour()->m_ID, "ARMOUR_STALWART_PLATE");
}

// A caption keeps within its width: a short one keeps the row's size, a long armour name with its
// blueprint state shrinks to fit, and only past the smallest size is it cut, with "..".
TEST_F(ItemListTest, CaptionsShrinkToTheirWidthAndAreCutOnlyPastTheSmallestSize)
{
    using Item = DropdownListItem;
    struct Case {
        std::string caption;
        bool shrunk;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"GRIMEY", false, false},
        {"ARMOUR_REGIMENTED_ARMOUR (FIND_WATER)", true, false},
        {"ARMOUR_" + std::string(60, 'W') + " (RESCUE_ARMOURER)", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Item& row = Item::Build(world.CreateObject("list"), 16.0f);
        row.SetCaption(c.caption);
        engine::TextLabel& text = *row.m_Text;
        EXPECT_LE(text.PreferredWidth(), Item::kCaptionWidth);
        EXPECT_FLOAT_EQ(engine::RectOf(text.GetObject()).SizeDelta().x, Item::kCaptionWidth);
        EXPECT_EQ(text.FontSize() < Item::kCaptionTextSize, c.shrunk) << text.FontSize();
        EXPECT_GE(text.FontSize(), Item::kCaptionMinTextSize);
        const std::string& shown = text.GetText();
        if (c.cut) {
            EXPECT_FLOAT_EQ(text.FontSize(), Item::kCaptionMinTextSize);
            ASSERT_GT(shown.size(), 2u);
            EXPECT_EQ(shown.substr(shown.size() - 2), "..");
            EXPECT_EQ(c.caption.rfind(shown.substr(0, shown.size() - 2), 0), 0u) << "the caption's start is kept";
        } else {
            EXPECT_EQ(shown, c.caption);
        }
    }
    // The shipped armours as the list shows them: each fits.
    std::vector<std::string> armours;
    for (const UpgradeItem& item : m_Inventory.Catalogue()) {
        if (item.m_Type == UpgradeItem::TYPE::ARMOUR) armours.push_back(item.m_ID);
    }
    ASSERT_FALSE(armours.empty());
    DropdownListPopulate& list = MakeList(armours);
    for (size_t i = 0; i < armours.size(); ++i) {
        SCOPED_TRACE(armours[i]);
        EXPECT_LE(Row(list, i).m_Text->PreferredWidth(), Item::kCaptionWidth);
        EXPECT_EQ(Row(list, i).m_Text->GetText().find(".."), std::string::npos) << "no shipped name needs cutting";
    }
}

} // namespace
