/*
 * Checks how the end of an animation leads to the next one: first the repeats still due, then a
 * weighted draw among the allowed transitions, or a restart if none is allowed. The tests of the
 * choice call OnAnimEnd directly, so an end happens without stepping the engine. Transition data
 * and loops are changed in place and carry state from one end to the next. A recorder shows how
 * many random draws were made and over what range.
 */
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/anim/SetAnimationTransitionDelegates.hpp"
#include "foundation/anim/WaitForCurrentAnimationEnded.hpp"

using Transitions = SetAnimationTransitionDelegates;

namespace {
Animated::ANIMATION Anim(const std::string& name, int frames = 2, bool loop = true)
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = 10.0f;
    a.loop = loop;
    for (int i = 0; i < frames; ++i) a.sprites.push_back(std::make_shared<engine::Sprite>());
    return a;
}

class TransitionsTest : public engine::test::WorldTest {
protected:
    engine::SceneObject& obj = world.CreateObject("npc");
    engine::SpriteRenderer& sr = obj.AddComponent<engine::SpriteRenderer>();
    Animated& anim = obj.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Anim("idle"), Anim("blink"), Anim("yawn")});
    std::vector<Transitions::TransitionInfo> info;
    std::vector<Transitions::Loops> loops;

    std::string End()
    {
        // No time passes: the current animation is treated as just ended. info and loops belong to
        // the fixture, so counters and the last choice survive between calls.
        Transitions::OnAnimEnd(anim, &info, loops, {}, false);
        return anim.GetCurrentAnimation();
    }
};
} // namespace

TEST_F(TransitionsTest, RepeatsTheDrawnNumberOfPlaysBeforeChoosing)
{
    info = {{"idle", false, "", {{"blink", 1, false}}}, {"blink", false, "", {{"idle", 1, false}}}};
    for (int seed = 0; seed < 12; ++seed) {
        engine::Random::InitState(seed);
        engine::RandomDrawRecorder rec;
        loops = {{"idle", 0, 2, 4, 0, false}};
        loops[0].nextLoopCount = 0;
        auto& host = world.CreateObject("host");
        auto& t = host.AddComponent<Transitions>();
        t.animated = &anim;
        t.loops = loops;
        t.transitionData = info;
        StepFixed(1);   // OnStart draws the first count and hooks the ends
        ASSERT_EQ(rec.Count(), 1);
        // Whole counts from 2 to 4 come from a draw between 2 and 5, the upper bound being left
        // out.
        EXPECT_EQ(rec.Draws()[0].a, 2.0);
        EXPECT_EQ(rec.Draws()[0].b, 5.0);
        const int plays = t.loops[0].nextLoopCount;
        anim.PlayAnimation("idle", true);
        int ends = 0;
        // No step runs in here, so the ends hooked at start add nothing to the count. The limit of
        // 10 stops the loop if the transition never comes.
        while (anim.GetCurrentAnimation() == "idle" && ends < 10) {
            Transitions::OnAnimEnd(anim, &t.transitionData, t.loops, {}, false);
            ++ends;
        }
        EXPECT_EQ(ends, plays) << "seed " << seed;   // the animation played nextLoopCount times in all
        EXPECT_EQ(anim.GetCurrentAnimation(), "blink");
        EXPECT_EQ(t.loops[0].loopCounter, 0);
        engine::Destroy(&host);
        StepFixed(1);
    }
}

TEST_F(TransitionsTest, BarredSelfTransitionAfterTheLastRepeat)
{
    info = {{"idle", false, "", {{"idle", 100, false}, {"yawn", 1, false}}}};
    loops = {{"idle", 0, 1, 1, 1, true}};
    anim.PlayAnimation("idle", true);
    engine::RandomDrawRecorder rec;
    // idle weighs 100 but may not follow itself once its repeats are used up. A range of 1 instead
    // of 101 shows that it was left out before the draw.
    EXPECT_EQ(End(), "yawn");   // only yawn is eligible: the draw range is its weight alone
    ASSERT_EQ(rec.Count(), 2);   // the new loop count, then the choice
    EXPECT_EQ(rec.Draws()[1].b, 1.0);
}

TEST_F(TransitionsTest, DontRepeatAlternatesWithARestartWhenItIsTheOnlyChoice)
{
    info = {{"idle", false, "", {{"blink", 1, true}}}};
    anim.PlayAnimation("idle", true);
    EXPECT_EQ(End(), "blink");
    EXPECT_EQ(info[0].lastTransitionedInto, "blink");
    // From blink the first entry is used; nothing is eligible, so the current animation restarts.
    anim.PlayAnimation("idle", true);
    // Moves the timer off 0 first, so the 0 below proves the restart.
    anim.FixedUpdateStep(0.05f);
    EXPECT_EQ(End(), "idle");
    EXPECT_EQ(anim.AnimationTimer(), 0);
    // The restart clears the last choice, which is why blink is allowed again on the next end.
    EXPECT_EQ(info[0].lastTransitionedInto, "");
    EXPECT_EQ(End(), "blink");
}

TEST_F(TransitionsTest, WeightsSplitTheDrawRange)
{
    info = {{"idle", false, "", {{"blink", 1, false}, {"yawn", 3, false}}}};
    int blink = 0, yawn = 0;
    engine::RandomDrawRecorder rec;
    for (int seed = 0; seed < 400; ++seed) {
        engine::Random::InitState(seed);
        anim.PlayAnimation("idle", true);
        rec.Clear();
        const std::string next = End();
        ASSERT_EQ(rec.Count(), 1);
        EXPECT_EQ(rec.Draws()[0].b, 4.0);
        // Draws under 1 fall to blink and the rest of the range up to 4 to yawn, so about 100 and
        // 300 of 400 are expected; the limits below allow a ratio between 2 and 4.
        EXPECT_EQ(next, rec.Draws()[0].result < 1.0 ? "blink" : "yawn");
        (next == "blink" ? blink : yawn)++;
    }
    EXPECT_GT(yawn, 2 * blink);
    EXPECT_LT(yawn, 4 * blink);
}

TEST_F(TransitionsTest, RandomFlipDrawsFiftyPercent)
{
    engine::RandomDrawRecorder rec;
    // Without transition data the flip makes the only draw, so its result alone explains FlipX.
    Transitions::OnAnimEnd(anim, nullptr, loops, {}, true);
    ASSERT_EQ(rec.Count(), 1);
    EXPECT_EQ(rec.Draws()[0].b, 100.0);
    EXPECT_EQ(sr.FlipX(), rec.Draws()[0].result < 50.0);
}

TEST_F(TransitionsTest, HooksEndsWhenSteppedAndRemovesTheLaterEntry)
{
    auto& t = obj.AddComponent<Transitions>();
    auto& follower = world.CreateObject("shadow").AddComponent<Animated>(
        std::vector<Animated::ANIMATION>{Anim("idle shadow"), Anim("blink shadow")});
    t.animated = &anim;
    // The follower plays the leader's choice with a space and this suffix appended: blink becomes
    // blink shadow.
    t.additionalAnimateds = {{&follower, "shadow"}};
    t.transitionData = {{"idle", false, "", {{"blink", 1, false}}}};
    StepFixed(1);
    StepFixed(12);   // idle wraps once at 0.22 s
    EXPECT_EQ(anim.GetCurrentAnimation(), "blink");
    EXPECT_EQ(follower.GetCurrentAnimation(), "blink shadow");

    t.AddTransitionData({"idle", false, "", {{"yawn", 1, false}}});
    const auto removed = t.RemoveTransitionData("idle");
    ASSERT_TRUE(removed.has_value());
    // Two entries are named idle; the later one goes and the first stays. The end delegate is
    // cleared as well, even though an idle entry remains.
    EXPECT_EQ(removed->transitions[0].anim, "yawn");
    ASSERT_EQ(t.transitionData.size(), 1u);
    EXPECT_FALSE(anim.GetAnimation("idle")->m_EndOfAnimationDelegate);
    EXPECT_FALSE(t.RemoveTransitionData("run").has_value());
}

TEST_F(TransitionsTest, WaitForCurrentAnimationEndedEndsWithTheAnimation)
{
    struct Host : engine::Component {};
    auto& host = obj.AddComponent<Host>();
    anim.SetCurrentAnimation("blink");
    anim.PlayAnimation("idle", true);
    bool done = false;
    auto routine = [&]() -> engine::Routine {
        WaitForCurrentAnimationEnded wait(anim);
        co_await engine::WaitCustom(wait);
        done = true;
    };
    // The coroutine reads its captures through the lambda object, so routine has to stay alive
    // until the wait is over.
    host.StartRoutine(routine());
    // idle has two frames and wraps on step 12, so step 11 is still too early.
    StepFixed(11);
    EXPECT_FALSE(done);
    StepFixed(2);
    EXPECT_TRUE(done);
    WaitForCurrentAnimationEnded late(anim);   // made after the end: ends at once
    EXPECT_FALSE(late.KeepWaiting());
}
