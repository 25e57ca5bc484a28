#pragma once
// The magic landfill's boss. It hops about its room with weighted jumps and short runs, clings to
// walls, and between jumps starts moves named by a table: junk thrown from the air or in a volley
// from a wall, a roller charge on a spiked ball and a bag slam onto the hero from above. Its
// routines wait in its own pause-aware waits, which hold while its reset component has it off.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/scrap/ScrapRules.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "stage/portals/Teleportable.hpp"

class Animated;
class BagOverlay;
class BossRoomEvents;
class GroundDetection;
class Level;
class Player;
class Shake;
namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

class ScrapZirove : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "ScrapZirove";
    static constexpr int nextPhaseThreshold = ScrapRules::kNextPhaseThreshold;
    using ScrapZiroveMove = ScrapRules::Move;
    using JumpScale = ScrapRules::JumpScale;
    using Routine = engine::Routine (ScrapZirove::*)();
    // The move routines a move record may name.
    static const std::map<std::string, Routine, std::less<>>& MoveRoutines();

    // The flight into the bag: top speed and swirl amplitude.
    struct FlightShape {
        float speedMax = 0.0f;
        float curve = 0.0f;
    };

    struct ScrapState {
        std::string StateName;
        engine::SceneObject* StateObject = nullptr;
        engine::SceneObject* ColliderObject = nullptr;
        engine::Vec2 WallPoint{};                 // local, x toward the facing
        std::vector<engine::Vec2> GroundPoints;   // local
        int SpriteLocalY = 0;
        int SortingOrder = 0;
        engine::Vec3 DeathPrefabOffset{};
        engine::SceneObject* CustomDeathPrefabOrigin = nullptr;   // where the defeat effect stands; none: the boss
    };

    static inline ScrapZirove* Instance = nullptr;
    // Raised when the hero is brought back from the magic bag.
    static engine::EventList OnPlayerLeaveMagicBagEvent;

    // Authored.
    std::vector<ScrapZiroveMove> m_Moves;
    float m_JumpForce = 300.0f;
    float m_MovementSpeed = 110.0f;
    std::vector<JumpScale> m_JumpScales;
    float m_GroundPauseBetweenJumps = 0.3f;
    float m_WallJumpPause = 0.3f;
    float m_ChanceOfTurningTowardsPlayer = 0.5f;
    engine::Vec2 m_TimeBetweenMovesRange{1.5f, 3.0f};
    float m_RollerSpeed = 150.0f;
    float m_SlamSpeed = 400.0f;
    std::vector<ScrapState> m_States;
    std::vector<engine::Collider*> m_BagColliders;
    engine::SceneObject* m_RunningBagCollider = nullptr;
    engine::SceneObject* m_ThrowJunkBagCollider = nullptr;
    engine::SceneObject* m_RummageBagCollider = nullptr;
    engine::Vec2 m_RunObstacleCheck{16.0f, 8.0f};   // local, x toward the facing
    engine::SceneObject* m_SlamAttackTrigger = nullptr;
    engine::SceneObject* m_RollerPogo = nullptr;      // the pogo's top carries the sprite
    engine::SceneObject* m_RollerBallSprite = nullptr;
    Animated* m_RollerBallAnim = nullptr;
    engine::Vec2 m_AutoStepDetectPoint{18.0f, 2.0f};  // local, x toward the facing
    Shake* m_Shake = nullptr;
    Shake* m_BagShake = nullptr;
    engine::SceneObject* m_SuckAnim = nullptr;   // the suction effect at the bag's mouth
    // Sideways swirl by the share of the way still to go: none at the hero's start (1) and at the mouth (0).
    AnimationCurve m_SuckCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    Animated* m_BagAnim = nullptr;
    engine::Collider* m_BagHitbox = nullptr;
    // The roller's sparks: made from the template on demand, kept (hidden) for reuse, each shown
    // attached at the side of the ball that grinds the ground.
    std::string m_RollerSparkPrefab = "scrap roller spark";
    std::vector<Animated*> m_RollerSparkPool;
    engine::SceneObject* m_RollerSparkPosLeft = nullptr;
    engine::SceneObject* m_RollerSparkPosRight = nullptr;
    GroundDetection* m_RollerGroundLeft = nullptr;
    GroundDetection* m_RollerGroundRight = nullptr;
    Animated* m_PogoImpact = nullptr;   // the flash where the pogo meets the ball at the bottom of a bounce
    engine::SceneObject* m_Sprite = nullptr;          // the picture child
    BossRoomEvents* m_BossRoomEvents = nullptr;
    Enemy* m_Enemy = nullptr;
    GroundDetection* m_GroundDetection = nullptr;

    // Run time.
    bool m_Moving = false;
    float m_LastMoveTime = 0.0f;
    float m_TimeBetweenMoves = 0.0f;
    std::optional<int> m_LastMove;
    JumpScale m_JumpScale;
    int m_Timer = 0;
    int m_CurrentState = -1;
    float m_CeilingY = 0.0f;
    bool m_SkipPreDialogue = false;
    bool m_HasJustTurnedTowardPlayer = false;
    engine::Vec3 m_PreviousCamPosition{};
    Level* m_PreviousLevel = nullptr;
    bool m_RollerBagMove = false;
    bool m_RollerBagTurn = false;
    int m_RollerBounceNumber = 0;
    float m_RollerSinTimer = 0.0f;
    int m_NextGrindSoundTime = 0;
    bool m_GrindSoundToggle = false;
    engine::RoutineHandle m_AutoStepCoroutine{};
    bool IsPaused = false;
    engine::Vec2 m_VelStore{};
    bool m_IsKinematicStore = false;
    bool FollowItemsShouldHide = false;
    bool HasFightStarted = false;
    bool IsInMagicBag = false;
    engine::RoutineHandle m_MovementCor{};
    // For tests and the harness.
    std::vector<std::string> m_MoveLog;
    std::vector<std::string> m_JumpLog;
    std::vector<int> m_VolleyLog;
    std::vector<float> m_RollerSpeedLog;
    int m_BagPhaseStarts = 0;
    int m_BagPhaseSkipped = 0;
    bool m_BagPhaseOff = false;    // no bag room to go to: the boss fights on in its room
    int m_PullSteps = 0;
    FlightShape m_LastFlight{};
    int m_HopsAfterZoom = -1;
    std::vector<int> m_ZoomPasses;
    int m_TeleportCount = 0;
    bool m_IsZooming = false;
    int m_ZoomJunkDropped = 0;
    bool m_LoggedNoThrowPoints = false;
    engine::LayerMask m_PortalLayer;
    Teleportable* m_Teleportable = nullptr;
    // What a zooming boss had before a portal took it in.
    engine::Vec2 m_VelocityStore{};
    bool m_IsKinematicTeleStore = false;
    bool m_HiddenInPortal = false;
    int m_MovementEndsOnError = 0;
    bool m_WhiteFading = false;
    int m_PogoImpacts = 0;

    // Handlers.
    void DoIntro();
    void OnSkipPreDialogue() { m_SkipPreDialogue = true; }
    void OnDialogueEnd();
    void OnNextPhase();
    void OnDeath(Enemy::DeathData* data);
    void OnDeactivate();
    void OnReactivate();
    void PhysicsUpdate();

    // Starts the movement routine (the fight's loop; the moves that end it start it again).
    void StartMovement();
    void SetState(std::string_view stateName);
    const ScrapState* CurrentState() const;
    void SetBagCollisions(bool enabled);
    // The bag's own object (the cutscenes hide and show it).
    engine::SceneObject* BagObject() const;
    // A spark shown and playing, from the pool or newly made; none without its template.
    Animated* GetRollerSpark();
    void SetDamageDealt(int damage);
    void ResetDamageDealt() { SetDamageDealt(2); }
    int GetFacingDir() const;
    void Flip(bool right);
    void FaceNearestHero();
    engine::Vec3 NearestHeroPosition() const;

    // Probes: none when the ray meets nothing.
    std::optional<engine::Vec2> GetGroundPos(std::optional<engine::Vec2> origin = std::nullopt) const;
    std::optional<engine::Vec2> GetCeilingPos() const;
    std::optional<engine::Vec2> GetWallInDirection(engine::Vec2 origin, engine::Vec2 dir) const;
    std::optional<engine::Vec2> GetWallPos() const;
    static std::optional<engine::Vec2> GetGroundPosStatic(engine::Vec2 origin, engine::LayerMask layers);

    // The way back from the bag, run by the defeat sequence at its lightning: false without one.
    static bool MoveBackToBossLevel();
    // The pull's stop test: false once an obstacle stands 14 ahead at foot or head height.
    static bool PullMayGoOn(engine::Vec2 hero, bool facingRight, engine::LayerMask layers);
    // The flight's top speed and swirl for a hero this far from the bag's mouth.
    static FlightShape FlightFor(float distance);
    // The bag level of the stage and its priority-1 way point, or why the bag phase cannot start.
    Level* FindBagLevel(std::string* why) const;
    bool FacingWall() const;
    bool RunningIntoObstacle() const;
    bool LandedOnGround() const;
    bool Grounded() const;
    bool IsAtRightHeightForMove(const ScrapZiroveMove& move) const;
    bool SatisfiesExtraConditions(const ScrapZiroveMove& move) const;
    // The world point of a local offset whose x points along the facing.
    engine::Vec2 Ahead(engine::Vec2 local) const;

    // Pause-aware waits.
    engine::Routine WaitWhilePaused();
    engine::Routine WaitForSecondsOrWhilePaused(float seconds);
    engine::Routine WaitForFramesOrWhilePaused(int frames);
    engine::Routine WaitUntilOrWhilePaused(std::function<bool()> predicate);
    engine::Routine WaitUntilCurrentAnimFinishedOrWhilePaused(Animated* anim = nullptr);
    engine::Routine WaitForSecondsOrUntil(float seconds, std::function<bool()> predicate);
    engine::Routine WaitUntilDurationOrNotGrounded(float duration);
    engine::Routine WaitUntilRunIntoObstacleOrTimePassed();
    engine::Routine WaitUntilAtZenithOrWall();

    // The routines.
    engine::Routine DoIntroCor();
    engine::Routine MovementCor();
    engine::Routine BagTransitionCor();
    // The bag phase's last step: once the lid has closed over the dropped-in hero (at once without
    // an overlay), the hero's input comes back and the fight inside the bag starts.
    engine::Routine FightInBagOnceLidClosedCor(BagOverlay* overlay, Player& hero);
    // The canvas's cutscene screen fade in white, from one opacity to the other over game time;
    // hidden once it has faded to clear.
    engine::Routine WhiteFadeCor(float from, float to, float seconds);
    engine::Routine MagicRealmCor();
    bool IsPortalAhead() const;
    // One step of the junk that drops from the room's marks while the boss zooms.
    void DropJunkDuringZoom(int& throwJunkTimer);
    void SetZooming(bool zooming);
    // The portal hooks: the teleporter has moved the boss to the exit, and (a zoom's) pass is over.
    void OnTeleportMove(const Teleportable::OnTeleportData& data);
    void OnTeleport(const Teleportable::OnTeleportData& data);
    bool FacingWallInBag() const;
    engine::Routine ThrowItemCor();
    engine::Routine ThrowItemOnWallCor();
    engine::Routine RollerBagCor();
    engine::Routine TeleportBagCor();
    engine::Routine ThrowBagOnGroundCor();
    engine::Routine AutoStepCor();
    // The jump step of the movement routine; answers whether it was a run.
    bool JumpStep(bool atWall, bool wasRunningLast);
    // The move check: the move started (its index) or none.
    std::optional<int> ChooseMove() const;
    void RollerStep();
    bool ShouldRollerBagAutoStep() const;

    // Junk out of the bag: a pool "scrap throw" piece.
    void ThrowJunk(int variant, engine::Vec3 at, engine::Vec2 dir, float speed, ScrapRules::AttackPattern pattern,
                   ScrapRules::TyrePreference preference);

    // Sounds.
    static void BagShakeSFX();
    static void BagImpactSFX();
    static void SmallClankSFX();
    static void JumpSFX();
    static void LandSFX();
    static void TelegraphSFX();
    static void ThrowJunkSFX();
    static void ThrowBagDownSFX();
    static void SlamSFX();
    static void EnterBagSFX();
    static void BagAppearSFX();
    static void BagDisappearSFX();
    static void ScrapDropSlamSFX();
    static void ScrapMoveToPogoSFX();
    static void BagSpikesEmergeSFX();
    static void RollerImpactSFX();
    void RollerGrindSFX();
    static void PogoSFX();
    static void PlayBagSuckLoopSFX();
    static void StopBagSuckLoopSFX();
    static void GetOutUnderBagSFX();
    static void StartZoomSFX();
    static void ZoomSFX();

    Level* CurrentLevel() const;
    std::string CurrentAnimation() const;
    void Play(std::string_view clip, bool restart = true);
    engine::Rigidbody* Body() const;
    void SetKinematic(bool kinematic);
    engine::Vec2 Velocity() const;
    void SetVelocity(engine::Vec2 v);

    static void RegisterTemplates();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool m_LoggedNoRoutine = false;
    bool m_LoggedNoSpark = false;
    bool m_Started = false;
};
