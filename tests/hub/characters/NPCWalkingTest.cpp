// Walkers: to and fro within limits, along a path with pauses, and to one point.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCWalkToPoint.hpp"
#include "hub/characters/NPCWalkingVariations.hpp"
#include "stage/SessionFixture.hpp"

namespace {

// Two blank sprites are enough for a playable clip. What matters is the name, because the walkers
// choose between "idle" and "walk" by it.
Animated::ANIMATION Clip(const std::string& name)
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = 10.0f;
    a.sprites = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()};
    return a;
}

class NPCWalkingTest : public SessionTest {
protected:
    // Builds a character without a template, so the animator is linked by hand. The height of -40
    // matches the path points and targets used below, which leaves only x to change.
    NPC& MakeWalker(float x)
    {
        engine::SceneObject& o = world.CreateObject("walker");
        o.SetPosition(engine::Vec3{x, -40.0f, 0.0f});
        NPC& npc = o.AddComponent<NPC>();
        npc.m_Animated = &o.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Clip("idle"), Clip("walk")});
        return npc;
    }

    // The points are scene objects of their own and the path holds handles to them, as the walker
    // expects.
    std::vector<engine::Handle<engine::SceneObject>> MakePath(std::initializer_list<float> xs)
    {
        std::vector<engine::Handle<engine::SceneObject>> path;
        for (float x : xs) {
            engine::SceneObject& point = world.CreateObject("point");
            point.SetPosition(engine::Vec3{x, -40.0f, 0.0f});
            path.emplace_back(&point);
        }
        return path;
    }
};

// The limits are distances from the starting x: 40 to the left and 60 to the right of 200 give 160
// to 260. The walker may overshoot by one step of 1 before it turns, so 159 to 261 is accepted.
TEST_F(NPCWalkingTest, ARandomWalkerStaysWithinOneStepOfItsLimits)
{
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        // A fixed seed makes each run repeatable, so a failure can be reproduced from the traced
        // number.
        engine::Random::InitState(seed);
        NPC& npc = MakeWalker(200.0f);
        auto& walker = npc.GetObject().AddComponent<NPCWalkingVariations>();
        walker.Init(&npc, 1.0f);
        walker.InitWalkingRandomly(75, 2.5f, 40.0f, 60.0f);
        float lowest = 200.0f;
        float highest = 200.0f;
        int turns = 0;
        int lastDir = walker.DirX();
        // Compared with a strict greater-than, so a step without movement would count as leftward.
        // The check therefore also relies on the walker moving in each step.
        float previousX = 200.0f;
        for (int step = 0; step < 2000; ++step) {
            StepFixed();
            const float x = npc.GetObject().Position().x;
            // It faces the way it just walked.
            ASSERT_EQ(npc.FamiliarGetFacing(), x > previousX ? 1 : -1);
            previousX = x;
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
            if (walker.DirX() != lastDir) ++turns;
            lastDir = walker.DirX();
        }
        EXPECT_GE(lowest, 200.0f - 40.0f - 1.0f);
        EXPECT_LE(highest, 200.0f + 60.0f + 1.0f);
        // Staying inside the limits is not enough: a walker that stood still or kept to one side
        // would pass the bounds above, so it must also get below 170 and above 250.
        EXPECT_LT(lowest, 200.0f - 30.0f);    // it does wander both ways
        EXPECT_GT(highest, 200.0f + 50.0f);
        EXPECT_GT(turns, 10);
        engine::Destroy(&npc.GetObject());
    }
}

TEST_F(NPCWalkingTest, APathWalkerPausesAtEachPointWithIdleThenWalksOn)
{
    NPC& npc = MakeWalker(0.0f);
    auto& walker = npc.GetObject().AddComponent<NPCWalkingVariations>();
    walker.Init(&npc, 2.0f);
    walker.InitWalkingOnPath(MakePath({0.0f, 30.0f, -20.0f}));
    EXPECT_EQ(walker.Mode(), NPCWalkingVariations::MODE::PATH);
    // The walker stands on point 0 at the start, so it heads straight for point 1, at x 30 to its
    // right.
    EXPECT_EQ(walker.NextPathIndex(), 1);
    EXPECT_EQ(walker.DirX(), 1);

    std::vector<int> pauses;
    int pause = 0;
    // The cap only guards against a walker that gets stuck. Four legs of roughly 15, 25, 10 and 15
    // steps at speed 2, plus at most 4 * 199 = 796 steps of pausing, fit well within 2000.
    for (int step = 0; step < 2000 && pauses.size() < 4; ++step) {
        StepFixed();
        if (walker.IsPausingAtPoint()) {
            ++pause;
            EXPECT_EQ(npc.m_Animated->GetCurrentAnimation(), "idle");
        } else if (pause > 0) {
            // A pause is recorded only once walking has resumed, so an unfinished one is never
            // measured short.
            pauses.push_back(pause);
            pause = 0;
        }
    }
    ASSERT_EQ(pauses.size(), 4u);
    for (int p : pauses) {
        EXPECT_GE(p, 100);
        EXPECT_LE(p, 199);
    }
    // Three points in a loop: after four arrivals it heads from point 1 to point 2 again, leftwards.
    EXPECT_EQ(walker.CurrentPathIndex(), 1);
    // The four arrivals were at points 1, 2, 0 and 1, so the next leg runs from x 30 to x -20.
    EXPECT_EQ(walker.NextPathIndex(), 2);
    EXPECT_EQ(walker.DirX(), -1);
    // The loop stopped on the very step where the pause ended, so the clip is checked one step
    // later.
    StepFixed();
    EXPECT_EQ(npc.m_Animated->GetCurrentAnimation(), "walk");
}

TEST_F(NPCWalkingTest, PathIndicesWrapAndARandomNextPointIsNeverTheCurrentOne)
{
    NPC& npc = MakeWalker(0.0f);
    auto& walker = npc.GetObject().AddComponent<NPCWalkingVariations>();
    walker.InitWalkingOnPath(MakePath({0.0f, 10.0f, 20.0f, 30.0f}));
    // Pairs of a given index and its place on a path of four points. Negative values count back
    // from the end: -5 + 8 = 3. A bare remainder would give -1 there.
    const std::pair<int, int> wraps[] = {{0, 0}, {3, 3}, {4, 0}, {-1, 3}, {-5, 3}, {9, 1}};
    for (auto [given, wrapped] : wraps) {
        walker.SetCurrentPathIndex(given);
        EXPECT_EQ(walker.CurrentPathIndex(), wrapped) << given;
        // Setting the current index also moves the next one to the point after it, so from 3 it
        // goes to 0.
        EXPECT_EQ(walker.NextPathIndex(), (wrapped + 1) % 4) << given;
        walker.SetNextPathIndex(given);
        EXPECT_EQ(walker.NextPathIndex(), wrapped) << given;
    }
    // Set before the path is handed over, so the choices made on the new path are random ones.
    walker.UsePathPointsRandomly = true;
    // With two points the only choice is the other one, which is the tightest case for never
    // repeating the current point.
    for (int count : {2, 4}) {
        walker.InitWalkingOnPath(MakePath(count == 2 ? std::initializer_list<float>{0.0f, 10.0f}
                                                     : std::initializer_list<float>{0.0f, 10.0f, 20.0f, 30.0f}));
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            walker.SetCurrentPathIndex(i);
            ASSERT_NE(walker.NextPathIndex(), walker.CurrentPathIndex());
            seen.insert(walker.NextPathIndex());
        }
        // Each point has to turn up as the next one at some time; 400 draws make missing one of
        // four by chance practically impossible.
        EXPECT_EQ(static_cast<int>(seen.size()), count);
    }
}

TEST_F(NPCWalkingTest, WalkingToAPointStopsOnceItIsReachedEitherWay)
{
    struct Case {
        float startX, targetX;
        int stepsToFinish;   // fixed steps until it switches itself off
        float endX;
    };
    // Each step tests the position first and moves only if not done, so the last step just
    // switches the walker off. From 0 to 3 it moves to 1, 2, 3 and 4, because rightward it must be
    // past the target, and stops on the fifth step. From 10 to 7 it moves to 9, 8 and 7 and stops
    // on the fourth.
    const Case cases[] = {
        {0.0f, 0.0f, 2, 1.0f},      // at the target walking right: one step past it
        {0.0f, 3.0f, 5, 4.0f},
        {10.0f, 7.0f, 4, 7.0f},     // walking left: done once at or left of it
        {10.0f, 7.5f, 4, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetX);
        NPC& npc = MakeWalker(c.startX);
        auto& walk = npc.GetObject().AddComponent<NPCWalkToPoint>();
        // Starts switched off, so the loop below runs only because Walk switches it on.
        walk.SetEnabled(false);
        walk.m_Npc = &npc;
        walk.m_WalkSpeed = 1.0f;
        walk.Walk(engine::Vec3{c.targetX, -40.0f, 0.0f});
        // A target at the starting point counts as lying to the right.
        EXPECT_EQ(npc.FamiliarGetFacing(), c.targetX >= c.startX ? 1 : -1);
        int steps = 0;
        while (walk.IsEnabled() && steps < 50) {
            StepFixed();
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToFinish);
        EXPECT_FLOAT_EQ(npc.GetObject().Position().x, c.endX);
        EXPECT_EQ(npc.m_Animated->GetCurrentAnimation(), "idle");
        // A talking character stands still.
        walk.Walk(engine::Vec3{c.startX + 20.0f, -40.0f, 0.0f});
        // Talking starts after the new walk was ordered but before any step, so the character
        // stays at its old end point although the target is far away.
        npc.SetIsTalking(true);
        StepFixed(3);
        EXPECT_FLOAT_EQ(npc.GetObject().Position().x, c.endX);
        engine::Destroy(&npc.GetObject());
        StepFixed();
    }
}

} // namespace
