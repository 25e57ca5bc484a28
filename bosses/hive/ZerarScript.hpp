#pragma once
// Zerar, the hive boss's partner bug: it has no will of its own. The boss calls its behaviours;
// this holds its flight model, its per-step update, the reset every behaviour starts with, the
// queries the boss asks, the blocked hits and the pause-aware waits its routines use.
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "bosses/framework/BossParts.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Animated;
class GroundDetection;
class Player;
class Shake;
namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class ZerarScript : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Zerar";
    static ZerarScript* Instance() { return s_Instance; }

    // What Zerar asks of the boss; each is optional (no boss: nothing happens).
    struct BossHooks {
        std::function<bool()> isPaused;
        std::function<void()> tryDistress;
        std::function<void()> bugLoverHasHurtZerar;
    };
    BossHooks m_Boss;

    // Editor.
    float m_LanternWidth = 256.0f;
    int m_IdleWidth = 256;
    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_DigSprite = nullptr;
    Animated* m_DigAnim = nullptr;
    engine::SpriteRenderer* m_DigRenderer = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    Shake* m_Shake = nullptr;
    engine::Collider* m_Collider = nullptr;
    engine::Collider* m_AttackTrigger = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;
    engine::SceneObject* m_BallSpawnPos = nullptr;
    std::string m_HKLantern_prefab = "Hive lantern";

    // Run time.
    int m_Timer = 0;
    bool m_DeathAnimationCarry = false;
    bool m_FlyToTarget = false;
    float m_LerpSpeed = 0.2f;
    float m_FlySpeed = 0.0f;
    engine::Vec3 m_TargetPos;
    engine::Vec3 m_UnlerpedPos;
    bool m_AutoUpdateFacing = false;
    bool m_AutoUpdateTurnAnim = false;
    bool m_AutoUpdateMovement = false;
    bool m_SnapY = false;
    bool m_CanStun = false;
    engine::RoutineHandle m_StunCor{};
    bool m_Stunned = false;
    int m_Idle_ShakeTimer = 0;
    int m_Idle_SwoopTimer = 0;
    float m_Idle_BobTimer = 0.0f;
    bool m_Idle_AngrySwoop = false;
    int m_Idle_SwoopCount = 0;
    bool m_CarryingHiveZirove = false;
    bool m_CarryingHiveZirove_WasBopped = false;
    int m_HomingCarry_Timer = 0;
    int m_HomingCarry_SwoopTimer = 0;
    int m_HomingCarry_NumSwoops = 0;
    float m_HomingCarry_PlayerOffsetX = 16.0f;
    bool m_HomingCarry = false;
    int m_HomingCarry_DropOnQZTimer = 0;
    int m_Lantern_Timer = 0;
    bool m_Lantern_WillDropHK = false;
    int m_Lantern_DropTimer = 0;
    int m_Lantern_TargetSide = 1;
    int m_Lantern_BopReactSpeedUpTime = 0;
    bool m_Boomerang_SpawnTrail = false;
    bool m_Net_IsSwooping = false;
    float m_Net_PrevDisToHitArea = 0.0f;
    float m_HomingCarry_SwoopDist = 100.0f;
    int m_HomingCarry_BobTimerOffset = 0;
    int m_HomingCarry_DropOnQZBobStartTime = 0;
    bool IsPaused = false;
    BossParts::HeldBody m_HeldBody;
    bool ReadyForIntroHiFive = false;
    bool Boomerang_FlyingToHiveZirove = false;
    bool Boomerang = false;

    static constexpr float m_HomingCarry_MinDistFromTop = 64.0f;
    static constexpr int TRY_SWOOP_TIME = 80;
    // The hive boss room's width; the carry's edge zones lie 160 inside its sides.
    static constexpr float kRoomWidth = 528.0f;
    static constexpr float kGroundRayLength = 300.0f;

    ZerarScript();
    ~ZerarScript() override;

    // Queries.
    bool IsFree() const { return m_Idle_SwoopTimer == 0 && !Boomerang; }
    bool IsStunned() const { return m_Stunned; }
    bool IsGrounded() const;
    std::string GetCurrentAnimation() const;
    int GetFacingDir() const;
    bool IsFacingTargetPos() const;
    bool DistanceToTarget(float dis) const;   // x and y only
    bool CanStun() const;
    bool IsOverWall() const;

    void SetVisible(bool on);
    void SetPosition(engine::Vec3 position);
    void SetFacing(bool goingRight);
    void SetLayer(const std::string& layerName, int order);
    void ResetLayer() { SetLayer("Default", 0); }
    void SetLayerBehindHiveZirove() { SetLayer("Default", -4); }
    engine::Vec3 GetTopPos(float minDistFromTop) const;

    // Stops every routine on Zerar (waits included) and returns it to its neutral flight.
    void Reset();

    // Behaviours: each resets Zerar first and starts its own routine.
    void DoIntro();
    void DoMoveToHiFivePos();
    void DoIdle(bool layerBehindHKUntilAtTarget);
    // No reset: flies in from above the screen, takes the defeat display and carries it off; the
    // handle ends once Zerar is on its way off the screen.
    engine::RoutineHandle DoCarryOnDeath();
    // Flies to a dig spot (the ground under a priority-1 waypoint away from the hero; where it is
    // without one) and digs there until the boss stops it.
    void DoDigging();
    // Throws the dug ball up, sits 40 steps, then idles.
    void DoStopDigging();
    // The dig spot: of the priority-1 waypoints ordered by their x's distance from the hero's, the
    // one at a random index from 1 to 2 of three, from 2 to n - 1 of more, else the last; none
    // without any.
    std::optional<engine::Vec3> GetWaypointClosestToHivezirove() const;
    // The ground under pos: the first solid hit of a 300-unit ray straight down against its own
    // ground layers (z 0), else pos itself.
    engine::Vec3 GetGroundPosition(engine::Vec3 pos) const;
    // Flies to the boss's first boomerang start point and hovers there.
    void DoGoToHiveZiroveForBoomerang();
    // Thrown from the boss's throw point along the boomerang arc, then idle again.
    void DoBoomerang(int bossFacing);
    // Once Zerar is neither stunned nor busy: swoops from side to side over the boss's net, one
    // hit on it per pass, until StopNet. A reset before that drops the request.
    void DoNetAttack(engine::SceneObject* net);
    void StopNet() { DoIdle(false); }
    // The dive's height at curX across a span of the screen: maxY at both ends, distY lower midway.
    float GetHeightOfSwoop(float curX, float width, float maxY, float distY, float padding);
    int m_IdleDives = 0;   // dives begun, for the harness and tests

    // Carrying the boss: approach, grab, a lantern run (half health or less) or the homing carry
    // with its swoops, then the release; the handle ends with the release.
    engine::RoutineHandle DoCarryHiveZirove();
    void SkipToSwoop();
    void UpdateLantern();
    void UpdateHomingCarry();
    // The lantern run's width from the room's walls at the patrol height, 24 short of the nearer.
    void UpdateLanternWidth();
    // The boss's "lantern" clip at its frame 3.
    void DropLantern();
    // Hangs the boss's carry point at Zerar's (shaking) sprite.
    void CarryGlue();
    float GetCloseToEdgeLeftX() const;
    float GetCloseToEdgeRightX() const;
    bool PlayerNearEdgeOfLevel() const;
    Player* NearestHero() const;
    // What the carries did, for the harness and tests.
    int m_Carries = 0;
    int m_LanternTries = 0;
    int m_LanternsDropped = 0;
    // The grid cell 4 below Zerar holds diggable dirt (else the dirt it throws is wall dirt).
    bool TileBelowIsDirt() const;
    int m_Stuns = 0;   // stun landings, for the harness and tests
    void OnTakeHit(Enemy::TakeHitData* data);
    void DoStun(Enemy::TakeHitData* data);
    void OnDeath();
    void OnDeactivate();
    void OnReactivate();
    void FixedStep();

    // Pause-aware waits.
    engine::Routine WaitWhilePaused();
    engine::Routine WaitUntilOrWhilePaused(std::function<bool()> predicate);
    engine::Routine WaitForSecondsOrWhilePaused(float seconds);
    engine::Routine WaitForFramesOrWhilePaused(int frames);
    engine::Routine WaitUntilCurrentAnimFinishedOrWhilePaused();
    engine::Routine WaitUntilCurrentAnimFinishedOrWhilePaused(Animated* anim);
    engine::Routine WaitUntilIsFree();
    // A random variant of a pooled flake thrown up and aside.
    void ThrowFleck(std::string_view pool, engine::Vec3 at);

protected:
    void OnStart() override;
    void OnFixedUpdate() override { FixedStep(); }

private:
    engine::Routine StunCor(Enemy::TakeHitData data);
    engine::Routine IntroCor();
    engine::Routine HiFiveCor();
    engine::Routine IdleCor(bool layerBehind);
    engine::Routine CarryOnDeathCor();
    engine::Routine GoToBoomerangCor();
    engine::Routine DiggingCor();
    engine::Routine StopDiggingCor();
    engine::Routine BoomerangCor(int bossFacing);
    engine::Routine CarryCor();
    engine::Routine NetWaitCor(engine::SceneObject* net);
    engine::Routine NetCor(engine::SceneObject* net);
    engine::Rigidbody* Body() const;
    void UpdateTurnAnim();
    void DigParticles();
    void BoomerangTrail();
    void UpdateFlight();
    static inline ZerarScript* s_Instance = nullptr;
};
