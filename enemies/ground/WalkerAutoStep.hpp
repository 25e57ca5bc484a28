#pragma once
// The step-up of the walking soldiers (brass guards, drill soldiers): a probe in front of the feet
// finds a step of half a tile or a tile with room above it, and a short routine lifts the walker
// onto it.
#include <functional>
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {
class Collider;
class SceneObject;
} // namespace engine

namespace WalkerAutoStep {
// The step's height (half a tile or a whole one) at probe point `at`, or none: no step there,
// `canStepOn` refuses what is there, it is higher than a tile, or there is no room above it.
std::optional<float> Probe(const engine::Physics& physics, const engine::QueryFilter& filter, engine::Vec2 at,
                           const std::function<bool(const engine::Collider&)>& canStepOn);

// Lifts `walker` by `height` and forward onto the step (half the rise, the rest, then two moves
// of 1.5 units, a fixed step each), then calls `landed` with where it stands and the forward sign.
engine::Routine StepUp(engine::SceneObject& walker, bool right, float height,
                       std::function<void(engine::Vec3 at, float forward)> landed);
} // namespace WalkerAutoStep
