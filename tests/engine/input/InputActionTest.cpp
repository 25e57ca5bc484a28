/*
 * Input is placed on chosen frames, through InputScript or hooks set with env.At, and frames are
 * then run so that actions can be read back as held, down or up. Two views are compared: frame
 * code, which sees an edge in one frame, and fixed-step code, which may run several times or not
 * at all within a frame. Probe components write down frame or step numbers while the world runs,
 * and the tests compare those lists afterwards; other tests ask the player directly between steps.
 * Input has to be scheduled before its frame runs, and a fresh world's first frame is 1.
 */
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputScript.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

// Records what frame code and fixed-step code see of one action.
class ActionProbe : public Component {
public:
    // The frame lists hold frame numbers, while fixedDowns holds fixed-step numbers. The two agree
    // only while each frame runs one fixed step, as under StepFixed.
    std::vector<uint64_t> frameDowns, frameUps, fixedDowns, heldFrames;

protected:
    void OnUpdate() override
    {
        InputPlayer* p = InputSystem::Current()->GetPlayer("Player0");
        if (p->GetButtonDown("jump")) frameDowns.push_back(Time::FrameCount());
        if (p->GetButtonUp("jump")) frameUps.push_back(Time::FrameCount());
        if (p->GetButton("jump")) heldFrames.push_back(Time::FrameCount());
    }
    void OnFixedUpdate() override
    {
        if (InputSystem::Current()->GetPlayer("Player0")->GetButtonDown("jump")) fixedDowns.push_back(Time::FixedStepCount());
    }
};

class InputActionTest : public test::WorldTest {
protected:
    // Members are built in the order they are declared, so the system has to stay above the
    // script, the player and the probe, which depend on it. With listenToSdl off, the tests supply
    // the input themselves.
    InputSystem& input = world.AddSystem<InputSystem>([] { InputConfig c; c.listenToSdl = false; return c; }());
    InputScript script{input, env.BeforeFrame()};
    InputPlayer& player = *input.GetPlayer("Player0");
    ActionProbe& probe = world.CreateObject("probe").AddComponent<ActionProbe>();
};

TEST_F(InputActionTest, ScriptedPressIsDownOnceHeldThenUpOnce)
{
    // Down shows in frame 3 alone, held covers frames 3, 4 and 5, and up shows in frame 6, where
    // the action no longer counts as held.
    script.PressAction(3, "jump");
    script.ReleaseAction(6, "jump");
    StepFixed(8);
    EXPECT_EQ(probe.frameDowns, (std::vector<uint64_t>{3}));
    EXPECT_EQ(probe.frameUps, (std::vector<uint64_t>{6}));
    EXPECT_EQ(probe.heldFrames, (std::vector<uint64_t>{3, 4, 5}));
    EXPECT_EQ(probe.fixedDowns, (std::vector<uint64_t>{3}));
}

TEST_F(InputActionTest, KeyBoundToActionDrivesIt)
{
    // The key goes down on frame 2 and, two frames later, up on frame 4. The steps below are taken
    // one at a time because an edge can be read only until the next frame replaces it.
    script.TapKey(2, KeyCode::X, 2);   // X is bound to "attack"
    bool down = false, held3 = false, up = false;
    StepFixed(1);
    StepFixed(1);
    down = player.GetButtonDown("attack") && input.GetKeyDown(KeyCode::X);
    StepFixed(1);
    held3 = player.GetButton("attack") && !player.GetButtonDown("attack");
    StepFixed(1);
    up = player.GetButtonUp("attack") && !player.GetButton("attack");
    EXPECT_TRUE(down);
    EXPECT_TRUE(held3);
    EXPECT_TRUE(up);
}

TEST_F(InputActionTest, TapInsideOneFrameIsStillSeenOnce)
{
    // Both edges arrive before frame 2, so a plain look at the final state would find nothing
    // pressed. The press is expected in frame 2 and the release is held over to frame 3, for the
    // action and for the raw key alike.
    env.At(2, [&] {
        input.PressAction("Player0", "jump");
        input.ReleaseAction("Player0", "jump");
        input.PressKey(KeyCode::RETURN);
        input.ReleaseKey(KeyCode::RETURN);
    });
    bool returnDown = false, returnUp = false;
    env.At(3, [&] { returnDown = input.GetKeyDown(KeyCode::RETURN); });
    // A hook runs before its own frame's input is taken in, so the hook of frame 4 reads the state
    // of frame 3, where the delayed release shows.
    env.At(4, [&] { returnUp = input.GetKeyUp(KeyCode::RETURN); });
    StepFixed(5);
    EXPECT_EQ(probe.frameDowns, (std::vector<uint64_t>{2}));
    EXPECT_EQ(probe.frameUps, (std::vector<uint64_t>{3}));
    EXPECT_EQ(probe.fixedDowns.size(), 1u);
    EXPECT_TRUE(returnDown);   // read between frames 2 and 3: still frame 2's state
    EXPECT_TRUE(returnUp);
}

// Rendered frames shorter and longer than a fixed step: frame code sees the press in one frame,
// fixed-step code in exactly one fixed step, even when the press lands in a frame without a step.
TEST_F(InputActionTest, FixedStepsSeeEachPressExactlyOnceAtAnyFrameRate)
{
    // A fixed step is 0.02 s. Frames of 0.005 s leave several frames in a row without a step, 0.02
    // s gives about one step per frame, and 0.07 s gives three or four steps in one frame, of
    // which just one may report the press.
    struct Case { double frameSeconds; int frames; };
    const Case cases[] = {{0.005, 40}, {0.02, 10}, {0.07, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        probe.frameDowns.clear();
        probe.fixedDowns.clear();
        // The world is shared by the three cases and its frame count keeps growing, so hooks are
        // placed relative to the next frame instead of at fixed numbers.
        const uint64_t start = world.TimeNow().frameCount + 1;
        env.At(start + 1, [&] { input.PressAction("Player0", "jump"); });
        env.At(start + 5, [&] { input.ReleaseAction("Player0", "jump"); });
        // The second press lasts a single frame. At 0.005 s that is shorter than a fixed step, so
        // the press must be kept until a step runs. The two presses are five frames apart, 0.025
        // s, which leaves room for a step between them.
        env.At(start + 6, [&] { input.PressAction("Player0", "jump"); });
        env.At(start + 7, [&] { input.ReleaseAction("Player0", "jump"); });
        env.RunFrames(c.frames, c.frameSeconds);
        EXPECT_EQ(probe.frameDowns.size(), 2u);
        EXPECT_EQ(probe.fixedDowns.size(), 2u);
        // A failed EXPECT does not end the test, so the size is checked again before the entries
        // are indexed.
        if (probe.fixedDowns.size() == 2) {
            EXPECT_NE(probe.fixedDowns[0], probe.fixedDowns[1]);
        }
    }
}

// A frozen game's pop-up closes on jump; the hero, stepping only in fixed steps, must not jump.
class FreezePopUp : public Component {
public:
    // Cleared on the first jump, so later presses neither move closedFrame nor set the time scale
    // again.
    bool open = true;
    uint64_t closedFrame = 0;

protected:
    void OnUpdate() override
    {
        if (!open || !InputSystem::Current()->GetPlayer("Player0")->GetButtonDown("jump")) return;
        open = false;
        closedFrame = Time::FrameCount();
        // This runs in frame code, which still updates at time scale 0. The press that ends the
        // freeze is therefore still a fresh edge for this frame, and the fixed steps that follow
        // must not pick it up.
        Time::SetTimeScale(1.0);
    }
};

// Logs edges only, as seen from fixed steps. A button that is merely held adds nothing, so an
// empty list means no step saw a press or a release.
class FixedProbe : public Component {
public:
    std::vector<std::string> seen;   // "down jump", "up attack"... with the step number

protected:
    void OnFixedUpdate() override
    {
        InputPlayer* p = InputSystem::Current()->GetPlayer("Player0");
        // The text is taken by value because it is extended in place and then moved into the list.
        auto note = [&](std::string what, std::string_view name) {
            what.append(name).append(" ").append(std::to_string(Time::FixedStepCount()));
            seen.push_back(std::move(what));
        };
        for (std::string_view action : {"jump", "attack"}) {
            if (p->GetButtonDown(action)) note("down ", action);
            if (p->GetButtonUp(action)) note("up ", action);
        }
        if (InputSystem::Current()->GetKeyDown(KeyCode::Z)) note("key down ", "Z");
        if (InputSystem::Current()->GetKeyUp(KeyCode::Z)) note("key up ", "Z");
    }
};

TEST_F(InputActionTest, PressesMadeWhileFrozenNeverReachFixedStepsAsEdges)
{
    // The pop-up reads input in frame code and the hero in fixed steps, so one jump press can be
    // checked from both sides.
    auto& popUp = world.CreateObject("pop-up").AddComponent<FreezePopUp>();
    auto& hero = world.CreateObject("hero").AddComponent<FixedProbe>();
    StepFixed(2);
    Time::SetTimeScale(0.0);
    // Both counts are taken after time is stopped. The script below is placed relative to f, and
    // steps later shows that fixed steps really did resume.
    const uint64_t steps = Time::FixedStepCount();
    const uint64_t f = Time::FrameCount();
    script.PressAction(f + 2, "attack");   // held through the freeze and after it
    script.PressKey(f + 3, KeyCode::Z);    // jump: closes the pop-up, which unfreezes
    // The jump release falls on the first frame after the pop-up closes. Fixed steps never saw
    // that press held, so its release must not reach them as an edge either.
    script.ReleaseKey(f + 4, KeyCode::Z);
    env.RunFrames(8, 0.02);
    EXPECT_EQ(popUp.closedFrame, f + 3);
    EXPECT_EQ(probe.frameDowns, (std::vector<uint64_t>{f + 3}));   // frame code still sees the press
    EXPECT_EQ(probe.frameUps, (std::vector<uint64_t>{f + 4}));
    // Frames f + 4 to f + 8 run unfrozen at 0.02 s each. Without this check the empty hero list
    // would also pass if no step had run at all.
    EXPECT_GT(Time::FixedStepCount(), steps + 3);
    EXPECT_TRUE(player.GetButton("attack"));
    EXPECT_EQ(hero.seen, std::vector<std::string>{});
    EXPECT_TRUE(probe.fixedDowns.empty());
    // Released after the steps resumed: fixed-step code, which saw it held, sees it go up.
    script.ReleaseAction(Time::FrameCount() + 1, "attack");
    StepFixed(1);
    ASSERT_EQ(hero.seen.size(), 1u);
    EXPECT_EQ(hero.seen[0], "up attack " + std::to_string(Time::FixedStepCount()));
}

TEST_F(InputActionTest, AnyButtonCountsBoundKeysScriptedActionsAndPadButtons)
{
    EXPECT_FALSE(player.GetAnyButton());
    script.PressKey(2, KeyCode::Z);
    StepFixed(2);
    EXPECT_TRUE(player.GetAnyButton());
    EXPECT_TRUE(player.GetAnyButtonDown());
    StepFixed(1);
    EXPECT_FALSE(player.GetAnyButtonDown());
    int pad = input.AddVirtualJoystick("Pad", "03000000-5e04-0000-8e02-000000000000");
    // Z is still held from frame 2, yet the pad button on frame 4 must count as a new press. The
    // down edge belongs to each button and does not wait for all of them to be released first.
    env.At(4, [&] { input.SetJoystickButton(pad, static_cast<int>(GamepadElement::GUIDE), true); });
    StepFixed(1);
    EXPECT_TRUE(player.GetAnyButtonDown());   // the guide button is unbound but still a button
    // A scripted action goes down once too (scripted runs press "any button" that way).
    script.PressAction(Time::FrameCount() + 1, "attack");
    StepFixed(1);
    EXPECT_TRUE(player.GetAnyButtonDown());
    StepFixed(1);
    EXPECT_FALSE(player.GetAnyButtonDown()) << "held is not a new press";
}

TEST_F(InputActionTest, DisabledMapStopsItsBindings)
{
    // Disabling the map cuts the link from key to action but leaves the key state alone, so Z
    // reads as pressed while jump does not.
    player.KeyboardMap()->SetEnabled(false);
    script.PressKey(2, KeyCode::Z);
    StepFixed(3);
    EXPECT_FALSE(player.GetButton("jump"));
    EXPECT_TRUE(input.GetKey(KeyCode::Z));
    player.KeyboardMap()->SetEnabled(true);
    // Z has been down all along. Enabling the map makes jump held again without a new key press.
    StepFixed(1);
    EXPECT_TRUE(player.GetButton("jump"));
    int pad = input.AddVirtualJoystick("Pad", "03000000-5e04-0000-8e02-000000000000");
    env.At(5, [&] { input.SetJoystickButton(pad, static_cast<int>(GamepadElement::ACTION_LEFT), true); });
    // The keyboard and pad maps are switched off together, while Z is held and the pad button goes
    // down on frame 5. Once the maps are back on, that held button drives attack.
    player.SetAllMapsEnabled(false);
    StepFixed(1);
    EXPECT_FALSE(player.GetButton("jump"));
    EXPECT_FALSE(player.GetButton("attack"));
    player.SetAllMapsEnabled(true);
    StepFixed(1);
    EXPECT_TRUE(player.GetButton("attack"));
}

TEST_F(InputActionTest, UnknownActionReadsFalseAndLogsOnce)
{
    LogCapture log;
    StepFixed(1);
    EXPECT_FALSE(player.GetButton("no such action"));
    EXPECT_FALSE(player.GetButtonDown("no such action"));
    // Two different queries for the same unknown name share one log entry, so code that asks every
    // frame does not flood the log.
    EXPECT_EQ(log.Count("no such action"), 1);
    // The numbers are pinned in both directions, name to id and id to name. An unknown name gives
    // -1.
    EXPECT_EQ(input.ActionId("jump"), 26);
    EXPECT_EQ(input.ActionName(33), "down");
    EXPECT_EQ(input.ActionId("nope"), -1);
}

TEST_F(InputActionTest, StickAxisFeedsDirectionActionsAndRawAxis)
{
    int pad = input.AddVirtualJoystick("Pad", "03000000-5e04-0000-8e02-000000000000");
    // One axis feeds two opposite actions by its sign. At -0.8 it is far enough over to press
    // left, while GetAxis returns the value unchanged.
    env.At(2, [&] { input.SetJoystickAxis(pad, static_cast<int>(GamepadElement::LEFT_STICK_X), -0.8f); });
    StepFixed(2);
    EXPECT_TRUE(player.GetButton("left"));
    EXPECT_TRUE(player.GetButtonDown("left"));
    EXPECT_FALSE(player.GetButton("right"));
    EXPECT_FLOAT_EQ(player.GetAxis("stickLeftHoriz"), -0.8f);
    // The stick crosses to the other side but only to 0.3. That releases left, giving its up edge,
    // without pressing right.
    env.At(3, [&] { input.SetJoystickAxis(pad, static_cast<int>(GamepadElement::LEFT_STICK_X), 0.3f); });
    StepFixed(1);
    EXPECT_FALSE(player.GetButton("left"));
    EXPECT_FALSE(player.GetButton("right"));   // inside the press threshold
    EXPECT_TRUE(player.GetButtonUp("left"));
}

} // namespace
} // namespace engine
