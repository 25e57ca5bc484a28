#pragma once
// A fly that weaves toward the hero once it has seen him, aiming 100 units ahead every 21 steps.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Enemy;
class Player;

class FuzzFly : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "FuzzFly";

    Enemy* m_Enemy = nullptr;
    engine::Vec3 m_Target;
    engine::Vec3 m_Move;
    bool m_InitialActivated = false;
    float m_FlyingSpeed = 65.0f;   // units per second
    int m_SetTargetGap = 20;
    int m_WaitCounter = 0;
    int m_BobHeight = 100;
    float m_BobOffset = 20.0f;     // seconds
    Player* m_Player = nullptr;

    void PhysicsUpdate();
    void SetTarget();
    void Reset();
    void Deactivate();
    void Reactivate() {}

    static void RegisterTemplate();

protected:
    void OnStart() override;
};
