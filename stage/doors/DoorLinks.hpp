#pragma once
// What the doors ask of later systems: the camera's shakes, sounds, pooled effects, the reward
// chest, and the warp door's item display, companions and armour colours. Each is empty (does nothing) until its system fills it.
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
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
    // A warp door's spin and return: the item display refreshed, and the hero's companions put
    // away (kept, with their effect) and brought back.
    Hook<void()> refreshItemDisplay{"DoorLinks.refreshItemDisplay", LinkOwner::kUi};
    Hook<void(engine::SceneObject& hero, bool on)> switchCompanions{"DoorLinks.switchCompanions", LinkOwner::kGear};
    // The figure in a warp door coloured for the armour the hero wears.
    Hook<void(engine::SceneObject& door)> recolourForArmour{"DoorLinks.recolourForArmour", LinkOwner::kItems};
};

Hooks& Get();
void Reset();

}   // namespace DoorLinks
