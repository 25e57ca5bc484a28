#pragma once
// A loose throwable lying in a level: a stone, a coal lump, a skull. It rests inside dirt (outlined,
// frozen) or outside as a body on the ground. A shovel hit whacks it off in the hero's facing; while
// thrown it hurts each enemy it touches once, breaks on hard impacts when breakable, may dig what it
// hits and goes some time after its first throw. A bop breaks the ones that break with a bop.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/HookableToFishingRod.hpp"
#include "levelgen/dressing/Stones.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Collider;
class Value;
class Rigidbody;
class SpriteRenderer;
}   // namespace engine
class DiggableTile;
class GroundDetection;
class Level;
class Player;

class Projectile : public engine::Component, public IHookableToFishingRod, public ILevelStoneProjectile {
public:
    static constexpr std::string_view kTypeName = "Projectile";
    static constexpr std::string_view kWhackSound = "player_pebble";
    static constexpr std::string_view kBopSound = "enemy_bopped";
    static constexpr std::string_view kSmackShort = "smack short";
    static constexpr std::string_view kExplosionPuff = "explosion puff";
    static constexpr int kIgnoreWhackSteps = 10;
    static constexpr int kColliderBackStep = 2;
    static constexpr int kExplosiveImpactSteps = 5;
    static constexpr int kPlainImpactSteps = 2;
    static constexpr int kSettleAfterSteps = 4;
    static constexpr float kSettleSpeed = 15.0f;
    static constexpr int kBlinkBeforeEnd = 90;
    static constexpr float kSuperKnockbackFactor = 1.5f;
    static constexpr float kSkullBopReach = 17.0f;
    static constexpr float kSkullBopBounce = 0.75f;
    static constexpr float kImpactDigRadius = 14.0f;
    static constexpr float kExplosionRadius = 44.0f;
    static constexpr int kExplosionDamage = 3;
    static constexpr float kNoOverlapRadius = 5.0f;

    using GetWhackedEvent = engine::Event<engine::Vec3>;

    // The stone, pebble and coal-lump templates; coal lumps get their throwable parts from here.
    static void RegisterTemplates();
    // A projectile and its catalyst on a coal lump the terrain builds.
    static void AddToCoalLump(engine::SceneObject& root, const engine::Value& values);
    // The parts every loose throwable shares (body, box of size, ground probe, picture of name,
    // tuning from values); for throwables other folders make, such as the pet rock.
    static Projectile& AddThrowableParts(engine::SceneObject& root, const engine::Value& values, std::string_view name, float size);

    void Init(const ObjectImporter::INIT_DATA& data);
    // ILevelStoneProjectile
    void Init(Level& level, int xT, int yT) override;
    // Inside dirt when the level's grid has dirt at cell (2 xT, 2 yT), outside otherwise.
    void Init(int xT, int yT);
    void InitInsideDirt(int xT, int yT);
    void InitOutsideDirt();
    void ResetDirtOutlineColour(int x, int y);
    void FreeFromDirt();
    void SetWhacked();
    void GetWhacked(engine::Vec3 position, bool throwing, bool forceWacked, Player* player);
    void BreakObject();
    void HitEnemy(engine::SceneObject& enemy);
    void OnSuccessfulHitEnemy(engine::SceneObject& enemy);
    void AddEnemyToHitList(int id) { m_EnemiesHitListIds.push_back(id); }
    bool CheckEnemyAlreadyHit(int id) const;

    bool Whacked() const { return m_WhackedTimer > 0; }
    bool IsExplosive() const { return m_IsExplosive; }
    bool IsInsideDirt() const { return m_IsInsideDirt; }
    bool IsBroken() const { return m_IsDestroyed; }
    bool ShouldBeDestroyed() const { return m_ShouldBeDestroyed; }
    int Timer() const { return timer; }
    int WhackedTimer() const { return m_WhackedTimer; }
    int FirstWhackedTimer() const { return m_FirstWackedTimer; }
    DiggableTile* TileInside() const { return m_diggableTile; }
    // Explosive now: set so, or able to be while the hero owns the pop rock.
    bool ExplosiveNow() const;

    // IHookableToFishingRod
    bool AttachedToFishingRod() const override { return m_AttachedToFishingRod; }
    void SetAttachedToFishingRod(bool attached) override { m_AttachedToFishingRod = attached; }
    bool WaitingForNoOverlapState() const override { return m_WaitingForNoOverlapState; }
    void SetWaitingForNoOverlapStateFlag(bool waiting) override { m_WaitingForNoOverlapState = waiting; }
    void FishingRodReset() override { HookableToFishingRodExtension::FishingRodReset_base(*this); }
    void SetCollidersForFishingRod(bool enabled) override;
    void SetWaitingForNoOverlapState(bool on) override
    {
        HookableToFishingRodExtension::SetWaitingForNoOverlapState_base(*this, on);
    }
    void OnStartFishingRod() override;
    void OnEndFishingRod() override;

    // Links, set by the template.
    engine::Rigidbody* m_Body = nullptr;
    engine::Collider* m_Collider = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SceneObject* m_DirtOutline = nullptr;
    std::string m_SpriteInsideDirt;
    std::string m_SpriteOutsideDirt;
    engine::SpriteRenderer* RendererReference = nullptr;

    // Tuning.
    bool m_Breakable = true;
    bool m_BreaksWithBop = false;
    bool m_BreakOnHit = false;
    bool m_BreakOnDeadlyStuff = true;
    bool m_CanBeExplosive = false;
    bool m_IsExplosive = false;
    bool m_DestroyDestructibles = false;
    bool m_Wackable = true;
    bool m_PlaysSoundWhenWhacked = true;
    int m_LifeTime = 120;
    bool m_TakeOffDirt = false;
    int m_Damage = 1;
    bool m_HasImpactEffect = false;
    std::string m_EnemyHitEffectName;
    std::string m_DebrisName;
    int m_DebrisNumber = 4;
    bool m_PoolObject = true;
    float m_VerticalWackVel = 210.0f;
    float m_HorizontalWackVel = 230.0f;
    float m_MaxFallingSpeed = 225.0f;
    GetWhackedEvent m_OnGetWhackedEvent;
    Level* m_Level = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    engine::SpriteRenderer* Renderer() const;
    void SetPicture(const std::string& name) const;
    void SetSorting(std::string_view layer, int order) const;
    void Collide(const engine::Collision& c, bool entering);
    void Remove();
    // This projectile leaves the dirt cell that holds it.
    void UnlinkFromDirt();
    void Explode() const;

    int timer = 0;
    int m_WhackedTimer = 0;
    int m_FreeTimer = 0;
    bool m_ShouldBeDestroyed = false;
    bool m_IsDestroyed = false;
    bool m_IsInsideDirt = false;
    int m_FirstWackedTimer = 0;
    std::vector<int> m_EnemiesHitListIds;
    DiggableTile* m_diggableTile = nullptr;
    engine::Handle<Level> m_LevelHandle;
    int m_CellX = 0;
    int m_CellY = 0;
    bool m_AttachedToFishingRod = false;
    bool m_WaitingForNoOverlapState = false;
    bool m_ClawBound = false;
};
