#include <gtest/gtest.h>

#include <string>

#include "../../player/hero/HeroTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "ui/widgets/TextContainerResize.hpp"
#include "items/UpgradeItem.hpp"
#include "stage/StageController.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr double kNoticeFrame = 1.0 / 60.0;
// Short clips keep the tests quick: each notice lasts 0.1 s (six frames), the buff's 0.2 s.
constexpr const char* kNoticeClips = R"({"clips": {
  "notification_mini_anim": [{"time": 0.1, "event": "OnAnimationEnd"}],
  "notification_anim": [{"time": 0.1, "event": "OnAnimationEnd"}],
  "notification_large_anim": [{"time": 0.1, "event": "OnAnimationEnd"}],
  "notification_large_long_anim": [{"time": 0.2, "event": "OnAnimationEnd"}]
}})";

using Size = NotificationSystem::SIZE;

class NotificationSystemTest : public herotest::HeroTest {
protected:
    NotificationSystemTest()
    {
        PanelClips::LoadFromText(kNoticeClips);
        NotificationSystem::Notifications().clear();
        m_Stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        m_Camera = &world.CreateObject("Main Camera").AddComponent<CameraController>();
        m_Camera->WIDTH = 240.0f;
        m_Camera->HEIGHT = 135.0f;
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Root = &root;
        m_System = &NotificationSystem::Build(root);
        m_Stage->m_Player = &MakeHero({0.0f, 0.0f});
        Settle();
        HeroOutOfZone();
    }
    ~NotificationSystemTest() override
    {
        NotificationSystem::Notifications().clear();
        NotificationLinks::Get().dialogueBoxAtTopOfScreen = {};
        m_Stage->m_Player = nullptr;
        engine::Time::SetTimeScale(1.0);
        PanelClips::Reload();
    }
    // The camera is placed so that the hero stands at (dx, dy) from its left and top edges.
    void HeroAt(float dx, float dy)
    {
        const engine::Vec3 at = hero->GetObject().Position();
        m_Camera->GetObject().SetLocalPosition(engine::Vec2{at.x - dx + m_Camera->WIDTH, at.y - dy - m_Camera->HEIGHT});
    }
    void HeroInZone() { HeroAt(100.0f, -30.0f); }
    void HeroOutOfZone() { HeroAt(400.0f, -200.0f); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(kNoticeFrame);
    }
    void Send(const std::string& text, Size size = Size::STANDARD, const UpgradeItem* item = nullptr)
    {
        m_System->SendNotification(text, "icon", item, size);
    }
    std::string ShownText() const
    {
        if (!m_System->IsBusy()) return {};
        const NotificationSystem::Notification& n = NotificationSystem::Notifications().front();
        return n.m_Text;
    }
    // Frames until the notice on screen ends (at most limit).
    int FramesUntilIdle(int limit = 100)
    {
        int n = 0;
        while (m_System->IsBusy() && n < limit) {
            RunFrame(kNoticeFrame);
            ++n;
        }
        return n;
    }
    static UpgradeItem Item(UpgradeItem::TYPE type)
    {
        UpgradeItem item;
        item.m_ID = "NOTICE_TEST_ITEM";
        item.m_Type = type;
        return item;
    }

    StageController* m_Stage = nullptr;
    CameraController* m_Camera = nullptr;
    engine::SceneObject* m_Root = nullptr;
    NotificationSystem* m_System = nullptr;
};

// Sending never shows a notice at once: it waits for the next frame, and two sent together show
// one after the other, the second on the first frame after the first one's end event.
TEST_F(NotificationSystemTest, NoticesSentTogetherShowOneAfterTheOther)
{
    Send("first");
    Send("second");
    EXPECT_FALSE(m_System->IsBusy());
    Frames(1);
    ASSERT_TRUE(m_System->IsBusy());
    EXPECT_EQ(ShownText(), "first");
    EXPECT_EQ(m_System->m_NotificationText->GetText(), "first");
    EXPECT_TRUE(m_System->m_NotificationContainer->ActiveSelf());
    // The end event falls in the frame that passes 0.1 s; the list drops the first notice then.
    while (m_System->IsBusy()) Frames(1);
    ASSERT_EQ(NotificationSystem::Notifications().size(), 1u);
    EXPECT_EQ(NotificationSystem::Notifications().front().m_Text, "second");
    EXPECT_FALSE(m_System->m_NotificationContainer->ActiveSelf());
    Frames(1);
    EXPECT_EQ(ShownText(), "second");
    FramesUntilIdle();
    EXPECT_TRUE(NotificationSystem::Notifications().empty());
}

// A large notice's box and hero zone follow the visible text: tags do not count.
TEST_F(NotificationSystemTest, LargeNoticeBoxAndZoneFollowTheVisibleLength)
{
    struct Case {
        std::string text;
        float boxWidth;
        int zoneX;
    };
    const Case cases[] = {
        {std::string(37, 'a'), 300.0f, 317},
        {std::string(36, 'a'), 180.0f, 187},
        {"<color=#FB4A04>" + std::string(36, 'a') + "<color=#FFFFFF>", 180.0f, 187},
        {"<color=#FB4A04>" + std::string(20, 'a') + "<color=#FFFFFF>\n" + std::string(16, 'b'), 300.0f, 317},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NotificationSystem::Notifications().clear();
        Send(c.text, Size::LARGE);
        EXPECT_EQ(NotificationSystem::Notifications().back().m_OpacityRangeX, c.zoneX);
        EXPECT_EQ(NotificationSystem::Notifications().back().m_OpacityRangeY, -68);
        Frames(1);
        ASSERT_TRUE(m_System->IsBusy());
        EXPECT_FLOAT_EQ(m_System->m_RectLarge->SizeDelta().x, c.boxWidth);
        FramesUntilIdle();
    }
}

// The hero zone per size, the pause buttons (an item that is not a move), the large badges and
// clips by item kind, the high-score sprite and the guild's box.
TEST_F(NotificationSystemTest, LayoutsFollowSizeItemAndVariation)
{
    const UpgradeItem buff = Item(UpgradeItem::TYPE::BUFF);
    const UpgradeItem move = Item(UpgradeItem::TYPE::MOVE);
    const UpgradeItem relic = Item(UpgradeItem::TYPE::RELIC);

    m_System->SendNotification("mini", "icon", &relic, Size::MINI);
    m_System->SendNotification("standard", "icon", &move, Size::STANDARD);
    const NotificationSystem::Notification& mini = NotificationSystem::Notifications()[0];
    EXPECT_EQ(mini.m_OpacityRangeX, 222);
    EXPECT_EQ(mini.m_OpacityRangeY, -47);
    EXPECT_TRUE(mini.m_ShowPauseButton);
    EXPECT_EQ(NotificationSystem::Notifications()[1].m_OpacityRangeY, -66);
    EXPECT_FALSE(NotificationSystem::Notifications()[1].m_ShowPauseButton);
    NotificationSystem::Notifications().clear();

    struct Case {
        const UpgradeItem* item;
        const char* clip;
        bool moveBadge, buffBadge, relicBadge, pauseButtons;
    };
    const Case cases[] = {
        {&buff, "notification_large_long_anim", false, true, false, true},
        {&move, "notification_large_anim", true, false, false, false},
        {&relic, "notification_large_anim", false, false, true, true},
        {nullptr, "notification_large_anim", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        m_System->SendNotification("large", "icon", c.item, Size::LARGE);
        Frames(1);
        ASSERT_TRUE(m_System->IsBusy());
        EXPECT_EQ(m_System->CurrentClip(), c.clip);
        EXPECT_EQ(m_System->m_LargeSMMIcon->ActiveSelf(), c.moveBadge);
        EXPECT_EQ(m_System->m_LargeBuffIcon->ActiveSelf(), c.buffBadge);
        EXPECT_EQ(m_System->m_LargeRelicIcon->ActiveSelf(), c.relicBadge);
        EXPECT_EQ(m_System->m_PauseButton->GetObject().ActiveSelf(), c.pauseButtons);
        EXPECT_EQ(m_System->m_MiniPauseButton->GetObject().ActiveSelf(), c.pauseButtons);
        FramesUntilIdle();
    }

    m_System->SendNotification("new best", {}, nullptr, Size::MINI, 16.0f, {}, NotificationSystem::VARIATION::HIGHSCORE);
    EXPECT_EQ(NotificationSystem::Notifications().back().m_Sprite, m_System->m_HighscoreSprite);
    Frames(1);
    EXPECT_FALSE(m_System->guildSealAnim->ActiveSelf());
    // The mini box starts 200 by 45 and fits its text when the frame's layout is done.
    EXPECT_TRUE(m_System->m_MiniResize->IsEnabled());
    const float fitted = m_System->m_MiniNotificationText->TextBounds().width + m_System->m_MiniResize->m_Add.x;
    EXPECT_NE(fitted, 200.0f);
    EXPECT_FLOAT_EQ(engine::RectOf(*m_System->m_MiniContainer).SizeDelta().x, fitted);
    EXPECT_FLOAT_EQ(engine::RectOf(*m_System->m_MiniContainer).SizeDelta().y, 45.0f);
    EXPECT_EQ(m_System->m_MiniNotificationIcon->GetColor().a, 1.0f);
    FramesUntilIdle();
    m_System->SendNotification("seal", {}, nullptr, Size::MINI, 16.0f, {}, NotificationSystem::VARIATION::GUILD);
    Frames(1);
    EXPECT_TRUE(m_System->guildSealAnim->ActiveSelf());
    EXPECT_EQ(m_System->guildSealAnim->GetComponent<Animated>()->GetCurrentAnimation(), "start");
    EXPECT_FALSE(m_System->m_MiniResize->IsEnabled());
    Frames(1);
    EXPECT_FLOAT_EQ(engine::RectOf(*m_System->m_MiniContainer).SizeDelta().x, 230.0f);   // a guild box keeps its width
    EXPECT_EQ(m_System->m_MiniNotificationIcon->GetColor().a, 0.0f);   // no sprite: nothing shows
}

// A standard notice's box fits its text the moment the text is set, before any frame's layout.
TEST_F(NotificationSystemTest, StandardBoxFitsItsTextAtOnce)
{
    for (const char* text : {"short", "a rather longer notice about an item"}) {
        SCOPED_TRACE(text);
        m_System->SendNotification(text, "icon", nullptr, Size::STANDARD);
        Frames(1);
        ASSERT_TRUE(m_System->IsBusy());
        const float expected = m_System->m_NotificationText->TextBounds().width + m_System->m_NotificationResize->m_Add.x;
        EXPECT_NE(expected, 200.0f);   // the built size, which an unfitted box would keep
        EXPECT_FLOAT_EQ(engine::RectOf(*m_System->m_NotificationContainer).SizeDelta().x, expected);
        FramesUntilIdle();
    }
}

// Under the notice it fades toward 0.4 at once from full opacity; out of the zone it holds still
// for seven frames and blends back toward 1 from the eighth; a paused game changes nothing.
TEST_F(NotificationSystemTest, HeroZoneFadesAtOnceAndRecoversOnTheEighthFrame)
{
    PanelClips::LoadFromText(R"({"clips": {"notification_anim": [{"time": 10.0, "event": "OnAnimationEnd"}]}})");
    Send("under");
    Frames(1);
    ASSERT_TRUE(m_System->IsBusy());
    EXPECT_FLOAT_EQ(m_System->Opacity(), 1.0f);

    HeroInZone();
    Frames(1);
    const float rateOut = static_cast<float>(20.0 * kNoticeFrame);
    EXPECT_NEAR(m_System->Opacity(), 1.0f + (0.4f - 1.0f) * rateOut, 1e-4f);
    EXPECT_TRUE(m_System->TransparentInForce());
    Frames(40);
    EXPECT_NEAR(m_System->Opacity(), 0.4f, 0.01f);

    // Paused: the blend factor is zero, the clip does not run.
    m_Stage->PauseGame(false);
    Frames(1);
    ASSERT_EQ(engine::Time::TimeScale(), 0.0);
    HeroOutOfZone();
    const float held = m_System->Opacity();
    Frames(20);
    EXPECT_FLOAT_EQ(m_System->Opacity(), held);
    EXPECT_TRUE(m_System->IsBusy());
    m_Stage->UnpauseGame();
    // The change counted on while paused; back under the notice it fades to 0.4 again.
    HeroInZone();
    Frames(60);
    ASSERT_TRUE(m_System->TransparentInForce());
    ASSERT_NEAR(m_System->Opacity(), 0.4f, 0.01f);

    HeroOutOfZone();
    const float before = m_System->Opacity();
    for (int i = 1; i <= 7; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(m_System->Opacity(), before) << "frame " << i;
    }
    Frames(1);
    const float rateIn = static_cast<float>(8.0 * kNoticeFrame);
    EXPECT_NEAR(m_System->Opacity(), before + (1.0f - before) * rateIn, 1e-4f);
    EXPECT_FALSE(m_System->TransparentInForce());
}

// The zone's edges: 32 units past the camera's left and top edges, to the notice's extents; both
// ends count.
TEST_F(NotificationSystemTest, HeroZoneEdgesAreIncluded)
{
    PanelClips::LoadFromText(R"({"clips": {"notification_anim": [{"time": 10.0, "event": "OnAnimationEnd"}]}})");
    struct Case {
        float dx, dy;
        bool transparent;
    };
    const Case cases[] = {
        {-32.0f, 32.0f, true}, {222.0f, -66.0f, true}, {-33.0f, 0.0f, false},
        {223.0f, 0.0f, false}, {0.0f, 33.0f, false},   {0.0f, -67.0f, false},
    };
    Send("edges");
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        HeroAt(c.dx, c.dy);
        m_System->UpdateOpacity(true);
        EXPECT_EQ(m_System->TransparentInForce(), c.transparent);
        EXPECT_FLOAT_EQ(m_System->Opacity(), c.transparent ? 0.4f : 1.0f);
    }
}

// A dialogue box at the top of the screen fades the notice on screen toward 0 until its end and
// holds the queue until the box closes.
TEST_F(NotificationSystemTest, TopDialogueBoxHidesTheNoticeAndHoldsTheQueue)
{
    bool topBox = false;
    NotificationLinks::Get().dialogueBoxAtTopOfScreen = [&topBox] { return topBox; };
    Send("first");
    Send("second");
    Frames(1);
    ASSERT_EQ(ShownText(), "first");
    topBox = true;
    Frames(1);
    EXPECT_TRUE(m_System->currentNotificationShouldBeHiddenUntilEnd);
    EXPECT_NEAR(m_System->Opacity(), 1.0f - static_cast<float>(7.0 * kNoticeFrame), 1e-4f);
    topBox = false;   // the notice stays hidden until its end all the same
    Frames(2);
    EXPECT_LT(m_System->Opacity(), 0.85f);
    EXPECT_TRUE(m_System->currentNotificationShouldBeHiddenUntilEnd);
    topBox = true;
    FramesUntilIdle();
    EXPECT_FLOAT_EQ(m_System->Opacity(), 1.0f);
    Frames(10);
    EXPECT_FALSE(m_System->IsBusy());
    topBox = false;
    Frames(1);
    EXPECT_EQ(ShownText(), "second");
    EXPECT_FALSE(m_System->currentNotificationShouldBeHiddenUntilEnd);
}

// Notices sent while the queue is held all show, in order, once it is released; a notice already
// on screen keeps playing when the queue is held.
TEST_F(NotificationSystemTest, HeldNoticesAllShowInOrderAfterRelease)
{
    Send("playing");
    Frames(1);
    m_System->PauseNotifications();
    Send("a");
    Send("b");
    Send("c");
    EXPECT_EQ(ShownText(), "playing");
    FramesUntilIdle();
    Frames(10);
    EXPECT_FALSE(m_System->IsBusy());
    EXPECT_EQ(NotificationSystem::Notifications().size(), 3u);
    m_System->UnpauseNotifications();
    std::vector<std::string> shown;
    for (int guard = 0; guard < 200 && !NotificationSystem::Notifications().empty(); ++guard) {
        Frames(1);
        if (m_System->IsBusy() && (shown.empty() || shown.back() != ShownText())) shown.push_back(ShownText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c"}));
}

// A notice cut by a scene change, or by its canvas going away, stays first in the list and is
// shown again from its start.
TEST_F(NotificationSystemTest, NoticeCutByASceneChangeIsShownAgain)
{
    PanelClips::LoadFromText(R"({"clips": {"notification_anim": [{"time": 0.5, "event": "OnAnimationEnd"}]}})");
    Send("cut");
    Send("next");
    Frames(10);
    ASSERT_EQ(ShownText(), "cut");
    engine::Scene next("game");
    world.SceneLoaded().Invoke(next, engine::LoadSceneMode::SINGLE);
    EXPECT_FALSE(m_System->IsBusy());
    Frames(1);
    EXPECT_EQ(ShownText(), "cut");
    // From its start: the full half second again.
    EXPECT_GE(FramesUntilIdle(), 29);

    Frames(1);
    ASSERT_EQ(ShownText(), "next");
    engine::Destroy(&m_System->GetObject());
    Frames(1);
    NotificationSystem& fresh = NotificationSystem::Build(*m_Root);
    Frames(1);
    EXPECT_TRUE(fresh.IsBusy());
    EXPECT_EQ(NotificationSystem::Notifications().front().m_Text, "next");
    EXPECT_EQ(fresh.m_NotificationText->GetText(), "next");
}

// A missing clip is logged by name and the notice ends at once, so the queue moves on.
TEST_F(NotificationSystemTest, MissingClipEndsTheNoticeAtOnce)
{
    PanelClips::LoadFromText(R"({"clips": {"notification_anim": [{"time": 0.1, "event": "OnAnimationEnd"}]}})");
    engine::LogCapture log;
    m_System->SendNotification("no clip", {}, nullptr, Size::MINI);
    Send("after");
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "notification_mini_anim"));
    EXPECT_FALSE(m_System->IsBusy());
    EXPECT_EQ(NotificationSystem::Notifications().front().m_Text, "after");
    Frames(1);
    EXPECT_EQ(ShownText(), "after");
}

// The notice's pause buttons pause the game.
TEST_F(NotificationSystemTest, PauseButtonPausesTheGame)
{
    const UpgradeItem relic = Item(UpgradeItem::TYPE::RELIC);
    PanelClips::LoadFromText(R"({"clips": {"notification_anim": [{"time": 10.0, "event": "OnAnimationEnd"}]}})");
    m_System->SendNotification("relic", "icon", &relic, Size::STANDARD);
    Frames(1);
    ASSERT_TRUE(m_System->m_PauseButton->GetObject().ActiveSelf());
    EXPECT_FALSE(m_Stage->m_IsPaused);
    m_System->m_PauseButton->OnPointerDown({});
    m_System->m_PauseButton->OnPointerClick({});
    Frames(2);
    EXPECT_TRUE(m_Stage->m_IsPaused);
}
} // namespace

#include "engine/audio/AudioClip.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
// A notice's start plays its sound and silences the music for its frames; a move's large notice
// plays the badge's sound too.
TEST_F(NotificationSystemTest, StartPlaysTheSoundAndFadesTheMusic)
{
    engine::ToneDescription tone;
    tone.lengthSeconds = 2.0f;
    std::vector<SoundManager::SOUND> sounds;
    for (const char* name : {"ally jingle", "ui_icon_appear"}) sounds.push_back({name, {engine::AudioClip::Synthesize(name, tone, 8000)}});
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(sounds, std::vector<SoundManager::SOUND>{});
    Frames(1);
    m_System->SendNotification("quest", "icon", nullptr, Size::LARGE, 16.0f, "ally jingle", NotificationSystem::VARIATION::DEFAULT, 140);
    Frames(1);
    ASSERT_TRUE(m_System->IsBusy());
    EXPECT_TRUE(sound.IsSoundPlaying("ally jingle"));
    EXPECT_FALSE(sound.IsSoundPlaying("ui_icon_appear"));
    EXPECT_GT(m_Stage->m_ForceFadeOutMusicTimer, 130);
    EXPECT_LE(m_Stage->m_ForceFadeOutMusicTimer, 140);
    FramesUntilIdle();
    const UpgradeItem move = Item(UpgradeItem::TYPE::MOVE);
    m_System->SendNotification("move", "icon", &move, Size::LARGE);
    Frames(1);
    EXPECT_TRUE(sound.IsSoundPlaying("ui_icon_appear"));
}
} // namespace
