#pragma once
// Registers the maze templates and gives the maze manager the stage controller's levels, camera,
// music and chunk lists.
void MazeInstall();
