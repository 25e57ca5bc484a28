// The console's stage modifiers, program-run switches and display tools, typed into a console bound
// to the shipped keyword table; and the canvas's warning line that follows the critical settings.
#include <gtest/gtest.h>

#include "ConsoleSessionSupport.hpp"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/commands/ConsoleCriticalSettings.hpp"
#include "devtools/commands/ConsoleDisplayCommands.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "devtools/panel/GeneralSettingsPanel.hpp"
#include "engine/app/DisplayService.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/SecretItemsAnswers.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "save/VideoSettings.hpp"
#include "shops/InGameShop.hpp"
#include "stage/StageController.hpp"
#include "stage/links/DeveloperSwitchLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionLevelContext.hpp"
#include "ui/UICanvas.hpp"

namespace console_display_commands_test {

using DebugConsole::Console;

// Types display, stage, shop and critical-setting lines into a console bound to the shipped rows,
// then compares the printed answer with the state left behind in the stage, statics, the save, a
// headless display or the canvas. Both command sets are registered before the console opens, and a
// test that needs a stage, camera or canvas builds it before typing. Developer mode and the debug
// switches are statics shared by the whole run, so the fixture saves or clears them around each
// test.
class ConsoleDisplayCommandsTest : public savetest::SaveTest, protected consoletest::ShippedConsole {
protected:
    // Developer mode is read in the initialiser list, before a test body can change it.
    ConsoleDisplayCommandsTest() : savedDeveloper(GameSessionController::DeveloperMode)
    {
        SaveManager::Initialize();
        ConsoleDisplayCommands::Register();
        ConsoleCriticalSettings::Register();
        OpenConsole(world);
    }
    ~ConsoleDisplayCommandsTest() override
    {
        CloseConsole();
        // The links are shared like the flags below, so the hooks are emptied along with them;
        // otherwise a later test would start with the switches still wired to the console.
        DeveloperSwitchLinks::Get().forceBuffBags = nullptr;
        DeveloperSwitchLinks::Get().showLevelData = nullptr;
        ConsoleHeroCommands::DEBUG_FORCE_BUFF_BAGS = false;
        ConsoleHeroCommands::DEBUG_SHOW_LEVEL_DATA = false;
        StageController::ZirovemareTest = false;
        GameSessionController::DeveloperMode = savedDeveloper;
        // The resolution test installs a display that is a local of its own body, so the installed
        // pointer must not be carried into the next test.
        engine::Display::Install(nullptr);
    }


    // Developer mode has to be set before Build, because the canvas decides while it is being
    // built whether to create its developer objects. The mode stays as set after the return, so
    // commands typed later run under it too.
    UICanvas& BuildCanvas(bool developer)
    {
        GameSessionController::DeveloperMode = developer;
        return UICanvas::Build(world.CreateObject("Canvas game"));
    }

    bool savedDeveloper;
};

// Checks the wiring both ways: a row that names one of these handlers must have a listener, and
// each handler name must turn up in at least one row. Without the final comparison, a renamed row
// would be skipped and the test would still pass.
TEST_F(ConsoleDisplayCommandsTest, EveryRowOfTheseCommandsRunsItsHandler)
{
    const std::set<std::string> handlers = {
        "FlameJump", "BombVortex", "Poison", "ZirovemareTest", "ForceBuffBags", "ShowLevelData", "ShuffleShop", "DynamicCamera",
        "ChunkInfo", "ShowDebugInfo", "GamepadVisualization", "HidePauseMenu", "Resolution", "framerate", "vsync", "Screenshot", "Difficulty"};
    std::set<std::string> seen;
    for (const ConsoleDebugImplementation::KEYWORD_INFO& row : rows) {
        // The table also holds rows of other commands, whose handlers this fixture does not
        // register.
        if (!handlers.count(row.handler)) continue;
        seen.insert(row.handler);
        EXPECT_TRUE(row.keywordEvent.HasListeners()) << row.keyword;
    }
    EXPECT_EQ(seen, handlers);
}

// Each toggle typed twice: ON then OFF, and the state it names is the state it leaves.
TEST_F(ConsoleDisplayCommandsTest, TogglesSayOnThenOffAndLeaveThatState)
{
    // The first three toggles act on this stage and would only print a refusal without it; the
    // other three flip statics.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    struct Case {
        const char* line;
        const char* on;
        const char* off;
        // A function and not a stored value, because the states live in different places and must
        // be read again after each line.
        std::function<bool()> state;
    };
    const std::vector<Case> cases = {
        {"flamejump", "Flame Jump Is ON", "Flame Jump Is OFF", [&] { return stage.IsFlameJumpActive(); }},
        {"bombvortex", "Bomb Vortex Is ON", "Bomb Vortex Is OFF", [&] { return stage.IsBombVortexActive(); }},
        {"poison", "Poison Is ON", "Poison Is OFF", [&] { return stage.IsPoisonStage(); }},
        {"forcebuffbags", "DEBUG_FORCE_BUFF_BAGS turned ON", "DEBUG_FORCE_BUFF_BAGS turned OFF",
         [] { return ConsoleHeroCommands::DEBUG_FORCE_BUFF_BAGS; }},
        {"showleveldata", "LEVELDATA turned ON", "LEVELDATA turned OFF", [] { return ConsoleHeroCommands::DEBUG_SHOW_LEVEL_DATA; }},
        {"zirovemaretest", "Zirovemare Test Is ON", "Zirovemare Test Is OFF", [] { return StageController::ZirovemareTest; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Type(c.line), std::vector<std::string>{c.on});
        EXPECT_TRUE(c.state());
        EXPECT_EQ(Type(c.line), std::vector<std::string>{c.off});
        EXPECT_FALSE(c.state());
    }
}

// No StageController is created here, so each of the three words must answer with the refusal
// instead of claiming ON or OFF.
TEST_F(ConsoleDisplayCommandsTest, StageTogglesWithoutAStageChangeNothing)
{
    for (const char* line : {"flamejump", "bombvortex", "poison"})
        EXPECT_EQ(Type(line), std::vector<std::string>{"There is no stage to change here"}) << line;
}

// The switches reach the stage through its own answers, and only in developer runs.
TEST_F(ConsoleDisplayCommandsTest, TheStageAnswersTheBuffBagAndLevelDataSwitches)
{
    SecretItemsAnswers answers;
    const SessionLevelContext& context = SessionLevelContext::Shared();
    GameSessionController::DeveloperMode = true;
    EXPECT_FALSE(answers.ForceBuffBags());
    EXPECT_FALSE(context.ShowsLevelData());
    // The switches are typed one at a time so that crossed hooks would show: after this line only
    // the buff bags may answer true.
    Type("forcebuffbags");
    EXPECT_TRUE(answers.ForceBuffBags());
    EXPECT_FALSE(context.ShowsLevelData());
    Type("showleveldata");
    EXPECT_TRUE(context.ShowsLevelData());
    // Both switches are still on here, so the false answers below can come only from the developer
    // mode check.
    GameSessionController::DeveloperMode = false;
    EXPECT_FALSE(answers.ForceBuffBags()) << "a release run never forces buff bags";
    EXPECT_FALSE(context.ShowsLevelData());
    // Back in developer mode before the switches are typed off, so that the last two false answers
    // are due to the switches and not to the mode.
    GameSessionController::DeveloperMode = true;
    Type("forcebuffbags");
    Type("showleveldata");
    EXPECT_FALSE(answers.ForceBuffBags());
    EXPECT_FALSE(context.ShowsLevelData());
}

// Runs scale words, explicit sizes and device names through one table. A size needs both width and
// height, in either order and in long or short form; one alone leaves the window as it was, and so
// does an unknown name. Of the scales listed, 3x is the one that keeps the window size while still
// resetting the viewport scale.
TEST_F(ConsoleDisplayCommandsTest, ResolutionSession)
{
    engine::HeadlessDisplay display({1280, 720});
    engine::Display::Install(&display);
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1280, 720});
    // The template must be registered before the next line can instantiate it by name.
    CameraController::RegisterTemplate();
    CameraController* camera = engine::Templates::Instantiate(CameraController::kTemplateName).GetComponent<CameraController>();
    // An ASSERT, because the loop below writes through this pointer and could not go on without
    // it.
    ASSERT_NE(camera, nullptr);
    world.CreateObject("Video settings").AddComponent<VideoSettings>();
    ASSERT_NE(VideoSettings::Current(), nullptr);

    struct Case {
        const char* line;
        engine::ScreenSize size;   // the window afterwards
        bool viewportReset;        // the viewport scale went back to 1
    };
    const std::vector<Case> cases = {
        {"resolution 3x", {1280, 720}, true},
        {"resolution width 800", {1280, 720}, false},
        {"resolution h 600", {1280, 720}, false},
        {"resolution w 800 h 600", {800, 600}, false},
        {"resolution height 600 width 1024", {1024, 600}, false},
        {"resolution iphonexr", {1792, 828}, false},
        {"resolution switchx3", {1392, 783}, false},
        {"resolution ipadx1", {464, 348}, false},
        // Twice the half view, cut to whole pixels, then scaled: 480 x 270.
        {"resolution 1x", {480, 270}, true},
        {"resolution 2x", {960, 540}, true},
        {"resolution 5x", {2400, 1350}, true},
        {"resolution nosuchphone", {1280, 720}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Window, half view and viewport scale are set again for each row, so no result rests on
        // the row before.
        display.SetResolution({1280, 720}, engine::FullScreenMode::WINDOWED);
        // The fractions show where the cut to whole pixels falls. Twice the half view is 480.6 x
        // 270.8, cut to 480 x 270, so 2x gives 960 x 540; scaling before the cut would give 961 x
        // 541.
        camera->WIDTH = 240.3f;
        camera->HEIGHT = 135.4f;
        // Any value other than 1 would do; it makes a reset visible, and a missing reset too.
        CameraController::viewportScale = 1.5f;
        Type(c.line);
        EXPECT_EQ(display.CurrentSize(), c.size);
        if (c.viewportReset) EXPECT_FLOAT_EQ(CameraController::viewportScale, 1.0f);
        else EXPECT_NE(CameraController::viewportScale, 1.0f);
    }
    // The window now differs from the 1280 x 720 the display was built with, so the two lines of
    // the read-out cannot be mixed up unnoticed. The bare word must only report and leave the size
    // alone.
    display.SetResolution({1024, 576}, engine::FullScreenMode::WINDOWED);
    EXPECT_EQ(Type("resolution"), (std::vector<std::string>{"Resolution : 1024 x 576, Windowed", "Display : 1280 x 720, Windowed"}));
    EXPECT_EQ(display.CurrentSize(), (engine::ScreenSize{1024, 576}));
}

TEST_F(ConsoleDisplayCommandsTest, FrameRateAndVerticalSyncTakeTheNumberTyped)
{
    Type("framerate 30");
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
    Type("vsync 0");
    EXPECT_EQ(engine::Time::VSyncCount(), 0);
    // A word that is not a number is refused with a message, and the 30 set earlier must survive
    // it.
    EXPECT_EQ(Type("framerate fast"), std::vector<std::string>{"framerate needs a number"});
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
    // The fixture's destructor resets neither value, so the test types 1 and 60 itself instead of
    // leaving 0 and 30 behind.
    Type("vsync 1");
    Type("framerate 60");
}

// Only the hero's level rerolls; a shop of another level keeps its opened stock.
TEST_F(ConsoleDisplayCommandsTest, ShuffleRerollsTheShopsOfTheCurrentLevelOnly)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& here = world.CreateObject("level here").AddComponent<Level>();
    Level& there = world.CreateObject("level there").AddComponent<Level>();
    // This pointer is what makes a level the current one for the command; the shop under the other
    // level is the control.
    stage.m_CurrentLevel = &here;
    InGameShop& near = here.GetObject().CreateChild("shop").AddComponent<InGameShop>();
    // A shop on an inactive object, to show that the search also goes into switched-off parts of
    // the level. A search of active objects only would leave its flag true.
    engine::SceneObject& hidden = here.GetObject().CreateChild("hidden shop");
    InGameShop& asleep = hidden.AddComponent<InGameShop>();
    hidden.SetActive(false);
    InGameShop& far = there.GetObject().CreateChild("shop").AddComponent<InGameShop>();
    // All three start as opened, so a cleared flag marks a shop that was rerolled.
    for (InGameShop* shop : {&near, &asleep, &far}) shop->m_ShopHasBeenOpen = true;
    EXPECT_EQ(Type("shuffleshop"), std::vector<std::string>{"Shuffled shops in the level"});
    EXPECT_FALSE(near.m_ShopHasBeenOpen);
    EXPECT_FALSE(asleep.m_ShopHasBeenOpen);
    EXPECT_TRUE(far.m_ShopHasBeenOpen);
}

TEST_F(ConsoleDisplayCommandsTest, GamepadReadOutIsADeveloperCanvasObjectTheConsoleShowsAndHides)
{
    UICanvas& release = BuildCanvas(false);
    EXPECT_FALSE(release.m_GamepadVisualization);
    EXPECT_EQ(Type("gamepad"), std::vector<std::string>{"There is no gamepad read-out on this canvas"});
    engine::Destroy(&release.GetObject());
    // A frame runs after the Destroy so that the release canvas is out of the way before the
    // developer canvas is built.
    RunFrame(0.02);
    UICanvas& canvas = BuildCanvas(true);
    ASSERT_TRUE(canvas.m_GamepadVisualization);
    // The read-out is created hidden, which is why the first "gamepad" below shows it.
    EXPECT_FALSE(canvas.m_GamepadVisualization->ActiveSelf());
    EXPECT_EQ(Type("gamepad"), std::vector<std::string>{"Gamepad visualization shown"});
    EXPECT_TRUE(canvas.m_GamepadVisualization->ActiveSelf());
    EXPECT_EQ(Type("gamepad"), std::vector<std::string>{"Gamepad visualization hidden"});
}

// "chunkinfo" always shows the level-name line; "showdebuginfo" flips it against the save.
TEST_F(ConsoleDisplayCommandsTest, LevelNameReadOutFromTheConsole)
{
    BuildCanvas(true);
    // Reads the save afresh on each call, and a key that was never written counts as 0, the hidden
    // state.
    auto key = [] { return SaveManager::GetInt(GeneralSettingsPanel::kShowLevelNameKey, 0); };
    // One running sequence, where each step starts from the value the last one left. The second
    // "chunkinfo" stays at 1 where a flip would give 0, the "showdebuginfo" after it turns that 1
    // into 0, and "difficulty" must not touch the key.
    const std::vector<std::pair<const char*, int>> steps = {
        {"showdebuginfo", 1}, {"showdebuginfo", 0}, {"chunkinfo", 1}, {"chunkinfo", 1}, {"showdebuginfo", 0}, {"difficulty", 0}};
    for (const auto& [line, expected] : steps) {
        Type(line);
        EXPECT_EQ(key(), expected) << line;
    }
}

// The warning line follows every critical toggle at once (not genielevel nor the listing), hides
// while the pause menu is hidden for debugging, and exists only in developer runs.
TEST_F(ConsoleDisplayCommandsTest, CriticalSettingsNoticeFollowsTheToggles)
{
    UICanvas& canvas = BuildCanvas(true);
    ASSERT_TRUE(canvas.m_DebugForcedInfo);
    engine::TextLabel& notice = *canvas.m_DebugForcedInfo;
    EXPECT_EQ(notice.GetText(), "critical console settings active: command 'criticalsettings' to view");
    // Looks at the label's object each time it is called, so it follows changes made by the lines
    // typed in between.
    auto shown = [&] { return notice.GetObject().ActiveSelf(); };
    EXPECT_FALSE(shown());

    struct Step {
        const char* line;
        bool shown;
    };
    // The steps build on each other. Each setting is put back before the next one is tried, so a
    // true comes from the setting just typed; "bigridur" and "shops" without a value return to the
    // default. The last pair leaves an exit setting on purpose, for "resetcriticalsettings" to
    // clear.
    const std::vector<Step> steps = {
        {"disablecutscenes", true},  {"disablecutscenes", false}, {"skipseencutscenes", true}, {"skipseencutscenes", false},
        {"fallingtod", true},        {"fallingtod", false},       {"molethief", true},         {"molethief", false},
        {"bigridur off", true},      {"bigridur", false},         {"shops tombola", true},     {"shops", false},
        {"exits tiny", true},        {"exits normal", false},     {"exits warpdoor", true},    {"resetcriticalsettings", false},
    };
    for (const Step& step : steps) {
        Type(step.line);
        EXPECT_EQ(shown(), step.shown) << step.line;
    }

    // Written behind the console's back: genielevel and the listing leave the line as it was.
    SaveManager::SetInt(ConsoleCriticalSettings::kSkipFallingTodKey, 1);
    Type("genielevel 2");
    Type("criticalsettings");
    EXPECT_FALSE(shown());
    // The explicit refresh reads the save and finds the 1 written above, which shows that the line
    // had been hidden only because nothing had refreshed it.
    canvas.UpdateDebugCriticalConsoleSettingsInfo();
    EXPECT_TRUE(shown());

    EXPECT_EQ(Type("hidepausemenu"), std::vector<std::string>{"Pause menu hidden for debugging ON"});
    EXPECT_FALSE(shown()) << "a screenshot with the pause menu hidden carries no warning";
    // Turns a critical setting on while the pause menu is hidden. The refresh this causes must
    // still keep the line hidden, and the line returns only when the menu does.
    Type("molethief");
    EXPECT_FALSE(shown());
    EXPECT_EQ(Type("hidepausemenu"), std::vector<std::string>{"Pause menu hidden for debugging OFF"});
    EXPECT_TRUE(shown());
}

TEST_F(ConsoleDisplayCommandsTest, ACanvasStartsWithTheNoticeTheSaveAsksForInDeveloperRunsOnly)
{
    // Written before the canvas exists and without a console command, so the notice can only come
    // from the canvas reading the save for itself.
    SaveManager::SetInt(ConsoleCriticalSettings::kShopsKey, 4);
    UICanvas& canvas = BuildCanvas(true);
    // The canvas gets one frame to bring the notice in line with the save before it is checked.
    RunFrame(0.02);
    ASSERT_TRUE(canvas.m_DebugForcedInfo);
    EXPECT_TRUE(canvas.m_DebugForcedInfo->GetObject().ActiveSelf());
    engine::Destroy(&canvas.GetObject());
    RunFrame(0.02);

    UICanvas& release = BuildCanvas(false);
    RunFrame(0.02);
    EXPECT_FALSE(release.m_DebugForcedInfo) << "a release run shows no developer warning";
    // With no label to update, this refresh and the one that the toggle below sets off must do
    // nothing. There is no value to compare afterwards; getting through both calls is the check.
    release.UpdateDebugCriticalConsoleSettingsInfo();
    Type("disablecutscenes");
}

} // namespace console_display_commands_test
