// The game's reward hand-over opens the canvas's new-item box the way a quest reward asks: frozen,
// with sound, at the top over a top-of-screen dialogue (else at the bottom), and with the item's
// kind shown as a hub unlock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/ItemsTestSupport.hpp"
#include "story/quests/QuestServices.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/NewItem.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"

namespace {

class QuestRewardBoxTest : public itemstest::ItemsTest {
protected:
    void SetUp() override
    {
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        m_Camera = &world.CreateObject("Main Camera").AddComponent<CameraController>();
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        MakeInventory();
        Quests::ResetServices();
        RunFrame(1.0 / 60.0);
    }
    void TearDown() override
    {
        Quests::ResetServices();
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
    }
    // The corner line of a relic given in the hub.
    static std::string UnlockLine()
    {
        return std::string(ItemDescriptionBox::kUnlockColor) + engine::Localization::Translate("UI_RELIC_UNLOCK");
    }
    CameraController* m_Camera = nullptr;
    UICanvas* m_Canvas = nullptr;
};

TEST_F(QuestRewardBoxTest, TheRewardBoxFollowsTheDialogueAndShowsTheKindAsAHubUnlock)
{
    struct Case {
        bool atTop;
        float boxY;
    };
    const std::vector<Case> cases = {
        {true, m_Camera->HEIGHT - NewItem::kEdgeMargin},
        {false, NewItem::kEdgeMargin - m_Camera->HEIGHT},
    };
    Quests::IQuestRewardHolder* holder = Quests::Services().rewards;
    ASSERT_NE(holder, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atTop ? "dialogue at the top" : "dialogue at the bottom");
        int closed = 0;
        holder->ShowRewardBox("FIRE_ROD", c.atTop, [&closed] { ++closed; });
        NewItem& box = *m_Canvas->m_NewItemBox;
        ASSERT_TRUE(m_Canvas->IsNewItemBoxActive());
        EXPECT_TRUE(box.m_ShouldFreezeGame);
        EXPECT_TRUE(box.playSoundOnOpen);
        EXPECT_EQ(box.m_TopScreen, c.atTop);
        const ItemDescriptionBox& description = *box.m_ItemDescriptionBox;
        EXPECT_FLOAT_EQ(engine::RectOf(description.GetObject()).AnchoredPosition().y, c.boxY);
        EXPECT_EQ(description.m_ItemTypeText->GetText(), UnlockLine());
        box.Close();
        for (int i = 0; i < 120 && m_Canvas->IsNewItemBoxActive(); ++i) RunFrame(1.0 / 60.0);
        EXPECT_FALSE(m_Canvas->IsNewItemBoxActive());
        EXPECT_EQ(closed, 1);
    }
}

// The items' link keeps its look: bottom of the screen, no type line.
TEST_F(QuestRewardBoxTest, TheItemsLinkStillOpensAtTheBottomWithoutTheTypeLine)
{
    const UpgradeItem* relic = Inventory::FindItemByID("FIRE_ROD");
    ASSERT_NE(relic, nullptr);
    static_cast<IItemsCanvas*>(m_Canvas)->OpenNewItemUI(*relic, true, {}, true);
    NewItem& box = *m_Canvas->m_NewItemBox;
    EXPECT_FALSE(box.m_TopScreen);
    EXPECT_FLOAT_EQ(engine::RectOf(box.m_ItemDescriptionBox->GetObject()).AnchoredPosition().y,
                    NewItem::kEdgeMargin - m_Camera->HEIGHT);
    EXPECT_NE(box.m_ItemDescriptionBox->m_ItemTypeText->GetText(), UnlockLine());
    box.Close();
}

} // namespace
