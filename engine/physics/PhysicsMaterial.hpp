#pragma once
// Surface response shared between colliders (or set on a body for all its colliders).
// Friction mixes as the geometric mean of both sides; bounciness takes the larger side.
namespace engine {

struct PhysicsMaterial {
    float friction = 0.4f;
    float bounciness = 0.0f;   // 0 no bounce, 1 keeps the whole speed
};

} // namespace engine
