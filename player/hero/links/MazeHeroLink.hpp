#pragma once
// The maze respawn's hold on the hero: its input locks, whether it stands on the ground, the reset
// before the start room is rebuilt and the placement on the room's hero tile. Filled into the
// maze's links when the hero's template is registered.
namespace MazeHeroLink {
void Install();
} // namespace MazeHeroLink
