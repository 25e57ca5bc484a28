#pragma once
// A diagonal bouncer of the smelt works and the landfill: every pecklet of a level waits until one
// of them sees the hero, then they all take off together. It flies on a diagonal, bouncing off walls,
// its level's edges (in a shaft, a band just beyond the view once it has caught up with it) and a
// rising lava tide, chips ash off what it bumps, and is stunned for a moment by a hit.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

namespace engine {
class Rigidbody;
class Collider;
}
class Teleportable;

class Pecklet : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Pecklet";
    static constexpr int kStunSteps = 25;
    static constexpr int kDigGapSteps = 4;
    static constexpr float kDigSize = 20.0f;
    static constexpr float kShaftFloorLift = 20.0f;
    static constexpr float kCatchUpBelowView = 40.0f;
    static constexpr float kBandBeyondView = 50.0f;

    engine::SceneObject* m_DigPoint = nullptr;
    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_SpriteObject = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    engine::Collider* m_Circle = nullptr;
    float m_Speed = 100.0f;
    int m_BounceTimer = 0;
    bool m_HasFirstActivated = false;
    bool m_hasActivatedOffscreenBouncing = false;
    int m_HitTimer = 0;
    bool m_InVerticalSection = true;
    engine::Vec2 m_SavedVelocity;
    // Digs made by bumps (tests).
    int m_Digs = 0;

    static void RegisterTemplate();

    void SetMovement();
    void FirstActivate();
    void PhysicsUpdate();
    void GetHit(Enemy::TakeHitData* hit);
    void OnDeath(Enemy::DeathData* death);
    void Deactivate();
    void Reactivate();
    // A portal pass from a portal turned `entryDegrees` to one turned `exitDegrees`.
    void OnTeleport(int entryDegrees, int exitDegrees);
    engine::Vec2 Velocity() const;
    // A bump into something solid: chips ash at the dig point, at most once every 4 steps.
    void Bump();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    void SetVelocity(engine::Vec2 v);
    engine::Vec2 TakeOffVelocity() const;
    engine::Vec2 m_LastVelocity;
};
