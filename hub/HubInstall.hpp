#pragma once
// The hub's answers to the links the folders before it own.
#include "gear/FamiliarLinks.hpp"

namespace HubInstall {
void InstallLinks();
// The hub characters and their markers that rooms place.
void RegisterTemplates();
// The characters listed in the stage's current room, with their IDs.
FamiliarLinks::LevelCharacters CurrentLevelCharacters();
}
