/*
 * Drives coroutine routines through a test world and checks when they resume, stop and fail. Host
 * supplies routines that write frame or step numbers into g_Log, so a test reads the order and the
 * timing of resumption from one list. StartRoutine runs a routine up to its first wait at once,
 * and stepping the world resumes it from there. Later tests cover errors thrown by wait conditions
 * and nested routines, and the separation between components that own routines or delayed calls.
 */
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

namespace {
// Shared by the routines and the tests; the fixture empties it before each test.
std::vector<std::string> g_Log;

class Host : public Component {
public:
    Routine Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            g_Log.push_back("f" + std::to_string(Time::FrameCount()));
            co_await NextFrame();
        }
        g_Log.push_back("done");
    }
    // Logs after the wait, unlike Frames, so nothing is written at the moment the routine is
    // started.
    Routine Fixed(int n)
    {
        for (int i = 0; i < n; ++i) {
            co_await NextFixedStep();
            g_Log.push_back("s" + std::to_string(Time::FixedStepCount()));
        }
    }
    Routine Seconds(float s, bool real)
    {
        if (real) {
            co_await WaitRealSeconds(s);
        } else {
            co_await WaitSeconds(s);
        }
        g_Log.push_back("after " + std::to_string(Time::FrameCount()));
    }
    Routine EndFrame()
    {
        co_await EndOfFrame();
        g_Log.push_back("eof " + std::to_string(Time::FrameCount()));
    }
    // The flag is read again at each check, so it must outlive the wait.
    Routine Until(bool* flag)
    {
        co_await WaitUntil([flag] { return *flag; });
        g_Log.push_back("until " + std::to_string(Time::FrameCount()));
    }
    Routine Inner()
    {
        g_Log.push_back("inner start");
        co_await NextFrame();
        g_Log.push_back("inner end");
    }
    Routine Outer()
    {
        g_Log.push_back("outer start");
        co_await Inner();
        g_Log.push_back("outer end " + std::to_string(Time::FrameCount()));
    }
    Routine Thrower()
    {
        co_await NextFrame();
        throw EngineError("routine broke");
    }
};

struct Countdown : CustomWait {
    int left = 2;
    // Answers true twice and then false, as left goes 2, 1, 0. Asked once a frame, it holds a
    // routine for two frames and releases it in the third.
    bool KeepWaiting() override { return left-- > 0; }
};

class RoutineTest : public test::WorldTest {
protected:
    void SetUp() override { g_Log.clear(); }
    // Declaration order matters: obj is made in the world of the base class, and host is then
    // added to obj.
    SceneObject& obj = world.CreateObject("host");
    Host& host = obj.AddComponent<Host>();
};
} // namespace

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame)
{
    RoutineHandle h = host.StartRoutine(host.Frames(2));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"f0"}));
    // The first frame logs f1 and waits again. The second leaves the loop, logs done and ends the
    // routine, so two waits take two frames.
    StepFixed(1);
    StepFixed(1);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"f0", "f1", "done"}));
    EXPECT_FALSE(host.IsRunning(h));
}

TEST_F(RoutineTest, FixedStepWaitsResumeOncePerStepAndSeveralPerLongFrame)
{
    host.StartRoutine(host.Fixed(3));
    RunFrame(0.06);   // three fixed steps in one frame
    EXPECT_EQ(g_Log, (std::vector<std::string>{"s1", "s2", "s3"}));
}

TEST_F(RoutineTest, ScaledSecondsStopAtTimeScaleZeroRealSecondsGoOn)
{
    host.StartRoutine(host.Seconds(0.1f, false));
    host.StartRoutine(host.Seconds(0.1f, true));
    Time::SetTimeScale(0.0);
    env.RunFrames(10, 0.02);
    // Real time goes on at scale zero: five frames of 0.02 s make up the 0.1 s wait. The scaled
    // wait has gained nothing in ten frames.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"after 5"}));
    EXPECT_EQ(Time::FixedStepCount(), 0u);
    Time::SetTimeScale(1.0);
    env.RunFrames(5, 0.02);
    EXPECT_EQ(g_Log.size(), 2u);
    // The scaled wait counts from frame 11, when time moves again, and needs five frames of 0.02
    // s, so it ends in frame 15.
    EXPECT_EQ(g_Log[1], "after 15");
}

TEST_F(RoutineTest, EndOfFrameUntilAndCustomWaits)
{
    host.StartRoutine(host.EndFrame());
    bool flag = false;
    host.StartRoutine(host.Until(&flag));
    StepFixed(1);
    // The end-of-frame wait finishes inside the very frame that was stepped, while the flag still
    // holds the other routine back.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"eof 1"}));
    flag = true;
    StepFixed(1);
    EXPECT_EQ(g_Log.back(), "until 2");

    Countdown wait;
    bool resumed = false;
    struct Local {
        static Routine Run(Countdown& w, bool& r)
        {
            co_await WaitCustom(w);
            r = true;
        }
    };
    host.StartRoutine(Local::Run(wait, resumed));
    // These two frames use up both true answers of the countdown.
    StepFixed(2);
    EXPECT_FALSE(resumed);
    StepFixed(1);
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, NestedRoutineResumesItsCallerWhenItEnds)
{
    host.StartRoutine(host.Outer());
    EXPECT_EQ(g_Log, (std::vector<std::string>{"outer start", "inner start"}));
    StepFixed(1);
    // The caller goes on in the same frame in which the inner routine ends; nesting costs no extra
    // frame.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end 1"}));
}

TEST_F(RoutineTest, MoveNextHonoursNesting)
{
    // Stepped by hand, without a host. The first MoveNext runs into the inner routine up to its
    // wait; the second finishes the inner and then the outer one and so returns false. No world
    // frame runs, hence the frame number 0.
    Routine r = host.Outer();
    EXPECT_TRUE(r.MoveNext());
    EXPECT_EQ(g_Log.size(), 2u);
    EXPECT_FALSE(r.MoveNext());
    EXPECT_EQ(g_Log.back(), "outer end 0");
}

TEST_F(RoutineTest, StopRules)
{
    RoutineHandle a = host.StartRoutine(host.Frames(100));
    host.StopRoutine(a);
    EXPECT_FALSE(host.IsRunning(a));

    RoutineHandle b = host.StartRoutine(host.Frames(100));
    host.SetEnabled(false);   // disabling the component does not stop its routines
    StepFixed(1);
    EXPECT_TRUE(host.IsRunning(b));
    obj.SetActive(false);     // deactivating the object does
    EXPECT_FALSE(host.IsRunning(b));

    // Made before the refused start so that its message can be checked.
    LogCapture log;
    EXPECT_FALSE(host.StartRoutine(host.Frames(1)));   // refused on an inactive object
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(RoutineTest, DestroyStopsRoutinesAndThrownErrorsAreLogged)
{
    LogCapture log;
    host.StartRoutine(host.Thrower());
    StepFixed(1);
    EXPECT_TRUE(log.Contains("routine broke"));
    // Still waiting when its object is destroyed, so the two frames that follow must cope with a
    // routine whose owner is gone.
    RoutineHandle h = host.StartRoutine(host.Frames(100));
    Destroy(&obj);
    StepFixed(2);
    EXPECT_EQ(world.Find("host"), nullptr);
    (void)h;
}

TEST_F(RoutineTest, DelayedCallsByNameWithCancel)
{
    int calls = 0;
    // The two calls add different amounts: a result of 1 means that Ping ran once and Pong did
    // not, while 11 would mean that both had run.
    host.Invoke("Ping", 0.05f, [&] { ++calls; });
    host.Invoke("Pong", 0.05f, [&] { calls += 10; });
    EXPECT_TRUE(host.IsInvoking("Ping"));
    host.CancelInvoke("Pong");
    StepFixed(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host.IsInvoking("Ping"));
}

namespace {
struct BrokenWait : CustomWait {
    // Throws at every check, so a routine waiting on it cannot get past its co_await.
    bool KeepWaiting() override { throw EngineError("custom wait broke"); }
};

// The flag is set only if the routine gets past its wait. It is a reference to a local of the
// test, which must live as long as the routine.
Routine AwaitBrokenUntil(bool& after)
{
    co_await WaitUntil([]() -> bool { throw EngineError("until broke"); });
    after = true;
}
Routine AwaitBrokenWhile(bool& after)
{
    co_await WaitWhile([]() -> bool { throw EngineError("while broke"); });
    after = true;
}
Routine AwaitBrokenCustom(CustomWait& w, bool& after)
{
    co_await WaitCustom(w);
    after = true;
}

// The co_return is never reached but makes this a coroutine. Without it the function would throw
// straight from the call, before there was any routine to await.
Routine FailNow() { throw EngineError("inner failed"); co_return; }
Routine FailLater()
{
    co_await NextFrame();
    throw EngineError("inner failed");
}
// Awaits an inner routine that fails either before its first wait or one frame later. The wait
// after the catch block shows that the routine can still be suspended and resumed once it has
// handled the error.
Routine CatchInner(bool later)
{
    try {
        if (later) {
            co_await FailLater();
        } else {
            co_await FailNow();
        }
        g_Log.push_back("not thrown");
    } catch (const EngineError& e) {
        g_Log.push_back(std::string("caught ") + e.what());
    }
    co_await NextFrame();
    g_Log.push_back("after");
}
// Has no handler, so the inner error must travel through it to whoever awaits it.
Routine PassInnerOn()
{
    co_await FailLater();
    g_Log.push_back("unreachable middle");
}
Routine PassTwoLevelsOn()
{
    co_await PassInnerOn();
    g_Log.push_back("unreachable outer");
}
} // namespace

TEST_F(RoutineTest, ThrowingWaitConditionsStopOnlyTheirRoutine)
{
    LogCapture log;
    BrokenWait broken;
    bool until = false, whileDone = false, custom = false;
    RoutineHandle a = host.StartRoutine(AwaitBrokenUntil(until));
    RoutineHandle b = host.StartRoutine(AwaitBrokenWhile(whileDone));
    RoutineHandle c = host.StartRoutine(AwaitBrokenCustom(broken, custom));
    RoutineHandle others = host.StartRoutine(host.Frames(3));
    EXPECT_NO_THROW(StepFixed(2));
    for (const char* what : {"until broke", "while broke", "custom wait broke"}) {
        // One message each over two frames: a routine is dropped at its first failed check and not
        // asked again.
        EXPECT_EQ(log.Count(what), 1) << what;
    }
    // The message names the object that owns the routine.
    EXPECT_TRUE(log.Contains("'host'"));
    EXPECT_FALSE(until || whileDone || custom);
    EXPECT_FALSE(host.IsRunning(a) || host.IsRunning(b) || host.IsRunning(c));
    EXPECT_TRUE(host.IsRunning(others));
    // After f2 the third wait of Frames(3) is still open, which is why that routine counts as
    // running.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"f0", "f1", "f2"}));
}

TEST_F(RoutineTest, NestedRoutineErrorsReachTheAwaitingRoutine)
{
    for (bool later : {false, true}) {
        g_Log.clear();
        LogCapture log;
        RoutineHandle h = host.StartRoutine(CatchInner(later));
        // Enough for both cases: an early failure is caught during the start and ends in frame 1,
        // a late one is caught in frame 1 and ends in frame 2.
        StepFixed(2);
        EXPECT_EQ(g_Log, (std::vector<std::string>{"caught inner failed", "after"})) << later;
        EXPECT_FALSE(host.IsRunning(h));
        // An error caught by the awaiting routine is handled and must not be logged as well.
        EXPECT_EQ(log.CountAtLeast(LogLevel::ERROR), 0);
    }

    g_Log.clear();
    LogCapture log;
    RoutineHandle h = host.StartRoutine(PassTwoLevelsOn());
    StepFixed(3);
    EXPECT_TRUE(g_Log.empty());
    // Passing through two levels still gives a single message, written where nobody is left to
    // catch the error.
    EXPECT_EQ(log.Count("inner failed"), 1);
    EXPECT_FALSE(host.IsRunning(h));

    // Stepped by hand, the error comes out of MoveNext once the chain has ended.
    Routine manual = PassTwoLevelsOn();
    // Runs down both levels to the wait inside FailLater; the throw comes with the next call.
    EXPECT_TRUE(manual.MoveNext());
    EXPECT_THROW(manual.MoveNext(), EngineError);
    EXPECT_TRUE(manual.IsDone());
}

TEST_F(RoutineTest, WaitConditionMayStopItsOwnRoutine)
{
    bool after = false;
    struct Local {
        static Routine Run(Host& h, bool& a)
        {
            // The condition stops the routine that holds it while it is being evaluated, so it has
            // to stay alive until it returns. Its answer no longer matters: the component is
            // enabled and it yields true, yet the routine does not resume.
            co_await WaitUntil([&h] {
                h.StopAllRoutines();
                return h.IsEnabled();   // the condition still reads its captures
            });
            a = true;
        }
    };
    RoutineHandle r = host.StartRoutine(Local::Run(host, after));
    StepFixed(2);
    EXPECT_FALSE(host.IsRunning(r));
    EXPECT_FALSE(after);
}

TEST_F(RoutineTest, StoppingAndCancellingTouchOnlyTheOwnersRoutines)
{
    SceneObject& otherObj = world.CreateObject("other");
    Host& other = otherObj.AddComponent<Host>();
    int pings = 0, otherPings = 0;
    host.Invoke("Ping", 0.05f, [&] { ++pings; });
    other.Invoke("Ping", 0.05f, [&] { ++otherPings; });
    RoutineHandle mine = host.StartRoutine(host.Frames(100));
    RoutineHandle theirs = other.StartRoutine(other.Frames(100));
    // Both components use the name Ping, so this shows that the name is looked up per component.
    other.CancelInvoke("Ping");
    EXPECT_TRUE(host.IsInvoking("Ping"));
    EXPECT_FALSE(other.IsInvoking("Ping"));
    // Deactivation ends the routines of this object but leaves those of host alone.
    otherObj.SetActive(false);
    EXPECT_TRUE(host.IsRunning(mine));
    EXPECT_FALSE(other.IsRunning(theirs));
    // Goes past the 0.05 s delay, so a call that was still pending would have been made.
    StepFixed(5);
    EXPECT_EQ(pings, 1);
    EXPECT_EQ(otherPings, 0);
    host.StopAllRoutines();
    EXPECT_FALSE(host.IsRunning(mine));
    // Routines started again after a stop are tracked afresh.
    otherObj.SetActive(true);
    RoutineHandle again = other.StartRoutine(other.Frames(100));
    other.Invoke("Pong", 1.0f, [] {});
    EXPECT_TRUE(other.IsRunning(again));
    EXPECT_TRUE(other.IsInvoking("Pong"));
    // Cancels delayed calls and nothing else; the routine started above keeps running.
    other.CancelAllInvokes();
    EXPECT_FALSE(other.IsInvoking("Pong"));
    EXPECT_TRUE(other.IsRunning(again));
}
