#pragma once
// One bug of the hive swarm: it orbits the hero on the swarm's ellipse, speeds up to keep its
// distance from the bug ahead, and in an attack flies to the gather point, hovers in the ring, moves
// to the launch point and dives at the hero in a curving swoop.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "enemies/framework/SwarmMarker.hpp"

class Enemy;
class Player;

class SwarmEnemy : public engine::Component, public ISwarmEnemy {
public:
    enum class ATTACK_PHASE { NONE = 0, GATHER = 1, PREPARE_LAUNCH = 2, PREPARE_LAUNCH_2 = 3, LAUNCH = 4 };
    static constexpr float SpeedMove = 2.0f;
    static constexpr float EllipseSmallRadius = 125.0f;
    static constexpr float kEllipse = 1.6f;
    static constexpr int kDisperseSteps = 109;
    static constexpr float kDisperseSpeed = 3.5f;
    static constexpr float kDiveSpeed = 6.0f;
    static constexpr int kLaunchAfterSteps = 25;
    static constexpr std::string_view kLaunchSound = "swarm_enemy_launch";

    Enemy* m_Enemy = nullptr;
    Player* m_Player = nullptr;
    float m_CurrentSpeedMove = 1.5f;
    float m_AddedRadius = 0.0f;
    engine::Vec3 m_TargetCenter;
    engine::Vec3 m_Dir{1.0f, 0.0f, 0.0f};
    int m_DisperseTimer = 0;
    engine::RoutineHandle m_LaunchCoroutine;
    ATTACK_PHASE m_AttackPhase = ATTACK_PHASE::NONE;
    int m_AttackPhaseTimer = 0;
    float m_DifAngleCenter = 0.0f;
    float m_AngleCenter = 0.0f;
    bool m_FlyingAroundBlueprint = false;

    void SetAttackPhase(ATTACK_PHASE phase)
    {
        m_AttackPhase = phase;
        m_AttackPhaseTimer = 0;
    }
    void Disperse();
    bool Scattering() const { return m_DisperseTimer > 0; }
    float CalculateCurrentMovingSpeed(float currentSpeed, bool isOffscreen);
    engine::Vec3 FindDirectionTarget(engine::Vec3 targetCenter, bool isOffscreen);
    void PhysicsUpdate();
    void OnTakeHit();
    void OnReset();
    void OnDeactivate();
    // Set-up once the swarm made it: orbit round the hero, fly.
    void Begin(Player* hero);
    static void RegisterTemplate();
    bool Launching() const { return IsRunning(m_LaunchCoroutine); }
    // Dives ended (tests): the launch routine ran to its end.
    int DivesEnded() const { return m_DivesEnded; }

private:
    engine::Routine LaunchCor();
    void MoveBy(engine::Vec3 delta);
    void Remove();
    bool OutsideView(float margin) const;
    int m_DivesEnded = 0;
};

// The bug's collider sits on its hurtbox child; it carries the swarm mark too, so tests that look at a
// collider's own object (the dung ball's wall test) see a swarm bug.
class SwarmEnemyHurtbox : public engine::Component, public ISwarmEnemy {};
