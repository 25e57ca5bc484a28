#pragma once
// The black zirove fight: the boss component bound to its Enemy's and room's events, the state base
// every one of his states derives from, the data they share and the movement states. The attacks
// are in BlackZiroveAttacks and BlackZiroveWallAttacks.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "bosses/black_zirove/BlackZiroveAnimation.hpp"
#include "bosses/black_zirove/BlackZiroveBossValues.hpp"
#include "bosses/black_zirove/BlackZiroveMotions.hpp"
#include "bosses/black_zirove/BlackZirovePowerFlash.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/util/OverlappingRequest.hpp"
#include "foundation/util/SlidingBuffer.hpp"

class BlackZiroveBackground;
class BlackZiroveFireball;
class BlackZiroveRocketRidur;
class Shake;
class Animated;
class BossRoomEvents;
namespace engine {
class Rigidbody;
class BoxCollider;
class SpriteRenderer;
} // namespace engine

struct BlackZiroveSharedData {
    bool introGoingRight = false;
    engine::Vec3 positionAtStartOfFight;
    float restingBossY = 0.0f;
    bool hasDoneFirstMove = false;
    int frameLastReflectedFireball = 0;
    int frameLastBopped = -1;
    int frameLastShouldDoBoppedReaction = -1;
    bool shouldPlayWallClingParticles = false;
    std::map<std::string, engine::Handle<engine::SceneObject>> anchors;
    int NumConsecutiveFireballReflections = 0;
    int MaxFireballReflections = 3;
    bool HitByFireball = false;

    void ResetFireballState()
    {
        HitByFireball = false;
        NumConsecutiveFireballReflections = 0;
        MaxFireballReflections = 3;
    }
    void OnReflectFireball(int frame)
    {
        ++NumConsecutiveFireballReflections;
        frameLastReflectedFireball = frame;
    }
    float GetSecondsSinceLastFireballReflection(int frame) const { return static_cast<float>(frame - frameLastReflectedFireball) / 50.0f; }
    void OnBopped(int frame)
    {
        if (frame < frameLastBopped + 100) frameLastShouldDoBoppedReaction = frame;
        frameLastBopped = frame;
    }
    bool ShouldEvadeBop(int frame) const { return frameLastShouldDoBoppedReaction >= 0 && frame < frameLastShouldDoBoppedReaction + 150; }
    void ResetBoppedState()
    {
        frameLastBopped = -1;
        frameLastShouldDoBoppedReaction = -1;
    }
    engine::Vec2 GetAnchorPos(const std::string& name, float randomRange) const;
};

class BlackZiroveBoss;

class BlackZiroveState : public State {
public:
    static constexpr std::string_view kKeyPrefix = "Enemies.Black_Zirove_Boss.States.";
    struct HurtData {
        BlackZiroveFireball* fireball = nullptr;   // the fireball the hit came from, if any
    };

    virtual std::string_view ClassName() const = 0;
    const std::string& GetKey();
    template <class T>
    static std::string GetKey()
    {
        return std::string(kKeyPrefix) + std::string(T::kStateName);
    }

    void OnStateEnter() override;
    void OnStateExit() override;
    void OnInitialise() override;
    void OnFixedUpdate() override;
    virtual void OnSubscribeToEvents() {}
    virtual void OnUnsubscribeToEvents() {}
    virtual void OnHurt(Enemy::TakeHitData* hit, HurtData& hurt);
    virtual bool ReadyForMove(std::string_view /*from*/) { return true; }
    virtual bool RollChanceForMove(std::string_view /*from*/) { return true; }
    virtual bool IsMove() const { return false; }
    void SetDamageDealt(int damage);
    void RecordDefaultDefenceBox();
    void SubscribeToEvents();
    void UnsubscribeToEvents();

    void ChangeState(const std::string& key);
    template <class T>
    void ChangeState()
    {
        ChangeState(GetKey<T>());
    }
    // The target's readiness then its chance; a target the machine does not hold yet is not ready.
    template <class T>
    bool ReadyAndRoll();
    template <class T>
    bool IsPreviousState() const;
    MovementCurveRunner* MoveOnCurve(const MovementCurve& curve, float dx, float dy);

    void SetHarmful(bool harmful);
    void SetBoppable(bool boppable);
    void SetHittable(bool hittable);
    // The defence box's size and offset; every exit puts back the ones it had when the state was made.
    void SetDefenceBox(engine::Vec2 size, engine::Vec2 offset);
    // No knock-back (a push under way ends) and no push by wind.
    void SetUnpushable();
    void SetNoKnockback();
    int Frame() const;
    float GetSecondsSince() const { return static_cast<float>(Frame() - frameLastExitedState) / 50.0f; }
    float GetFacingSign() const;
    void Face(bool right);
    bool IsOnRightSide() const;
    void FaceMiddle() { Face(!IsOnRightSide()); }
    bool IsFacingMiddle() const { return (GetFacingSign() > 0.0f) == !IsOnRightSide(); }
    float GetWallX(engine::Vec2 dir) const;
    float GetDistanceToWall(engine::Vec2 dir) const;
    bool IsWithinDistOfWall(engine::Vec2 dir, float distance) const;
    engine::Vec2 GetDirectionToNearestWall() const { return {IsOnRightSide() ? 1.0f : -1.0f, 0.0f}; }
    float GetDifToPlayerRestingY() const;
    bool IsPhase(int phase) const;
    float X() const;
    float Y() const;

    BlackZiroveBoss* boss = nullptr;
    int stateTimerFrames = 0;
    float stateTimerSeconds = 0.0f;
    int frameLastExitedState = -1000;
    std::unique_ptr<MovementCurveRunner> movementCurveRunner;
    std::string lastTransitionOutOfThisState;
    bool hasDoneMoveBefore = false;
    bool subscribedToEvents = false;
    engine::Vec2 defaultSolidColliderSize;
    engine::Vec2 defaultSolidColliderOffset;

protected:
    engine::Rigidbody& Body() const;
    engine::BoxCollider* DefenceBox() const;
    const BlackZiroveBossValues& Values() const;
    BlackZiroveSharedData& Shared() const;
    // A curve of the asset; none (its move never starts) when the asset lacks it.
    bool HasCurve(const std::optional<MovementCurve>& curve) const { return curve.has_value(); }

private:
    std::string keyCache;
};

#define BZ_STATE(Name)                                                                                                 \
    static constexpr std::string_view kStateName = #Name;                                                                   \
    std::string_view ClassName() const override { return kStateName; }

class Intro : public BlackZiroveState {
public:
    BZ_STATE(Intro)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool shownDialogue = false;
    bool startedCurve = false;
    static engine::EventList OnStartIntroEvent;
    static engine::EventList OnStopIntroEvent;
};

class MoveToIdle : public BlackZiroveState {
public:
    BZ_STATE(MoveToIdle)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class Idle : public BlackZiroveState {
public:
    BZ_STATE(Idle)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    void NewPass();
    engine::Vec2 targetDir;
    bool endedPassLast = false;
    int maxPasses = 1;
    int maxPassesLast = 0;
    int numPasses = 0;
    bool canDoCallMeteorsThisPass = false;
    bool canDoVazoviDropThisPass = false;
    bool canDoSlamThisPass = false;
    BlackZiroveBossValues::IdleMovementSettings curVariation;
};

class EvadeBop : public BlackZiroveState {
public:
    BZ_STATE(EvadeBop)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoveToWallCling : public BlackZiroveState {
public:
    BZ_STATE(MoveToWallCling)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

class MoveToWallDig : public BlackZiroveState {
public:
    BZ_STATE(MoveToWallDig)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    bool ReadyForMove(std::string_view from) override;
};

class MoveToCallMeteors : public BlackZiroveState {
public:
    BZ_STATE(MoveToCallMeteors)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
};

// Keys of the attacks, named here so the movement states can ask for them.
namespace BlackZiroveAttackKeys {
struct MegaDashStart { static constexpr std::string_view kStateName = "MegaDashStart"; };
struct CallMeteors { static constexpr std::string_view kStateName = "CallMeteors"; };
struct SlamIntoRidur { static constexpr std::string_view kStateName = "SlamIntoRidur"; };
struct VazoviDrop { static constexpr std::string_view kStateName = "VazoviDrop"; };
struct Swoop { static constexpr std::string_view kStateName = "Swoop"; };
struct SwoopTele { static constexpr std::string_view kStateName = "SwoopTele"; };
struct WallCling { static constexpr std::string_view kStateName = "WallCling"; };
struct WallDig { static constexpr std::string_view kStateName = "WallDig"; };
} // namespace BlackZiroveAttackKeys

class BlackZiroveBoss : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "BlackZirove";
    static engine::EventList OnDefeatedEvent;

    void OnPlayerEnterRoom();
    void GetReferences();
    // The hit-back's copy of the body picture, made once beside the body.
    void MakeHitBackRenderer();
    void BuildBossFight();
    void InitStates();
    void OnDialogueEnd();
    void OnPhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void OnDie();
    void OnAdvancePhase();
    void Pause();
    void Unpause();
    bool IsPaused() const { return pauseRequests.IsRequested(); }
    BlackZiroveState* CurrentState() const;
    State* GetStateByKey(const std::string& key) const { return stateMachine ? stateMachine->GetState(key) : nullptr; }
    int Frame() const;
    bool IsFacingRight() const { return facingRight; }
    void SetFacingRight(bool right);
    // A body clip by its name ("swoop", "flying_shoot", ...), with the wings' clip that goes with it;
    // the last one asked for is kept. A name that is no body clip is logged once and not played.
    void PlayBodyAnim(std::string_view anim, bool restart = false);
    // His own jitter of the body picture (not of the bob or the flight).
    void StartShake(float x, float y, bool constant, float speed, float decreaseFactor);
    void StopShake();
    // A fireball from the anchor "shoot fireball" in his facing direction.
    void ShootFireball();
    // The mega dash's flicker on or off (it waits out a showing hit flash).
    void SetPowerFlashing(bool on);
    bool IsPowerFlashing() const { return powerFlashing; }
    // A fading copy of his picture that follows the dash's curve after delaySeconds.
    void SpawnMegaDashAfterImage(const MovementCurve& curve, engine::Vec2 displacement, float delaySeconds);

    // Editor-set.
    engine::Handle<engine::SceneObject> bobPivot;
    engine::Handle<engine::SceneObject> attackTriggers;
    engine::Handle<engine::SceneObject> solidCollider;
    engine::Handle<engine::SceneObject> anchorParent;
    engine::Handle<engine::SceneObject> picture;
    engine::SpriteRenderer* bodyRenderer = nullptr;
    engine::SpriteRenderer* wingsRenderer = nullptr;
    const BlackZiroveBossValues* values = nullptr;

    // Run time.
    std::string bodyAnim;
    int fireballsShot = 0;
    int afterImagesMade = 0;
    bool powerFlashing = false;
    std::unique_ptr<BlackZirovePowerFlash> powerFlash;
    engine::Handle<Shake> shake;
    static constexpr std::string_view kHitBackRendererName = "body hit back renderer";
    // A copy of the body's picture for the hit-back, hidden until it plays; hit flashes reach it too.
    engine::SpriteRenderer* bodyHitBackRenderer = nullptr;
    // Body, hit-back and wings, in that order: what the tint and the flashes colour.
    std::vector<engine::SpriteRenderer*> renderers;
    engine::Handle<engine::Rigidbody> body;
    engine::Handle<Enemy> enemy;
    engine::Handle<BossRoomEvents> bossRoomEvents;
    std::unique_ptr<SlidingBuffer<std::string>> stateBuffer;
    std::unique_ptr<BobMotion> bobMotion;
    std::unique_ptr<WallClingMotion> wallClingMotion;
    std::unique_ptr<BlackZiroveTinter> tinter;
    std::unique_ptr<BlackZiroveAnimation> ziroveAnimation;
    engine::Handle<BlackZiroveRocketRidur> ridur;
    engine::Handle<BlackZiroveBackground> background;
    BlackZiroveSharedData sharedData;
    std::unique_ptr<StateMachine> stateMachine;
    bool hasGotReferences = false;
    bool hasinitStates = false;
    bool hasBuiltFight = false;
    OverlappingRequest pauseRequests;
    engine::Vec2 pausedVelocityStore;
    // The fight's level geometry (left edge x, width in world units), read at the build.
    float levelLeftX = 0.0f;
    float levelWidth = 512.0f;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    float screenTop = 0.0f;
    float screenBottom = 0.0f;
    std::vector<engine::Handle<engine::SceneObject>> builtObjects;

protected:
    void OnDisable() override;

private:
    // Sparks and debris off the wall he clings to, on the stage's frame count.
    void PlayWallClingParticles();
    template <class T>
    std::shared_ptr<T> CreateState();
    std::vector<std::shared_ptr<BlackZiroveState>> states;
    bool facingRight = false;
};

template <class T>
bool BlackZiroveState::ReadyAndRoll()
{
    auto* target = dynamic_cast<BlackZiroveState*>(boss->GetStateByKey(GetKey<T>()));
    if (!target) return false;
    const std::string& from = GetKey();
    return target->ReadyForMove(from) && target->RollChanceForMove(from);
}

template <class T>
bool BlackZiroveState::IsPreviousState() const
{
    const auto& buffer = boss->stateBuffer->GetBuffer();
    if (buffer.size() < 2) return false;
    const auto& previous = buffer[buffer.size() - 2];
    return previous && *previous == GetKey<T>();
}

namespace BlackZiroveParts {
// The boss and the fight's scenery pieces, by template name.
void RegisterTemplates();
}

class Player;

// The hero's entrance: he rides in beside and above the drill and lands on its platform; until he
// has got up his input is locked and he is held on the cut-in.
class BlackZiroveDelvarEntrance : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_delvar_entrance";
    static constexpr std::string_view kInputLock = "black zirove boss intro";

    static constexpr std::string_view kValuesAddress = "bosses/black_zirove_delvar_entrance";
    static constexpr std::string_view kImpactSound = "owl_blink";
    static constexpr std::string_view kDustPuff = "dust puff small";
    static constexpr std::string_view kGetUpSound = "enemy_hit";
    // The cut-in's clips, "black zirove delvar entrance <name>" in the library.
    static constexpr std::string_view kClipPrefix = "black zirove delvar entrance";
    static constexpr std::string_view kFlyClip = "fly";
    static constexpr std::string_view kImpactOneClip = "impact 1";
    static constexpr std::string_view kImpactTwoClip = "impact 2";
    static constexpr std::string_view kGetUpClip = "get up";
    static constexpr int kGetUpFirstSoundFrame = 12;
    static constexpr int kGetUpSecondSoundFrame = 20;

    // Hides the hero (he is drawn by the cut-in until he gets up) and places the cut-in beside and above the drill.
    void Init(Player* player, engine::Vec3 ridurPos, bool goingRight, engine::SceneObject* ridurParent, float screenTop);
    void Step();
    bool HasLanded() const { return landed; }
    // The landing's two bumps: a sound, a shake of the view and puffs of dust.
    void OnImpactOne();
    void OnImpactTwo();
    // The shipped delay and curve read into this cut-in (a missing asset or curve is logged once;
    // the straight landing stands in).
    void ReadShippedValues();

    float startMovementDelay = 0.5f;
    std::optional<MovementCurve> movementCurve;
    std::unique_ptr<MovementCurveRunner> runner;
    float landedSeconds = 0.0f;
    float movementSeconds = 1.0f;
    float getUpSeconds = 0.5f;   // without a "get up" clip: the wait after the landing
    Player* player = nullptr;
    Animated* animated = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::Handle<engine::SceneObject> ridurParent;
    float timerSeconds = 0.0f;
    engine::Vec3 startPos;
    engine::Vec3 ridurPos;
    bool goingRight = false;
    bool landed = false;
    bool released = false;

protected:
    void OnFixedUpdate() override { Step(); }

private:
    void Land();
    void Puffs(int count);
    void HoldPlayer();
    void SetPlayerActive(bool active);
};
