/*
 * Declares the guard component, its six states and the fields a template builder fills in. Each
 * state holds a reference to its guard and acts through the guard's queries and velocity helpers,
 * while the guard owns the machine that runs them. Enemy events come in through the handlers, and
 * the jab clip reaches its state through JabState.
 */
#pragma once
// The elite guard: a hovering lancer. Once it notices the hero it hovers close, turns to face him,
// jabs when he is right in front, backs away, darts back when he gets above it, and charges across
// the screen in a curved lunge that turns about at its end. It runs on a name-keyed state machine.
#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"

class Animated;
class Shake;
namespace engine {
class Collider;
class Rigidbody;
}

class EliteGuard : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "elite_guard";
    static constexpr std::string_view kTrailTemplate = "elite guard trail";
    // Counted from 0, so this is the clip's eighth frame.
    static constexpr int kJabTelegraphFrame = 7;

    class EliteGuardState : public State {
    public:
        explicit EliteGuardState(EliteGuard& guard) : guard(guard) {}
        // A plain reference: a state must not be used after its guard is gone.
        EliteGuard& guard;
    };
    class Idle : public EliteGuardState {
    public:
        using EliteGuardState::EliteGuardState;
        // Steps left of the push back on screen; 0 means ordinary hovering.
        int timer_reenter = 0;
        void OnStateEnter() override;
        void OnFixedUpdate() override;
    };
    class MoveForward : public EliteGuardState {
    public:
        using EliteGuardState::EliteGuardState;
        // Net count of steps with the hero above; it doesn't fall below 0.
        int timer_reverse = 0;
        void OnStateEnter() override;
        void OnFixedUpdate() override;
    };
    class MoveBackward : public EliteGuardState {
    public:
        using EliteGuardState::EliteGuardState;
        void OnStateEnter() override;
        void OnFixedUpdate() override;
    };
    class QuickReverse : public EliteGuardState {
    public:
        using EliteGuardState::EliteGuardState;
        // Centre and full size of the box IsPlayerAbove tests, measured ahead of and above the
        // guard: 20 give or take 20, and 40 give or take 40.
        static constexpr float startX = 20.0f;
        static constexpr float startY = 40.0f;
        static constexpr float distX = 40.0f;
        static constexpr float distY = 80.0f;
        void OnStateEnter() override;
        void OnFixedUpdate() override;
    };
    class Jab : public EliteGuardState {
    public:
        using EliteGuardState::EliteGuardState;
        int timer_forward = 0;
        int timer_hold = 0;
        int timer_retract = 0;
        // Gate between wind-up and strike; the three timers stand still until it is set.
        bool hasTelegraphed = false;
        void OnStateEnter() override;
        void OnStateExit() override;
        void OnFixedUpdate() override;
        void EndTelegraph();
    };
    class Lunge : public EliteGuardState {
    public:
        using EliteGuardState::EliteGuardState;
        // In fixed steps, unlike timer_lunge.
        static constexpr int teleTime = 35;
        int timer_tele = 0;
        float timer_lunge = 0.0f;   // seconds of fixed-step time
        int timer_hold = 0;
        // Direction at the start of the lunge, 1 or -1; the turn doesn't change it.
        float dir = 1.0f;
        bool isStoppingEarly = false;
        int turnTrailCount = 0;
        int nextTrailTime = 7;
        void OnStateEnter() override;
        void OnStateExit() override;
        void OnFixedUpdate() override;

    private:
        void Turn();
        void Trail();
    };

    // Template values.
    Enemy* enemy = nullptr;
    Shake* shake = nullptr;
    // Hitboxes the attacks toggle. During a lunge the body's is off while the lunge's is on.
    engine::SceneObject* jabAttackTrigger = nullptr;
    engine::SceneObject* lungeAttackTrigger = nullptr;
    engine::SceneObject* bodyAttackTrigger = nullptr;
    Animated* animated = nullptr;
    // Null once the lance has been thrown.
    engine::Rigidbody* deathLance = nullptr;
    // Multipliers over seconds. The last key of the x curve decides how long the lunge lasts.
    AnimationCurve lungeCurveX;
    AnimationCurve lungeCurveY;

    // Running state.
    engine::Vec3 startingPos;
    std::unique_ptr<StateMachine> stateMachine;
    // Until this is set Idle hovers and changes to no other state.
    bool isAggroed = false;
    static constexpr float activeZoneY = 250.0f;
    engine::Vec2 velocityStore;

    EliteGuard();
    ~EliteGuard() override;

    // Enemy handlers.
    void OnEnemyFixedUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void OnReset();
    void OnDeactivate();
    void OnReactivate();

    // Queries used by the states.
    float Facing() const;   // +1 right, -1 left
    engine::Vec2 Forward() const { return {Facing(), 0.0f}; }
    engine::Vec2 Backward() const { return {-Facing(), 0.0f}; }
    engine::Vec2 ToNearestPlayer();
    bool IsPlayerAbove();
    bool IsPlayerInJabRange();
    bool HasBackToScreenEdge(float distance) const;
    bool IsWithinScreenEdges() const;
    bool IsAboveScreen() const;
    bool IsInActiveZone() const;
    bool IsAtEdge(float direction, float distance) const;
    engine::Vec2 GetVelocity() const;
    void SetVelocity(engine::Vec2 v);
    void MoveXVelocityTo(float target, float step);
    void MoveYVelocityTo(float target, float step);
    void ReverseSFX();
    void Bob();
    void AdjustVelocityRelativeToPlayer();
    void FaceHero();
    void Face(bool right);
    void Play(std::string_view animation, bool restart = false);
    bool IsPlaying(std::string_view animation) const;
    void ChangeState(std::string_view name);
    Jab& JabState() const { return *m_Jab; }

    static void RegisterTemplates();

protected:
    void OnStart() override;

private:
    std::shared_ptr<Jab> m_Jab;
    // A member so that the crowd query can reuse it; at most eight hits fit in a step.
    std::array<engine::Collider*, 8> m_CrowdHits{};
};
