#pragma once
// A drill soldier with a front shield. Soldiers placed one tile above another form a stack: the bottom
// one, the holder, walks, falls and turns; the ones above ride on it, lean like a spring when it moves,
// share its turns and fall back onto the stack when a soldier below them is killed.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "terrain/TileGrid.hpp"

namespace engine {
class Collider;
class Rigidbody;
}
class Animated;
class Enemy;
class GroundDetection;
class Level;
class Player;

class RidurSoldier : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "RidurSoldier";

    static constexpr float CRUISE_SPEED = 1.0f;
    static constexpr float CHARGE_SPEED = 2.0f;
    static constexpr float HEIGHT_GAP = 22.0f;
    static constexpr int CRUISE = 1;
    static constexpr int CHARGE_PREPARE = 2;
    static constexpr int CHARGE = 3;

    static constexpr float kHolderGravity = 70.0f;
    static constexpr float kRestackGravity = 30.0f;
    static constexpr int kTurnSteps = 20;
    static constexpr int kPrepareSteps = 40;
    static constexpr int kDetectionFromStep = 31;
    static constexpr float kContinuousFallSpeed = -150.0f;
    static constexpr int kHolderAnimationSteps = 20;   // a holder's walk this long lets the stack's walls stop it
    static constexpr float kHeroKnockBack = 3.0f;
    static constexpr float kAttackHeightLift = 5.0f;
    static constexpr float kAttackHeightReach = 11.0f;
    static constexpr float kShockOffset = 20.0f;
    static constexpr float kShockLift = 17.0f;
    static constexpr float kShockDelay = 0.2f;
    static constexpr int kDustChance = 5;         // one in five steps, besides every eighth legs step
    static constexpr int kDustLegsSteps = 8;
    static constexpr std::string_view kDustPuff = "dust puff small";
    static constexpr std::string_view kVeravaBreak = "verava break";
    static constexpr std::string_view kChargeSoundName = "sine_dagger_break";
    static constexpr std::string_view kSurpriseSound = "ridur_soldier_surprise";
    static constexpr std::string_view kShockTemplate = "ridur soldier shock";

    // Template parts (read only).
    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_VeravaBlockingBox = nullptr;
    engine::Collider* m_StandingBox = nullptr;   // what it stands on the ground with; a carried soldier needs none
    GroundDetection* m_GroundDetection = nullptr;
    std::array<engine::SceneObject*, 2> m_DetectWall{};
    engine::SceneObject* m_DetectLedge = nullptr;
    engine::SceneObject* m_AutoStepPointRight = nullptr;
    engine::SceneObject* m_AutoStepPointLeft = nullptr;
    engine::SceneObject* m_StackPointTop = nullptr;
    engine::SceneObject* m_StackPointBottom = nullptr;
    Animated* m_Anim = nullptr;
    Animated* m_LegsAnim = nullptr;
    Animated* m_ArmAnim = nullptr;
    std::string m_ShockEffect{kShockTemplate};
    std::vector<engine::SceneObject*> m_Debris;

    // Running state.
    float m_Speed = CRUISE_SPEED;
    Int2 m_GridPosStart{};
    Level* m_Level = nullptr;
    engine::Handle<Level> m_LevelHandle;   // the level may go first when a scene closes
    engine::Handle<RidurSoldier> m_EnemyUnder;
    engine::Handle<RidurSoldier> m_EnemyAbove;
    engine::Handle<RidurSoldier> m_StackHolder;
    bool m_IsStackHolder = true;
    std::vector<engine::Handle<RidurSoldier>> m_Stack;
    int m_RestackingTimer = 0;
    int m_FlipTimer = 0;
    int m_Timer = 0;
    engine::Vec3 m_FollowPos;
    float m_FollowAcc = 0.0f;
    engine::Vec3 m_FollowSpringPoint;
    bool m_LazyInit = false;
    bool m_Placed = false;   // its grid cell taken from where the level placed it
    bool m_ContinuousCollisionDetection = false;
    engine::Handle<RidurSoldier> m_StackEnemyToBeHitAfterPush;
    engine::RoutineHandle m_AutoStep;

    // Registers the soldier in its level's grid (from the enemy's set-up).
    void SetUp(Level* level);
    void PhysicsUpdate();
    void OnDeactivate();
    void OnReactivate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void OnDeath(Enemy::DeathData* data);
    // The knock-back hand-over: run every fixed step, whether or not the enemy's logic runs.
    void PushTransfer();
    void ShockEffectOnDoldierAtTheTop();
    void ChargeSound();
    // The step-up over a low ledge (nothing in the soldier's own logic calls it).
    void CheckForAutoStep(bool right);
    void AutoStep(bool right, float height);
    bool IsAutoStepping() const { return static_cast<bool>(m_AutoStep); }

    void SetState(int state);
    int GetState() const;
    bool IsPlayerInLineOfSight(const Player& player) const;
    void StackSoldierAbove(const RidurSoldier& soldierUnder, float angle);
    bool FacingRight() const;
    bool IsGrounded() const;

    // Body modes.
    void SetStackedBody();
    void SetHolderBody();
    void SetRestackingBody();

    static void RegisterTemplate();

    // Before every enemy's step, so a stacked soldier's knock-back reaches the holder before the
    // framework pushes the stacked one.
    int ExecutionOrder() const override { return -1; }

protected:
    void OnFixedUpdate() override { PushTransfer(); }
    // The grid forgets a soldier that is gone, so no later look-up reaches it.
    void OnDestroy() override;

private:
    engine::Routine AutoStepCor(bool right, float height);
    void LandAutoStep(engine::Vec3 end, float forward);   // the dust as the step-up ends
    void DustPuff(engine::Vec3 at) const;
    RidurSoldier* TopSoldier();
    void FindSoldierBelow();
    void Register();
    static void RegisterPlacedSoldiers();
    static RidurSoldier* AboveOf(RidurSoldier& soldier);
    void AssembleStack();
    void UpdateCollisionDetection();
    void SpringUpdate();
    void HolderStep();
    void StackedStep();
    void RelinkStack(bool& gap);
    void RestackPass();
    void Lean();
    void HandOverStack();
    void AnimationStep();
    bool Probe(const engine::SceneObject* point, bool solidOnly) const;
    RidurSoldier* Holder();
};
