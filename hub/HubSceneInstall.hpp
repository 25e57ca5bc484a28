#pragma once
// The hub's scenery controllers (earthquakes, the guild) and what they answer for the folders before it.
namespace HubSceneInstall {
void RegisterTemplates();
void InstallLinks();
}
