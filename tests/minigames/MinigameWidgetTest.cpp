// The minigames' widgets: the timer's text, throbs, run-out and colours, the counters' texts and
// throbs, the flash and the hide fade.
#include <gtest/gtest.h>

#include <string>

#include "MinigameTestSupport.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "minigames/widgets/MinigameCounter.hpp"
#include "minigames/widgets/MinigameTimer.hpp"
#include "minigames/widgets/MinigameWidget.hpp"

namespace {
// Seconds per hand-driven update; fifty of them make one second.
constexpr float kWidgetStep = 0.02f;

class MinigameWidgetTest : public engine::test::WorldTest {
protected:
    RecordingMinigameWorld recorder;

    struct Timed {
        MinigameWidget* widget;
        MinigameTimer* timer;
    };
    // Builds a fresh object per call, so no throb, colour or shake count carries over between
    // cases. The timer is bound to its widget before Init, since the tests read the timer's output
    // from that widget. The scene object owns both components; the returned pointers are just for
    // looking.
    Timed MakeTimer()
    {
        engine::SceneObject& object = world.CreateObject("timer");
        MinigameWidget& widget = object.AddComponent<MinigameWidget>();
        MinigameTimer& timer = object.AddComponent<MinigameTimer>();
        timer.BindTo(widget);
        return {&widget, &timer};
    }
};

TEST_F(MinigameWidgetTest, TimerTextCarriesHundredthsIntoTheSeconds)
{
    struct Case {
        float seconds;
        bool hundredths;
        const char* text;
    };
    // 75.5 s splits into 1 minute, 15 seconds and 50 hundredths. 59.995 checks that the carry goes
    // on from seconds into minutes, and 0.001 that a tiny remainder still shows as one hundredth
    // instead of reading as run out.
    const Case cases[] = {
        {75.5f, true, "01:15:50"},
        {9.999f, true, "00:10:00"},   // a fraction above 0.99 is a whole second, never ":100"
        {59.995f, true, "01:00:00"},
        {12.3f, true, "00:12:30"},
        {0.001f, true, "00:00:01"},
        {75.5f, false, "01:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MinigameTimer::Format(c.seconds, c.hundredths), c.text);
    }
    // A timer stepped down many times keeps reading whole hundredths.
    Timed t = MakeTimer();
    t.timer->Init(13.0f, {});
    // 35 steps of 0.02 s take 0.7 s off 13, leaving 12.3. Repeated float subtraction drifts
    // slightly, and the text must not show that as 29 or 31 hundredths.
    for (int i = 0; i < 35; ++i) t.timer->OnFixedUpdate(kWidgetStep);
    EXPECT_EQ(t.widget->Text(), "00:12:30");
}

TEST_F(MinigameWidgetTest, TimerThrobsOverTheLastTenSecondsAndRunsOutOnce)
{
    struct Case {
        float from, to;
        bool throbs;
    };
    // A throb is expected when the setting passes a whole second within the last ten: 10.02 to
    // 9.98 passes 10, and 3.01 to 2.99 passes 3. 10.5 to 10.02 stays above ten, and 5.5 to 5.3
    // passes no whole second.
    const Case cases[] = {{10.02f, 9.98f, true}, {10.5f, 10.02f, false}, {5.5f, 5.3f, false}, {3.01f, 2.99f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Timed t = MakeTimer();
        t.timer->Init(c.from, {});
        t.widget->StepFrame(1.0f);   // any throb of the first setting is over
        t.timer->SetTimerSeconds(c.to);
        EXPECT_EQ(t.widget->IsThrobbing(), c.throbs);
    }
    Timed t = MakeTimer();
    int calls = 0;
    t.timer->Init(0.05f, [&] { ++calls; });
    // 0.05 s is used up on the third step, so the other seven check that the callback and the
    // shake do not repeat.
    for (int i = 0; i < 10; ++i) t.timer->OnFixedUpdate(kWidgetStep);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.widget->ShakeCount(), 1);
    EXPECT_EQ(t.widget->Text(), "00:00:00");
    t.timer->ApplyPenalty(1.0f);
    EXPECT_EQ(calls, 1) << "a run-out timer ignores later settings";
}

TEST_F(MinigameWidgetTest, TimerPenaltiesColoursAndPanning)
{
    Timed t = MakeTimer();
    int calls = 0;
    t.timer->Init(40.0f, [&] { ++calls; });
    EXPECT_EQ(t.widget->CurrentColor(), engine::Color::White());
    t.timer->SetTimerSeconds(30.0f);
    EXPECT_FLOAT_EQ(t.widget->CurrentColor().g, 235.0f / 255.0f) << "yellow at 30 s";
    t.timer->SetTimerSeconds(10.0f);
    EXPECT_EQ(t.widget->CurrentColor(), MinigameWidget::GetPenaltyColor()) << "red at 10 s";
    // The timer learns of the pan through the installed recorder, so the fixture's recorder has to
    // be alive while it updates.
    recorder.panning = true;
    t.timer->OnFixedUpdate(kWidgetStep);
    EXPECT_FLOAT_EQ(t.timer->TimerSeconds(), 10.0f) << "stands still while the camera pans";
    recorder.panning = false;
    t.timer->Stop();
    // Stop comes first to separate the two halves of a penalty: the time is left at 10 s, yet the
    // widget effects still run.
    t.timer->ApplyPenalty(3.0f);
    EXPECT_FLOAT_EQ(t.timer->TimerSeconds(), 10.0f) << "a stopped timer keeps its time";
    EXPECT_TRUE(t.widget->IsThrobbing() && t.widget->IsBlinking()) << "but still shows the penalty";
    EXPECT_EQ(t.widget->FlashColourTimerFrames(), 1);

    Timed big = MakeTimer();
    big.timer->Init(2.0f, [&] { ++calls; });
    // 2 s less 5 s would be below zero, and the end must come inside this call, without an update.
    // The count is shared with the first timer, which was stopped at 10 s and never ran its
    // callback, so the single call belongs to this one.
    big.timer->ApplyPenalty(5.0f);
    EXPECT_EQ(calls, 1) << "a penalty past the time left ends it at once";
    EXPECT_EQ(big.widget->ShakeCount(), 1);
}

TEST_F(MinigameWidgetTest, WidgetFlashThrobBlinkAndHide)
{
    engine::SceneObject& object = world.CreateObject("widget");
    MinigameWidget& widget = object.AddComponent<MinigameWidget>();
    FadeAlpha& fade = object.AddComponent<FadeAlpha>();
    // The widget is assembled in code, so its fade handle is set by hand; the hide at the end of
    // the test works through it.
    widget.fadeAlpha = engine::Handle<FadeAlpha>(&fade);

    // Setting the limit does not start a flash, so the counter still reads 0. After PenaltyEffect,
    // a limit of 21 gives 20 steps: the colour holds through the 19th and is white again after the
    // 20th.
    widget.SetFlashColourTimerFrames(21);
    EXPECT_EQ(widget.FlashColourTimerFrames(), 0);
    widget.PenaltyEffect();
    for (int i = 0; i < 19; ++i) widget.OnFixedUpdate(kWidgetStep);
    EXPECT_EQ(widget.CurrentColor(), MinigameWidget::GetPenaltyColor()) << "red for 20 of the owner's steps";
    widget.OnFixedUpdate(kWidgetStep);
    EXPECT_EQ(widget.FlashColourTimerFrames(), 0);
    EXPECT_EQ(widget.CurrentColor(), engine::Color::White());

    // A throb lasts pi/10 s; a blink about a second and ends visible.
    widget.Throb();
    // The frame steps add up: 0.3 s is just short of pi/10 (about 0.314), 0.32 s is past it, and
    // the last 0.7 s brings the total to 1.02 s, when the blink is over too.
    widget.StepFrame(0.3f);
    EXPECT_TRUE(widget.IsThrobbing());
    widget.StepFrame(0.02f);
    EXPECT_FALSE(widget.IsThrobbing());
    EXPECT_TRUE(widget.IsBlinking());
    widget.StepFrame(0.7f);
    EXPECT_FALSE(widget.IsBlinking());

    // Hidden while half faded in: the fade out takes alpha x hideTime.
    widget.SetState(MinigameWidget::STATE::SHOW);
    fade.SetCurAlpha(0.5f);
    widget.Remove(false);
    EXPECT_EQ(widget.State(), MinigameWidget::STATE::HIDE);
    EXPECT_TRUE(fade.IsFading());
    // From alpha 0.5 the fade needs half of hideTime, so a full hideTime is more than enough. The
    // world step after it comes before the lookup, so the object has had a step in which to be
    // removed.
    widget.StepFrame(widget.hideTime);
    StepFixed();
    EXPECT_EQ(world.ActiveScene().Find("widget"), nullptr) << "destroyed once hidden";
}

TEST_F(MinigameWidgetTest, CountersShowTheirTextAndThrobOnlyGoingUp)
{
    engine::SceneObject& object = world.CreateObject("counter");
    MinigameWidget& widget = object.AddComponent<MinigameWidget>();
    MinigameCounterWithLimit& limited = object.AddComponent<MinigameCounterWithLimit>();
    // Both counters write to the same widget, so its text is that of whichever counter was set
    // last.
    limited.widget = engine::Handle<MinigameWidget>(&widget);
    MinigameCounter& plain = object.AddComponent<MinigameCounter>();
    plain.widget = engine::Handle<MinigameWidget>(&widget);
    struct Step {
        bool withLimit;
        int count, limit;
        const char* text;
        bool throbs;
    };
    // The rows run in order and depend on each other, as a throb compares with that counter's
    // previous count: 3 follows 12 and stays still, 4 follows 3 and throbs. A limit of -1 selects
    // SetCount, which must still show the 10 from the row before. The limited counter pads to two
    // digits, the plain one does not.
    const Step steps[] = {
        {true, 12, 8, "12/08", true},
        {true, 3, 10, "03/10", false},   // going down: no throb
        {true, 4, -1, "04/10", true},    // SetCount keeps the last limit
        {false, 7, 0, "7", true},
        {false, 2, 0, "2", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // A whole second ends the throb of the previous row, so the check below sees just this
        // row's effect.
        widget.StepFrame(1.0f);
        if (s.withLimit && s.limit >= 0) limited.SetCountAndLimit(s.count, s.limit);
        else if (s.withLimit) limited.SetCount(s.count);
        else plain.SetCount(s.count);
        EXPECT_EQ(widget.Text(), s.text);
        EXPECT_EQ(widget.IsThrobbing(), s.throbs);
    }
}

} // namespace
