#pragma once
// The pooled pieces water leaves behind (sprays, sparks, splashes), placed with the cosmetic
// generator: none of them changes the run.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"

namespace engine {
class SceneObject;
}

namespace WaterEffects {
inline constexpr std::string_view kWaterEffect = "water effect";
inline constexpr std::string_view kWaterOverlay = "water overlay";
inline constexpr std::string_view kWaterEvaporate = "water evaporate";
inline constexpr std::string_view kWaterDestroy = "water destroy";

engine::SystemRandom& Cosmetic();
// A pooled object (local position under parent, world without one), mirrored when asked;
// nullptr when there is no pool or no such entry.
engine::SceneObject* Create(std::string_view name, int variant, engine::Vec3 position, engine::SceneObject* parent,
                            bool mirrored = false);
// Of the entry's variants, one drawn by the given generator.
engine::SceneObject* CreateRandomVariant(std::string_view name, engine::Vec3 position, engine::SceneObject* parent,
                                         engine::SystemRandom& random);
// Returns a pooled object to its pool.
void Release(engine::SceneObject& object);
} // namespace WaterEffects
