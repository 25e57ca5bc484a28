#pragma once
// The final boss's body: a huge figure hanging in the tower's shaft with only her head (the weak
// point) and two clawed arms reaching into the play area. Every hit on the head knocks her further
// down ("recoil", in tiles of 16 units) until her health is gone. The body owns the fight's state
// machine, her vertical and lane movement, the head weak point, the recoil rules, the camera limit
// above her head, the boss bar's set-up and the fight's looping sounds. She sits beside the Enemy
// on "Enchantress_boss"; the tuning comes from EnchantressMoveSettings.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/body/EnchantressMist.hpp"
#include "bosses/enchantress/states/EnchantressStates.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "levelgen/Level.hpp"

class Animated;
class BossRoomEvents;
class EnchantressMoveSettings;
namespace engine {
class Collider;
}

class Enchantress : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Enchantress_boss";
    static constexpr std::string_view kMistTemplate = "EnchantressMist";
    static constexpr std::string_view kDefeatTemplate = "Enchantress defeat sequence";
    static constexpr std::string_view kEnter = "Enter";
    static constexpr std::string_view kThink = "Think";
    static constexpr std::string_view kClawAttack = "ClawAttack";
    static constexpr std::string_view kCrystalAttack = "CrystalAttack";

    enum class VER_MOVE_STATE { STATIC = 0, RECOIL = 1, ATTACKING_VERAVA = 2 };
    enum class HORIZONTAL_MOVEMENT_STATE { MIDDLE = 0, LEFT = 1, RIGHT = 2 };

    struct RecoilInfo {
        struct WayPointInfo {
            Level* level = nullptr;
            Level::WayPoint wayPoint;
            HORIZONTAL_MOVEMENT_STATE horizontalState = HORIZONTAL_MOVEMENT_STATE::MIDDLE;
        };
        std::optional<WayPointInfo> m_CurWaypoint;
        bool m_WaitForBop = false;
        bool m_PickRandomHorizontalPosition = false;
        float m_RecoilSpeed = 0.1f;   // fraction of the remaining distance per step
        int m_DistInTiles = 0;
        bool m_IsBig = false;
    };

    static constexpr int m_NumTilesFromOneHit = 3;
    static constexpr int m_NumTilesFromTwoHits = 5;
    static constexpr int m_NumTilesForBigRecoil = 15;
    static constexpr int m_NumTilesMediumHealthIncrease = 13;
    static constexpr int m_NumTilesLowHealthIncrease = 18;
    static constexpr int m_MaxHealthLostAttackingVerava = 3;
    static constexpr int kRecoilHitWindowSteps = 45;
    static constexpr float kLaneOffset = 126.0f;

    // Registers "Enchantress_boss".
    static void RegisterTemplate();
    static Enchantress* Instance() { return s_Instance; }
    // The tuning record; a default one stands in (logged once) while none is enabled.
    static const EnchantressMoveSettings& Settings();

    // Editor references (the template sets them).
    engine::Handle<Enemy> m_Enemy;
    engine::Handle<engine::SceneObject> m_Head;          // moved sideways for the lanes
    engine::Handle<engine::SceneObject> m_HeadTop;
    engine::Handle<engine::Collider> m_HeadWeakpoint;
    engine::Handle<engine::SceneObject> m_HeadWeakpointObject;
    engine::Handle<engine::SceneObject> m_LeftArmWeakpointObject;
    engine::Handle<engine::SceneObject> m_RightArmWeakpointObject;
    engine::Handle<engine::SceneObject> m_LeftArm;
    engine::Handle<engine::SceneObject> m_RightArm;
    engine::Handle<engine::Collider> m_AttackTrigger;
    engine::Handle<engine::SceneObject> m_FlameTileParent;
    engine::Handle<engine::SceneObject> m_MistAnchor;
    engine::Handle<Animated> m_HeadWeakpointSprite;
    engine::Handle<engine::SceneObject> m_HeadChunkSpawnPoint;
    std::string m_EnchantressMist{kMistTemplate};
    engine::Handle<EnchantressMist> m_EnchantressMistInstance;
    engine::Handle<BossRoomEvents> m_BossRoomEvents;

    // Bound hooks.
    void OnPlayerEnteredRoom();
    void OnPhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void OnDie(Enemy::DeathData* data);
    void OnFreeze();
    void OnUnfreeze();
    void OnPlayerHitFlames() { TryRecoil(true); }
    void OnNextPhase();
    // From the defeat sequence's white spin: the crystals go and their generator stops.
    void StopContinuousThreat();

    // Called once by "Enter" when the entrance is over; later calls do nothing.
    void InitialiseAfterEnter();

    // Queries.
    bool IsOnscreen(float padding) const;
    bool IsOffscreen(float padding) const { return !IsOnscreen(padding); }
    bool IsWholeBodyOffscreen() const;
    bool IsBelowPercentageHealth(int percentage) const;
    bool CanUseBopLevels() const { return IsBelowPercentageHealth(80); }
    bool CanUseVeravaBopLevels() const { return IsBelowPercentageHealth(60); }
    bool CanAttackRavadaVuzazi() const;
    float GetTargetX() const;
    float GetWayPointY(const Level& level, const Level::WayPoint& wayPoint) const;
    engine::Vec3 HeadTop() const;
    int GetNumTilesForBigRecoil() const;
    bool IsInObstacleAtTargetY(float xPos) const;
    static bool IsObstacle(engine::Vec2 point);
    StateMachine* GetStateMachine() const { return m_StateMachine.get(); }
    // The current recoil ended at a waypoint of a "bop" level.
    bool IsInBopStage() const;
    // An arm's readiness for an attack: free and at its default pose. A missing arm is never ready.
    bool IsArmAbleToAttack(bool rightArm) const;
    EnchantressArm* Arm(bool rightArm) const;
    bool AnyArmAbleToAttack() const { return IsArmAbleToAttack(false) || IsArmAbleToAttack(true); }
    bool HasBothArms() const { return m_LeftArm && m_RightArm; }
    // After a big recoil: a looping chain of side punches, the right first unless the last claw
    // attack came from the right.
    void ChainClawAttacksAfterRecoil();
    bool HasInitialisedAfterEnter() const { return m_InitialisedAfterEnter; }

    // Commands.
    void ChangeState(std::string_view state);
    void TryRecoil(bool playerHurtFromFlames);
    // Makes the mist around her figure from its template at the anchor, unless one is there already.
    void CreateMist();
    // Throws num pooled crystal chunks from about spawnPoint (cosmetic).
    void SpawnCrystalChunks(const engine::SceneObject* spawnPoint, int num);
    static constexpr std::string_view kCrystalChunk = "enchantress crystal chunk";
    // The weak point's "idle" has ended: now and then it shines and both arms flash with it.
    void OnWeakpointIdleEnd();
    void StartAttackingVerava();
    void StopAttackingVerava();
    void ReturnToStaticAfterBlock();
    // From the ally when a punch meets its shield.
    void OnArmHitVerava();
    // After a big recoil: an up attack still aiming, or the crystal attack, is called off.
    void CancelAttacksAfterRecoil();
    // The arm drops what it does and goes home (a crystal it holds is dropped).
    void StopArmAttacking(EnchantressArm& arm);
    void StopAttackOnSide(EnchantressArm::Side side);
    // The drill warnings at the screen edges while a side attack's arm waits outside.
    void OnRidurInTellStart(E_ClawAttack::ATTACK attack);
    void OnRidurInTellEnd(EnchantressArm::Side side);
    bool IsRidurTellOn(bool right) const { return right ? m_RidurTellRight : m_RidurTellLeft; }
    // Smoke every 11th, debris every 5th and a spark every 7th rendered frame (offset on the left).
    static void PlayRidurEffects(int offset, int frameCounter, engine::Vec2 pos, engine::Vec2 dir);
    // One-shot sounds of the arms.
    void ArmEnterSFX();
    void ArmMoveSFX();
    void ArmExitSFX();
    // (distance, the waypoint the recoil ends at).
    std::pair<float, std::optional<RecoilInfo::WayPointInfo>> SetTargetY(int tilesToMove, bool isBigRecoil);
    void MoveTargetYOutOfObstacle(float xPos);
    void SetPositionWithoutMovingArms(engine::Vec3 position);
    void SetHorizontalPosition(float x);
    // The camera's lower limit, every rendered frame.
    void UpdateCamera();

    VER_MOVE_STATE CurMovementState() const { return curMovementState; }
    void SetCurMovementState(VER_MOVE_STATE state);
    HORIZONTAL_MOVEMENT_STATE CurHorizontalMovementState() const { return curHorizontalMovementState; }
    void SetCurHorizontalMovementState(HORIZONTAL_MOVEMENT_STATE state) { curHorizontalMovementState = state; }

    // Reference-counted loops: a count rising from 0 restarts its loop, one below 1 fades it out;
    // the stored count never goes below 0.
    int ArmFollowLoopCount() const { return armFollowLoopCount; }
    int ArmGrindLoopCount() const { return armGrindLoopCount; }
    int BlockArmLoopCount() const { return blockArmLoopCount; }
    void SetArmFollowLoopCount(int count);
    void SetArmGrindLoopCount(int count);
    void SetBlockArmLoopCount(int count);

    // State.
    float m_StartingHealth = 0.0f;
    float m_TargetY = 0.0f;
    bool m_IsMovingTargetYOutOfObstacle = false;
    std::optional<RecoilInfo> CurRecoilInfo;
    int m_RecoilHitCount = 0;
    float m_GemboreCrystalStartTimer = 0.0f;
    int m_TimeSinceLastRecoilHit = 0;   // steps left in the window in which hits add up
    int m_HealthAtStartOfBlock = 0;
    int LastAttackVeravaTime = 0;       // rendered-frame count
    float m_CamDistanceAboveHead = 80.0f;
    float m_PlayerYLast = 0.0f;
    float m_PlayerMoveDownAvg = 0.0f;
    float PlayerMovingDownScale = 0.0f;
    bool m_PlayerHasBadNews = false;
    bool Paused = false;
    // Food the boss owl dropped, returned to the pool at the end.
    std::vector<engine::Handle<engine::SceneObject>> m_SpawnedFood;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetUp();
    void UpdateVerticalMovement();
    void UpdateHorizontalMovement();
    void EndRecoil();
    void UpdateRidurTells();
    // The crystal attack's state: the current one when it carries that key, else the registered one.
    EnchantressState* CrystalState() const;
    Level* CurrentStageLevel() const;
    static void SetLoopCount(int& stored, int count, std::string_view sound, float volume, int priority);

    std::unique_ptr<StateMachine> m_StateMachine;
    VER_MOVE_STATE curMovementState = VER_MOVE_STATE::STATIC;
    HORIZONTAL_MOVEMENT_STATE curHorizontalMovementState = HORIZONTAL_MOVEMENT_STATE::MIDDLE;
    bool m_InitialisedAfterEnter = false;
    bool m_HasExecutedStart = false;
    bool m_HasDied = false;
    bool m_RidurTellLeft = false;
    bool m_RidurTellRight = false;
    int armFollowLoopCount = 0;
    int armGrindLoopCount = 0;
    int blockArmLoopCount = 0;

    static inline Enchantress* s_Instance = nullptr;
};
