#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

namespace {
class StepCounter : public Component {
public:
    int fixed = 0;
    int frames = 0;

protected:
    void OnFixedUpdate() override { ++fixed; }
    void OnUpdate() override { ++frames; }
};

using TimeAndSceneTest = test::WorldTest;
} // namespace

TEST_F(TimeAndSceneTest, FixedStepsFollowScaledFrameTimeWithACap)
{
    StepCounter& c = world.CreateObject("c").AddComponent<StepCounter>();
    RunFrame(0.0);   // start
    RunFrame(0.05);  // 2 steps, 0.01 carried
    EXPECT_EQ(c.fixed, 2);
    RunFrame(0.01);  // carried time completes a third
    EXPECT_EQ(c.fixed, 3);
    RunFrame(10.0);  // clamped frame, capped steps
    EXPECT_EQ(c.fixed, 3 + world.Config().maxFixedStepsPerFrame);
    Time::SetTimeScale(0.0);
    env.RunFrames(5, 0.02);
    EXPECT_EQ(c.fixed, 3 + world.Config().maxFixedStepsPerFrame);
    EXPECT_EQ(c.frames, 9);
    Time::SetTimeScale(0.5);
    env.RunFrames(4, 0.02);
    EXPECT_EQ(c.fixed, 5 + world.Config().maxFixedStepsPerFrame);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.02, 1e-12);
    EXPECT_NEAR(Time::DeltaTime(), 0.01, 1e-12);
}

TEST_F(TimeAndSceneTest, SceneLoadReplacesAtFrameEndAndKeepsPersistentObjects)
{
    int built = 0;
    World::RegisterScene("game", [&](Scene& s) {
        ++built;
        s.CreateObject("Stage Controller");
    });
    SceneObject& keep = world.CreateObject("Sound Manager");
    world.DontDestroyOnLoad(keep);
    Handle<SceneObject> doomed(&world.CreateObject("old thing"));
    int loadedNotices = 0;
    world.SceneLoaded().Add([&](Scene& s, LoadSceneMode) { loadedNotices += s.Name() == "game"; });
    world.LoadScene("game");
    EXPECT_EQ(built, 0);
    StepFixed(1);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loadedNotices, 1);
    EXPECT_FALSE(doomed);
    EXPECT_NE(world.Find("Sound Manager"), nullptr);
    EXPECT_NE(world.Find("Stage Controller"), nullptr);
    EXPECT_EQ(world.ActiveScene().Name(), "game");
}

TEST_F(TimeAndSceneTest, AdditiveLoadWaitsForActivationThenMerges)
{
    World::RegisterScene("tunnel-next", [](Scene& s) { s.CreateObject("next level"); });
    auto op = world.LoadSceneAsync("tunnel-next", LoadSceneMode::ADDITIVE);
    op->SetAllowSceneActivation(false);
    env.RunFrames(3, 0.02);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    op->SetAllowSceneActivation(true);
    env.RunFrames(2, 0.02);
    ASSERT_TRUE(op->IsDone());
    Scene* next = world.FindScene("tunnel-next");
    ASSERT_NE(next, nullptr);
    world.MergeScenes(*next, world.ActiveScene());
    EXPECT_EQ(world.FindScene("tunnel-next"), nullptr);
    EXPECT_NE(world.ActiveScene().Find("next level"), nullptr);
}

TEST_F(TimeAndSceneTest, UnknownSceneIsLoggedAndIgnored)
{
    LogCapture log;
    world.LoadScene("nowhere");
    StepFixed(1);
    EXPECT_TRUE(log.Contains("'nowhere'"));
}
