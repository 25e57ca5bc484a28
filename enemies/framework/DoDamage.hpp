#pragma once
// A damage source: the record of points and kinds on an object whose colliders hurt by touch.
// It has almost no behaviour: receivers (enemies, hittable objects, the hero, pickups) read it when
// one of their colliders meets one of the source's.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"
#include "player/hero/links/IDamageSource.hpp"

class Player;
class Enemy;
class Destructible;

class DoDamage : public IDamageSource {
public:
    using PlayerEvent = engine::EventListOf<Player*>;
    using EnemyEvent = engine::EventListOf<Enemy*>;

    static constexpr std::string_view kTypeName = "DoDamage";

    // Tuning, in the order the templates list it.
    int chainExplodeCount = 0;
    int m_DamagePoints = 1;
    bool m_UseAlternateDamageForBigEnemies = false;
    int m_DamageForBigEnemies = 1;
    bool m_IsSpike = false;
    bool m_UseSpikeDetection = false;
    bool m_IsExplosion = false;
    bool m_IsFromPlayer = false;
    bool m_CanBeVeravaed = false;
    PlayerEvent m_PlayerEvent;
    EnemyEvent m_EnemyEvent;
    bool m_EnemyInstantKill = true;
    bool m_DestroyCollectibles = true;
    bool m_CollectCollectibles = false;
    bool m_MakesGemsFall = false;
    bool m_ApplyForceToGems = false;
    bool m_IgnoreDestructible = false;
    bool m_BreaksDestructibleTiles = false;
    bool m_IsFishingRodHook = false;
    std::vector<std::string> m_EnemyBlackList;
    bool m_IsFire = false;
    bool m_IsWind = false;
    bool m_IsIce = false;
    bool m_IsEarth = false;
    bool m_Electrocutes = false;
    bool m_UseDefaultElectrocutionDamage = true;
    std::string m_RelicId;
    bool m_DestructiblesCallEnemyEvent = false;
    bool m_UseEnemyHitCooldown = false;
    int m_EnemyHitCooldown = 8;   // fixed steps

    // Run-time properties.
    Player* ChainFromPlayer = nullptr;
    bool IsChainExplode = false;
    bool DisableDamageToEnemies = false;

    int ChainExplodeCount() const { return chainExplodeCount; }
    // A negative count is stored as 0.
    void SetChainExplodeCount(int count) { chainExplodeCount = count < 0 ? 0 : count; }

    // Raises the enemy event for an enemy, or (when so configured) for a hittable object, whose
    // handlers then receive no enemy. With neither, nothing.
    void CallEnemyEvent(Enemy* enemy, Destructible* destructible);
    // An enemy's damage check or a hittable object took a hit from this source (the relic strikes
    // that count their hits listen).
    static inline Hook<void(DoDamage& source)> s_StruckHittable{"DoDamage.s_StruckHittable", LinkOwner::kGear};

    // Whether the enemy object's name contains any black-listed string (case-sensitive).
    bool IsBlackListed(std::string_view enemyObjectName) const;

    // Enemies and the hero look on the collider's object and its parents; pickups, follow items and
    // the ignore test of hittable objects on the collider's own object only.
    static DoDamage* FindOnObjectOrParents(const engine::SceneObject& object);
    static DoDamage* FindOnObject(const engine::SceneObject& object);

    // What the hero's contact, spike and hit rules read.
    int DamagePoints() const override { return m_DamagePoints; }
    bool IsSpike() const override { return m_IsSpike; }
    bool UseSpikeDetection() const override { return m_UseSpikeDetection; }
    bool IsIce() const override { return m_IsIce; }
    bool Electrocutes() const override { return m_Electrocutes; }
    bool UseDefaultElectrocutionDamage() const { return m_UseDefaultElectrocutionDamage; }
    bool IsFire() const { return m_IsFire; }
    bool IsExplosion() const { return m_IsExplosion; }
    bool IsWind() const { return m_IsWind; }
    void RaisePlayerEvent(Player& player) override { m_PlayerEvent.Invoke(&player); }

    // The plain spike block placed from a level cell: a solid 16 x 16 box on layer "Spike", tagged
    // "kill player", turned by its cell, hurting 2 half pips through the spike edge test.
    static constexpr std::string_view kSpikeTemplate = "Spike";
    // The plain spike and the themes' and special rooms' own spikes the "Spike" cell turns into.
    static constexpr std::array<std::string_view, 8> kSpikeTemplates = {
        kSpikeTemplate, "Spike_crystal_core", "Spike_genie_boss", "Spike_smeltworks",
        "Spike_water",  "Spike_hive",         "Spike_ml",         "Spike_dk"};
    static void RegisterSpikeTemplate();
};
