/*
 * Checks text formatting, the button's press and click latches, the toggle, the selection corners,
 * the settings panel and the stepped slider. The fixtures build small scenes in the test world,
 * and the tests feed pointer events or steps by hand and read the widget back. Order matters in
 * the button tests, because isPressed and isDown use up what they report and a second read answers
 * differently.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Slider.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "ui/SliderController.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/SimpleText.hpp"

namespace {
TEST(SimpleTextTest, PercentRoundsHalvesToEven)
{
    struct Case {
        float value;
        const char* text;
    };
    // 12.5 and 37.5 are exact in binary floating point, so these rows are true halves: 12.5 goes
    // down to the even 12 and 37.5 up to the even 38.
    for (const Case c : {Case{0.125f, "12%"}, Case{0.375f, "38%"}, Case{0.5f, "50%"}, Case{0.0f, "0%"}, Case{1.0f, "100%"},
                         Case{0.7f, "70%"}}) {
        EXPECT_EQ(SimpleText::PercentText(c.value), c.text) << c.value;
    }
    // The short form is expected although 0.1f is not exactly 0.1, and seven digits must not turn
    // into an exponent.
    EXPECT_EQ(SimpleText::NumberText(0.1f), "0.1");
    EXPECT_EQ(SimpleText::NumberText(1234567.0f), "1234567");
}

class SimpleWidgetsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Button = &root.CreateChild("button").AddComponent<SimpleButton>();
        // The flag is static and outlives a test, so it is set again each time rather than taken
        // over from an earlier one.
        GameSessionController::MobilePlatform = false;
    }
    engine::PointerEventData e{};
    SimpleButton* m_Button = nullptr;
};

TEST_F(SimpleWidgetsTest, AClickIsSeenByTheFirstPollerOnlyUntilTheSecondStep)
{
    m_Button->OnPointerDown(e);
    m_Button->OnPointerClick(e);
    m_Button->StepFrame(false);
    EXPECT_TRUE(m_Button->isPressed());
    EXPECT_FALSE(m_Button->isPressed());   // a second owner in the same frame
    m_Button->OnPointerDown(e);
    m_Button->OnPointerClick(e);
    m_Button->StepFrame(false);
    m_Button->StepFrame(false);
    EXPECT_FALSE(m_Button->isPressed());   // gone after the second step
}

TEST_F(SimpleWidgetsTest, APressDownStaysLatchedUntilPolled)
{
    m_Button->OnPointerDown(e);
    // Unlike a click, which is gone after two steps, a press does not run out with time; the first
    // poll clears it.
    for (int i = 0; i < 50; ++i) m_Button->StepFrame(false);
    EXPECT_TRUE(m_Button->isDown());
    EXPECT_FALSE(m_Button->isDown());
}

TEST_F(SimpleWidgetsTest, DragOffAndReleaseElsewhereGivesNoClick)
{
    m_Button->OnPointerDown(e);
    EXPECT_TRUE(m_Button->IsDownState());
    m_Button->StepFrame(true);   // the mouse button came up off the button
    EXPECT_FALSE(m_Button->IsDownState());
    m_Button->OnPointerClick(e);   // no click without a held press
    m_Button->StepFrame(false);
    EXPECT_FALSE(m_Button->isPressed());
}

TEST_F(SimpleWidgetsTest, AButtonThatIsNotClickableIgnoresThePointer)
{
    m_Button->setClickable(false);
    m_Button->OnPointerDown(e);
    m_Button->OnPointerClick(e);
    m_Button->StepFrame(false);
    EXPECT_FALSE(m_Button->isDown());
    EXPECT_FALSE(m_Button->isPressed());
}

TEST_F(SimpleWidgetsTest, ToggleFlips)
{
    engine::SceneObject& o = world.CreateObject("toggle");
    auto& toggle = o.AddComponent<engine::Toggle>();
    auto& simple = o.AddComponent<SimpleToggle>();
    simple.toggle = &toggle;
    // The start state is read rather than assumed, so the test holds whichever way a new Toggle
    // begins.
    const bool before = toggle.IsOn();
    simple.Toggle();
    EXPECT_NE(toggle.IsOn(), before);
}
} // namespace

#include "engine/ui/RectTransform.hpp"
#include "ui/widgets/MenuSelectionAnimation.hpp"
#include "ui/widgets/TextContainerResize.hpp"

namespace {
class SelectionCornersTest : public engine::test::WorldTest {};

TEST_F(SelectionCornersTest, CornersJumpOutAndBackAndLiftInAFittedBox)
{
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    struct Case {
        bool inFittedBox;
        float lift;
    };
    // The two boxes differ only in the TextContainerResize, which adds 1.1 to the corners' y and
    // leaves x alone.
    for (const Case c : {Case{false, 0.0f}, Case{true, 1.1f}}) {
        engine::SceneObject& box = root.CreateChild("box");
        if (c.inFittedBox) box.AddComponent<TextContainerResize>();
        engine::SceneObject& frame = box.CreateChild("frame");
        engine::RectOf(frame).SetAnchoredPosition({0.0f, -5.0f});
        auto& anim = frame.AddComponent<MenuSelectionAnimation>();
        anim.m_TopLeft = &frame.CreateChild("tl");
        anim.m_BottomRight = &frame.CreateChild("br");
        // sin(timer) past 0 from the first step: p = 1 until the timer passes pi.
        anim.StepFrame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(engine::RectOf(*anim.m_TopLeft).AnchoredPosition().x, -1.0f);
        EXPECT_FLOAT_EQ(engine::RectOf(*anim.m_TopLeft).AnchoredPosition().y, 1.0f + c.lift);
        // Bottom right jumps the other way in x, +1 where top left has -1, and with the 8 taken
        // off it stands at -7.
        EXPECT_FLOAT_EQ(engine::RectOf(*anim.m_BottomRight).AnchoredPosition().x, 1.0f - 8.0f);
        // With the first step this makes 19 steps. A timer of 3.8 after 19 steps is 0.2 a step, so
        // pi is passed on the 16th, at 3.2.
        for (int i = 0; i < 18; ++i) anim.StepFrame(1.0f / 60.0f);   // timer 3.8: sin below 0
        EXPECT_FLOAT_EQ(engine::RectOf(*anim.m_TopLeft).AnchoredPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(engine::RectOf(*anim.m_BottomRight).AnchoredPosition().y, c.lift);
    }
}

TEST_F(SelectionCornersTest, SettingsPanelHidesOnItsCloseClick)
{
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    engine::SceneObject& panel = root.CreateChild("panel");
    auto& settings = panel.AddComponent<SettingsPanel>();
    auto& close = panel.CreateChild("close").AddComponent<SimpleButton>();
    settings.m_CloseButton = &close;
    engine::PointerEventData e{};
    close.OnPointerDown(e);
    close.OnPointerClick(e);
    // With two frames the result does not hang on whether the panel or the button is updated
    // first.
    RunFrame(1.0 / 60.0);
    RunFrame(1.0 / 60.0);
    EXPECT_FALSE(panel.ActiveSelf());
}

// A slider stepped by menu input: the change sound plays only when the value moved, and the step
// that lands on zero is silent unless the slider asks for it.
class SliderStepTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::ToneDescription t;
        t.lengthSeconds = 0.1f;
        // The clip is registered under the controller's default m_ChangeSound, so the test needs
        // to set no sound name.
        m_Sound = &world.CreateObject("Sound Manager")
                       .AddComponent<SoundManager>(
                           std::vector<SoundManager::SOUND>{{"ui_menu_cursor_move", {engine::AudioClip::Synthesize("move", t, 8000)}}},
                           std::vector<SoundManager::SOUND>{});
        engine::SceneObject& o = world.CreateObject("slider");
        m_Slider = &o.AddComponent<engine::Slider>();
        m_Step = &o.AddComponent<SliderController>();
        StepFixed(1);
    }
    SoundManager* m_Sound = nullptr;
    engine::Slider* m_Slider = nullptr;
    SliderController* m_Step = nullptr;
};

TEST_F(SliderStepTest, ChangeSoundFollowsTheValueAndTheStepToZero)
{
    struct Case {
        float from;
        bool increase;
        bool soundOnDecreaseToZero;
        float to;
        bool sounds;
    };
    // 1.0 up is clamped to 1.0 and silent because nothing moved, and so is 0.0 down even with the
    // flag on. 0.12 down gives 0.02, which is below half a step (0.05) and counts as zero, while
    // 0.2 down gives 0.1 and sounds.
    const Case cases[] = {
        {0.5f, true, true, 0.6f, true},     {1.0f, true, true, 1.0f, false},   {0.5f, false, false, 0.4f, true},
        {0.1f, false, true, 0.0f, true},    {0.1f, false, false, 0.0f, false}, {0.0f, false, true, 0.0f, false},
        {0.12f, false, false, 0.02f, false}, {0.2f, false, false, 0.1f, true},
    };
    for (const Case& c : cases) {
        // A sound left over from the last case could otherwise read as playing in a case that
        // expects silence.
        m_Sound->StopSound("ui_menu_cursor_move");
        StepFixed(10);   // past the sound's minimum gap
        // Setting the slider directly goes round the controller, so the starting value makes no
        // change sound.
        m_Slider->SetValue(c.from);
        m_Step->m_PlaySoundOnDecreaseToZero = c.soundOnDecreaseToZero;
        if (c.increase) m_Step->Increase();
        else m_Step->Decrease();
        EXPECT_NEAR(m_Slider->Value(), c.to, 1e-5f) << c.from << (c.increase ? " up" : " down");
        EXPECT_EQ(m_Sound->IsSoundPlaying("ui_menu_cursor_move"), c.sounds) << c.from << (c.increase ? " up" : " down")
                                                                             << " to zero sounds " << c.soundOnDecreaseToZero;
    }
}
} // namespace
