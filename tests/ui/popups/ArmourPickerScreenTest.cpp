/*
 * Plays a whole item pick on a canvas built in code and checks what is shown, frozen and saved.
 * The fixture gives the hero temporary items, the final guard's picker opens on them, and the test
 * then invokes the strip's static events by hand in place of player input. The stage number and
 * the save outlive a single test, so setup and teardown reset both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/util/TimeScaleBypass.hpp"
#include "gear/armour/ArmourItemPickers.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/ArmourPickerScreen.hpp"
#include "ui/widgets/ItemScrollList.hpp"

namespace {

class ArmourPickerScreenTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        StageController::Stage = 1;
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        m_Stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        m_Hero = &world.CreateObject("hero").AddComponent<Player>();
        m_Stage->m_Player = m_Hero;
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // The object stays inactive while the inventory is added, so that the catalogue is already
        // set when it turns active.
        o.SetActive(false);
        m_Inventory = &o.AddComponent<Inventory>();
        m_Inventory->SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
    }
    void TearDown() override
    {
        m_Stage->m_Player = nullptr;
        // The stage number is static and would otherwise carry over into the next test.
        StageController::Stage = 0;
        SaveManager::ResetForTests();
    }
    // Makes the hero hold exactly these ids: earlier items are cleared first, and the strip is
    // expected to list them in the order given.
    void Hold(const std::vector<std::string>& ids)
    {
        HeroItemBuffs& buffs = HeroItemBuffs::Ensure(*m_Hero);
        buffs.m_TempItems.clear();
        for (const std::string& id : ids) buffs.AddTempItem(id);
    }
    UICanvas* m_Canvas = nullptr;
    StageController* m_Stage = nullptr;
    Player* m_Hero = nullptr;
    Inventory* m_Inventory = nullptr;
};

TEST_F(ArmourPickerScreenTest, TheCanvasGivesEachPickerItsScreen)
{
    using Kind = ArmourPickerLink::Kind;
    ASSERT_NE(m_Canvas->m_RegimentedArmourUI.Get(), nullptr);
    ASSERT_NE(m_Canvas->m_FinalGuardUI.Get(), nullptr);
    EXPECT_EQ(ArmourPickerLink::Screen(Kind::REGIMENTED_ARMOUR), m_Canvas->m_RegimentedArmourUI.Get());
    EXPECT_EQ(ArmourPickerLink::Screen(Kind::FINAL_GUARD), m_Canvas->m_FinalGuardUI.Get());
    EXPECT_FALSE(m_Canvas->m_FinalGuardUI->GetObject().ActiveSelf());
}

// The final guard's picker on the canvas: the strip lists the buffs, a move shows the next item,
// the strip's activation picks, and the freeze ends with the pick.
TEST_F(ArmourPickerScreenTest, TheStripShowsThePicksAndItsActivationChooses)
{
    ArmourPickerScreen& screen = *m_Canvas->m_FinalGuardUI.Get();
    Hold({"HORSESHOE", "POTION_BOOST"});
    ASSERT_TRUE(FinalGuardUI::Instance().Open(*m_Hero));
    EXPECT_TRUE(screen.GetObject().ActiveSelf());
    EXPECT_TRUE(TimeScaleBypass::IsHeld(ArmourPickerScreen::kFreezeName));
    const ItemScrollList& strip = *screen.m_ScrollList.Get();
    ASSERT_EQ(strip.m_ContentList.size(), 2u);
    EXPECT_EQ(strip.m_ContentList[0]->m_ID, "HORSESHOE");
    EXPECT_EQ(strip.m_ContentList[1]->m_ID, "POTION_BOOST");
    ASSERT_NE(screen.ShownItem(), nullptr);
    EXPECT_EQ(screen.ShownItem()->m_ID, "HORSESHOE");

    const UpgradeItem* second = strip.m_ContentList[1];
    // The two moves differ in the third argument alone: with true the move counts as past the end,
    // so HORSESHOE stays shown although the event carries the second item.
    ItemScrollList::OnItemSelectedEvent.Invoke(second, 0, true, true, false, false);
    EXPECT_EQ(screen.ShownItem()->m_ID, "HORSESHOE") << "a move past the end shows nothing new";
    ItemScrollList::OnItemSelectedEvent.Invoke(second, 0, false, true, false, false);
    EXPECT_EQ(screen.ShownItem()->m_ID, "POTION_BOOST");
    const engine::Vec2 first = screen.SlotPosition(*strip.m_ContentList[0]);
    const engine::Vec2 next = screen.SlotPosition(*second);
    // Taking the difference keeps the check independent of any offset the two slots share after
    // the move.
    EXPECT_FLOAT_EQ(next.x - first.x, ArmourPickerScreen::kSlotPitch);

    ItemScrollList::OnItemClickedEvent.Invoke(second);
    EXPECT_EQ(SaveManager::GetString(FinalGuardUI::kSaveKey), "POTION_BOOST");
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_FALSE(TimeScaleBypass::IsHeld(ArmourPickerScreen::kFreezeName));
    // The click event names no screen, so it can still be raised once the picker is closed; the
    // saved pick must then stay as it was.
    ItemScrollList::OnItemClickedEvent.Invoke(strip.m_ContentList[0]);
    EXPECT_EQ(SaveManager::GetString(FinalGuardUI::kSaveKey), "POTION_BOOST");
}

} // namespace
