#pragma once
// A piece of the scrap boss's junk: a spinning pooled body that hurts the hero, breaks on what it
// meets (a tyre bounces once first), and flies back at the boss when the hero strikes it. While the
// fight is on a throw may come out as a bomb, food or a potion instead.
#include <optional>
#include <string>
#include <string_view>

#include "bosses/scrap/ScrapRules.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/PhysicsMaterial.hpp"

class Animated;
class Destructible;
namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

class ScrapZiroveThrowable : public engine::Component {
public:
    static constexpr std::string_view kPoolName = "scrap throw";
    static constexpr std::string_view ANIM_BONE = "scrap1";
    static constexpr std::string_view ANIM_TYRE = "scrap7";
    static constexpr std::string_view ANIM_RAT = "scrap8";
    using ThrowableType = ScrapRules::ThrowableType;
    // Shared cool-down marks, reset whenever a scrap boss is made.
    static inline ScrapRules::SwapMarks Marks;

    // Authored.
    ThrowableType m_Type = ThrowableType::Arch;
    int m_Fps = 25;
    float m_AnglePerFrame = 45.0f;
    float m_ThrowSpeed = 250.0f;
    float m_GravityScale = 40.0f;
    int m_TrailStartTime = 0;
    int m_TrailEndTime = 15;
    float m_MaxSpeed = 250.0f;
    engine::SceneObject* m_SpriteAnchor = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    engine::Collider* m_BodyCol = nullptr;
    std::shared_ptr<engine::PhysicsMaterial> m_BouncyMat;
    Animated* m_Anim = nullptr;
    Destructible* m_Destructible = nullptr;
    engine::SceneObject* m_DamageScrapZiroveCollider = nullptr;
    // False when the shapes fail the load check: no tyres then.
    bool m_ShapesValid = true;

    // Run time.
    int m_Timer = 0;
    int m_Hits = 0;
    int m_MaxWallHits = 1;
    bool m_Deflecting = false;
    int m_WillRemoveTimer = 0;
    int m_BounceCooldown = 0;
    std::string m_Shape;

    void Init(engine::Vec2 dir, float speed, ScrapRules::AttackPattern attackPattern, bool allowFood,
              ScrapRules::TyrePreference tyrePreference);
    void Fire(ScrapRules::AttackPattern attackPattern, bool allowFood, ScrapRules::TyrePreference tyrePreference);
    bool ProcessSwapForItem(ScrapRules::AttackPattern attackPattern, bool allowFood);
    void ResetValues();
    void Remove(bool silently);
    // Struck by the hero (bopped from above or by the shovel).
    void OnHit(bool fromHero, bool bopped, bool heroFacesRight);
    void OnDamagePlayer();
    void OnDamageEnemy();
    bool IsTyre() const { return m_Shape == ANIM_TYRE; }
    // The shapes an animator must hold: seven drawn ones, the tyre seventh. Logged naming owner.
    static bool CheckShapes(const Animated& anim, std::string_view owner);
    // The spin rate as loaded: 1..50, else logged and 25.
    static int CheckedFps(int fps, std::string_view owner);

    void OnFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    // For tests: the last swap made.
    ScrapRules::Swap m_LastSwap = ScrapRules::Swap::None;

private:
    void SmokePuffs(int count);
    bool MagicBagWall(const engine::Collider* other) const;
};
