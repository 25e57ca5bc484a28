/*
 * Feeds made-up GPU times to DynamicResolution one step at a time and checks how the scale factor,
 * the counter that delays a rise and the renderer's width and height scales follow. Going over
 * budget lowers the factor at once, while spare time first has to build up the counter. The
 * factor, the target and the recorded timings are shared static state, so the fixture resets them
 * around each test. The last test runs real frames to check when the feature is switched on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderScale.hpp"
#include "engine/testing/WorldTest.hpp"
#include "platform/porting/DynamicResolution.hpp"

namespace {
using Tessmark::Porting::DynamicResolution;

class DynamicResolutionTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        DynamicResolution::ResetSharedState();
        engine::FrameTimings::Reset();
        dr = &world.CreateObject("manager").AddComponent<DynamicResolution>();
        DynamicResolution::SetTargetFramerate(60, 0.75f, 1.0f);
        DynamicResolution::CanUpdate = true;   // as after its first frame on a device with timings
    }
    void TearDown() override
    {
        DynamicResolution::ResetSharedState();
        engine::FrameTimings::Reset();
    }
    // One frame whose GPU took gpuMs.
    void Frame(double gpuMs)
    {
        engine::FrameTimings::RecordFrame({1.0, gpuMs, 100, 200});
        dr->Step();
    }
    DynamicResolution* dr = nullptr;
};

TEST_F(DynamicResolutionTest, OverBudgetDropsAtOnceInProportion)
{
    Frame(20.0);   // the first frame is passed over
    EXPECT_FLOAT_EQ(DynamicResolution::CurrentScaleFactor, 1.0f);
    Frame(20.0);
    // The budget is 1000 / 60 = 16.667 ms, so 20 ms is 3.333 ms over, a fifth of it, and the
    // factor falls from 1 to 0.8. The renderer then gets 0.75 + 0.25 * 0.8 = 0.95.
    EXPECT_NEAR(DynamicResolution::CurrentScaleFactor, 0.8f, 1e-5);
    EXPECT_NEAR(engine::RenderScale::WidthScale(), 0.95f, 1e-5);
    EXPECT_NEAR(engine::RenderScale::HeightScale(), 0.95f, 1e-5);
    EXPECT_EQ(dr->ScaleRaiseCounter, 0u);
}

TEST_F(DynamicResolutionTest, SteadyHeadroomRaisesAfterTheCounterWithAShareOfTheBasis)
{
    struct Case {
        double gpuMs;
        int framesToRaise;
        float raise;
    };
    // As parts of the budget the spare times are 0.28, 0.7 and 0.07. The expected raises are about
    // 7.3, 5 and 12.5 percent of these, so a smaller share is taken as the headroom grows. A
    // steady frame counts 3, and 120 of them make 360.
    for (const Case& c : {Case{12.0, 120, 0.0205625f}, Case{5.0, 120, 0.035f}, Case{15.5, 120, 0.00875f}}) {
        SetUp();
        DynamicResolution::CurrentScaleFactor = 0.5f;
        for (int i = 1; i < c.framesToRaise; ++i) Frame(c.gpuMs);
        EXPECT_FLOAT_EQ(DynamicResolution::CurrentScaleFactor, 0.5f) << c.gpuMs << " ms raised early";
        Frame(c.gpuMs);
        EXPECT_NEAR(DynamicResolution::CurrentScaleFactor, 0.5f + c.raise, 1e-5) << c.gpuMs << " ms";
        EXPECT_EQ(dr->ScaleRaiseCounter, 0u);
        const float scale = 0.75f + 0.25f * DynamicResolution::CurrentScaleFactor;
        EXPECT_NEAR(engine::RenderScale::WidthScale(), scale, 1e-5);
    }
}

TEST_F(DynamicResolutionTest, LittleHeadroomNeverRaises)
{
    DynamicResolution::CurrentScaleFactor = 0.5f;
    // 16 ms leaves 4 percent of the budget, which is too little to count, while the 7 percent left
    // at 15.5 ms does count.
    for (int i = 0; i < 2000; ++i) Frame(16.0);
    EXPECT_FLOAT_EQ(DynamicResolution::CurrentScaleFactor, 0.5f);
    EXPECT_EQ(dr->ScaleRaiseCounter, 3u) << "only the unsampled first frame counted";
}

TEST_F(DynamicResolutionTest, FallingGpuTimeCountsByTenAndRaisesAfterThirtySixFrames)
{
    DynamicResolution::CurrentScaleFactor = 0.5f;
    Frame(15.0);   // passed over: counts 3 against the empty sample
    Frame(15.0);   // the first sample: no delta yet, counts 3
    double gpu = 15.0;
    for (int i = 1; i <= 35; ++i) Frame(gpu -= 0.1);
    EXPECT_FLOAT_EQ(DynamicResolution::CurrentScaleFactor, 0.5f);
    // 3 + 3 + 35 * 10 = 356 is still short of 360; the next falling frame brings 366.
    EXPECT_EQ(dr->ScaleRaiseCounter, 356u);
    Frame(gpu -= 0.1);
    EXPECT_GT(DynamicResolution::CurrentScaleFactor, 0.5f);
}

TEST_F(DynamicResolutionTest, GrowthAboveTheHeadroomDropsByTheGrowthShare)
{
    DynamicResolution::CurrentScaleFactor = 0.5f;
    Frame(0.0);
    Frame(1000.0 / 60.0 - 5.0);
    for (int i = 0; i < 10; ++i) Frame(1000.0 / 60.0 - 5.0);
    EXPECT_GT(dr->ScaleRaiseCounter, 0u);
    Frame(1000.0 / 60.0 - 2.0);   // 3 ms more with 2 ms left
    // The growth is larger than the time left, so the factor drops although 14.667 ms is within
    // the budget: 3 / 16.667 = 0.18.
    EXPECT_NEAR(DynamicResolution::CurrentScaleFactor, 0.5f - 0.18f, 1e-5);
    EXPECT_EQ(dr->ScaleRaiseCounter, 0u);
}

TEST_F(DynamicResolutionTest, TheScaleStaysInItsRangeAndANewTargetResetsIt)
{
    Frame(0.0);
    for (int i = 0; i < 10; ++i) Frame(200.0);
    EXPECT_EQ(DynamicResolution::CurrentScaleFactor, 0.0f);
    EXPECT_NEAR(engine::RenderScale::WidthScale(), 0.75f, 1e-6);
    DynamicResolution::SetTargetFramerate(60, 0.5f, 1.0f);
    DynamicResolution::CurrentScaleFactor = 0.0f;
    // The new target put the factor back to 1, so 0 is written by hand and needs this call to
    // reach the renderer.
    dr->SetNewScale();
    EXPECT_NEAR(engine::RenderScale::WidthScale(), 0.5f, 1e-6);

    DynamicResolution::SetTargetFramerate(30);
    EXPECT_NEAR(DynamicResolution::DesiredFrameTime, 33.333, 1e-3);
    EXPECT_EQ(DynamicResolution::GetTargetFramerate(), 30.0);
    EXPECT_EQ(DynamicResolution::CurrentScaleFactor, 1.0f);
    EXPECT_EQ(engine::RenderScale::WidthScale(), 1.0f);
    Frame(30.0);   // within the 30 fps budget: no drop
    EXPECT_EQ(DynamicResolution::CurrentScaleFactor, 1.0f);
}

TEST_F(DynamicResolutionTest, ABrokenSampleCountsAsNone)
{
    Frame(0.0);
    Frame(10.0);
    engine::FrameTimings::RecordFrame({1.0, 40.0, 300, 200});   // completed before presented
    dr->Step();
    // The last good sample stays in place; 40 ms taken as real would have lowered the factor.
    EXPECT_EQ(dr->GPUFrameTime, 10.0);
    EXPECT_EQ(DynamicResolution::CurrentScaleFactor, 1.0f);
}

TEST_F(DynamicResolutionTest, ZeroTimerFrequencySwitchesItOffForGoodBeforeItsFirstFrame)
{
    struct Case {
        uint64_t cpu, gpu;
        bool enabled;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1000000000, 0, false}, Case{0, 1000000000, false},
                          Case{1000000000, 1000000000, true}}) {
        DynamicResolution::ResetSharedState();
        engine::FrameTimings::SetTimerFrequencies(c.cpu, c.gpu);
        world.CreateObject("fresh").AddComponent<DynamicResolution>();
        RunFrame(1.0 / 60.0);
        // Expected in the unsupported cases too: it tells that the first frame has run, while
        // IsEnabled() tells whether the timers can be used.
        EXPECT_TRUE(DynamicResolution::CanUpdate);
        EXPECT_EQ(DynamicResolution::IsEnabled(), c.enabled) << c.cpu << " " << c.gpu;
        EXPECT_EQ(DynamicResolution::IsSupportedOnPlatform(), c.enabled);
        // The renderer's timer queries run only while it reads them.
        EXPECT_EQ(engine::FrameTimings::GpuTimingWanted(), c.enabled);
        DynamicResolution::Disable();
        EXPECT_FALSE(engine::FrameTimings::GpuTimingWanted());
        DynamicResolution::Enable();
        EXPECT_EQ(DynamicResolution::IsEnabled(), c.enabled) << "Enable() works only where supported";
        EXPECT_EQ(engine::FrameTimings::GpuTimingWanted(), c.enabled);
    }
}
} // namespace
