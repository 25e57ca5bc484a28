#pragma once
// The snow-globe sequence's answers to the links earlier folders declared (the stage flow, the
// enemies, items, relics, the health bar and the info bubble).
namespace SnowGlobeInstall {
void InstallLinks();
// The globe, its effects canvas and the falling tower of dusk.
void RegisterTemplates();
// The cutscene player's and the poison's shared question: a cutscene or the sequence plays.
bool SnowGlobePlaying();
} // namespace SnowGlobeInstall
