#pragma once
// The fire rod's flare: thrown forward, it hops along floors and walls, sets burnable ground alight
// where it strikes, burns the enemies it passes and dies after its bounces, in water or off screen.
// The fire caster enemy throws the same flare; the hero can bat such a flare back once.
#include <string_view>

#include "enemies/framework/Destructible.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
}
class Animated;
class DoDamage;
class Enemy;
class Player;

class FireRod : public engine::Component {
public:
    enum class TYPE { FROM_PLAYER = 0, FROM_WIZEM = 1 };

    static constexpr std::string_view kTemplate = "fire rod";
    static constexpr std::string_view kGenieTemplate = "fire rod genie";
    static constexpr std::string_view kEnemyTemplate = "fire rod enemy";
    static constexpr std::string_view kParticle = "firewand particle";
    static constexpr std::string_view kDestroyEffect = "firewand destroy";
    static constexpr std::string_view kDoubleWandEffect = "double wand effect";
    static constexpr std::string_view kFlareWanderFeat = "FLARE_WANDER";
    static constexpr int kTrailEvery = 4;
    static constexpr float kWaterProbe = 15.0f;
    static constexpr float kPlayerOffScreen = 20.0f;
    static constexpr float kEnemyOffScreen = 100.0f;
    static constexpr int kBounceGap = 3;
    static constexpr int kFireSpreadCells = 3;
    static constexpr float kGroundProbe = 10.0f;
    static constexpr float kFeatUnits = 16.0f;

    // Hero flares alive.
    static inline int TotalPlayerFireRods = 0;

    static void RegisterTemplates();
    // A copy of the template at the position; number 2 is the double-wand buff's extra flare.
    static engine::SceneObject* Spawn(std::string_view templateName, bool goingRight, engine::Vec3 position, int number);

    void OnHitEnemy(Enemy* enemy);
    void OnHitPlayer();
    void OnHitByPlayer(const Destructible::HitData& hit);
    void OnReset();
    void OnDeactivate();
    void OnReactivate();
    // Collision with solid ground (the physics notice calls it; tests call it too).
    void OnSolidCollision(bool hasContactPoints);

    int Bounces() const { return m_Bounces; }
    int Timer() const { return m_Timer; }
    bool IsHitBack() const { return m_IsHitBackFromZanzim; }
    bool Disappearing() const { return m_Gone; }

    // Authored.
    float m_BounceXVel = 180.0f;
    float m_BounceYVel = 290.0f;
    int m_TotalBounces = 10;
    int m_AppearTimer = 8;
    bool m_IsPlayer = true;
    TYPE m_Type = TYPE::FROM_PLAYER;
    bool m_IsGenieVersion = false;
    int m_Num = 1;

    // Links, set by the template.
    engine::Rigidbody* m_Body = nullptr;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Sprite = nullptr;
    engine::Collider* m_AttackTrigger = nullptr;
    engine::Collider* m_DestructibleCollider = nullptr;
    DoDamage* m_Damage = nullptr;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnDestroy() override;

private:
    void Disappear(bool silent = false);
    bool Grounded() const;

    int m_Timer = 0;
    int m_Bounces = 0;
    int m_BounceTimer = 0;
    engine::Vec2 m_Feat_FlareWander_StartPos;
    bool m_IsHitBackFromZanzim = false;
    bool m_Counted = false;   // in TotalPlayerFireRods, uncounted once
    bool m_Gone = false;
};
