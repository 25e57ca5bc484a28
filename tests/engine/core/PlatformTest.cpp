/*
 * Checks small engine services on their own: platform names, startup hooks, resource overrides,
 * frame timings, colour gradients and value curves. Several of them keep static state that
 * outlives a test, so these tests measure against a starting count, remove their override or call
 * Reset. The gradient and curve tests work on local values and share nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Gradient.hpp"
#include "engine/core/Platform.hpp"

namespace {
using namespace engine;

TEST(RuntimePlatformTest, NamesRoundTripAndUnknownNamesAreRefused)
{
    for (RuntimePlatform p : {RuntimePlatform::LINUX_PLAYER, RuntimePlatform::WINDOWS_PLAYER, RuntimePlatform::PS5,
                              RuntimePlatform::GAMECORE_XBOX_SERIES, RuntimePlatform::SWITCH}) {
        // The result can be compared with a platform and also tested as a bool, so a failed lookup
        // is distinct from every platform value.
        ASSERT_EQ(Platform::FromName(Platform::Name(p)), p) << Platform::Name(p);
    }
    EXPECT_FALSE(Platform::FromName("linuxplayer"));
    EXPECT_FALSE(Platform::FromName(""));
#if defined(__linux__)
    EXPECT_EQ(Platform::Running(), RuntimePlatform::LINUX_PLAYER);
#endif
}

TEST(StartupHooksTest, EachMomentRunsEveryLibraryInJoiningOrder)
{
    std::vector<std::string> calls;
    // The hook list is shared by the whole process, so the count is compared with what was there
    // before.
    const int before = StartupHooks::Count();
    StartupHooks::Add({[&] { calls.push_back("a splash"); }, [&] { calls.push_back("a first"); }, {}});
    // A library may leave a moment empty; here the middle hook is missing and is passed over when
    // that moment runs.
    StartupHooks::Add({[&] { calls.push_back("b splash"); }, {}, [&] { calls.push_back("b after"); }});
    EXPECT_EQ(StartupHooks::Count(), before + 2);
    StartupHooks::RunBeforeSplashScreen();
    StartupHooks::RunBeforeFirstSceneLoaded();
    StartupHooks::RunAfterFirstSceneLoaded();
    // The order is by moment first and by joining second: both splash hooks run before the
    // first-scene hook of a.
    EXPECT_EQ(calls, (std::vector<std::string>{"a splash", "b splash", "a first", "b after"}));
}

TEST(ResourcesTest, OverridePointsOneNameElsewhereUntilRemoved)
{
    EXPECT_EQ(Resources::File("Thing", "dir/thing.json"), Paths::DataPath() / "dir/thing.json");
    Resources::SetOverride("Thing", "/tmp/other.json");
    EXPECT_EQ(Resources::File("Thing", "dir/thing.json"), std::filesystem::path("/tmp/other.json"));
    EXPECT_EQ(Resources::File("Other", "o.json"), Paths::DataPath() / "o.json");
    // An empty path takes the override away, and the name falls back to the default under the data
    // path.
    Resources::SetOverride("Thing", {});
    EXPECT_EQ(Resources::File("Thing", "dir/thing.json"), Paths::DataPath() / "dir/thing.json");
}

TEST(FrameTimingsTest, ZeroFrequenciesUntilASourceSetsThemAndCaptureLatches)
{
    FrameTimings::Reset();
    EXPECT_EQ(FrameTimings::CpuTimerFrequency(), 0u);
    EXPECT_EQ(FrameTimings::GpuTimerFrequency(), 0u);
    FrameTiming out;
    FrameTimings::Capture();
    EXPECT_EQ(FrameTimings::LatestTimings(1, &out), 0u);   // nothing recorded yet
    // The second value is read back below as gpuFrameTime (7.5) and the fourth as
    // cpuTimeFrameComplete (20).
    FrameTimings::RecordFrame({3.0, 7.5, 10, 20});
    EXPECT_EQ(FrameTimings::LatestTimings(1, &out), 0u);   // recorded but not captured
    FrameTimings::Capture();
    FrameTimings::RecordFrame({4.0, 9.0, 30, 40});          // the next frame does not change the latch
    ASSERT_EQ(FrameTimings::LatestTimings(1, &out), 1u);
    EXPECT_DOUBLE_EQ(out.gpuFrameTime, 7.5);
    EXPECT_EQ(out.cpuTimeFrameComplete, 20u);
    // The return value is the number of timings written, so asking for none gives 0 even with a
    // frame latched.
    EXPECT_EQ(FrameTimings::LatestTimings(0, &out), 0u);
    FrameTimings::Reset();
}

TEST(GradientTest, EvaluatesBlendsHoldsEndsAndDefaults)
{
    // The colour keys are given out of time order on purpose of the check: red belongs to time 0
    // and blue to time 1. Alpha has its own keys and falls from 1 to 0.
    const ColorGradient g({{Color(0, 0, 1, 1), 1.0f}, {Color(1, 0, 0, 1), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    struct Case {
        float t;
        Color want;
    };
    // At 0.5 red, blue and alpha are each halfway, so 0.5. Times of -3 and 9 take the values of
    // the nearest end key.
    for (const Case& c : {Case{0.0f, {1, 0, 0, 1}}, Case{0.5f, {0.5f, 0, 0.5f, 0.5f}}, Case{1.0f, {0, 0, 1, 0}},
                          Case{-3.0f, {1, 0, 0, 1}}, Case{9.0f, {0, 0, 1, 0}}}) {
        const Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-6) << c.t;
        EXPECT_NEAR(got.b, c.want.b, 1e-6) << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-6) << c.t;
    }
    // Without keys the gradient answers white, whatever the time.
    EXPECT_EQ(ColorGradient().Evaluate(0.3f), Color::White());
}

TEST(ValueCurveTest, LinearBetweenKeysHeldOutsideAndZeroWithoutKeys)
{
    const ValueCurve c = ValueCurve::Linear(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-1.0f), 0.0f);
    const ValueCurve steps({{2.0f, 10.0f}, {0.0f, 0.0f}, {1.0f, 4.0f}});
    // The keys are unsorted here too. Time 1.5 lies halfway between (1, 4) and (2, 10), which
    // gives 4 + 0.5 * 6 = 7.
    EXPECT_FLOAT_EQ(steps.Evaluate(1.5f), 7.0f);
    EXPECT_FLOAT_EQ(ValueCurve().Evaluate(0.5f), 0.0f);
}
} // namespace
