/*
 * Steps a PlayerInput and checks its rules for locks, the keyboard scheme, on-screen buttons,
 * confirm and back, and the single main service. Input set on the InputSystem or on fake buttons
 * takes effect at the next StepFixed; after it a test compares the hero's calls, in order, and the
 * service's direction and hold fields. The table-driven tests reuse one service for all their
 * cases, so a pass has to undo its locks or presses before the next begins.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.hpp"

using inputtest::InputTest;
using HOR = PlayerInput::HOR_DIRECTION;

namespace {
using Calls = std::vector<std::string>;
}

TEST_F(InputTest, LocksKeepTheFirstHolderAndResetByTheirFlags)
{
    InitializeCurrent();
    PlayerInput& in = MakeService();

    // Taken twice, released once: live again.
    in.DisableInput("dialogue");
    in.DisableInput("dialogue");
    EXPECT_TRUE(in.DisabledInput());
    in.EnableInput("dialogue");
    EXPECT_FALSE(in.DisabledInput());
    in.EnableInput("never taken");
    in.ResetDisableEvents(false);
    EXPECT_FALSE(in.DisabledInput());

    struct Case {
        bool resetStageOnly;
        std::vector<std::string> kept;
    };
    const Case cases[] = {{true, {"console", "first flags", "tunnel"}}, {false, {"console", "first flags"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resetStageOnly);
        // The first flag lets a full reset drop the lock, the second a stage-only reset. Tunnel
        // (true, false) survives ResetDisableEvents(true) but not ResetDisableEvents(false),
        // console (false, false) survives both, and shop with the default flags survives neither.
        in.DisableInput("tunnel", true, false);
        in.DisableInput("console", false, false);
        in.DisableInput("first flags", false, false);
        in.DisableInput("first flags", true, true);   // keeps the first flags
        in.DisableInput("shop");
        in.ResetDisableEvents(c.resetStageOnly);
        for (const char* name : {"tunnel", "console", "first flags", "shop"}) {
            const bool expected = std::find(c.kept.begin(), c.kept.end(), name) != c.kept.end();
            EXPECT_EQ(in.IsLockHeld(name), expected) << name;
        }
        // A held lock keeps its first flags, so a leftover would carry them into the next case.
        // Shop needs no release because both resets drop it, and releasing a tunnel that is
        // already gone does nothing.
        for (const char* name : {"tunnel", "console", "first flags"}) in.EnableInput(name);
    }
}

TEST_F(InputTest, EndConditionsEndLocksOnTheNextFrameWithAHero)
{
    InitializeCurrent();
    PlayerInput& in = MakeService(false);
    bool shrinking = false;
    // Taking the lock does not end it even though the condition already holds: the condition is
    // acted on during a step, and only once a hero is set.
    in.DisableInput("shrink", true, true, [&] { return !shrinking; });   // true already when taken
    in.DisableInput("cutscene");
    StepFixed();
    EXPECT_TRUE(in.IsLockHeld("shrink")) << "no hero: nothing expires";
    in.SetPlayerRef(&hero);
    StepFixed();
    EXPECT_FALSE(in.IsLockHeld("shrink"));
    EXPECT_TRUE(in.IsLockHeld("cutscene")) << "without a condition a lock never expires";
}

TEST_F(InputTest, LockedInputReadsTheScriptedDirectionAndDropsDownAndJump)
{
    InitializeCurrent();
    PlayerInput& in = MakeService();
    // These three stay pressed to the end of the test, so the changed readings below come from the
    // lock and not from a release.
    input->PressAction("Player0", "right");
    input->PressAction("Player0", "down");
    input->PressAction("Player0", "jump");
    StepFixed();
    EXPECT_EQ(in.GetHorDirection(), HOR::RIGHT);
    EXPECT_TRUE(in.m_HoldingDown);
    EXPECT_TRUE(in.m_HoldingJump);

    in.DisableInput("player input");
    StepFixed();
    EXPECT_EQ(in.GetHorDirection(), HOR::NONE);
    EXPECT_EQ(in.HorDirection, HOR::RIGHT) << "the device direction keeps following";
    EXPECT_FALSE(in.m_HoldingDown);
    EXPECT_FALSE(in.m_HoldingJump);
    // While locked, GetHorDirection gives this scripted value in place of the device direction,
    // and m_HorDirection_last takes it too.
    in.m_AutoDirection = HOR::LEFT;
    StepFixed();
    EXPECT_EQ(in.GetHorDirection(), HOR::LEFT);
    EXPECT_EQ(in.m_HorDirection_last, HOR::LEFT);
}

TEST_F(InputTest, KeysSchemeCallsTheHeroHandlersInOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> actions;
        bool upsideDown;
        bool upToJump;
        bool inGame;
        Calls expected;
        HOR direction;
    };
    // Upside down, the handler call keeps the pressed side but HorDirection is mirrored: left
    // gives DirectionLeft and RIGHT. Outside the game no handler runs, yet HorDirection still
    // follows the keys.
    const Case cases[] = {
        {"left wins", {"left", "right"}, false, false, true, {"DirectionLeft"}, HOR::LEFT},
        {"upside down", {"left"}, true, false, true, {"DirectionLeft"}, HOR::RIGHT},
        {"up to jump", {"up"}, false, true, true, {"DirectionUp", "OnJumpInput"}, HOR::NONE},
        {"all buttons", {"attack", "down", "jump", "fire"}, false, false, true,
         {"ActionPressedDown", "DirectionDown", "OnJumpInput", "RelicPressedDown"}, HOR::NONE},
        {"outside the game", {"right", "jump"}, false, false, false, {}, HOR::RIGHT},
    };
    InitializeCurrent();
    PlayerInput& in = MakeService();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops what the previous pass left behind, such as the ActionReleased recorded when
        // attack was let go.
        hero.calls.clear();
        in.m_InGame = c.inGame;
        in.m_IsGameUpsideDown = [&] { return c.upsideDown; };
        PlayerInput::UpToJump = c.upToJump;
        for (const std::string& a : c.actions) input->PressAction("Player0", a);
        StepFixed();
        EXPECT_EQ(hero.calls, c.expected);
        EXPECT_EQ(in.HorDirection, c.direction);
        for (const std::string& a : c.actions) input->ReleaseAction("Player0", a);
        // A step with everything released lets the next case start from a fresh press; the first
        // two cases both use left.
        StepFixed();
    }
    PlayerInput::UpToJump = false;
    // Releasing the attack action reports once, and the fire action is refused while paused.
    in.m_InGame = true;
    in.m_IsPaused = [] { return true; };
    input->PressAction("Player0", "attack");
    input->PressAction("Player0", "fire");
    StepFixed();
    hero.calls.clear();
    input->ReleaseAction("Player0", "attack");
    StepFixed();
    EXPECT_EQ(hero.calls, Calls{"ActionReleased"});
    EXPECT_FALSE(in.m_HoldingAction);
}

namespace {
// A button in two parts: down is a one-shot that WentDown hands out once and clears, like a press
// edge, while held stays until the test changes it. A full press therefore sets both.
class FakeButton : public IVirtualButton {
public:
    bool held = false;
    bool down = false;
    bool WentDown() override { return std::exchange(down, false); }
    bool PressCompleted() override { return false; }
    bool IsHeld() const override { return held; }
};
} // namespace

TEST_F(InputTest, VirtualButtonsTakeUpBeforeDown)
{
    InitializeCurrent();
    PlayerInput& in = MakeService();
    FakeButton up, down, left, jump;
    VirtualButtonsInput panel;
    panel.m_SmallUpDirectionButton = &up;
    panel.m_SmallDownDirectionButton = &down;
    panel.m_LeftButton = &left;
    panel.m_JumpButton = &jump;
    // The panel goes in before the scheme is chosen, since choosing VIRTUAL_BUTTONS without one
    // logs that there is no canvas button panel.
    in.SetButtonsPanel(&panel);
    in.SetControlType(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    up.held = down.held = left.held = true;
    jump.down = jump.held = true;
    StepFixed();
    // Up and down are both held, but of the two only DirectionUp is called. m_HoldingDown is set
    // all the same, so the hold flags follow the buttons and not the call that won.
    EXPECT_EQ(hero.calls, (Calls{"OnJumpInput", "DirectionUp", "DirectionLeft"}));
    EXPECT_TRUE(in.m_HoldingUp);
    EXPECT_TRUE(in.m_HoldingDown);
    EXPECT_TRUE(in.m_HoldingJump);
    EXPECT_EQ(in.HorDirection, HOR::LEFT);
}

TEST_F(InputTest, ConfirmAndBackFollowTheSelectSetting)
{
    InitializeCurrent();
    PlayerInput& in = MakeService();
    struct Case {
        bool selectIsJump;
        engine::KeyCode key;
        const char* action;
        bool select;
        bool back;
    };
    // Return confirms only while jump is the select action. Attack and jump swap roles with the
    // setting: attack means back when jump selects, and select when it does not.
    const Case cases[] = {
        {true, engine::KeyCode::RETURN, nullptr, true, false},
        {true, engine::KeyCode::NONE, "jump", true, false},
        {true, engine::KeyCode::NONE, "attack", false, true},
        {false, engine::KeyCode::RETURN, nullptr, false, false},
        {false, engine::KeyCode::NONE, "attack", true, false},
        {false, engine::KeyCode::NONE, "jump", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selectIsJump << " " << (c.action ? c.action : "key"));
        // InvertSelectIsJump toggles, so it is called only on a mismatch. The rows with true come
        // first, so the setting ends as false, which the stored 0 after the loop confirms.
        if (in.SelectIsJump() != c.selectIsJump) in.InvertSelectIsJump();
        if (c.action) input->PressAction("Player0", c.action);
        if (c.key != engine::KeyCode::NONE) input->PressKey(c.key);
        StepFixed();
        EXPECT_EQ(in.GetSelectButtonDown(), c.select);
        EXPECT_EQ(in.GetBackButtonDown(), c.back);
        if (c.action) input->ReleaseAction("Player0", c.action);
        if (c.key != engine::KeyCode::NONE) input->ReleaseKey(c.key);
        StepFixed();
    }
    EXPECT_EQ(SaveManager::GetInt("select is jump", 1), 0);
    in.SetControllerEnabled(false);
    EXPECT_EQ(SaveManager::GetInt("controller enabled", 1), 0);
}

TEST_F(InputTest, ControlTypeWithoutAPanelIsLoggedOnce)
{
    InitializeCurrent();
    engine::LogCapture log;
    PlayerInput& in = MakeService();
    in.SetControlType(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    in.SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    EXPECT_EQ(log.Count("no canvas button panel"), 1);
    EXPECT_EQ(in.ControlType(), PlayerInput::CONTROL_TYPE::KEYS);
}

TEST_F(InputTest, ASecondMainServiceDestroysItself)
{
    InitializeCurrent();
    PlayerInput& first = MakeService();
    engine::SceneObject& other = world.CreateObject("PlayerInput");
    other.AddComponent<PlayerInput>();
    StepFixed();
    // The first service keeps the instance pointer, and a lookup by the name both objects were
    // given finds the first one.
    EXPECT_EQ(PlayerInput::instance, &first);
    EXPECT_EQ(world.Find("PlayerInput")->GetComponent<PlayerInput>(), &first);
}
