/*
 * Looks for the component before adding one, so callers share it.
 */
#include "stage/maze/MazeRoom.hpp"

#include "levelgen/Level.hpp"

MazeRoom& MazeRoom::Of(Level& level)
{
    if (MazeRoom* room = level.GetObject().GetComponent<MazeRoom>()) return *room;
    return level.GetObject().AddComponent<MazeRoom>();
}
