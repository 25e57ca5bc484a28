#pragma once
// The one component every enemy and boss carries: health and its difficulty scaling, contact
// damage, the hit pipeline, hit flash and spawn tint, death with its drops, and the per-step life
// cycle. What a kind does lives in behaviour components bound to the event lists below.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "enemies/framework/BossHealthOwner.hpp"
#include "enemies/framework/EnemyContact.hpp"
#include "enemies/framework/ILiftableByFultonDevice.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "foundation/links/Hook.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/ILevelEnemy.hpp"
#include "levelgen/dressing/Ambush.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/links/StageEnemy.hpp"

class Animated;
class GroundDetection;
class DoDamage;
class Level;
class MoveAcrossLevels;
class Player;
class Projectile;
namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
}

class Teleportable;
class Enemy : public engine::Component, public ILevelEnemy, public IStageEnemy, public IDigEnemy, public IAmbushEnemy,
              public IResetTarget, public ILiftableByFultonDevice, public IFamiliarTarget {
public:
    Enemy();
    ~Enemy() override;
    // Every enemy component that exists, woken or not, in creation order (a stage-wide curse
    // reaches sleeping enemies without walking the scene).
    static const std::vector<Enemy*>& Instances();
    using HOR_DIRECTION = PlayerInput::HOR_DIRECTION;

    // Additive states of the animator.
    static constexpr int PUSHED = 101;
    static constexpr int HIT_FLASH = 102;
    static constexpr int BOPPED = 103;
    static constexpr int SPAWN_EFFECT = 104;
    static constexpr int ELECTROCUTED = 105;

    enum class PUSH_TPE : int { NORMAL = 0, LONG = 1, WIND = 2, SUPER_KNOCKBACK = 3 };

    struct TakeHitData {
        Player* player = nullptr;
        bool bopped = false;
        float damage = 0.0f;
        bool shielded = false;
        bool blocked = false;
        bool useVeravaPosition = false;
        engine::Vec3 veravaPosition;
        DoDamage* doDamage = nullptr;
        Projectile* projectile = nullptr;
        engine::SceneObject* targetObject = nullptr;
        bool canceled = false;

        void BlockHit() { blocked = true; }
        void BlockHit(engine::Vec3 veravaPos)
        {
            veravaPosition = veravaPos;
            blocked = true;
            useVeravaPosition = true;
        }
        void CancelHit() { canceled = true; }
    };
    using TakeHitEvent = engine::EventListOf<TakeHitData*>;

    struct DeathData {
        bool bopped = false;
        Player* playerCausingDeath = nullptr;
        DoDamage* doDamageCausingDeath = nullptr;
        bool dontDie = false;
        void DontDie() { dontDie = true; }
    };
    using DeathEvent = engine::EventListOf<DeathData*>;

    // Names the pipeline recognises.
    static constexpr std::string_view kInvincibleLayer = "Invincible";
    static constexpr std::string_view kDebrisLayer = "Debris";
    static constexpr std::string_view kEnemySolidLayer = "enemy solid";
    static constexpr std::string_view kCollectibleLayer = "collectible";
    static constexpr std::string_view kRisingDaggerAttack = "rising dagger attack";
    static constexpr std::string_view kQueenBeeId = "QUEENBEE";

    // Shared materials of the hit flash; the stage may replace them.
    static engine::MaterialPtr& HitFlashMaterial();

    static inline int IDCount = 0;
    static inline int EncounterDetectValue = 0;
    // Kills this program run, until the lifetime statistics take them.
    static inline int s_DefeatedCount = 0;
    // A damage source's collider that belongs to a wind rod's gust pushes by wind (gear answers).
    static inline Hook<bool(const engine::SceneObject& colliderObject)> s_BelongsToWindRod{"Enemy.s_BelongsToWindRod",
                                                                                          LinkOwner::kGear};

    // Identity, links and parts.
    std::string m_BaseId;
    // A named character (editor): a few rules of health and freeze treat them apart.
    bool m_HasCharacterID = false;
    CharacterCatalogue::CHARACTER_ID m_CharacterID{};
    bool IsCharacter(CharacterCatalogue::CHARACTER_ID id) const { return m_HasCharacterID && m_CharacterID == id; }
    Level* m_Level = nullptr;
    // The level tracker beside the enemy, if it has one: it names itself here when it wakes, so
    // the level look-up made many times a step needs no search of the components.
    engine::Handle<MoveAcrossLevels> m_AcrossLevels;
    std::string m_EnemyName;
    engine::Rigidbody* m_Body = nullptr;
    engine::SceneObject* m_MainColliderObject = nullptr;
    engine::SceneObject* m_AttackTriggerObject = nullptr;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    std::vector<engine::Handle<engine::SpriteRenderer>> m_AdditionalSpriteRenderers;
    engine::Collider* m_BoppableCollider = nullptr;

    // Health, damage and hit tuning.
    bool m_IsBoss = false;
    // Set by the black zirove's template: his room is marked as his, which the camera, the familiars
    // and the lava rules read.
    bool m_IsBlackZiroveBoss = false;
    // A boss that scales its own health under the zirovemare skips the shared scaling.
    bool m_SkipBossHealthScaling = false;
    // A boss component keeping the health in pools of its own (set by it before the set-up), or none.
    IBossHealthOwner* m_BossHealthOwner = nullptr;
    float m_Health = 1.0f;
    int m_Damage = 1;
    float m_KnockbackValue = 0.3f;
    float m_KnockbackValueOnDeath = 0.3f;
    bool m_CanBePushedByWind = true;
    bool m_PushPlayerWhenHit = true;
    int m_GemValue = 0;
    int m_SnowGlobeGemValue = 0;   // the value instead, for an enemy of the snow-globe sequence
    std::string m_GemKillCapID;
    int m_GemKillCap = -1;
    int m_SpawnValue = 1;
    int m_OverrideRelicChance = -1;
    bool m_AllowBombCurse = true;
    bool m_Flippable = false;
    engine::SceneObject* m_FlippableObject = nullptr;
    engine::Vec2 m_PositionOffset;
    bool m_WorksInAmbush = true;
    bool m_NeverWorksInAmbush = false;
    bool m_Invincible = false;
    bool m_PreventKillOnBossDeath = false;
    bool m_ImmuneToKillAll = false;
    bool m_Harmless = false;
    float m_DestroyPastOffscreenDistance = -1.0f;
    bool m_Boppable = true;
    bool m_GetsHurtWhenBopped = true;
    // May become zirovemare-strong (dealing 1000) under the enemy-damage difficulty rule.
    bool m_AllowZirovemareStrong = false;
    bool m_IsZirovemareStrong = false;
    bool IsZirovemareStrong() const { return m_IsZirovemareStrong; }
    int m_ZirovemareStrongTimer = 0;   // steps into the 60-step red glow
    // The glow's strength k steps into its cycle.
    static float ZirovemareGlowIntensity(int k);
    bool m_HurtsPlayerWhenBopped = false;
    bool m_PreventDeath = false;
    bool m_StopsPlayerDownwardsDigMoveWhenHittingEnemy = true;
    bool m_AllowPlayerDigMoveWhenBeingHit = true;
    bool m_IsGrub = false;   // set by the grub's behaviour: the hero's side swing passes through it
    bool m_DoDamageInstantKillCallsTakeHit = false;
    float m_ReactTopDist = 0.0f;
    float m_ReactBottomDist = 0.0f;
    float m_ReactFrontDist = 0.0f;
    float m_ReactBackDist = 0.0f;
    engine::Vec2 m_ElectrocuteHitboxSize{7.0f, 10.0f};
    float m_BodBufferTime = 0.22f;
    bool m_CheckBopValidityAtTheEndOfBuffer = false;
    std::string m_DeadAnimName = "dead";
    std::string m_HurtAnimName = "hurt";
    std::string m_BoppedAnimName = "bopped";
    std::string m_StartDeadAnimSoundName;
    std::string m_DeadSoundName = "enemy_killed";
    std::string m_HitSoundName = "enemy_hit";
    int m_HitSoundPriority = 128;
    std::string m_BoppedSoundName = "enemy_bopped";
    int m_BoppedSoundPriority = 128;
    bool m_DestroyOnDeath = true;
    bool m_UseBoppedState = true;
    bool m_DieAtTheEndOfDeathAnim = false;
    bool m_PreventBeingHitWhenFlashing = false;
    int m_HitTime = 23;
    engine::Vec2 m_CenterOffset;
    // Where the dark magic hoop aims instead of the centre (none: the centre).
    engine::Handle<engine::SceneObject> m_DarkMagicHoopTargetOverride;
    // The fulton device's lift: whether this enemy may be carried off, the pose it shows (a clip of
    // its animator or of the library), where the lift starts and how far the figure hangs below it.
    bool m_IsLiftableByFultonDevice = false;
    std::string m_LiftedByFultonDeviceAnimation;
    engine::Vec2 m_LiftedByFultonDeviceOffset;
    float m_LiftedByFultonDeviceDistanceToBottom = 16.0f;

    // ILiftableByFultonDevice. Without a lifted pose the enemy is not liftable (said once per enemy
    // kind).
    bool IsLiftableByFultonDevice() const override;
    void FultonDeviceRemove() override { RemoveSafely(); }
    Animated::ANIMATION GetFultonDeviceAnimation() const override;
    engine::Vec2 GetFultonLiftPosition() const override { return GetObject().Position2D() + m_LiftedByFultonDeviceOffset; }
    bool GetFultonLiftGoingRight() const override { return m_GoingRight; }
    float GetFultonLiftDistanceToBottom() const override { return m_LiftedByFultonDeviceDistanceToBottom; }
    float m_HalfWidth = 0.0f;
    std::string m_EffectOnDeath = "death puff";
    int m_EffectOnDeathIndex = 0;
    std::string m_EffectOnHit = "dust puff";
    int m_EffectOnHitIndex = 0;
    std::string m_EffectOnVazoviHit = "smack effect";
    std::string m_EffectOnBop = "bop";
    engine::Color m_HitColorEffect{1.0f, 0.0f, 0.0f, 1.0f};   // the death flash of some behaviours

    // Event lists bound by behaviours.
    engine::EventListOf<Level*> m_InitEvent;
    TakeHitEvent m_TakeHitEvent;
    engine::EventList m_PhysicsUpdate;
    // Electrocution and freeze handlers: behaviours start and end those states their own way.
    engine::EventList m_ElectrocuteEvent;
    engine::EventList m_EndElectrocuteEvent;
    bool m_HasFreezeEvent = false;   // the freeze lists stand in for the level's deactivate and reactivate
    engine::EventList m_FreezeEvent;
    engine::EventList m_EndFreezeEvent;
    // What the hero's contacts read of this enemy.
    EnemyContact m_Contact{*this};
    DeathEvent m_DieEvent;

    // Run-time state.
    int m_Id = 0;
    bool m_GoingRight = true;
    int m_Rotation = 0;
    bool m_Inactive = false;
    float inactiveTimer = 0.0f;
    HOR_DIRECTION m_PushedDirection = HOR_DIRECTION::NONE;
    bool m_IsDead = false;
    int m_DestroyTimer = 0;
    Player* m_LastPlayerHitting = nullptr;
    Player* m_NearestPlayerBacking = nullptr;
    bool m_WithinReactingZone = false;
    std::string m_EnemyLayer = "enemy";
    bool m_HasNewSetup = false;
    Player* m_PlayerCausingDeath = nullptr;
    DoDamage* m_DoDamageCausingDeath = nullptr;
    engine::Vec3 m_LastPosition;
    engine::Vec2 m_CurrentPushedVelocity;
    // The enemy's teleportable, when its template gives it one (found at start).
    engine::Handle<Teleportable> m_Teleportable;
    engine::Color m_SpawnEffectCol = engine::Color::White();
    engine::MaterialPtr m_SaveNormalMaterial;
    int m_LogicDelayTimer = 0;
    int m_SpawnEffectHarmlessTimer = 0;
    int m_Feat_Entrapment_GraceTimer = 0;
    bool m_HasAppliedHPMultiplier = false;
    bool m_HasEncounteredEnemy = false;
    int m_EncounterDetectTime = 0;
    bool m_HasBeenHitInThisFrame = false;
    // The latest hit that got as far as building its record; none before the first.
    bool m_HasHitData = false;
    // Whether the attempt now being processed built its own record (a refused attempt does not).
    bool m_HitDataBuiltThisAttempt = false;
    TakeHitData data;
    std::map<uint64_t, int> m_TimesLastDealtDamageByDoDamage;   // by source instance id
    bool m_BopBufferWillHit = false;
    engine::RoutineHandle m_BopBufferCor;
    Player* m_BopBufferPlayer = nullptr;
    engine::Collider* m_BopBufferCollider = nullptr;

    // Properties with their own storage.
    bool CollideWithPlayerWhenFlashing = false;
    PUSH_TPE m_PushType = PUSH_TPE::NORMAL;
    float StartingHealth = 0.0f;
    float HealthWithoutZirovemare = 0.0f;
    float ZirovemareAddedHealth = 0.0f;
    bool m_IsHidden = false;
    bool m_IsAttackableByFamiliars = true;
    int DelayedGemsSpawn = 0;
    bool m_Hittable = true;
    std::vector<engine::Collider*> m_LastContactedColliders;
    bool IsSpawnedDuringSnowGlobe = false;
    bool PlayFreezeEffects = true;
    engine::RoutineHandle m_FreezeRoutine;
    bool m_SaveAnimatedWasStopped = false;
    bool Frozen() const { return static_cast<bool>(m_FreezeRoutine); }

    // The electrocuted enemies counted for the SHOCKING feat: each enabled enemy in ELECTROCUTED
    // adds itself when the event is raised.
    static inline int m_Feat_Shocking_NumCurrentlyElectrocutedEnemies = 0;
    static engine::EventList& FeatShockingGetElectrocutedEnemiesEvent();
    static constexpr std::string_view kShockingFeat = "SHOCKING";
    static constexpr int kElectrocutedFrames = 64;
    static constexpr float kElectrocuteFinishDamage = 1000.0f;
    static constexpr int kFreezeFrames = 200;
    static constexpr int kShortFreezeFrames = 50;   // bosses and a few big characters
    bool m_ShortFreeze = false;                       // a boss's partner: frozen no longer than its boss
    static constexpr int kFreezeFlickerFrames = 40;

    // Set-up and health.
    void Init(Level* level, bool worksInAmbush);
    void ApplyHPMultiplierCurse(float multiplier);
    int DamageDealtToPlayer() const;
    static bool ShouldDealDamageToPlayer(const Enemy* enemy);
    Player* NearestPlayer();
    void Flip(bool right);
    bool WorksInAmbushValue() const { return m_WorksInAmbush; }
    bool IsDead() const { return m_IsDead; }
    void SetLongKnockBack() override { m_PushType = PUSH_TPE::LONG; }
    void AddAdditionalSpriteRenderer(engine::SpriteRenderer* renderer);

    // Hit pipeline.
    bool TakeHit(bool bopped, float damage, Projectile* projectile, Player* playerHitting, bool shielded,
                 bool isFromPlayer, bool isWind, DoDamage* doDamage, engine::SceneObject* targetObject);
    void ProcessTrigger2D(engine::Collider& col);
    void CheckDoDamage(engine::Collider& col, bool shieldedCollider);
    std::vector<engine::Collider*> ContactColliders(const engine::Collider& col);
    bool IsThisColliderProtected(const engine::Collider& col);
    bool CheckBopBuffer(Player* player, engine::Collider* enemyCollider);
    void BopHit(Player* player, engine::Collider* col);
    // The gilded mail's sparkle where a hit or bop of its wearer lands: five pooled particles of
    // random variants within 24 units on each axis of at.
    static void PoolGildedMailParticles(engine::Vec3 at);
    // At the end of the bop buffer: the hero still bops (and, when asked, still touches the collider).
    bool BufferedBopStillLands() const;
    void EnterPushedState();
    void LeavePushedState(bool checkForEnemyDeath);
    void ApplyDeathAfterPushedState();
    void SetPushableByWind(bool pushable, bool checkForEnemyDeath);
    void SetNoKnockback(bool checkForEnemyDeath);

    // Status effects.
    void SetTintEffect(engine::Color colour, float intensity);
    void StartHitFlash();
    // Shows this enemy's health on the boss bar (whole half pips; an empty bar below 0).
    void UpdateBossHealthBar() const;
    void SetHitFlashFhase(int frame);
    void EndHitFlash();
    bool HasHitEffect() const;
    bool HasJustBeenHit() const;
    void GetSpawned(int logicDelayTime) override;
    void InitForSnowGlobe(int logicDelayTime);
    void Electrocute();
    bool HasElectrocuteEvents() const;
    void CheckForWaterElectrocution();
    void Freeze();
    void Unfreeze();
    // The freeze's length: short for bosses, the hive boss's companion and a few big characters.
    int FreezeFrames() const;

    // Death and drops.
    void Die(bool bopped, Player* playerCausingDeath, DoDamage* doDamage, bool forceSpawningGems);
    // A kill by a relic's damage joins the hero's relic kills, toward the USERELICS feat.
    static void CountRelicKill(const DoDamage* doDamage);
    using SpawnItemsCondition = bool (*)(Level& level, int xT, int yT);
    bool CanSpawnItems(SpawnItemsCondition condition) const;
    void SpawnGems(HOR_DIRECTION direction);
    // The hero's bomb curse: a roll for a bomb from the body, continuing a chain at chainNumber.
    void ProcessBombCurse(Player* player, int chainNumber);
    static constexpr std::string_view kBombCurseSound = "player_buff_bomb_curse";
    void PlayDeadAnim();
    static bool GemTest(Level& level, int xT, int yT);
    static bool BombTest(Level& level, int xT, int yT);
    static bool KeyTest(Level& level, int xT, int yT);

    // Step and life cycle.
    void Reset();
    void Deactivate();
    void Reactivate(int enemyLogicDelay);
    void RemoveSafely() override;
    void CheckForAmbushDoorToOpen();
    void DetectEnemyEncounter();
    // The step's body (the engine calls it every fixed step while active).
    void Step();

    // ILevelEnemy
    int SpawnValue() const override { return m_SpawnValue; }
    engine::Vec2 PositionOffset() const override { return m_PositionOffset; }
    bool Flippable() const override { return m_Flippable; }
    bool IsBoss() const override { return m_IsBoss; }
    bool IsBlackZiroveBoss() const override { return m_IsBoss && m_IsBlackZiroveBoss; }
    void Init(Level& level) override { Init(&level, true); }
    void Flip() override { Flip(!m_GoingRight); }
    void SetRotation(int rotation) override { m_Rotation = rotation; }

    // IDigEnemy: what the hero's swing reads of the enemy it strikes.
    float HalfWidth() const override { return m_HalfWidth; }
    bool IsGrub() const override { return m_IsGrub; }
    bool StopsPlayerDownwardsDigMoveWhenHittingEnemy() const override { return m_StopsPlayerDownwardsDigMoveWhenHittingEnemy; }
    bool PushPlayerWhenHit() const override { return m_PushPlayerWhenHit; }
    bool AllowPlayerDigMoveWhenBeingHit() const override { return m_AllowPlayerDigMoveWhenBeingHit; }

    // IFamiliarTarget: aimed at its centre, or at the override point when it has one.
    engine::Vec3 GetOffsetForFamiliar(int familiarType, int familiarFacing) const override;
    engine::SceneObject* FamiliarGetTransform() const override;
    std::string FamiliarGetSortingLayerName() const override;
    int FamiliarGetSortingOrder() const override;
    int FamiliarGetFacing() const override { return m_GoingRight ? 1 : -1; }
    bool FamiliarCanTarget(bool isAttack) const override;
    engine::SceneObject* FamiliarGetRideTransform() const override { return m_FamiliarRideTransform; }
    // Template data: where familiars aim and ride, when not the enemy itself.
    engine::SceneObject* m_OverrideFamiliarTransform = nullptr;
    engine::SceneObject* m_FamiliarRideTransform = nullptr;

    // IStageEnemy
    engine::Component& EnemyComponent() override { return *this; }
    Level* OwnLevel() const override { return m_Level; }
    // The level it wandered into (its MoveAcrossLevels), else its own.
    Level* CurrentLevel() const override;
    bool IsHidden() const override { return m_IsHidden; }
    bool IsImmuneToKillAll() const override { return m_ImmuneToKillAll; }
    bool WorksInAmbush() const override { return m_WorksInAmbush; }
    engine::Vec2 CenterOffset() const override { return m_CenterOffset; }
    void SetKnockbackValueOnDeath(float value) override { m_KnockbackValueOnDeath = value; }
    void TakeSweepHit(float damage, bool isFromPlayer) override;

    // ILevelEnemy: a worm behaviour beside the enemy takes the level's path points.
    IPathFollower* Worm() override;
    void InitWorm(float x, float y, std::string_view name) override;

    // IResetTarget: the level's reset, deactivation and reactivation reach the enemy here.
    void ResetFromLevel() override { Reset(); }
    void DeactivateFromLevel() override { Deactivate(); }
    void ReactivateFromLevel(int enemyLogicDelay) override { Reactivate(enemyLogicDelay); }

    // IAmbushEnemy: what the level's ambush does with the enemy when it starts.
    void ResetForAmbush() override { Reset(); }
    bool HiddenInsideWall() const override;
    engine::SceneObject& AmbushObject() override { return GetObject(); }
    bool AppearsWithoutEffect() const override;
    engine::Vec2 AmbushCenterOffset() const override { return m_CenterOffset; }
    // An ambush enemy of a room whose ambush has not started sleeps until the ambush brings it.
    bool WaitsForAmbush() const;

    // Pushed-state detail, for tests and behaviours.
    bool IsPushed() const;
    int StateTimer(int state) const;

    engine::Vec3 Centre() const;
    bool StandsOnSpikes(const GroundDetection& ground) const;
    // The fishing rod's hook touched this enemy: true when that is all that happens (a fish out of
    // view, or one the rod took as food); false when it takes the hook's ordinary hit.
    bool HookedByFishingRod(DoDamage& hook);

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { Step(); }
    void OnDestroy() override;

public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    void PushStep();
    void HitFlashStep();
    void SpawnEffectStep();
    void ElectrocutionEndStep();
    engine::Routine FreezeCor();
    void PutMaterial(const engine::MaterialPtr& material);
    uint64_t m_ShockingListener = 0;
    void PlayIfHas(const std::string& animation);
    void PlaySound(std::string_view name, float volume, int priority) const;
    void PoolEffect(std::string_view name, int variant, engine::Vec3 position) const;
    void HitPuffs(int variant) const;
    template <class Fn>
    void ForEachRenderer(Fn&& fn);
    void MoveToLayer(std::string_view layer);
    engine::Vec3 RotatedCentreOffset(engine::Vec2 offset) const;
    Level* DropLevel() const;
};
