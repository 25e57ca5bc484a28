#pragma once
// A shielded charger: it stands until a hero is in range in front, revs up backing off, then dashes
// on, ploughing dirt (which slows it) and falling off ledges, until it rams a wall and blows up.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
class GroundDetection;
namespace engine {
class CircleCollider;
}

class Bolthoof : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Bolthoof";
    static constexpr std::string_view kRushSound = "bolthoof_rush";
    static constexpr std::string_view kExplodeSound = "bolthoof_explode";
    static constexpr int CHARGING = 1;
    static constexpr int kRevSteps = 15;
    static constexpr float kRevSpeed = 1.8f;
    static constexpr float kAcceleration = 0.12f;
    static constexpr float kMaxFallPerSecond = 500.0f;

    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_ContainerObject = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    std::vector<engine::Vec2> m_WallDetect;   // local, facing right
    engine::Vec2 m_DigDetect;
    engine::Vec2 m_SmokePosition;
    engine::LayerMask m_WallLayer;
    float m_MaxSpeed = 5.0f;
    float m_DigSlowSpeed = 3.0f;
    float m_Range = 150.0f;
    float m_CurrentSpeed = 0.0f;
    engine::CircleCollider* m_VeravaCollider = nullptr;
    std::vector<engine::SceneObject*> m_Debris;
    Animated* m_Anim = nullptr;
    float m_DownSpeed = 0.0f;

    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void Die(Enemy::DeathData* death);
    void OnReset();
    void CheckLineOfSight(const Player* hero);
    void Charge();
    bool Charging() const;

    static void RegisterTemplate();

private:
    engine::Vec3 At(engine::Vec2 local) const;
    void Move(float dx, float dy);
    void DigAt(float radius);
};
