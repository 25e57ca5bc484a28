/*
 * Checks how a world turns frame times into fixed steps and how it loads, merges and unloads
 * scenes around a frame. Components and systems defined here record the calls they get, and the
 * tests step the world and compare the counts and times. Scene changes are requested during a
 * frame and take effect later, so the tests look both before and after the next step. Other cases
 * add systems in the middle of a frame, let systems throw, and follow the smoothed frame time.
 */
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

namespace {
// Counts fixed steps and frame updates separately, since one frame may hold no step or several.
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
    // Ten seconds would be far more steps than the cap allows. The surplus is not made up later,
    // as the exact counts below show.
    EXPECT_EQ(c.fixed, 3 + world.Config().maxFixedStepsPerFrame);
    Time::SetTimeScale(0.0);
    env.RunFrames(5, 0.02);
    EXPECT_EQ(c.fixed, 3 + world.Config().maxFixedStepsPerFrame);
    // Four frames so far plus five at scale zero: updates go on while fixed steps stand still.
    EXPECT_EQ(c.frames, 9);
    Time::SetTimeScale(0.5);
    env.RunFrames(4, 0.02);
    // Four frames of 0.02 s at half speed give 0.04 s of game time, which is two more steps.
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
    // The handle turns false once its object is gone, so it can be tested after the load, when a
    // plain pointer could not.
    Handle<SceneObject> doomed(&world.CreateObject("old thing"));
    int loadedNotices = 0;
    // The comparison adds 1 for the scene named game and 0 for others.
    world.SceneLoaded().Add([&](Scene& s, LoadSceneMode) { loadedNotices += s.Name() == "game"; });
    world.LoadScene("game");
    // The request alone builds nothing; the scene is built while the next frame is stepped.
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
    // Progress stops at 0.9 while activation is held back, however many frames pass.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    op->SetAllowSceneActivation(true);
    env.RunFrames(2, 0.02);
    ASSERT_TRUE(op->IsDone());
    Scene* next = world.FindScene("tunnel-next");
    ASSERT_NE(next, nullptr);
    // Moves the objects into the active scene and removes the emptied one, so its name is no
    // longer found.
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

namespace {
class StepClock : public Component {
public:
    std::vector<double> times;

protected:
    // Records the game time as seen from inside each step.
    void OnFixedUpdate() override { times.push_back(Time::GameTime()); }
};

struct CountingSystem : IWorldSystem {
    int begins = 0, steps = 0, renders = 0;
    void OnBeginFrame() override { ++begins; }
    void OnPhysicsStep(double) override { ++steps; }
    void OnRender() override { ++renders; }
};

// Adds systems from inside the systems' own frame calls, as lazily made modules do.
struct SpawningSystem : IWorldSystem {
    // Must be set before the first frame, because Spawn uses it.
    World* world = nullptr;
    // Keeps the addresses of systems while many more are added, so they must stay valid as the
    // list of the world grows.
    std::vector<CountingSystem*> made;
    void Spawn()
    {
        for (int i = 0; i < 40; ++i) made.push_back(&world->AddSystem<CountingSystem>());
    }
    void OnBeginFrame() override
    {
        // The size tells which batch is due: 0 here, 40 in the physics step and 80 in the render
        // call. Each phase thus spawns once, in that order, for 120 systems in all.
        if (made.empty()) Spawn();
    }
    void OnPhysicsStep(double) override
    {
        if (made.size() == 40) Spawn();
    }
    void OnRender() override
    {
        if (made.size() == 80) Spawn();
    }
};

// Unloads its own scene from a step or a routine and goes on using itself.
class SelfUnloader : public Component {
public:
    bool unloadInUpdate = false;
    std::string* seen = nullptr;   // outlives the component
    bool* routineRanOn = nullptr;

    // Started routines run at once to the first wait, so the unload happens in the following
    // frame. The name and scene are read after the unload request, and the second wait must not
    // resume, because the object is gone by then.
    Routine UnloadThenWait()
    {
        co_await NextFrame();
        World::Get().UnloadScene(*GetObject().GetScene());
        *seen = GetObject().Name() + (GetObject().GetScene()->IsLoaded() ? " still loaded" : "");
        co_await NextFrame();
        *routineRanOn = true;
    }

protected:
    void OnUpdate() override
    {
        if (!unloadInUpdate) return;
        // Cleared first, so that the unload is asked for once.
        unloadInUpdate = false;
        World::Get().UnloadScene(*GetObject().GetScene());
        *seen = GetObject().Name() + (GetObject().GetScene()->IsLoaded() ? " still loaded" : "");
    }
};
} // namespace

TEST_F(TimeAndSceneTest, FixedStepsSeeTheTimeTheyStandFor)
{
    StepClock& clock = world.CreateObject("clock").AddComponent<StepClock>();
    RunFrame(0.0);
    RunFrame(0.06);
    // 0.06 s holds three steps of 0.02 s. Each sees its own time, 0.02, 0.04 and 0.06, and not the
    // end time of the frame.
    ASSERT_EQ(clock.times.size(), 3u);
    EXPECT_NEAR(clock.times[0], 0.02, 1e-9);
    EXPECT_NEAR(clock.times[1], 0.04, 1e-9);
    EXPECT_NEAR(clock.times[2], 0.06, 1e-9);
    EXPECT_NEAR(Time::GameTime(), 0.06, 1e-9);
    RunFrame(0.03);   // one step; 0.01 carried to the next frame
    ASSERT_EQ(clock.times.size(), 4u);
    // The frame runs from 0.06 to 0.09, and its one step stands for 0.08; afterwards GameTime
    // gives the frame's own 0.09 again.
    EXPECT_NEAR(clock.times[3], 0.08, 1e-9);
    EXPECT_NEAR(Time::GameTime(), 0.09, 1e-9);
}

TEST_F(TimeAndSceneTest, SystemsAddedDuringAFrameJoinFromTheNextPhase)
{
    world.CreateObject("c").AddComponent<StepCounter>();
    SpawningSystem& spawner = world.AddSystem<SpawningSystem>();
    spawner.world = &world;
    RunFrame(0.02);
    ASSERT_EQ(spawner.made.size(), 120u);
    // Made in OnBeginFrame: stepped and rendered this frame; in OnPhysicsStep: rendered.
    EXPECT_EQ(spawner.made[0]->begins, 0);
    // A frame of 0.02 s holds exactly one step, so the first batch gets one.
    EXPECT_EQ(spawner.made[0]->steps, 1);
    EXPECT_EQ(spawner.made[0]->renders, 1);
    EXPECT_EQ(spawner.made[40]->steps, 0);
    EXPECT_EQ(spawner.made[40]->renders, 1);
    // Added during the render phase, this batch misses the rest of that phase and starts with the
    // next frame.
    EXPECT_EQ(spawner.made[80]->renders, 0);
    RunFrame(0.02);
    EXPECT_EQ(spawner.made[119]->begins, 1);
    EXPECT_EQ(world.GetSystem<SpawningSystem>(), &spawner);
}

TEST_F(TimeAndSceneTest, UnloadingAScenePutsItsObjectsAwayAtTheEndOfTheFrame)
{
    for (bool fromRoutine : {false, true}) {
        Scene& extra = world.CreateScene("extra");
        SceneObject& obj = extra.CreateObject("unloader");
        SelfUnloader& u = obj.AddComponent<SelfUnloader>();
        std::string seen;
        bool ranOn = false;
        // Both results live in the test, since the component is destroyed before they are read.
        u.seen = &seen;
        u.routineRanOn = &ranOn;
        Handle<SceneObject> handle(&obj);
        StepFixed(1);
        if (fromRoutine) {
            u.StartRoutine(u.UnloadThenWait());
        } else {
            u.unloadInUpdate = true;
        }
        StepFixed(1);   // the unloading component carries on through its frame
        EXPECT_EQ(seen, "unloader still loaded") << fromRoutine;
        EXPECT_FALSE(handle);
        EXPECT_EQ(world.FindScene("extra"), nullptr);
        // Further frames give a routine that had wrongly survived the chance to run on.
        StepFixed(2);
        EXPECT_FALSE(ranOn);
    }
    EXPECT_EQ(world.ActiveScene().Name(), "Untitled");
}

namespace {
struct BrokenSystem : IWorldSystem {
    void OnBeginFrame() override { throw EngineError("begin broke"); }
    // Not derived from std::exception, so there is no text to log and the message says unknown
    // exception instead.
    void OnRender() override { throw 7; }
};
} // namespace

TEST_F(TimeAndSceneTest, AThrowingSystemIsLoggedAndTheFrameGoesOn)
{
    LogCapture log;
    StepCounter& c = world.CreateObject("c").AddComponent<StepCounter>();
    world.AddSystem<BrokenSystem>();
    // Added behind the throwing system, so its counts show that the later systems still get their
    // calls.
    CountingSystem& after = world.AddSystem<CountingSystem>();
    EXPECT_NO_THROW(StepFixed(2));
    // The message carries the system type and the phase, and the system is called again in the
    // second frame despite its first failure.
    EXPECT_EQ(log.Count("BrokenSystem.OnBeginFrame: begin broke"), 2);
    EXPECT_EQ(log.Count("BrokenSystem.OnRender"), 2);
    EXPECT_TRUE(log.Contains("unknown exception"));
    EXPECT_EQ(after.begins, 2);
    EXPECT_EQ(after.renders, 2);
    EXPECT_EQ(c.frames, 2);
    EXPECT_NEAR(Time::GameTime(), 0.04, 1e-9);
}

// The smoothed frame time starts at the first frame's time, eases a fifth of the way to each new
// frame's scaled time, and is what every phase of the frame reads, fixed steps included.
TEST_F(TimeAndSceneTest, SmoothedFrameTimeEasesTowardsTheScaledFrameTime)
{
    class SmoothReader : public Component {
    public:
        // No real frame time is negative, so -1 would show that the callback had not run.
        double inFixed = -1.0;
        double inUpdate = -1.0;

    protected:
        void OnFixedUpdate() override { inFixed = Time::SmoothDeltaTime(); }
        void OnUpdate() override { inUpdate = Time::SmoothDeltaTime(); }
    };
    SmoothReader& reader = world.CreateObject("reader").AddComponent<SmoothReader>();
    RunFrame(0.02);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.02, 1e-12) << "the first frame takes its own time";
    RunFrame(0.07);   // one long frame moves it a fifth of the way
    // 0.02 + (0.07 - 0.02) / 5 = 0.03.
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.03, 1e-12);
    EXPECT_NEAR(reader.inFixed, 0.03, 1e-12) << "fixed steps see the frame's smoothed time, not the step length";
    EXPECT_NEAR(reader.inUpdate, 0.03, 1e-12);
    // Each frame leaves four fifths of the gap, so after 60 frames the 0.01 s gap is about 1.5e-8,
    // well inside the tolerance.
    for (int i = 0; i < 60; ++i) RunFrame(0.02);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.02, 1e-6) << "steady frames bring it back";
    Time::SetTimeScale(0.0);
    RunFrame(0.02);
    // The scaled frame time is 0, so the value drops by a fifth: 0.02 * 0.8 = 0.016.
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.016, 1e-6) << "it follows the scaled time";
    Time::SetTimeScale(1.0);
}
