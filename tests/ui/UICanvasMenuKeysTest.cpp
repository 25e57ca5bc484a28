#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/Joystick.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/InputCanvasLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "ui/settings/GameplaySettings.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/UiInstall.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/title/TitleScreen.hpp"

namespace {
constexpr double kMenuKeysFrame = 1.0 / 60.0;
constexpr const char* kPadGuid = "03000000-5e04-0000-8e02-000000000000";

// The canvas with the game's input: the input service on its default keyboard and gamepad maps, and a
// stage whose pause is a flag.
class UICanvasMenuKeysTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        ButtonBinding::ResetForTests();
        SaveManager::Initialize();
        engine::InputConfig config;
        config.listenToSdl = false;
        m_Input = &world.AddSystem<engine::InputSystem>(config);
        PlayerInput& service = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        service.m_InGame = true;
        service.SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
        world.CreateObject("Stage Controller").AddComponent<StageController>();
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        CanvasRouting& r = UICanvas::Routing();
        r.hasStage = [] { return true; };
        r.isPaused = [this] { return m_Paused; };
        r.canPause = [] { return true; };
        r.pause = [this] {
            m_Paused = true;
            ++m_Pauses;
        };
        r.unpause = [this] { m_Paused = false; };
        r.isTitleScreenActive = [this] { return m_TitleShown; };
        r.titleScreenEscape = [this] { ++m_TitleKeys; };
        PauseMenu::Services() = {};
        PauseMenu::Services().unpause = r.unpause;
        RunFrame(kMenuKeysFrame);
    }
    void TearDown() override
    {
        UICanvas::Routing() = {};
        PauseMenu::Services() = {};
        ButtonBinding::ResetForTests();
        GameSessionController::MobilePlatform = false;
    }
    void TapKey(engine::KeyCode key)
    {
        m_Input->PressKey(key);
        RunFrame(kMenuKeysFrame);
        m_Input->ReleaseKey(key);
        RunFrame(kMenuKeysFrame);
    }
    void TapPad(engine::GamepadElement element)
    {
        const int pad = m_Input->AddVirtualJoystick("Pad", kPadGuid);
        RunFrame(kMenuKeysFrame);
        m_Input->SetJoystickButton(pad, static_cast<int>(element), true);
        RunFrame(kMenuKeysFrame);
        m_Input->SetJoystickButton(pad, static_cast<int>(element), false);
        RunFrame(kMenuKeysFrame);
        m_Input->RemoveJoystick(pad);
        RunFrame(kMenuKeysFrame);
    }
    PauseMenu& Menu() const { return *m_Canvas->m_PauseMenuMenu; }

    engine::InputSystem* m_Input = nullptr;
    UICanvas* m_Canvas = nullptr;
    bool m_Paused = false;
    int m_Pauses = 0;
    bool m_TitleShown = false;
    int m_TitleKeys = 0;
};

// Each menu key of the controls table pauses once and, pressed again, unpauses.
TEST_F(UICanvasMenuKeysTest, EveryMenuKeyPausesAndUnpausesOnce)
{
    struct Case {
        const char* name;
        engine::KeyCode key;                       // or, when NONE, the gamepad element
        engine::GamepadElement element;
    };
    using K = engine::KeyCode;
    using E = engine::GamepadElement;
    const Case cases[] = {
        {"Escape", K::ESCAPE, E::START}, {"P", K::P, E::START}, {"M", K::M, E::START},
        {"gamepad Start", K::NONE, E::START}, {"gamepad Back", K::NONE, E::BACK},
    };
    for (const Case& c : cases) {
        m_Paused = false;
        m_Pauses = 0;
        c.key != K::NONE ? TapKey(c.key) : TapPad(c.element);
        EXPECT_TRUE(m_Paused) << c.name;
        EXPECT_EQ(m_Pauses, 1) << c.name;
        c.key != K::NONE ? TapKey(c.key) : TapPad(c.element);
        EXPECT_FALSE(m_Paused) << c.name;
        EXPECT_EQ(m_Pauses, 1) << c.name;
    }
}

// Typing a seed or a feedback message keeps Escape from pausing.
TEST_F(UICanvasMenuKeysTest, TypingKeepsTheMenuKeysFromPausing)
{
    for (int mode = 0; mode < 2; ++mode) {
        m_Paused = false;
        GameplaySettings::NonEditModeTimer = mode == 0 ? 1 : 20;
        GameplaySettings::WritingFeedbackMode = mode == 1;
        TapKey(engine::KeyCode::ESCAPE);
        EXPECT_FALSE(m_Paused) << mode;
    }
    GameplaySettings::NonEditModeTimer = 20;
    GameplaySettings::WritingFeedbackMode = false;
    TapKey(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(m_Paused);
}

// A pause always opens on the gear tab, whichever key paused and whichever tab was open when the
// last one closed (the tabs cycled forward, or back).
TEST_F(UICanvasMenuKeysTest, APauseOpensTheGearTabEveryTime)
{
    struct Case {
        const char* name;
        engine::KeyCode key;   // or, when NONE, the gamepad element
        engine::GamepadElement element;
    };
    using K = engine::KeyCode;
    using E = engine::GamepadElement;
    const Case cases[] = {
        {"Escape", K::ESCAPE, E::START}, {"P", K::P, E::START}, {"M", K::M, E::START},
        {"gamepad Start", K::NONE, E::START}, {"gamepad Back", K::NONE, E::BACK},
    };
    for (const Case& c : cases) {
        for (int tabs = -2; tabs < 4; ++tabs) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(tabs) + " tab steps");
            c.key != K::NONE ? TapKey(c.key) : TapPad(c.element);
            ASSERT_TRUE(Menu().GetObject().ActiveSelf());
            EXPECT_EQ(Menu().OpenTab(), PauseMenu::TAB::GEAR);
            EXPECT_TRUE(Menu().m_GearMenu->GetObject().ActiveSelf());
            EXPECT_FALSE(Menu().m_GearMenu->locked);
            for (int i = 0; i < std::abs(tabs); ++i) Menu().CycleTabs(tabs > 0 ? 1 : -1);
            c.key != K::NONE ? TapKey(c.key) : TapPad(c.element);
            // Unpaused, the menu plays its closing clip and goes at its end.
            EXPECT_TRUE(Menu().m_Closing);
            for (int i = 0; i < 15; ++i) RunFrame(kMenuKeysFrame);
            EXPECT_FALSE(Menu().GetObject().ActiveSelf());
        }
    }
}

// On the title the menu keys reach the title screen (start, or the quit question) and never pause.
TEST_F(UICanvasMenuKeysTest, TitleKeysNeverPauseUnderTheTitle)
{
    m_TitleShown = true;
    TapKey(engine::KeyCode::ESCAPE);
    TapKey(engine::KeyCode::P);
    TapPad(engine::GamepadElement::START);
    EXPECT_EQ(m_TitleKeys, 3);
    EXPECT_FALSE(m_Paused);
    EXPECT_FALSE(Menu().GetObject().ActiveSelf());
}

// On the title, Escape asks whether to quit; the answer keys answer the box and do not also start the game.
TEST_F(UICanvasMenuKeysTest, AnsweringTheTitlesQuitQuestionDoesNotStartTheGame)
{
    UICanvas::Routing().isTitleScreenActive = nullptr;
    UICanvas::Routing().titleScreenEscape = nullptr;
    int pans = 0;
    TitleScreen::Services() = {};
    TitleScreen::Services().panCameraToHero = [&pans](float) { ++pans; };
    TitleScreen& title = *m_Canvas->m_TitleScreen;
    title.GetObject().SetActive(true);
    title.SkipStartAnim();
    TapKey(engine::KeyCode::ESCAPE);
    GenericMessagePopup& box = *m_Canvas->m_GenericMessagePopup;
    ASSERT_TRUE(box.IsShowing());
    EXPECT_EQ(box.ActivePopupType, GenericMessagePopup::TYPE::QUIT_GAME);
    TapKey(engine::KeyCode::Z);   // "no" is selected first
    EXPECT_FALSE(box.IsShowing());
    EXPECT_FALSE(world.QuitRequested());
    EXPECT_EQ(pans, 0);
    EXPECT_FALSE(m_Paused);
    // The box held the stage paused while it showed; the game's unpause (faked here) lets time run.
    StageController::Instance()->UnpauseGame();
    for (int i = 0; i < 30; ++i) RunFrame(kMenuKeysFrame);
    TapKey(engine::KeyCode::Z);   // the box is gone: now the title starts; the camera goes after the shovel's dig and 1.2 s more
    for (int i = 0; i < 180; ++i) RunFrame(kMenuKeysFrame);
    EXPECT_EQ(pans, 1);
    TitleScreen::Services() = {};
}
} // namespace

namespace {
// With the developer console open the menu keys belong to it: "plus" (P, Start) leaves it open,
// Escape and "minus" close it, and none of them pauses the game underneath.
TEST_F(UICanvasMenuKeysTest, MenuKeysCloseTheConsoleInsteadOfPausing)
{
    struct Case {
        const char* name;
        engine::KeyCode key;   // or, when NONE, the gamepad element
        engine::GamepadElement element;
        bool staysOpen;
    };
    using K = engine::KeyCode;
    using E = engine::GamepadElement;
    const Case cases[] = {
        {"Escape", K::ESCAPE, E::START, false},      {"P", K::P, E::START, true},
        {"gamepad Start", K::NONE, E::START, true}, {"gamepad Back", K::NONE, E::BACK, false},
    };
    for (const Case& c : cases) {
        GameSessionController::DebugConsoleOpen = true;
        m_Paused = false;
        c.key != K::NONE ? TapKey(c.key) : TapPad(c.element);
        EXPECT_EQ(GameSessionController::DebugConsoleOpen, c.staysOpen) << c.name;
        EXPECT_FALSE(m_Paused) << c.name;
        EXPECT_EQ(m_Pauses, 0) << c.name;
    }
    GameSessionController::DebugConsoleOpen = false;
}
} // namespace

namespace {
// An open developer panel refuses the pause, and every menu key closes it instead of pausing.
TEST_F(UICanvasMenuKeysTest, MenuKeysCloseADeveloperPanelInsteadOfPausing)
{
    bool open = false;
    int closes = 0;
    UICanvas::Routing().isDeveloperPanelOpen = [&open] { return open; };
    UICanvas::Routing().closeDeveloperPanel = [&] {
        open = false;
        ++closes;
    };
    EXPECT_FALSE(m_Canvas->IsPauseBlocked());
    using K = engine::KeyCode;
    for (K key : {K::ESCAPE, K::P, K::M}) {
        open = true;
        EXPECT_TRUE(m_Canvas->IsPauseBlocked());
        TapKey(key);
        EXPECT_FALSE(open) << static_cast<int>(key);
        EXPECT_FALSE(m_Paused) << static_cast<int>(key);
    }
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(m_Pauses, 0);
    // Closed, Escape pauses again.
    TapKey(K::ESCAPE);
    EXPECT_TRUE(m_Paused);
}
} // namespace

namespace {
// While the tombola's screen is up, from its offer to its close, the menu keys do not pause.
TEST_F(UICanvasMenuKeysTest, TheTombolasScreenRefusesThePause)
{
    bool shown = true;
    UICanvas::Routing().isTombolaScreenShown = [&shown] { return shown; };
    // As the stage asks: a blocked canvas refuses the pause.
    UICanvas::Routing().canPause = [this] { return !m_Canvas->IsPauseBlocked(); };
    EXPECT_TRUE(m_Canvas->IsPauseBlocked());
    TapKey(engine::KeyCode::ESCAPE);
    EXPECT_FALSE(m_Paused);
    EXPECT_EQ(m_Pauses, 0);
    shown = false;
    EXPECT_FALSE(m_Canvas->IsPauseBlocked());
    TapKey(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(m_Paused);
    UICanvas::Routing().isTombolaScreenShown = nullptr;
}
} // namespace

namespace {
// Opening the mementos directly pauses the game with the pause menu on its options tab; the developer
// switch keeps the pause menu hidden while paused.
TEST_F(UICanvasMenuKeysTest, MementosOpenDirectlyAndTheDebugSwitchHidesThePauseMenu)
{
    m_Canvas->OpenMementosDirectly();
    EXPECT_TRUE(m_Paused);
    RunFrame(kMenuKeysFrame);
    ASSERT_TRUE(Menu().GetObject().ActiveSelf());
    EXPECT_EQ(Menu().OpenTab(), PauseMenu::TAB::OPTIONS);
    EXPECT_FALSE(Menu().openMementosOnEnable);
    TapKey(engine::KeyCode::P);
    for (int i = 0; i < 60 && Menu().GetObject().ActiveSelf(); ++i) RunFrame(kMenuKeysFrame);
    ASSERT_FALSE(m_Paused);

    m_Canvas->ToggleHidePauseMenuForDebug();
    TapKey(engine::KeyCode::P);
    EXPECT_TRUE(m_Paused);
    EXPECT_FALSE(Menu().GetObject().ActiveSelf());
    m_Canvas->ToggleHidePauseMenuForDebug();
    RunFrame(kMenuKeysFrame);
    EXPECT_TRUE(Menu().GetObject().ActiveSelf());
}
} // namespace

// While a binding capture waits, its keys are its own: neither P nor its cancelling Escape pauses.
TEST_F(UICanvasMenuKeysTest, ABindingCaptureKeepsTheMenuKeys)
{
    PlayerInput& service = *PlayerInput::instance;
    ButtonBinding& binding = service.GetObject().AddComponent<ButtonBinding>();
    bool cancelled = false;
    binding.StartPollingKeyboardInputForAction(*service.InputPlayer(), ButtonBinding::Action::jump,
                                               [&cancelled](bool c) { cancelled = c; }, {}, false);
    RunFrame(kMenuKeysFrame);
    TapKey(engine::KeyCode::P);
    EXPECT_EQ(m_Pauses, 0);
    TapKey(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(m_Pauses, 0);
    TapKey(engine::KeyCode::P);
    EXPECT_EQ(m_Pauses, 1) << "the keys are the menu's again";
}

// The canvas answers the input service: a pad seen in this run and then unplugged pauses the game
// through the canvas's escape handling a moment after the check notices.
TEST_F(UICanvasMenuKeysTest, UnpluggingTheRunsPadPausesThroughTheCanvas)
{
    UiInstall::InstallInputCanvas();
    auto advance = [this](double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.05) RunFrame(0.05);
    };
    const int pad = m_Input->AddVirtualJoystick("Pad", kPadGuid);
    advance(2.1);
    ASSERT_TRUE(PlayerInput::instance->m_ControllerIsPluggedIn);
    EXPECT_EQ(m_Pauses, 0);
    m_Input->RemoveJoystick(pad);
    advance(2.0);
    EXPECT_EQ(m_Pauses, 0) << "not before the short wait";
    advance(0.2);
    EXPECT_EQ(m_Pauses, 1);
    EXPECT_TRUE(m_Paused);
    InputCanvasLink::Hooks& hooks = InputCanvasLink::Get();
    hooks.updateControllerPluggedIn = nullptr;
    hooks.refreshControllerPrompts = nullptr;
    hooks.pauseForUnpluggedController = nullptr;
}

namespace {
// A key being rebound keeps "R" and "L" from turning the pause menu's tabs; Tab still turns them.
TEST_F(UICanvasMenuKeysTest, ABindingCaptureStopsOnlyTheShoulderKeysInThePauseMenu)
{
    TapKey(engine::KeyCode::P);
    ASSERT_TRUE(m_Paused);
    ASSERT_TRUE(Menu().GetObject().ActiveSelf());
    PlayerInput& service = *PlayerInput::instance;
    ButtonBinding& binding = service.GetObject().AddComponent<ButtonBinding>();
    struct Case {
        engine::KeyCode key;
        PauseMenu::TAB expected;   // from the gear tab
    };
    const Case cases[] = {
        {engine::KeyCode::E, PauseMenu::TAB::GEAR},   // "R"
        {engine::KeyCode::Q, PauseMenu::TAB::GEAR},   // "L"
        {engine::KeyCode::TAB, PauseMenu::TAB::OPTIONS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Menu().OpenGear();
        binding.StartPollingKeyboardInputForAction(*service.InputPlayer(), ButtonBinding::Action::jump, [](bool) {}, {}, false);
        RunFrame(kMenuKeysFrame);
        ASSERT_TRUE(ButtonBinding::Polling());
        TapKey(c.key);
        EXPECT_EQ(Menu().OpenTab(), c.expected);
        binding.CancelPolling();
    }
    // With no capture the shoulder key turns the tab.
    Menu().OpenGear();
    TapKey(engine::KeyCode::E);
    EXPECT_EQ(Menu().OpenTab(), PauseMenu::TAB::OPTIONS);
}
} // namespace

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
// In one frame with a touch close click, Tab and "fire" turn the tab before the close, "R" and "L"
// after it: the tab the close sees and the tab left at the frame's end tell the order.
TEST_F(UICanvasMenuKeysTest, TabAndFireTurnBeforeATouchCloseAndShoulderKeysAfter)
{
    TapKey(engine::KeyCode::P);
    ASSERT_TRUE(m_Paused);
    GameSessionController::MobilePlatform = true;
    engine::SceneObject& parent = Menu().GetObject().CreateChild("Corner close");
    engine::RectOf(parent).SetSizeDelta({20.0f, 20.0f});
    engine::SceneObject& o = parent.CreateChild("button");
    o.AddComponent<engine::UiImage>();
    SimpleButton& button = o.AddComponent<SimpleButton>();
    Menu().m_TouchCloseButtons = {&button};
    std::vector<PauseMenu::TAB> atClose;
    PauseMenu::Services().unpause = [&] { atClose.push_back(Menu().OpenTab()); };
    struct Case {
        const char* name;
        engine::KeyCode key;
        PauseMenu::TAB seenByClose;   // from the gear tab
        PauseMenu::TAB after;
    };
    const Case cases[] = {
        {"Tab", engine::KeyCode::TAB, PauseMenu::TAB::OPTIONS, PauseMenu::TAB::OPTIONS},
        {"fire", engine::KeyCode::C, PauseMenu::TAB::OPTIONS, PauseMenu::TAB::OPTIONS},
        {"R", engine::KeyCode::E, PauseMenu::TAB::GEAR, PauseMenu::TAB::OPTIONS},
        {"L", engine::KeyCode::Q, PauseMenu::TAB::GEAR, PauseMenu::TAB::MISSIONS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu().OpenGear();
        RunFrame(kMenuKeysFrame);
        ASSERT_TRUE(parent.ActiveSelf());
        atClose.clear();
        button.OnPointerDown({});
        button.OnPointerClick({});
        m_Input->PressKey(c.key);
        RunFrame(kMenuKeysFrame);
        m_Input->ReleaseKey(c.key);
        EXPECT_EQ(atClose, std::vector<PauseMenu::TAB>{c.seenByClose});
        EXPECT_EQ(Menu().OpenTab(), c.after);
        RunFrame(kMenuKeysFrame);
    }
    GameSessionController::MobilePlatform = false;
}
} // namespace
