#pragma once
// What the aqua mole puts into its room: the sea parts of its wave band, the fish that swims its
// path, the fish that leaps out of the sea, the spike balls of the shark attack and the small
// splash projectile.
#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/Bubble.hpp"

class Animated;
class GroundDetection;
class Level;
class Shake;
namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

// One wave-drawing part of the sea band; a splash sends a wave along the row.
class AquaMoleSea : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Aqua_mole_sea";
    engine::SceneObject* m_SpritePivot = nullptr;
    float m_MaxHeight = 6.0f;
    float m_WaveFrequency = 6.0f;
    float m_SettleSpeed = 0.03f;
    float m_WaveLength = 0.35f;
    float m_Height = 0.0f;
    float m_Offset = 0.0f;

    static inline int m_LastFrameUpdatedTimer = -1;
    static inline float m_SeaTimer = 0.0f;
    static std::vector<AquaMoleSea*> Sea;

    void Splash(bool up, float force, int reach);
    static void RemoveSea();
    void StepWave();

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;
};

// An enemy fish that swims the boss's own path a fixed number of steps behind it.
class AMKFish : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "AMKFish";
    Enemy* m_Enemy = nullptr;
    Shake* m_Shake = nullptr;
    engine::Handle<engine::SceneObject> m_Target;
    int m_Index = 0;
    int m_Offset = 0;
    float m_SplashY = 0.0f;
    std::deque<engine::Vec3> m_PosHistory;
    engine::Vec3 m_PrevPos{};
    bool DestroyOnReachLocation = false;

    void Init(Level* level, engine::Vec3 pos, engine::SceneObject* target, int offset, float splashY);
    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    // On screen: a rod hook takes the fish's catch in its place and the fish goes.
    bool IsOnScreen() const;
};

// A harmless fish that leaps out of the sea in an arc and drops back in.
class AMKFishAnimation : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "amk fish animation";
    engine::Rigidbody* m_Body = nullptr;
    engine::Vec3 m_StartPos{};
    bool m_Waterless = false;
    int m_Splashes = 0;   // splashes made, for tests

    void Init(float jumpX, float jumpY, bool waterless);
    void SpawnSmallSplash(bool up, float yOffset);

protected:
    void OnUpdate() override;
    void OnFixedUpdate() override;
};

// A spiked ball the shark attack drops from the top of the view: it rolls about and disappears
// when it stands still too long, meets another ball or touches a wall while in water.
class SpikeBall : public engine::Component, public IReleasedFromBubble {
public:
    static constexpr std::string_view kTemplate = "SpikeBall";
    int m_MaxFramesStandingStill = 150;
    int m_FramesBeforeAnticipateAnim = 100;
    std::vector<engine::SceneObject*> m_WallChecks;
    Animated* m_Anim = nullptr;
    engine::LayerMask m_WallLayer;
    engine::SceneObject* KillCollider = nullptr;
    bool m_Destroyed = false;
    engine::Rigidbody* m_Body = nullptr;
    GroundDetection* m_GroundCollision = nullptr;
    int m_MovingTimer = 0;
    engine::Vec3 m_PrevPos{};
    bool DestroyOnReset = false;
    engine::SceneObject* m_AnimatorObject = nullptr;
    Shake* m_Shake = nullptr;

    void AquaMoleSpawn(engine::Vec3 spawnPos);
    void DestroyBall();
    void DestroyMe();
    void StartShake();
    void OnReset();
    bool InWater() const;

    void SetSpawned(bool) override {}
    void SetDestroyOnReset(bool destroy) override { DestroyOnReset = destroy; }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    engine::Routine SpawnGlide(engine::Vec3 spawnPos);
    bool TouchesWall() const;
    bool m_Gliding = false;
};

// A small pooled splash whose collider arms on its tenth step.
class AquaMoleSplashProjectile : public engine::Component {
public:
    int m_Timer = 0;
    engine::Collider* m_Col = nullptr;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
};

namespace AquaMoleParts {
void RegisterTemplates();
}
