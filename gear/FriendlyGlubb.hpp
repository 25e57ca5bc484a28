#pragma once
// The glubb, the one familiar that walks: a slime that hops after the hero, or toward an enemy
// near it, hurting with its body while in the air. Left behind (off screen, crushed, fallen out of
// the room, stuck in mushroom dirt) it phases: it goes in a puff, circles the hero unseen and pops
// out again at the first free spot.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "gear/Familiar.hpp"
#include "stage/portals/Teleportable.hpp"

class CrushDetection;
class Enemy;
class GroundDetection;
namespace engine {
class Collider;
class Rigidbody;
}

class FriendlyGlubb : public Familiar {
public:
    enum class HOR_DIRECTION : int32_t { NONE = 0, LEFT = 1, RIGHT = 2 };

    static constexpr std::string_view kTemplateName = "familiar glubb";
    static constexpr const char* kPhasePuffPool = "glubb phase puff";
    static constexpr const char* ANIM_IDLE = "idle";
    static constexpr const char* ANIM_PREPARE = "prepare jump";
    static constexpr const char* ANIM_JUMP = "jump";
    static constexpr float kGravityLevel1 = 60.0f;
    static constexpr float kGravityAbove = 110.0f;
    static constexpr float kPrepareFpsLevel1 = 30.0f;
    static constexpr float kPrepareFpsAbove = 50.0f;
    static constexpr float kYieldDistance = 32.0f;
    static constexpr float kStayX = 48.0f;
    static constexpr float kStayY = 32.0f;
    static constexpr float kMaxFallSpeed = 200.0f;
    static constexpr float kFallSideDamping = 0.85f;
    static constexpr int kTakeOffSteps = 2;
    static constexpr int kHitboxFromStep = 12;
    static constexpr float kWallPointRadius = 2.0f;
    static constexpr float kJumpRandomMin = 0.97f;
    static constexpr float kJumpRandomMax = 1.03f;
    static constexpr float kJumpPowerFactor = 1.5f;
    static constexpr float kCircleRadius = 40.0f;
    static constexpr float kCircleSpeed = 8.0f;
    static constexpr int kHideBodyAtStep = 4;
    static constexpr int kPhaseOutSteps = 10;
    static constexpr int kReappearAfterSteps = 24;
    static constexpr int kReappearEvery = 4;
    static constexpr float kSpotBoxSize = 10.0f;
    static constexpr float kSpotBoxRise = 8.0f;
    static constexpr int kSpotBufferSize = 10;
    static constexpr float kPuffRise = 7.0f;
    static constexpr float kDecisionRoomDrop = 300.0f;
    static constexpr float kGenieRoomDrop = 32.0f;

    // Every enabled glubb, in the order they were enabled.
    static inline std::vector<FriendlyGlubb*> instances;

    static void RegisterTemplate();

    // The weaker one (lower power, or equal power and older) waits for the other.
    bool IsLowerPriorityThan(const FriendlyGlubb& other) const;
    bool IsPhasing() const { return m_Phasing || m_ForcePhasing; }
    void ForcePhasing(bool shouldPhase, bool stopCurrentPhase);
    void OnSetPhasing(bool shouldPhase);
    void SetPhasing(bool phasing) override { OnSetPhasing(phasing); }
    void StopPhasing();
    void UpdatePhaseTimer();
    bool HasFinishedPhaseAnimation() const;
    bool CanStopPhaseAtPosition(engine::Vec3 position);
    bool ShouldStartPhasing();
    void ForceNextJumpDirection(HOR_DIRECTION direction) { m_ForcedJumpDirection = direction; }
    // The nearest enemy in the attack box (while familiars may act), else the hero.
    engine::SceneObject* GetNearestTarget(Enemy** enemyOut = nullptr) const;
    void PrepareJump(engine::Vec3 target);
    void Jump();
    // The gravity, the "prepare jump" rate and the jump's strength follow the power level.
    float GravityForPower() const { return m_PowerLevel > 1 ? kGravityAbove : kGravityLevel1; }
    float PrepareFpsForPower() const { return m_PowerLevel > 1 ? kPrepareFpsAbove : kPrepareFpsLevel1; }
    void ApplyPowerLevel();

    void SnapToPlayer() override;
    FriendlyGlubb* AsFriendlyGlubb() override { return this; }
    void OnDeath();
    void OnLeaveShop();
    void OnGlubbDeactivate();
    void OnGlubbReactivate();
    void OnTeleport(const Teleportable::OnTeleportData& data);
    Animated* BodyAnim() const override { return m_Anim; }
    Shake* BodyShake() const override { return m_Shake; }

    // Template data.
    GroundDetection* m_GroundDetection = nullptr;
    std::array<engine::SceneObject*, 2> m_WallPoints{};
    Animated* m_Anim = nullptr;
    Shake* m_Shake = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    engine::SceneObject* m_ColliderForFriendlyGlubb = nullptr;
    CrushDetection* m_CrushDetection = nullptr;
    engine::Vec2 m_AttackRange{100.0f, 40.0f};
    engine::Vec2 m_AttackOffset{0.0f, 0.0f};
    float m_PhaseToPlayerDistanceFromCamera = 64.0f;
    float m_JumpForce = 160.0f;
    float m_JumpSideForce = 45.0f;
    std::vector<engine::SceneObject*> m_InsideTileCheckAnchors;

    // Run-time.
    HOR_DIRECTION m_ForcedJumpDirection = HOR_DIRECTION::NONE;
    HOR_DIRECTION m_NextJumpDirection = HOR_DIRECTION::RIGHT;
    bool m_Phasing = false;
    bool m_ForcePhasing = false;
    bool m_ForcePhasingCanStop = false;
    int m_PhaseTimer = 0;
    float m_RandomReappearOffset = 0.0f;
    engine::Vec2 m_VelStore{};
    bool m_IsKinematicStore = false;
    // Jumps made (for the harness and tests).
    int m_JumpsMade = 0;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void GroundedStep();
    void UpdatePhasePosition();
    void PhasePuff(bool isSpawnPuff);
    bool IsPlaying(std::string_view name) const;
    bool WallPointBlocked(int index) const;
    bool InMushDoomDirt() const;
    bool m_BoundEvents = false;
    std::array<engine::Collider*, kSpotBufferSize> m_StopPhaseResults{};
};
