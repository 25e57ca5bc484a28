#pragma once
// The guild's quest scenes and the hub's props.
namespace GuildScenesInstall {
// The scene behaviours, by class name, for the character markers.
void RegisterBehaviours();
// The behaviours and the scene objects' and props' templates.
void RegisterTemplates();
}
