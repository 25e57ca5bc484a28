#pragma once
// The maze rooms' back walls and backgrounds: the dead ends' end or wrong-way picture (with the
// wall skull), the start room's picture with its glowing eyes and wall edge, and one of the regular
// pictures elsewhere. A room played alone in the editor also gets its manager, fog and arrows.
class Level;

void RegisterMazeBackWallTemplates();
void AddBackwallForMazeLevel(Level& level);
