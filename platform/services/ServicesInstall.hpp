#pragma once
// The game services', figure menu's and feedback mail's answers to the links of the folders
// before them (feat reports, the options menu's achievements row, the figure menu's asks, the
// campfire's figure seats, the pause rule and the summon item).
namespace ServicesInstall {
void InstallLinks();
}
