#pragma once
// The smelt works' boss. It is found tinkering under a tarp, jumps into a small plane and sweeps the
// room dropping missiles; shot down, it hides in its ship and pops out of the hatches for moves drawn
// by weight from a table, while the ship runs attacks of its own from a second table. A move runs
// as a stoppable routine looked up by its name; every routine waits in the boss's pause-aware waits.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/tinker/TinkerRules.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
class BossRoomEvents;
namespace engine {
class Collider;
}
class GroundDetection;
class HatchScript;
class Level;
class Player;
class Shake;
class StoppableCoroutine;
class TinkerPipeScript;
class TinkerRidurScript;

class TinkerZirove : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "TinkerZirove";
    static constexpr std::string_view kIntroJumpLock = "TinkerZiroveIntroJumpInPlane";
    using TinkerZiroveMove = TinkerRules::Move;
    using SubmarineMove = TinkerRules::SubmarineMove;
    enum class WALK_AROUND_SHIP_TYPE : int { NORMAL_MOVE = 0, BOUNCE_RECOVERY = 1 };
    enum class BOUNCE_TYPE : int { LAVA = 0, SCOOP = 1 };
    using Routine = engine::Routine (TinkerZirove::*)();
    // The boss's routines a table record may name.
    static const std::map<std::string, Routine, std::less<>>& HatchMoveRoutines();
    static const std::map<std::string, Routine, std::less<>>& SubmarineRoutines();
    static std::vector<std::string_view> Names(const std::map<std::string, Routine, std::less<>>& table);

    static inline TinkerZirove* Instance = nullptr;

    float m_FullHealth = 10.0f;
    bool m_SkipIntroAndPhaseOne = false;
    bool m_TestMode = false;
    TinkerZiroveMove m_StartMove;
    std::vector<TinkerZiroveMove> m_Moves;
    std::vector<SubmarineMove> m_SubmarineMoves;
    engine::LayerMask m_GroundLayer;
    float m_FullHealthWithZirovemare = 10.0f;
    engine::Vec2 m_TimeBetweenSubMoves{2.0f, 4.0f};
    float m_SpannerThrowSpeed = 160.0f;
    int m_SpannersAmountOnJumpMove = 3;
    float m_FlameTime = 1.5f;
    float m_ShaftShakeTime = 0.6f;
    // The room's geometry: where the boss tinkers in the intro (local to the room) and how far below
    // the room's top the plane cruises.
    engine::Vec2 m_IntroPosition{344.0f, -384.0f};
    float m_PlaneDepth = 284.0f;
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    BossRoomEvents* m_BossRoomEvents = nullptr;
    engine::SceneObject* m_Pivot = nullptr;
    Shake* m_Shake = nullptr;
    std::vector<engine::SceneObject*> m_PlaneBits;
    // The tarp over the plane in the intro, pulled off at frame 9 of "intro pull".
    engine::SceneObject* m_IntroTarp = nullptr;
    // The arm over the plane's side that flings phase one's spanners as its "throw" ends.
    Animated* m_PlaneThrowOverlay = nullptr;
    engine::SceneObject* m_AttackTrigger = nullptr;
    // The solid box the boss walks with (it reaches past the hurtbox): part of its own bounds.
    engine::SceneObject* m_SolidBody = nullptr;
    engine::SceneObject* m_AttackTriggerPlane = nullptr;

    // Run time.
    bool m_IntroPullAnimOver = false;
    bool m_IntroWeldedOnce = false;
    engine::RoutineHandle m_PhaseOneCor{};
    engine::RoutineHandle m_PhaseOneMissleCor{};
    engine::RoutineHandle m_PhaseOneThrowSpannerCor{};
    engine::RoutineHandle m_PhaseOneDoTurnCor{};
    bool m_PhaseOnePlaneMovement = false;
    int m_PhaseOneDir = -1;
    float m_PhaseOnePlaneYPos = 0.0f;
    engine::Vec2 m_PhaseOnePlaneVel{};
    bool m_PhaseOneDoBob = false;
    bool m_PhaseOneDoPlaneDive = false;
    int m_PhaseOneSineTimer = 0;
    engine::RoutineHandle m_PhaseTwoBossLogicCor{};
    engine::RoutineHandle m_SubmarineLogicCor{};
    bool m_PhaseTwoLockXToHatch = false;
    bool m_PhaseTwoLockX = true;
    bool m_DoBopAnim = false;
    const TinkerZiroveMove* m_CurrentMove = nullptr;
    std::shared_ptr<StoppableCoroutine> m_CurrentMoveCor;
    const TinkerZiroveMove* m_NextMove = nullptr;
    HatchScript* m_CurrentHatch = nullptr;
    bool m_TinkerWillComeOutOfHatch = false;
    bool m_Submerged = false;
    bool m_PreventHatch = false;
    bool m_LookingForHatch = false;
    bool m_HitThisMove = false;
    bool m_HasDoneFirstMove = false;
    bool m_CanBeHurtByLava = false;
    int m_NumFramesInLava = 0;
    bool m_AllowWindOnce = false;
    bool m_ChangingPhase = false;
    std::vector<HatchScript*> m_Hatches;
    std::vector<TinkerPipeScript*> m_Pipes;
    TinkerRidurScript* m_Ridur = nullptr;
    WALK_AROUND_SHIP_TYPE m_CurrentWalkAroundShipType = WALK_AROUND_SHIP_TYPE::NORMAL_MOVE;
    engine::RoutineHandle m_PhaseTwoBounceCor{};
    int m_NumLavaBounces = 0;
    bool IsPaused = false;
    engine::Vec2 m_VelStore{};
    bool m_IsKinematicStore = false;
    engine::SceneObject* m_ParentStore = nullptr;
    bool IntroCanPlayDialogue = false;
    bool PhaseTwo = false;
    // For tests and the harness.
    std::vector<std::string> m_MoveLog;
    std::vector<std::string> m_SubmarineLog;
    int m_SpannersThrown = 0;
    int m_MissilesDropped = 0;

    // Handlers.
    void OnDelvarEnter();
    void OnDialogueEnd();
    void OnSkipPreDialogue();
    void OnSkipPostDialogue();
    void NextPhase();
    void FinalHitForPhaseOne() { StartPhaseChange(); }
    void OnTakeHit(Enemy::TakeHitData* data);
    void OnDeath(Enemy::DeathData* data);
    void OnDeactivate();
    void OnReactivate();
    void PhysicsUpdate();
    void OnPhaseOneEnd();

    // Scheduling.
    const TinkerZiroveMove* GetRandomMove();
    bool IsLegalMove(const TinkerZiroveMove& move, bool allowRepeat) const;
    std::shared_ptr<StoppableCoroutine> GetCurrentMoveCor();
    void CheckInterruptCurrentMove(bool fromBop);
    void Bounce(BOUNCE_TYPE type);
    bool HalfHealth() const;
    void UpdateBossBar() const;
    // The queue the ship's attacks are taken from, by name.
    std::vector<std::string> CreateSubmarineMovePool(bool forceHalfHealthMoveAtStart);

    // Facing, place and visibility.
    void FacePlayer();
    void FaceCenter();
    int GetFacingDir() const;
    void ParentToRidur();
    void ParentToLevel();
    void SetTinkerVisible(bool visible);
    HatchScript* GetNearestFloorHatch(const HatchScript* exclude, bool includeOccupied) const;
    void ThrowSpanner(engine::Vec2 direction, float spawnOffset);
    // Probes. The colliders at the ground points (radius 1, on the ground detection's layers).
    std::vector<engine::Collider*> GetColsBelow() const;
    bool CheckFloorBelow() const;
    bool CheckLava() const;
    // The boss's own box: its position grown by the colliders of the main collider object and the solid body.
    engine::Rect GetFullBounds() const;
    // A wall just ahead of the boss's box, on its facing side.
    bool CheckAhead() const;
    bool CheckIsInsideCollision() const;
    bool IsBeingPushedByWind() const;

    // Pause-aware waits.
    engine::Routine WaitWhilePaused();
    engine::Routine WaitUntilOrWhilePaused(std::function<bool()> condition);
    engine::Routine WaitForSecondsOrWhilePaused(float seconds);
    engine::Routine WaitForFramesOrWhilePaused(int frames);
    engine::Routine WaitUntilCurrentAnimFinishedOrWhilePaused();

    // Sounds.
    static void JumpSFX();
    static void ThrowSpannerSFX(bool loud);

    // Once the template has set the fields: the zirovemare health and the animation callbacks.
    void Wire();

    static void RegisterTemplates();

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    bool SolidIn(const engine::Rect& box) const;
    void Play(std::string_view clip, bool restart = false);
    std::string CurrentAnimation() const;
    engine::Rigidbody* Body() const;
    void SetKinematic(bool kinematic);
    engine::Vec2 Velocity() const;
    void SetVelocity(engine::Vec2 v);
    Level* CurrentLevel() const;
    engine::Vec3 NearestPlayerPosition() const;
    void StartPhaseChange();
    void PullOffTarp();
    // Moves the ship's riders under its container and sets the ship up.
    void InitRidur(engine::SceneObject& room);
    engine::Routine ShipRise(Player* hero, int savedOrder);
    engine::Routine AllowHatchAfterTime();
    void SpawnMissileAtRandomPos();
    void StopRoutineHandle(engine::RoutineHandle& handle);
    engine::Routine IntroJumpInPlane();
    engine::Routine PhaseOneCor();
    engine::Routine PhaseOneMissileCor();
    engine::Routine PhaseOneThrowSpannerCor();
    engine::Routine PhaseOneDoTurnCor();
    engine::Routine StopPhaseOneCor();
    void PlaneFlight();
    engine::Routine BossLogicCor();
    engine::Routine SubmarineLogicCor();
    engine::Routine HatchMovCor();
    engine::Routine BounceCor(BOUNCE_TYPE type);
    engine::Routine JumpFromHatchCor(float force, bool throwSpannerAtPeak);
    engine::Routine DiveIntoHatchCor(float force);
    // Hatch moves.
    engine::Routine ThrowSpannerCor();
    engine::Routine ThrowSpannerFromWindowCor();
    engine::Routine ThrowSpannerJumpingCor();
    engine::Routine WalkAroundShipCor();
    engine::Routine PopFeetFromHatchCor();
    engine::Routine FirstMoveCor();
    engine::Routine ThrowSpannersAsync();
    // Ship attacks.
    engine::Routine FlameHatchesCor();
    // Every fixed step until the boss is about to leave a hatch.
    engine::Routine WaitForExitWarning();
    engine::Routine FlamePipesCor();
    engine::Routine BombsPipesCor();
    engine::Routine DiveCor();
    engine::Routine SlamCor();
    engine::Routine MissilesCor();

    bool m_LoggedNoLava = false;
    bool m_LoggedNoShip = false;
    bool m_LoggedEmptyDraw = false;
};
