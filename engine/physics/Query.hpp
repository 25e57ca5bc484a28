#pragma once
// Filters and results of physics queries.
#include "engine/core/Math.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct QueryFilter {
    LayerMask layers = LayerMask::Everything();
    bool includeTriggers = true;

    static QueryFilter Solid(LayerMask layers) { return {layers, false}; }
};

struct RayHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec2 point;              // world units; the origin when the cast starts inside the collider
    Vec2 normal;             // surface normal at the hit; against the direction when starting inside
    Vec2 centroid;           // where the cast shape's centre is at the hit (the point for rays)
    float distance = 0.0f;   // world units along the direction
    float fraction = 0.0f;   // of the cast length
    bool IsTrigger() const;
};

} // namespace engine
