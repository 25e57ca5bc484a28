#pragma once
// An armoured charger. It walks back and forth, turning at walls; when the hero comes into its
// reacting zone it winds up and charges straight ahead. Diggable ground makes it dig and recoil,
// sand or hard dirt breaks before it and throws it back, anything else solid stuns it. Its armour
// blocks bops and hits from the front unless it lies stunned. Its stun waits in game time and
// stands still while it is paused (frozen or deactivated with its level).
#include <array>
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"

namespace engine {
class Collider;
}
class GroundDetection;
class HardDirt;
class Shake;
class VeravaEffect;

class Torpeeto : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Torpeeto";
    static constexpr std::string_view WALK = "walk";
    static constexpr std::string_view IDLE = "idle";
    static constexpr std::string_view CHARGE = "charge";
    static constexpr std::string_view FALLING = "falling";
    static constexpr std::string_view PREPARE_CHARGE = "prepare charge";
    static constexpr std::string_view GETUP = "getup";
    static constexpr std::string_view STUNNED = "stunned";
    static constexpr std::string_view WALL = "wall";
    static constexpr std::string_view BOUNCE = "bounce";
    static constexpr std::string_view HITSAND = "hitsand";
    static constexpr std::string_view kWindUpSound = "snow globe gem collect 1";
    static constexpr std::string_view kKnockSound = "player_buff_super_knockback";
    static constexpr std::string_view kHitSound = "bugspitter_bullet_hit";
    static constexpr std::string_view kStunnedSound = "torpeeto_stunned";
    static constexpr std::string_view kWarHornId = "WAR_HORN";
    static constexpr int NUM_HIT_CHECKS = 4;

    // Links.
    GroundDetection* m_GroundDetection = nullptr;
    Enemy* m_Enemy = nullptr;
    Shake* m_Shake = nullptr;
    VeravaEffect* m_Verava = nullptr;
    engine::SceneObject* m_Pivot = nullptr;
    engine::SceneObject* m_Attack = nullptr;

    // Tuning.
    int m_MinFlipTime = 20;
    engine::Vec2 m_HitWallForce{120.0f, 200.0f};
    engine::Vec2 m_HitSandForce{100.0f, 150.0f};
    float m_ChargeSpeed = 4.0f;
    float m_WalkSpeed = 30.0f;
    engine::Vec2 m_WallPoint{12.0f, 10.0f};   // in front, as if facing right
    engine::LayerMask m_LayerMask;

    // State.
    float m_Vel = 0.0f;
    engine::RoutineHandle m_StunCor;
    bool m_Stunning = false;
    float m_PivotVel = 0.0f;
    bool m_Paused = false;
    bool m_StartGoingRight = true;
    int m_TimeSinceLastFlipAttempt = 0;
    bool m_IsKinematicStore = false;
    engine::Vec2 m_VelocityStore;
    std::array<engine::Collider*, NUM_HIT_CHECKS> hits{};
    int m_HitCount = 0;

    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void OnDeath(Enemy::DeathData* death);
    void OnFreeze() { Pause(true); }
    void OnUnfreeze() { Pause(false); }
    void OnReset();
    void OnDeactivate() { Pause(true); }
    void OnActivate() { Pause(false); }
    void Stun();
    bool IsStunning() const { return m_Stunning; }
    bool IsCharging() const;
    // The wall probe's centre in the world, on the facing side.
    engine::Vec2 WallPointWorld() const;

    engine::Routine WaitWhilePaused();
    engine::Routine WaitForSecondsOrWhilePaused(float seconds);
    engine::Routine WaitUntilOrWhilePaused(std::function<bool()> predicate);

    static void RegisterTemplate();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void Pause(bool paused);
    void StopStun();
    void Walking();
    void Charging();
    void UpdatePivot();
    void PrepareCharge();
    bool GetWallOverlap();
    engine::Routine StunCor(bool hitSand);
    void StartStun(bool hitSand);
    void ClearHits();
    bool FacingRight() const;
    void Restart(std::string_view clip);
    bool Grounded();
    void SetVerticalFreeze(bool on);
};
