#pragma once
// The named characters' and mementos' answers to the links of the folders before the hub.
namespace CharactersInstall {
void InstallLinks();
void RegisterTemplates();
// The memento board, trophy prop and bomb sign.
void RegisterMementoTemplates();
// The leaderboard character and its bird, the black zirove's sign.
void RegisterSideCharacterTemplates();
}
