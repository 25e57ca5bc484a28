/*
 * Checks that pressing an item icon on the end-of-run panel opens a box naming that item, and what
 * closes the box or keeps it shut. The fixture loads the item catalogue and builds the panel with
 * fixed item sources; Open then runs frames until the panel has settled on the stats page. Tests
 * send presses straight to the buttons and run a frame before reading the description's state, as
 * the result is expected by the end of that frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/endrun/EndOfRunDescription.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr double kEndDescriptionFrame = 1.0 / 60.0;

class EndOfRunDescriptionTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        PanelClips::Reload();
        StageController::GoldInRun = 0;
        StageController::totalGold = 0;
        engine::SceneObject& inventoryObject = world.CreateObject("Inventory Player 1");
        // Inactive while the component and its catalogue are put in place, so that the inventory
        // has its items by the time it is activated.
        inventoryObject.SetActive(false);
        m_Inventory = &inventoryObject.AddComponent<Inventory>();
        m_Inventory->SetCatalogue(ItemTable::LoadShipped());
        inventoryObject.SetActive(true);
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Panel = &EndOfRunPanel::Build(root);
        m_Panel->m_BagSource = [] { return std::vector<int>{}; };
        // Set before ShowPanel so the stats page has known icons: the horseshoe fills the first
        // buff list and the charge attack the move icon at index 2.
        m_Panel->m_TempItemSource = [] { return std::vector<std::string>{"HORSESHOE", "MOVE_ATTACK_CHARGE"}; };
        EndOfRunPanel::Services() = {};
        m_Description = m_Panel->GetObject().GetComponent<EndOfRunDescription>();
    }
    void TearDown() override
    {
        EndOfRunPanel::Services() = {};
        StageController::GoldInRun = 0;
        StageController::totalGold = 0;
        SaveManager::ResetForTests();
    }
    // The loops end as soon as the panel is ready and give up after 180 frames (3 seconds) and 60
    // frames (1 second), so a stuck animation fails the assertion instead of hanging. Pages must
    // be unlocked on return, because a locked page ignores icon presses.
    void Open()
    {
        m_Panel->ShowPanel();
        for (int i = 0; i < 180 && !m_Panel->m_FinishedAnim; ++i) RunFrame(kEndDescriptionFrame);
        ASSERT_TRUE(m_Panel->m_FinishedAnim);
        // The icons are on the stats page.
        m_Panel->TurnPage(2);
        for (int i = 0; i < 60 && m_Panel->lockPages; ++i) RunFrame(kEndDescriptionFrame);
        ASSERT_FALSE(m_Panel->lockPages);
        ASSERT_TRUE(m_Panel->m_ArmorSprite->GetObject().ActiveInHierarchy());
    }
    // Calls the button's handlers directly, down before click as in a real press. No pointer
    // position is involved, so whether something covers the icon is not tested.
    static void Press(engine::SceneObject& o)
    {
        SimpleButton* button = o.GetComponent<SimpleButton>();
        ASSERT_NE(button, nullptr) << o.Name();
        engine::PointerEventData e{};
        button->OnPointerDown(e);
        button->OnPointerClick(e);
    }
    // The expected name follows the current language: for HORSESHOE it is the translation of
    // Items/HORSESHOE_NAME, or the item's own m_ItemName if that term does not exist. The id must
    // be in the catalogue.
    std::string ShownName(const char* id) const
    {
        const UpgradeItem* item = m_Inventory->GetItemByID(id);
        return engine::Localization::TermExists("Items/" + item->m_ID + "_NAME")
                   ? engine::Localization::Translate("Items/" + item->m_ID + "_NAME")
                   : item->m_ItemName;
    }
    std::string BoxText() const { return m_Description->m_ItemDescriptionBox->m_TMP_Description->GetText(); }

    Inventory* m_Inventory = nullptr;
    EndOfRunPanel* m_Panel = nullptr;
    EndOfRunDescription* m_Description = nullptr;
};

TEST_F(EndOfRunDescriptionTest, AnIconPressShowsItsItemAndTheBackgroundClosesIt)
{
    ASSERT_NE(m_Description, nullptr);
    Open();
    struct Case {
        const char* what;
        // A function rather than a pointer, so the icon is looked up when its case runs.
        std::function<engine::SceneObject*()> icon;
        const char* id;
    };
    const Case cases[] = {
        {"armour", [this] { return &m_Panel->m_ArmorSprite->GetObject(); }, "ARMOUR_STALWART_PLATE"},
        {"charge move", [this] { return &m_Panel->m_MoveIcons[2]->GetObject(); }, "MOVE_ATTACK_CHARGE"},
        {"buff", [this] { return m_Panel->m_BuffListParents[0]->Child(0); }, "HORSESHOE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(*c.icon());
        RunFrame(kEndDescriptionFrame);
        ASSERT_TRUE(m_Description->IsOpen());
        EXPECT_NE(BoxText().find(ShownName(c.id)), std::string::npos) << BoxText();
        // Idle frames keep the closing press apart from the one that opened the box.
        RunFrame(kEndDescriptionFrame);
        RunFrame(kEndDescriptionFrame);
        Press(*m_Description->m_DescriptionBackground);
        RunFrame(kEndDescriptionFrame);
        EXPECT_FALSE(m_Description->IsOpen());
        EXPECT_FALSE(m_Description->m_ItemDescriptionBox->GetObject().ActiveSelf());
        RunFrame(kEndDescriptionFrame);
        RunFrame(kEndDescriptionFrame);
    }
}

TEST_F(EndOfRunDescriptionTest, LockedPagesOrAStartedClosingIgnoreIconPresses)
{
    Open();
    // One condition holds per pass: first locked pages without a closing, then a closing with
    // unlocked pages. Each must block the press by itself.
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "pages locked" : "closing started");
        m_Panel->lockPages = locked;
        m_Panel->m_StartedTransition = !locked;
        Press(m_Panel->m_ArmorSprite->GetObject());
        RunFrame(kEndDescriptionFrame);
        EXPECT_FALSE(m_Description->IsOpen());
        RunFrame(kEndDescriptionFrame);
        RunFrame(kEndDescriptionFrame);
    }
    // An open description closes when a page turn locks the pages.
    m_Panel->lockPages = false;
    // The last pass left this true, which would make the next press be ignored.
    m_Panel->m_StartedTransition = false;
    Press(m_Panel->m_ArmorSprite->GetObject());
    RunFrame(kEndDescriptionFrame);
    ASSERT_TRUE(m_Description->IsOpen());
    m_Panel->lockPages = true;
    RunFrame(kEndDescriptionFrame);
    EXPECT_FALSE(m_Description->IsOpen());
}
} // namespace
