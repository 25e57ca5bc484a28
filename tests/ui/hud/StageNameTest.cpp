/*
 * Drives a stage-name banner through simulated frames and checks its reveal, fade, colours,
 * restarts and side ornaments. The fixture builds a fresh banner under a canvas for every test,
 * and time moves only when a test runs frames, so the frame counts are the timing being tested.
 * Tests call DisplayName or HideName first, step frames next, then read the banner's state and its
 * public label and image members.
 */
#include <gtest/gtest.h>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "ui/hud/StageName.hpp"

namespace {
// At this step 60 frames make one second, so a 1.8 s delay spans 108 frames.
constexpr double kNameFrame = 1.0 / 60.0;

class StageNameTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Banner = &StageName::Build(root);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(kNameFrame);
    }
    bool Active() const { return m_Banner->GetObject().ActiveSelf(); }
    StageName* m_Banner = nullptr;
};

TEST_F(StageNameTest, EmptyTextRevealsInOneStepWithTheOrnamentsAtTheGap)
{
    m_Banner->DisplayName("", false, false);
    EXPECT_TRUE(Active());
    Frames(3);
    EXPECT_FALSE(m_Banner->IsRevealing());
    EXPECT_FLOAT_EQ(m_Banner->RevealedWidth(), 4.0f);
    EXPECT_FLOAT_EQ(m_Banner->DecorationX().x, -11.0f);
    EXPECT_FLOAT_EQ(m_Banner->DecorationX().y, 11.0f);
    EXPECT_TRUE(m_Banner->m_Deco_left->IsEnabled());
}

TEST_F(StageNameTest, FadeTakesTwentyFramesAndDeactivatesOnTheTwentyFirst)
{
    m_Banner->m_WillHideAutomatically = false;
    m_Banner->DisplayName("", false, false);
    Frames(60);
    EXPECT_TRUE(Active());   // no automatic hide
    // Because one step runs inside this call, 19 more frames bring the fade to 20 steps with the
    // banner still active, and the next frame brings the twenty-first, which deactivates it.
    m_Banner->HideName();     // the first fade step runs at once
    Frames(19);
    EXPECT_TRUE(Active());
    EXPECT_TRUE(m_Banner->IsHiding());
    Frames(1);
    EXPECT_FALSE(Active());
}

TEST_F(StageNameTest, StylesColourTheText)
{
    struct Case {
        bool zirovemare;
        bool bonus;
        engine::Color color;
    };
    // The first case sets both flags and expects red, which pins zirovemare as taking precedence
    // over bonus. No frames run here, so the colours must be set by the time DisplayName returns.
    for (const Case c : {Case{true, true, {1, 0, 0, 1}}, Case{false, true, {0, 1, 92.0f / 255.0f, 1}}, Case{false, false, {1, 1, 1, 1}}}) {
        m_Banner->DisplayName("Ridur", c.zirovemare, c.bonus);
        EXPECT_EQ(m_Banner->m_TxtObj->GetColor(), c.color);
        EXPECT_EQ(m_Banner->m_TxtShadow1->GetColor(), engine::Color::Black());
    }
}

TEST_F(StageNameTest, DisplayDuringARevealShowsTheNewText)
{
    m_Banner->DisplayName("Old stage", false, false);
    RunFrame(kNameFrame);
    // Stops the test if the first reveal has already ended, since the second call would then
    // interrupt nothing.
    ASSERT_TRUE(m_Banner->IsRevealing());
    m_Banner->DisplayName("New stage", false, false);
    EXPECT_TRUE(m_Banner->IsRevealing());
    EXPECT_EQ(m_Banner->m_TxtObj->GetText(), "New stage");
    EXPECT_EQ(m_Banner->m_TxtShadow2->GetText(), "New stage");
    Frames(400);
    EXPECT_FALSE(m_Banner->IsRevealing());
}

TEST_F(StageNameTest, ALaterDisplayKeepsItsFullTimeOnScreen)
{
    m_Banner->DisplayName("", false, false);
    Frames(3);   // revealed; the hide is due 1.8 s from now
    Frames(60);
    m_Banner->DisplayName("", false, false);
    Frames(3);
    // About 126 frames have now passed since the first display, whose hide was due near frame 111.
    // A schedule left over from it would already have begun the fade.
    Frames(60);   // past the first schedule
    EXPECT_TRUE(Active());
    EXPECT_FALSE(m_Banner->IsHiding());
    // The second hide falls due near frame 174 and this reaches 186; the 25 frames after it
    // outlast the fade.
    Frames(60);   // past its own
    Frames(25);
    EXPECT_FALSE(Active());
}
} // namespace

namespace {
// The ornaments draw their own art beside the name, not bare squares.
TEST_F(StageNameTest, OrnamentsDrawTheirArt)
{
    m_Banner->DisplayName("Mushroom Grotto I", false, false);
    Frames(60);
    for (engine::UiImage* deco : {m_Banner->m_Deco_left.Get(), m_Banner->m_Deco_right.Get()}) {
        ASSERT_NE(deco, nullptr);
        EXPECT_TRUE(deco->IsEnabled());
        // The sprite must be checked before its name is read, as a failed ASSERT leaves the test
        // instead of dereferencing null.
        ASSERT_NE(deco->GetSprite(), nullptr);
        EXPECT_TRUE(engine::SpriteLibrary::Has(deco->GetSprite()->name)) << deco->GetSprite()->name;
    }
}
} // namespace

namespace {
// Once the reveal ends both ornaments open, with the zirovemare opening in that style.
TEST_F(StageNameTest, OrnamentsOpenInTheBannersStyle)
{
    for (const bool zirovemare : {false, true}) {
        m_Banner->DisplayName("Ridur", zirovemare, false);
        Frames(120);
        ASSERT_FALSE(m_Banner->IsRevealing());
        for (engine::UiImage* deco : {m_Banner->m_Deco_left.Get(), m_Banner->m_Deco_right.Get()}) {
            auto* animated = deco->GetObject().GetComponent<Animated>();
            ASSERT_NE(animated, nullptr);
            EXPECT_EQ(animated->GetCurrentAnimation(), zirovemare ? "open zirovemare" : "open");
            ASSERT_NE(deco->GetSprite(), nullptr);
            EXPECT_TRUE(engine::SpriteLibrary::Has(deco->GetSprite()->name)) << deco->GetSprite()->name;
        }
        m_Banner->HideName();
        // Outlasts the fade, so the second style starts from a hidden banner.
        Frames(25);
    }
}
} // namespace
