#pragma once
// The rocket drill the hero rides through the black zirove fight: a moving platform that travels
// between the shaft walls, turns before them and before limits the boss's moves set, fetches the
// hero thrown back by lava, is driven into a wall by the boss's slam and pulled free by its rider.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/black_zirove/BlackZiroveMotions.hpp"
#include "bosses/black_zirove/BlackZiroveRiderAnimation.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidurAnimation.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/util/OverlappingRequest.hpp"

class Animated;
class MovingProperty;
class Shake;
namespace engine {
class Rigidbody;
class SpriteRenderer;
}

struct BlackZiroveRocketRidurValues {
    float defaultSlipFactor = 0.5f;
    float collideWallThreshold = 0.0f;
    float bobFrequency = 4.9f;
    float bobAmplitude = 5.0f;
    AnimationCurve bobSettleScale = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    std::optional<MovementCurve> entranceMovementCurve;
    float entranceMovementDelaySeconds = 0.0f;
    float idleSpeed = 50.0f;
    float idlesSlowSpeed = 50.0f;
    float idleSpeedNoiseStrength = 1.0f;
    float idleSpeedNoiseFrequency = 1.0f;
    float idleSpeedNoiseFrequencyY = 1.0f;
    float idleSpeedNoiseFactor = 1.0f;
    float idleAcceleration = 5.0f;
    float idleAccelerationNoiseStrength = 1.0f;
    float idleAccelerationNoiseFrequency = 1.0f;
    float idleAccelerationNoiseFactor = 1.0f;
    float idleTurnThreshold = 100.0f;
    float idleTurnEarlyThreshold = 100.0f;
    float idleTurnEarlyChance = 10.0f;
    float idlePickupPlayerAcceleration = 0.5f;
    float idlePickupComeToAStopThreshold = 32.0f;
    std::optional<MovementCurve> hitRidurMovement;

    // From a template's "values" object; what it leaves out keeps its default.
    static BlackZiroveRocketRidurValues Read(const engine::Value& v, std::string_view owner);
};

struct RocketRidurSharedData {
    struct HitData {
        bool goingRight = false;
        engine::Vec3 hitterPosition;
    };
    struct LimitData {
        engine::Vec2 dir;
        float dist = 0.0f;
    };

    bool playerDefeated = false;
    engine::Vec3 positionAtStartOfFight;
    std::optional<HitData> hitData;
    std::map<std::string, LimitData> customLimits;
    std::vector<LimitData> CustomLimits;
    std::vector<std::string> customLimitOrder;
    std::optional<float> speedToMaintain;
    std::optional<engine::Vec2> directionToMaintain;
    OverlappingRequest dontTurnEarly;
    OverlappingRequest slowDown;
    bool blackZiroveDefeated = false;
    engine::Vec3 refMoveDir{1.0f, 0.0f, 0.0f};
    bool introGoingRight = false;

    // Refused, logged "already has custom limit with key <key>", when the key is taken.
    void AddCustomLimit(engine::Vec2 dir, int dist, const std::string& key);
    void RemoveCustomLimit(const std::string& key);
};

// What the drill reads of the fight around it: filled from the stage at Init, replaceable in tests.
struct RidurSurroundings {
    std::function<float()> levelLeftX;
    std::function<float()> levelWidth;   // world units
    std::function<float()> cameraX;
    std::function<float()> playerX;
    std::function<bool()> playerInLavaHit;
};

class BlackZiroveRocketRidur;

class BlackZiroveRocketRidurState : public State {
public:
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    virtual std::string_view Name() const = 0;
    std::string ToString() const override { return std::string(Name()); }

    BlackZiroveRocketRidur* ridur = nullptr;
    int stateTimerFrames = 0;
    float stateTimerSeconds = 0.0f;

    static constexpr std::string_view debris = "warning debris";
    static constexpr std::string_view spark = "break_spark";

    // At or beyond the wall limit in dir, or closer to it than distance.
    bool IsWithinDistOfWall(engine::Vec2 dir, float distance) const;
    bool IsOnRightSide() const;

    // Where the drill's effects start; each call draws anew from the run's generator.
    engine::Vec2 GetRandomSparkPos(bool right) const;
    float GetParticleXWall() const;
    float GetParticleYAboveRidur() const;
    float GetParticleXAboveRidur() const;
    float GetParticleYRidur() const;
    float GetParticleYAboveScreen() const;
    struct ParticleOptions {
        std::optional<bool> flipped;
        std::optional<engine::Vec2> at;   // a fixed place instead of the two sources
        std::optional<engine::Vec2> minVelocity;
        std::optional<engine::Vec2> maxVelocity;
        bool slower = false;
    };
    void SpawnParticle(std::string_view key, float (BlackZiroveRocketRidurState::*xSource)() const,
                       float (BlackZiroveRocketRidurState::*ySource)() const, int num, const ParticleOptions& options) const;
    void SpawnSpark(bool right, bool flipped) const;

protected:
    engine::Rigidbody& Body() const;
    const BlackZiroveRocketRidurValues& Values() const;
    RocketRidurSharedData& Shared() const;
};

class RidurIntro : public BlackZiroveRocketRidurState {
public:
    std::string_view Name() const override { return "RidurIntro"; }
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    std::unique_ptr<MovementCurveRunner> runner;
    engine::Vec3 explosionAt;
};

class RidurIdle : public BlackZiroveRocketRidurState {
public:
    std::string_view Name() const override { return "RidurIdle"; }
    void OnInitialise() override;
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnFixedUpdate() override;
    engine::Vec2 curMoveDir{-1.0f, 0.0f};
    bool randomTurnEarlyNext = false;
    bool playerInLava = false;
    float pickupPlayerTargetX = 0.0f;
    int framesSinceLastTurn = 0;
};

class RidurHit : public BlackZiroveRocketRidurState {
public:
    static constexpr float duration = 1.5f;
    std::string_view Name() const override { return "RidurHit"; }
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    std::unique_ptr<MovementCurveRunner> runner;
    float targetX = 0.0f;
    float startX = 0.0f;
    bool sparking = false;
    bool sparkToggle = false;
    static constexpr std::string_view kSmokeBurst = "smoke burst";

private:
    // The drive's blow against the wall: sounds, a hard shake and two smoke bursts.
    void Burst(bool goingRight);
};

class RidurUnstick : public BlackZiroveRocketRidurState {
public:
    static constexpr int maxPulls = 2;
    static constexpr std::string_view kGrindLoop = "zph_grind_begin_LOOP";
    static engine::EventList OnStickInWallEvent;
    static engine::EventList OnUnstickFromWallEvent;
    void OnFixedUpdate() override;
    std::string_view Name() const override { return "RidurUnstick"; }
    void OnStateEnter() override;
    void OnStateExit() override;
    // The rider's pull (frame 9 of its pull animation); counted only while stuck.
    void OnPull();
    void OnInitialise() override;
    ~RidurUnstick() override;
    int pullCount = 0;
    uint64_t pullToken = 0;
};

class RidurBossDefeat : public BlackZiroveRocketRidurState {
public:
    std::string_view Name() const override { return "RidurBossDefeat"; }
    void OnStateEnter() override;
    bool setPlayer = false;
    float playerGroundedSeconds = 0.0f;
};

class RidurPlayerDefeat : public BlackZiroveRocketRidurState {
public:
    std::string_view Name() const override { return "RidurPlayerDefeat"; }
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class BlackZiroveRocketRidur : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_rocket_ridur";
    static constexpr float kHalfWidth = 48.0f;
    // How far inside the platform's ends the hero's slip stops: his feet reach 5 beside his centre.
    static constexpr float kSlipEdgeInset = 10.0f;
    static constexpr float kWallInset = 80.0f;
    static constexpr int kMaxSpeedSamples = 50;
    static constexpr std::string_view kKeyPrefix = "Enemies.Black_Zirove_Boss.Ridur.States.";

    // Once: builds the machine and enters RidurIntro. A second call does nothing.
    void Init(engine::Vec3 pos, bool introGoingRight);
    bool IsInitialised() const { return init; }

    float GetX() const;
    float GetY() const;
    float GetRestingY() const { return restingY; }
    float GetHalfWidth() const { return kHalfWidth; }
    float GetEdgeX(bool right) const { return GetX() + (right ? kHalfWidth : -kHalfWidth); }
    engine::Vec2 GetRefMovementDirection() const { return {sharedData.refMoveDir.x, sharedData.refMoveDir.y}; }
    float GetRefSpeed() const;
    float GetDurationOfHitMovement() const { return RidurHit::duration; }
    void Hit(bool goingRight, engine::Vec3 hitterPosition) { sharedData.hitData = RocketRidurSharedData::HitData{goingRight, hitterPosition}; }
    void MaintainCurrentSpeed() { sharedData.speedToMaintain = GetRefSpeed(); }
    void StopMaintainSpeed() { sharedData.speedToMaintain.reset(); }
    void MaintainCurrentDirection() { sharedData.directionToMaintain = GetRefMovementDirection(); }
    void StopMaintainDirection() { sharedData.directionToMaintain.reset(); }
    void SetCustomLimit(engine::Vec2 dir, int dist, const std::string& key) { sharedData.AddCustomLimit(dir, dist, key); }
    void RemoveCustomLimit(const std::string& key) { sharedData.RemoveCustomLimit(key); }
    void RequestDontTurnEarly() { sharedData.dontTurnEarly.Request(); }
    void UnrequestDontTurnEarly() { sharedData.dontTurnEarly.Unrequest(); }
    void RequestSlowDown() { sharedData.slowDown.Request(); }
    void UnrequestSlowDown() { sharedData.slowDown.Unrequest(); }
    // The rider's shield: hers until the wall dig's throw, back when she catches it.
    bool RavadaVuzaziHasVerava() const;
    void RequestPreventVeravaChangingSides();
    void UnrequestPreventVeravaChangingSides();
    // The rider's side as the drill's travel asks for it; her animation follows after delay steps.
    void SetRiderSide(bool right, int delay);
    RavadaVuzaziAnimation* RiderAnimation() const { return riderAnimation.get(); }
    RocketRidurAnimation* DrillAnimation() const { return ridurAnimation.get(); }
    // White over the drill's pictures, fading out over ten steps.
    void FlashTint();
    engine::SceneObject* GetPlatformObjectParent() const;
    void OnBossIntroEnded();
    void OnBossDefeated();
    void OnBossDefeatFlash();
    void OnPlayerDefeatedAndWontRevive();
    // The rider's pull, from its animation.
    void OnRiderPull();

    template <class T>
    bool IsState() const
    {
        return stateMachine && dynamic_cast<T*>(stateMachine->GetCurrentState()) != nullptr;
    }
    std::string CurrentStateName() const;
    template <class T>
    T* GetState() const
    {
        for (const auto& s : states) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }
    float WallX(engine::Vec2 dir) const;

    // Editor-set.
    engine::Handle<engine::SceneObject> platformObject;
    engine::Handle<engine::SceneObject> riderObject;
    engine::Handle<engine::SceneObject> bobPivot;
    engine::Handle<MovingProperty> movingProperty;
    engine::Handle<Animated> wristGuardAnimated;
    engine::Handle<Animated> ridurBitAnimated;
    std::vector<engine::SpriteRenderer*> ridurRenderers;   // flashed white after a hit
    BlackZiroveRocketRidurValues values;
    // The rider's side: right of the drill when true.
    bool riderOnRight = true;

    // Run time.
    engine::Handle<engine::Rigidbody> body;
    RocketRidurSharedData sharedData;
    std::unique_ptr<BobMotion> bobMotion;
    std::unique_ptr<StateMachine> stateMachine;
    RidurSurroundings around;
    std::vector<float> speedStores;
    engine::Vec2 platformPosLast;
    float restingY = 0.0f;
    // The intro's explosion object, or none when the catalogue lacks it.
    engine::Handle<engine::SceneObject> introExplosion;
    engine::Handle<engine::SceneObject> anchorParent;
    // Jitters the drill's pictures (not its deck) while it grinds.
    engine::Handle<Shake> shake;
    void StartRidurShake(float x, float y);
    std::unique_ptr<RavadaVuzaziAnimation> riderAnimation;
    std::unique_ptr<RocketRidurAnimation> ridurAnimation;
    std::unique_ptr<TurnSparkEmitter> turnSparkEmitterLeft;
    std::unique_ptr<TurnSparkEmitter> turnSparkEmitterRight;

    // One fixed step of the drill (called from the engine's step; tests call it directly).
    void Step();

protected:
    void OnFixedUpdate() override { Step(); }
    void OnDisable() override;

private:
    template <class T>
    std::shared_ptr<T> CreateState();
    bool init = false;
    uint64_t wontReviveToken = 0;
    uint64_t defeatFlashToken = 0;
    uint64_t rotateLeftToken = 0;
    uint64_t rotateRightToken = 0;
    std::vector<std::shared_ptr<BlackZiroveRocketRidurState>> states;
};

namespace BlackZiroveRocketRidurParts {
// The drill's template: a wide platform the hero rides, its bob pivot, rider and anchors.
void RegisterTemplate();
}
