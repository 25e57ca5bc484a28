/*
 * Checks that a movement curve moves an object, fires its timed events and finishes on the
 * expected step, with the runner driven by direct OnFixedUpdate calls of 0.02 s. The second test
 * shows that the runner adds differences to the position and so can share an object with other
 * movement.
 */
#include <stdexcept>

#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"

using engine::Vec3;

class MovementCurveRunnerTest : public engine::test::WorldTest {};

TEST_F(MovementCurveRunnerTest, FinishesOnStep51AndFiresEventsOnce)
{
    auto& obj = world.CreateObject("mover");
    obj.SetPosition(Vec3{100, 50, 0});
    MovementCurve curve;
    curve.displacementYCurve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.totalTime = 1.0f;
    curve.events = {{"start", 0.0f}, {"half", 0.5f}};
    MovementCurveRunner runner(obj, curve, 40.0f, 20.0f);
    int startStep = 0, halfStep = 0, halfCalls = 0, finishedStep = 0;
    int step = 0;
    runner.SetEventCallback("start", [&] { startStep = step; })
        .SetEventCallback("half", [&] {
            halfStep = step;
            ++halfCalls;
        })
        .SetEventCallback("missing", [] { FAIL(); });
    // Runs nine steps beyond the end, so a repeated event or further movement after finishing
    // would show up in the checks.
    for (step = 1; step <= 60; ++step) {
        runner.OnFixedUpdate();
        if (!finishedStep && runner.IsFinished()) finishedStep = step;
    }
    EXPECT_EQ(startStep, 1);
    // 25 steps of 0.02 s reach the event time of 0.5 s, while the event at 0 fires on the first
    // step.
    EXPECT_EQ(halfStep, 25);
    EXPECT_EQ(halfCalls, 1);
    EXPECT_EQ(finishedStep, 51);   // fifty single-precision sums of 0.02 stay just below 1
    EXPECT_EQ(obj.Position().x, 100.0f);   // no x curve: never moves in x
    EXPECT_NEAR(obj.Position().y, 70.0f, 1e-3);

    engine::LogCapture log;
    // A missing name gives 0, the same as a real event at the start, so the log is what tells them
    // apart; a bad index throws instead.
    EXPECT_EQ(curve.GetEventTime("nothing"), 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no event with name nothing"));
    EXPECT_FLOAT_EQ(curve.GetEventTime(1), 0.5f);
    EXPECT_THROW(curve.GetEventTime(5), std::out_of_range);
}

TEST_F(MovementCurveRunnerTest, AppliesOnlyTheChangeSoOtherMovementStays)
{
    auto& obj = world.CreateObject("mover");
    MovementCurve curve;
    curve.displacementXCurve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.totalTime = 0.1f;
    MovementCurveRunner runner(obj, curve, engine::Vec2{0, 0}, engine::Vec2{10, 0});
    runner.OnFixedUpdate();
    obj.Translate(Vec3{0, 3, 0});   // someone else moves it
    // A runner that wrote absolute positions would undo the 3 on its next step.
    for (int i = 0; i < 10; ++i) runner.OnFixedUpdate();
    EXPECT_NEAR(obj.Position().x, 10.0f, 1e-4);
    EXPECT_EQ(obj.Position().y, 3.0f);
}
