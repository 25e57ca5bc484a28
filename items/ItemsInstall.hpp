#pragma once
// Fills the links lower folders own for items: the stage generator's item questions and the run
// state the drop rules read (from the stage controller's current level). Called once at start-up,
// after the templates are registered.
namespace ItemsInstall {
void RegisterTemplates();
void InstallLinks();
} // namespace ItemsInstall
