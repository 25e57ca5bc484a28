#pragma once
// A flier that runs up and down between two points of the path drawn with it in its room, easing in
// and out, and at each end turns and spits a fireball the way it faces. The hero can strike the
// fireball back: it then falls in an arc and hurts enemies instead.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/EnemyWorm.hpp"
#include "terrain/IPathFollower.hpp"

class DoDamage;
class RemoveOutOfScreen;
class Shake;
namespace engine {
class Rigidbody;
}

class Firedrake : public engine::Component, public IEnemyWorm, public IPathFollower {
public:
    static constexpr std::string_view kTemplate = "Firedrake";
    static constexpr std::string_view kFireballPool = "firedrake fireball";
    static constexpr std::string_view kShootSound = "firedrake shoot";
    static constexpr float acceleration = 0.05f;
    static constexpr float deceleration = 0.05f;
    static constexpr float maxSpeed = 1.5f;
    static constexpr float bobFrequency = 1.3f;
    static constexpr float bobAmplitude = 4.0f;
    static constexpr float fireballSpeed = 100.0f;
    static constexpr float kBrakeDistance = 32.0f;
    static constexpr int kShootFrame = 5;

    Enemy* enemy = nullptr;
    engine::SceneObject* spritePivot = nullptr;
    engine::SceneObject* fireballStart = nullptr;
    Shake* shake = nullptr;

    int timer_bob = 0;
    float curSpeed = 0.0f;
    engine::Vec3 curMoveDir{0.0f, 1.0f, 0.0f};
    int targetIndex = 0;
    std::vector<engine::Vec3> pathPoints;

    void OnPhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void OnReset();
    void OnDeactivate();
    void ChangeDirection();
    void SpawnFireball();

    // IEnemyWorm: the level lists the drake among its path followers and hands it its level-local start.
    IPathFollower& PathFollower() override { return *this; }
    void InitWorm(float x, float y, std::string_view name) override;
    // IPathFollower: the path drawn from the drake's own cell.
    Int2 PathEditorTile() const override { return m_EditorTile; }
    void AddPathPoint(Int2 point) override;
    void SetEditorTile(Int2 tile, int levelWidthTiles, bool mirrored);
    // Level-local points (16 units an editor tile), as read.
    std::vector<engine::Vec2> m_Path;

    static void RegisterTemplates();

protected:
    void OnStart() override;

private:
    Int2 m_EditorTile{-1, -1};
    int m_LevelWidth = 0;
    bool m_Mirrored = false;
};

// The firedrake's shot (pool entry "firedrake fireball").
class FiredrakeFireball : public engine::Component {
public:
    static constexpr std::string_view kTrailPool = "firewand particle";
    static constexpr std::string_view kDestroyPool = "firewand destroy";
    static constexpr float kStruckGravity = 100.0f;
    static constexpr engine::Vec2 kStruckVelocity{300.0f, 350.0f};

    engine::Rigidbody* body = nullptr;
    DoDamage* doDamage = nullptr;
    RemoveOutOfScreen* removeOutOfScreen = nullptr;
    engine::SceneObject* hitBackCollider = nullptr;
    int m_Timer = 0;
    int trailFrequency = 10;

    void OnHitByPlayer(const Destructible::HitData& hit);
    void OnDamagePlayer() { Disappear(); }
    void OnDamageEnemy() { Disappear(); }
    void Disappear();

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;
};
