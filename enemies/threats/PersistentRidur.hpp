#pragma once
// The big drill machine the chaser brings in: a root above the top corner of the view, a two-joint
// arm and a spinning drill in an armour shell at its hand. It sweeps its drill after the hero,
// pausing between sweeps, digs as it goes, opens its armour only when fully in view and removes
// itself when left far behind; it retreats upward out of side rooms, boss approaches and the tunnel.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Destructible.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
class CircleCollider;
struct Collision;
}
class Animated;
class InverseKinematicArm;
class Player;
class Shake;

// The magic screwdriver relic as the drill sees it once the relic has reached its screw.
class IMagicScrewdriver {
public:
    virtual ~IMagicScrewdriver() = default;
    // The relic flies back to the hero.
    virtual void ManualReturn() = 0;
};

// The contact sensor on the drill's armour shell: remembers the hero's touch while it stays on.
class RidurArmour : public engine::Component {
public:
    bool m_PlayerContact = false;

protected:
    void OnEnable() override { m_PlayerContact = false; }
    void OnCollisionEnter(const engine::Collision& c) override;
};

class PersistentRidur : public engine::Component {
public:
    enum TYPE { NORMAL = 0, DOVOVI_TRAINING = 1, DOVOVI_HARD = 2 };

    // The sweep's ease: the fraction covered against the fraction of time (a smooth step here).
    std::function<float(float)> m_Curve = [](float t) { return t * t * (3.0f - 2.0f * t); };
    InverseKinematicArm* m_IK = nullptr;
    engine::SceneObject* m_Hand = nullptr;
    engine::SceneObject* m_RidurBit = nullptr;
    engine::SceneObject* m_DoDamageCollider = nullptr;
    Animated* m_Armour = nullptr;
    RidurArmour* m_ArmourCollider = nullptr;
    engine::SceneObject* m_TargetIK = nullptr;
    engine::Collider* m_RidurCollider = nullptr;
    engine::Event<PersistentRidur*> OnDestroyed;
    float m_RidurColliderRadius = 54.0f;
    float m_RidurMaxSpinSpeed = 500.0f;
    float m_RidurMinSpinSpeed = 50.0f;
    float m_RidurSpinSpeed = 500.0f;
    float m_MaxDistance = 600.0f;
    int32_t m_Counter = 0;
    engine::Vec3 m_StartPos, m_EndPos;
    float m_Time = 0.0f;
    float m_DurationToTarget = 3.0f;
    engine::Vec3 m_NextPos;
    engine::Vec3 m_TargetPos;
    float m_DownwardSpeed = 15.0f;
    bool m_BeenOnScreen = false;
    bool m_SFXLooping = false;
    int32_t m_SweepGap = 40;
    int32_t m_SweepPauseCounter = 0;
    bool m_SweepPaused = false;
    bool firstTargetHasBeenSet = false;
    bool m_Digging = false;
    struct Direction {
        int x = 0;
        int y = 0;
    };
    Direction m_LvlDir;
    // A machine is enabled somewhere; every scene starts without one.
    static inline bool inPlay = false;
    bool m_ShouldRemove = false;
    bool m_ReverseUp = false;
    int32_t m_InvincibleCount = 100;
    float m_CamOffsetClose = 16.0f;
    bool m_CamIsClose = false;
    float m_RangeForClose = 128.0f;
    float m_RangeForFar = 160.0f;
    TYPE m_Type = NORMAL;
    int32_t AppearDueToCurseTimer = 0;
    // The backdrop behind the view while the drill is near, and its pulse.
    engine::SceneObject* m_Background = nullptr;
    engine::SpriteRenderer* m_BackgroundDisplay = nullptr;
    bool m_BackgroundCanPhase = false;
    float m_BackgroundTransparency = 0.34f;
    int32_t m_backgroundAlphaFadeDir = 1;
    bool m_ShouldFadeOutBackground = false;   // the screwdriver's breakdown fades it away
    // The move-master timer: steps in view with the armour open, its target in seconds (-1: none).
    int32_t m_OnScreenTimer = 0;
    int32_t m_OnScreenTimerTarget = -1;
    bool m_HasReachedTargetSMMTime = false;
    // --- The wrist guard at the hand, which the hero can bop, and the screwdriver's breakdown.
    engine::SpriteRenderer* m_WristGuard_sr = nullptr;
    std::array<engine::SceneObject*, 3> m_ExtendedWristGuardParts{};   // centre, left, right
    engine::SpriteRenderer* m_Armadillo_sr = nullptr;
    std::vector<engine::SceneObject*> m_RidurScrews;
    engine::Rigidbody* m_WristBitMedium = nullptr;
    engine::Rigidbody* m_WristBitBig = nullptr;
    engine::Rigidbody* m_WristBitFront = nullptr;
    engine::Rigidbody* m_WristBitSmall1 = nullptr;
    engine::Rigidbody* m_WristBitSmall2 = nullptr;
    engine::Rigidbody* m_WristBitSmall3 = nullptr;
    engine::SceneObject* m_BoppableCollider = nullptr;
    std::string m_BreakSparkTemplate = "ridur spark";   // a pool entry
    static constexpr int m_MaxWristguardBops = 6;
    static constexpr float m_ResumeDelay = 3.5f;
    bool m_WristGuardBeingDestroyed = false;
    int32_t m_WristguardBopCount = 0;
    bool m_PlaySmokeBursts = false;
    float m_WristGuardHitTintIntensity = 0.0f;
    engine::RoutineHandle m_DestroyWristGuardCor;
    engine::RoutineHandle m_ReenableDamageCor;
    engine::RoutineHandle m_PingPongColoursCor;
    engine::Rigidbody* m_ScrewDebris = nullptr;
    Animated* m_ScrewPingEffects = nullptr;
    Animated* m_ScrewSparks = nullptr;
    Shake* m_WristGuardShake = nullptr;
    Shake* m_CircleRidurShake = nullptr;
    Shake* m_ArmadilloShake = nullptr;
    Shake* m_JointShake = nullptr;
    Shake* m_ArmBtmShake = nullptr;
    Shake* m_Joint2Shake = nullptr;
    std::array<Shake*, 3> m_ExtendedWristGuardShakes{};
    bool m_DoFinalJolt = false;
    bool m_DoFallOffscreen = false;
    bool m_HasBeenHitByMagicScrewdriver = false;
    IMagicScrewdriver* magicScrewdriverInstance = nullptr;
    int32_t m_FinalJoltTimer = 0;
    int32_t m_ScrewdriverSparkCount = 0;
    float m_FallOffscreenSpeed = 8.0f;
    int32_t m_LooseRidurBitTimer = -1;
    // The training drill's restless joint and guard.
    float m_JointShakeAmplitude = 2.0f;
    int32_t m_JointNoShakeTimer = 60;
    int32_t m_WristNoShakeTimer = 30;

    static constexpr int kFinalJoltSteps = 185;

    // Bound to the hit events of the guard and of its three extended parts.
    void BounceOnMe(const Destructible::HitData& hitData);
    void BounceOnMePartCentre(const Destructible::HitData& hitData) { BounceOnMePart(0, hitData); }
    void BounceOnMePartLeft(const Destructible::HitData& hitData) { BounceOnMePart(1, hitData); }
    void BounceOnMePartRight(const Destructible::HitData& hitData) { BounceOnMePart(2, hitData); }
    // The relic has reached the screw: the drill gives out for good.
    void OnScrewdriverStart(IMagicScrewdriver* magicScrewdriver);
    engine::SceneObject* MagicScrewdriverTarget() const;
    void Spark(engine::Vec3 pos, int num);
    void FireOffWristGuardDebris(engine::Rigidbody* body, engine::Vec2 initialVelocity);
    void PlayWristGuardExplosionEffect(engine::Vec3 pos);
    engine::Routine PingPongColors(engine::Color fromColor, engine::Color toColor, float duration, int numBounces, bool instant);
    void StopWristGuardDestroy();
    // The hit tint's fade and the screwdriver's give-out and fall, once per fixed step.
    void StepHitTintAndBreakdown();
    // The training drill's wobble, once per fixed step.
    void TrainingWobble();
    // Keeps the arm's screws upright.
    void ArmScrewRotation();

    static constexpr std::string_view SFX_INCOMING = "chaser_incoming";
    static constexpr std::string_view SFX_ONSCREEN_LOOP = "chaser_onscreen_LOOP";
    static constexpr std::string_view SFX_CLOSE = "chaser_close";
    static constexpr std::string_view SFX_CHOPPING = "chaser_chopping";
    static constexpr int kArmourOpenFrame = 33;

    bool IsDovoviVersion() const { return m_Type == DOVOVI_TRAINING || m_Type == DOVOVI_HARD; }
    engine::Vec3 HandPosition() const;
    engine::Vec3 TargetPosition() const;
    void SetAtTarget(engine::Vec3 pos);
    void SetTarget(bool playerBouncing);
    void TurnOffDamage();
    // r = the drill's radius around the hand: entirely outside (true) or not entirely inside (false).
    bool IsOffScreen(bool entirely) const;
    bool IsOffscreenOnVerticalAxis() const;

    // The nightmare look, shared with the drill boss's machine: on while the joint plays "idle"
    // (not in a vault whose boss is gone); the bit turns "zirovemare", the screw's overlay fades in
    // once the shell has opened, and embers rise around the hand while the shell is off.
    static void ZirovemareEffects(Animated* jointAnimated, engine::SceneObject* ridurBit, Animated* armour,
                                  float& zirovemareScrewOpacity, engine::SceneObject* zirovemareScrewLayer,
                                  engine::SpriteRenderer* ridurScrew_sr, engine::SceneObject* hand);
    // The genie look: the circle drill's glow pulses and sparks fly while the shell is off.
    void GenieEffect();
    engine::SpriteRenderer* m_CircleRidur_sr = nullptr;
    int32_t geniePulseTimer = 0;
    Animated* m_JointAnimated = nullptr;
    engine::SpriteRenderer* m_RidurScrew_sr = nullptr;
    engine::SceneObject* m_ZirovemareScrewLayer = nullptr;
    float m_ZirovemareScrewOpacity = 0.0f;
    // See-through where the chosen layers overlap: dims by 0.04 a step to 0.5 while overlapped and
    // for 14 steps after, then recovers by 0.04 a step.
    engine::SpriteRenderer* m_SrForTransparency = nullptr;
    engine::CircleCollider* m_ColliderForOpacity = nullptr;
    engine::LayerMask m_LayersForTransparency = engine::LayerMask::Everything();
    float opacity = 1.0f;
    int32_t m_LastOverlapTimer = 1000;
    void StepTransparency(bool overlapping);
    void BackgroundFadeManager(bool offScreen);
    void InitForSMM();
    void UpdateSMMAchievement(bool isOffscreen);
    void ResetTimersForSMM()
    {
        m_OnScreenTimer = 0;
        m_HasReachedTargetSMMTime = false;
    }

    static void RegisterTemplate();

protected:
    void OnLateUpdate() override;
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void BounceOnMePart(int index, const Destructible::HitData& hitData);
    struct TemplateBuild;   // the template, built a part at a time
    void StartWristGuardBreak(bool buffed);
    void BuffedBreakEffects(const Player* hero);
    void StartTrainingJointShake();
    engine::Routine DestroyWristGuardCor(bool buffed);
    engine::Routine ReenableDamageCor();
    void ApplyHitTint();
    void SetDrillColours(engine::Color colour);
    void OnSparkStart();
    void OnScrewdriverStop();
    engine::Routine ScrewOffSmoke(engine::Vec3 joint);
    void StepFinalJolt();
    void StepFallOffscreen();
    // Parts the breakdown set loose in the scene (guard pieces, screw, sparks): put away with the machine.
    std::vector<engine::Handle<engine::SceneObject>> m_LooseParts;

    void OpenArmour();
    void SpinBit();
    void MoveRoot();
    void AdvanceSweep();
    void Dig();
    void ManageCameraOffset(float distance);
    void DecideRemovalAndRetreat();
    void StopLoop();
};
