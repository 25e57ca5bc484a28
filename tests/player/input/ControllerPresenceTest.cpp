/*
 * Runs a PlayerInput service in simulated time and checks how it reacts when a virtual pad
 * appears, vanishes or returns, and when the mouse moves. The fixture puts counting lambdas into
 * the shared InputCanvasLink hooks, so a test can read pauses, presence changes and prompt
 * refreshes as plain numbers. A test makes the service first, then changes the devices if it needs
 * to, then advances past the next two-second presence check before it looks at the result.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.hpp"
#include "player/input/InputCanvasLink.hpp"

using A = ButtonBinding::Action;

namespace {
const std::string kPresencePadGuid = "03000000-5e04-0000-8e02-000010010000";
constexpr double kPresenceFrameSeconds = 0.05;

class ControllerPresenceTest : public inputtest::InputTest {
protected:
    ControllerPresenceTest()
    {
        InputCanvasLink::Hooks& hooks = InputCanvasLink::Get();
        hooks.pauseForUnpluggedController = [this] { ++pauses; };
        hooks.updateControllerPluggedIn = [this] { ++presenceChanges; };
        hooks.refreshControllerPrompts = [this] { ++promptRefreshes; };
    }
    ~ControllerPresenceTest() override
    {
        // The lambdas capture this and the hooks object outlives the fixture, so they are cleared
        // here; otherwise a later call would reach into a destroyed test.
        InputCanvasLink::Hooks& hooks = InputCanvasLink::Get();
        hooks.pauseForUnpluggedController = nullptr;
        hooks.updateControllerPluggedIn = nullptr;
        hooks.refreshControllerPrompts = nullptr;
    }
    PlayerInput& Service()
    {
        InitializeCurrent();
        return MakeService();
    }
    void Advance(double seconds)
    {
        // The added 0.5 rounds to the nearest frame count: 0.3 / 0.05 can come out just under 6,
        // and a bare cast would then run 5 frames.
        for (int i = static_cast<int>(seconds / kPresenceFrameSeconds + 0.5); i > 0; --i) RunFrame(kPresenceFrameSeconds);
    }
    std::string PadId() const { return ButtonBinding::ControllerId(kPresencePadGuid); }

    int pauses = 0;
    int presenceChanges = 0;
    int promptRefreshes = 0;
};
} // namespace

TEST_F(ControllerPresenceTest, AStartWithoutAControllerRunsTheUnplugStepsOnceAndNeverPauses)
{
    engine::LogCapture log;
    Service();
    Advance(1.9);
    EXPECT_EQ(log.Count("OnControllerPluggedOut"), 0) << "the first check comes two seconds in";
    Advance(0.3);
    EXPECT_EQ(log.Count("OnControllerPluggedOut"), 1);
    EXPECT_EQ(promptRefreshes, 1);
    EXPECT_TRUE(input->IsCursorVisible());
    // The total is now 6.7 s, room for the checks near 4 s and 6 s, so unplug steps that ran at
    // every check would raise the count above 1.
    Advance(4.5);
    EXPECT_EQ(log.Count("OnControllerPluggedOut"), 1) << "only a change runs the steps again";
    EXPECT_EQ(pauses, 0) << "a keyboard player is not paused at the start";
    EXPECT_EQ(presenceChanges, 0);
}

TEST_F(ControllerPresenceTest, ANewControllerTypeGetsItsDefaultsSavedAndLoaded)
{
    engine::LogCapture log;
    PlayerInput& in = Service();
    input->AddVirtualJoystick("Pad", kPresencePadGuid);
    Advance(2.1);
    EXPECT_TRUE(log.Contains("OnControllerPluggedIn: " + PadId()));
    EXPECT_TRUE(log.Contains("last controller id: "));
    EXPECT_EQ(in.LastControllerId(), PadId());
    // The marker and the binding both carry the pad's id in their key, so two controller types do
    // not share bindings.
    EXPECT_EQ(SaveManager::GetInt("controller remap " + PadId()), 1);
    EXPECT_EQ(SaveManager::GetInt(PadId() + " A"), A::jump);
    EXPECT_TRUE(in.m_ControllerIsPluggedIn);
    EXPECT_TRUE(in.ControllerIsActive());
    EXPECT_FALSE(input->IsCursorVisible());
    EXPECT_EQ(presenceChanges, 1);
}

TEST_F(ControllerPresenceTest, UnpluggingASeenControllerPausesAMomentLaterUnlessNotAllowed)
{
    struct Case {
        bool controllerEnabled;
        int pauses;
        bool cursorVisible;
    };
    const Case cases[] = {{true, 1, true}, {false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controllerEnabled);
        pauses = 0;
        PlayerInput& in = Service();
        in.SetControllerEnabled(c.controllerEnabled);
        const int pad = input->AddVirtualJoystick("Pad", kPresencePadGuid);
        Advance(2.1);
        input->RemoveJoystick(pad);
        Advance(2.0);   // the next check sees it gone
        EXPECT_FALSE(in.m_ControllerIsPluggedIn);
        // The check that finds the pad gone marks the pause as pending, and the hook runs within
        // the next 0.2 s. With the controller switched off nothing is marked.
        EXPECT_EQ(in.PauseAfterUnplugPending(), c.controllerEnabled);
        EXPECT_EQ(pauses, 0);
        Advance(0.2);
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_FALSE(in.PauseAfterUnplugPending());
        EXPECT_EQ(input->IsCursorVisible(), c.cursorVisible);
        // The old service must be gone before the next pass makes its own, because a second
        // PlayerInput beside a live one destroys itself.
        engine::Destroy(&in.GetObject());
        StepFixed();
    }
}

TEST_F(ControllerPresenceTest, ReplugingTheSameTypeKeepsItsBindingsAndReloadingASlotReadsThem)
{
    PlayerInput& in = Service();
    int pad = input->AddVirtualJoystick("Pad", kPresencePadGuid);
    Advance(2.1);
    // Three different actions tell the sources apart: jump is the saved default, fire exists only
    // in memory, and attack is later written to the store.
    ButtonBinding::RemapControllerInput(*player, "A", A::fire, false, false, false);   // not saved
    input->RemoveJoystick(pad);
    Advance(2.0);
    pad = input->AddVirtualJoystick("Pad", kPresencePadGuid);
    Advance(2.0);
    ASSERT_TRUE(in.m_ControllerIsPluggedIn);
    EXPECT_EQ(ButtonBinding::GetActionForElement(*player, "A"), A::fire) << "same id: not reloaded";

    // Another slot's settings: the saved binding and the controller switch are read again.
    SaveManager::SetInt(PadId() + " A", A::attack);
    SaveManager::SetInt("controller enabled", 0);
    in.ReloadControllerSettings();
    EXPECT_EQ(ButtonBinding::GetActionForElement(*player, "A"), A::attack);
    EXPECT_FALSE(in.ControllerEnabled());
    EXPECT_TRUE(in.MouseShouldBeVisible());
}

TEST_F(ControllerPresenceTest, TheCursorShowsWhileTheMouseMovesAndHidesAfterWithAController)
{
    PlayerInput& in = Service();
    input->AddVirtualJoystick("Pad", kPresencePadGuid);
    Advance(2.1);
    ASSERT_TRUE(in.ControllerIsActive());
    ASSERT_FALSE(input->IsCursorVisible());
    // A check every 0.3 s: shown by the first after the move, hidden by the first quiet one after.
    auto seconds_until_cursor = [&](bool visible) {
        // Gives up after about 1 s, and that value fails the 0.3 s limit, so a cursor that does
        // not change ends as a failed check and not as an endless loop.
        double waited = 0.0;
        while (input->IsCursorVisible() != visible && waited < 1.0) {
            Advance(kPresenceFrameSeconds);
            waited += kPresenceFrameSeconds;
        }
        return waited;
    };
    input->MoveMouse({300.0f, 200.0f});
    EXPECT_LE(seconds_until_cursor(true), 0.3 + 1e-9);
    EXPECT_LE(seconds_until_cursor(false), 0.3 + 1e-9);
    EXPECT_FALSE(input->IsCursorVisible());
}
