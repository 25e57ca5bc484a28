#pragma once
// What an ambush lets loose in its room. The level lists its moving platforms and bombs while it
// is built; its enemies come from the stage through AmbushLinks. The enemy framework, the moving
// terrain and the bombs answer these interfaces; until they do, a room's ambush finds nothing.
#include <functional>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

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
    Hook<std::vector<IAmbushEnemy*>(Level&)> enemiesInLevel{"AmbushLinks.enemiesInLevel", LinkOwner::kStage};
    // The pooled "spawn enemy" effect at a world position.
    Hook<void(engine::Vec3)> spawnEffect{"AmbushLinks.spawnEffect", LinkOwner::kStage};
    // The camera's ambush filter.
    Hook<void()> fadeInFilter{"AmbushLinks.fadeInFilter", LinkOwner::kStage};
    Hook<void()> fadeOutFilter{"AmbushLinks.fadeOutFilter", LinkOwner::kStage};
    // Closes every ambush door of the level (the stage's doors fill it).
    Hook<void(Level&)> closeDoors{"AmbushLinks.closeDoors", LinkOwner::kStage};
};

Hooks& Get();
void Reset();

}   // namespace AmbushLinks
