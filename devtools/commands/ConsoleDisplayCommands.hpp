#pragma once
// The console's stage modifiers, program-run switches and display tools: the stage's flame jump,
// bomb vortex and poison, the zirovemare filter, the buff-bag and level-data switches, the shops'
// reroll, the level-name and gamepad read-outs, the window's size, frame rate and vertical sync,
// and screenshots. Each prints through the printer it is given.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"
#include "engine/app/DisplayService.hpp"

namespace ConsoleDisplayCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

// "ON" or "OFF".
std::string OnOff(bool on);

// Toggles of the running stage; with no stage they say so and change nothing.
void FlameJump(const Printer& print);
void BombVortex(const Printer& print);
void Poison(const Printer& print);
// Flips StageController::ZirovemareTest; the camera's filter object shows exactly while it is set.
void ZirovemareTest(const Printer& print);
// The program-run switches the stage's answers read (developer runs only).
void ForceBuffBags(const Printer& print);
void ShowLevelData(const Printer& print);
// Every shop under the hero's level rerolls its stock.
void ShuffleShop(const Printer& print);
// The developer panel's level-name line: on, or flipped against the save's "show level name".
void ChunkInfo();
void ShowDebugInfo();
// Shows or hides the canvas's gamepad read-out.
void GamepadVisualization(const Printer& print);
// Keeps the pause menu hidden while paused (clean screenshots); the warning line hides with it.
void HidePauseMenu(const Printer& print);

// The named window sizes "resolution NAME" knows.
struct ResolutionPreset {
    std::string_view name;
    int width;
    int height;
};
extern const std::array<ResolutionPreset, 27> kResolutionPresets;
std::optional<engine::ScreenSize> FindPreset(std::string_view name);

// "resolution [NAME] [width W|w W] [height H|h H]": alone, the screen and display sizes; a preset
// or "1x", "2x", "4x", "5x" (the view doubled, times that) sets the size, the scales also the
// viewport scale back to 1, "3x" only the viewport scale; width and height apply only together.
void Resolution(const Pairs& pairs, const Printer& print);
// "framerate N", "vsync N": the engine's target frame rate and vertical sync count.
void FrameRate(const Pairs& pairs, const Printer& print);
void VSync(const Pairs& pairs, const Printer& print);
// "screenshot [all]": the stage's screenshot, every HUD variant with "all".
void Screenshot(const Pairs& pairs, const Printer& print);

// Binds the handlers and fills the stage's links to the program-run switches.
void Register();

} // namespace ConsoleDisplayCommands
