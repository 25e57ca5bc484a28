#pragma once
// A drill soldier with a front shield. Soldiers placed one tile above another form a stack: the bottom
// one, the holder, walks, falls and turns; the ones above ride on it, lean like a spring when it moves,
// share its turns and fall back onto the stack when a soldier below them is killed.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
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

    // Template parts (read only).
    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_VeravaBlockingBox = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    std::array<engine::SceneObject*, 2> m_DetectWall{};
    engine::SceneObject* m_DetectLedge = nullptr;
    engine::SceneObject* m_StackPointTop = nullptr;
    engine::SceneObject* m_StackPointBottom = nullptr;
    Animated* m_Anim = nullptr;
    Animated* m_LegsAnim = nullptr;
    Animated* m_ArmAnim = nullptr;

    // Running state.
    float m_Speed = CRUISE_SPEED;
    Int2 m_GridPosStart{};
    Level* m_Level = nullptr;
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
    bool m_ContinuousCollisionDetection = false;

    // Registers the soldier in its level's grid (from the enemy's set-up).
    void SetUp(Level* level);
    void PhysicsUpdate();
    void OnDeactivate();
    void OnReactivate();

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

private:
    void FindSoldierBelow();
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
