#pragma once
// A mushroom-capped walker that stands until the hero has been in its reach for a while, then walks
// toward him. Its cap is a springboard: a hero coming down on it is thrown up instead of hurt.
#include <string_view>

#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class GroundDetection;
class Player;

class ShroomGoon : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "ShroomGoon";
    static constexpr std::string_view kBounceSound = "mushroom_bounce";
    static constexpr std::string_view kBoppedSound = "enemy_bopped";

    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SceneObject* m_DetectWall = nullptr;
    engine::SceneObject* m_Hat = nullptr;
    engine::SceneObject* m_SpriteObject = nullptr;
    engine::SceneObject* m_DetectLedge = nullptr;
    int m_LastBouceTimer = 0;
    int m_ReactTime = 0;

    void PhysicsUpdate();
    void TakeHit(Enemy::TakeHitData* hit);
    void Die(Enemy::DeathData* death);
    void Reset() {}
    void Deactivate();
    void Reactivate();
    // Whether a hero touching the goon from above is thrown up (and so not hurt); bounces him when
    // bounceIfTrue and no bounce came in the last 5 steps.
    bool TestForPlayerBounceWithoutBopCollider(Player& hero, bool bounceIfTrue);

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    void SetHorizontalVelocity(float vx);
    void SetHeroVerticalVelocity(Player& hero, float vy);
    bool Probe(const engine::SceneObject* point) const;
};
