#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/app/MainLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"

using namespace engine;

namespace {
class RealWaitHost : public Component {
public:
    Routine WaitHalfASecond()
    {
        co_await WaitRealSeconds(0.5f);
        *resumedOnFrame = Time::FrameCount();
    }
    uint64_t* resumedOnFrame = nullptr;
};
} // namespace

TEST(MainLoopTest, AnExceptionOutOfAFrameIsLoggedAndTheLoopGoesOn)
{
    test::HeadlessWorld env;
    World& world = env.GetWorld();
    World::RegisterScene("loop test scene", [](Scene& s) { s.CreateObject("thing"); });
    world.SceneLoaded().Add([](Scene&, LoadSceneMode) { throw std::runtime_error("listener broke"); });
    world.LoadScene("loop test scene");
    LogCapture log;
    LoopOptions options;
    options.headless = true;
    options.maxFixedSteps = 3;
    int code = 1;
    EXPECT_NO_THROW(code = RunMainLoop(world, options));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(world.TimeNow().fixedStepCount, 3u);
    EXPECT_EQ(log.Count("listener broke"), 1);
}

// A scripted run in a window must replay like the headless one: each rendered frame is one fixed
// step, however long the frame really took.
TEST(MainLoopTest, FixedStepFramesAdvanceOneStepPerWindowFrame)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    test::HeadlessWorld env;
    World& world = env.GetWorld();
    World::RegisterScene("window loop scene", [](Scene& s) { s.CreateObject("thing"); });
    world.LoadScene("window loop scene");
    LoopOptions options;
    options.fixedStepFrames = true;
    options.maxFrames = 40;
    options.windowWidth = 64;
    options.windowHeight = 64;
    EXPECT_EQ(RunMainLoop(world, options), 0);
    EXPECT_EQ(world.TimeNow().fixedStepCount, 40u);
}

// Real-time waits (the splash clips, the title, the panels' counts) in a replayed window run end on
// the frame they end on headless: real time is the sum of the fixed frames, not the wall clock.
TEST(MainLoopTest, FixedStepFramesKeepRealTimeOnTheStepClock)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    struct Case {
        bool headless;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.headless ? "headless" : "window");
        test::HeadlessWorld env;
        World& world = env.GetWorld();
        static uint64_t s_ResumedOnFrame = 0;
        s_ResumedOnFrame = 0;
        World::RegisterScene("real time loop scene", [](Scene& s) {
            RealWaitHost& host = s.CreateObject("waiter").AddComponent<RealWaitHost>();
            host.resumedOnFrame = &s_ResumedOnFrame;
            host.StartRoutine(host.WaitHalfASecond());
        });
        world.LoadScene("real time loop scene");
        const double stepSeconds = world.Config().fixedDeltaSeconds;
        LoopOptions options;
        options.headless = c.headless;
        options.fixedStepFrames = true;
        options.maxFrames = 40;
        options.windowWidth = 64;
        options.windowHeight = 64;
        EXPECT_EQ(RunMainLoop(world, options), 0);
        EXPECT_NEAR(world.TimeNow().realtime, 40 * stepSeconds, 1e-6);
        EXPECT_EQ(s_ResumedOnFrame, 26u);   // the scene and its wait start in frame 1
    }
}

// A run simulated at another frame rate, headless or in a window, runs frames of that length and
// stops on its step limit exactly, though a frame may run two steps or none.
TEST(MainLoopTest, AFrameRateSetsTheSimulatedFrameAndTheStepLimitIsMetExactly)
{
    struct Case {
        bool headless;
        int rate;
    };
    for (const Case c : {Case{true, 30}, Case{true, 144}, Case{false, 30}}) {
        if (!c.headless && !std::getenv("DISPLAY")) continue;
        SCOPED_TRACE(std::to_string(c.rate) + (c.headless ? " headless" : " window"));
        test::HeadlessWorld env;
        World& world = env.GetWorld();
        World::RegisterScene("frame rate scene", [](Scene& s) { s.CreateObject("thing"); });
        world.LoadScene("frame rate scene");
        LoopOptions options;
        options.headless = c.headless;
        options.frameSeconds = 1.0 / c.rate;
        options.maxFixedSteps = 101;
        options.windowWidth = 64;
        options.windowHeight = 64;
        EXPECT_EQ(RunMainLoop(world, options), 0);
        EXPECT_EQ(world.TimeNow().fixedStepCount, 101u);
        const double frames = static_cast<double>(world.TimeNow().frameCount);
        EXPECT_NEAR(frames, 101.0 * world.Config().fixedDeltaSeconds * c.rate, 2.0);
        EXPECT_NEAR(world.TimeNow().realtime, frames / c.rate, 1e-6);
    }
}
