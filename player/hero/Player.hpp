#pragma once
// The hero, Delvar: movement and physics state, animation state, the attack table, buff and move
// flags, and the static events other folders listen to. One hero lives for the program run.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Query.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/Hook.hpp"
#include "player/input/PlayerInput.hpp"
#include "player/hero/looks/ChestBigGemExtraAnimation.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/input/PlayerInputHandlers.hpp"

namespace engine {
class Collider;
class Material;
class Rigidbody;
struct Collision;
}
class Animated;
class BigShell;
class CrushDetection;
class IDigDestructible;
class IDamageSource;
class IDigEnemy;
class ITerrainLevel;
class PlayerDeathSequence;
class PlayerReviveEffects;
class GroundDetection;
class FlameJumpPlayerEffects;
class FlappingOwl;
class IDamageSource;
class MultiplayerOnScreenHandler;
class PlayerSorting;
class SpikeCollisions;
class Teleportable;

class Player : public engine::Component, public IPlayerInputHandlers, public IHeroLink {
public:
    // Unique states.
    static constexpr int DEFAULT = 0, DIG = 2, SPECIAL_SLAM = 4, RELIC = 5, SHRINK = 6, ARMADILLO = 7,
                         RISING_DAGGER = 8, FLARE_RAZER = 9;
    // Additive states.
    static constexpr int AIR = 100, BOP = 101, INVINCIBLE = 102, PUSHED = 103, DEAD = 104, SMALL = 105,
                         CHEST_COLLECT = 106, ADJUST_POS_FOR_BOSS_ROOM = 107, LAVA_HIT = 108, INSIDE_CELL = 109,
                         INSIDE_CELL_HURT = 110, ELECTROCUTED_HIT = 111, INSTANT_KNOCKBACK = 112,
                         INSIDE_COFFER = 114, GLIDE_CLOUD = 115, DYNAMO_GREAVES_SPEED_BOOST = 116,
                         DYNAMO_GAUNTLETS_CHARGE = 117, PHASING = 118;
    static constexpr float NORMAL_GRAVITY_SCALE = 120.0f;
    static constexpr std::string_view IDLE = "idle";
    static constexpr std::string_view kTemplateName = "Player";
    static constexpr std::string_view kManualDownthrustKey = "manual downthrust";
    static constexpr std::string_view kPlayerInputLock = "player input";
    static constexpr std::string_view kAutoWalkLock = "auto walk";
    static constexpr std::string_view kTunnelLock = "tunnel";

    enum class ArmourType : int32_t {
        ARMOUR_STALWART_PLATE = 0, ARMOUR_FINAL_GUARD = 1, ARMOUR_CHANCE_SUIT = 2, ARMOUR_COMBO_CUIRASS = 3,
        ARMOUR_CONJURERS_COAT = 4, ARMOUR_GILDED_MAIL = 5, ARMOUR_GILDED_MAIL_OFF = 6, ARMOUR_WACKY_MOBILITY = 7,
        ARMOUR_ORNATE_PLATE = 8, ARMOUR_RANDOM = 9, ARMOUR_REGIMENTED_ARMOUR = 10, ARMOUR_BLACK_ZIROVE = 11,
    };
    enum class DIRECTION : int32_t { LEFT = 0, RIGHT = 1, DOWN = 2 };
    enum class REVIVE_EFFECT_TYPE : int32_t { NONE = 0, PHOENIX = 1, GENIE = 2 };
    enum class CollectTreasureType : int32_t {
        RANDOM = 0, GEM = 1, KEY = 2, EGG = 3, RELIC = 4, BUFF = 5, FOLLOW_BOMB = 6, SKELETON_KEY = 7,
        NPC_GEM = 8, TEMP_HEART_CONTAINER = 9, MAX_MAGIC_CONTAINER = 10,
    };

    struct ATTACK {
        std::string animName;
        int hitTime = 0;
        int hitDuration = 0;
        int minAttackFrames = 0;
        engine::Vec3 extensionColliderPos;
        engine::Vec3 extensionEffectPos;
        bool m_HasDug = false;
        bool m_DynamoGauntletCharged = false;
        bool m_HasBeenInTheAir = false;
        bool isChargeAttack = false;
    };
    struct SpritePositionLerp {
        engine::Vec2 positionLast;
        bool spriteHasOffset = false;
    };

    // The hero's own attack table, in order.
    static std::vector<ATTACK> DefaultAttacks();
    // Registers the "Player" template (body, colliders, detectors, sprite child, animations).
    static void RegisterTemplate();

    // Static events.
    static inline engine::Event<> OnDigEvent;
    static inline engine::Event<> OnJumpEvent;
    static inline engine::Event<> OnInteractionTriggerEvent;
    static inline engine::Event<> OnFeatUntouchedOnPlayerTakeDamage;
    // Raised when the "Player" template has built a hero, for later folders to add their parts.
    static inline engine::Event<Player&> OnHeroBuilt;
    static inline int m_SoundCounter = 0;
    static inline bool InstantAirDigForTesting = false;
    static bool ManualDownthrust() { return s_ManualDownthrust; }
    static void SetManualDownthrust(bool on);

    // Movement tuning (units per second; acceleration per step).
    float m_Speed = 120.0f;
    float m_MaxFallSpeed = 250.0f;
    bool m_AutoStep = true;
    float m_Acceleration = 12.0f;
    float m_PushedFactor = 0.16f;
    float m_JumpForce = 428.0f;
    float m_VariableJumpVel = 333.6f;
    float m_BuffJumpMultiplier = 1.0f;
    bool m_CanAttackWhenPushed = true;
    float m_SlowMovingFactor = 0.15f;
    float m_SteerScale = 1.0f;
    float m_SteerScale_last = 1.0f;
    float m_DefaultWaterSpeed = 0.0f;

    // Movement state.
    bool m_GoingRight = true;
    float m_CurrentSidewayVelocity = 0.0f;
    float m_X_velocity_last = 0.0f;
    float m_Y_velocity_last = 0.0f;
    float y_last = 0.0f;
    engine::Vec2 m_PositionLast;
    engine::Vec2 m_AvergagePositionMove;
    int m_BouncedTimer = 0;
    PlayerInput::HOR_DIRECTION m_PushedDirection = PlayerInput::HOR_DIRECTION::NONE;
    bool m_PushedByWind = false;
    bool m_AutoStepping = false;
    int m_LastAutoStepTimer = 0;
    bool m_Headed = false;
    bool m_Headed_last = false;
    bool m_HasNudgedTop = false;
    bool m_HasTouchedGround = false;
    bool m_HoverDig = false;
    int m_NotBeingCrushedTimer = 1000;
    int StopFallingWhenHittingSecretTimer = 0;
    bool m_CameraPanningMovement = false;
    bool InTunnelTransition = false;
    engine::Handle<BigShell> m_BigShell;   // the big shell the hero rides inside, if any
    // The owl that carries the hero in the genie arena: on the hero's template, switched off elsewhere.
    engine::Handle<FlappingOwl> m_FlappingOwl;

    // Jump state.
    bool m_VariableJump = true;
    bool m_HasLetGoJumpButton = true;
    bool m_HasJumpedBeforeAir = false;
    int m_EarlyJumpBufferTimer = 0;
    bool m_WillBufferJump = false;
    int m_AirFloatAvailableTime = 0;
    int m_JumpsThisRun = 0;
    int m_BopsThisRun = 0;
    int ConsecutiveBops = 0;
    int m_BopAttacksBeforeLanding = 0;
    int m_BopAttacksForDynamoGauntlets = 0;
    int m_BopAttacksForDynamoGreaves = 0;
    int BopAttacksCausingDeathBeforeLanding = 0;
    int m_DisableBopTimer = 0;
    bool m_Downthrusting = false;
    std::function<void()> m_LandingCallback;
    bool m_WillPlayDropLandAnim = true;
    bool m_LandingProjectileWillSpawn = false;

    // Dig and attack state.
    std::vector<ATTACK> m_Attacks = DefaultAttacks();
    std::map<std::string, ATTACK, std::less<>> m_AttackDictionary;
    ATTACK m_CurrentAttack;
    bool m_DownToDigDown = false;
    int m_NoDigTimer = 100;
    int m_DigBufferTimer = 0;
    int m_CrumbleBufferTimer = 0;
    int m_PrepareDigDownTimer = 0;
    int m_ToeTimer = 0;
    bool m_SideWayDiggingInThisMove = false;
    bool m_SideWayAttackInThisMove = false;
    bool m_AttackCharged = false;
    bool m_AttackCharging = false;
    bool m_NoVazovi = false;
    int m_UsedFallingDirtWreckerTimer = 1000;
    int m_ConsequetiveFallingDirtWreckerDigs = 0;

    // Harm and life.
    int m_InvincibleTimer = 0;
    bool m_InvincibleFlash = true;
    bool m_WillDie = false;
    int m_TimeSinceWillDie = 0;
    int m_TimeSinceLastTeleport = 100;
    // The hero's own teleportable (on its object; set by its template).
    Teleportable* m_Teleportable = nullptr;
    bool m_IsSmall = false;
    int m_ShrunkTimer = 0;

    // Buffs, moves and armour (switched by the item effects).
    bool BUFF_SPEED_BOOTS = false;
    bool BUFF_DYNAMO_GREAVES = false;
    bool BUFF_DYNAMO_GAUNTLETS = false;
    bool BUFF_HEADBUTT = false;
    bool BUFF_WATER_PROJECTILE = false;
    bool SPECIAL_MOVE_SUPER_DOWNTHRUST = false;
    bool SPECIAL_MOVE_AIR_ATTACK_GLIDE = false;
    bool BUFF_BREAK_HARD_DIRT = false;
    ArmourType CurrentArmourType = ArmourType::ARMOUR_STALWART_PLATE;
    bool BUFF_CHAIN_EXPLODE() const { return m_BuffChainExplode; }
    void SetBUFF_CHAIN_EXPLODE(bool on);
    int KillsWithoutChainExplode() const { return killsWithoutChainExplode; }
    void SetKillsWithoutChainExplode(int kills) { killsWithoutChainExplode = kills < 0 ? 0 : kills; }
    bool BUFF_JUMPIN_FEATHER() const { return m_BuffJumpinFeather; }
    void SetBUFF_JUMPIN_FEATHER(bool on);

    // Interaction.
    bool m_WithinInteractableArea = false;
    // Set by the interaction that answers a swing; the area flag above is only as fresh as the
    // bubbles' last step, so a swing nothing answers still digs.
    bool m_SwingAnswered = false;
    bool m_InsideWarpDoor = false;
    bool m_shopping = false;
    bool WaitingForShopToOpen = false;
    bool m_CanCollect = true;
    SpritePositionLerp m_SpritePositionLerp;

    // Where the hero's sounds and camera shakes go (the sound service and the camera by default).
    struct Effects {
        std::function<void(std::string_view sound, float volume)> playSound;
        // Sounds at another pitch (falls back to playSound when empty).
        std::function<void(std::string_view sound, float volume, float pitch)> playSoundPitched;
        std::function<void(float x, float y)> shake;
        // The start-of-stage slam's slow vertical shake.
        std::function<void()> slamShake;
        // The camera's electric zap filter, for a number of steps.
        std::function<void(int frames)> zap;
    };
    Effects m_Effects = DefaultEffects();
    static Effects DefaultEffects();
    void PlaySoundPitched(std::string_view sound, float volume, float pitch) const;

    // ---------------------------------------------------------------- digging (PlayerDig.cpp)
    static constexpr int kHeroDigMinDustPuffs = 3;
    static constexpr std::string_view kDigSound = "player_dig_dirt";
    static constexpr int kNoRecordHitTime = -1000;   // a swing without a record never reaches its hit
    engine::Vec3 m_VazoviDigPos;
    bool m_HasCalledDigInThisAttack = false;
    bool m_DigginInLastMove = false;
    engine::Vec3 m_HoverDigPos;   // the hover mark: where a hover dig holds the hero
    bool m_SidewayDigBoost = false;
    bool m_MovingWithDigging = false;
    bool m_AttackFromBubbleFrog = false;
    bool m_HasSnappedToCeiling = false;
    bool m_HitHardDirtInThisAttack = false;
    int ConsecutiveDigs = 0;
    int ConsecutiveDigTimer = 0;
    bool SPECIAL_MOVE_ATTACK_WHIP = false;
    bool SPECIAL_MOVE_ATTACK_180_SLASH = false;
    bool SPECIAL_MOVE_AIR_SPIN_ATTACK = false;
    bool BUFF_VAZOVI_SWING = false;

    void LaunchDig(bool forced = false, bool secondSpinAttack = false);
    void ProcessDigBuffer();
    void ProcessAttackState();
    void SetCurrentAttack(std::string_view animName, bool allowChargeAirBoost);
    // True when dirt was dug.
    bool Dig(bool secondPass, bool secondPassForceMoveDown, bool secondPassWithMagicDirt, bool secondPassDigCeilingNudge,
             bool detectOnly);
    void PositionVazovi();
    engine::Vec3 DigMove(engine::Vec3 digMove);
    bool DigAutoStep(float xOffset);
    bool DigCeilingNudge(float xOffset);
    void DigEffects(DIRECTION dir, bool air, bool hitMagicDirt);
    void DigSFX();
    // Magic dirt met by a swing: the phasing form takes the hero through it.
    void StartPhasing(bool down);
    float ClampXMoveIntoPortal(float xMove, engine::Vec2 dir) const;
    void ResetDigFlags();
    void ResetDigBuffer() { m_DigBufferTimer = 0; }
    bool IsMovingWithDigging() const { return IsState(DIG) && m_MovingWithDigging; }
    bool IsPlayingAttack() const override { return IsState(DIG); }
    // The level the hero digs in: the stage's current level, else the built level around the hero.
    ITerrainLevel* DigLevel();
    // The dig box of the current swing and where it is centred (no dig: size 0).
    engine::Vec2 DigBoxSize() const;
    // The armadillo roll digs downward (else sideways).
    bool RollsDown() const;

    // ---------------------------------------------------------------- attacks and charge (PlayerAttack.cpp)
    static constexpr std::string_view kSideAttack = "vazovi side attack";
    static constexpr std::string_view kWhipAttack = "vazovi side attack whip";
    static constexpr std::string_view k180SlashAttack = "vazovi side attack 180 slash";
    static constexpr std::string_view kDownAttack = "vazovi down attack";
    static constexpr std::string_view kAirAttack = "vazovi air attack";
    static constexpr std::string_view kAirSideAttack = "vazovi air attack side";
    static constexpr std::string_view kBopAttack = "bop attack";
    // The sprite's child holding every hit object above.
    static constexpr std::string_view kAttackObjContainer = "attack objects";
    static constexpr float kSmallAttackScale = 0.6f;
    static constexpr std::string_view kSwingExtension = "vazovi swing extension";
    static constexpr int kChargeVisibleFrames = 4;
    static constexpr int kChargedFrames = 31;
    bool SPECIAL_MOVE_ATTACK_CHARGE = false;
    bool SPECIAL_MOVE_ATTACK_CHARGE_BOOMERANG = false;
    bool SPECIAL_MOVE_ATTACK_CHARGE_FLARE_RAZER = false;
    bool m_HasUsedPowerDig = false;
    // The drop-spark buff: a ground side swing at full health sends sparks a moment later.
    static constexpr double kDropSparkDelaySeconds = 0.15;
    static constexpr engine::Vec2 kDropSparkOffset{10.0f, -16.0f};
    void TrySpawnDropSparkForward();
    void TrySpawnDropSparkForwardAndBack();
    bool CanSpawnDropSpark() const;
    // One spark ahead of the hero, mirrored (travelling left) or not.
    void DoDropSpark(bool mirrored);
    // Swings waiting for their sparks: seconds left, and whether the set goes both ways.
    struct PendingDropSpark {
        double secondsLeft;
        bool forwardAndBack;
    };
    std::vector<PendingDropSpark> m_PendingDropSparks;
    void DropSparkStep();
    int m_AttackChargingTimer = 0;
    bool m_AttackChargeFlashing = false;
    std::vector<float> m_AttackBurstMove = {8.0f, 8.0f, 2.0f};
    int m_AttackBurstMoveTimer = 0;
    float BurstMoveSave = 0.0f;
    std::vector<engine::Handle<engine::SceneObject>> m_EnemiesBeingHit;
    std::vector<engine::Handle<engine::SceneObject>> m_DestructiblesBeingHit;
    // Debug switches of the session.
    static inline bool DEBUG_INSTANT_KILL = false;
    static inline bool DEBUG_NO_DAMAGE = false;

    void ActivateAttack();
    void DeactivateAttack(bool deactivateBopAttack, bool deactivateSpecialAttacks);
    engine::SceneObject* GetCurrentAttack() const;
    // Switches the bop hit box each step: live while the hero falls onto things shovel first.
    void UpdateHitBoxes();
    bool BopAttackShouldBeLive() const;
    // Airborne and free to strike: no hurt, shrink, lava throw, roll, dagger, coffer, death or flight.
    bool AirAttackConditionHolds() const;
    engine::SceneObject* HitObject(std::string_view name) const;
    void ChangeAttackToAirAttack();
    void ChangeAttackToDownAttack();
    void SlashSFX(std::string_view attackName, bool useVazoviSwingPlus);
    // The heavy swing's effect: made under the hero, playing the form that fits the swing.
    static constexpr std::string_view kSwingPlusEffect = "vazovi swing effect";
    engine::Handle<engine::SceneObject> m_VazoviSwingEffect;
    void TriggerForVazoviSwingPlusEffect();
    void ApplyAttackBurstMove();
    void VazoviHitEffect(engine::SceneObject* targetObject, IDigDestructible* destructible, IDigEnemy* enemy,
                         bool enemyHasDied);
    float DamageForEnemy() const;
    void ProcessAttackCharge();
    void StopCharge();
    static bool AnimHasCharge(std::string_view anim);
    void PowerDig();
    // The power dig's fall: digs its way down, and ends on ground it cannot dig.
    void SlamStep();
    void EndSlam();

    // ---------------------------------------------------------------- harm (PlayerHarm.cpp)
    static constexpr std::string_view kDeathLock = "player death";
    static constexpr std::string_view kHurtSound = "player_hurt";
    static constexpr int kHurtInvincibleFrames = 90;
    static constexpr int kFullHeal = 1000;
    static inline bool CHEAT_INMORTALMODE = false;
    int m_MashCounForFrozen = 0;
    engine::Vec3 m_FreezePosition;
    std::string m_ParticleEffectName;
    int m_ParticleEffectTimer = 0;
    float m_ParticleIntensity = 0.0f;   // the sprite's "_Intensity"
    engine::Color m_ParticleColor;      // the sprite's "_Color"
    bool m_LavaHitFalling = false;
    bool m_ZirovemareLavaParticles = false;
    bool WillJumpBackWithElectricityHit = false;

    // damage in half pips; doDamage may be none. True when the hit landed.
    bool GetHurt(engine::SceneObject* go, int damage, bool electrocuted, const IDamageSource* doDamage);
    bool CheckForHurtProtection(engine::SceneObject* go, int damage, bool electrocuted, const IDamageSource* doDamage);
    void ResetStatesWhenHurt();
    void ChangeHealth(int dif, bool updateBar, bool playHealingEffect, bool healingEffectsFamiliars, bool bypassShells,
                      bool bypassVeravas);
    void FullyHeal(bool updateBar, bool playHealingEffect, bool bypassShells, bool healingEffectsFamiliars)
    {
        ChangeHealth(kFullHeal, updateBar, playHealingEffect, healingEffectsFamiliars, bypassShells, false);
    }
    bool IsHealthFull() const;
    // The health bar's maximum (four pips without a bar).
    int MaxHealth() const;
    void SetInvincible(int timer, bool flash);
    void ApplyInvincibility(int timer, bool flash);
    void SetInvincibleSilent(int timer) { ApplyInvincibility(timer, false); }
    void EndOfInvincibility();
    bool IsInvincible() const { return IsState(INVINCIBLE); }
    void ParticleEffect(std::string_view particleName, int timer, engine::Color colour = {});
    // In INVINCIBLE: the curse tint of the harder invincibility and its end.
    void InvincibilityCurseStep();
    void ProcessParticleEffect();
    // Hands the tint colour and intensity to the sprite's material.
    void ApplyTint();
    // The lantern health toll's field (the dressing object of that name) or one of its parts.
    static bool IsInLanternField(const engine::SceneObject* go);
    void Freeze();
    void FreezeMash();
    void Unfreeze();
    void RemoveFreeze();
    bool Frozen() const { return static_cast<bool>(m_FreezeRoutine); }
    bool IsHurt() const { return GetCurrentAnimation() == "hurt"; }
    bool IsDead() const { return IsState(DEAD) || m_WillDie; }
    void CauldronDamageTest();
    // The physics step's share of harm: the shock's hold and release, the push, getting up after a
    // hurt, and the invincibility flash.
    void ElectrocutedStep();
    void PushedStep();
    void HurtRecoveryStep();
    void InvincibleFlashStep();

    // ---------------------------------------------------------------- death and revive (PlayerDeath.cpp)
    static constexpr std::string_view kDieSound = "player_die";
    int m_GenieRevivesLeft = 0;
    bool BUFF_VIAL_OF_REVIVAL = false;
    // Bags left for the next run; the money bag manager fills it in (none until then).
    static inline std::function<std::vector<int>()> CreateDeathBags;
    // Starts one pooled "death bag" with the hero's position and its value (the items folder's).
    static inline std::function<void(engine::SceneObject& bag, engine::Vec3 heroPosition, int value)> InitDeathBag;
    // The run statistics of a death: the gold in the run, then that less the bags left behind.
    static inline std::function<void(int goldOnDeath, int goldAfterBags)> ReportDeathStatistics;

    void Die();
    bool WillRevive(REVIVE_EFFECT_TYPE& reviveEffectType) const;
    // Answers the gems the bags carry.
    int SpawnDeathBags();
    void DieInTeleporter();
    // A running bop or dig streak counts for the move master when it ends.
    void ReportAndResetStreaks();
    void UseReviveEffect(REVIVE_EFFECT_TYPE reviveEffectType);
    void Revive(bool playHealingEffect);
    void ReviveOnBossDefeat();
    bool IsDeadAndWontRevive() const;
    bool IsDeadAndPreventingBossDeath() const;
    PlayerDeathSequence* DeathSequence() const;
    FlameJumpPlayerEffects* FlameJumpEffects() const { return m_FlameJumpEffects; }
    PlayerReviveEffects* ReviveEffects() const;

    // ---------------------------------------------------------------- relics (PlayerRelics.cpp)
    static constexpr std::string_view kRisingDaggerAttack = "rising dagger attack";
    static constexpr std::string_view kGrimeyAttack = "grimey attack";
    static constexpr std::string_view kHeadbuttAttack = "headbutt attack";
    static constexpr std::string_view kWarHornLock = "war horn";
    static constexpr std::string_view kFishingRodLock = "fishing rod";
    static constexpr std::string_view kFishingRodRelic = "FISHING_ROD";
    static constexpr std::string_view kFireRodLvl99Relic = "FIRE_ROD_LVL_99";
    static constexpr std::string_view kWarHornRelic = "WAR_HORN";
    static constexpr std::string_view kRisingDaggerRelic = "RISING_DAGGER";
    // The relic objects the hero makes itself.
    static constexpr std::string_view kPetRockTemplate = "pet rock";
    static constexpr std::string_view kMobileGearTemplate = "mobile gear";
    static constexpr std::string_view kCofferTemplate = "coffer";
    static constexpr std::string_view kMagicScrewdriverTemplate = "magic screwdriver";
    static constexpr std::string_view kWarHornSwirlTemplate = "war horn swirl";
    static constexpr std::string_view kSmugglerSackTemplate = "smuggler sack";
    static constexpr std::string_view kGrimeyParticleTemplate = "grimey particle";
    static constexpr std::string_view kFlareRazerLandingTemplate = "flare razer landing";
    static constexpr std::string_view kFlareRazerLandingSmallTemplate = "flare razer landing small";
    static constexpr int kWarHornBufferFrames = 50;
    static constexpr int kWarHornEndStep = 40;
    static constexpr float kWarHornVolume = 0.8f;
    enum class RelicUse { REFUSED, FREE, PAID };

    bool BUFF_DOUBLE_WAND_PROJECTILES = false;
    // The other buff flags the item switch sets (the rules that read them live with their owners).
    bool BUFF_GLUBB_REPELLENT = false;
    bool BUFF_LOOKING_GLASS = false;
    bool BUFF_SUPER_KNOCKBACK = false;
    bool BUFF_HORSESHOE = false;
    bool BUFF_LUCKY_FOOD_CHARM = false;
    bool BUFF_FAMILIAR_LEVEL_UP = false;
    bool BUFF_LANTERN_GIFT = false;
    bool BUFF_BERSERKER = false;
    bool BUFF_GOLD_MAGNET = false;
    bool BUFF_DROP_SPARK = false;
    bool BUFF_LUCKY_MAGIC_VIAL = false;
    bool BUFF_EARTH_RING = false;
    bool BUFF_CHARM = false;
    bool BUFF_POTION_BOOST = false;
    bool BUFF_POP_ROCK = false;
    bool SPECIAL_MOVE_GLIDE_CLOUD = false;
    // Switches the flag an item gives (by the item's ID); false when no flag belongs to it.
    bool SetBuffFlag(std::string_view itemId, bool on);
    std::vector<engine::Handle<engine::SceneObject>> m_CurrentSpawnedItems;
    engine::Handle<engine::SceneObject> m_MobileGear;
    engine::Handle<engine::SceneObject> m_Coffer;
    engine::Handle<engine::SceneObject> m_SmugglerSack;
    engine::Handle<engine::SceneObject> m_WarHornSwirl;
    engine::Handle<engine::SceneObject> m_FlareRazerEffect;   // none until the hero's template gives one
    int WarHornEnemiesKilledInOne = 0;
    int m_EnemiesKilledWithRisingDagger = 0;

    // True when the relic was used (paid, or a free second horn).
    bool UseRelic();
    // What the relic of that ID starts (refused ones start nothing).
    RelicUse ActOnRelic(std::string_view id);
    void DestroyCurrentSpawnedItems();
    bool SpawnPetRock();
    bool SpawnMobileGear();
    bool SpawnCoffer();
    void SpawnMagicScrewdriver();
    void SpawnBubbleFrog();
    void StartGrimey();
    void ActivateGrimeyCollider();
    void SpawnGrimeyParticles();
    void BlowWarHorn();
    void StartWarHornSwirl();
    void EndWarHornSwirl();
    // How far the swirl's end probes move the hero up (down when negative).
    float WarHornProbePush() const;
    void OnWarHornHitEnemy(float enemyHealth);
    void StartRisingDagger();
    // The fixed step's dig along the dagger's path.
    void RisingDaggerDigStep(int32_t stageStep);
    void OnRisingDaggerHitEnemy(float enemyHealth);
    void ThrowBoomerang();
    // The thrown shovel is back: the hero has it again and the flying one goes.
    void CatchBoomerang();
    std::string m_VazoviBoomerang_prefab = "vazovi boomerang";
    std::string m_BKFireball_prefab = "black zirove fireball";
    engine::Handle<engine::SceneObject> m_Boomerang;
    // The water buff's drop.
    std::string m_WaterProjectile = "water projectile";
    void SpawnBKFireball(bool duringFlareRazer);
    void StartFlareRazer();
    void FlareRazerLand();
    void SpawnFlareRazerFlames();
    void InterruptFlareRazer(int newState);
    void GetInsideSmugglerBag();
    void StopArmadillo();
    // An offset forward of the hero (x mirrored when facing left).
    engine::Vec2 Forward(engine::Vec2 offset) const;

    // The world stands still while the hero opens a chest, shrinks or grows back; the hero's own
    // animator steps through it (the template links it to the hero's time-scale bypass).
    static constexpr std::string_view kDefaultFreeze = "default";

    // ---------------------------------------------------------------- treasure (PlayerTreasure.cpp)
    static constexpr std::string_view kBigGemChestTemplate = "chest big gem collect";
    CollectTreasureType m_CollectTreasureType = CollectTreasureType::RANDOM;
    int m_CollectTreasureNPCGemValueOverride = 0;
    engine::Handle<ChestBigGemExtraAnimation> m_MainChestItem;
    void CollectTreasure(CollectTreasureType type, bool rummage, bool goingRight);
    void CollectTreasureBigGem(bool rummage);
    // What a chest of that type holds (draws from the global generator as the roll does).
    static ChestBigGemExtraAnimation::TYPE ChooseChestItem(CollectTreasureType type, bool tutorialChunk);
    // The template of the held chest item of a type.
    static std::string_view HeldChestItemTemplate(ChestBigGemExtraAnimation::TYPE type);
    void SpawnAndHoldChestItem();
    void GiveMainChestItem(ChestBigGemExtraAnimation* item);
    void CollectTreasureEnd();
    void SetCollectTreasureNPCGemValue(int value) { m_CollectTreasureNPCGemValueOverride = value; }
    // The index of the item the hard mode takes among count items; -1 (and no draw) for none.
    static int ChooseItemToLose(int count);
    // The hard mode takes one of these temporary items at random (nothing, and no draw, from none).
    void LoseItemForZirovemare(const std::vector<std::string>& itemsToLose);
    static constexpr std::string_view kLostItemTemplate = "Zirovemare_lost_item";
    // A notice of the item on the heads-up display.
    void OpenNotificationUI(const std::string& itemId, IHeroHudLink::NotificationSize size);

    // ---------------------------------------------------------------- armour and buff effects (PlayerArmourEffects.cpp)
    static constexpr std::string_view kDynamoGauntletEffectTemplate = "dynamo gauntlet effect";
    engine::Handle<engine::SceneObject> m_DynamoGauntletEffect;
    void DynamoEffect(bool right);
    void ProcessDynamoGreavesParticles();
    void GlideCloud();
    void StopGlideCloud();
    void StartArmadilloMove();
    bool ShouldUseOrnatePlateAnimations() const;

    // ---------------------------------------------------------------- shrink and regrow (PlayerShrink.cpp)
    static constexpr int kShrunkFrames = 650;
    static constexpr int kRegrowRetryFrames = 90;
    bool m_Sacrifice = false;
    void Shrink();
    void FinishShrink();
    void SetSmall(bool small);
    bool IsAllowedToRegrow() const;
    void ReGrow();
    void FinishReGrow();
    // The physics step's count while small; true when the hero began to regrow (the step ends).
    bool ShrunkTimerStep();
    void SacrificeItem(bool active);
    void StartNewItemPrize();
    bool IsDoingItemPrize() const { return GetCurrentAnimation().rfind("item prize", 0) == 0; }
    void EndNewItemPrize();

    // ---------------------------------------------------------------- step side effects (PlayerSteps.cpp)
    static constexpr int kLookHoldFrames = 45;
    static constexpr float kLookShift = 6.0f;
    bool m_PlayingRelicDudAnimation = false;
    int m_WarhornBufferTimer = 0;
    bool m_VirtualButtonUp_last = false;
    bool m_VirtualButtonDown_last = false;
    int m_HoldingForCameraTimer = 0;
    int m_LastBuffWaterProjectileUseTime = -1000;
    bool m_HasUsedBKFireball = false;
    bool BUFF_DIRTWRECKER = false;
    bool UseGenieCursedDirtWrecker = false;
    bool UseGenieCursedChainExplode = false;

    bool CanUseSuperDownthrust() const;
    bool CanUseGlideCloud() const;
    void UpdateVirtualButtons();
    void EndRisingDagger();
    void StartPetOwl();
    // An air swing that meets the ground carries on as a ground swing at the same frame.
    void AirAttackTouchingGround();
    // The grounded step's share: the automatic bop on sand blocks, the bop streak, looking up and down.
    void GroundedSideEffects(bool groundedLast);
    void AirborneSideEffects();
    // The effects of a landing (water, dust, sound) and the water projectiles.
    void LandingEffects(int airTimer);
    void DirtWreckerStep();
    void WaterAndMudScan();
    void LavaHitPuffs();

    // Links (found on creation).
    engine::Rigidbody* Body() const { return m_Body; }
    PlayerInput* Input() const { return m_Input.Get(); }
    Animated* Anim() const { return m_Anim; }
    GroundDetection* Ground() const { return m_GroundDetection; }
    engine::SceneObject* SpriteObject() const { return m_SpriteObject; }

    // The plain name of the animation that plays (size prefix and variant suffixes removed).
    std::string GetCurrentAnimation() const;
    // The raw name.
    std::string RawAnimation() const;
    bool IsplayingIdleAnim() const { return GetCurrentAnimation().rfind("idle", 0) == 0; }
    void AddGroundCallback(std::function<void()> action);
    bool HasGroundCallback() const { return static_cast<bool>(m_LandingCallback); }
    bool IsState(int id) const;
    int StateTimer(int id) const;
    void SetState(int id, bool additive);
    void StopState(int id);
    bool IsGrounded() const;
    bool InputLive() const { return !m_Input || !m_Input->DisabledInput(); }

    // Animation.
    std::string PlayAnimation(std::string_view name, bool restart = false);
    void AnimationStep();

    // Movement.
    void PhysicsStep();
    float GetGlobalSteerScale() const;
    bool IsFacingDirection(PlayerInput::HOR_DIRECTION dir) const;
    void SetMaxFallingSpeed(float speed) { m_MaxFallSpeed = speed; }
    // Arriving beside a room for the other player: running, on the ground, out of the air.
    void SetRunningStateForSecondPlayerTransition();
    void Jump(bool forced = false, float jumpMultilpy = 1.0f, bool forceNonVariableJump = false);
    void ApplyVariableJump();
    void RefillAirFloatingTime();
    // Leaving the bubble frog's bubble: with jump a fixed jump at 1.1; the bubble left rises, or pops
    // at once for a reset.
    static constexpr std::string_view kBubbleFrogTemplate = "bubble frog";
    static constexpr std::string_view kBubbleFrogPopTemplate = "bubble frog pop";
    void JumpOutOfBubbleFrog(bool jump, bool popBubbleForResetOnly, bool createPopEffect);
    // A hit pops the bubble: the hero falls, invincible for a while.
    void PopBubbleFrog();
    bool BopJump(engine::SceneObject* targetObject, float bounceFactor);
    // Whether a direction is held and the state allows moving.
    bool MoveCondition() const;
    // The air-attack glide's puff: its template and where it appears (none unless the hero's template gives them).
    std::string m_AirGlideEffectTemplate;
    engine::Handle<engine::SceneObject> m_AirGlideEffectSpawn;

    // Input handlers.
    void ActionPressedDown() override;
    void ActionReleased() override {}
    void RelicPressedDown() override;
    void OnJumpInput() override;
    void DirectionUp() override;
    void DirectionDown() override;
    void DirectionLeft() override;
    void DirectionRight() override;
    bool VirtualUpUsable() const override { return m_VirtualButtonUp_last; }
    bool VirtualDownUsable() const override { return m_VirtualButtonDown_last; }
    bool IsAirborne() const override;
    bool IsFacingRight() const override { return m_GoingRight; }
    void DisablePlayerInput();
    void ReEnablePlayerInput();
    void AutoWalkRight();
    void AutoWalkLeft();
    void StopAutoWalk();

    // Resets.
    void ResetStates(bool playIdleAnimation, bool zeroVelocity, bool stopAirState, bool resetGravity,
                     bool deactivateAllAttacks = true, bool snapBoomerang = true, bool resetUniqueState = true,
                     bool destroyMobileGear = true, const std::vector<int>* additiveStatesDoNotReset = nullptr,
                     bool detachFromOwl = true);
    void ResetForStageTransition();
    void ResetForBossDeathStart();
    void ResetForInfoBubble();
    void ResetStatesToAllowLanding();
    // Ends the start-of-stage landing: releases "tunnel".
    void EndFirstLand();
    // The end of "sack land slam": the landing ends with the hero inside the smuggler's bag.
    void EndSackLandSlam();

    // IHeroLink
    engine::Vec2 Position() const override;
    engine::Vec2 Velocity() const override;
    void SetPositionY(float y) override;
    int UniqueState() const override;
    std::string_view AnimationName() const override;
    HorDirection HorizontalInput() const override;
    void ClearHorizontalInput() override;
    bool IsInputLocked() const override { return !InputLive(); }
    void SetCameraPanningMovement(bool active, float slowFactor, CameraPanningDirection direction) override;
    bool IsCameraPanningMovement() const override { return m_CameraPanningMovement; }
    float SlowMovingFactor() const override { return m_SlowMovingFactor; }
    void RepositionPlayerAtLevelEdge(ILevelLink& level, CameraPanningDirection edge, float margin) override;
    engine::SpriteRenderer* SpriteRenderer() const override;
    PlayerSortingLink* Sorting() const override;
    int TimeSinceMovingIntoPortal() const override;
    bool IsInsideCoffer() const override { return IsState(INSIDE_COFFER); }
    bool IsCarriedByFlappingOwl() const override;
    bool OwlHasFlapped() const override;
    std::optional<float> CofferMaxCameraY() const override;


    // ---------------------------------------------------------------- contacts, ground and landing
    // (PlayerContacts.cpp, PlayerAutoStep.cpp, PlayerCameraPan.cpp, PlayerLanding.cpp, PlayerOffScreen.cpp)
    static constexpr std::string_view kCameraPanLock = "camera pan";
    static constexpr std::string_view kPetOwlLock = "pet owl";
    // Steps a spawning secret's colliders stay harmless, counted from 0.
    static constexpr int kSecretWallGraceFrames = 27;

    // Buffs read by the contact rules.
    bool BUFF_IRON_BOOTS = false;
    bool BUFF_ICE_RING = false;
    bool BUFF_FIRE_RING = false;
    bool BUFF_LIGHTNING_RING = false;
    bool BUFF_BOMB_RING = false;
    bool BUFF_WIND_RING = false;
    // The ice ring is ready to swallow a hit (the ring's own state once the rings exist).
    bool iceRingReady = false;

    // Contacts
    std::vector<std::pair<engine::Handle<engine::SceneObject>, int>> invicibleFromSecretWall;
    engine::QueryFilter autoStepFilter;
    // Starts an inside-wall secret's grace: its contacts are ignored for the next 26 steps.
    void AddSecretWallGrace(engine::SceneObject& object);
    void ProcessOnCollision2D(const engine::Collision* col, engine::Collider* collider);
    void ProcessOnTrigger2D(engine::Collider& other);
    bool DoesTriggerCollideWithPlayer(const engine::Collider& contactCollider) const;
    // dir is a PlayerInput::HOR_DIRECTION value (1 left, 2 right).
    void SetKnockBack(int dir, bool pushedByWind);
    void InstantKnockBack(float value);
    void ChangeStatesForBounce(bool bounceUpward);
    void GiveAirBoost(float velocity_x, float velocity_y, int bouncedTimer, bool resetHoverDig);
    // The head-butt hit box struck an enemy (its object; none is ignored).
    void OnHeadButtEnemyEvent(engine::SceneObject* enemy);
    // A burst of pooled effects one after another, delaySeconds apart, each at a random point within
    // range of at (the head-butt's; the stage's own burst service does the same).
    static constexpr float kHeadButtBurstRise = 18.0f;
    static constexpr float kHeadButtBurstSpread = 20.0f;
    static constexpr float kHeadButtBurstDelay = 0.08f;
    static constexpr int kHeadDigBurst = 4;
    void SpawnParticleBurst(std::string_view name, engine::Vec2 at, int total, float range, float delaySeconds);
    bool ExtraWallCollisionResult(bool goingRight) const;
    void StepOffWallBesideMovingGround();
    SpikeCollisions* Spikes() const { return m_SpikeCollisions; }
    GroundDetection* PushDetection() const { return m_PushDetection; }
    CrushDetection* Crush() const { return m_CrushDetection; }
    engine::SceneObject* Colliders() const { return m_Colliders; }

    // A hit costs follow items: the inventory drops the last one (every one under the difficulty
    // feature), none when the hit came from a spore. Neutral: nothing is dropped.
    void DropFollowItemOnHit(engine::SceneObject* source = nullptr) { DropFollowItemsOnHit(source); }
    static inline Hook<void(engine::SceneObject* source)> DropFollowItemsOnHit{"Player.DropFollowItemsOnHit",
                                                                               LinkOwner::kItems};
    bool IsFrozen() const { return Frozen(); }
    // The object or one of its parents is a spore enemy (its hits spare the mail and follow items).
    static bool FromSporeEnemy(const engine::SceneObject* go);

    // Ground
    void UpdateGroundDetection();
    // Squeezed between solids, one moving in: in the castle, dirt hurts the hero and is dug away.
    void CrushStep();
    void SetWaterSpeed(float speed);
    void ResetWaterSpeed();

    // Auto-step, nudges and sideways velocity
    engine::RoutineHandle DoAutoMoveUpCoroutine;
    bool m_AutoMoveUpRunning = false;
    bool m_HasUsedHeadButt = false;
    bool WIND = false;
    engine::Vec3 m_WindPosition;
    float m_WindFactor = 0.0f;
    void CheckForAutoStep(bool right);
    void AutoMoveUp(bool right, float height);
    bool CheckForHeaded();
    bool CheckForTopNudge();
    void ReduceSidewayVelocity();
    engine::Vec2 GetWindForce() const;
    void SetWind(bool active, engine::Vec3 position, float factor);
    bool ShouldPlayerKeepSkidding() const;
    bool PlayerOrientationMatchesVelocity() const;
    void Flip(bool right) { m_GoingRight = right; }
    void FlipImmediate(bool right);
    void ProcessSpeedBootsParticles();
    void UpdateRunAnimationSpeed(bool ornatePlate);
    static float ChangeVelocityTowardsTarget(int dir, float currentVel, float target, float accBelow, float accAbove);

    // Camera pans
    CameraPanningDirection m_CameraTransitionMoveDirection = CameraPanningDirection::DOWN;
    float m_VerticalSpeedCamPan_save = 0.0f;
    void DetectCameraTransitionTrigger();
    void AdvanceCameraPanningMovement(float deltaSeconds);
    void CameraPanningAnimation();

    // Landing
    bool m_FallingInSmugglerSack = false;
    void PlayStartLandSlam();
    // The start-of-stage landing animation, in the order of its cases.
    std::string_view ChooseStartLanding(bool vault, bool zirovemareTakesItems) const;
    void PlayLandingEffect();
    void SlideUIAfterLanding();
    void ResetCameraFromFirstLand();
    void ResumeControlFromFallingTowerOfDusk();
    void StartBossDefeatFall();
    void StartBossDefeatLandSlam();
    void EndBossDefeatLandSlam();
    void StartPetAnim();
    void EndPetOwl();
    void SpawnLandingDust(float x, float y, float z);
    // The stage-name banner's text for a theme name and stage (empty for none).
    static std::string StageNameText(std::string_view themeName, int stage, std::string_view language, bool numeralless);
    // The banner of the start slam: none in a vault; a relic well's challenge, a bonus well's title,
    // else the theme's name and numeral. wellType is a WellType value; relicItemId may be empty.
    struct StageBanner {
        bool shown = false;
        std::string text;
        float delaySeconds = 0.0f;
        int style = 0;   // IHeroHudLink::BannerStyle
        bool showsPotion = false;
    };
    static StageBanner ChooseStageBanner(int wellType, std::string_view relicItemId, bool vault, ThemeId theme,
                                         std::string_view themeName, int stage, std::string_view language);

    // Off-screen control, boss walk, shop pose and fly mode
    void SetUpPlayer(PlayerInput* input, int index);
    void OffScreenAutoControl();
    void OffScreenAutoControlRelease();
    void AdjustXPositionForBossRoom();
    // Vertical motion of the special states, in the physics step.
    void FlareRazerMotionStep();
    void SecondSpinStep();
    void RiseAndFloatStep();
    void AirAttackGlideStep();
    // Boss rooms, a vault entrance and a tomb room start the walk to the room's hero position.
    void SetAdjustPosForBossRoomState() { SetState(ADJUST_POS_FOR_BOSS_ROOM, true); }
    void Shopping(bool active);
    void ToggleFlyCheat();
    void SetFlyCheat(bool active);
    // One step of flight; false while the fly mode is off.
    bool ProcessFlyCheatControls();
    int PlayerIndex() const { return m_PlayerIndex; }
    MultiplayerOnScreenHandler* MultiplayerHandler() const { return m_MultiplayerHandler; }

    // Input first, then the hero.
    int ExecutionOrder() const override { return -80; }

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& c) override { ProcessOnCollision2D(&c, nullptr); }
    void OnCollisionStay(const engine::Collision& c) override { ProcessOnCollision2D(&c, nullptr); }
    void OnTriggerEnter(engine::Collider& other) override { ProcessOnTrigger2D(other); }
    void OnTriggerStay(engine::Collider& other) override { ProcessOnTrigger2D(other); }

private:
    void RunningStep(float p);
    void StoppingStep();
    void LandingStep(int airTimer);
    void FindLinks();
    void BindAnimations();

    // Contacts, ground and landing
    void IronBootsSparkle();
    void CountSecretWallGrace();
    engine::Routine DoAutoMoveUp(bool right, float height);
    void EndAutoMoveUp();
    // Inside the coffer relic while it bounces (no relics yet).
    bool IsInBouncingCoffer() const;
    SpikeCollisions* m_SpikeCollisions = nullptr;
    GroundDetection* m_PushDetection = nullptr;
    CrushDetection* m_CrushDetection = nullptr;
    MultiplayerOnScreenHandler* m_MultiplayerHandler = nullptr;
    engine::SceneObject* m_Colliders = nullptr;
    engine::SceneObject* m_AttackObjContainer = nullptr;
    engine::SceneObject* m_StepPointLeft = nullptr;
    engine::SceneObject* m_StepPointRight = nullptr;
    std::vector<engine::SceneObject*> m_HeadPoints;
    bool m_HasSavedPanSpeed = false;

    engine::Rigidbody* m_Body = nullptr;
    engine::Handle<PlayerInput> m_Input;
    Animated* m_Anim = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    FlameJumpPlayerEffects* m_FlameJumpEffects = nullptr;   // the aura of the flame-jump well effect
    PlayerSorting* m_Sorting = nullptr;
    engine::SceneObject* m_SpriteObject = nullptr;
    int m_PlayerIndex = 1;
    bool m_BuffChainExplode = false;
    int killsWithoutChainExplode = 0;
    bool m_BuffJumpinFeather = false;
    mutable std::string m_AnimationNameCache;
    // Digging, harm and death.
    void DigAndAttackStep();
    void MoveHeroTo(engine::Vec2 position);
    // A pooled effect at a point, turned by degrees; nothing when the pool lacks it.
    engine::SceneObject* SpawnPooled(std::string_view name, int variant, engine::Vec2 at, float degrees);
    void HarmStep();
    engine::Routine IceFreezeHold();
    void ReleaseFreeze();
    void FreezeBreakEffects();
    engine::RoutineHandle m_FreezeRoutine;
    // The sprite's own look while the ice shows the stage's grey, and the ice's shake on the sprite.
    std::shared_ptr<engine::Material> m_FreezeSavedMaterial;
    engine::Handle<engine::Component> m_FreezeShake;
    void PlayRelicSound(std::string_view sound, float volume) const;
    // The ground and head points of the grown hero, and the tiny hero's (half of them).
    void ApplySizePoints(bool small);
    bool RegrowProbe(engine::Vec2 offset) const;
    std::vector<engine::Vec2> m_NormalGroundPoints;
    std::vector<engine::Vec2> m_NormalHeadPoints;
    engine::SceneObject* MakeRelicObject(std::string_view templateName, engine::Vec2 offset, engine::SceneObject* parent);
    engine::Handle<engine::SceneObject> m_DigLevelObject;
    bool m_NoLevelLogged = false;
    bool m_SwingEffectLogged = false;
    static inline bool s_ManualDownthrust = true;
};
