#pragma once
// The nightmare mode's pieces in play: the filter's start and fade from the stage, the tunnel and a
// won run, the lost item's start from the hero, and their templates.
namespace NightmareInstall {
void RegisterTemplates();
void InstallLinks();
} // namespace NightmareInstall
