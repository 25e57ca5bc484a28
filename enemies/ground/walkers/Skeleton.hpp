#pragma once
// A ground walker with a sword: it walks toward the hero, keeps out from under him, turns with a
// cool-down, winds up and strikes at close range, and backs off after a strike.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

namespace engine {
class CircleCollider;
}
class GroundDetection;

class Skeleton : public engine::Component {
public:
    enum class TYPE : int { NORMAL = 0, BOMB = 1, HIVE = 2 };
    static constexpr std::string_view kTemplate = "Skeleton";
    static constexpr std::string_view kBombTemplate = "SkeletonBomb";
    static constexpr std::string_view kHiveTemplate = "SkeletonHive";
    static constexpr std::string_view kBone = "bone";
    static constexpr std::string_view kSwingSound = "bonerattle_swing";
    static constexpr float m_MaxFallingSpeed = 500.0f;

    Animated* m_Anim = nullptr;
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SceneObject* m_SpriteObject = nullptr;
    engine::SceneObject* m_AttackObject = nullptr;
    engine::Vec2 m_DetectWall{10.0f, 8.0f};
    engine::Vec2 m_DetectWallBack{-10.0f, 8.0f};
    float m_Speed = 90.0f;
    int m_FlipTimer = 100;
    int m_MoveBackTimer = 0;
    bool m_WaitingForOtherToMove = false;
    bool m_FromBookOfDeath = false;
    float m_BookOfDeathDelayTimer = 0.0f;
    TYPE m_Type = TYPE::NORMAL;
    bool m_IsHeadless = false;
    // The bomb or hive head, a child until it comes off, and its circle on the body.
    engine::Handle<engine::SceneObject> m_HeadObj;
    engine::CircleCollider* m_HeadCircle = nullptr;

    void PhysicsUpdate();
    void Die(Enemy::DeathData* death);
    void TakeHit(Enemy::TakeHitData* hit);
    // Bomb and hive kinds: the head comes off, struck (wacked) toward direction or knocked up.
    void RemoveHead(bool wacked, Enemy::HOR_DIRECTION direction);
    void Reset();
    void Deactivate();
    void Reactivate();
    void Flip(bool right);
    bool PlayerIsInFront() const;

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    void PlayAnimation(std::string_view name, bool restart = false);
    std::string GetAnimation() const;
    void MoveForward();
    void MoveBackward();
    void Walk(bool forward);
    void SetHorizontalVelocity(float vx);
    engine::Vec2 Velocity() const;
    bool FacingRight() const { return m_Enemy && m_Enemy->m_GoingRight; }
};
