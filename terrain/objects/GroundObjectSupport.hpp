#pragma once
// Small helpers shared by the objects in the ground: the sound service, the object pool and the
// stage's step, each doing nothing where the service is absent (headless rooms, tests).
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}

namespace GroundObjects {
void PlaySound(std::string_view name, float volume, int minimumGap, int priority = 128);
// A pooled object; nullptr when there is no pool or no such entry.
engine::SceneObject* FromPool(std::string_view name, int variant, engine::Vec3 position,
                              engine::SceneObject* parent = nullptr);
// Gives the object's rigid body a velocity, when it has one.
void SetVelocity(engine::SceneObject& object, engine::Vec2 velocity);
// The stage's fixed-step counter (0 without a stage).
int StageStep();
int StageNumber();
} // namespace GroundObjects
