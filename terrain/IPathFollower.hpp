#pragma once
// An object that follows a point path read from its room's chunk file (path objects, worm enemies).
// The level hands it the points of the "path" element that names its editor tile.
#include "foundation/util/Int2.hpp"

class IPathFollower {
public:
    virtual ~IPathFollower() = default;
    // The editor tile of the cell that built the object, in the room as placed.
    virtual Int2 PathEditorTile() const = 0;
    // A point in editor tiles of the unmirrored room; the follower mirrors it itself.
    virtual void AddPathPoint(Int2 point) = 0;
};
