#pragma once
// A full-screen sprite hung under the camera (filters, flashes, overlays): a white placeholder
// picture tinted by its colour and stretched over the view, a little larger so no edge shows.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Value;
}

class ScreenOverlay : public engine::Component {
public:
    // A new inactive child of parent with a sprite renderer on the given layer and order.
    static engine::SceneObject& Create(engine::SceneObject& parent, std::string_view name, engine::Color color,
                                       std::string_view layer, int order);
    // Stretches every overlay under root (inactive ones too) over a view of half size w x h.
    static void FitAllUnder(engine::SceneObject& root, float halfWidth, float halfHeight);
    static void FitObject(engine::SceneObject& object, float halfWidth, float halfHeight);
    // [r, g, b, a] in 0..1; def for anything else.
    static engine::Color ColorFrom(const engine::Value& v, engine::Color def);
};
