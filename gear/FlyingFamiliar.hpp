#pragma once
// A familiar that flies beside the hero: its fixed step (appear bounce and delay, happy bounce,
// following the hero in formation, the kinds' behaviours), the gate on acting, the pause-aware waits
// its routines use, and how it finds things in the stage to fly to (registries and queries).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "gear/AmiiboAction.hpp"
#include "gear/AmiiboReaction.hpp"
#include "gear/Familiar.hpp"
#include "gear/ZudozedaCoordinator.hpp"

namespace engine {
class Collider;
}
class Collectible;
class DirtPile;
class Enemy;
class Shake;

class FlyingFamiliar : public Familiar {
public:
    using TargetList = FamiliarTargets::TargetList;
    // The stage-wide registries: subscribers append themselves while they are enabled.
    static inline FamiliarTargets::Registry& GetDirtPileInStageEvent = FamiliarTargets::DirtPiles();
    static inline FamiliarTargets::Registry& GetMoneyBagsInStageEvent = FamiliarTargets::MoneyBags();
    static inline FamiliarTargets::Registry& GetSkullsInStageEvent = FamiliarTargets::Skulls();
    static inline FamiliarTargets::Registry& GetAmiiboSeatsInStageEvent = FamiliarTargets::AmiiboSeats();
    static TargetList GetDirtPilesInStage() { return FamiliarTargets::Query(GetDirtPileInStageEvent); }
    static TargetList GetMoneyBagsInStage() { return FamiliarTargets::Query(GetMoneyBagsInStageEvent); }
    static TargetList GetSkullsInStage() { return FamiliarTargets::Query(GetSkullsInStageEvent); }
    static TargetList GetAmiiboSeatsInStage() { return FamiliarTargets::Query(GetAmiiboSeatsInStageEvent); }

    static constexpr engine::Vec2 kCollectibleBox{300.0f, 100.0f};
    static constexpr int kColliderBufferSize = 10;

    // Pickups in the box around the familiar, in the order the physics query reports them (at most
    // as many colliders as the buffer holds).
    std::vector<Collectible*> GetCollectiblesInRange();
    // Enemies of the current level, then of the level below it, that pass the condition and may be
    // targeted.
    static std::vector<Enemy*> GetEnemiesInRange(const std::function<bool(const Enemy&)>& condition, bool isAttack);
    static bool IsEnemyInBox(const Enemy& enemy, engine::Vec3 position, float rangeX, float rangeY);
    // The attack box's half-size; twice as high in the crystal core.
    engine::Vec2 ModifiedAttackRange() const;
    // The nearest enemy inside the attack box; a fairy skips enemies other fairies are biting.
    Enemy* GetClosestEnemyForAttack() const;

    // A zudozeda's part in the dust cycle: it mirrors the coordinator's state with its animations.
    struct ZudozedaBehaviour {
        using STATE = PlayerFamiliarManager::ZudozedaCoordinator::STATE;
        static constexpr const char* ANIM_IDLE = "familiar_zudozeda_idle";
        static constexpr const char* ANIM_TEL_EXHAUSTED = "familiar_zudozeda_tel_exhausted";
        static constexpr const char* ANIM_EXHAUSTED = "familiar_zudozeda_exhausted";
        static constexpr const char* ANIM_TEL_DUST_TOSS = "familiar_zudozeda_tel_dust_toss";
        static constexpr const char* ANIM_DUST_TOSS = "familiar_zudozeda_dust_toss";
        static const char* AnimationFor(STATE state);

        explicit ZudozedaBehaviour(FlyingFamiliar& owner) : familiar(&owner) {}
        STATE State() const { return state; }
        void SetState(STATE value);
        void OnFixedUpdate();
        void OnEnterShop();

        STATE state = STATE::IDLE;
        FlyingFamiliar* familiar = nullptr;
    };

    // Emits a pooled particle around the familiar every few steps.
    struct ParticleEmitter {
        ParticleEmitter(std::string name, FlyingFamiliar* owner, int everySteps)
            : frequency(everySteps), particleName(std::move(name)), familiar(owner) {}
        ParticleEmitter& SetRadius(float r) { radius = r; return *this; }
        ParticleEmitter& SetVelocity(float v) { velocity = v; return *this; }
        ParticleEmitter& SetVelocityRange(float v) { velocityRange = v; return *this; }
        ParticleEmitter& SetOffset(engine::Vec2 o) { offset = o; return *this; }
        void Step();
        int frequency = 1;
        std::string particleName;
        FlyingFamiliar* familiar = nullptr;
        float radius = 0.0f;
        float velocity = 0.0f;
        int timer = 0;
        engine::Vec2 offset{};
        float velocityRange = 0.0f;
    };

    static constexpr float kApproachFactor = 0.04f;
    static constexpr float kApproachFactorFast = 0.2f;
    static constexpr float kMaxStepInView = 2.5f;
    static constexpr float kViewMargin = 32.0f;
    static constexpr int kCoastSteps = 20;
    static constexpr int kFaceAgainAfterTeleport = 14;
    static constexpr float kFormationSpacing = 32.0f;
    static constexpr int kShowBarAtDelay = 40;
    static constexpr float kFairyStep = 2.0f;
    static constexpr const char* kGeneratedPointName = "new relative position";

    // The core's events, bound one to one by the kinds' templates.
    void BindCoreEvents();
    void Init();
    void SnapToPlayerTarget() { MovementStep(true); }
    void SnapToPlayer() override { SnapToPlayerTarget(); }
    Animated* BodyAnim() const override { return m_Anim; }
    Shake* BodyShake() const override { return m_Shake; }
    void OnDeath();
    void OnDamaged() {}
    void OnEnterShop();
    void OnLeaveShop() { Init(); }

    void MovementStep(bool snapToPlayerTarget);
    engine::Vec3 GetFollowPlayerPosition(const engine::SceneObject& followed, int targetFacing);
    // This familiar's formation point; points past the template's are made further out.
    engine::SceneObject* GetRelativePosition();
    // Whether familiars may act now (dialogue, cutscenes, boss intros, a hero gone for good).
    static bool CanDoAction();
    static bool IsOffscreen(engine::Vec3 position, float thresholdY, float thresholdX);
    void DoHappyBump(int duration, float height);
    void HeartParticles();

    // Waits that do not count steps or frames in which the familiar is paused.
    engine::Routine WaitUntilOrWhilePaused(std::function<bool()> predicate);
    engine::Routine WaitForSecondsOrWhilePaused(float seconds);
    engine::Routine WaitForFramesOrWhilePaused(int frames);
    engine::Routine WaitForFramesOrWhilePausedUnscaled(int frames);
    engine::Routine WaitWhilePaused();
    engine::Routine WaitWhilePausedUnscaledTime();

    // Figure companions' actions.
    static constexpr int kAmiiboActionCooldown = 150;
    static constexpr int kAmiiboRetrySteps = 25;
    static constexpr float kAmiiboEdgeMargin = -8.0f;
    bool IsFollowingCustomTargetLikePlayer() const;
    bool CurrentActionIsValid() const;
    // Plays a body animation of a figure companion from its start.
    void AmiiboPlayAnim(const char* name);
    void StopCurrentAmiiboAction();
    // The actions are built the first time they are needed (the kind is set after waking).
    std::vector<std::unique_ptr<AmiiboAction>>& AmiiboActions();
    // Starts one of the allowed and available actions; false when none is.
    bool TryStartAmiiboAction();
    // Figure companions' reactions and the effects of their animations.
    static constexpr const char* ANIM_IDLE = "idle";
    static constexpr float kReactionOffscreenY = 16.0f;
    std::vector<std::unique_ptr<AmiiboReaction>>& AmiiboReactions();
    void TriggerReaction(Reaction reaction, float chance) override;
    void BrandishReaction() override;
    void StopBrandishReaction() override;
    void StopCurrentAmiiboReaction();
    static void PlayAmiiboEffect(Animated* effect, const char* animation, bool turnOffAtEnd);
    static void StopAmiiboEffect(Animated* effect, const char* animation, bool instant);
    // A dirt pile was hit: a companion digging at it follows its top down.
    void OnDirtPileHit(DirtPile& pile);
    std::vector<std::unique_ptr<AmiiboReaction>> m_AmiiboReactions;
    AmiiboReaction* m_CurrentAmiiboReaction = nullptr;
    // Template data: frames of "dig" at which the pile throws debris.
    std::vector<int> m_DigParticleFrames{3};
    std::vector<std::unique_ptr<AmiiboAction>> m_AmiiboActions;
    AmiiboAction* m_CurrentAmiiboAction = nullptr;
    int m_AmiiboActionCooldownTimer = kAmiiboActionCooldown;
    // The last action started, for the end line ("-" before any).
    std::string m_LastAmiiboActionName = "-";
    engine::LayerMask m_OstrumGroundLayer;
    std::vector<CharacterCatalogue::CHARACTER_ID> m_CharactersToAttack;
    std::vector<CharacterCatalogue::CHARACTER_ID> m_CharactersToFollow;

    // Template data.
    engine::Vec2 m_AttackRange{100.0f, 60.0f};
    engine::LayerMask m_CollectibleLayer;
    engine::Vec2 m_DefaultDisplacement{20.0f, 16.0f};
    Animated* m_Anim = nullptr;
    Shake* m_Shake = nullptr;
    std::vector<engine::SceneObject*> m_RelativePositionList;
    float m_FireBallSpeed = 200.0f;
    int m_HealAmountPerKiss = 1;
    int m_HealthTresholdToKiss = 4;
    float m_DistanceForSuccessfulKiss = 6.0f;
    float m_MinimumDistanceToBite = 4.0f;
    engine::SceneObject* m_AttackTrigger = nullptr;

    bool m_FollowingPlayer = true;
    engine::Handle<Enemy> m_FairyEnemyTarget;
    float m_RandomTimeOffset = 0.0f;
    bool m_KissPlayer = false;
    engine::Handle<engine::SceneObject> m_GrivaneLookTarget;
    int m_DefaultSortingOrder = 0;
    engine::Vec3 m_moveDir{};
    float m_moveSpeed = 0.0f;
    std::unique_ptr<ParticleEmitter> m_ParticleEmitter;
    std::unique_ptr<ZudozedaBehaviour> zudozedaBehaviour;
    engine::RoutineHandle m_FruddleCor;
    int m_HappyBounceTimer = 0;
    int m_HappyBounceDuration = 0;
    float m_HappyBounceHeight = 0.0f;
    // Shots the grivane has fired and bites the fairy has made (for the harness and tests).
    int m_ShotsFired = 0;
    int m_BitesMade = 0;

    // The grivane's endless search, charge and shot routine.
    engine::Routine FireBallCor();
    // The pooled ball a grivane shoots.
    static constexpr const char* kFireBallPool = "grivane fireball";
    static constexpr const char* kSparkPool = "firewand particle";
    static constexpr float kChargeSeconds = 0.5f;

    // The fairy's endless search, approach, bite and rest routine.
    engine::Routine FairyBiteCor();
    static constexpr int kFruddleEverySteps = 200;
    static constexpr int kKissSortingOrder = 22;
    static constexpr float kKissOffsetX = -26.0f;
    static constexpr float kKissOffsetY = 6.0f;
    // Starts the fruddle's kiss when the hero is low enough and familiars may act.
    void TryFruddleKiss();
    bool PlayerInHealthRangeForFruddle() const;
    engine::Routine FruddleKissCor();

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StepHappyBounce();
    void FairyApproach();
    bool GrivaneMayAttack(const Enemy& enemy) const;
    engine::Handle<Enemy> SearchForEnemy(bool grivane);
    // A fairy stopped mid-series lets its enemy go for the other fairies.
    void ReleaseFairyClaim();
    // True once the clip has ended or handed over to another.
    std::function<bool()> ClipDone(const char* name);
    engine::Handle<Enemy> m_FairyClaim;
    engine::Vec3 AimAt(const Enemy& enemy) const;
    std::array<engine::Collider*, kColliderBufferSize> m_ColliderBuffer{};
    bool m_CoreEventsBound = false;
    void SetUpAmiiboFrameHooks();
    engine::EventToken m_DirtPileHitToken = 0;
    bool m_LoggedFewPoints = false;
};
