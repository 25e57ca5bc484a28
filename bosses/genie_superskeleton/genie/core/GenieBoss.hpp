#pragma once
// The genie boss: a component beside the boss's Enemy that follows the hero through the ten rooms
// of the genie arena. Every room has a battle record (its damage pool, start state, environment
// machine and cage key); the Enemy's health is the sum of the pools and every accepted hit takes
// the same damage from the Enemy and from the current room. Thirty states, keyed by their type's
// full name, carry the fight; this component gives them the body shapes, tint, flashes, puffs,
// smoke, bobbing, the bolt and the electrocution, the sounds and the boss bar.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/genie_superskeleton/shared/EnemyBodyShape.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/BossHealthOwner.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/util/OverlappingRequest.hpp"

class Animated;
class BossRoomEvents;
class Level;
class Shake;

namespace Enemies::Genie_Boss {

class GenieBossPart;

class GenieBoss : public engine::Component, public IBossHealthOwner {
public:
    static constexpr std::string_view kTemplate = "genie_boss";
    // Its own ending in the shared defeat sequence: the snap, the owl and the way back to the side room.
    static constexpr std::string_view kDefeatTemplate = "Genie defeat sequence";

    enum class ROOM_TYPE : int {
        none = 0,
        passive = 1,
        two_arms = 2,
        elec_pair = 3,
        lamp_start = 4,
        lamp_handle = 5,
        lamp_spout = 6,
        cage_locked = 7,
        cage_unlocked = 8,
    };

    class GenieBossLevelData;
    class GenieBossState;
    // States (and the rooms' environment states) are keyed by their type's full name.
    static constexpr std::string_view kStateKeyPrefix = "Enemies.Genie_Boss.GenieBoss.";
    static std::string FullStateName(std::string_view typeName) { return std::string(kStateKeyPrefix) + std::string(typeName); }
    // The states (bodies in GenieBossStates.hpp), in the order of the state table.
    class LampStart;
    class SeparateArmsStart;
    class SeparateArms;
    class ElectricPairsStart;
    class PerimeterFight;
    class ElectricPairs;
    class HandleStart;
    class Handle;
    class HandleHurt;
    class EnterSpoutStart;
    class EnterSpout;
    class SpoutStart;
    class Spout;
    class HurtOnPerimeter;
    class Teleport;
    class TeleportToPerimeter;
    class LevelCleared;
    class Appear;
    class AppearInCageRoom;
    class Disappear;
    class ChangeLevel;
    class LevelDefeat;
    class LevelTurnOnStorm;
    class LevelLeave;
    class CageLockedStart;
    class CageLocked;
    class CageUnlockedStart;
    class CageUnlocked;
    class SpinTel;
    class Spin;
    class SpinStop;

    static constexpr std::string_view BODY_SHAPE_DEFAULT = "default";
    static constexpr std::string_view BODY_SHAPE_NO_BODY = "no body";
    static constexpr std::string_view BODY_SHAPE_PASS_THROUGH = "pass through";
    static constexpr std::string_view BODY_SHAPE_SEPARATE_ARMS = "separate arms";
    static constexpr std::string_view BODY_SHAPE_SPIN = "spin";
    static constexpr std::string_view SEPARATE_PART_VULNERABLE_ARM = "vulnerable arm";
    static constexpr std::string_view SEPARATE_PART_ATTACKING_ARM = "attacking arm";
    static constexpr std::string_view SEPARATE_PART_HEAD = "head";
    static constexpr float TELEPORT_SPEED = 800.0f;   // units per second

    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_LAUGH = "laugh";
    static constexpr std::string_view ANIM_APPEAR = "appear";
    static constexpr std::string_view ANIM_DISAPPEAR = "disappear";
    static constexpr std::string_view ANIM_HIDDEN = "hidden";
    static constexpr std::string_view ANIM_HURT = "hurt";
    static constexpr std::string_view ANIM_TELEGRAPH_SHOOT = "telegraph_shoot";
    static constexpr std::string_view ANIM_SHOOT = "shoot";
    static constexpr std::string_view ANIM_TURN_ON_STORM = "genie_storm";
    static constexpr std::string_view ANIM_TURN_ON_STORM_OUT = "genie_storm_out";
    static constexpr std::string_view ANIM_TEASE_KEY = "genie_tease";
    static constexpr std::string_view ANIM_SPIN_TEL = "genie_spin_tel";
    static constexpr std::string_view ANIM_SPIN_IDLE = "genie_spin_idle";
    static constexpr std::string_view ANIM_SPIN_BOUNCE = "genie_spin_bounce";
    static constexpr std::string_view ANIM_SPIN_STOP = "genie_spin_stop";

    static constexpr std::string_view SFX_APPEAR = "cauldron wrap";
    static constexpr std::string_view SFX_PART_DISAPPEAR = "book appear";
    static constexpr std::string_view SFX_PART_APPEAR = "bugspitter_big_bullet_peek";
    static constexpr std::string_view SFX_TEL_ELECTROCUTE = "tadvolt_circle_telegraph";
    static constexpr std::string_view SFX_TEL_ELECTROCUTE_STORM_1 = "mk_spore_throw";
    static constexpr std::string_view SFX_TEL_ELECTROCUTE_STORM_2 = "radidi_parry";
    static constexpr std::string_view SFX_ELECTROCUTE_1 = "tadvolt_electrocute";
    static constexpr std::string_view SFX_ELECTROCUTE_STORM_1 = "black_zirove_downthrust_impact";
    static constexpr std::string_view SFX_ELECTROCUTE_STORM_2 = "qv_tiltra_banner_flyin";
    static constexpr std::string_view SFX_TEL_SHOOT = "black_zirove_rearback_charge";
    static constexpr std::string_view SFX_SHOOT = "black_zirove_fireball";
    static constexpr std::string_view SFX_DEFEATED_IN_LEVEL_SFX = "cauldron phantom cry";
    static constexpr std::string_view SFX_LAUGH = "cauldron phantom laugh";
    static constexpr std::string_view SFX_TRIGGER_STORM_1 = "black_zirove_call_meteor";
    static constexpr std::string_view SFX_TRIGGER_STORM_2 = "qv_tiltra_banner_flyin";
    static constexpr std::string_view SFX_CAGE_OPEN_1 = "door_open";
    static constexpr std::string_view SFX_CAGE_OPEN_2 = "didarod_open";
    static constexpr std::string_view SFX_ZUDOZEDAS_FLY_OFFSCREEN = "cauldron tele";
    static constexpr std::string_view SFX_SPIN_TEL = "waterwheel_open";
    static constexpr std::string_view SFX_SPIN_START = "black_zirove_wings_open";
    static constexpr std::string_view SFX_SPIN_BOUNCE_1 = "mushroom_ricochet";
    static constexpr std::string_view SFX_SPIN_BOUNCE_2 = "small_explode";
    static constexpr std::string_view kVanishSound = "coal_dirt_fire";

    static constexpr float bobSpeedX = 3.9f;
    static constexpr float bobAmpMaxX = 6.0f;
    static constexpr float bobAccelX = 0.02f;
    static constexpr float bobDecelX = 0.98f;
    static constexpr float bobSpeedY = 4.1f;
    static constexpr float bobAmpMaxY = 9.0f;
    static constexpr float bobAccelY = 0.02f;
    static constexpr float bobDecelY = 0.98f;
    static constexpr int kDisappearFlashDurationFrames = 8;
    static constexpr float kPushClampMargin = 32.0f;
    static constexpr float kOnscreenMargin = 48.0f;
    static constexpr int kBopMemoryFrames = 100;
    static constexpr int kBopReactionFrames = 75;
    // Every electric hit of the genie's, its clouds' and bars' alike.
    static constexpr int kElectrocuteHalfPips = 2;

    // Raised when the unlocked cage room's storm turns on; the cage room's doors listen.
    static inline engine::Event<> OnCageRoomDoorsAppear;

    // Template references.
    BossRoomEvents* bossRoomEvents = nullptr;
    Shake* shake = nullptr;
    engine::SceneObject* bobPivot = nullptr;
    Enemy* enemy = nullptr;
    std::vector<GenieBossPart*> separateParts;
    engine::SceneObject* zOffsetTransform = nullptr;
    std::vector<EnemyBodyShape> bodyShapes;
    std::vector<Animated*> shootProjectileElectricityOverlays;
    engine::SceneObject* elecPairsProjectileSpawnPointBelow = nullptr;
    engine::SceneObject* elecPairsProjectileSpawnPointAbove = nullptr;
    engine::SceneObject* elecPairsProjectileEffectPointAbove = nullptr;
    engine::SceneObject* elecPairsProjectileEffectPointBelow = nullptr;
    Animated* elecPairsShootProjectileEffect = nullptr;

    // State.
    EnemyBodyShape* currentBodyShape = nullptr;
    std::unique_ptr<StateMachine> genieStateMachine;
    bool hasCompletedSetup = false;
    bool isDefeated = false;
    float totalHealthPhase1 = 0.0f;
    float totalHealthPhase1WithoutZirovemare = 0.0f;
    float totalHealthPhase2 = 0.0f;
    float totalHealthPhase2WithoutZirovemare = 0.0f;
    float totalHealth = 0.0f;
    int phase = 1;
    bool isShowingGlobalHealthBar = false;
    std::map<std::string, GenieBossPart*> separatePartsDict;
    bool alternateVersion = true;
    bool cageZudozedasHaveEscaped = false;
    int healthBarMode = 0;   // GenieBossLevelData::HEALTH_BAR_MODE
    int timeInCurrentLevelFrames = 0;
    std::vector<std::shared_ptr<GenieBossLevelData>> levelBattleData;
    int frameLastCalled = -1;
    engine::Vec2 velocityStore{};
    bool isKinematicStore = false;
    OverlappingRequest pauseRequests;
    int appearFlashTimer = 0;
    int disappearFlashTimer = 0;
    float bobTimerSeconds = 0.0f;
    bool isBobbingX = false;
    float curBobAmpX = 0.0f;
    bool isBobbingY = false;
    float curBobAmpY = 0.0f;
    int frameLastBopped = -1;
    static inline bool loggedMissingSmoke = false;   // a missing teleport-smoke pool is named once per set-up
    int frameLastShouldDoBoppedReaction = -1;
    float TotalHealthWithoutZirovemare = 0.0f;
    GenieBossLevelData* curLevelData = nullptr;
    // The tint last set on the sprite (what the flashes show).
    engine::Color lastTintColour{1.0f, 1.0f, 1.0f, 1.0f};
    float lastTintIntensity = 0.0f;

    GenieBoss();
    ~GenieBoss() override;

    // Handlers bound in the template.
    void OnInit(Level* level);
    void OnPhysicsUpdate();
    void OnHit(Enemy::TakeHitData* data);
    void OnDeath(Enemy::DeathData* data);
    void OnPlayerEnterRoom();
    void OnDialogueEnd();
    void OnAdvancePhase();
    void OnDeactivate();
    void OnReactivate();
    void OnReset() {}

    // The boss step: once per stage tick (the tick guard), from the engine's step while the camera
    // pans and from the enemy's step otherwise.
    void CallFixedUpdateEvents(float dt);
    // The engine's fixed step: the boss step while the camera pans, then the push clamp.
    void CameraPanStep();
    // Keeps a long, wind or super knock-back within 32 of the room's perimeter box.
    void ClampPushedPosition();

    // Services to the states.
    void SetBodyShape(std::string_view name);
    void PlayAnim(std::string_view name);
    GenieBossPart* GetSeparatePart(const std::string& id) const;
    void OnShootFrame(int frame);
    void SetTint(engine::Color colour, float intensity);
    void SetNormalTint() { SetTint(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f); }
    void AppearFlash(bool sfx);
    void StopAppearFlash();
    void DisappearFlash();
    void StopDisappearFlash();
    static int GetDisappearFlashDuration() { return kDisappearFlashDurationFrames; }
    bool IsFullSizeGenieOnscreen() const;
    void DisappearPuff();
    void AppearPuff();
    // Shows itself laughing, passed through and facing the room (a room's storm and the cage room's entrance).
    void AppearLaughing();
    static void TeleportSmoke(int timer, engine::Vec3 position);
    static void ShootProjectile(engine::Vec3 position, engine::Vec2 direction, int roomIndex);
    static void ElectrocutePlayer(engine::SceneObject* electricObject);
    void SetBobbing(bool x, bool y)
    {
        isBobbingX = x;
        isBobbingY = y;
    }
    void StopBobbing() { SetBobbing(false, false); }
    void ResetBobbing();
    void OnBopped();
    bool ShouldEvadeBop() const;
    void EvadedBop();
    void UpdateBossHealthBar() override;
    // The bad-news object has already taken the damage from the Enemy; room 2's pool follows, capped
    // to what the room has left (the Enemy gets the excess back).
    void OnHitByBadNews(float damage);
    void OnCageOpen();
    void OnCageZudozedaEscaped() { cageZudozedasHaveEscaped = true; }
    // IBossHealthOwner
    float HealthWithoutDifficultyAddition() const override { return TotalHealthWithoutZirovemare; }
    static engine::Color GetGenieGreen() { return engine::Color{0.0f, 1.0f, 92.0f / 255.0f, 1.0f}; }
    int TimeInCurrentLevelFrames() const { return timeInCurrentLevelFrames; }
    // The stage tick (0 without a stage).
    static int StageTick();
    // The room data whose index is the level's place in the stage's list, or none.
    GenieBossLevelData* DataForLevel(const Level* level) const;
    Animated* Anim() const;
    // The fight is a replay once the genie's quest line is complete.
    static bool IsReplay();
    // The hero's familiars and follow items catch up with the hero at once.
    static void SnapFollowersToHero();

    // Sounds.
    static void AppearSFX();
    static void PartDisappearSFX();
    static void PartAppearSFX();
    static void TelegraphElectrocuteSFX();
    static void TelegraphElectrocuteStormSFX();
    static void ElectrocuteSFX();
    static void ElectrocuteStormSFX();
    static void TelegraphShootSFX();
    static void ShootSFX();
    static void DefeatedInLevelSFX();
    static void LaughSFX();
    static void StopLaughSFX();
    static void TriggerStormSFX();
    static void CageOpenSFX();
    static void ZudozedasFlyOffscreenSFX();
    static void SpinTelSFX();
    static void SpinStartSFX();
    static void SpinBounceSFX();

    // "genie_boss".
    static void RegisterTemplates();

    // The boss of the arena, while one exists.
    static GenieBoss* Instance() { return s_Instance.Get(); }

    // The developer overlay (state and level read-outs) when a developer scene places one; the boss
    // itself never writes to it.
    engine::Handle<engine::Component> debugCanvasInstance;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    void AdvanceFlashes();
    void UpdateBobbing(float dt);
    void BuildStateTable();
    void CleanUp();

    static inline engine::Handle<GenieBoss> s_Instance;
    // The Enemy that reads its health from here (the two objects may go in either order).
    engine::Handle<Enemy> m_HealthReader;
    engine::EventToken m_CageOpenToken = 0;
    engine::EventToken m_EscapedToken = 0;
    void ReleaseHealthReader();
};

// The engine's step length (seconds).
float GenieStepSeconds();

} // namespace Enemies::Genie_Boss
