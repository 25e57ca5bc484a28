#pragma once
// A flying digger: asleep in its hole until the hero comes near, then it flies at him loosely and
// in turns spins at him, drilling through dirt and shrugging off hits, until it stops dizzy.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
class Level;
class MoveAcrossLevels;

class MillBug : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "MillBug";
    static constexpr std::string_view kSpinSound = "millbug_spin";
    static constexpr std::string_view kDigSound = "dig_dirt";
    static constexpr std::string_view kWarHorn = "WAR_HORN";
    static constexpr int kNotSpinning = 999999;
    static constexpr float kFlyingSmoothing = 33.0f;
    static constexpr int kRetargetSteps = 35;
    static constexpr float kTargetDistance = 100.0f;

    engine::SceneObject* m_SpriteObject = nullptr;
    Enemy* m_Enemy = nullptr;
    MoveAcrossLevels* m_MoveAcrossLevels = nullptr;
    float m_FlyingSpeed = 35.0f;
    float m_SpinningSpeed = 55.0f;
    float m_SpinningSteeringSlippiness = 8.0f;
    int m_ChaseTime = 120;
    int m_ChaseTimeAfterHit = 40;
    int m_DizzyTime = 60;
    int m_FlyingTime = 150;
    float m_KnockbackWhileSpinning = 0.6f;

    Animated* m_Anim = nullptr;
    engine::Vec3 m_Target;
    engine::Vec2 m_Move;
    int m_ChaseTimer = kNotSpinning;
    int m_FlyingTimer = 0;
    bool m_InitialActivated = false;
    bool m_HasDugInitialHole = false;
    bool m_BlockHits = false;

    void PhysicsUpdate();
    void TakeHit(Enemy::TakeHitData* data);
    void Reset() {}
    void Deactivate();
    void Reactivate() {}

    bool DigAround(float radius);
    void DoSpinChase(bool digging);
    void StopSpinning();
    void ChaseTarget(float speed, float steeringSlippyness);
    void UpdateSpriteFlip();
    void SetTarget(bool spinning);
    // The level it is in now: its level crossing's, else its own.
    Level* CurrentLevel() const;
    // Half-way values go to the even eighth.
    static float SnapToEighth(float v);

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    bool Playing(std::string_view name) const;
    void SetVelocity(engine::Vec2 v);
    engine::Vec2 Velocity() const;
    Player* NearestHero();
};
