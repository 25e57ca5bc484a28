#pragma once
// A small walking bomb. It lies dormant until the hero first comes near, wanders its floor, and
// once the hero is in its sight box (or hits it) bursts out of its shell, chases him, winds up,
// shows a warning of its blast shape and blows itself up into a SploDroidExplosion. One droid in
// four, by a roll made when it starts, also explodes when killed.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
class GroundDetection;

class SploDroid : public engine::Component {
public:
    enum class STATE : int { WANDERING = 0, TARGET_PLAYER = 1, EXPLODE = 2 };
    enum class BOMB_TYPE : int { HORIZONTAL = 0, VERTICAL = 1, PLUS = 2, X = 3 };

    static constexpr std::string_view kTemplate = "SploDroid";
    static constexpr std::string_view kBlueTemplate = "SploDroidBlue";
    static constexpr std::string_view kExplodeCall = "Explode";
    static constexpr std::string_view kBreakShellSound = "splodroid_break_shell";
    static constexpr std::string_view kReactSound = "splodroid_react_to_player";
    static constexpr std::string_view kWarningSound = "splodroid_explode_warning";
    static constexpr std::string_view kExplodeSound = "explode";
    static constexpr std::string_view kDeactivatedSound = "splodroid_deactivated";
    static constexpr int kBlueReach = 12;
    static constexpr int kExplodeCountDown = 35;
    static constexpr float kChaseVelocity = 140.0f;

    // Links.
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    std::vector<engine::Vec2> m_LeftWallPoints;
    std::vector<engine::Vec2> m_RightWallPoints;
    engine::Vec2 m_LeftEdgeDetect{-8.0f, -4.0f};
    engine::Vec2 m_RightEdgeDetect{8.0f, -4.0f};
    Animated* m_HelmetAnim = nullptr;
    Animated* m_SigntAnim = nullptr;
    engine::Collider* m_BoxCollider = nullptr;
    engine::Handle<engine::SceneObject> m_ShellParticleLeft;
    engine::Handle<engine::SceneObject> m_ShellParticleRight;
    std::string m_ExplosionLine_prefab = "splodroid explosion";
    std::string m_ExplosionWarning_hor_prefab = "splodroid warning line";
    std::string m_ExplosionWarning_plus_prefab = "splodroid warning plus";

    // Tuning.
    float m_X_range = 180.0f;
    float m_Y_range = 66.0f;
    bool m_IsBlue = false;
    BOMB_TYPE m_BombType = BOMB_TYPE::HORIZONTAL;

    // State.
    bool m_InitialActivation = false;
    bool m_ExplodeOnDeath = true;
    int m_IdleCountDown = 70;
    int m_WalkTimer = 0;
    int m_ExplodeCountDown = 0;
    float Velocity = 80.0f;
    STATE m_State = STATE::WANDERING;
    bool m_DiedFromExplosion = false;
    bool m_FacingRight = true;
    bool m_ExplodeScheduled = false;

    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void Die(Enemy::DeathData* death);
    void OnReset() {}
    void OnDeactivate();
    void OnReactivate();
    bool IsPlayerWithinRange() const;
    bool DetectLeftEdge() const;
    bool DetectRightEdge() const;
    void SetPlayerTargettingState();
    void ExplosionWarning();
    void Explode();

    static void RegisterTemplates();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool IsWallAhead() const;
    bool IsPastCameraLimit() const;
    void Face(bool right);
    void SetHorizontalVelocity(float vx);
    void PlayOnLayers(std::string_view clip, bool helmet);
    void Pause(bool faceRight);
    bool m_Started = false;
};
