#pragma once
// A flake sprayed upward when a snow globe scene begins.
#include "engine/core/Object.hpp"

class Animated;
namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class PreSnowGlobeParticle : public engine::Component {
public:
    static constexpr float kSpraySpeed = 30.0f;

    Animated* anim = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;

protected:
    void OnEnable() override;
};
