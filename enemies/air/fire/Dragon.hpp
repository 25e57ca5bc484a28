#pragma once
// A flying patroller: it flies back and forth, speeding up ahead and braking when a wall comes within
// its braking distance, turning once it stops; in the magic landfill it flies on through portals.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"

class Shake;

class Dragon : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Dragon";
    static constexpr engine::Vec2 kCastBox{1.0f, 13.0f};

    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_WallCol = nullptr;
    engine::SceneObject* m_SpritePivot = nullptr;
    Shake* m_Shake = nullptr;
    engine::LayerMask m_LayerMask;
    float m_Acceleration = 0.05f;
    float m_DeAcceleration = 0.08f;
    float m_DeAccelerateDistance = 32.0f;
    float m_MaxSpeed = 1.2f;
    engine::Vec2 m_BopFreqAmpl{0.1f, 3.0f};

    float m_Vel = 0.0f;
    bool m_Deactivated = false;
    bool m_LookingRightAtStart = true;
    float m_Timer = 0.0f;
    bool m_HasUpdatedTeleportableParametersOnDeath = false;

    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void Electrocute();
    void OnReset();
    void OnDeactivate();
    void OnActivate();
    bool WallAhead() const;
    bool IsPortalAhead() const;
    engine::Vec2 GetForward() const;
    void FlipEnemy();
    void UpdateTeleportableParametersOnDeath();

    static void RegisterTemplate();

protected:
    void OnStart() override;
    void OnFixedUpdate() override { UpdateTeleportableParametersOnDeath(); }

private:
    bool Shows(std::string_view anim) const;
    bool InsideWall() const;
};
