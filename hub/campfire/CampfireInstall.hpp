#pragma once
// The hub's campfire: its templates ("Campfire" in the left room, its prompting character) and what
// the rest of the hub and the interface read of it.
namespace CampfireInstall {
void RegisterTemplates();
void InstallLinks();
} // namespace CampfireInstall
