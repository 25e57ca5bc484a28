#pragma once
// The mushroom boss's thrown hats. The boomerang hat flies level at the hero, slows, pauses and
// comes back, digging on its way out and rebounding from walls; the diagonal hat bounces about
// the room until it breaks. Struck by the shovel, either breaks and a hero-friendly hat flies off.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

class Animated;
class BouncyMushroom;
namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace MushroomBossHatParts {
inline constexpr std::string_view kFriendlyHatTemplate = "BossShroomgoon hat";
inline constexpr std::string_view kDebrisPool = "mk hat debris";
// Whether a collider's object is one of the shovel's attacks.
bool IsShovelAttack(std::string_view objectName);
// The hero-friendly hat at the hat's position, flying away from the hero, whacked as his.
void LaunchFriendlyHat(engine::SceneObject& from, bool stuckInDirtFix);
// Pooled debris with the hat's facing.
void Debris(engine::SceneObject& from);
} // namespace MushroomBossHatParts

class MushroomBossOddJobProjectile : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Mushroom boss oddjob hat";
    engine::Rigidbody* m_Body = nullptr;
    Animated* m_Anim = nullptr;
    BouncyMushroom* m_Bouncy = nullptr;
    int m_Damage = 1;
    float m_PausedTime = 0.0f;
    engine::Vec3 m_StartPos;
    float m_DistTravelled = 0.0f;
    bool m_Return = false;
    int m_DirX = 1;
    float m_MaxSpeed = 250.0f;
    float m_DirSpeed = 250.0f;
    float m_TargetDist = 128.0f;
    float m_ManualExtendedPause = 1.0f;
    int m_LifeTime = 120;
    bool m_HitSoDestroy = false;
    bool m_IsDestroyed = false;
    bool m_HitByVazovi = false;
    engine::Handle<engine::SceneObject> m_BossTransform;
    int m_Counter = 0;

    // Fired from the boss at hero 1; true when it flies right.
    bool FireAcross(engine::SceneObject& boss);
    void PlayerBounce();
    void FixedStep();

protected:
    void OnEnable() override;
    void OnFixedUpdate() override { FixedStep(); }
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void HitWall();
    void Kill();
};

class MushroomBossProjectile : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Mushroom boss hat";
    engine::Handle<engine::SceneObject> m_MushroomZirove;
    engine::Rigidbody* m_Body = nullptr;
    int timer = 0;
    bool m_ShouldBeDestroyed = false;
    bool m_IsDestroyed = false;
    int m_LifeTime = 120;
    bool m_HitByVazovi = false;

    void FireDiagonal(int dirX);
    void FixedStep();

protected:
    void OnEnable() override;
    void OnFixedUpdate() override { FixedStep(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    void Mark(bool debris);
};
