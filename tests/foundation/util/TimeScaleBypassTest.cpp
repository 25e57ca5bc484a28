/*
 * Freezes the game by id and checks which bypass components still receive time, then checks
 * routines that can be stopped from outside. Each freeze is held by the stage under its id and
 * category; while any is held the time scale is 0, and bypasses are fed real frame time through an
 * event instead. The fixture adds up that time for one bypass tagged UI and one without a tag. The
 * routine tests need no stage, just a world and a component to run on.
 */
#include "FakeStage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/util/StoppableCoroutine.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

using stage_test::FakeStage;
using CATEGORY = TimeScaleBypass::CATEGORY;

namespace {
class TimeScaleBypassTest : public engine::test::WorldTest {
protected:
    FakeStage stage;
    engine::SceneObject& uiObject = world.CreateObject("ui bypass");
    engine::SceneObject& worldObject = world.CreateObject("world bypass");
    TimeScaleBypass* ui = nullptr;
    TimeScaleBypass* plain = nullptr;
    float uiTime = 0.0f;
    float plainTime = 0.0f;

    void SetUp() override
    {
        uiObject.SetTag("UI");
        ui = &uiObject.AddComponent<TimeScaleBypass>();
        plain = &worldObject.AddComponent<TimeScaleBypass>();
        ui->m_FreezeEventWithDeltaTime.Add([this](float dt) { uiTime += dt; });
        plain->m_FreezeEventWithDeltaTime.Add([this](float dt) { plainTime += dt; });
        // One ordinary frame gets both bypasses going before any freeze; time runs normally, so it
        // adds nothing to the sums.
        RunFrame(0.02);
    }
    void TearDown() override
    {
        // Game speed and time scale are global and outlast the fixture, so they are put back for
        // the next test.
        StageLink::GameSpeed() = 1.0f;
        engine::Time::SetTimeScale(1.0);
    }
};
} // namespace

TEST_F(TimeScaleBypassTest, UiOnlyFreezeKeepsOnlyUiTaggedBypassesRunning)
{
    TimeScaleBypass::FreezeGame("A", CATEGORY::ALL);
    // With both kinds held, the UI-only freeze wins and the untagged bypass gets nothing, even
    // though "A" alone would have fed it.
    TimeScaleBypass::FreezeGame("B", CATEGORY::UI_ONLY);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    const uint64_t steps = engine::Time::FixedStepCount();
    RunFrame(0.1);
    EXPECT_EQ(engine::Time::FixedStepCount(), steps);   // a frozen world runs no fixed steps
    EXPECT_NEAR(uiTime, 0.1f, 1e-4);
    EXPECT_EQ(plainTime, 0.0f);

    // "B" still holds the game, so the UI sum grows from 0.1 to 0.2.
    TimeScaleBypass::UnfreezeGame("A");
    RunFrame(0.1);
    EXPECT_NEAR(uiTime, 0.2f, 1e-4);
    EXPECT_EQ(plainTime, 0.0f);

    TimeScaleBypass::UnfreezeGame("B");
    EXPECT_TRUE(stage.freezes.empty());
    RunFrame(0.1);
    EXPECT_NEAR(uiTime, 0.2f, 1e-4);   // the world runs again: bypasses rest
}

TEST_F(TimeScaleBypassTest, AllFreezeDrivesEveryBypassAndHeldIdsKeepTheirFirstCategory)
{
    TimeScaleBypass::FreezeGame("pop-up", CATEGORY::ALL);
    // A second freeze under a held id changes nothing: there is still one entry, with its first
    // category, so the untagged bypass keeps running.
    TimeScaleBypass::FreezeGame("pop-up", CATEGORY::UI_ONLY);
    ASSERT_EQ(stage.freezes.size(), 1u);
    EXPECT_EQ(stage.freezes.at("pop-up").category, CATEGORY::ALL);
    RunFrame(0.05);
    EXPECT_NEAR(plainTime, 0.05f, 1e-4);
    EXPECT_NEAR(uiTime, 0.05f, 1e-4);
    // Releasing an unknown id must not disturb the freeze that is held.
    TimeScaleBypass::UnfreezeGame("never held");
    EXPECT_TRUE(TimeScaleBypass::IsHeld("pop-up"));
    TimeScaleBypass::UnfreezeGame("pop-up");
    EXPECT_FALSE(TimeScaleBypass::IsHeld("pop-up"));
}

TEST_F(TimeScaleBypassTest, GameSpeedScalesRealTimeUnlessIgnoredAndPauseOnlyForPausedBypasses)
{
    StageLink::GameSpeed() = 0.5f;
    ui->m_IgnoreAccessibilitySpeed = true;
    TimeScaleBypass::FreezeGame("shrink", CATEGORY::ALL);
    RunFrame(0.1);
    // 0.1 seconds of real time at game speed 0.5 gives 0.05; the bypass that ignores the speed
    // gets the full 0.1.
    EXPECT_NEAR(plainTime, 0.05f, 1e-4);
    EXPECT_NEAR(uiTime, 0.1f, 1e-4);
    TimeScaleBypass::UnfreezeGame("shrink");
    engine::Time::SetTimeScale(1.0);

    // Pause menu open, no freeze: only a bypass marked for pauses runs.
    stage.paused = true;
    plain->m_BypassPaused = true;
    // Clears what the freeze added, so the sums below come from the pause alone.
    plainTime = uiTime = 0.0f;
    RunFrame(0.1);
    EXPECT_NEAR(plainTime, 0.05f, 1e-4);
    EXPECT_EQ(uiTime, 0.0f);
}

TEST(TimeScaleBypassNoStage, FreezeWithoutAStageIsRefusedAndLogged)
{
    // No FakeStage is made here, so there is nowhere to record a freeze. Time must keep running,
    // since a stop that isn't recorded could not be released by id.
    engine::test::HeadlessWorld env;
    engine::LogCapture log;
    TimeScaleBypass::FreezeGame("orphan", CATEGORY::ALL);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'orphan'"));
    TimeScaleBypass::UnfreezeGame("orphan");
}

namespace {
class Runner : public engine::Component {};

// Counts before each wait, so the number shows how far the routine got. The counter is held by
// reference across the waits and must outlive the last resume.
engine::Routine CountSteps(int& count, int steps)
{
    for (int i = 0; i < steps; ++i) {
        ++count;
        co_await engine::NextFixedStep();
    }
}

// Also keeps references while suspended: both the handle and the flag have to live until it is
// released.
engine::Routine WaitThenMark(const StoppableCoroutine& s, bool& done)
{
    co_await s.WaitFor();
    done = true;
}
} // namespace

TEST(StoppableCoroutineTest, StopEndsTheRoutineAndReleasesItsWaiters)
{
    engine::test::HeadlessWorld env;
    engine::SceneObject& obj = env.GetWorld().CreateObject("boss");
    Runner& runner = obj.AddComponent<Runner>();
    int count = 0;
    auto move = StartStoppableRoutine(runner, CountSteps(count, 100));
    bool waiterDone = false;
    runner.StartRoutine(WaitThenMark(*move, waiterDone));
    env.StepFixed(3);
    // Kept for comparison: after Stop, three more steps must leave the count at this number.
    const int before = count;
    EXPECT_GT(before, 0);
    EXPECT_FALSE(move->IsTerminated());
    move->Stop();
    env.StepFixed(3);
    EXPECT_EQ(count, before);
    EXPECT_TRUE(move->IsTerminated());
    // The counted routine was far from its 100 steps, so it was Stop that released the waiter.
    EXPECT_TRUE(waiterDone);

    // One that runs to its end terminates by itself.
    int other = 0;
    auto shortMove = StartStoppableRoutine(runner, CountSteps(other, 2));
    env.StepFixed(4);
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(shortMove->IsTerminated());

    // Refused on an inactive object: counts as ended, so waiters never hang.
    obj.SetActive(false);
    auto refused = StartStoppableRoutine(runner, CountSteps(other, 2));
    EXPECT_TRUE(refused->IsTerminated());
}
