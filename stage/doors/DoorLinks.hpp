#pragma once
// What the doors ask of systems that are not built yet: the camera's shakes, sounds, pooled
// effects and the reward chest. Each is empty (does nothing) until its system fills it.
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"

class Level;

namespace DoorLinks {

struct Hooks {
    // A camera shake of (x, y) at frequency 1.3, decrease 0.82, initial value 1, damped when one runs.
    std::function<void(float x, float y)> shake;
    std::function<void(std::string_view name, float volume)> playSound;
    std::function<void(std::string_view name, engine::Vec3 position)> spawnPooled;
    // A pooled effect sent off at a velocity (the opening door's explosions).
    std::function<void(std::string_view name, engine::Vec3 position, engine::Vec2 velocity)> spawnMoving;
    // A floating relics chest in the current level, as a side-room reward.
    std::function<void()> spawnChestReward;
};

Hooks& Get();
void Reset();

}   // namespace DoorLinks
