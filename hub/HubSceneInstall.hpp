#pragma once
// The hub's scenery controllers (earthquakes, the guild) and what they answer for the folders before it.
namespace HubSceneInstall {
void RegisterTemplates();
// The guild's controller, its places and members (hub/guild).
void RegisterGuildTemplates();
void InstallLinks();
}
