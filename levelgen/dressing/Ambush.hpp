#pragma once
// What an ambush lets loose in its room. The level lists its moving platforms and bombs while it
// is built; its enemies come from the stage through AmbushLinks. The enemy framework, the moving
// terrain and the bombs answer these interfaces; until they do, a room's ambush finds nothing.
#include <functional>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}
class Level;

class IAmbushEnemy {
public:
    virtual ~IAmbushEnemy() = default;
    virtual bool WorksInAmbush() const = 0;
    virtual void ResetForAmbush() = 0;
    // Its secret-inside-wall part lies inside a wall and has not spawned yet.
    virtual bool HiddenInsideWall() const = 0;
    virtual engine::SceneObject& AmbushObject() = 0;
    // A teleporting wizard or a super skeleton: shown without the spawn sequence or effect.
    virtual bool AppearsWithoutEffect() const = 0;
    virtual void GetSpawned(int logicDelay) = 0;
    virtual engine::Vec2 AmbushCenterOffset() const = 0;
};

class IAmbushPlatform {
public:
    virtual ~IAmbushPlatform() = default;
    virtual void Activate() = 0;
};

class IAmbushBomb {
public:
    virtual ~IAmbushBomb() = default;
    virtual bool InsideWall() const = 0;
    virtual void AppearForAmbush() = 0;
};

namespace AmbushLinks {

struct Hooks {
    // The stage's enemies in the level that are children of its object, in list order.
    std::function<std::vector<IAmbushEnemy*>(Level&)> enemiesInLevel;
    // The pooled "spawn enemy" effect at a world position.
    std::function<void(engine::Vec3)> spawnEffect;
    // The camera's ambush filter.
    std::function<void()> fadeInFilter;
    std::function<void()> fadeOutFilter;
    // Closes every ambush door of the level (the stage's doors fill it).
    std::function<void(Level&)> closeDoors;
};

Hooks& Get();
void Reset();

}   // namespace AmbushLinks
