/*
 * Checks small foundation types by calling them directly and comparing with results worked out by
 * hand. The buffer, optional, segment and trajectory tests need no engine world, while the
 * movement and memory tests build on WorldTest, whose world creates the objects they act on. The
 * movement tests call OnFixedUpdate themselves instead of stepping the engine, and the first of
 * them uses its loop index as the step number.
 */
#include <string>

#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/LineSegment.hpp"
#include "foundation/MemoryManagement.hpp"
#include "foundation/MovementCurveRunner.hpp"
#include "foundation/Optional.hpp"
#include "foundation/SlidingBuffer.hpp"
#include "foundation/TrajectoryCalculator.hpp"

using engine::Vec3;

TEST(SlidingBufferTest, CountsFromTheNewestEntry)
{
    SlidingBuffer<std::string> fresh(3);
    EXPECT_EQ(fresh.GetNum("A"), 0);
    // Counts the entries newer than the latest match. Without a match it counts the filled places,
    // which gives 0 here, 3 for C in a full buffer and 1 for Y below.
    EXPECT_EQ(fresh.GetNumSince("A"), 0);
    EXPECT_EQ(fresh.GetNumConsecutive("A", 0, 1), 0);

    SlidingBuffer<std::string> b(3);
    for (const char* s : {"A", "B", "A"}) b.Push(s);
    EXPECT_EQ(*b.GetBuffer()[0], "A");
    EXPECT_EQ(*b.GetBuffer()[1], "B");
    EXPECT_EQ(b.GetNum("A"), 2);
    EXPECT_EQ(b.GetNumSince("A"), 0);
    EXPECT_EQ(b.GetNumSince("B"), 1);
    EXPECT_EQ(b.GetNumSince("C"), 3);
    // Place 0 is the newest. Strides of two read places 0 and 2, both A, and count 2; strides of
    // one meet B at place 1 and count 1.
    EXPECT_EQ(b.GetNumConsecutive("A", 0, 2), 2);
    EXPECT_EQ(b.GetNumConsecutive("A", 0, 1), 1);
    b.Push("C");   // the oldest A drops out
    EXPECT_EQ(b.GetNum("A"), 1);

    SlidingBuffer<std::string> partial(4);
    partial.Push("X");
    EXPECT_EQ(partial.GetNumSince("Y"), 1);
    EXPECT_EQ(partial.GetNumConsecutive("X", 0, 1), 1);
    EXPECT_EQ(partial.GetNumConsecutive("X", 1, 1), 0);   // an empty place stops the walk
}

TEST(OptionalTest, DefaultIsUnset)
{
    Optional<int> none;
    EXPECT_FALSE(none.Enabled());
    // Reading an unset value is allowed and gives 0 here, so a caller has to ask Enabled to tell
    // it from a stored 0.
    EXPECT_EQ(none.Value(), 0);
    Optional<std::string> some("hi");
    EXPECT_TRUE(some.Enabled());
    EXPECT_EQ(some.Value(), "hi");
}

TEST(LineSegmentTest, IntersectsIncludingEndPointsButNeverWhenParallel)
{
    Vec3 hit;
    EXPECT_TRUE(LineSegment({0, 0}, {2, 2}).Intersects(LineSegment({0, 2}, {2, 0}), hit));
    EXPECT_EQ(hit, Vec3(1, 1, 0));
    EXPECT_TRUE(LineSegment({0, 0}, {2, 0}).Intersects(LineSegment({2, 0}, {3, 5}), hit));
    EXPECT_EQ(hit, Vec3(2, 0, 0));
    EXPECT_FALSE(LineSegment({0, 0}, {2, 0}).Intersects(LineSegment({1, 0}, {3, 0}), hit));   // overlapping
    // hit still held (2, 0, 0) from the call before, so a miss overwrites it with zero instead of
    // leaving the old point.
    EXPECT_EQ(hit, Vec3());
    EXPECT_FALSE(LineSegment({0, 0}, {1, 1}).Intersects(LineSegment({0, 3}, {3, 0}), hit));   // would cross past the end
    EXPECT_EQ(LineSegment({1, 1, 1}, {1, 1, 1}).Directon(), Vec3());
    EXPECT_EQ(LineSegment({0, 0}, {0, 4}).Directon(), Vec3(0, 1, 0));
    EXPECT_EQ(LineSegment({0, 0, 2}, {4, 2, 0}).GetCentre(), Vec3(2, 1, 1));
}

TEST(TrajectoryCalculatorTest, SamplesPerControlPointRoundHalfToEven)
{
    const std::vector<Vec3> pts{{0, 0}, {5, 10}, {10, 0}};
    // The size is the point count times the rounded factor, with at least one sample per point:
    // 0.3 rounds to 0 but still gives 3, 2.5 rounds to 2 and gives 6, 3.5 rounds to 4 and gives
    // 12.
    EXPECT_EQ(TrajectoryCalculator::SetTrajectoryCurve(pts, 0.3f).size(), 3u);
    EXPECT_EQ(TrajectoryCalculator::SetTrajectoryCurve(pts, 2.5f).size(), 6u);
    EXPECT_EQ(TrajectoryCalculator::SetTrajectoryCurve(pts, 3.5f).size(), 12u);
    TrajectoryCalculator calc;
    const auto arc = calc.SetTrajectory({0, 0, 4}, {10, 0, 4}, 10.0f);
    ASSERT_EQ(arc.size(), 18u);
    EXPECT_EQ(arc.front(), Vec3(0, 0, 4));
    EXPECT_EQ(arc.back(), Vec3(10, 0, 4));
    // The quadratic's apex is half of the middle point's height (an absolute y, z 0).
    float top = 0;
    for (const Vec3& p : arc) top = std::max(top, p.y);
    // At t = 0.5 the quadratic has y = 0.5 × 10 = 5. Eighteen evenly spaced samples narrowly miss
    // that point, hence the tolerance.
    EXPECT_NEAR(top, 5.0f, 0.05f);
    EXPECT_EQ(TrajectoryCalculator::SetTrajectoryCurve({{1, 2}}, 1.0f), (std::vector<Vec3>{{1, 2}}));
}

class MovementCurveRunnerTest : public engine::test::WorldTest {};

TEST_F(MovementCurveRunnerTest, FinishesOnStep51AndFiresEventsOnce)
{
    auto& obj = world.CreateObject("mover");
    obj.SetPosition(Vec3{100, 50, 0});
    MovementCurve curve;
    curve.displacementYCurve = AnimationCurve::Linear(0, 0, 1, 1);
    curve.totalTime = 1.0f;
    curve.events = {{"start", 0.0f}, {"half", 0.5f}};
    // A curve value of 1 is scaled by the y distance of 20, taking y from 50 to 70; the x distance
    // of 40 has no curve and so no effect.
    MovementCurveRunner runner(obj, curve, 40.0f, 20.0f);
    int startStep = 0, halfStep = 0, halfCalls = 0, finishedStep = 0;
    int step = 0;
    runner.SetEventCallback("start", [&] { startStep = step; })
        .SetEventCallback("half", [&] {
            halfStep = step;
            ++halfCalls;
        })
        .SetEventCallback("missing", [] { FAIL(); });
    for (step = 1; step <= 60; ++step) {
        runner.OnFixedUpdate();
        if (!finishedStep && runner.IsFinished()) finishedStep = step;
    }
    EXPECT_EQ(startStep, 1);
    EXPECT_EQ(halfStep, 25);
    EXPECT_EQ(halfCalls, 1);
    EXPECT_EQ(finishedStep, 51);   // fifty single-precision sums of 0.02 stay just below 1
    EXPECT_EQ(obj.Position().x, 100.0f);   // no x curve: never moves in x
    EXPECT_NEAR(obj.Position().y, 70.0f, 1e-3);

    engine::LogCapture log;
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
    // 0.1 s lasts about five steps, so eleven calls run well past the end and the total still
    // stays at 10.
    for (int i = 0; i < 10; ++i) runner.OnFixedUpdate();
    EXPECT_NEAR(obj.Position().x, 10.0f, 1e-4);
    EXPECT_EQ(obj.Position().y, 3.0f);
}

namespace {
struct Holder : engine::Component, MemoryManagement::IRemovesReferences {
    int* count = nullptr;
    void RemoveReferences() override { ++*count; }
};
} // namespace

class MemoryManagementTest : public engine::test::WorldTest {};

TEST_F(MemoryManagementTest, ClearsTheWholeSubtreeButCountsOnlyActiveOnes)
{
    int cleared = 0;
    auto& root = world.CreateObject("root");
    auto& child = root.CreateChild("child");
    child.AddComponent<Holder>().count = &cleared;
    child.SetActive(false);
    // The query skips the inactive child, but the removal below still reaches it. A false answer
    // therefore doesn't mean that nothing in the subtree holds references.
    EXPECT_FALSE(MemoryManagement::MemoryManagementExtensions::HasReferencesThatShouldBeRemoved(root));
    MemoryManagement::MemoryManagementExtensions::RemoveReferencesUsedByObject(root);
    EXPECT_EQ(cleared, 1);
    child.SetActive(true);
    EXPECT_TRUE(MemoryManagement::MemoryManagementExtensions::HasReferencesThatShouldBeRemoved(root));
}
