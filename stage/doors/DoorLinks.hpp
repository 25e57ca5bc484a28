#pragma once
// What the doors ask of systems that are not built yet: the camera's shakes, sounds, pooled
// effects and the reward chest. Each is empty (does nothing) until its system fills it.
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

class Level;

namespace DoorLinks {

struct Hooks {
    // A camera shake of (x, y) at frequency 1.3, decrease 0.82, initial value 1, damped when one runs.
    Hook<void(float x, float y)> shake{"DoorLinks.shake", LinkOwner::kStage};
    Hook<void(std::string_view name, float volume)> playSound{"DoorLinks.playSound", LinkOwner::kStage};
    Hook<void(std::string_view name, engine::Vec3 position)> spawnPooled{"DoorLinks.spawnPooled", LinkOwner::kStage};
    // A pooled effect sent off at a velocity (the opening door's explosions).
    Hook<void(std::string_view name, engine::Vec3 position, engine::Vec2 velocity)> spawnMoving{"DoorLinks.spawnMoving", LinkOwner::kStage};
    // A floating relics chest in the current level, as a side-room reward.
    Hook<void()> spawnChestReward{"DoorLinks.spawnChestReward", LinkOwner::kItems};
};

Hooks& Get();
void Reset();

}   // namespace DoorLinks
