#pragma once
// The bosses' answers to the links earlier folders declared: the boss room hears the hero's entry,
// the music and the familiars wait for its intro. One call from the game's wiring.
namespace BossesInstall {
void InstallLinks();
// The bosses' templates by name.
void RegisterTemplates();
} // namespace BossesInstall
