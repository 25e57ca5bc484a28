#pragma once
// A smelt-works wizard: it shows up at a random spot in the view, casts one homing fireball at the
// hero, vanishes and comes back elsewhere three seconds later. A wizard placed by a chunk waits
// hidden where it was put until the hero comes within 70 units vertically.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
class Player;
class Shake;
namespace engine {
class Collider;
class SpriteRenderer;
}

class TeleportingWizard : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Wizard";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_APPEAR = "appear";
    static constexpr std::string_view ANIM_FIRE = "fire";
    static constexpr std::string_view ANIM_TELEPORT = "teleport";
    static constexpr std::string_view kFireballPool = "fireball wizard";
    static constexpr std::string_view kSmokePool = "wizard smoke";
    static constexpr std::string_view kPuffPool = "explosion puff";
    static constexpr float kAppearDelay = 0.85f;
    static constexpr float kFireAfterAppear = 0.2f;
    static constexpr float kTeleportAfterFire = 2.0f;
    static constexpr float kReappearSeconds = 3.0f;
    static constexpr float kFirstAppearReach = 70.0f;
    static constexpr float kOtherWizardGap = 60.0f;
    static constexpr float kHeroGap = 90.0f;
    static constexpr int kShownAfterAppearSteps = 15;
    static constexpr int kFireBallFrame = 15;
    static constexpr int kKeepFacingUntilFrame = 5;
    static constexpr int kTeleportHideFrame = 8;
    static constexpr int kTeleportEffectFrame = 10;
    static constexpr int kTeleportAttackOffFrame = 13;

    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_SpawnPoint = nullptr;
    std::string m_TeleportEffect_prefab = "wizard teleport effect";
    std::string m_AppearEffect_prefab = "wizard appear effect";
    engine::SceneObject* m_AttackObject = nullptr;
    Shake* m_Shake = nullptr;
    engine::Collider* m_BoxCollider = nullptr;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Sprite = nullptr;
    engine::Handle<Player> m_TargetPlayer;
    bool m_IsGeneratedInLevel = true;
    bool m_HasFirstAppeared = false;
    bool m_HasBeenHit = false;
    bool m_HasFired = false;
    int m_FireRame_saved = 0;
    engine::RoutineHandle m_DeathCoroutine;

    // The callbacks of its cycle and its hidden start; the template calls it once.
    void Prepare();
    // other: the wizard to keep 60 units from, or none.
    void AppearAtRandomLocation(TeleportingWizard* other);
    void Appear();
    void StartFire();
    void Teleport();
    void SpawnFireBall();
    void TeleportEffect();
    void SetTargetPlayer();
    void EditSprites(float intensity, engine::Color colour);

    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void OnDeath();
    void OnReset();
    void OnDeactivate();
    void OnReactivate();

    bool Dying() const { return static_cast<bool>(m_DeathCoroutine); }
    bool Shown() const;
    // The fireball's point of origin: the spawn point, or the wizard itself (logged once).
    engine::Vec3 CastPoint() const;

private:
    void Hide();
    bool Active() const;
    engine::Routine DeathRoutine();
    engine::Routine ReappearRoutine();
    engine::RoutineHandle m_Reappear;
};
