#pragma once
// The brass guard zirove: an armoured walker with a shield, in three kinds (a sword that lunges, an
// anchor thrower and a hammer whose slam shakes the screen). It walks toward the hero, attacks or
// backs away, and raises its shield over its head when the hero stands on it. In the castle it also
// holds up the lance drills and sends struck-back drills away. Its state is its animator's unique
// state, entered by the animations it plays.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/LanceManager.hpp"

class GroundDetection;
class IVeravaDeflectable;
namespace engine {
class CircleCollider;
}

class BrassGuard : public engine::Component, public IBlocksLances {
public:
    enum class TYPE : int { NORMAL = 0, ANCHORS = 1, HAMMER = 2 };

    // States: the animator's unique state numbers.
    static constexpr int IDLE = 1;
    static constexpr int WALK_FORWARD = 2;
    static constexpr int WALK_BACKWARD = 3;
    static constexpr int PREPARE_ATTACK = 4;
    static constexpr int ATTACK = 5;
    static constexpr int VERAVA_UP = 6;
    static constexpr int FALLING = 7;
    static constexpr int PARRIED = 8;
    static constexpr int VERAVA_PUSHED = 9;
    static constexpr int THROW_ANCHOR = 10;
    static constexpr int ELECTROCUTED = 11;   // ours: none of the states above

    static constexpr std::string_view kTemplate = "Brassguard";
    static constexpr std::string_view kHammerTemplate = "Brassguard_ridur";
    static constexpr std::string_view kAnchorsTemplate = "Brassguard_anchor";
    static constexpr std::string_view kAnchorPool = "anchor";
    static constexpr std::string_view kHammerSlamPool = "brassguard hammer slam";
    static constexpr std::string_view kVeravaBreakPool = "verava break";
    static constexpr std::string_view kDustPuffPool = "dust puff small";

    struct RidurData {
        engine::Vec3 position;
        engine::Vec3 direction;
    };
    // Raised to make every live drill the hero has struck back append itself to curRidurData.
    static inline engine::EventList GetRidurDataEvent;
    static inline std::vector<RidurData> curRidurData;

    // Template values.
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::CircleCollider* m_VeravaBlockingCircle = nullptr;
    engine::SceneObject* m_AttackObject = nullptr;
    engine::SceneObject* m_SwordVeravaObject = nullptr;
    engine::SceneObject* m_AutoStepPointRight = nullptr;
    engine::SceneObject* m_AutoStepPointLeft = nullptr;
    engine::SceneObject* m_LedgeDetection = nullptr;
    engine::SceneObject* m_HammerSlam = nullptr;
    std::vector<engine::SceneObject*> m_Debris;
    float AttackRange = 65.0f;
    float Velocity = 80.0f;   // units per second
    TYPE m_Type = TYPE::NORMAL;
    bool m_CanAutoStep = false;
    engine::LayerMask m_GroundLayer;

    // Running state.
    int m_ChangedDirectionTimer = 0;
    int m_PlayerNotOnTopTimer = 0;
    int m_AnchorTimer = 0;
    bool m_CanBlockLances = true;
    bool m_IsBlockingLance = false;
    bool m_HasStartedBlockLanceAnim = false;
    bool m_IsLanceSlamming = false;
    float blockLanceWidth = 28.0f;
    bool m_HasBeenHitByLance = false;
    engine::RoutineHandle DoAutoStepCoroutine;

    // Enemy handlers.
    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void OnDeath();
    void OnElectorcute();
    void OnElectorcuteEnd();
    void OnReset();
    void OnDeactivate();
    void OnReactivate();

    // Queries and moves of the step.
    int State() const;
    int StateTimer() const;
    bool FacingRight() const;
    void WalkTowardsPlayer();
    void TurnTowardsPlayer();
    bool PlayerIsOnTop();
    bool IsPlayerWithinRange(float range);
    bool IsPlayerWithinAttackRange() { return IsPlayerWithinRange(AttackRange); }
    void CheckForAutoStep(bool right);
    void AutoStep(bool right, float height);
    engine::Routine DoAutoStep(bool right, float height);
    void LandAutoStep(engine::Vec3 at, float side);   // the dust as the step-up ends
    void SpawnAnchor();
    void HammerSlam();
    bool ShouldBlockRidurFromSide(const IVeravaDeflectable& drill) const;
    bool IsBlockingRidurAbove();

    // Lance threat.
    bool IsInBlockPose() const override;
    void OnGetBlockLanceData();
    void OnSlamStart(const std::vector<engine::Vec3>& lanceEnds);
    bool IsLanceGoingToHitMe(engine::Vec3 lanceEnd) const;
    void OnLanceHitObstacle(engine::Vec3 position);
    void OnSlamEnd();
    void OnRetracted();
    void RemoveBlockData();

    static void RegisterTemplates();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    void Play(std::string_view animation, bool restart = false);
    void SetHorizontalVelocity(float vx);
    engine::Vec2 HeroPosition();
    engine::Vec3 Centre() const;
    bool Probe(engine::Vec2 at) const;
    void StepByState();

    uint64_t m_BlockDataToken = 0;
    uint64_t m_SlamStartToken = 0;
    uint64_t m_HitObstacleToken = 0;
    uint64_t m_SlamEndToken = 0;
    uint64_t m_RetractedToken = 0;
    bool m_Subscribed = false;
};
