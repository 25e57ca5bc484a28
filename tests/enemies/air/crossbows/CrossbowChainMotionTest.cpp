/*
 * Checks the arithmetic of the crossbows' motion on plain objects, with no world or level behind
 * it. Four pieces are driven step by step: the anchor's lag behind the camera, the firing cycle,
 * the laying of the chain tiles and the slide of a crossbow in and out. The anchor and slide tests
 * feed the returned y back in as the next input. The cycle and the laying keep their own progress
 * and report what each step brought.
 */
#include "enemies/air/crossbows/CrossbowChainMotion.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kCrossbowChainStep = 0.02f;
}  // namespace

TEST(CrossbowChainAnchor, WaitsFourStepsThenFollowsWithinLimits)
{
    CrossbowAnchorLag lag(-1000.0f, 1000.0f, 0.0f);
    float y = 0.0f;
    for (int i = 0; i < 3; ++i) {
        y = lag.Step(y, -400.0f, true, false, kCrossbowChainStep).y;
        EXPECT_FLOAT_EQ(y, 0.0f) << "step " << i;
    }
    y = lag.Step(y, -400.0f, true, false, kCrossbowChainStep).y;
    // 0.1 of 400 is 40: held to 5.5.
    EXPECT_FLOAT_EQ(y, -5.5f);
    // Near the camera the blend itself is smaller than the limit.
    for (int i = 0; i < 400; ++i) y = lag.Step(y, -400.0f, true, false, kCrossbowChainStep).y;
    EXPECT_NEAR(y, -400.0f, 1.0f);
}

TEST(CrossbowChainAnchor, SinksAtMost21WhileDiggingDownAnd55ThreeStepsAfter)
{
    CrossbowAnchorLag lag(-5000.0f, 1000.0f, 0.0f);
    float y = 0.0f;
    float camera = 0.0f;
    // The camera drops 480 in these 60 steps while the anchor may sink at most 60 * 2.1 = 126. At
    // least 354 is left, and a tenth of that is over both limits, so the drops measured below show
    // the limit and not the blend.
    for (int i = 0; i < 60; ++i) {
        camera -= 8.0f;
        const float before = y;
        y = lag.Step(y, camera, false, true, kCrossbowChainStep).y;
        EXPECT_LE(before - y, 2.1f + 1e-4f) << "step " << i;
    }
    // The digging hold lasts three more steps, then the full limit returns.
    float drops[5];
    for (float& drop : drops) {
        const float before = y;
        y = lag.Step(y, camera, false, false, kCrossbowChainStep).y;
        drop = before - y;
    }
    EXPECT_NEAR(drops[0], 2.1f, 1e-4f);
    EXPECT_NEAR(drops[1], 2.1f, 1e-4f);
    EXPECT_NEAR(drops[2], 5.5f, 1e-4f);
}

TEST(CrossbowChainAnchor, RisesOnlyWhileTheHeroStandsOnGround)
{
    CrossbowAnchorLag lag(-1000.0f, 1000.0f, 0.0f);
    float y = 0.0f;
    for (int i = 0; i < 20; ++i) y = lag.Step(y, 300.0f, false, false, kCrossbowChainStep).y;
    EXPECT_FLOAT_EQ(y, 0.0f);
    // Airborne steps must not count towards the four-step wait, or the anchor could jump up on the
    // first grounded step.
    EXPECT_EQ(lag.StepsWantingToMove(), 0);
    for (int i = 0; i < 4; ++i) y = lag.Step(y, 300.0f, true, false, kCrossbowChainStep).y;
    EXPECT_GT(y, 0.0f);
}

TEST(CrossbowChainAnchor, SmallCameraMovesAreIgnoredUntilTheAnchorMoves)
{
    CrossbowAnchorLag lag(-1000.0f, 1000.0f, 0.0f);
    float y = 0.0f;
    // Ten steps are well past the four-step wait, so it is the small distance of 5 that holds the
    // anchor.
    for (int i = 0; i < 10; ++i) y = lag.Step(y, -5.0f, true, false, kCrossbowChainStep).y;
    EXPECT_FLOAT_EQ(y, 0.0f);
}

TEST(CrossbowChainAnchor, ShakesOncePerEndReached)
{
    CrossbowAnchorLag lag(-20.0f, 1000.0f, 0.0f);
    float y = 0.0f;
    int shakes = 0;
    for (int i = 0; i < 100; ++i) {
        const CrossbowAnchorLag::Result r = lag.Step(y, -500.0f, true, false, kCrossbowChainStep);
        y = r.y;
        shakes += r.shake ? 1 : 0;
    }
    // The camera is far below the range, so the anchor must end exactly on the lower bound.
    // Resting there for the remaining steps must not raise the shake flag again.
    EXPECT_FLOAT_EQ(y, -20.0f);
    EXPECT_EQ(shakes, 1);
}

TEST(CrossbowChainAnchor, InvertedRangePinsTheAnchorAtItsMiddle)
{
    // The lower bound 100 is above the upper bound 60; the middle is (100 + 60) / 2 = 80.
    CrossbowAnchorLag lag(100.0f, 60.0f, 80.0f);
    float y = 80.0f;
    for (int i = 0; i < 20; ++i) y = lag.Step(y, -500.0f, true, false, kCrossbowChainStep).y;
    EXPECT_FLOAT_EQ(y, 80.0f);
}

TEST(CrossbowChainCycle, FirstVolleyShowsAt870AndFires30Later)
{
    struct Case { bool harder; int show; int fire; };
    const Case cases[] = {{false, 870, 900}, {true, 270, 300}};
    for (const Case& c : cases) {
        CrossbowCycle cycle;
        cycle.Enable(c.harder);
        // Enabling starts the timer 150 short of the volley: at 750 of 900, or at 150 of 300 for
        // the harder cycle. The show then comes on step 120 and the shot on step 150, which also
        // sets the timer to 0.
        EXPECT_EQ(cycle.Timer(), c.fire - 150);
        int step = 0;
        int shownAt = -1;
        int firedAt = -1;
        while (firedAt < 0 && step < 2000) {
            ++step;
            const CrossbowCycle::Action a = cycle.Step(true, true);
            if (a == CrossbowCycle::Action::SHOW) shownAt = cycle.Timer();
            if (a == CrossbowCycle::Action::SHOOT) firedAt = step;
        }
        EXPECT_EQ(shownAt, c.show);
        EXPECT_EQ(firedAt, 150);
        EXPECT_EQ(cycle.Timer(), 0);
    }
}

TEST(CrossbowChainCycle, OutOfRangeOrBusyRetries20StepsLaterWithoutShowingAgain)
{
    CrossbowCycle cycle;
    cycle.Enable(false);
    // Step 150 brings the timer to 900, but the shot is refused and the timer drops to 880. That
    // is past the show point of 870, so the next 19 steps give NONE and the twentieth reaches 900
    // again.
    for (int i = 0; i < 150; ++i) EXPECT_NE(cycle.Step(false, true), CrossbowCycle::Action::SHOOT);
    EXPECT_EQ(cycle.Timer(), 880);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(cycle.Step(true, false), CrossbowCycle::Action::NONE);
    EXPECT_EQ(cycle.Step(true, true), CrossbowCycle::Action::SHOOT);
}

TEST(CrossbowChainCycle, HeldAtHalfAndFirstTimerOnlyOnce)
{
    CrossbowCycle cycle;
    cycle.Enable(false);
    cycle.Hold();
    EXPECT_EQ(cycle.Timer(), 450);
    // Back in an ordinary level the crossbows show 420 steps later.
    int steps = 0;
    while (cycle.Step(true, true) != CrossbowCycle::Action::SHOW) ++steps;
    // The loop ends before counting the step that returned SHOW, hence the + 1: 450 + 420 = 870.
    EXPECT_EQ(steps + 1, 420);
    cycle.Enable(true);   // a later enabling keeps the running timer
    EXPECT_EQ(cycle.Timer(), 870);
    EXPECT_EQ(cycle.Frequency(), 300);
    cycle.Hold();
    EXPECT_EQ(cycle.Timer(), 150);
}

TEST(CrossbowChainLayingTest, TwentyFiveTilesPerSideInSevenEvenSteps)
{
    for (bool fromTop : {true, false}) {
        CrossbowChainLaying laying;
        laying.Begin(fromTop);
        int laid = 0;
        int layingSteps = 0;
        int expectedNext = 0;
        for (int timer = 1; timer < 40; ++timer) {
            const CrossbowChainLaying::Batch b = laying.Step(timer);
            // An empty batch has first above last. Most even timers in this range bring one, as
            // the 25 tiles are all laid in seven steps.
            if (b.first > b.last) continue;
            EXPECT_EQ(timer % 2, 0);
            EXPECT_EQ(b.first, expectedNext);
            expectedNext = b.last + 1;
            laid += b.last - b.first + 1;
            ++layingSteps;
        }
        EXPECT_EQ(laid, 25);
        EXPECT_EQ(layingSteps, 7);
        EXPECT_TRUE(laying.AreChainsCreated());
        EXPECT_FALSE(laying.IsLaying());
        // Tiles are 16 apart. From the top, tile 0 sits on the chain end and tile 24 is 24 * 16 =
        // 384 below it; from the bottom, tile 0 already sits 16 up, so tile 24 is at 25 * 16 =
        // 400.
        EXPECT_FLOAT_EQ(laying.OffsetOf(24), fromTop ? -384.0f : 400.0f);
        EXPECT_FLOAT_EQ(laying.OffsetOf(0), fromTop ? 0.0f : 16.0f);
    }
}

TEST(CrossbowChainSlide, HideWaitsFiftyStepsThenSpeedsUpToTenAwayFromTheView)
{
    for (int index : {0, 1, 2, 3}) {
        CrossbowSlide slide(index, 0.0f);
        slide.BeginHide();
        float y = 0.0f;
        for (int i = 0; i < 49; ++i) y = slide.HideStep(y);
        EXPECT_FLOAT_EQ(y, 0.0f);
        y = slide.HideStep(y);
        const float sign = index <= 1 ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(y, sign * 2.2f);
        float before = y;
        for (int i = 0; i < 60; ++i) {
            before = y;
            y = slide.HideStep(y);
        }
        EXPECT_FLOAT_EQ((y - before) * sign, 10.0f);
    }
}

TEST(CrossbowChainSlide, ShowJumpsFromFarOffScreenThenSettlesHome)
{
    const CrossbowSlide top(0, 108.0f);
    const CrossbowSlide bottom(3, -108.0f);
    // The entry is brought in to 64 beyond home on the crossbow's own side: 108 + 64 = 172. With
    // false the given y is kept.
    EXPECT_FLOAT_EQ(top.ShowEntry(900.0f, true), 172.0f);
    EXPECT_FLOAT_EQ(bottom.ShowEntry(-900.0f, true), -172.0f);
    EXPECT_FLOAT_EQ(top.ShowEntry(150.0f, false), 150.0f);

    float y = 172.0f;
    bool arrived = false;
    int steps = 0;
    while (!arrived && steps < 200) {
        y = top.ShowStep(y, arrived);
        ++steps;
    }
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(y, 108.0f, 0.1f);
    // 64 * 0.8^n below 0.1 first at n = 29.
    EXPECT_EQ(steps, 29);
}
