#pragma once
// A physics fragment with a lifetime: it may switch its circle collider on at step 10, shrinks
// through its last 15 steps (or on a collision) and is removed at its lifetime, off screen or on
// collision. Owners set the fields right after creating it.
#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class Debris : public engine::Component {
public:
    static constexpr int kShrinkFrames = 15;
    static constexpr int kColliderFrame = 10;
    static constexpr float kShrinkFactor = 0.85f;
    static constexpr float kOffscreenMargin = 15.0f;

    // Links.
    engine::SpriteRenderer* m_Renderer = nullptr;
    engine::Rigidbody* m_Body = nullptr;   // nullptr: the object's own body, when it has one
    engine::SpriteRenderer* m_RendererReference = nullptr;

    // Tuning.
    bool m_ShrinkBeforeDestroying = true;
    bool m_ActivateCollider = true;
    float m_ActivateColliderRandomValue = 0.5f;
    int32_t m_LifeTime = 70;   // fixed steps; 0 or less: unlimited
    bool m_RandomFlipX = false;
    bool m_DestroyOnCol = true;
    bool m_DestroyWhenOffscreen = false;
    bool m_PoolObject = true;   // removal deactivates (hands back to the pool) instead of destroying
    bool m_HasMaxFallingSpeed = false;
    float m_MaxFallingSpeed = 225.0f;   // world units per second
    // Cleared on every disable: the owner sets it again after each creation.
    bool m_OptimiseShrinkCollisions = false;

    // State.
    int32_t m_Timer = 0;
    bool m_Shrinking = false;
    bool m_HasOptimisedShrinkCollisions = false;
    bool m_CircleColEnabledStore = false;
    // The dropped collider's shape, so the one added back matches it.
    float m_CircleColRadiusStore = 0.5f;
    engine::Vec2 m_CircleColOffsetStore{};
    bool m_CircleColTriggerStore = false;

    void OnCollisionEnter(const engine::Collision& c) override;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    engine::Rigidbody* Body() const;
    void Remove();
};
