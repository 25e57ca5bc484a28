#pragma once
// A stationary first-theme enemy that, while well inside the view, fires a fan of four bullets
// upward every 140 steps; a hit pushes its next shot back.
#include <array>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class GroundDetection;

class MushroomSpitter : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Mushroom_spitter";
    static constexpr std::string_view kBullet = "spitter bullet";
    static constexpr std::string_view kEffect = "spitter effect";
    static constexpr std::string_view kShootSound = "spitter_shoot";
    static constexpr std::array<engine::Vec2, 4> kLaunchVelocities = {{{-65, 280}, {65, 280}, {180, 280}, {-180, 280}}};

    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SceneObject* m_BulletPoint = nullptr;
    int m_MinPauseTime = 140;
    int m_PauseTimer = 130;

    void PhysicsUpdate();
    void TakeHit(Enemy::TakeHitData* hit);
    void Deactivate();
    void Reactivate();
    void Shoot();

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    engine::Routine DeathFlash();
};
