#pragma once
// A hive skeleton's helmeted head once it has come off: struck or bopped at rest it rolls along the
// floor at 240, rebounding from walls and destructible objects, digging a hole at each rebound and
// breaking apart after its seventh rebound in one roll.
#include <array>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Enemy.hpp"

namespace engine {
class Rigidbody;
}
class Animated;

class SkeletonHiveHead : public engine::Component {
public:
    using HOR_DIRECTION = Enemy::HOR_DIRECTION;
    static constexpr float kRollSpeed = 240.0f;
    static constexpr int kBreakAfterRebounds = 6;   // the seventh rebound breaks it
    static constexpr float kDigRadius = 20.0f;

    engine::Rigidbody* m_Body = nullptr;
    engine::SceneObject* m_AttackObj = nullptr;
    Animated* m_Anim = nullptr;
    Level* m_Level = nullptr;
    std::array<engine::Vec2, 4> m_WallDetectPoints{{{9.0f, 4.0f}, {9.0f, 10.0f}, {-9.0f, 4.0f}, {-9.0f, 10.0f}}};
    engine::LayerMask m_WallLayerMask;

    bool m_Bouncing = false;
    HOR_DIRECTION m_Direction = HOR_DIRECTION::RIGHT;
    int m_BounceCount = 0;
    int m_LastBounceTimer = 0;
    int m_LastHitTimer = 100;

    void Init(bool bouncing, HOR_DIRECTION direction);
    void OnHit(const Destructible::HitData& hit);
    void Bounce(HOR_DIRECTION direction, bool startedByHit);
    void StopBounce();
    void Rebound();
    void DestroyObject(HOR_DIRECTION direction);
    // Any hittable struck by the rolling head's hitbox (not its own) turns it back.
    void HitDestructible(Destructible& destructible, engine::SceneObject* object);
    bool IsBroken() const { return m_Broken; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    bool m_Broken = false;
    engine::ScopedEventHandler<Destructible&, engine::SceneObject*> m_DestructibleHits;
};
