/*
 * Tests the poison pulse and the low health outline, along with the counter that turns elapsed
 * time into 60 counts a second. Pulse phase, alpha and type, and the outline's timer, are static,
 * so the pips move in step however many there are. The direct tests feed counts to UpdatePulse or
 * Advance by hand, while the bar tests drive the same code through OnUpdate and OnFixedUpdate.
 * Because that static state carries over from one test to the next, it has to be reset around each
 * test that moves it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "player/health/HealthBar.hpp"
#include "player/health/HealthPipPulse.hpp"
#include "stage/StageController.hpp"

namespace {

using PULSE_TYPE = HealthPipPulse::PULSE_TYPE;
using PULSE_STATE = HealthPipPulse::PULSE_STATE;

class HealthPipPulseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HealthPipPulse::ResetShared(0);
        HealthPipLowHealthFlash::ResetShared();
    }
    void TearDown() override
    {
        HealthPipPulse::ResetShared(0);
        HealthPipLowHealthFlash::ResetShared();
        StageController::SetHealth(StageController::kStartHealth);
    }
};

TEST_F(HealthPipPulseTest, OneEventPerCycleHoweverManyPips)
{
    for (int pipCount : {1, 4, 23}) {
        SCOPED_TRACE(pipCount);
        // Without this, a pass would start in the middle of the cycle the previous pass left
        // behind.
        HealthPipPulse::ResetShared(0);
        std::vector<HealthPipPulse> pulses(static_cast<size_t>(pipCount));
        int events = 0;
        engine::ScopedEventHandler<PULSE_TYPE> handler(HealthPipPulse::OnPulseEvent, [&](PULSE_TYPE t) {
            EXPECT_EQ(t, PULSE_TYPE::POISON);
            ++events;
        });
        for (auto& p : pulses) {
            p.SetShouldBeActive(true, 0);
            p.SetPulseType(PULSE_TYPE::POISON);
        }
        HealthPipPulse::UpdateState(PULSE_STATE::PULSE, 0);
        // 198 counts are three cycles of 66. The pips all get the same count in turn, and just one
        // of those calls per cycle may raise the event, so 23 pips still give 3 events.
        for (int counter = 0; counter < 66 * 3; ++counter) {
            for (auto& p : pulses) p.UpdatePulse(counter);
        }
        EXPECT_EQ(events, 3);
    }
}

TEST_F(HealthPipPulseTest, FadeInHoldAndFadeOut)
{
    HealthPipPulse pulse;
    pulse.SetShouldBeActive(true, 0);
    HealthPipPulse::UpdateState(PULSE_STATE::PULSE, 0);
    struct Case { int count; float alpha; };
    // Alpha climbs 0.04 a count to 0.6 at count 14, holds through 32, then falls by 0.04: count 40
    // gives 0.6 - 8 * 0.04 = 0.28. It goes one step below zero at 48 and rests there until count
    // 66 opens the next cycle at 0.04.
    const Case cases[] = {{0, 0.04f}, {7, 0.32f}, {14, 0.6f}, {15, 0.6f}, {32, 0.6f}, {33, 0.56f},
                          {40, 0.28f}, {47, 0.0f}, {48, -0.04f}, {60, -0.04f}, {66, 0.04f}};
    int counter = 0;
    for (const Case& c : cases) {
        // The counter carries on between cases, so no count is skipped or fed twice on the way to
        // the next one.
        for (; counter <= c.count; ++counter) pulse.UpdatePulse(counter);
        EXPECT_NEAR(pulse.m_OverlayAlpha, c.alpha, 1e-5f) << c.count;
    }
}

TEST_F(HealthPipPulseTest, SwitchingOffMidCycleFinishesTheCycle)
{
    HealthPipPulse pulse;
    pulse.SetShouldBeActive(true, 0);
    HealthPipPulse::UpdateState(PULSE_STATE::PULSE, 0);
    int counter = 0;
    for (; counter <= 20; ++counter) pulse.UpdatePulse(counter);
    // The loop left the counter at 21, inside the hold at 0.6. Switching off here, for both the
    // pip and the shared state, must not cut the pulse short.
    pulse.SetShouldBeActive(false, counter);
    HealthPipPulse::UpdateState(PULSE_STATE::NONE, counter);
    EXPECT_TRUE(pulse.m_Active);   // still holding its alpha
    for (; counter <= 48; ++counter) pulse.UpdatePulse(counter);
    EXPECT_TRUE(pulse.m_Active);
    pulse.UpdatePulse(counter++);   // 49: the cycle is over
    EXPECT_EQ(HealthPipPulse::curAlpha, 0.0f);
    // The shared alpha reached zero in the update before; the pulse goes inactive one update
    // later.
    pulse.UpdatePulse(counter++);
    EXPECT_FALSE(pulse.m_Active);
    // On again while transparent: a fresh cycle from now.
    pulse.SetShouldBeActive(true, counter);
    HealthPipPulse::UpdateState(PULSE_STATE::PULSE, counter);
    EXPECT_EQ(HealthPipPulse::startTime, counter);
    // The cycle is measured from startTime, so this update counts as 0 of the new cycle and gives
    // the first step of 0.04.
    pulse.UpdatePulse(counter);
    EXPECT_NEAR(pulse.m_OverlayAlpha, 0.04f, 1e-6f);
}

TEST_F(HealthPipPulseTest, PoisonedBarPulsesItsPips)
{
    HealthBar bar;
    bar.UpdateNumberOfPips(4, 0, true, 0);
    int events = 0;
    engine::ScopedEventHandler<PULSE_TYPE> handler(HealthPipPulse::OnPulseEvent, [&](PULSE_TYPE) { ++events; });
    bar.TogglePoisonEffect(true);   // the bar wears POISON while the effect is on
    // The product is worked out in integers from the left: 396 / 5 gives 79 steps, which is 1.58 s
    // or about 94 counts. That is more than one cycle of 66 and less than two, so the second event
    // has to come before its cycle ends.
    for (int i = 0; i < 66 * 2 * 3 / 5; ++i) {   // 2.2 s of 50 steps a second, clock at 60
        bar.OnUpdate(0.02f, false);
        bar.OnFixedUpdate(0.02f);
    }
    EXPECT_EQ(events, 2);
    EXPECT_EQ(HealthPipPulse::GetPulseType(), PULSE_TYPE::POISON);
}

TEST_F(HealthPipPulseTest, LowHealthAlphasOverOneCycle)
{
    HealthPipLowHealthFlash flash;
    HealthPipLowHealthFlash::Context c;
    c.health = 2;
    EXPECT_EQ(flash.TotalFlashTime(), 32);
    struct Case { int timer; float alpha; };
    const Case cases[] = {{1, 0.0f}, {2, 0.4f}, {3, 0.4f}, {4, 0.8f}, {6, 1.0f}, {16, 1.0f}, {17, 0.8f},
                          {19, 0.4f}, {21, 0.0f}, {31, 0.0f}, {34, 0.4f}};
    int counter = 0;
    for (const Case& k : cases) {
        // The counter test forces at least one Advance. The timer wraps after 32, so the case at
        // 34 is looked for as 2 in the next cycle and must give the same 0.4.
        while (HealthPipLowHealthFlash::lowHealthFlashTimer != k.timer % 32 || counter == 0) {
            flash.Advance(++counter, c);
            // Ends the search if the timer never reaches the wanted value, so a broken timer fails
            // the check instead of hanging the test.
            if (counter > 200) break;
        }
        EXPECT_FLOAT_EQ(flash.Alpha(), k.alpha) << k.timer;
    }
}

TEST_F(HealthPipPulseTest, WhenTheOutlineFlashes)
{
    struct Case { const char* name; int health; bool small, shrinking, invisible, shells, flashes; };
    // The outline flashes from 1 to 2 units of health, or at 1 unit alone when the hero is small
    // or wears shells. Zero health, shrinking and invisibility each rule it out. The shrinking row
    // differs from "small at one" by that one flag.
    const Case cases[] = {
        {"one pip", 2, false, false, false, false, true},
        {"half a pip", 1, false, false, false, false, true},
        {"a pip and a half", 3, false, false, false, false, false},
        {"dead", 0, false, false, false, false, false},
        {"small at one", 1, true, false, false, false, true},
        {"small at two", 2, true, false, false, false, false},
        {"shrinking", 1, true, true, false, false, false},
        {"invisible", 1, false, false, true, false, false},
        {"shells at two", 2, false, false, false, true, false},
        {"shells at one", 1, false, false, false, true, true},
    };
    for (const Case& k : cases) {
        HealthPipLowHealthFlash::Context c;
        c.health = k.health;
        c.heroSmall = k.small;
        c.heroShrinking = k.shrinking;
        c.invisible = k.invisible;
        c.beetleShells = k.shells;
        EXPECT_EQ(HealthPipLowHealthFlash::IsFlashing(c), k.flashes) << k.name;
    }
}

TEST_F(HealthPipPulseTest, OutlinesOnTheBarHoldWhilePausedAndSkipTheBoss)
{
    HealthBar bar;
    bar.UpdateNumberOfPips(4, 0, true, 0);
    StageController::SetHealth(2);
    bar.UpdatePipSprites(-1);
    for (int i = 0; i < 6; ++i) bar.OnUpdate(1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ(bar.PipAt(0)->lowHealth.Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(bar.PipAt(3)->lowHealth.Alpha(), 1.0f);   // all pips flash together
    // Fifteen frames are chosen to tell: had the timer run on from 6 it would stand at 21, where
    // alpha is 0 instead of 1.
    for (int i = 0; i < 15; ++i) bar.OnUpdate(1.0f / 60.0f, true);
    EXPECT_EQ(HealthPipLowHealthFlash::lowHealthFlashTimer, 6);
    EXPECT_FLOAT_EQ(bar.PipAt(0)->lowHealth.Alpha(), 1.0f);
    // Small pips flash at one unit only.
    bar.ChangeToSmallPips();
    EXPECT_EQ(StageController::Health(), 1);
    bar.OnUpdate(1.0f / 60.0f, false);
    // One unit is still low health for small pips, so the timer goes on from 6 instead of starting
    // again.
    EXPECT_EQ(HealthPipLowHealthFlash::lowHealthFlashTimer, 7);

    HealthBar boss;
    // Set before the pips are made, so that they are built as boss pips.
    boss.m_IsPlayer = false;
    boss.UpdateNumberOfPips(3, 0, true, 0);
    EXPECT_TRUE(boss.PipAt(0)->lowHealth.IsBoss());
}

TEST(SixtyFPSCounterTest, SixtyCountsPerRealSecond)
{
    SixtyFPSCounter counter;
    // Sixty float additions of 1/60 need not sum to exactly 1, yet no count may be lost to
    // rounding. Negative time, tried last, leaves the count where it was.
    for (int i = 0; i < 60; ++i) counter.Advance(1.0f / 60.0f);
    EXPECT_EQ(counter.Count(), 60);
    counter.Advance(0.5f);
    EXPECT_EQ(counter.Count(), 90);
    counter.Advance(-1.0f);
    EXPECT_EQ(counter.Count(), 90);
}

} // namespace

namespace {

TEST(HealthPipWidgetTest, OutlineTypeFollowsTheBar)
{
    using OT = HealthPipLowHealthFlash::OVERLAY_TYPE;
    using P = HealthBar::PROPERTY;
    struct Case { const char* name; int units; int health; P property; bool hidden; OT pip0, pip3; };
    // Pip 3 is empty in the "big" and "shells" cases, but only shells have an outline of their own
    // for an empty pip.
    const Case cases[] = {
        {"normal", 2, 8, P::NONE, false, OT::NORMAL, OT::NORMAL},
        {"small", 1, 4, P::NONE, false, OT::SMALL, OT::SMALL},
        {"big", 3, 4, P::NONE, false, OT::BIG, OT::BIG},
        {"shells", 2, 3, P::SHELL, false, OT::BEETLE_VERAVA, OT::BEETLE_VERAVA_EMPTY},
        {"invisible", 2, 8, P::INVISIBLE, false, OT::NONE, OT::NONE},
        {"tears shake", 2, 1, P::BLOCK_DEATH, false, OT::NONE, OT::NONE},
        {"hidden until its pop", 2, 8, P::NONE, true, OT::NONE, OT::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HealthBar bar;
        bar.m_CurHealthPerPip = c.units;
        bar.UpdateNumberOfPips(4, 0, true, 0);
        StageController::SetHealth(c.health);
        if (c.property != P::NONE) bar.SetProperty(c.property);
        bar.UpdatePlayerPipGraphics();
        for (int i : {0, 3}) {
            // Hidden after the graphics were updated, so SetProperty on the pip has to clear its
            // outline and fill by itself.
            if (c.hidden) bar.PipAt(i)->SetProperty(HealthPipBase::PIP_PROPERTY::NO_GRAPHICS);
        }
        EXPECT_EQ(bar.PipAt(0)->lowHealth.OverlayType(), c.pip0);
        EXPECT_EQ(bar.PipAt(3)->lowHealth.OverlayType(), c.pip3);
        // The fill shows on a plain bar alone; shells, invisibility and the tears shake each take
        // it away.
        EXPECT_EQ(bar.PipAt(0)->m_FillShown, c.property == P::NONE && !c.hidden);
    }
    // There is no fixture here to restore the static health, so it is done by hand.
    StageController::SetHealth(StageController::kStartHealth);
}

TEST(HealthPipWidgetTest, PoisonPulseStopsForHiddenPipsAndTheTearsShake)
{
    HealthPipPulse::ResetShared(0);
    HealthBar bar;
    bar.UpdateNumberOfPips(3, 0, true, 0);
    bar.SetProperty(HealthBar::PROPERTY::POISON);
    EXPECT_TRUE(bar.PipAt(0)->pulse->ShouldBeActive());
    EXPECT_EQ(HealthPipPulse::curState, HealthPipPulse::PULSE_STATE::PULSE);
    // Hiding one pip stops that pip's own pulse. Pip 0 keeps pulsing until the bar itself changes
    // to BLOCK_DEATH.
    bar.PipAt(1)->SetProperty(HealthPipBase::PIP_PROPERTY::NO_GRAPHICS);
    EXPECT_FALSE(bar.PipAt(1)->pulse->ShouldBeActive());
    bar.SetProperty(HealthBar::PROPERTY::BLOCK_DEATH);
    EXPECT_FALSE(bar.PipAt(0)->pulse->ShouldBeActive());
    HealthPipPulse::ResetShared(0);
}

} // namespace
