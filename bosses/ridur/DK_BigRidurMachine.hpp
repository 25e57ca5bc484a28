#pragma once
// The giant drill machine of the drill boss's last phase: a jointed arm reaching into the vault from
// just outside the view, carrying an armoured drill head. The boss's control state gives it targets;
// the machine eases its sweeps, keeps its anchor outside the view, opens its armour and digs once in
// view, spins its bit, and retreats and removes itself when the boss is beaten. The shared effects
// and sounds of the drill machines are the statics it derives from.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/threats/DK_BigRidur.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"

class Animated;
class InverseKinematicArm;
class MagicScrewdriver;
class Shake;
namespace engine {
class Rigidbody;
class SpriteRenderer;
}

namespace Enemies::ZoridOzavuv {

class ZoridOzavuv;

class DK_BigRidur : public engine::Component, public ::DK_BigRidur {
public:
    static constexpr std::string_view kTemplate = "DK_BigRidur";
    static inline DK_BigRidur* Instance = nullptr;
    static constexpr float kSweepSpeed = 80.0f;   // units per second of a sweep, plus one second
    static constexpr float kArrived = 10.0f;
    static constexpr int kArmourOpenFrame = 33;
    static constexpr int kDigEvery = 10;

    // Parts (the template fills them).
    InverseKinematicArm* m_IK = nullptr;
    engine::SceneObject* m_TargetIK = nullptr;
    engine::SceneObject* m_Hand = nullptr;
    engine::SceneObject* m_RidurBit = nullptr;
    Animated* m_Armour = nullptr;
    engine::SceneObject* m_RidurCollider = nullptr;
    float m_RidurColliderRadius = 54.0f;
    engine::SceneObject* m_MagicScrewDriverTargetPosition = nullptr;
    // Parts kept upright whatever the arm's turn, each rendered frame after all have moved.
    std::vector<engine::SceneObject*> m_RidurScrews;
    // The elbow's clips ("idle" in play) and the screw's picture with its nightmare overlay.
    Animated* m_JointAnimated = nullptr;
    engine::SpriteRenderer* m_RidurScrew_sr = nullptr;
    engine::SceneObject* m_ZirovemareScrewLayer = nullptr;
    float m_ZirovemareScrewOpacity = 0.0f;
    // The wrist guard's picture (it wobbles about its holder when bopped) and its bop target.
    engine::SpriteRenderer* m_WristGuard_sr = nullptr;
    engine::SceneObject* m_BoppableCollider = nullptr;
    // The drill head's picture (it flashes through "_Color" and "_Intensity") and the parts' shakers:
    // the breakdown jolts them. The boss's machine has no armadillo shell (its shaker stays empty).
    engine::SpriteRenderer* m_CircleRidur_sr = nullptr;
    Shake* m_WristGuardShake = nullptr;
    Shake* m_CircleRidurShake = nullptr;
    Shake* m_ArmadilloShake = nullptr;
    Shake* m_JointShake = nullptr;
    Shake* m_ArmBtmShake = nullptr;
    Shake* m_Joint2Shake = nullptr;
    // The screw's pieces once it is out: the flying screw and the ping where it sat.
    engine::Rigidbody* m_ScrewDebris = nullptr;
    Animated* m_ScrewPingEffects = nullptr;
    // A shade behind the room that follows the view, each rendered frame after all have moved.
    engine::SceneObject* m_Background = nullptr;
    // A sweep's progress 0..1 to its share of the way; the template may author its own ease.
    AnimationCurve m_Curve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

    ZoridOzavuv* m_ZoridOzavuv = nullptr;
    engine::Vec2 m_Phase0Target{};
    engine::Vec2 m_Phase2TargetHigh{};
    engine::Vec2 m_Phase2TargetLow{};
    bool m_IsInPhase2 = false;
    int m_Height = -1;
    engine::Vec3 m_StartPos{}, m_EndPos{}, m_NextPos{}, m_TargetPos{};
    float m_Time = 0.0f;
    float m_DurationToTarget = 3.0f;
    bool firstTimeSet = false;
    bool m_SweepPaused = false;
    int m_SweepPauseCounter = 0;
    int m_SweepGap = 30;
    float m_DownwardSpeed = 15.0f;
    float m_RidurMaxSpinSpeed = 500.0f;
    float m_RidurMinSpinSpeed = 50.0f;
    float m_RidurSpinSpeed = 500.0f;
    int m_Counter = 0;
    bool m_Digging = false;
    bool m_BeenOnScreen = false;
    bool m_SFXLooping = false;
    bool m_ReverseUp = false;
    bool m_DKDefeated = false;
    bool m_HasBeenHitByMagicScrewdriver = false;
    bool m_BeingHitByMagicScrewdriver = false;
    // Bops never break this guard: the count stays at 0.
    int m_WristguardBopCount = 0;
    int m_MaxWristguardBops = 6;
    float m_WobbleTime = 0.16f;   // seconds
    float m_WobbleTimer = 0.0f;
    static constexpr std::string_view kIncomingSound = "chaser_incoming";
    static constexpr std::string_view kBoppedSound = "enemy_bopped";
    static constexpr float kIncomingDelaySeconds = 1.5f;
    static constexpr float kWobbleReach = 1.8f;

    ~DK_BigRidur() override;

    // The arm target straight onto the phase-0 target (a one-second hold, 1.5 s the first time).
    void SetTarget(bool playerBouncing);
    // A sweep from where the arm target is to the point: distance / 80 + 1 seconds.
    void SetTarget(engine::Vec2 target);
    void SetAtTarget(engine::Vec3 pos);
    void TurnOffDamage();
    // The drill circle (hand +- radius) wholly out of the view (inPart), or partly out.
    bool IsOffScreen(bool inPart, float marginY) const;
    void RemoveMe();
    bool ArrivedAtEnd() const;
    bool DamageOn() const;
    // One sweep's length in seconds.
    static float SweepSeconds(float distance) { return distance / kSweepSpeed + 1.0f; }

    // One step of the bit's spin speed toward its target (k 0.08, 0.04 while the screw is turned).
    static float SpinStep(float speed, float target, bool screwTurning);
    void OpenArmour();
    void SpinRidurBit();
    void PlayRidurLoop();
    void StopRidurLoop();
    // Fades the drill loop out (stopping it at the fade's end), when it plays.
    void FadeOutRidurLoop();
    // Bound to the wrist guard's bop target: a bop wobbles the guard for m_WobbleTime (a bop during
    // a wobble only refreshes its time).
    void BounceOnMe(const Destructible::HitData& hitData);
    bool IsWobbling() const { return static_cast<bool>(m_WobbleRoutine); }
    // Where the tests see the dig circle (the shovel otherwise) and the dirt it throws.
    static inline bool (*s_DigObserver)(engine::Vec2 at, float radius) = nullptr;
    static inline void (*s_DigDirtObserver)(engine::Vec3 at, engine::Vec2 velocity) = nullptr;

    // --- the breakdown, once the magic screwdriver has reached the screw ---
    static constexpr int kSparkCycles = 7;            // the seventh spark ends the turning
    static constexpr int kSparkFrame = 1;             // the frame of "spark" on which a spark counts
    static constexpr float kHaywireDelay = 2.5f;
    static constexpr int kPeakSteps = 110;
    static constexpr int kOverGroundSteps = 300;      // then it falls out of the level
    // The ending its fall starts: the true one with all five boss gems of the run, else its failed form.
    static CutsceneObject::ID TrueEndingCutscene();
    static constexpr float kRemoveBelow = 5000.0f;
    enum class Breakdown { NONE, TURNING, SCREW_OUT, TO_TOP, AT_TOP, FALLING, OVER_GROUND, FALLING_OFF };
    engine::Rigidbody* m_Body = nullptr;
    Animated* m_ScrewSparks = nullptr;
    // The relic may go (it returns, or its stage unloads) while the machine still turns.
    engine::Handle<MagicScrewdriver> magicScrewdriverInstance;
    int count = 0;
    int m_LooseRidurBitTimer = -1;
    int m_PeakStartTime = 0;
    int m_RidurOverGroundStartTime = 0;
    int m_LeaveStartTime = 0;
    float m_GroundY = 0.0f;
    float m_CeilingY = 0.0f;
    void OnScrewdriverStart(MagicScrewdriver& magicScrewdriver);
    // Grit thrown up on both sides of the view's middle as the machine lands (6 to 9 a side).
    void PlayHitFloorDebris();
    // A blast on the floor about the room's middle: a light shake, three explosions, a bang.
    void DoExplosionOverGround();
    // Where the tests see the floor blasts.
    static inline void (*s_GroundBlastObserver)(engine::Vec3 at) = nullptr;
    void OnSparkStart();
    void OnScrewdriverStop();
    // Two puffs off the elbow as the screw flies, then one more each 0.5 s later.
    void PlayFireScrewSmokeBursts();
    // A pooled "big drill dust puff" (variant 0 or 1) within 32 of the elbow.
    void PlayDustPuff();
    // Where the tests see the dust puffs.
    static inline void (*s_DustPuffObserver)(engine::Vec3 at) = nullptr;
    // The elbow's place, where most of the breakdown's smoke comes from.
    engine::Vec3 ElbowPosition() const;
    void StartGoingHaywire();
    Breakdown Phase() const { return m_Breakdown; }
    // The stage step the breakdown counts by (the stage's own, or the machine's when there is none).
    int Step() const;

    static void RegisterTemplates();
    // The template's content: the machine, its arm, head, wrist guard and screw on root.
    static void BuildTemplate(engine::SceneObject& root, const engine::Value& values);

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    // A panning camera, a missing or dead hero, or locked input: the bit turns and the step ends
    // there (unless the boss is beaten or the screwdriver has hit); a dead second hero always ends it.
    bool IsHeldByPlay();
    void RootPositionUpdate();
    void RidurPositionUpdate();
    void DigDirt(bool offScreen);
    // While digging: a dirt particle thrown from the upper part of the head, 40 % of the steps.
    void ThrowDigDirt();
    void SpinArmour();
    // The breakdown's share of a step; true when the rest of the machine's step is skipped.
    bool BreakdownStep();
    bool m_Registered = false;
    // Parts let go of during the breakdown (the screw's ping and debris), removed with the machine.
    std::vector<engine::Handle<engine::SceneObject>> m_LooseParts;
    Breakdown m_Breakdown = Breakdown::NONE;
    int m_OwnSteps = 0;
    bool m_WasHeld = false;
    engine::RoutineHandle m_WobbleRoutine{};
    engine::Routine WobbleWristGuard();
};

} // namespace Enemies::ZoridOzavuv
