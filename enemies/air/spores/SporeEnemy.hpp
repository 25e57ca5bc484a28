#pragma once
// One drifting spore. Beside an Enemy (template "SporeEnemy") its attack trigger shrinks the hero it
// touches; without one (pooled "spore enemy particle") it is a harmless particle that fades out.
#include <string_view>

#include "enemies/framework/Enemy.hpp"

class Player;

class SporeEnemy : public engine::Component {
public:
    static constexpr std::string_view kDeathParticle = "spore death particle";
    static constexpr std::string_view kSpazzAnimation = "spazz";
    static constexpr std::string_view kDeadAnimation = "dead";
    static constexpr std::string_view kShrinkInvoke = "Shrink";

    // Links.
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    Animated* m_Anim = nullptr;
    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_AttackColliderObj = nullptr;
    bool m_IsParticle = false;

    // State.
    int m_Timer = 0;
    bool m_GoingRight = true;
    float SidewayVelocity = 0.0f;
    float yVel = 0.0f;
    float maxYVel = 0.9f;
    float minXVel = 0.9f;
    float opacity = 1.0f;
    int m_Lifetime = 500;
    int m_DeathTimer = 0;

    void PhysicsUpdate();
    // Bound to the attack trigger's hero event: the touch already hurt the hero.
    void ShrinkPlayer(Player* player);
    void HitPlayer();
    void Die(Enemy::DeathData* death);
    void Reset();

    // Registers the "SporeEnemy" template.
    static void RegisterTemplate();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnFixedUpdate() override;
};
