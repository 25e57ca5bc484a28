#pragma once
// The maze rooms' back walls and backgrounds: the dead ends' end or wrong-way picture (with the
// wall skull), the start room's picture with its glowing eyes and wall edge, and one of the regular
// pictures elsewhere. A room played alone in the editor also gets its manager, fog and arrows.
#include <filesystem>

class Level;

void RegisterMazeBackWallTemplates();
void AddBackwallForMazeLevel(Level& level);
// A maze room played on its own (the developer room view) sets itself up as the editor does.
void SetMazeSingleRoomMode(bool on);
// Whether a chunk file is one of the maze rooms (it lies under a "maze_levels" folder).
bool IsMazeChunkFile(const std::filesystem::path& file);
