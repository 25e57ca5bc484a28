#pragma once
// The stage's answers to the links of terrain and of its own later parts: the game camera's view,
// shakes and zaps for the objects in the ground, and the camera and sounds of the maze.
namespace StageInstall {
void InstallLinks();
} // namespace StageInstall
