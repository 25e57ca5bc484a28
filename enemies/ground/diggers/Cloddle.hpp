#pragma once
// The simplest walker: a beetle that walks the floor while the hero is near, turns at walls and drops
// off ledges. A side hit from the hero that kills it flings it up first; it dies when it lands.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class GroundDetection;

class Cloddle : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Cloddle";
    static constexpr std::string_view kFlungSound = "cloddle_up";
    static constexpr int HURT = 1;   // additive state of a cloddle flung by a killing hit

    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::Vec2 m_WallPoint{9.0f, 6.0f};   // ahead of the body, facing right
    float m_Speed = 0.7f;                  // units per step

    void PhysicsUpdate();
    void Die(Enemy::DeathData* death);
    void OnElectrocute();
    void Reset();
    void Deactivate();
    void Reactivate();

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    bool Grounded();
    bool WallAhead() const;
};
