#pragma once
// Engine-internal: world-space bounds of a local rectangle under an object's transform.
#include <algorithm>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
inline Rect TransformedBounds(const SceneObject& object, Rect local)
{
    Vec2 corners[4] = {local.Min(), {local.x + local.width, local.y}, {local.x, local.y + local.height}, local.Max()};
    Vec2 lo{1e30f, 1e30f};
    Vec2 hi{-1e30f, -1e30f};
    for (Vec2 c : corners) {
        Vec2 w = object.TransformPoint(Vec3{c, 0.0f}).XY();
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
} // namespace engine
