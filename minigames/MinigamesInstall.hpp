#pragma once
// The minigames' templates (the widgets) and their answers to the links earlier folders declared:
// whether a minigame runs, the high scores the quests show and reset.
namespace MinigamesInstall {
void RegisterTemplates();
void InstallLinks();
} // namespace MinigamesInstall
