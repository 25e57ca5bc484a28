/*
 * Drives the sprite animator step by step and compares the shown sprite, the timers and the
 * callbacks with exact step numbers. Callbacks write labels into a shared trace, tagged with the
 * fixture's step counter, so one comparison covers both the step and the order within it. Step
 * moves that counter and the engine together; calling FixedUpdateStep by hand leaves the counter
 * still, hence tags such as f0@0. At 10 fps and 0.02 s a step, a frame lasts five steps, and
 * single-precision sums push some changes one step later.
 */
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"

using engine::SpritePtr;

namespace {
// Names run from prefix0 upwards, so a test can tell from the sprite's name which animation and
// frame is shown: walk3 is frame 3 of walk.
std::vector<SpritePtr> MakeSprites(const std::string& prefix, int count)
{
    std::vector<SpritePtr> out;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = prefix + std::to_string(i);
        out.push_back(s);
    }
    return out;
}

Animated::ANIMATION Anim(const std::string& name, int frames, float fps, bool loop = true)
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = fps;
    a.loop = loop;
    a.sprites = MakeSprites(name, frames);
    return a;
}

class AnimatedTest : public engine::test::WorldTest {
protected:
    engine::SceneObject& obj = world.CreateObject("critter");
    engine::SpriteRenderer& sr = obj.AddComponent<engine::SpriteRenderer>();
    Animated* anim = nullptr;
    std::vector<std::string> trace;
    int step = 0;

    void Make(std::vector<Animated::ANIMATION> anims) { anim = &obj.AddComponent<Animated>(std::move(anims)); }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // Counted before the engine steps, so a callback that runs inside the step logs that
            // step's number, starting at 1.
            ++step;
            StepFixed(1);
        }
    }
    void Log(const std::string& what) { trace.push_back(what + "@" + std::to_string(step)); }
    void TraceFrames(const std::string& name, int frames)
    {
        // f is captured by value because the callbacks run after this loop has ended. The
        // delegates are set on the animator, so Make has to come first.
        for (int f = 0; f < frames; ++f) anim->SetAnimFrameDelegate(name, f, [this, f] { Log("f" + std::to_string(f)); });
        anim->SetEndOfAnimDelegate(name, [this] { Log("end"); });
    }
    std::string Shown() const { return sr.GetSprite() ? sr.GetSprite()->name : "-"; }
};
} // namespace

TEST_F(AnimatedTest, FourFramesAtTenFpsTraceOfEachStep)
{
    Make({Anim("walk", 4, 10.0f)});
    TraceFrames("walk", 4);
    anim->SetAnimTimerDelegate("walk", 21, [this] { Log("timer21"); });
    anim->SetStateTimerDelegate(0, 21, [this] { Log("state21"); });
    anim->PlayAnimation("walk", true);
    Step(40);
    // 0.02 s steps summed in single precision: frame 1 at 0.12, 2 at 0.22, 3 at 0.32, the wrap at 0.40.
    // Within step 21 the state callback comes first, then frames, the end, and the animation timer.
    EXPECT_EQ(trace, (std::vector<std::string>{"f0@1", "f1@7", "f2@12", "f3@17", "state21@21", "f0@21", "end@21",
                                               "timer21@21", "f1@26", "f2@32", "f3@37"}));
    // The last step reads 39 × 0.02 = 0.78 s, unwrapped frame 7, and 7 mod 4 = 3. The first wrap
    // already counts as finished, though a looping animation plays on.
    EXPECT_EQ(Shown(), "walk3");
    EXPECT_TRUE(anim->HasFinished());
    EXPECT_FALSE(anim->Stopped());
}

TEST_F(AnimatedTest, NonLoopingEndsOnItsLastFrameAndStops)
{
    Make({Anim("pop", 4, 10.0f, false)});
    TraceFrames("pop", 4);
    Step(30);
    // Unlike the looping case, the end at step 21 brings no second f0: the last frame is held.
    EXPECT_EQ(trace, (std::vector<std::string>{"f0@1", "f1@7", "f2@12", "f3@17", "end@21"}));
    EXPECT_TRUE(anim->Stopped());
    EXPECT_EQ(anim->GetCurrentFrame(), 3);
    EXPECT_EQ(Shown(), "pop3");
    const float held = anim->FrameCountTime();
    Step(5);
    EXPECT_EQ(anim->FrameCountTime(), held);
    EXPECT_EQ(anim->AnimationTimer(), 35);   // timers run on while stopped
}

TEST_F(AnimatedTest, LongStepFiresPassedFramesInOrder)
{
    Make({Anim("spin", 8, 10.0f)});
    TraceFrames("spin", 8);
    // A step reads the frame time first and adds its own length afterwards, so these 0.35 s show
    // on the next call: 0.35 × 10 gives unwrapped frame 3.
    anim->FixedUpdateStep(0.35f);   // frame 0
    anim->FixedUpdateStep(0.0f);    // unwrapped 3: frames 1, 2, 3 in one step
    EXPECT_EQ(trace, (std::vector<std::string>{"f0@0", "f1@0", "f2@0", "f3@0"}));
    EXPECT_EQ(anim->GetCurrentFrame(), 3);
}

TEST_F(AnimatedTest, EndCallbackThatPlaysSuppressesDestroyAndNext)
{
    auto a = Anim("burst", 2, 10.0f, false);
    a.destroyOnEnd = true;
    a.nextAnimation = "idle";
    Make({a, Anim("idle", 2, 10.0f), Anim("fall", 2, 10.0f)});
    // burst asks for both destruction and idle at its end; a play made inside the end callback
    // takes the place of both.
    anim->SetEndOfAnimDelegate("burst", [this] { anim->PlayAnimation("fall"); });
    Step(20);
    EXPECT_FALSE(obj.IsDestroyed());
    EXPECT_EQ(anim->GetCurrentAnimation(), "fall");
    EXPECT_FALSE(anim->Stopped());
}

TEST_F(AnimatedTest, DestroyOnEndRemovesPlainObjectsAndParksPooledOnes)
{
    auto a = Anim("poof", 2, 10.0f, false);
    a.destroyOnEnd = true;
    Make({a});
    engine::Handle<engine::SceneObject> handle(&obj);
    Step(11);   // the unwrapped frame reaches 2 at 0.22 s (step 12)
    EXPECT_TRUE(handle);
    Step(1);
    EXPECT_FALSE(handle);

    auto& pooled = world.CreateObject("pooled");
    pooled.AddComponent<engine::SpriteRenderer>();
    auto& pa = pooled.AddComponent<Animated>(std::vector<Animated::ANIMATION>{a});
    pa.SetPoolObject(true);
    StepFixed(12);
    EXPECT_FALSE(pooled.ActiveSelf());
    EXPECT_FALSE(pooled.IsDestroyed());
    EXPECT_GT(pa.FrameCountTime(), 0.19f);   // left as it was
    EXPECT_TRUE(pa.HasFinished());
    // Parking leaves the old time and the finished flag in place; activation is what resets them
    // for the next use from the pool.
    pooled.SetActive(true);
    EXPECT_EQ(pa.FrameCountTime(), 0.0f);
    EXPECT_EQ(pa.CurrentFrameUnwrapped(), 0);
    EXPECT_FALSE(pa.HasFinished());
}

TEST_F(AnimatedTest, NextAnimationChainStartsAdvancedAndSkipsFrameZero)
{
    auto intro = Anim("intro", 2, 10.0f, false);
    intro.nextAnimation = "loop";
    intro.stateID = 5;
    auto loop = Anim("loop", 4, 10.0f);
    loop.stateID = 6;
    Make({intro, loop});
    TraceFrames("loop", 4);
    anim->PlayAnimation("intro", true);   // current already: a restart never touches the state
    EXPECT_EQ(anim->GetCurrentUniqueState(), 0);
    Step(12);
    EXPECT_EQ(anim->GetCurrentAnimation(), "loop");
    EXPECT_EQ(anim->GetCurrentUniqueState(), 6);
    // The step that ends intro also gives loop its 0.02 s, so frame 0 passes without a callback.
    // Step 18 then reads 0.12 s and is the first to find frame 1.
    EXPECT_EQ(anim->FrameCountTime(), 0.02f);
    Step(6);
    EXPECT_EQ(trace, (std::vector<std::string>{"f1@18"}));
}

TEST_F(AnimatedTest, LifetimeCutsOffUnlessStopped)
{
    auto a = Anim("glow", 2, 10.0f);
    a.lifetime = 2;
    Make({a});
    engine::Handle<engine::SceneObject> handle(&obj);
    Step(100);   // a hundred single-precision sums of 0.02 stay just below 2.0
    EXPECT_TRUE(handle);
    Step(1);
    EXPECT_FALSE(handle);

    auto& other = world.CreateObject("frozen");
    other.AddComponent<engine::SpriteRenderer>();
    auto& fa = other.AddComponent<Animated>(std::vector<Animated::ANIMATION>{a});
    // A stopped animation gains no frame time, so the lifetime of 2 s isn't reached although 4 s
    // of steps pass.
    fa.StopCurrentAnimation();
    StepFixed(200);
    EXPECT_FALSE(other.IsDestroyed());
}

TEST_F(AnimatedTest, PlayAndRestartRules)
{
    auto run = Anim("run", 4, 10.0f);
    run.stateID = 3;
    Make({Anim("idle", 4, 10.0f), run});
    anim->PlayAnimation("run");
    EXPECT_EQ(anim->GetCurrentUniqueState(), 3);
    Step(10);
    const float t = anim->FrameCountTime();
    anim->PlayAnimation("run", false);
    EXPECT_EQ(anim->FrameCountTime(), t);
    EXPECT_EQ(anim->AnimationTimer(), 10);
    // State 9 replaces the 3 that run brought in. Restarting run keeps 9, because a record's
    // stateID is applied on a change of animation, not on a restart.
    anim->SetState(9);
    anim->PlayAnimation("run", true);
    EXPECT_EQ(anim->FrameCountTime(), 0.0f);
    // This restart resets the frame time and the timer named for it, but AnimationTimer stays at
    // 10. The fallback for an unknown name below does set it to 0.
    EXPECT_EQ(anim->AnimationTimer(), 10);
    EXPECT_EQ(anim->AnimationTimerWithResetOnStart(), 0);
    EXPECT_EQ(anim->GetCurrentUniqueState(), 9);
    EXPECT_EQ(Shown(), "run0");

    anim->PlayAnimation("nope");   // unknown: the current one restarts
    EXPECT_EQ(anim->GetCurrentAnimation(), "run");
    EXPECT_EQ(anim->AnimationTimer(), 0);
    EXPECT_FALSE(anim->HasAnimation("nope"));
    // An unknown name gives the first record, not null, so HasAnimation is the way to ask whether
    // a name exists.
    EXPECT_EQ(anim->GetAnimation("nope")->name, "idle");
}

TEST_F(AnimatedTest, StatesTimersAndCallbacks)
{
    Make({Anim("idle", 2, 10.0f)});
    anim->SetState(4, true);
    Step(3);
    anim->SetState(4, true);   // already active: keeps its timer
    EXPECT_EQ(anim->GetStateTimer(4), 3);
    anim->SetState(0, false);  // same unique id: timer back to 0
    // A negative id reads the unique state's timer, while a result of -1 means that the state
    // isn't active.
    EXPECT_EQ(anim->GetStateTimer(-5), 0);
    EXPECT_EQ(anim->GetStateTimer(77), -1);

    // A callback that adds another additive state: the new one starts at 0 and is first tested next step.
    anim->SetStateTimerDelegate(4, 5, [this] {
        Log("s4");
        anim->SetState(8, true);
    });
    anim->SetStateTimerDelegate(8, 1, [this] { Log("s8"); });
    // State 4 goes from 3 to 5 on step 5 and adds state 8, which then reaches 1 on step 6.
    Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"s4@5", "s8@6"}));
    EXPECT_EQ(anim->GetStateTimer(8), 1);

    engine::LogCapture log;
    anim->StopState(0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING,
                             "Trying to stop unique state with ID '0' on object 'critter'. This will be ignored."));
    const std::vector<int> keep{8};
    anim->StopAllAdditiveStates(&keep);
    EXPECT_FALSE(anim->IsState(4));
    EXPECT_TRUE(anim->IsState(8));
    // A null keep list stops nothing here; it doesn't mean that there is nothing to keep.
    anim->StopAllAdditiveStates(nullptr);
    EXPECT_TRUE(anim->IsState(8));
}

TEST_F(AnimatedTest, WarningNamesTheParentUnlessItIsALevel)
{
    auto& level = world.CreateObject("lvl_start");
    auto& enemy = world.CreateObject("Enemy", &level);
    auto& body = world.CreateObject("Body", &enemy);
    body.AddComponent<engine::SpriteRenderer>();
    auto& a = body.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Anim("idle", 1, 10.0f)});
    auto& b = enemy.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Anim("idle", 1, 10.0f)});
    // Body's warning takes its parent's name. Enemy's parent is the level, so Enemy keeps its own
    // name, and both warnings name the same object.
    Animated::SetLevelObjectTest([&](const engine::SceneObject& o) { return &o == &level; });
    engine::LogCapture log;
    a.StopState(0);
    b.StopState(0);
    // The test function is static, not tied to one animator, and refers to the local level, so it
    // must be gone before this test returns.
    Animated::SetLevelObjectTest(nullptr);
    EXPECT_TRUE(log.Contains("on object 'Enemy'"));
    EXPECT_EQ(log.Count("on object 'Enemy'"), 2);
}

TEST_F(AnimatedTest, ZeroStepsRunFullStepsWithoutAdvancingFrames)
{
    Make({Anim("idle", 2, 10.0f)});
    TraceFrames("idle", 2);
    anim->SetEnabled(false);
    // A step of zero length runs even while disabled: it fires the current frame's callback again
    // and counts the timers up, but adds no frame time.
    anim->FixedUpdateStep(0.0f);
    anim->FixedUpdateStep(0.0f);
    anim->FixedUpdateStep(0.02f);   // disabled with a real step: nothing
    EXPECT_EQ(trace, (std::vector<std::string>{"f0@0", "f0@0"}));
    EXPECT_EQ(anim->AnimationTimer(), 2);
    EXPECT_EQ(anim->GetStateTimer(-1), 2);
}

TEST_F(AnimatedTest, SetCurrentFrameKeepsUnwrappedSoNextStepPlaysTheGap)
{
    Make({Anim("idle", 4, 10.0f)});
    TraceFrames("idle", 4);
    Step(1);
    anim->SetCurrentFrame(6);   // 6 mod 4 = 2, time 0.2
    EXPECT_EQ(anim->GetCurrentFrame(), 2);
    EXPECT_FLOAT_EQ(anim->FrameCountTime(), 0.2f);
    EXPECT_EQ(Shown(), "idle2");
    // The jump moved the time and the sprite but left the unwrapped frame at 0, so the next step
    // calls back for 1 and 2.
    Step(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"f0@1", "f1@2", "f2@2"}));
}

TEST_F(AnimatedTest, SwapAnimationReplacesTheListedRecordOnly)
{
    Make({Anim("idle", 2, 10.0f), Anim("walk", 2, 10.0f)});
    auto alt = std::make_shared<Animated::ANIMATION>(Anim("walk", 3, 10.0f));
    alt->sprites = MakeSprites("gold", 3);
    anim->AddAnimationSwap({"walk", {alt}, nullptr});
    anim->SwapAnimation("walk", true, 0);
    // Same address: the list now holds alt itself, not a copy, while the swap keeps the original
    // record for the way back.
    EXPECT_EQ(anim->GetAnimation("walk"), alt.get());
    EXPECT_EQ(anim->GetCurrentAnimation(), "idle");
    anim->PlayAnimation("walk");
    EXPECT_EQ(Shown(), "gold0");
    anim->SwapAnimation("walk", false, 0);
    EXPECT_EQ(anim->GetAnimation("walk")->sprites[0]->name, "walk0");
    EXPECT_EQ(anim->AnimationSwaps()[0].original_save->sprites.size(), 2u);
}

TEST_F(AnimatedTest, AdditiveStatesReuseTheLastFreedPlaceInTheWalk)
{
    Make({Anim("idle", 1, 10.0f)});
    for (int id : {1, 2, 3}) anim->SetState(id, true);
    anim->StopState(2);
    anim->SetState(4, true);   // takes the place of 2
    for (int id : {1, 3, 4}) anim->SetStateTimerDelegate(id, 1, [this, id] { Log("s" + std::to_string(id)); });
    Step(1);
    // State callbacks follow the places, not the order of adding: 4 sits where 2 was, ahead of 3.
    EXPECT_EQ(trace, (std::vector<std::string>{"s1@1", "s4@1", "s3@1"}));
    std::vector<int> ids;
    for (const auto& s : anim->CurrentAdditiveStates()) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 3}));
}

TEST_F(AnimatedTest, RecordsFromTheAnimationLibrary)
{
    Make({});
    Animated::ANIMATION& a = anim->AddAnimationFromLibrary("test_unknown_clip");
    EXPECT_EQ(a.name, "test_unknown_clip");
    EXPECT_EQ(a.FrameCount(), 4);   // a placeholder clip
    EXPECT_EQ(anim->GetCurrentAnimation(), "test_unknown_clip");
    Step(1);
    EXPECT_EQ(sr.GetSprite(), a.sprites[0]);
}

TEST_F(AnimatedTest, InterfaceImagesShowFramesWithoutASpriteRenderer)
{
    auto& icon = world.CreateObject("icon");
    auto& image = icon.AddComponent<engine::UiImage>();
    auto& a = icon.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Anim("spin", 4, 10.0f, false)});
    EXPECT_EQ(a.GetImage(), &image);
    EXPECT_EQ(a.GetSpriteRenderer(), nullptr);
    a.PlayAnimation("spin", true);
    EXPECT_EQ(image.GetSprite()->name, "spin0");
    StepFixed(7);
    EXPECT_EQ(image.GetSprite()->name, "spin1");
    StepFixed(20);
    EXPECT_EQ(image.GetSprite()->name, "spin3");
    EXPECT_TRUE(a.Stopped());
}

TEST_F(AnimatedTest, IgnoringGameSpeedFollowsRealTimeAtAnyFrameRate)
{
    struct Case {
        int fps;
        double timeScale;
    };
    const Case cases[] = {{30, 1.0}, {60, 1.0}, {144, 1.0}, {30, 0.5}, {60, 0.5}, {144, 0.5},
                          {30, 2.0}, {60, 2.0}, {144, 2.0}};
    Make({Anim("idle", 2, 1.0f)});
    for (const Case& c : cases) {
        SCOPED_TRACE("fps " + std::to_string(c.fps) + ", time scale " + std::to_string(c.timeScale));
        anim->SetIgnoreGameSpeed(true);
        anim->PlayAnimation("idle", true);
        engine::Time::SetTimeScale(c.timeScale);
        const float start = anim->FrameCountTime();
        const int frames = 2 * c.fps;   // two real seconds
        // A fixed step of 0.02 s of game time takes 0.02 / timeScale real seconds. At scale 2, two
        // real seconds hold about 200 steps that have to count 0.01 s apiece; at 0.5, about 50
        // steps of 0.04 s.
        env.RunFrames(frames, 1.0 / c.fps);
        // Fixed steps fall on frame boundaries, so the last step may be pending.
        const double oneStep = engine::Time::FixedDeltaTime() / c.timeScale;
        EXPECT_NEAR(anim->FrameCountTime() - start, 2.0, oneStep + 1e-3);
    }
    // The time scale is global and would otherwise carry over into later tests.
    engine::Time::SetTimeScale(1.0);
}
