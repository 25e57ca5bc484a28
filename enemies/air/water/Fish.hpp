#pragma once
// A fish of the water theme's streams: it swims up the water against the flow, swims into the hole
// of a source that takes fish or leaps out of one that does not, flops about on dry ground and dies
// in a puff after three steps stuck inside a wall.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/Bubble.hpp"

class Animated;
class GroundDetection;
class TrackCurrentLevel;
class WaterSource;
class WaterTile;
namespace engine {
class BoxCollider;
}

class Fish : public engine::Component, public IReleasedFromBubble {
public:
    static constexpr std::string_view kTemplate = "Fish";
    static constexpr std::string_view kDeathPuff = "death puff";
    static constexpr float kSwimSpeed = 150.0f;
    static constexpr int kLeapNoSwimSteps = 20;
    static constexpr int kInWallDeathSteps = 3;
    static constexpr int kHoleHarmlessAfter = 40;   // animation steps of "swim into hole"

    // Links and tuning (template data).
    engine::Vec2 m_JumpForce{3000.0f, 8000.0f};
    engine::BoxCollider* m_Col = nullptr;
    engine::BoxCollider* m_AttackTrigger = nullptr;
    std::vector<engine::SceneObject*> m_WaterCheckPoints;
    engine::LayerMask m_InsideWallLayer;
    Enemy* m_Enemy = nullptr;
    Animated* m_Animated = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    TrackCurrentLevel* m_TrackCurrentLevel = nullptr;

    // State.
    bool m_Swimming = false;
    bool m_FallingFacingUpwards = false;
    bool m_FallingFacingSideways = false;
    engine::Handle<WaterSource> m_SwimmingIntoWaterSource;
    int m_InvulnerableTimer = 0;
    bool m_Jumping = false;
    bool m_DoJump = false;
    int m_DelaySwim = 0;
    engine::Handle<WaterTile> m_CurWaterTile;
    int m_InWallTimer = 0;
    bool Spawned = false;

    void InitiateReferences();
    void PhysicsUpdate();
    void Swimming(WaterTile& tile);
    void OnTakeHit(Enemy::TakeHitData* hit);
    void Electrocute();
    void OnReset();
    void OnDeactivate();
    void OnActivate();
    void SetInvulnerable(int frames) { m_InvulnerableTimer = frames; }
    void DelaySwim(int time) { m_DelaySwim = time; }
    bool InWall() const;

    // IReleasedFromBubble
    void SetSpawned(bool spawned) override { Spawned = spawned; }
    void SetInvulnerableTimer(int steps) override { m_InvulnerableTimer = steps; }

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    void LandHandling();
    void Flop();
    WaterTile* WaterBehind() const;
    bool Grounded();
    bool m_Referenced = false;
};
