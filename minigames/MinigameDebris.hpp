#pragma once
// Thrown fragments of the minigames (a broken block's chips, the clods of a dig): each a falling
// piece with a lifetime, made from a template by name and given its starting velocity.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
class SceneObject;
}

namespace MinigameDebris {
// Registers a fragment template: a small tinted placeholder piece with its body and lifetime.
void RegisterTemplate(std::string name, std::string sprite, engine::Color colour, int size);
// Makes one of the templates (chosen by the system generator: a look only) at the point under the
// parent, moving at the velocity; a missing template is logged once and nothing is made.
engine::SceneObject* Throw(const std::vector<std::string>& templates, engine::SceneObject* parent, engine::Vec2 at, engine::Vec2 velocity);
} // namespace MinigameDebris
