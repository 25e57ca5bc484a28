/*
 * Takes a new-item box through opening, waiting, showing and closing, with a hero and a stage
 * beside it. A box opened with an item keeps an open condition until a fixed step turns it to
 * NONE; after that a frame counter decides when a confirm may close it. Closing plays an end
 * animation over further frames, while the text form ends inside the call. The close event, the
 * time scale and the clips are shared by the whole process, so the fixture puts them back after
 * each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../player/hero/HeroTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "items/UpgradeItem.hpp"
#include "stage/StageController.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/popups/NewItem.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"

namespace {
constexpr double kNewItemFrame = 1.0 / 60.0;

class NewItemTest : public herotest::HeroTest {
protected:
    // The hero is not made here, because the tests need him at different heights: each one calls
    // Hero before it opens the box.
    NewItemTest()
    {
        PanelClips::Reload();
        m_Stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Box = &NewItem::Build(root);
        m_CloseToken = NewItem::OnCloseUIEvent().Add([this] { ++m_Closes; });
    }
    ~NewItemTest() override
    {
        // The listener captures this fixture, so it must leave the static event before the fixture
        // is gone.
        NewItem::OnCloseUIEvent().Remove(m_CloseToken);
        m_Stage->m_Player = nullptr;
        // A test that stops early can leave the time scale at a freeze's 0, which would stall the
        // next one.
        engine::Time::SetTimeScale(1.0);
        // One test loads an empty clip set; reloading keeps it from reaching later tests.
        PanelClips::Reload();
    }
    Player& Hero(engine::Vec2 at)
    {
        Player& p = MakeHero(at);
        m_Stage->m_Player = &p;
        return p;
    }
    static UpgradeItem Relic()
    {
        UpgradeItem item;
        item.m_ID = "NEW_ITEM_TEST_RELIC";
        item.m_Type = UpgradeItem::TYPE::RELIC;
        item.m_ItemName = "Test relic";
        item.m_ItemDescription = "It glows";
        return item;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(kNewItemFrame);
    }
    // A press seen in one frame, then a frame with it let go.
    void Confirm()
    {
        Hold("jump");
        RunFrame(kNewItemFrame);
        // Left held, jump would give a later Confirm no new press to see.
        Release("jump");
        RunFrame(kNewItemFrame);
    }
    bool Shown() const { return m_Box->m_LightCircle->ActiveSelf() || m_Box->m_OpenCondition == NewItem::OPEN_CONDITION::NONE; }

    StageController* m_Stage = nullptr;
    NewItem* m_Box = nullptr;
    // Counts every raise of the static close event, so a box that closes twice shows up as 2.
    int m_Closes = 0;
    engine::EventToken m_CloseToken = 0;
};

// In the air the item waits for the landing, or for the 31st step at the latest.
TEST_F(NewItemTest, OpenedInTheAirTheItemShowsOnLandingOrAtTheThirtyFirstStep)
{
    struct Case {
        float height;
        bool landsFirst;
    };
    // From 20 units up the hero lands before the limit; from 6000 he is still falling at step 31,
    // so only the limit can show the item.
    for (const Case c : {Case{20.0f, true}, Case{6000.0f, false}}) {
        SCOPED_TRACE(c.height);
        Player& hero = Hero({0.0f, c.height});
        m_Box->Open(Relic(), false, {}, false, false);
        // Stays 0 if the item never shows, which fails both branches below. The loop runs to 40,
        // so a limit that comes a few steps late is reported with its real number.
        int shownAt = 0;
        for (int step = 1; step <= 40 && !shownAt; ++step) {
            StepFixed(1);
            if (m_Box->m_OpenCondition == NewItem::OPEN_CONDITION::NONE) shownAt = step;
        }
        if (c.landsFirst) {
            // Showing on step 1 would mean that the box had not waited for the landing at all.
            EXPECT_GT(shownAt, 1);
            EXPECT_LT(shownAt, 31);
            EXPECT_TRUE(hero.IsGrounded());
        } else {
            EXPECT_EQ(shownAt, 31);
            EXPECT_FALSE(hero.IsGrounded());
        }
        EXPECT_TRUE(hero.IsDoingItemPrize());
        EXPECT_TRUE(hero.IsFacingDirection(PlayerInput::HOR_DIRECTION::LEFT));
        EXPECT_FALSE(hero.InputLive());
        m_Box->Close();
        // 30 frames are half a second, enough for the end animation; the pose and the input are
        // checked once the box is gone.
        Frames(30);
        EXPECT_FALSE(m_Box->GetObject().ActiveSelf());
        EXPECT_FALSE(hero.IsDoingItemPrize());
        EXPECT_TRUE(hero.InputLive());
        // Both cases share one world and one box, so this hero is switched off before the next is
        // made.
        hero.GetObject().SetActive(false);
        RunFrame(kNewItemFrame);
    }
}

TEST_F(NewItemTest, InsideACellTheItemShowsAtOnceAboveTheHeroWithoutThePose)
{
    Player& hero = Hero({0.0f, 0.0f});
    Settle();
    // In this state the hero cannot take the prize pose, so Open chooses PLAYER_CANT_PLAY_ANIM
    // instead of waiting for a landing, and the very next fixed step shows the item.
    hero.SetState(Player::INSIDE_CELL, false);
    m_Box->Open(Relic(), false, {}, false, false);
    EXPECT_EQ(m_Box->m_OpenCondition, NewItem::OPEN_CONDITION::PLAYER_CANT_PLAY_ANIM);
    EXPECT_FALSE(hero.InputLive());
    StepFixed(1);
    EXPECT_EQ(m_Box->m_OpenCondition, NewItem::OPEN_CONDITION::NONE);
    EXPECT_FALSE(hero.IsDoingItemPrize());
    const engine::Vec3 h = hero.GetObject().Position();
    // The icon's anchored position is compared directly with the hero's world position: a hero at
    // (0, 0) puts it near (0, 55).
    const engine::Vec2 at = engine::RectOf(*m_Box->m_UIShopItem).AnchoredPosition();
    EXPECT_NEAR(at.x, h.x, 0.01f);
    EXPECT_NEAR(at.y, h.y + 55.0f, 0.1f);   // the hero has settled a little since
    EXPECT_TRUE(m_Box->m_UIShopItem->ActiveSelf());
}

TEST_F(NewItemTest, ConfirmClosesOnlyFromTheThirtyFirstFrameAndTwoConfirmsCloseOnce)
{
    Player& hero = Hero({0.0f, 0.0f});
    Settle();
    int callbacks = 0;
    m_Box->Open(Relic(), true, [&callbacks] { ++callbacks; }, true, false);
    StepFixed(1);
    ASSERT_EQ(m_Box->m_OpenCondition, NewItem::OPEN_CONDITION::NONE);
    EXPECT_TRUE(TimeScaleBypass::IsHeld(NewItem::kFreezeName));
    // Game time stands still while the box is up, yet m_Timer keeps climbing, so the wait is
    // counted in frames and not in game seconds.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    // StepFixed ran the first frame; 28 more and a confirm on the 30th do nothing.
    Frames(28);
    Hold("jump");
    RunFrame(kNewItemFrame);
    EXPECT_EQ(m_Box->m_Timer, 30);
    EXPECT_FALSE(m_Box->m_Closing);
    // Letting go takes frame 31, so the next Confirm presses on frame 32, past the limit.
    Release("jump");
    RunFrame(kNewItemFrame);
    Confirm();
    EXPECT_TRUE(m_Box->m_Closing);
    // This press arrives while the box is already closing; it must neither raise the event nor run
    // the callback again.
    Confirm();
    Frames(30);
    EXPECT_FALSE(m_Box->GetObject().ActiveSelf());
    EXPECT_EQ(m_Closes, 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(TimeScaleBypass::IsHeld(NewItem::kFreezeName));
    EXPECT_TRUE(hero.InputLive());
}

TEST_F(NewItemTest, TheTextFormClosesAtOnceAndStillRaisesTheCloseEvent)
{
    Player& hero = Hero({0.0f, 0.0f});
    Settle();
    // The words and the blocked input are checked before any step runs, so OpenWithText must set
    // both itself.
    m_Box->OpenWithText("A sign's words", false);
    EXPECT_EQ(m_Box->m_ItemDescriptionBox->m_TMP_Description->GetText(), "A sign's words");
    EXPECT_FALSE(hero.InputLive());
    StepFixed(1);
    EXPECT_FALSE(m_Box->m_LightCircle->ActiveSelf());
    Frames(31);
    // With no end animation, this one call has to deactivate the box, raise the event, give the
    // input back and leave no freeze.
    m_Box->Close();
    EXPECT_FALSE(m_Box->GetObject().ActiveSelf());   // no end animation
    EXPECT_EQ(m_Closes, 1);
    EXPECT_TRUE(hero.InputLive());
    EXPECT_FALSE(TimeScaleBypass::IsHeld(NewItem::kFreezeName));
}

// Both modal boxes freeze under one name: closing the new-item box keeps the other's freeze.
TEST_F(NewItemTest, TheOtherBoxsFreezeSurvivesTheNewItemBoxClosing)
{
    Hero({0.0f, 0.0f});
    Settle();
    m_Box->Open(Relic(), true, {}, false, false);
    StepFixed(1);
    ASSERT_EQ(m_Box->m_OpenCondition, NewItem::OPEN_CONDITION::NONE);
    // Names a second holder of the freeze; it only has to differ from the key the new-item box
    // uses.
    constexpr uint64_t kNewItemTestOtherBox = 0xB0C5;
    SharedFreeze::Hold(NewItem::kFreezeName, kNewItemTestOtherBox, TimeScaleBypass::CATEGORY::ALL);
    SharedFreeze::Hold(NewItem::kFreezeName, kNewItemTestOtherBox, TimeScaleBypass::CATEGORY::ALL);   // a second hold of the same box counts once
    Frames(31);
    m_Box->Close();
    Frames(30);
    // The box must be fully closed first, or its own hold could make the next check pass.
    ASSERT_FALSE(m_Box->GetObject().ActiveSelf());
    EXPECT_TRUE(TimeScaleBypass::IsHeld(NewItem::kFreezeName));
    // One release is enough after two holds, because holders are tracked by key: a plain count
    // would stand at 2 - 1 = 1 and keep the freeze.
    SharedFreeze::Release(NewItem::kFreezeName, kNewItemTestOtherBox);
    EXPECT_FALSE(TimeScaleBypass::IsHeld(NewItem::kFreezeName));
}

TEST_F(NewItemTest, SparklesAndBeamsDrawNothingFromTheRunsGenerator)
{
    Hero({0.0f, 0.0f});
    Settle();
    m_Box->Open(Relic(), true, {}, false, false);
    // The recorder counts from here on, so it covers the step that shows the item and the frames
    // after it.
    engine::RandomDrawRecorder recorder;
    StepFixed(1);
    ASSERT_EQ(m_Box->m_OpenCondition, NewItem::OPEN_CONDITION::NONE);
    // 20 frames of 0.16 s make 3.2 s: long enough for the ring's spawn to end and for at least 20
    // sparkles, while the beams stay at 5.
    for (int i = 0; i < 20; ++i) RunFrame(0.16);
    EXPECT_EQ(m_Box->BeamsMade(), 5);
    EXPECT_GE(m_Box->SparklesMade(), 20);
    EXPECT_EQ(recorder.Count(), 0);   // cosmetic, on real time: the system generator
    // The ring's second layer rests at 68 once its spawn has ended.
    EXPECT_EQ(m_Box->m_RingLayer2->SizeDelta(), (engine::Vec2{68.0f, 68.0f}));
}

TEST_F(NewItemTest, MissingClipsAreLoggedAndTheBoxStillCloses)
{
    // An empty clip set leaves neither a spawn nor an end animation to play.
    PanelClips::LoadFromText(R"({"version": 1, "clips": {}})");
    Hero({0.0f, 0.0f});
    Settle();
    m_Box->Open(Relic(), true, {}, false, false);
    StepFixed(1);
    ASSERT_EQ(m_Box->m_OpenCondition, NewItem::OPEN_CONDITION::NONE);
    EXPECT_TRUE(m_Box->m_SlotIcon->GetObject().ActiveSelf());   // the spawn's events ran at once
    Frames(31);
    // With no end clip the box goes inactive inside Close, where the tests with clips run 30
    // frames first.
    m_Box->Close();
    EXPECT_FALSE(m_Box->GetObject().ActiveSelf());
    EXPECT_EQ(m_Closes, 1);
}
} // namespace
