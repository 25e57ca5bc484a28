#pragma once
// The castle's drill boss: a little zirove on wheels that turns into a drill and a spinning top. The
// component measures the vault once, steps the boss's 18 named states and gives them a toolbox of
// moves, forms, damage settings and the room's conveyor dirt controls. Hits are re-raised as four
// events the states listen to.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/anim/StateMachine.hpp"

class Animated;
class Shake;
class BossRoomEvents;
namespace CutsceneObject {
enum class ID : int32_t;
}
class GroundDetection;
class Level;
namespace Generic {
class RaycastCollider;
}
namespace engine {
class BoxCollider;
class Collider;
class SplinePath;
class SpriteRenderer;
} // namespace engine

namespace Enemies::ZoridOzavuv {

// The animator's clip of exactly that name, or nullptr: the animator's own look-up falls back to its
// first clip, which would bind a frame callback or a speed to the wrong animation.
Animated::ANIMATION* ClipNamed(Animated* anim, std::string_view name);
// Adds a callback to the end of the named clip (the animator's own setter replaces the ones there:
// several states listen to the same clips).
void OnClipEnd(Animated* anim, std::string_view name, AnimCallback::Fn fn);

class ZoridOzavuv : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "ZoridOzavuv";
    static constexpr int MinPatternChangeFrequency = 1500;
    static constexpr std::string_view SMOKE_PUFF = "smoke puff";
    static constexpr std::string_view WARNING_DEBRIS = "warning debris";
    static constexpr std::string_view RIDUR_SPARK = "ridur spark";

    static inline ZoridOzavuv* Instance = nullptr;
    static inline bool m_IsOnWall = false;

    // Editor references (the template fills them).
    Enemy* _enemy = nullptr;
    engine::LayerMask _wallLayer{};
    GroundDetection* _ground = nullptr;
    engine::Collider* _groundCollider = nullptr;
    engine::Collider* _groundColliderLeftWheel = nullptr;
    engine::Collider* _groundColliderRightWheel = nullptr;
    Generic::RaycastCollider* _raycastCollider = nullptr;
    engine::SceneObject* _rotationPivot = nullptr;
    engine::SpriteRenderer* _spriteRenderer = nullptr;
    BossRoomEvents* m_Events = nullptr;
    engine::SceneObject* _mainColliders = nullptr;
    engine::SceneObject* _ridurColliders = nullptr;
    engine::SceneObject* _topFormColliders = nullptr;
    engine::SceneObject* _digConstantlyMain = nullptr;
    engine::SceneObject* _digConstantlyRidurForm = nullptr;
    engine::SceneObject* _digConstantlyTopForm = nullptr;
    engine::SceneObject* _digConstantlyCallInDirt = nullptr;
    engine::SceneObject* _digConstantlyShootingInDirt = nullptr;
    engine::SceneObject* _punchAttackCollider = nullptr;
    engine::BoxCollider* _bodyCollider = nullptr;
    engine::BoxCollider* _bodyAttackTrigger = nullptr;
    engine::BoxCollider* _windUpAttackTrigger = nullptr;
    engine::SceneObject* _punchEffect = nullptr;
    std::vector<DoDamage*> doDamageObjects;
    // Effects (the templates by name; a missing one is reported at registration and its effect skipped).
    std::string _molehillEffect = "zorid ozavuv molehill";
    std::string _ridurTrail = "zorid ozavuv trail";
    std::string _phase2Tint = "zorid ozavuv tint";
    std::string _backgroundBag = "zorid ozavuv bag";
    engine::SceneObject* _ridurProjectile = nullptr;
    // The shot drill's flight paths (children of the boss's root, as the drill is), one ease record each.
    std::vector<engine::SplinePath*> _ridurPaths;
    std::vector<ZoridOzavuvRules::PathEaseData> _pathEaseData;
    engine::SplinePath* _centreRidurPath = nullptr;
    engine::SplinePath* _phase3RidurPath = nullptr;
    ZoridOzavuvRules::PathEaseData _phase2EaseData{};
    ZoridOzavuvRules::PathEaseData _phase3EaseData{};
    engine::SceneObject* _wallShootEffect = nullptr;
    int _lastPatternChangeTime = 0;
    engine::SceneObject* _ridurBodyTipGlow = nullptr;
    engine::SceneObject* _ridurBodyExhaustBlast = nullptr;
    std::string _brakeDust = "zorid ozavuv brake dust";
    std::string _ridurDownLandEffect = "zorid ozavuv land effect";
    std::string _fartCloud = "zorid ozavuv fart cloud";
    std::string _afterImagePurple = "zorid ozavuv after image purple";
    std::string _afterImageBlue = "zorid ozavuv after image blue";
    std::string _skateFront = "zorid ozavuv skate front";
    std::string _skateBack = "zorid ozavuv skate back";
    std::string _unstuckEffect = "zorid ozavuv unstuck";
    Shake* _shake = nullptr;           // the picture's wobble
    Shake* _rotationShake = nullptr;   // the turning pivot's rattle while boring
    int _lastTimeSpawnedSparks = INT_MIN;
    // Attacks that wait on the room (the dive, the passes, the skate) have no time limit of their own:
    // a state held past kWatchdogSeconds of game time is logged and sent on ("Idle", in phase 3
    // "ControlBigRidur", where an idle boss would pick nothing). On in every build; tests may switch it off.
    bool m_WatchdogOn = true;
    static constexpr float kWatchdogSeconds = 20.0f;
    // The steps the watchdog waits at the current fixed step length.
    static int WatchdogSteps();
    engine::Vec2 m_Size{};
    bool m_BigRidurDestroyed = false;
    bool _debugPhase2 = false;
    bool _debugPhase3 = false;

    // Room geometry, measured when the boss enters.
    float GroundY = 0.0f;
    float CeilingY = 0.0f;
    float WallRightX = 0.0f;
    float WallLeftX = 0.0f;

    int CurrentAttackPhase = 0;
    // The puff a blow raises on the current form (none on the drill and the top).
    std::string HitEffect = "dust puff";
    bool _hasLandedForTrueEnding = false;
    bool _hasIntroTurned = false;
    bool _shouldLandForTrueEnding = false;
    bool _hasTriggeredTrueEnding = false;

    // Hit events; states subscribe once and for the boss's life.
    engine::EventList OnTakeHitFromPlayerEvent;
    engine::EventList OnTakeDamageEvent;
    engine::EventList OnTakeDamageNotBoppedEvent;
    engine::EventList OnDamagePlayerEvent;

    ZoridOzavuv();
    ~ZoridOzavuv() override;

    StateMachine* Machine() const { return _stateMachine.get(); }
    Enemy* GetEnemy() const { return _enemy; }
    Animated* Anim() const;
    Level* CurrentLevel() const;

    // Room and screen.
    void SetupWalls();
    float GetDirectionXBasedOnWallDistance() const;
    void FlipBasedOnWall();
    float GetWallAndOffsetBasedOnPlayerSide() const;
    bool IsOffScreen(float errorX, float errorY) const;
    float ScreenLeftX() const;
    float ScreenRightX() const;
    float ScreenBottomY() const;
    float ScreenTopY() const;
    engine::Vec3 Position() const;
    engine::Vec3 NearestPlayer() const;
    engine::Vec3 ToNearestPlayer() const;
    engine::Vec3 CurVelocity() const;
    engine::Vec2 MovementDir() const;

    // Movement.
    void Move(float x, float y);
    void RotateTowardsMovementDirection();
    // Shifts the picture's local position (the wall slam's lean into and out of the wall).
    void OffsetSprite(float x, float y);
    void ResetRotation();
    float PivotAngle() const;
    void SetPivotAngle(float degrees);
    void MoveXVelocityTo(float target, float step);
    void Jump(float jumpPower, bool playJumpUpAnim);
    void CancelJump();
    void SetKinematic(bool kinematic);
    bool Grounded() const;
    void Play(std::string_view clip, bool restart);
    std::string CurrentAnimation() const;

    // Forms.
    void SetToBackLayer();
    void SetToDefaultLayer();
    void ToggleGroundColliders(bool on);
    void ChangeToRidurForm();
    void ChangeToTopForm();
    void ChangeToNormalForm(std::string_view anim);
    void SwapToPhase3Colliders();
    void StopDigging();
    // The drill form's digging area on (the main one off), or the other way round.
    void ToggleDigConstantlyRidurForm(bool on);
    void ToggleDigConstantlyShootingInDirt(bool on);
    void ToggleDigConstantlyCallInDirt(bool on);

    // Damage.
    void SetDamageDealt(int damage);
    void SetDefaultDamageDealt() { SetDamageDealt(1); }
    void ToggleBoppable(bool on)
    {
        if (_enemy) _enemy->m_Boppable = on;
    }
    void SetAttackTriggerSize(float sizeX, float sizeY, float offsetX, float offsetY);
    void SetAttackTriggerSizeToDefault();

    // Phases.
    bool ShouldMoveToPhase2() const;
    bool ShouldMoveToPhase3() const;
    void OnNextPhase();

    // Dirt.
    void GetPatterns();
    // Fewer than 3 conveyor patterns leave no odd/even pair: logged once (at the boss's first step),
    // the dirt then stays solid.
    void CheckPatternCount();
    void ChangePattern();
    void ChangeToSolidDirt();
    void SetDirtSpeed(int speed, bool fromCor);
    // Cancels a pending delayed change and sets the speed after delay seconds of game time.
    void SetDirtSpeedAfter(float delaySeconds, int speed);
    engine::RoutineHandle setDirtSpeedAfterCorInstance{};
    // The stage's step counter (0 without a stage).
    int StageStep() const;
    // The room's spiked dirt stops hurting: every boss-room collider control in the level switches off.
    void RemoveSpikesInDirt();
    void TrembleScreen(bool tremble, float frames);
    ZoridOzavuvRules::PatternPair Patterns() const { return {_patternOne, _patternTwo}; }

    // Effects where the drill cuts, and the fight's other effects.
    void PlayRidurEffects(int frameCounter, engine::Vec2 position, engine::Vec2 direction, bool clampWithinRoom);
    void PlayWarningDebrisOnCeiling(engine::Vec2 position);
    void PlayWarningDebrisOnRightWall(engine::Vec2 position);
    Animated* PlayMolehill(engine::Vec2 position, engine::Vec2 direction);
    void HideMolehill(Animated* molehill);
    void SpawnRidurProjectileTrail();
    void PointRidurProjectileAt(engine::Vec2 localPosition);
    void ToggleRidurBodyEffects(bool on);
    void FadeTint(bool fadeIn, bool fromCor);
    void FadeTintAfter(float delaySeconds, bool fadeIn);
    void Laugh(bool onFloor);
    void CreateBackgroundBag();
    ZoridOzavuvRules::Bounds ScreenBounds() const;
    ZoridOzavuvRules::Bounds RoomBounds() const { return {WallLeftX, WallRightX, GroundY, CeilingY}; }
    std::vector<Animated*> moleHillPool;
    std::vector<Animated*> ridurTrailPool;
    engine::SceneObject* _phase2TintInstance = nullptr;
    engine::RoutineHandle fadeTintAfterCorInstance{};
    // Where the cut effects go (the object pool unless a test listens).
    static inline void (*s_EffectObserver)(const ZoridOzavuvRules::CutEffectSpawn& spawn) = nullptr;

    // Bound handlers.
    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void OnFreeze();
    void OnUnfreeze();
    void OnDamagePlayer() { OnDamagePlayerEvent.Invoke(); }
    void OnPlayerEnteredRoom();
    void OnIntroDialogueEnded();
    // Turns from its back once: at the intro's third line, or when the dialogue ends before it (then
    // the first attack starts on the turn's frame 11).
    void IntroTurnAround(bool isSkippingDialogue);
    bool HasIntroTurned() const { return _hasIntroTurned; }
    // The dialogue box's line hook: the intro's third line turns the boss.
    static constexpr std::string_view kIntroTurnLine = "Dialogues/BOSS_ZORID_OZAVUV_FULL_LINE_3";
    void OnStartLine(const std::string& line);
    void OnDie(Enemy::DeathData* data);
    // The giant drill's breakdown tells the boss where it is: the fight freezes, the hero watches the
    // machine, is walked into place, the landing clears the room and the boss comes down for the end.
    void OnScrewdriverStart();
    void OnScrewdriverStop() {}
    void OnBigRidurStartsGoingHaywire();
    void OnBigRidurHitsFloor();
    void OnQZAndDKGetInPositionForCutscene();
    // The ending's cutscene (the true one, or the one without all five gems) takes over from the
    // fight; without a cutscene player the room's defeat ends it once the boss has landed.
    void OnTrueEndingCutscene(CutsceneObject::ID id);
    void EndTrueEndingAsDefeat();
    // Fills the cutscenes' ask of the drill boss: the true ending's end takes the boss away.
    static void InstallEndingAnswers();
    static constexpr float kTrueEndingLandingWaitSeconds = 10.0f;
    // The hero faces the machine every frame until stopped.
    engine::RoutineHandle QZAlertController();
    void StopQZAlertController();
    // A blast that grows 3 a step until it covers the room, killing enemies and all dirt it touches.
    void DestroyAllDirt(bool fromMe);
    engine::RoutineHandle QZAlertControllerCor{};
    bool _hasPlayerMoved = false;
    float _radius = 40.0f;
    float _maxRadius = 0.0f;

    // Jump animation, every step while jumping.
    void UpdateJump();
    bool IsJumping() const { return _isJumping; }
    bool IsRising() const { return _isRising; }
    bool IsJumpPeak() const { return _isJumpPeak; }

    // Sounds, one operation per sound event of the fight.
    void LaughSFX();
    void SwordZingSFX();
    void ShingSFX();
    void SkidSFX();
    void GenericTransformSFX();
    void TransformIntoRidurSFX();
    void RidurIntoWallSFX();
    void MoleHillSFX();
    void EmergeForSlamSFX();
    void StartSlamSFX();
    void SlamSFX();
    void LandSFX();
    void TeleSFX();
    void WindUpTeleSFX();
    void SlamHitWallSFX();
    void StuckSFX();
    void UnstuckSFX();
    void ChargeRidurShotSFX();
    void RidurShotFireSFX();
    void RidurShotStartReturnSFX();
    void RidurShotCatchSFX();
    void PunchSwooshSFX();
    void EarthquakeSFX();
    void ConveyorChangeDirectionSFX();
    void CallDirtSFX();
    void PlaySpinningTopLoopSFX();
    void StopSpinningTopLoopSFX();
    void LiftOffSFX();
    // The sound of the boss directing the dirt: the first time the earth quakes.
    void DirectDirtSFX();
    bool _preventNextStuckSFX = false;
    int _numTimesDirected = 0;
    // Where the sounds go (the sound manager unless a test listens).
    static inline void (*s_SoundObserver)(std::string_view key) = nullptr;

    // The state machine's set-up, without the room (tests build the boss bare).
    void BuildStates();

    static void RegisterTemplates();
    // Names each effect template the boss makes that is not registered (its effect is then skipped
    // where it would play); answers how many. Run on the defaults when the templates are registered.
    static int ReportMissingEffectTemplates(const ZoridOzavuv& boss);

protected:
    void OnStart() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    // While the boss is frozen its enemy step stands still; the shot drill keeps flying.
    void OnFixedUpdate() override;

private:
    void BindSounds();
    void BindEffects();
    Animated* TakeTrail();
    std::unique_ptr<StateMachine> _stateMachine;
    std::string _defaultSortingLayer;
    int _defaultSortingOrder = 0;
    float _defaultZValue = 0.0f;
    bool _updateTremble = false;
    float _trembleFrames = 0.0f;
    bool _isJumping = false;
    bool _isRising = false;
    bool _isJumpPeak = false;
    engine::Vec2 _velStore{};
    bool _isKinematicStore = false;
    engine::Vec2 _defaultAttackTriggerSize{};
    engine::Vec2 _defaultAttackTriggerOffset{};
    bool _hasSavedAttackTriggerDefaults = false;
    int _patternOne = -1;
    int _patternTwo = -1;
    bool _loggedFewPatterns = false;
    bool _patternCountChecked = false;
    State* m_WatchedState = nullptr;
    double m_WatchedTime = 0.0;
    engine::EventToken m_StartLineToken = 0;
};

} // namespace Enemies::ZoridOzavuv
