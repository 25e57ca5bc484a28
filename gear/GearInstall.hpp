#pragma once
// Gives every hero the template builds its familiar manager. Called once at start-up.
namespace GearInstall {
void InstallLinks();
// The relic objects' templates.
void RegisterTemplates();
} // namespace GearInstall
