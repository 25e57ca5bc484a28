#pragma once
// What an object built from a chunk cell may ask of its room right after it is built. The
// components that answer these (inside-wall secrets, path objects, production lines) implement
// them; an object without them gets nothing.
class IPathFollower;
class Level;

// Hides inside a wall when the room has one around its cell.
class IInsideWallSecret {
public:
    virtual ~IInsideWallSecret() = default;
    virtual void CheckForInsideWall(Level& level, int xT, int yT) = 0;
};

// Follows a path of the room; it learns its room and start cell before the paths are read.
class ILevelPathObject {
public:
    virtual ~ILevelPathObject() = default;
    virtual void InitPath(Level& level, int xT, int yT) = 0;
    virtual IPathFollower& Follower() = 0;
};

// The mouth of a production line: the room keeps it for the line's parts.
class IProductionLineMouth {
public:
    virtual ~IProductionLineMouth() = default;
};

// A magic book placed on an editor tile; a page-pile marker on the same tile gives it its pile.
class IMagicBookOnTile {
public:
    virtual ~IMagicBookOnTile() = default;
    virtual bool IsOnEditorTile(int xT, int yT) const = 0;
    virtual void AddPagePileFromMarker(bool yellow) = 0;
};
