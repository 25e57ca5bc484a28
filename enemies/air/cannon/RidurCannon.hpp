#pragma once
// The drill cannon, a trap placed by level chunks: on every 150th step of the stage it shakes for
// 20 steps and fires a drill that tunnels through the dirt. The hero can strike the drill to turn
// it against enemies; a sideways drill then goes down, a vertical one the way the hero faces.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/air/cannon/RidurCannonRules.hpp"
#include "enemies/air/cannon/BlockChallengeLinks.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/VeravaDeflectable.hpp"

class Animated;
class DigConstantly;
class DoDamage;
class Level;
class Player;
class Shake;
namespace engine {
class Rigidbody;
class SpriteRenderer;
}


// The drill answers the brass guard: while it flies turned by the hero it reports itself when the
// guards ask where struck drills are, and a guard's shield rebounds it.
class RidurProjectile : public engine::Component, public IVeravaDeflectable {
public:
    static constexpr std::string_view kPoolName = "ridur cannon projectile";
    static constexpr std::string_view kExpireEffect = "ridur projectile expire";
    static constexpr std::string_view kSmackEffect = "smack effect";
    static constexpr std::string_view kIdleAnim = "idle no smoke";
    static constexpr std::string_view kTurnAnim = "turn";
    static constexpr std::string_view kDeflectAnim = "deflect from shield";
    static constexpr float kExpireDistance = 480.0f;
    static constexpr int kExpireFrames = 21;
    static constexpr float kTurnedSideSpeed = 5.0f;
    static constexpr float kTurnNudge = 4.0f;
    static constexpr float kDeflectNudge = 8.0f;
    static constexpr float kExpireAhead = 16.0f;

    engine::Rigidbody* body = nullptr;
    Shake* spriteShake = nullptr;
    Shake* secondShake = nullptr;
    DigConstantly* digConstantly = nullptr;
    DoDamage* doDamage = nullptr;
    DoDamage* doDamageQZ = nullptr;
    Destructible* boppableCollider = nullptr;
    engine::SceneObject* detectRidurSecret = nullptr;
    Animated* animated = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    engine::Vec3 curDirection{};
    bool isPaused = false;
    int expireTimer = -1;
    float startY = 0.0f;
    engine::Vec3 directionBeforeTurn{};
    engine::Vec2 DigSizeStore{16.0f, 24.0f};

    static inline int sortingOrder_last = RidurCannonRules::kSortingOrderMin;

    void Shoot(engine::Vec3 direction, float rotationDegrees);
    void UpdateVelocity();
    void SetBoppable();
    void OnHit(const Destructible::HitData& hit);
    void TurnFromPlayerHit(const Player& hero);
    void DeflectFromVerava() override;
    engine::Vec3 FlightDirection() const override { return curDirection; }
    // The guards' call: a live drill the hero turned appends where it is and flies.
    void GetRidurData();
    // A secret's detector hands the drill over: the panel grinds it in and it leaves.
    void OnHitRidurSecret(engine::SceneObject& secret);
    void OnTurnEnd();
    void OnDeflectEnd();
    void OnReset();
    void OnDeactivate();
    void OnReactivate();
    // One rendered frame of the burst countdown.
    void ExpiryFrame();
    void ReturnToPool();

    bool IsTurnedByHero() const;
    bool HurtsHero() const;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnUpdate() override { ExpiryFrame(); }

private:
    bool Playing(std::string_view anim) const;
    void UnhookFromGuards();
    void SetRotation(float degrees);
    void Move(engine::Vec3 by);

    uint64_t m_GuardToken = 0;   // our listener on the guards' call while enabled
};

class RidurCannon : public engine::Component {
public:
    using TYPE = RidurCannonRules::TYPE;
    static constexpr std::string_view kTemplate = "ridur cannon";
    static constexpr std::string_view kTemplateUp = "ridur cannon up";
    static constexpr std::string_view kTemplateDown = "ridur cannon down";
    static constexpr std::string_view kShootAnim = "shoot";
    static constexpr std::string_view kShootSound = "ridur cannon shoot";
    static constexpr float kOffscreenMargin = 64.0f;
    static constexpr float kDigAhead = 32.0f;
    static constexpr engine::Vec2 kMuzzleDig{28.0f, 28.0f};
    static constexpr int kSpawnFrame = 4;

    Animated* animated = nullptr;
    Shake* shake = nullptr;
    engine::SceneObject* ridurStart = nullptr;
    Animated* smoke = nullptr;
    std::array<DoDamage*, 4> shootDamageTriggers{};
    DoDamage* fireDamageTrigger = nullptr;
    TYPE type = TYPE::RIGHT;
    RidurCannonRules::Schedule schedule;   // the telegraph countdown
    bool isPaused = false;
    Level* level = nullptr;
    // The dig size of a drill when the pool gives none.
    engine::Vec2 ridurDigSize{16.0f, 24.0f};

    static void RegisterTemplates();

    void Init(Level* placedIn);
    void Telegraph();
    void ShootRidur();
    void SpawnRidur();
    void ToggleShootDamageTrigger(int frame);
    engine::Vec3 GetProjectileDirection() const;
    float GetProjectileRotation() const;
    // The box before the muzzle that must touch the view for the shot to dig there: the drill's
    // dig size (width and height swapped for a sideways shot).
    engine::Vec2 MuzzleDigTestBox(const RidurProjectile* drill) const;
    // True when the cannon is held.
    bool DovoviMinigameIsInactive() const;
    void OnReset();
    void OnDeactivate() { isPaused = true; }
    void OnReactivate() { isPaused = false; }

protected:
    void OnFixedUpdate() override;
};
