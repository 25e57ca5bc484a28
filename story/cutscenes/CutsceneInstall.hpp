#pragma once
// The cutscene player's answers to the links earlier folders declared.
namespace CutsceneInstall {
void InstallLinks();
} // namespace CutsceneInstall
