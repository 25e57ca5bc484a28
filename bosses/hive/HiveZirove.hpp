#pragma once
// The hive theme's boss: it walks its room and jumps low walls between moves that its cycle draws
// from a table of named routines and conditions, and fights beside its partner bug Zerar, which
// asks it for a distress (then anger) and for a whistle before a dive. Its routines and Zerar's
// carry wait in its own pause-aware waits, which hold while its reset component has it deactivated.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/framework/BossParts.hpp"
#include "bosses/hive/HiveMoveCycle.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/SpitProjectile.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"

class Animated;
class BossRoomEvents;
class GroundDetection;
class Level;
class Player;
namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class HiveZirove : public engine::Component, public IDirtBallTarget {
public:
    static constexpr std::string_view kTemplate = "HiveZirove";
    static HiveZirove* Instance;

    enum class BallType { SpitBall = 0, ReboundBall = 1, MegaBall = 2 };
    // The ball a vault throws: r < 0.55 spit ball, r < 0.85 rebound ball, else the mega ball; an
    // angry boss always throws the mega ball.
    static BallType BallFor(float r, bool angry);

    // Editor.
    HiveMoveCycle::Cycle m_Cycle;   // the move table, the clocks, the windows and anger
    float m_WalkSpeed = 40.0f;
    float m_AngryWalkSpeed = 70.0f;
    float m_JumpForce = 190.0f;
    std::string debugForcedMove;
    std::vector<engine::Collider*> m_AttackTriggers;
    BossRoomEvents* m_BossRoomEvents = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    engine::SceneObject* m_WallPositionFront = nullptr;
    engine::SceneObject* m_WallPositionForJump = nullptr;
    engine::SceneObject* m_JumpOverWallCheckBot = nullptr;
    engine::Collider* m_NetTrigger = nullptr;
    engine::Collider* m_AngryNetTrigger = nullptr;
    std::vector<engine::SceneObject*> m_BoomerangStartWayPoints;
    engine::SceneObject* m_LanternDropPos = nullptr;
    engine::SceneObject* m_BoomerangThrowPos = nullptr;
    engine::SceneObject* m_ZerarCarryTarget = nullptr;
    Animated* m_AngryMarks = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;

    // Run time.
    Enemy* m_Enemy = nullptr;
    float m_StartHealth = 0.0f;
    engine::RoutineHandle m_CurrentState{};
    bool m_HasCurrentState = false;
    bool m_CanPickMove = true;
    std::string m_CurrentStateName;
    engine::RoutineHandle m_WalkCor{};
    engine::RoutineHandle m_ReactionCor{};
    bool m_IsDistressed = false;
    bool m_CurrentMoveAllowsDistress = false;
    bool m_Feat_BugLover = true;
    bool m_IsJumping = false;
    float m_AngryFlashTimer = 0.0f;
    bool IsPaused = false;
    BossParts::HeldBody m_HeldBody;
    bool m_LoggedNoPartner = false;
    // What the fight did, for the harness and tests.
    int m_MovesStarted = 0;
    std::vector<std::string> m_MoveLog;
    bool m_IntroOver = false;

    bool IsAngry() const { return m_Cycle.m_Angry; }
    void SetAngry(bool angry);
    int BoppedCount() const { return m_Cycle.m_BoppedCount; }

    // Bound handlers.
    void OnDialogueEnd();
    void OnHitByPlayer(Enemy::TakeHitData* data);
    void OnDeath(Enemy::DeathData* data);
    void OnNextPhase();
    void OnDeactivate();
    void OnReactivate();
    void OnHitByDirtBall() override;
    void FixedStep();

    // What Zerar asks.
    void TryDistress();
    bool TryWhistleForZerarDive();
    void BugLoverHasHurtZerar() { m_Feat_BugLover = false; }
    bool IsHalfHealth() const;
    int GetFacingDir() const;
    void ToggleHitBox(bool on);
    void SetCarried(int direction);
    void DropHiveZiroveAfterFlight();

    // The net.
    Player* m_PlayerInNet = nullptr;
    engine::Vec3 m_PlayerInNetStartPos;
    int m_NetHealth = 0;
    bool m_NetEndedWithCatch = false;
    int m_NetCatches = 0, m_NetMashes = 0, m_NetHits = 0;   // for the harness and tests
    // While any hero is caught both heroes' action presses mash, the gilded mail's full effects are
    // off and the relic slot is not usable.
    bool IsPlayerInNet() const;
    void PlayerMashNet();
    // One pass of the partner over the net: a point off the caught hero (or the gilded mail's hit).
    void OnZerarHitNet(int direction);
    // A living hero in the catch area (the angry one while angry), one of two at random.
    Player* GetPlayerInNetRange() const;
    bool IsPlayerInNetRange() const { return GetPlayerInNetRange() != nullptr; }
    bool IsFarFromWallForNet() const;
    void MovePlayerOutOfNet();
    void ResetPlayerFromNet();
    // Out at once, without the step between (the boss beaten or gone).
    void FreeHeroFromNet();
    // The links the hero's controls, armour and relic slot ask through.
    static void InstallLinks();

    // The cycle.
    bool Evaluate(HiveMoveCycle::Condition condition) const;
    // One pass of the choice (steps 3 to 6 of the cycle); true when a move started.
    bool PickMove();
    void StartState(int index);
    void OnStateEnd(HiveMoveCycle::Move move, bool net);
    void StopCurrentState(bool net);
    bool MoveRunning() const { return m_HasCurrentState; }

    // The dirt ball's vault point: among the priority-2 waypoints of the current level (those more
    // than 48 from the boss in x, else all), the one farthest in x from the hero; none without any.
    std::optional<engine::Vec3> DirtballVaultPoint() const;
    static constexpr std::string_view kMegaBallTemplate = "Hive mega ball";
    static constexpr std::string_view kCarriedDirtBallTemplate = "Hive carried dirt ball";
    static constexpr std::string_view kCarriedReboundBallTemplate = "Hive carried rebound ball";
    static constexpr std::string_view kCarriedMegaBallTemplate = "Hive carried mega ball";
    std::string m_DirtBallTemplate = std::string(SpitProjectile::kSpitBallTemplate);
    std::string m_MegaBallTemplate = std::string(kMegaBallTemplate);
    std::string m_ReboundBallTemplate = "Hive rebound ball";
    // The ball the vault carries up, one look per type (no body: it only shows what comes).
    std::string m_FakeDirtBallTemplate = std::string(kCarriedDirtBallTemplate);
    std::string m_FakeReboundBallTemplate = std::string(kCarriedReboundBallTemplate);
    std::string m_FakeMegaBallTemplate = std::string(kCarriedMegaBallTemplate);
    engine::Handle<engine::SceneObject> m_CarriedBall;
    const std::string& CarriedBallTemplate(BallType type) const;
    // The carried ball goes when the ball is thrown, or the move is cut short.
    void RemoveCarriedBall();
    BallType m_LastBall = BallType::SpitBall;
    int m_BallsThrown = 0;

    // Walking and the probes.
    void StartWalk();
    void StopWalk();
    bool FacingWall() const;
    engine::Collider* AtWallJumpDistance() const;
    bool CanJumpOverFacingWall() const;
    bool IsDirtAbove() const;
    bool WantsJump() const { return AtWallJumpDistance() && CanJumpOverFacingWall() && !IsDirtAbove(); }
    engine::Vec3 GetGroundPosition(engine::Vec3 from, float distance) const;
    engine::Vec3 GetCeilingPosition(engine::Vec3 from, float distance) const;
    bool IsGrounded() const;
    engine::Vec3 Centre() const;
    Player* NearestHero() const;
    void FaceToward(float x);
    std::string CurrentAnimation() const;

    // Pause-aware waits.
    engine::Routine WaitWhilePaused();
    engine::Routine WaitUntilOrWhilePaused(std::function<bool()> predicate);
    engine::Routine WaitForSecondsOrWhilePaused(float seconds);
    engine::Routine WaitForSecondsOrWhilePausedOrBreak(float seconds, std::function<bool()> predicate);
    engine::Routine WaitForFramesOrWhilePaused(int frames);
    engine::Routine WaitUntilCurrentAnimFinishedOrWhilePaused();
    engine::Routine WaitUntilCurrentAnimFinishedOrWhilePaused(Animated* anim);

    // Sounds (the boss's, its partner's and the defeat sequence's).
    static void SmallImpactSFX();
    static void IntroHiFiveSFX();
    static void LandSFX();
    static void BigLandSFX();
    static void JumpSFX();
    static void ZerarTeleSFX();
    static void ZerarChargeSFX();
    static void ZerarDigSFX();
    static void ZerarThrowProjectileSFX();
    static void HiveVaultSFX();
    static void SquishyImpactSFX();
    static void SquishyExplodeSFX();
    static void SolidImpactSFX();
    static void ZerarPickupHiveSFX();
    static void ChargeWithZerarTeleSFX();
    static void ZerarDropHiveZiroveSFX();
    static void OutroZerarCarryHiveSFX();
    static void BoomerangSpinSFX();
    static void BoomerangThrowSFX();
    static void ThrowLanternSFX();
    static void LanternIgniteSFX();
    static void NetTeleSFX();
    static void NetSwooshSFX();
    static void BigSquishyImpactSFX();
    static void ZerarStunSFX();
    static void ZerarRecoverSFX();
    static void WhistleSFX();
    static void HiveZiroveAngrySFX();
    static void PlayerMashNetSFX();

    static void RegisterTemplates();
    // The mega ball and the carried balls (in the projectiles' file).
    static void RegisterBallTemplates();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Rigidbody* Body() const;
    void Play(std::string_view clip, bool restart = false);
    void SetConstraintsX();
    void SetConstraintsR();
    void UpdateAngryFlash();
    void BeginReaction();
    engine::Routine IntroCor();
    engine::Routine CycleMovesCor();
    engine::Routine WalkCor();
    engine::Routine DistressCor();
    engine::Routine WhistleCor();
    engine::Routine DropAfterFlightCor();
    engine::Routine MoveCor(HiveMoveCycle::Move move);
    engine::Routine FlightCor();
    engine::Routine NetCatchCor();
    engine::Routine BoomerangCor();
    engine::Routine DirtballCor();
    void ThrowBall(BallType type);
};
