#pragma once
// A hopping slime: it pauses, crouches and jumps at the hero while he is near; overlapping glubbs
// stagger their jumps. The fire glubb may sleep as a lump of coal until the hero passes, and bursts
// into flame every few jumps, setting the dirt under it alight.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "enemies/framework/Enemy.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/portals/Teleportable.hpp"

class Animated;
class GroundDetection;
class ITerrainLevel;

class Glubb : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Glubb";
    static constexpr std::string_view kFireTemplate = "Glubb_fire";
    // The magician's conjured glubb: an ordinary one in a puff of cloud.
    static constexpr std::string_view kCloudTemplate = "Glubb_cloud";
    static constexpr std::string_view kFlameSound = "fire_glubb_flame";
    enum class TYPE : int { NORMAL = 0, FRIENDLY = 1, FIRE = 2 };
    static constexpr int PAUSE_BEFORE_JUMP = 22;
    static constexpr int m_BookOfFireDelayTime = 50;
    static constexpr int kRepellentPause = 7;
    static constexpr float kRepellentReach = 1.3f;
    static constexpr float kReachUpDown = 130.0f;
    static constexpr float kDormantReachUpDown = 100.0f;
    static constexpr float kFlameReach = 40.0f;
    static constexpr float kMaxFall = 200.0f;
    static constexpr int kStaggerPeriod = 4;

    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::Vec2 m_WallPoints[2] = {{8.0f, 6.0f}, {-8.0f, 6.0f}};   // right, left
    float m_ReactDist = 200.0f;
    float m_JumpForce = 160.0f;
    float m_JumpSideForce = 45.0f;
    int m_PauseTime = 37;
    Animated* m_Anim = nullptr;
    PlayerInput::HOR_DIRECTION m_NextJumpDirection = PlayerInput::HOR_DIRECTION::RIGHT;
    int m_JumpsNeededBeforeFire = 3;
    bool m_FireGlubbIsDormant = false;
    float m_DormantRange = 186.0f;
    engine::SceneObject* m_FlameAttackOb = nullptr;
    std::string m_Coal_lump_prefab;
    TYPE m_Type = TYPE::NORMAL;
    bool m_IsFromBookOfFire = false;
    int m_BookOfFireDelayTimer = 0;

    // Runs once the template has filled the fields.
    void Setup();
    void PhysicsUpdate();
    void TakeHit(Enemy::TakeHitData*) { m_JumpsNeededBeforeFire = 0; }
    void Die(Enemy::DeathData* death);
    void OnElectrocute();
    void OnElectrocuteEnd();
    void Reset();
    void Deactivate();
    void Reactivate();
    void OnTeleportMove(const Teleportable::OnTeleportData& data);
    void OnSpawnFromBookOfFireMovingOnCircle() { m_BookOfFireDelayTimer = m_BookOfFireDelayTime; }
    void Jump();
    bool Airborne() const { return m_Airborne; }

    // Fire in the dirt near a point: on a rectangle the first fill that starts, on a ring one per
    // sixteenth of a turn that finds dirt.
    static void LaunchFireSpread(engine::Vec3 position, ITerrainLevel* level, int xTiles, int yTiles, bool startOnCircle);

    static void RegisterTemplates();

private:
    engine::Routine PrepareJump();
    void StopPrepareJump();
    bool Playing(std::string_view name) const;
    bool HasRepellent() const;
    bool WallAt(engine::Vec2 local) const;
    void Burst();

    engine::RoutineHandle m_PrepareJump;
    bool m_Airborne = false;
};
