/*
 * Steps a UiAnimator by hand through small clips and checks the pose, events and state after each
 * step. The fixture puts the animator and a PanelScript on one panel. A clip event such as
 * "PanelScript.ShowButtons" reaches the script through the Operations registry, while "Done" goes
 * to a handler added to the animator itself. SlideIn supplies the clip shared by several tests;
 * the others build theirs in place or parse them from JSON. The last test leaves the stepping to
 * the world's frames.
 */
#include <gtest/gtest.h>

#include "UiTestHelpers.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiAnimation.hpp"

using namespace engine;
using engine::test::UiTest;

// At global scope, as game components are, so its type name is its plain name.
class PanelScript : public engine::Component {
public:
    // Counts calls, so a test can tell an event that fired twice from one that fired once.
    int shown = 0;
    // Changes only when an event carries an int; -1 stands apart from the 3 that SlideIn sends.
    int lastArg = -1;
};

namespace {

// Sets no length, so the clip's one second comes from its content, which ends at 1.0 s.
UiAnimationClip SlideIn()
{
    UiAnimationClip clip;
    clip.name = "slide in";
    // An empty path means the animator's own object; "Buttons" below names a child of it.
    clip.curves.push_back({"", "anchoredPosition.x", false, {{0.0f, -100.0f}, {1.0f, 0.0f}}});
    clip.curves.push_back({"", "alpha", false, {{0.0f, 0.0f}, {0.5f, 1.0f}}});
    // The true flag makes the keys stepped: the value stays 0 until 0.8 s instead of blending
    // towards 1.
    clip.curves.push_back({"Buttons", "active", true, {{0.0f, 0.0f}, {0.8f, 1.0f}}});
    clip.events.push_back({0.5f, "PanelScript.ShowButtons", 3});
    clip.events.push_back({1.0f, "Done", {}});
    return clip;
}

class UiAnimationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The cast is unchecked, so the registered type name must match the component class that
        // the operation receives.
        Operations::Register("PanelScript", "ShowButtons", [](Component& c, const EventArg& arg) {
            auto& p = static_cast<PanelScript&>(c);
            ++p.shown;
            // get_if gives null when the argument holds another type, and lastArg then keeps its
            // old value.
            if (auto* v = std::get_if<int>(&arg)) p.lastArg = *v;
        });
        panel = &Box(*canvasObject, "EndOfRunPanel", {0, 0, 100, 100});
        buttons = &panel->GetObject().CreateChild("Buttons");
        script = &panel->GetObject().AddComponent<PanelScript>();
        animator = &panel->GetObject().AddComponent<UiAnimator>();
        // The name has no "Component." prefix; this handler, not the registry, counts it.
        animator->AddEventHandler("Done", [this](const EventArg&) { ++done; });
    }
    RectTransform* panel = nullptr;
    SceneObject* buttons = nullptr;
    PanelScript* script = nullptr;
    UiAnimator* animator = nullptr;
    int done = 0;
};

TEST_F(UiAnimationTest, ClipsPoseElementsAndCallOperationsByName)
{
    animator->AddState(SlideIn());
    animator->Play("slide in");
    // Play poses the panel at time 0 at once, before any Step.
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, -100.0f);
    EXPECT_FALSE(buttons->ActiveSelf());
    animator->Step(0.25f);
    // A quarter of the way from -100 to 0 is -75. Alpha ends its ramp at 0.5 s, so it is already
    // at one half.
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, -75.0f);
    EXPECT_FLOAT_EQ(panel->GetObject().GetComponent<CanvasGroup>()->Alpha(), 0.5f);
    EXPECT_EQ(script->shown, 0);
    animator->Step(0.25f);   // the event at 0.5 s fires once, with its argument
    animator->Step(0.2f);
    EXPECT_EQ(script->shown, 1);
    EXPECT_EQ(script->lastArg, 3);
    EXPECT_FALSE(buttons->ActiveSelf());   // stepped key: still off at 0.7 s
    // Time is now 1.2 s: the step crosses the 0.8 s key and the 1.0 s event together, and x holds
    // its last key.
    animator->Step(0.5f);
    EXPECT_TRUE(buttons->ActiveSelf());
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, 0.0f);
    // The time of a clip that does not loop runs on past 1 instead of stopping there.
    EXPECT_GT(animator->NormalizedTime(), 1.0f);
    animator->Step(1.0f);
    EXPECT_EQ(script->shown, 1);   // a finished clip raises nothing more

    // Replaying from the middle starts there.
    animator->Play("slide in", 0.5f);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, -50.0f);
    animator->SetSpeed(2.0f);
    // At double speed 0.25 s counts as 0.5 s, so 0.5 becomes 1.0.
    animator->Step(0.25f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f);
}

TEST_F(UiAnimationTest, ParametersAndTriggersMoveBetweenStates)
{
    UiAnimationClip idle;
    idle.name = "idle";
    idle.loop = true;
    idle.length = 1.0f;
    idle.events.push_back({0.0f, "PanelScript.ShowButtons", {}});
    animator->AddState(idle);
    // The second argument names the state; without it the clip's own name is used, as with "idle"
    // and "outro".
    animator->AddState(SlideIn(), "stage 2");
    UiAnimationClip outro;
    outro.name = "outro";
    outro.length = 0.5f;
    animator->AddState(outro);
    // Both conditions must hold: trigger "2" is set and "stage N" is greater than 1. The false
    // flag means the move need not wait for an exit time.
    animator->AddTransition({"idle", "stage 2", {{"2", ConditionMode::IF, 0}, {"stage N", ConditionMode::GREATER, 1}}, false, 1});
    // No conditions, just an exit time: the state is left once normalized time reaches 1.
    animator->AddTransition({"stage 2", "outro", {}, true, 1.0f});
    animator->Play("idle");
    animator->Step(0.5f);
    animator->Step(1.0f);   // a loop: the start event fires on every pass
    // Time has reached 1.5 s in a one-second loop, so the event at 0 fired at the start and again
    // at the wrap.
    EXPECT_EQ(script->shown, 2);

    animator->SetTrigger("2");   // the trigger alone is not enough
    animator->Step(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    // The trigger set earlier is still pending after the failed check, so the integer alone
    // completes the transition.
    animator->SetInteger("stage N", 2);
    animator->Step(0.1f);
    EXPECT_TRUE(animator->IsInState("stage 2"));
    EXPECT_EQ(animator->GetInteger("stage N"), 2);
    animator->Step(1.1f);
    animator->Step(0.0f);   // the exit-time transition follows the end of the clip
    EXPECT_EQ(animator->CurrentStateName(), "outro");

    LogCapture log;
    animator->Play("missing");
    // A second request for the same unknown state adds no second log line, and the current state
    // stays as it was.
    animator->Play("missing");
    EXPECT_EQ(animator->CurrentStateName(), "outro");
    EXPECT_EQ(log.Count("no state \"missing\""), 1);
}

TEST_F(UiAnimationTest, ClipsLoadFromDataAndBadFilesAreReported)
{
    const char* json = R"({"clips": [{"name": "title in", "loop": false,
        "curves": [{"path": "", "property": "color.a", "keys": [[1, 1], [0, 0]]}],
        "events": [{"time": 0.5, "function": "PanelScript.ShowButtons", "arg": 7}]}]})";
    auto clips = UiAnimationClip::ParseJson(json, "title.json");
    ASSERT_EQ(clips.size(), 1u);
    // The JSON gives no length, so it comes from the latest key, at 1 s.
    EXPECT_FLOAT_EQ(clips[0].Length(), 1.0f);
    EXPECT_FLOAT_EQ(clips[0].curves[0].keys[0].time, 0.0f);   // keys sorted
    EXPECT_FLOAT_EQ(clips[0].curves[0].Evaluate(0.25f), 0.25f);
    ASSERT_TRUE(std::holds_alternative<int>(clips[0].events[0].arg));
    // Frame 6 at 12 samples a second is 0.5 s.
    auto framed = UiAnimationClip::ParseJson(R"({"clips": [{"name": "f", "sampleRate": 12, "events": [{"frame": 6, "function": "Done"}]}]})", "f.json");
    ASSERT_EQ(framed.size(), 1u);
    EXPECT_FLOAT_EQ(framed[0].events[0].time, 0.5f);

    LogCapture log;
    // The key's time is a string here, a value of the wrong type inside valid JSON; the next two
    // inputs are not JSON at all and a path that cannot be opened. Each gives an empty list and an
    // error naming its source.
    EXPECT_TRUE(UiAnimationClip::ParseJson("{\"clips\": [{\"curves\": [{\"keys\": [[\"a\", 1]]}]}]}", "bad.json").empty());
    EXPECT_TRUE(UiAnimationClip::ParseJson("nope", "worse.json").empty());
    EXPECT_TRUE(UiAnimationClip::LoadFile("/nonexistent/clips.json").empty());
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "bad.json"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "worse.json"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "/nonexistent/clips.json"));

    // An event naming no operation logs once and the clip plays on.
    UiAnimationClip clip;
    clip.name = "x";
    clip.length = 1.0f;
    clip.events.push_back({0.1f, "NoSuchOperation", {}});
    animator->AddState(clip);
    animator->Play("x");
    animator->Step(0.5f);
    // Playing again crosses the event at 0.1 s a second time, yet the count below stays at one.
    animator->Play("x");
    animator->Step(0.5f);
    EXPECT_EQ(log.Count("NoSuchOperation"), 1);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
}

TEST_F(UiAnimationTest, AnimatorRunsOnRealTimeEachFrame)
{
    animator->AddState(SlideIn());
    // Nothing calls Play in this test; the default state has to start by itself once frames run.
    animator->SetDefaultState("slide in");
    Time::SetTimeScale(0.0);   // paused game, menus still move
    RunFrame(0.25);
    RunFrame(0.25);
    Time::SetTimeScale(1.0);
    EXPECT_TRUE(animator->IsInState("slide in"));
    // Checks only that the panel has moved, without fixing how much of the first frame counts
    // towards the clip.
    EXPECT_GT(panel->AnchoredPosition().x, -100.0f);
}

} // namespace
