#pragma once
// What a worm enemy (a mushdoom) offers its room so that the room can make it again at its start
// when the hero has left it. The enemy framework's worm answers it; until then no child of a level
// carries it and RebuildMushDooms finds nothing.
#include <string>
#include <vector>

#include "foundation/util/Int2.hpp"

class ILevelWorm {
public:
    virtual ~ILevelWorm() = default;
    virtual float WormHealth() const = 0;
    virtual void SetWormHealth(float health) = 0;
    // The template the worm was built from and the editor tile it started on.
    virtual const std::string& PrefabName() const = 0;
    virtual Int2 StartTile() const = 0;
    virtual std::vector<Int2> PathPoints() const = 0;
    virtual void SetPathPoints(const std::vector<Int2>& points) = 0;
    // Its body parts leave the grid; then the enemy goes the way every enemy goes.
    virtual void ResetAndDestroyBody() = 0;
    virtual void RemoveSafely() = 0;
};
