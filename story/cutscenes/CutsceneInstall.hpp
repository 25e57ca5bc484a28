#pragma once
// The cutscene player's answers to the links earlier folders declared.
namespace CutsceneInstall {
void InstallLinks();
// A flyby or credits cutscene plays: the canvas keeps the display off screen.
bool CutsceneKeepsHudOutside();
} // namespace CutsceneInstall
