#pragma once
// One of the castle's four chain crossbows and what it shoots. A crossbow rides the crossbow
// threat's anchor, slides into view when told, spins, aims near the hero, fires a bolt timed to
// meet the other three, and slides out of view again. The volley arithmetic is CrossbowVolley's.
#include <memory>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/air/crossbows/CrossbowChainMotion.hpp"
#include "enemies/air/crossbows/CrossbowVolley.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"

class Animated;
class Shake;
class CrossbowManager;
namespace engine {
class Rigidbody;
class SpriteRenderer;
}

class Crossbow : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "crossbow";
    static constexpr std::string_view kBoltPool = "crossbow bolt";
    static constexpr std::string_view kBoltCollidePool = "crossbow bolt collide";
    static constexpr std::string_view kBoltDebrisPool = "crossbow bolt debris";
    static constexpr std::string_view kDiagonalAnim = "diagonal";
    static constexpr std::string_view kSpinAnim = "spin";
    static constexpr std::string_view kPreFireAnim = "pre fire";
    static constexpr std::string_view kFireAnim = "fire";
    static constexpr std::string_view kSparksLoopAnim = "loop";
    static constexpr std::string_view kPingAnim = "ping";
    static constexpr int kPingFrame = 10;
    static constexpr float kDistFromTopAndBottom = 12.0f;
    static constexpr float kSparksMinMove = 16.0f;
    static constexpr int kSparksAfterSteps = 50;
    static constexpr int kHeightSampleEvery = 5;
    static constexpr float kShowOffScreenMargin = 80.0f;

    class Idle;
    class Spin;
    class PreFire;
    class Hide;
    class Show;

    // Registers "crossbow", the bolt, its debris and the chain pieces.
    static void RegisterTemplates();

    // Builds the state machine (starting in "idle") and binds the animation callbacks; the template
    // calls it once its parts are in place.
    void Build();
    void SetStartingRotation(float zDegrees);
    void ShowCrossbow();
    void Shoot();
    Crossbow* GetPairedCrossbow() const;
    engine::Vec2 GetOverlapPoint() const;
    CrossbowVolley::MovementData GetMoveData(engine::Vec2 overlapPoint) const;
    float GetMinCrossbowHeight() const;
    float GetMaxCrossbowHeight() const;
    bool IsPastChainTop() const;
    bool IsPastChainBottom() const;
    void ClampWithinChain();
    bool IsShooting() const;
    bool IsInState(std::string_view name) const { return stateMachine && stateMachine->IsInState(name); }
    float AimCentreY() const;
    // The aim that ends the spin: turns the pivot toward the aim point and moves on to "preFire".
    void Aim();
    void FireBolt();
    // Firing direction of the bolt start (its up direction).
    engine::Vec2 BoltDirection() const;
    engine::Vec2 BoltStartPosition() const;

    void OnReset();
    void OnDeactivate();
    void OnReactivate();
    void OnSpinEnd();
    void OnPingFrame();
    void OnSparksLoopEnd();

    Shake* spriteShake = nullptr;
    Shake* pivotShake = nullptr;
    engine::Handle<engine::SceneObject> boltStart;
    engine::Handle<engine::SceneObject> pivot;
    Animated* animated = nullptr;
    engine::Handle<engine::SceneObject> doDamageCollider;
    engine::Handle<engine::SceneObject> topPiece;
    Animated* sparks = nullptr;
    engine::SpriteRenderer* sparksSpriteRenderer = nullptr;
    Animated* sparkPing = nullptr;
    std::unique_ptr<StateMachine> stateMachine;
    float startingRotation = 0.0f;
    float lastHeight = 0.0f;
    bool sparksShouldStop = false;
    int timer = 0;
    bool isPaused = false;
    bool GIZMOS_DRAW_BOX = false;
    engine::Handle<CrossbowManager> manager;
    float DefaultLocalY = 0.0f;
    int PositionIndex = 0;
    // A spin that ended while paused owes its aim to the reactivation.
    CrossbowVolley::PendingAim pendingAim;

protected:
    void OnFixedUpdate() override;
};

class Crossbow::Idle : public State {
public:
    explicit Idle(Crossbow& c) : crossbow(c) {}
    Crossbow& crossbow;
};

class Crossbow::Spin : public State {
public:
    explicit Spin(Crossbow& c) : crossbow(c) {}
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    Crossbow& crossbow;
};

class Crossbow::PreFire : public State {
public:
    explicit PreFire(Crossbow& c) : crossbow(c) {}
    void OnStateEnter() override;
    Crossbow& crossbow;
};

class Crossbow::Hide : public State {
public:
    explicit Hide(Crossbow& c) : crossbow(c), slide(c.PositionIndex, c.DefaultLocalY) {}
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    Crossbow& crossbow;
    CrossbowSlide slide;
};

class Crossbow::Show : public State {
public:
    explicit Show(Crossbow& c) : crossbow(c) {}
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    Crossbow& crossbow;
};

// A bolt in flight, pooled as "crossbow bolt".
class CrossbowBolt : public engine::Component {
public:
    void Shoot(engine::Vec2 direction, const CrossbowVolley::MovementData& movementData);
    void Break();
    void OnReset();
    void OnDeactivate();
    void OnReactivate();
    const CrossbowVolley::Flight& Flight() const { return flight; }

    engine::Rigidbody* body = nullptr;
    bool isPaused = false;
    engine::Handle<CrossbowManager> manager;

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    void ApplyVelocity();
    void BreakTest();
    CrossbowVolley::Flight flight;
};

// The short-lived wreck of a shattered bolt; back to the pool when its "despawn" ends.
class CrossbowBoltDebris : public engine::Component {
public:
    static constexpr std::string_view kDespawnAnim = "despawn";
    Animated* animated = nullptr;
};
