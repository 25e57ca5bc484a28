/*
 * Carries out the console's display and stage switches: it reads or flips a setting on the stage,
 * camera, canvas, shops or display service and prints the outcome. The objects are looked up at
 * each call and may be absent, in which case a command prints a message, falls back to another
 * holder of the setting or does nothing. Resolution is the largest part and goes through
 * ApplyResolution, so a session with video settings keeps the size in its save. Register binds the
 * commands and also lends two developer flags to the stage through DeveloperSwitchLinks.
 */
#include "devtools/commands/ConsoleDisplayCommands.hpp"

#include <algorithm>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "devtools/panel/GeneralSettingsPanel.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "save/VideoSettings.hpp"
#include "shops/InGameShop.hpp"
#include "stage/StageController.hpp"
#include "stage/links/DeveloperSwitchLinks.hpp"
#include "ui/UICanvas.hpp"

namespace ConsoleDisplayCommands {

// Sizes are width first, in landscape. FindPreset compares names exactly, so they must stay in
// lower case as typed here. The array size must follow the rows: too many rows do not compile,
// while too few leave empty entries of 0 x 0 at the end.
const std::array<ResolutionPreset, 27> kResolutionPresets = {{
    {"iphone7", 1334, 750},        {"iphone8", 1334, 750},        {"iphonese2", 1334, 750},
    {"iphone7plus", 2208, 1242},   {"iphone8plus", 1920, 1080},   {"iphonex", 2436, 1125},
    {"iphone12mini", 2340, 1080},  {"switch", 1280, 720},         {"switchx1", 464, 261},
    {"iphonexs", 2436, 1125},      {"iphonexsmax", 2688, 1242},   {"iphonexr", 1792, 828},
    {"iphone11", 1792, 828},       {"iphone11pro", 2436, 1125},   {"iphone11promax", 2688, 1242},
    {"iphone12", 2532, 1170},      {"iphone12pro", 2532, 1170},   {"switchx2", 928, 522},
    {"iphone12promax", 2778, 1284}, {"iphonexx1", 520, 240},      {"iphonexx2", 1040, 480},
    {"iphonexx3", 1560, 720},      {"ipad10", 2160, 1620},        {"ipadx1", 464, 348},
    {"ipadx2", 928, 696},          {"ipadx3", 1392, 1044},        {"switchx3", 1392, 783},
}};

namespace {
using Pair = DebugConsole::Console::PARAMETER_PAIR;

// Shared by the stage switches, which have nothing to flip without a stage.
constexpr std::string_view kNoStage = "There is no stage to change here";

std::string_view ModeName(engine::FullScreenMode mode)
{
    // The switch has no default, so a compiler can warn when a mode is added; the return after it
    // covers a value outside the listed ones.
    switch (mode) {
    case engine::FullScreenMode::EXCLUSIVE_FULLSCREEN: return "ExclusiveFullScreen";
    case engine::FullScreenMode::FULLSCREEN_WINDOW: return "FullScreenWindow";
    case engine::FullScreenMode::MAXIMIZED_WINDOW: return "MaximizedWindow";
    case engine::FullScreenMode::WINDOWED: return "Windowed";
    }
    return "Windowed";
}

// The window size through the video settings, which keep it in the save; the display itself when
// the session has none (a room view).
void ApplyResolution(engine::ScreenSize size, const Printer& print)
{
    // The fallback passes the current mode along with the size, so only the size changes and a
    // full-screen display stays in its mode.
    if (VideoSettings* video = VideoSettings::Current()) video->SetResolution(size);
    else engine::Display::Current().SetResolution(size, engine::Display::Current().CurrentMode());
    print("Resolution set to " + std::to_string(size.width) + " x " + std::to_string(size.height));
}

void ResetViewportScale(const Printer& print)
{
    // The scale goes to the highest holder present: the video settings, else the camera, else the
    // static value. The first two answer a scale, and that answer is what gets printed, as a whole
    // percentage: 1.0 gives "100%".
    float scale = 1.0f;
    if (VideoSettings* video = VideoSettings::Current()) scale = video->SetViewportScale(1.0f);
    else if (CameraController* camera = CameraController::Instance()) scale = camera->SetViewportScale(1.0f);
    else CameraController::viewportScale = 1.0f;
    print("Viewport scale " + std::to_string(static_cast<int>(scale * 100.0f)) + "%");
}

// The unnamed pair's whole number, or none.
std::optional<int> UnnamedValue(const Pairs& pairs)
{
    // The first match wins; numbers that follow a parameter word are not considered.
    for (const Pair& pair : pairs)
        if (pair.keyword.empty() && pair.hasParameter && pair.parameterIsInt) return pair.intParameter;
    return std::nullopt;
}
} // namespace

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

namespace {
// A switch of the current stage turned over and reported as "<label> Is ON|OFF".
void ToggleStageSwitch(const Printer& print, std::string_view label, bool (StageController::*isOn)() const,
                       void (StageController::*set)(bool))
{
    // The getter and setter come in as member pointers, so one body serves flame jump, bomb vortex
    // and poison. The new state is the opposite of what the getter says now.
    StageController* stage = StageController::Instance();
    if (!stage) return print(std::string(kNoStage));
    (stage->*set)(!(stage->*isOn)());
    // The state is read back from the stage instead of printing the requested value, so the
    // message shows what the setter really left.
    print(std::string(label) + " Is " + OnOff((stage->*isOn)()));
}
} // namespace

void FlameJump(const Printer& print)
{
    // The two members must belong to the same switch: the first is negated to feed the second and
    // is then asked again for the report.
    ToggleStageSwitch(print, "Flame Jump", &StageController::IsFlameJumpActive, &StageController::SetIsFlameJumpActive);
}

void BombVortex(const Printer& print)
{
    ToggleStageSwitch(print, "Bomb Vortex", &StageController::IsBombVortexActive, &StageController::SetIsBombVortexActive);
}

void Poison(const Printer& print)
{
    ToggleStageSwitch(print, "Poison", &StageController::IsPoisonStage, &StageController::SetIsPoisonStage);
}

void ZirovemareTest(const Printer& print)
{
    // The static flag flips even without a camera; the filter object is then set to the flag
    // rather than flipped itself, so the two cannot drift apart.
    StageController::ZirovemareTest = !StageController::ZirovemareTest;
    CameraController* camera = CameraController::Instance();
    if (engine::SceneObject* filter = camera ? camera->m_ZirovemareFilter.Get() : nullptr) filter->SetActive(StageController::ZirovemareTest);
    print("Zirovemare Test Is " + OnOff(StageController::ZirovemareTest));
}

void ForceBuffBags(const Printer& print)
{
    // The flag lives with the hero commands; the stage reads it through the link set in Register.
    ConsoleHeroCommands::DEBUG_FORCE_BUFF_BAGS = !ConsoleHeroCommands::DEBUG_FORCE_BUFF_BAGS;
    print("DEBUG_FORCE_BUFF_BAGS turned " + OnOff(ConsoleHeroCommands::DEBUG_FORCE_BUFF_BAGS));
}

void ShowLevelData(const Printer& print)
{
    ConsoleHeroCommands::DEBUG_SHOW_LEVEL_DATA = !ConsoleHeroCommands::DEBUG_SHOW_LEVEL_DATA;
    print("LEVELDATA turned " + OnOff(ConsoleHeroCommands::DEBUG_SHOW_LEVEL_DATA));
}

void ShuffleShop(const Printer& print)
{
    StageController* stage = StageController::Instance();
    // The initialiser yields null both without a stage and without a current level, so one test
    // covers the two.
    if (Level* level = stage ? stage->m_CurrentLevel : nullptr) {
        for (InGameShop* shop : level->GetObject().GetComponentsInChildren<InGameShop>(true)) shop->DebugRerollShop();
    }
    print("Shuffled shops in the level");
}

void ChunkInfo()
{
    // This only ever switches the level name on; ShowDebugInfo is the one that turns it both ways.
    if (GeneralSettingsPanel* panel = GeneralSettingsPanel::OnCanvas()) panel->SetShowLevelName(true);
}

void ShowDebugInfo()
{
    // The saved key decides the direction: 1 switches the name off, and anything else, a missing
    // key included, switches it on.
    if (GeneralSettingsPanel* panel = GeneralSettingsPanel::OnCanvas())
        panel->SetShowLevelName(SaveManager::GetInt(GeneralSettingsPanel::kShowLevelNameKey, 0) != 1);
}

void GamepadVisualization(const Printer& print)
{
    UICanvas* canvas = UICanvas::UI();
    engine::SceneObject* pad = canvas ? canvas->m_GamepadVisualization.Get() : nullptr;
    if (!pad) return print("There is no gamepad read-out on this canvas");
    // The object's own active state is the only record of the switch, so it is read again
    // afterwards for the message.
    pad->SetActive(!pad->ActiveSelf());
    print(pad->ActiveSelf() ? "Gamepad visualization shown" : "Gamepad visualization hidden");
}

void HidePauseMenu(const Printer& print)
{
    UICanvas* canvas = UICanvas::UI();
    if (!canvas) return;
    canvas->ToggleHidePauseMenuForDebug();
    // The notice is refreshed after the toggle so that it sees the new state; the other order
    // would leave it one step behind.
    canvas->UpdateDebugCriticalConsoleSettingsInfo();
    print("Pause menu hidden for debugging " + OnOff(canvas->m_HidePauseMenuForDebug));
}

std::optional<engine::ScreenSize> FindPreset(std::string_view name)
{
    // The comparison is exact and case-sensitive: "ipad10" gives 2160 x 1620, "iPad10" gives none.
    const auto it = std::find_if(kResolutionPresets.begin(), kResolutionPresets.end(), [&](const ResolutionPreset& p) { return p.name == name; });
    if (it == kResolutionPresets.end()) return std::nullopt;
    return engine::ScreenSize{it->width, it->height};
}

void Resolution(const Pairs& pairs, const Printer& print)
{
    if (pairs.empty()) return;
    // Width and height may come as separate pairs in either order, so they are gathered here and
    // applied after the loop: width 1280 and height 720 make one change to 1280 x 720. Unnamed
    // names act at once, inside the loop, so a pair of sides given along with a preset is applied
    // last and wins.
    int width = 0;
    int height = 0;
    for (const Pair& pair : pairs) {
        // A side without a whole number becomes 0, which the test after the loop rejects.
        const int value = pair.hasParameter && pair.parameterIsInt ? pair.intParameter : 0;
        if (pair.keyword == "width" || pair.keyword == "w") {
            width = value;
            continue;
        }
        if (pair.keyword == "height" || pair.keyword == "h") {
            height = value;
            continue;
        }
        if (!pair.keyword.empty()) continue;
        // A bare pair asks for a report and ends the command, so sides read before it are dropped.
        // The report shows both the current size and the system's size.
        if (!pair.hasParameter) {
            engine::IDisplayService& display = engine::Display::Current();
            const std::string mode(ModeName(display.CurrentMode()));
            const engine::ScreenSize screen = display.CurrentSize();
            const engine::ScreenSize system = display.SystemSize();
            print("Resolution : " + std::to_string(screen.width) + " x " + std::to_string(screen.height) + ", " + mode);
            print("Display : " + std::to_string(system.width) + " x " + std::to_string(system.height) + ", " + mode);
            return;
        }
        const std::string& name = pair.stringParameter;
        if (name.empty()) {
            print(engine::ToString(engine::Display::Current().CurrentSize()));
        } else if (const std::optional<engine::ScreenSize> preset = FindPreset(name)) {
            ApplyResolution(*preset, print);
        } else if (name == "1x" || name == "2x" || name == "4x" || name == "5x") {
            const CameraController* camera = CameraController::Instance();
            // A view without a positive size would give a window of no width or height, so the
            // scale is refused and the remaining pairs are still read.
            if (!camera || camera->WIDTH <= 0.0f || camera->HEIGHT <= 0.0f) {
                print("There is no camera view to scale");
                continue;
            }
            // The branch admits only names that start with a digit, so subtracting '0' gives the
            // factor: "4x" gives 4.
            const int factor = name[0] - '0';
            // WIDTH and HEIGHT are doubled to get the full view. The cast comes before the factor,
            // so the window is a whole multiple of the truncated view: a HEIGHT of 130.25 gives
            // 260.5, cut to 260, and "2x" makes 520, not 521.
            ApplyResolution({static_cast<int>(2.0f * camera->WIDTH) * factor, static_cast<int>(2.0f * camera->HEIGHT) * factor}, print);
            ResetViewportScale(print);
        } else if (name == "3x") {
            ResetViewportScale(print);
        }
    }
    // One side alone would make a window of no height: both or nothing.
    if (width > 0 && height > 0) ApplyResolution({width, height}, print);
}

void FrameRate(const Pairs& pairs, const Printer& print)
{
    // Only a missing number stops the command; the target then stays as it was.
    const std::optional<int> value = UnnamedValue(pairs);
    if (!value) return print("framerate needs a number");
    engine::Time::SetTargetFrameRate(*value);
    print("Target frame rate " + std::to_string(*value));
}

void VSync(const Pairs& pairs, const Printer& print)
{
    const std::optional<int> value = UnnamedValue(pairs);
    // An optional is tested, not the number itself, so "vsync 0" is a valid request and reaches
    // the engine.
    if (!value) return print("vsync needs a number");
    engine::Time::SetVSyncCount(*value);
    print("Vertical sync count " + std::to_string(*value));
}

void Screenshot(const Pairs& pairs, const Printer& print)
{
    // "all" counts wherever it stands among the pairs; other words are ignored. The flag is handed
    // to the stage, which does the work.
    const bool all = std::any_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.keyword == "all"; });
    StageController* stage = StageController::Instance();
    if (!stage) return print("There is no stage to take a screenshot of");
    stage->TakeScreenshot(all);
}

void Register()
{
    // The stage asks these through its own answers (secret items, level context).
    DeveloperSwitchLinks::Get().forceBuffBags = [] { return ConsoleHeroCommands::DEBUG_FORCE_BUFF_BAGS; };
    // The links are functions, not copies of the flags, so the stage gets the value at the time it
    // asks and a later toggle needs no further call.
    DeveloperSwitchLinks::Get().showLevelData = [] { return ConsoleHeroCommands::DEBUG_SHOW_LEVEL_DATA; };
    using ConsoleToolCommands::PrintToConsole;
    ConsoleKeywordTable::RegisterHandler("FlameJump", [](const Pairs&) { FlameJump(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("BombVortex", [](const Pairs&) { BombVortex(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("Poison", [](const Pairs&) { Poison(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("ZirovemareTest", [](const Pairs&) { ZirovemareTest(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("ForceBuffBags", [](const Pairs&) { ForceBuffBags(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("ShowLevelData", [](const Pairs&) { ShowLevelData(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("ShuffleShop", [](const Pairs&) { ShuffleShop(PrintToConsole); });
    // The camera's dynamic mode does nothing in this game; the row stays for the developers' habits.
    ConsoleKeywordTable::RegisterHandler("DynamicCamera", [](const Pairs&) {
        // Without a camera the command does nothing and prints nothing.
        if (CameraController* camera = CameraController::Instance()) camera->ToggleDynamicCamera();
    });
    ConsoleKeywordTable::RegisterHandler("ChunkInfo", [](const Pairs&) { ChunkInfo(); });
    ConsoleKeywordTable::RegisterHandler("ShowDebugInfo", [](const Pairs&) { ShowDebugInfo(); });
    ConsoleKeywordTable::RegisterHandler("GamepadVisualization", [](const Pairs&) { GamepadVisualization(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("HidePauseMenu", [](const Pairs&) { HidePauseMenu(PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("Resolution", [](const Pairs& pairs) { Resolution(pairs, PrintToConsole); });
    // The handler names here are in lower case, unlike the others; a changed spelling would
    // register a different name.
    ConsoleKeywordTable::RegisterHandler("framerate", [](const Pairs& pairs) { FrameRate(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("vsync", [](const Pairs& pairs) { VSync(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("Screenshot", [](const Pairs& pairs) { Screenshot(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("Difficulty", [](const Pairs&) {});
}

} // namespace ConsoleDisplayCommands
