#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/relics/RelicCollectible.hpp"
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
