/*
 * Exercises the notices and the gear page through a built UICanvas: the links used by items, hero
 * and buffs, the canvas's pause calls and its play button. A sent notice goes to the back of one
 * static list, and the next frame starts the front one if nothing is playing. That list outlives
 * the canvas, so the fixture empties it before and after each test. The tests call the links and
 * the pause methods directly, then read the list, the notification system or the page.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/ItemsLinks.hpp"
#include "items/UpgradeItem.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "ui/UICanvas.hpp"
#include "ui/UiInstall.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/pause/GearMenu.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/TextLabel.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "stage/StageController.hpp"

namespace {
class NotificationCanvasTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // Clips are shared by the process, and another test may have loaded its own set.
        PanelClips::Reload();
        NotificationSystem::Notifications().clear();
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        world.CreateObject("Main Camera").AddComponent<CameraController>();
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        RunFrame(1.0 / 60.0);
    }
    void TearDown() override
    {
        NotificationSystem::Notifications().clear();
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        SaveManager::ResetForTests();
    }
    // Calling back() on an empty list is undefined, so the tests assert the list's size before
    // they use this.
    const NotificationSystem::Notification& Last() const { return NotificationSystem::Notifications().back(); }
    UICanvas* m_Canvas = nullptr;
};

// The relic pickups' large notice, the hero's item notices and a buff's first pickup all reach the
// canvas's queue.
TEST_F(NotificationCanvasTest, ItemsHeroAndBuffLinksQueueTheirNotices)
{
    ASSERT_TRUE(m_Canvas->m_NotificationSystem);
    ItemsCanvasLink::Current()->SendLargeNotification("relic text", "relic sprite");
    ASSERT_EQ(NotificationSystem::Notifications().size(), 1u);
    EXPECT_EQ(Last().m_Size, NotificationSystem::SIZE::LARGE);
    EXPECT_EQ(Last().m_Text, "relic text");
    EXPECT_EQ(Last().m_Sprite, "relic sprite");

    HeroHudLink::Current().OpenNotification("NOTICE_CANVAS_UNKNOWN", IHeroHudLink::NotificationSize::MINI);
    ASSERT_EQ(NotificationSystem::Notifications().size(), 2u);
    EXPECT_EQ(Last().m_Size, NotificationSystem::SIZE::MINI);
    EXPECT_TRUE(Last().m_Sprite.empty());   // an unknown item has no picture
    EXPECT_FALSE(Last().m_ShowPauseButton);

    // The buff link is a callback that this call has to fill, hence the assert before it is used;
    // the items and hero links above are reached without it.
    UiInstall::InstallLinks();
    ASSERT_TRUE(BuffActionLinks::Current().largeNotification);
    BuffActionLinks::Current().largeNotification("buff text", "NOTICE_CANVAS_UNKNOWN");
    ASSERT_EQ(NotificationSystem::Notifications().size(), 3u);
    EXPECT_EQ(Last().m_Text, "buff text");
    EXPECT_EQ(Last().m_Size, NotificationSystem::SIZE::LARGE);

    // Three notices wait in the order large, mini, large. One frame starts only the front one, the
    // relic's, which is why the large clip is expected.
    RunFrame(1.0 / 60.0);
    EXPECT_TRUE(m_Canvas->m_NotificationSystem->IsBusy());
    EXPECT_EQ(m_Canvas->m_NotificationSystem->CurrentClip(), NotificationSystem::kLargeClip);
}

// Pausing while a buff's notice shows makes the gear page open on the last buff; unpausing and
// other notices leave it be.
TEST_F(NotificationCanvasTest, PausingDuringABuffNoticeSelectsTheLastBuff)
{
    NotificationSystem& notices = *m_Canvas->m_NotificationSystem;
    ASSERT_TRUE(notices.m_GearMenu);
    GearMenu& gear = *notices.m_GearMenu;
    UpgradeItem relic;
    relic.m_ID = "NOTICE_CANVAS_RELIC";
    relic.m_Type = UpgradeItem::TYPE::RELIC;
    // Copied from the relic, so the two differ only in ID and type, and the type is what should
    // decide the outcome.
    UpgradeItem buff = relic;
    buff.m_ID = "NOTICE_CANVAS_BUFF";
    buff.m_Type = UpgradeItem::TYPE::BUFF;

    // The counter-case comes first: pausing during a relic's notice must not select a buff.
    notices.SendNotification("relic", {}, &relic, NotificationSystem::SIZE::LARGE);
    RunFrame(1.0 / 60.0);
    m_Canvas->OnPauseGame();
    EXPECT_FALSE(gear.m_SelectLastBuff);
    // Ends the relic's notice by hand instead of waiting for its clip. Without this the buff's
    // notice would queue behind it and not be on screen for the checks below.
    NotificationSystem::Notifications().clear();
    notices.OnAnimationEnd();

    notices.SendNotification("buff", {}, &buff, NotificationSystem::SIZE::LARGE);
    RunFrame(1.0 / 60.0);
    ASSERT_TRUE(notices.IsBusy());
    // The canvas is still paused from the relic's round, so this is a real unpause with the buff's
    // notice showing, and the flag must stay false.
    m_Canvas->OnUnpauseGame();
    EXPECT_FALSE(gear.m_SelectLastBuff);
    m_Canvas->OnPauseGame();
    EXPECT_TRUE(gear.m_SelectLastBuff);
}

// The play button shows only while the game is paused, and its press resumes the game.
TEST_F(NotificationCanvasTest, PlayButtonShowsWhilePausedAndItsPressResumes)
{
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    ASSERT_TRUE(m_Canvas->m_PlayButton);
    SimpleButton& play = *m_Canvas->m_PlayButton;
    EXPECT_FALSE(play.GetObject().ActiveSelf());
    m_Canvas->OnPauseGame();
    EXPECT_TRUE(play.GetObject().ActiveSelf());

    CanvasRouting& routing = UICanvas::Routing();
    // Routing returns shared state by reference, so a copy is kept and put back below; otherwise
    // the stub would outlive the local counter it captures.
    const CanvasRouting saved = routing;
    int unpaused = 0;
    // Answers as a paused game would, without pausing the stage.
    routing.isPaused = [] { return true; };
    routing.unpause = [&unpaused] { ++unpaused; };
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(unpaused, 0);   // shown, not pressed
    engine::PointerEventData e{};
    play.OnPointerDown(e);
    play.OnPointerClick(e);
    // Two frames give the press time to act, and would also expose a second call if one press
    // resumed twice.
    RunFrame(1.0 / 60.0);
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(unpaused, 1);
    routing = saved;

    // The stub only counted, so the button is still showing; it is the canvas's own unpause call
    // that hides it.
    m_Canvas->OnUnpauseGame();
    EXPECT_FALSE(play.GetObject().ActiveSelf());
}
} // namespace

#include "ui/pause/PauseMenu.hpp"

namespace {
// The hero's lost item clears the gear page through his display link; a turned follow chain
// reaches the page only while it shows.
TEST_F(NotificationCanvasTest, HeroAndItemsLinksReachTheGearPage)
{
    GearMenu* gear = m_Canvas->GearPage();
    ASSERT_NE(gear, nullptr);
    gear->ShowFollowItems({});
    // A marker text: if it survives the call below, the page was not rewritten.
    gear->m_ItemName->SetText("before");
    ItemsCanvasLink::Current()->FollowItemsSwapped();   // the page is hidden: nothing
    EXPECT_EQ(gear->m_ItemName->GetText(), "before");
    // The page counts as showing only when its parents are active too, so the pause menu's object
    // is switched on and the assert checks the whole chain.
    m_Canvas->m_PauseMenuMenu->GetObject().SetActive(true);
    ASSERT_TRUE(gear->GetObject().ActiveInHierarchy());
    ItemsCanvasLink::Current()->FollowItemsSwapped();
    EXPECT_EQ(gear->m_ItemName->GetText(), engine::Localization::Translate("UI_FOLLOW_ITEMS"));
    HeroHudLink::Current().ClearGearMenu();
    // The title is compared with the key itself, whereas the label above is compared with
    // translated text.
    EXPECT_EQ(gear->m_Titles[1], "UI_MOVE_DOWNTHRUST_NAME");
}
} // namespace
