#pragma once
// The maze reaches the hero's named input locks, ground and placement through the real Player and
// PlayerInput from here on.
void MazeHeroLinksInstall();
