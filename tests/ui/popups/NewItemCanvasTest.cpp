/*
 * Opens a relic through the items' canvas link and follows it into the new-item box of a built
 * UICanvas. The fixture starts a fresh save state, fixes the camera's target size, builds camera
 * and canvas and runs one frame before the test body. The test then checks the box's text, its
 * position and the canvas's relic facts, closes the box and expects its callback once.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/ItemsLinks.hpp"
#include "items/UpgradeItem.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/NewItem.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"

namespace {
class NewItemCanvasTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        m_Camera = &world.CreateObject("Main Camera").AddComponent<CameraController>();
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        RunFrame(1.0 / 60.0);
    }
    void TearDown() override
    {
        // The override is static and would outlast this world, so it is cleared here for the tests
        // that follow.
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        SaveManager::ResetForTests();
    }
    CameraController* m_Camera = nullptr;
    UICanvas* m_Canvas = nullptr;
};

// The relic pickups and the drill capsule open the box through the items' canvas link: at the
// bottom of the screen, with the item's words, and the relic slot refuses meanwhile.
TEST_F(NewItemCanvasTest, TheItemsLinkOpensTheCanvasBoxAtTheBottom)
{
    IItemsCanvas* link = ItemsCanvasLink::Current();
    ASSERT_EQ(link, static_cast<IItemsCanvas*>(m_Canvas));
    EXPECT_FALSE(link->IsNewItemBoxActive());
    UpgradeItem relic;
    relic.m_ID = "NEW_ITEM_CANVAS_RELIC";
    relic.m_Type = UpgradeItem::TYPE::RELIC;
    relic.m_ItemName = "Canvas relic";
    relic.m_ItemDescription = "Shines";
    int closed = 0;
    link->OpenNewItemUI(relic, false, [&closed] { ++closed; }, false);
    ASSERT_TRUE(link->IsNewItemBoxActive());
    NewItem& box = *m_Canvas->m_NewItemBox;
    const ItemDescriptionBox& description = *box.m_ItemDescriptionBox;
    EXPECT_EQ(description.m_TMP_Description->GetText(), "<color=#FB4A04>Canvas relic<color=#FFFFFF>\nShines");
    // HEIGHT is read from the camera so that the check follows the view size in force; a HEIGHT of
    // 135 would give 33 - 135 = -102.
    EXPECT_FLOAT_EQ(engine::RectOf(description.GetObject()).AnchoredPosition().y, 33.0f - m_Camera->HEIGHT);
    EXPECT_TRUE(m_Canvas->RelicFacts().shopOrDialogueOrNewItemBoxOpen);
    // No frame runs between this call and the checks below, so Close itself must deactivate the
    // box and run the callback.
    box.Close();
    EXPECT_FALSE(link->IsNewItemBoxActive());
    EXPECT_EQ(closed, 1);
}
} // namespace
