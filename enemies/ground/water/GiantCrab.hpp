#pragma once
// A big crab that walks floors (or, placed rotated, walls and ceilings) and shoots one long claw on a
// digging arm at the hero, or at bubbles carrying chosen items, in front of it and above its base. The
// retracted claw is a shield: hits from in front of it are blocked, hits from behind turn the crab.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/Bubble.hpp"

namespace engine {
class Collider;
}
class GroundDetection;

class GiantCrab : public engine::Component, public IReleasedFromBubble, public IBreaksBubbles {
public:
    static constexpr std::string_view kTemplate = "GiantCrab";
    enum class STATE : int { STAND = 0, WALK = 1, PREATTACK = 2, ATTACK = 3, RETRACT = 4, RETRACTED = 5, BLOCK = 6, FREEZE = 7 };
    static constexpr engine::Vec2 ClawStart{16.0f, -4.0f};
    static constexpr float kMaxAimAngle = 65.0f;
    static constexpr float kShieldReach = 20.0f;
    static constexpr float kBlockAhead = 0.7f;
    static constexpr float kWalkSpeed = 50.0f;
    static constexpr int kWalkSteps = 180;
    static constexpr int kPreattackSteps = 60;
    static constexpr int kAttackSteps = 80;
    static constexpr int kBoppedSteps = 15;
    static constexpr float kDigRadius = 15.0f;
    static constexpr float kFallGravity = 60.0f;

    // Template values.
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SceneObject* m_GroundPointLeft = nullptr;
    engine::SceneObject* m_GroundPointRight = nullptr;
    engine::SceneObject* m_WallPointLeft = nullptr;
    engine::SceneObject* m_WallPointRight = nullptr;
    engine::SceneObject* m_Claw = nullptr;
    Animated* m_ClawAnimated = nullptr;
    engine::SceneObject* m_ClawBody = nullptr;
    engine::SceneObject* m_Arm = nullptr;
    engine::SceneObject* m_ArmMask = nullptr;
    engine::Collider* m_ClawCol = nullptr;
    engine::SceneObject* m_ClawSmackEffectPoint = nullptr;
    int m_MinTimeBetweenFlips = 30;
    int m_CoolDownBetweenAttacks = 50;
    engine::SceneObject* m_ClawParticle = nullptr;
    float m_MaxAttackDistance = 150.0f;
    float m_AttackRange = 160.0f;
    float m_ExtendSpeed = 5.0f;
    float m_RetractSpeed = 7.0f;
    int m_MaxAimTime = 40;
    engine::LayerMask m_BubbleLayer;
    engine::LayerMask m_GroundLayer;
    std::vector<Bubble::ItemInside> m_ItemsToSnap;

    // Running state.
    STATE m_State = STATE::STAND;
    engine::Handle<engine::SceneObject> m_AttackTarget;
    bool m_StartWalkRight = true;
    bool m_WalkingRight = true;
    engine::Vec2 m_AttackDirection{1.0f, 0.0f};
    float m_AttackDistance = 0.0f;
    int m_FlipTimer = 0;
    int m_AimTimer = 0;
    bool m_PauseClawMove = false;
    Bubble* m_NearestBubble = nullptr;
    engine::RoutineHandle m_DelayedElectrocuteCor;
    int m_CoolDownTimer = 0;
    bool m_IsPaused = false;
    bool m_SpawnedFromBubble = false;

    void OnPhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void OnDeath();
    void DelayedElectrocute();
    void OnReset();
    void OnDeactivate();
    void OnActivate() { m_IsPaused = false; }
    void ScreenShakeOnPlayerHitClaw(const Destructible::HitData& data);
    // An early pull-back of the claw, paused for the delay first when it is positive.
    void RetractClaw(float delay);
    void ResumeExtend() { m_PauseClawMove = false; }

    // The target's world position passes the range, camera, behind and angle tests.
    bool IsTargetWithinRange(engine::Vec2 position) const;
    Bubble* GetNearestBubble();
    void UpdateAnimation();
    void UpdateClawAndArm();
    void SetForwardSpeed(float speed);
    void WalkIfNotOnDirt();
    bool FacingRight() const;
    // A world offset in the crab's own frame (its placement's rotation), x mirrored by its facing.
    engine::Vec2 ToCrabFrame(engine::Vec2 worldOffset) const;

    // IReleasedFromBubble
    void SetSpawned(bool spawned) override { m_SpawnedFromBubble = spawned; }

    engine::Routine WaitForFramesOrWhilePaused(int frames);

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    void InstallCallbacks();
    void AimAtTarget();
    void CheckForChangeDirection();
    void ApplyGravity();
    void Turn(bool showTurn);
    bool GroundAt(const engine::SceneObject* point) const;
    engine::Routine RetractAndElectrocute();
    void OnElectrocute();
    float Rotation() const;
    std::array<engine::Collider*, 10> m_BubbleHits{};
    std::array<engine::Collider*, 3> m_WallHits{};
};
