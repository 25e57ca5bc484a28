#pragma once
// The ice wand's spell: a shard flying ahead on a small wave that freezes the first unfrozen enemy
// it touches and fades after 150 steps. The ice caster's spell turns toward a hero that comes near
// ahead of it and freezes him on contact, or when he strikes it without a ready ice ring.
// IceWandTrail is the pooled crumb a spell sheds.
#include <string_view>

#include "enemies/framework/Destructible.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
}
class Animated;
class DeactivateInPortal;
class DoDamage;
class Teleportable;
class Enemy;
class Player;

class IceSpell : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "ice spell";
    static constexpr std::string_view kEnemyTemplate = "ice spell enemy";
    static constexpr std::string_view ANIM_DISSIPATE = "dissipate";
    static constexpr std::string_view kTrail = "ice wand trail";
    static constexpr int kTrailVariants = 7;
    static constexpr int m_Lifetime = 150;
    static constexpr float m_MovementSpeed = 107.0f;
    static constexpr int kHomingStart = 40;
    static constexpr float kHomingRange = 144.0f;
    static constexpr float kHomingMinDot = -0.5f;   // within 120 degrees
    static constexpr float kHomingTurn = 0.01f;
    static constexpr int kHomingSteps = 60;
    static constexpr float kDoubleWandAmplitude = 20.0f;
    static constexpr float kWaveAmplitude = 0.4f;

    static void RegisterTemplates();
    static engine::SceneObject* Spawn(std::string_view templateName, bool goingRight, engine::Vec3 position, int number,
                                      bool doubleWand);

    void OnHitEnemy(Enemy* enemy);
    void OnHitPlayer(Player* hero);
    void OnTakeHit(const Destructible::HitData& hit);
    // Portals: the rotations (degrees) of the entry and exit portal.
    void OnTeleport(int entryRotation, int exitRotation);
    void OnReset();
    void OnDeactivate();
    void OnReactivate();
    void Dissipate();

    int Timer() const { return m_Timer; }
    bool Dissipating() const;
    bool Homing() const { return m_HasTarget; }
    int HomingTimer() const { return m_HomingTimer; }
    bool GoingRight() const { return m_IsGoingRight; }
    engine::Vec2 MoveDirection() const { return m_CurrentMoveDirection; }
    float StartingY() const { return m_StartingY; }
    float CurrentSpeed() const { return m_CurrentSpeed; }
    bool Removed() const { return m_Removed; }

    // Authored.
    bool m_IsPlayer = true;

    // Links, set by the template.
    engine::Rigidbody* m_Body = nullptr;
    DoDamage* m_DoDamage = nullptr;
    Animated* m_Animated = nullptr;
    // Carried by portals; it is given the spell's step as its velocity.
    Teleportable* m_Teleportable = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    void LookForHero();
    void Trail();
    void Remove();
    void FreezeHero(Player& hero);
    void MoveBy(engine::Vec2 step);

    int m_Timer = 0;
    float m_ElapsedTime = 0.0f;
    int m_NextParticleTime = 7;
    engine::Vec2 m_LastParticlePos;
    bool m_HasLastParticle = false;
    float m_CurrentSpeed = m_MovementSpeed;
    engine::Vec2 m_CurrentMoveDirection{1.0f, 0.0f};
    bool m_IsGoingRight = true;
    engine::Handle<engine::SceneObject> m_PlayerHomeTarget;
    bool m_HasTarget = false;
    int m_HomingTimer = 0;
    float m_StartingY = 0.0f;
    engine::Vec2 m_HomeDir;
    int m_Number = 1;
    bool m_IsPlayerUsingDoubleWandProjectilesBuff = false;
    float m_OffsetYLast = 0.0f;
    bool m_Paused = false;
    bool m_Removed = false;
};

// The crumb: it tumbles down with a random weight and spin, and is put back with its plain layering.
class IceWandTrail : public engine::Component {
public:
    static constexpr std::string_view kDefaultLayer = "Default";
    static constexpr int kDefaultOrder = 149;
    // Shed while the spell is drawn behind a portal.
    static constexpr std::string_view kBehindPortalLayer = "Gems";
    static constexpr int kBehindPortalOrder = 54;

    static void RegisterTemplates();
    void SetLayering(std::string_view layer, int order);

    engine::Rigidbody* body = nullptr;
    Animated* animated = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    // Switches the crumb off inside a portal, except for one shed behind it.
    DeactivateInPortal* deactivateInPortal = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
