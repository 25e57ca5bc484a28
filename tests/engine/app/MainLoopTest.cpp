#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/app/MainLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/HeadlessWorld.hpp"

using namespace engine;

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
