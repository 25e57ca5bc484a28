/*
 * Parses JSON step lists and runs them against a recording host, checking what each step asks for
 * and when the list moves on. The list tests go through Parse or ParseStepList alone. The runner
 * tests use a fixture whose Start parses the JSON, keeps the steps and starts the runner's routine
 * on a component of a test object. FakeHost's public fields are both the conditions a step polls
 * and the record of what it did. Tests move time on with StepFixed or env.RunFrames, so whatever
 * is checked straight after Start happened within that call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "story/cutscenes/CutsceneStep.hpp"
#include "story/cutscenes/CutsceneStepRunner.hpp"

namespace cutscene_step_test {

using CutsceneObject::STEP;
using TYPE = STEP::TYPE;

std::vector<STEP> Parse(std::string_view json, std::string_view source = "TEST")
{
    std::optional<engine::Value> value = engine::Value::Parse(json);
    EXPECT_TRUE(value) << json;
    std::optional<std::vector<STEP>> steps = CutsceneObject::ParseStepList(*value, source);
    // EXPECT and not ASSERT, because ASSERT's bare return does not compile in a function that
    // returns a value. A refused list therefore fails the test but still comes back, as an empty
    // vector, so callers check the size before they index.
    EXPECT_TRUE(steps) << json;
    return steps ? *steps : std::vector<STEP>{};
}

// A hero and a cutscene in numbers: the host records what the steps asked of it.
class FakeHost : public ICutsceneStepHost {
public:
    // Holds the last value written under each name. Reading with [] inserts a 0 for a missing
    // name, so a check that nothing was written has to use count.
    std::map<std::string, int> ints;
    // Requests as text in the order they came. Ints, fades, freezes and actor positions go to
    // their own fields and leave no entry here.
    std::vector<std::string> calls;
    // Keeps each alpha in order, so front() is where a fade began and back() is where it has got
    // to.
    std::vector<float> fadeAlphas;
    bool fadeActive = false;
    bool frozen = false;
    bool dialogueOpen = false;
    int dialogueCount = 2;
    int lineCount = 3;
    bool anyInput = false;
    bool grounded = true;
    engine::Vec2 hero{};
    // The transparent std::less<> lets find take a string_view without building a std::string
    // first.
    std::map<std::string, engine::Vec2, std::less<>> actors;
    std::map<std::string, float, std::less<>> targets;

    void SetInt(std::string_view name, int value) override { ints[std::string(name)] = value; }
    // Changes the engine's time scale as well as the flag, so that waits on game time really stop.
    // The scale outlives this host, which is why the fixture's TearDown sets it back to 1.
    void FreezeGame() override { frozen = true; engine::Time::SetTimeScale(0.0); }
    void UnfreezeGame() override { frozen = false; engine::Time::SetTimeScale(1.0); }
    void SetScreenFade(engine::Color, float alpha, bool active) override
    {
        fadeAlphas.push_back(alpha);
        fadeActive = active;
    }
    // With the default count of 2, indexes 0 and 1 open and 2 is turned down. A refusal leaves
    // dialogueOpen and calls untouched; an opened box stays open until the test clears
    // dialogueOpen.
    bool OpenDialogue(int index, bool) override
    {
        if (index >= dialogueCount) return false;
        dialogueOpen = true;
        calls.push_back("dialogue " + std::to_string(index));
        return true;
    }
    bool IsDialogueOpen() const override { return dialogueOpen; }
    int DialogueLineCount(int) const override { return lineCount; }
    void FlipHero(bool right) override { calls.push_back(right ? "flip right" : "flip left"); }
    bool IsHeroGrounded() const override { return grounded; }
    engine::Vec2 HeroPosition() const override { return hero; }
    std::optional<engine::Vec2> ActorPosition(std::string_view actor) const override
    {
        auto it = actors.find(actor);
        // The value is wrapped in an optional by hand because nullopt and a plain Vec2 have no
        // common type for the conditional.
        return it == actors.end() ? std::nullopt : std::optional<engine::Vec2>(it->second);
    }
    void SetActorPosition(std::string_view actor, engine::Vec2 p) override { actors[std::string(actor)] = p; }
    void SetActorFacing(std::string_view, bool right) override { calls.push_back(right ? "face right" : "face left"); }
    std::optional<float> TargetX(std::string_view point) const override
    {
        auto it = targets.find(point);
        return it == targets.end() ? std::nullopt : std::optional<float>(it->second);
    }
    bool AnyInputWentDown() const override { return anyInput; }
    bool inputLive = true;
    // Returns the state from before the lock, so a second call without a reset returns false. The
    // runner needs that answer to decide whether there is a reset to wait for.
    bool DisablePlayerInput() override
    {
        const bool was = inputLive;
        inputLive = false;
        return was;
    }
    bool byFrame = false;
    bool FadesByFrame() const override { return byFrame; }
    // A swap whose actor is not ready yet (as the drill boss still falling).
    bool swapActorReady = false;
    // Taking the step by value puts a copy in the coroutine's own frame, which still holds after
    // the caller's list is cleared. It looks at swapActorReady once per frame and does not suspend
    // at all if the flag is already set.
    engine::Routine SwapActor(STEP step) override
    {
        while (!swapActorReady) co_await engine::NextFrame();
        calls.push_back("swap " + step.actorToDisable + " for " + step.actorToEnable);
    }
    void RunCallbacks(const std::vector<std::string>& names) override
    {
        for (const std::string& n : names) calls.push_back("callback " + n);
    }
};

class CutsceneStepRunnerTest : public engine::test::WorldTest {
protected:
    // A test may end with the scale at 0, for example when an assertion stops it early, and game
    // time would then stand still for the next test.
    void TearDown() override { engine::Time::SetTimeScale(1.0); }

    void Start(std::string_view json)
    {
        // The steps live in a member so that they outlast this call while the routine is
        // suspended. Starting again replaces both list and handle, so tests that call Start more
        // than once let the earlier run end first.
        m_Steps = Parse(json);
        // The routine runs up to its first suspension inside this call, so a list with nothing to
        // wait for is already over when Start returns.
        m_Handle = m_Owner.StartRoutine(m_Runner.Run(m_Steps));
    }
    bool Running() const { return m_Owner.IsRunning(m_Handle); }

    FakeHost host;
    engine::Component& m_Owner = world.CreateObject("player").AddComponent<engine::Component>();
    // Must stay declared after host and m_Owner: members are initialised in declaration order, and
    // the runner is handed both. It also lasts for the whole test, so its flags and dialogue count
    // carry over from one Start to the next.
    CutsceneStepRunner m_Runner{host, m_Owner};
    std::vector<STEP> m_Steps;
    engine::RoutineHandle m_Handle;
};

TEST(CutsceneStepListTest, ReadsNamesNumbersAndDefaults)
{
    const std::vector<STEP> steps = Parse(R"([
        {"name": "beat", "stepType": "WAIT", "delay": 1.5, "scaledTime": false},
        {"stepType": 2, "effectType": "BLACK_IN", "progression": "WAIT", "endAlpha": 0.5},
        {"stepType": "SET_CUTSCENE_FLAG", "flag": "HAS_SEEN_SCROLLING_CREDITS"},
        {"stepType": "WAIT_FOR_QZ_PAST_POINT", "pastPointMarker": [3, 4], "pastPointDirection": [1, 0]},
        {}
    ])");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].stepType, TYPE::WAIT);
    EXPECT_FLOAT_EQ(steps[0].delay, 1.5f);
    EXPECT_FALSE(steps[0].scaledTime);
    // The JSON gave the number 2 here and a name in the step before, so a kind can be written
    // either way.
    EXPECT_EQ(steps[1].stepType, TYPE::SCREEN_EFFECT);
    EXPECT_EQ(steps[1].effectType, STEP::EFFECT_TYPE::BLACK_IN);
    EXPECT_EQ(steps[1].progression, STEP::PROGRESSION::WAIT);
    // An omitted startAlpha is kept as -1, which is not an alpha to show: a WHITE_OUT without one
    // starts its fade at 1.
    EXPECT_FLOAT_EQ(steps[1].startAlpha, -1.0f);
    EXPECT_FLOAT_EQ(steps[1].endAlpha, 0.5f);
    // The name is resolved to its number while parsing. The runner tests also give a flag as a
    // plain 8.
    EXPECT_EQ(steps[2].flag, 16);
    // The marker is optional, so the test has to stop here before the next line dereferences it.
    ASSERT_TRUE(steps[3].pastPointMarker);
    EXPECT_FLOAT_EQ(steps[3].pastPointMarker->y, 4.0f);
    // An empty step takes the record's defaults.
    EXPECT_EQ(steps[4].stepType, TYPE::NONE);
    EXPECT_EQ(steps[4].progression, STEP::PROGRESSION::CONTINUE_IMMEDIATELY);
    EXPECT_TRUE(steps[4].atTop);
    EXPECT_TRUE(steps[4].matchFacing);
    EXPECT_TRUE(steps[4].scaledTime);
}

// One bad field refuses the whole list, even when other steps are sound, as the second case shows
// with a good step 0 before the bad step 1. ParseStepList is called directly because Parse would
// count the expected refusal as a failure.
TEST(CutsceneStepListTest, MalformedListIsRefusedWithItsNameLogged)
{
    struct Case {
        const char* json;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"stepType": "WAIT"})", "should be a list of steps"},
        {R"([{"stepType": "WAIT"}, 7])", "step 1: should be an object"},
        {R"([{"stepType": "WAIT", "delay": "long"}])", "\"delay\" should be a number"},
        {R"([{"stepType": "SET_CUTSCENE_FLAG", "flag": "NOT_A_FLAG"}])", "\"flag\" should be"},
        {R"([{"stepType": "SCREEN_EFFECT", "effectType": "PURPLE_IN"}])", "\"effectType\" should be a known name"},
        {R"([{"stepType": "PLAY_DIALOGUE", "progression": "LATER"}])", "\"progression\" should be"},
        {R"([{"stepType": "WAIT_FOR_QZ_GROUNDED", "landedThreshold": [1]}])", "\"landedThreshold\" should be a point"},
        {R"([{"stepType": "PLAY_DIALOGUE", "atTop": 1}])", "\"atTop\" should be true or false"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from an earlier case cannot satisfy the checks
        // of this one.
        engine::LogCapture log;
        std::optional<engine::Value> value = engine::Value::Parse(c.json);
        // The text itself must be valid JSON, so that the refusal below can only come from the
        // step rules.
        ASSERT_TRUE(value) << c.json;
        EXPECT_FALSE(CutsceneObject::ParseStepList(*value, "BROKEN_ONE")) << c.json;
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "cutscene 'BROKEN_ONE'")) << c.json;
        EXPECT_TRUE(log.Contains(c.logged)) << c.json;
    }
}

// An unknown kind is milder than a malformed field: the step is dropped with a log line and the
// list survives. Later steps move up, so the third entry of the JSON becomes steps[0].
TEST(CutsceneStepListTest, UnknownKindIsLeftOutAndTheRestKept)
{
    engine::LogCapture log;
    const std::vector<STEP> steps = Parse(R"([
        {"stepType": "DANCE"}, {"stepType": 99}, {"stepType": "SET_INT", "intName": "x", "intValue": 2}
    ])");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].stepType, TYPE::SET_INT);
    EXPECT_EQ(log.Count("unknown step kind"), 2);
}

TEST_F(CutsceneStepRunnerTest, ContinuingKindsAllRunInTheStartingFrame)
{
    engine::LogCapture log;
    Start(R"([
        {"stepType": "SET_INT", "intName": "DK on wall", "intValue": 1},
        {"stepType": "SET_CUTSCENE_FLAG", "flag": "IS_SCROLLING_CREDITS"},
        {"stepType": "SET_CUTSCENE_FLAG", "flag": 8},
        {"stepType": "REMOVE_CUTSCENE_FLAG", "flag": "IS_SCROLLING_CREDITS"},
        {"stepType": "FLIP_QZ", "goingRight": true},
        {"stepType": "SET_SKIPPABLE", "isSkippable": false},
        {"stepType": "SCREEN_EFFECT", "effectType": "_UNUSED_0_"}
    ])");
    EXPECT_FALSE(Running());
    EXPECT_EQ(host.ints["DK on wall"], 1);
    // The credits flag is set and then removed, while the 8 set between the two survives the
    // removal.
    EXPECT_EQ(m_Runner.flags, 8);
    EXPECT_FALSE(m_Runner.isSkippable);
    EXPECT_EQ(host.calls, std::vector<std::string>{"flip right"});
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 0 SET_INT"));
    // Step numbers count from 0, so 6 is the last of the seven, and its line shows that the list
    // ran to its end.
    EXPECT_TRUE(log.Contains("CUTSCENE DOING STEP 6 SCREEN_EFFECT"));
}

// A swap runs beside the list: the steps after it run while it waits, it may outlive the list's
// step (its copy of the step stays good), and stopping the owner's routines cancels it.
TEST_F(CutsceneStepRunnerTest, ASwapWaitsBesideTheListUntilItsActorIsReady)
{
    for (bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stopped while it waits" : "left to finish");
        // Both passes share one host, so the record and the ready flag of the first must be
        // cleared before the second starts.
        host.calls.clear();
        host.ints.clear();
        host.swapActorReady = false;
        Start(R"([{"stepType": "SWAP_ACTOR", "actorToDisable": "DK", "actorToEnable": "DK figure"},
                  {"stepType": "SET_INT", "intName": "next", "intValue": 1}])");
        // Running follows the handle of the list alone; the swap is a separate routine on the same
        // owner.
        EXPECT_FALSE(Running()) << "the list ended without waiting for the swap";
        EXPECT_EQ(host.ints["next"], 1);
        m_Steps.clear();   // the list may go before the swap ends
        env.RunFrames(3, 1.0 / 60.0);
        EXPECT_TRUE(host.calls.empty());
        // The list has already ended, so the waiting swap is what this cancels. Setting the ready
        // flag afterwards must then record nothing.
        if (stopFirst) m_Owner.StopAllRoutines();
        host.swapActorReady = true;
        // One frame is enough, because SwapActor looks at the flag again each frame.
        env.RunFrames(1, 1.0 / 60.0);
        EXPECT_EQ(host.calls, stopFirst ? std::vector<std::string>{} : std::vector<std::string>{"swap DK for DK figure"});
    }
}

TEST_F(CutsceneStepRunnerTest, ScaledWaitHoldsUnderFreezeWhileRealTimeWaitRuns)
{
    struct Case {
        bool scaled;
        bool endsWhileFrozen;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        Start(std::string(R"([{"stepType": "FREEZE_GAME"}, {"stepType": "WAIT", "delay": 0.5, "scaledTime": )") +
              (c.scaled ? "true" : "false") + "}]");
        EXPECT_TRUE(host.frozen);
        env.RunFrames(60, 1.0 / 60.0);   // a real second
        // The freeze holds game time at 0, so the scaled 0.5 s has not begun to run down after 60
        // frames, while the unscaled wait ended about halfway through them.
        EXPECT_EQ(!Running(), c.endsWhileFrozen) << "scaled " << c.scaled;
        // Brings the time scale back to 1, so the next 60 frames give the scaled wait a full
        // second for its 0.5 s. It also leaves the next case starting unfrozen.
        host.UnfreezeGame();
        env.RunFrames(60, 1.0 / 60.0);
        EXPECT_FALSE(Running());
    }
}

TEST_F(CutsceneStepRunnerTest, DialogueWaitsForTheBoxOnlyWhenAskedTo)
{
    // Continuing: the line index is the dialogue's line count at once, the list goes on.
    Start(R"([{"stepType": "PLAY_DIALOGUE"}, {"stepType": "SET_INT", "intName": "after", "intValue": 1}])");
    EXPECT_FALSE(Running());
    // The stored number is one past the dialogue opened: the first opens index 0 and leaves 1
    // here.
    EXPECT_EQ(host.ints["dialogue index"], 1);
    EXPECT_EQ(host.ints["dialogue line index"], 3);
    EXPECT_EQ(host.ints["after"], 1);

    // Waiting: held while the box is open, then half a second of game time.
    host.ints.clear();
    Start(R"([{"stepType": "PLAY_DIALOGUE", "progression": "WAIT"}, {"stepType": "SET_INT", "intName": "after", "intValue": 1}])");
    EXPECT_EQ(host.ints["dialogue index"], 2);   // the second dialogue of the cutscene
    // A hundred steps of 0.02 s make 2 s, far beyond the half second, so it is the open box that
    // holds the list and not the timer.
    StepFixed(100);
    EXPECT_TRUE(Running());
    // The line index is written only after the wait, unlike in the continuing case. Reading it
    // with [] would create the entry.
    EXPECT_EQ(host.ints.count("dialogue line index"), 0u);
    host.dialogueOpen = false;
    StepFixed(20);   // 0.4 s after the close
    EXPECT_TRUE(Running());
    // Brings the total since the close to 30 steps or 0.6 s, past the half second.
    StepFixed(10);
    EXPECT_FALSE(Running());
    EXPECT_EQ(host.ints["after"], 1);
    EXPECT_EQ(host.ints["dialogue line index"], 3);
}

TEST_F(CutsceneStepRunnerTest, DialoguePastTheLastIsLoggedAndTheListGoesOn)
{
    // With no dialogues OpenDialogue returns false, and a step told to wait must not wait for a
    // box that never opened.
    host.dialogueCount = 0;
    engine::LogCapture log;
    Start(R"([{"stepType": "PLAY_DIALOGUE", "progression": "WAIT"}, {"stepType": "SET_INT", "intName": "after", "intValue": 1}])");
    EXPECT_FALSE(Running());
    EXPECT_EQ(host.ints["after"], 1);
    EXPECT_TRUE(log.Contains("cutscene dialogue 0 is not there"));
}

// The actor covers 2.4 per fixed step, with the first stride taken inside Start. From 10 to 5.2 it
// stands at 7.6 after the start and at 5.2 one step later, and the list ends one step after that.
TEST_F(CutsceneStepRunnerTest, WalkCoversFixedDistancePerStepAndEndsOneStepAfterArrival)
{
    struct Case {
        float from;
        float to;
        // 0 means that the stride in Start already arrives, and -1 that there is no walk and so no
        // arrival step to wait out.
        int stepsToArrive;   // fixed steps after the start until the actor stands on the point
        const char* facing;
    };
    const Case cases[] = {
        {0.0f, 6.0f, 2, "face right"},     // 2.4 at the start, 4.8, then the last 1.2 snaps
        {10.0f, 5.2f, 1, "face left"},     // exactly two strides
        {-3.0f, -2.0f, 0, "face right"},   // one short stride, taken at the start
        {1.0f, 1.0f, -1, "face left"},     // already there: ends at once
    };
    for (const Case& c : cases) {
        host.calls.clear();
        host.actors["delvar actor"] = {c.from, 2.0f};
        host.targets["spot"] = c.to;
        Start(R"([{"stepType": "MOVE_QZ_TO_POINT", "movingDelvar": "delvar actor", "movePoint": "spot"}])");
        // Facing is the first thing the step asks for. A target that is not to the right,
        // including one at the actor's own x, gives left.
        EXPECT_EQ(host.calls.front(), c.facing);
        if (c.stepsToArrive > 0) {
            // Stops one step short to show that the actor has not arrived early; the single step
            // after it must then land exactly on the point.
            StepFixed(c.stepsToArrive - 1);
            EXPECT_NE(host.actors["delvar actor"].x, c.to) << c.from << "→" << c.to;
            StepFixed(1);
        }
        EXPECT_FLOAT_EQ(host.actors["delvar actor"].x, c.to) << c.from << "→" << c.to;
        // Only x is walked; the height the actor started with is kept.
        EXPECT_FLOAT_EQ(host.actors["delvar actor"].y, 2.0f);
        if (c.stepsToArrive >= 0) {
            EXPECT_TRUE(Running()) << "the arrival step itself still holds the list";
            StepFixed(1);
        }
        EXPECT_FALSE(Running()) << c.from << "→" << c.to;
    }
}

TEST_F(CutsceneStepRunnerTest, WalkToAMissingPointIsSkipped)
{
    host.actors["delvar actor"] = {0.0f, 0.0f};
    // No target is registered, so TargetX returns nullopt and the step ends without moving the
    // actor or holding the list.
    Start(R"([{"stepType": "MOVE_QZ_TO_POINT", "movingDelvar": "delvar actor", "movePoint": "nowhere"}])");
    EXPECT_FALSE(Running());
    EXPECT_FLOAT_EQ(host.actors["delvar actor"].x, 0.0f);
}

TEST_F(CutsceneStepRunnerTest, FadeThatContinuesRunsItsFullSecondBesideTheList)
{
    Start(R"([{"stepType": "SCREEN_EFFECT", "effectType": "WHITE_OUT"}])");
    EXPECT_FALSE(Running());
    EXPECT_TRUE(host.fadeActive);
    ASSERT_FALSE(host.fadeAlphas.empty());
    EXPECT_FLOAT_EQ(host.fadeAlphas.front(), 1.0f);
    // 49 steps are 0.98 s, just short of the fade's second; the two after them bring it to 1.02 s.
    StepFixed(49);
    EXPECT_TRUE(host.fadeActive);
    StepFixed(2);
    EXPECT_FLOAT_EQ(host.fadeAlphas.back(), 0.0f);
    EXPECT_FALSE(host.fadeActive) << "a fade to nothing hides the image";
}

TEST_F(CutsceneStepRunnerTest, WaitingFadeHoldsTheListForOneSecondOfGameTime)
{
    // Starting at 0.5 halves the distance but not the time: the fade still runs at 45 steps (0.9
    // s) and is over at 51 (1.02 s).
    Start(R"([{"stepType": "SCREEN_EFFECT", "effectType": "BLACK_IN", "progression": "WAIT", "startAlpha": 0.5}])");
    EXPECT_FLOAT_EQ(host.fadeAlphas.front(), 0.5f);
    StepFixed(45);
    EXPECT_TRUE(Running());
    StepFixed(6);
    EXPECT_FALSE(Running());
    EXPECT_FLOAT_EQ(host.fadeAlphas.back(), 1.0f);
    // A fade that ends at full alpha has to stay active to keep covering the screen, unlike one
    // that ends at 0.
    EXPECT_TRUE(host.fadeActive);
}

TEST_F(CutsceneStepRunnerTest, WaitsEndWhenTheirConditionHolds)
{
    struct Case {
        const char* json;
        // Takes the runner as well as the host because an advance is a field on the runner, while
        // the other conditions are read from the host.
        std::function<void(FakeHost&, CutsceneStepRunner&)> release;
    };
    const Case cases[] = {
        {R"([{"stepType": "WAIT_FOR_ADVANCE"}])", [](FakeHost&, CutsceneStepRunner& r) { r.shouldAdvance = true; }},
        {R"([{"stepType": "WAIT_FOR_ANY_INPUT", "onAnyInput": ["wake"]}])", [](FakeHost& h, CutsceneStepRunner&) { h.anyInput = true; }},
        {R"([{"stepType": "WAIT_FOR_QZ_GROUNDED", "landedThreshold": [0, 1]}])", [](FakeHost& h, CutsceneStepRunner&) {
             h.grounded = true;
             h.hero = {0.0f, 0.5f};
         }},
        {R"([{"stepType": "WAIT_FOR_QZ_PAST_POINT", "pastPointMarker": [4, 0], "pastPointDirection": [1, 0]}])",
         [](FakeHost& h, CutsceneStepRunner&) { h.hero = {4.5f, 3.0f}; }},
        {R"([{"stepType": "WAIT_FOR_PLAYER_BELOW_POINT_IN_LEVEL", "heightThreshold": -2}])",
         [](FakeHost& h, CutsceneStepRunner&) { h.hero = {0.0f, -2.5f}; }},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        host.anyInput = false;
        host.grounded = false;
        // At (0, 3) the hero is 4 short of the marker along [1, 0] and above the height of -2.
        // Release puts him at x 4.5, which is 0.5 past the marker whatever his height, or at -2.5,
        // just below the line.
        host.hero = {0.0f, 3.0f};
        Start(c.json);
        StepFixed(10);
        EXPECT_TRUE(Running()) << c.json;
        c.release(host, m_Runner);
        StepFixed(1);
        EXPECT_FALSE(Running()) << c.json;
        // If shouldAdvance stayed set, the next WAIT_FOR_ADVANCE would end at once on the old
        // request.
        EXPECT_FALSE(m_Runner.shouldAdvance) << "the advance is used up";
    }
}

TEST_F(CutsceneStepRunnerTest, AnyInputRunsTheStepsCallbacks)
{
    // The input is down before the start, so the wait finds its condition met on the first look
    // and ends without suspending.
    host.anyInput = true;
    Start(R"([{"stepType": "WAIT_FOR_ANY_INPUT", "onAnyInput": ["wake", "stretch"]}])");
    EXPECT_FALSE(Running());
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"callback wake", "callback stretch"}));
}

} // namespace cutscene_step_test

namespace cutscene_step_test {

// The hero's reset gets its second only when he was stopped with his input live and the step asks.
TEST_F(CutsceneStepRunnerTest, InputLockWaitsForTheResetOnlyWhenInputWasLive)
{
    struct Case {
        bool live;
        bool waitFlag;
        bool waits;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::string(c.live ? "live" : "locked") + (c.waitFlag ? ", asks to wait" : ""));
        // Set anew for each case, because the step of the case before has locked the input.
        host.inputLive = c.live;
        Start(std::string(R"([{"stepType": "DISABLE_PLAYER_INPUT", "waitWhilePlayerResets": )") +
              (c.waitFlag ? "true" : "false") + "}]");
        EXPECT_FALSE(host.inputLive);
        // 45 steps are 0.9 s, inside the reset's second, and the ten that follow make 1.1 s. The
        // cases that do not wait are over well before the first check.
        StepFixed(45);
        EXPECT_EQ(Running(), c.waits);
        StepFixed(10);
        EXPECT_FALSE(Running());
    }
}

// The credits flyby's fades move a fixed step's length every frame, so they run through a frozen
// game; other fades hold with the game's time.
TEST_F(CutsceneStepRunnerTest, FlybyFadesRunByFramesThroughAFrozenGame)
{
    for (bool byFrame : {true, false}) {
        SCOPED_TRACE(byFrame ? "by frame" : "by fixed step");
        host.byFrame = byFrame;
        host.fadeAlphas.clear();
        // Frozen before the start, so no part of the fade can run on game time.
        engine::Time::SetTimeScale(0.0);
        Start(R"([{"stepType": "SCREEN_EFFECT", "effectType": "BLACK_IN", "progression": "WAIT"}])");
        env.RunFrames(40, 1.0 / 50.0);
        EXPECT_TRUE(Running());
        // 55 frames of 0.02 s make 1.1 s. The fade by frame has had its full second, while the
        // other has not moved because a scale of 0 gives it no game time.
        env.RunFrames(15, 1.0 / 50.0);
        EXPECT_EQ(Running(), !byFrame);
        if (byFrame) {
            EXPECT_FLOAT_EQ(host.fadeAlphas.back(), 1.0f);
        }
        engine::Time::SetTimeScale(1.0);
        // 60 frames are 1.2 s of running time, enough for the held fade to play its whole second.
        env.RunFrames(60, 1.0 / 50.0);
        EXPECT_FALSE(Running());
    }
}

} // namespace cutscene_step_test
