#pragma once
// The mobile gear: a self-driving gear the hero throws ahead of himself. It lies still until the
// hero lands on it or strikes it, then drives along the ground digging a tunnel, climbs low steps,
// hops off ledges, drills down wherever the dirt under it allows and turns back at walls. The hero
// can ride it. It blows up at its third stall, when crushed, when it loops through portals on its
// own, or when it stays off screen.
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {
class Rigidbody;
}
class Animated;
class Destructible;
class Enemy;
class GroundDetection;
class Level;
class MovingProperty;
class Player;
class Teleportable;
class TrackCurrentLevel;

class MobileGear : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "mobile gear";
    static constexpr std::string_view kFeat = "MOBILEGEAR";
    static constexpr float kStartSpeed = 3.0f;
    static constexpr float kMaxSpeed = 3.0f;
    static constexpr float kAcceleration = 0.2f;
    static constexpr float kGravityStep = 0.2f;
    static constexpr float kMaxFall = 5.5f;
    static constexpr float kGroundedFall = 0.25f;
    static constexpr float kDigFallCap = 2.5f;
    static constexpr float kLedgeHop = 3.2f;
    static constexpr float kTransformSlowing = 0.9f;
    static constexpr float kWallTestRadius = 3.0f;
    static constexpr float kWallBack = 16.0f;
    static constexpr float kStepProbeRadius = 1.0f;
    static constexpr engine::Vec2 kStepUp{2.0f, 17.0f};
    static constexpr engine::Vec2 kDownDig{42.0f, 12.0f};
    static constexpr float kDownDigBelow = 12.0f;
    static constexpr engine::Vec2 kAheadDig{20.0f, 36.0f};
    static constexpr float kAheadDigForward = 12.0f;
    static constexpr float kAheadDigUp = 12.0f;
    static constexpr int kDigDustPuffs = 8;
    static constexpr float kUnactivatedFallCap = 300.0f;
    static constexpr double kRiderCheckSeconds = 0.25;
    static constexpr double kPauseSeconds = 0.4;
    static constexpr int kSelfDestructSteps = 60;
    static constexpr int kStallsBeforeSelfDestruct = 3;
    static constexpr float kStallDistance = 0.3f;
    static constexpr float kSameSpotTurn = 1.5f;
    static constexpr int kTurnGuardSteps = 2;
    static constexpr int kTransformAfterDigSteps = 4;
    static constexpr float kOffScreenMargin = 16.0f;
    static constexpr float kFarOffScreenMargin = 180.0f;
    static constexpr int kOffScreenSteps = 150;
    static constexpr int kPortalLoopsAlone = 2;
    static constexpr int kPortalLoopSteps = 25;
    static constexpr int kCrushSkipEvery = 6;
    static constexpr float kCrushRaySide = 13.0f;
    static constexpr float kCrushRayBelow = 5.0f;
    static constexpr float kCrushRayLength = 10.0f;

    // Called once by the hero right after making it.
    void Init(bool goingRight, Player* hero = nullptr);
    // The hero landed on it: it starts once he is seen riding it.
    void PlayerLand();
    // Its hittable part was hit (player: the hitting hero, or none; downwardDig: his dig downward).
    void OnHit(Player* player, bool bopped, bool downwardDig);
    // The attack part touched an enemy.
    void EnemyHit(Enemy* enemy);
    // A portal moved it; the rotations of the way in and out, in degrees.
    void OnTeleport(float inRotation, float outRotation);
    // Caps the speed along the current motion.
    void ReduceSpeed(float speed);
    // Removes it at once with its explosion.
    void DestroyGear();

    // The diggable dirt under both ground points (and one column beyond each with margin).
    bool DiggableDirtUnderneath(bool withMargin) const;
    // The hero stands on this gear.
    bool CarriesHero() const;
    // The gear among an object and its parents.
    static MobileGear* FindFrom(const engine::SceneObject& object);

    bool IsActivated() const { return m_ActivatedTimer > 0; }
    bool IsPaused() const { return m_Pausing; }
    bool IsSelfDestructing() const { return m_DestroyTimer >= 0; }
    bool IsActivating() const { return m_Activating; }
    bool GoingRight() const { return m_GoingRight; }
    bool MovingDown() const { return m_MovingDown; }
    int Bounces() const { return m_Bounces; }
    int EnemiesHitInOneMove() const { return m_NumberOfEnemiesHitInOneMove; }
    int TeleportsWithoutPlayer() const { return m_NumTeleportsWithoutPlayer; }
    int OffscreenTimer() const { return m_OffscreenTimer; }
    float XVel() const { return xVel; }
    float YVel() const { return yVel; }
    engine::Vec2 Centre() const { return GetObject().Position2D() + m_CentreOffset; }

    // Links and tuning, set by the template.
    engine::Rigidbody* m_Body = nullptr;
    Animated* m_Anim = nullptr;
    engine::SceneObject* m_FlippableObj = nullptr;
    MovingProperty* m_MovingProperty = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    TrackCurrentLevel* m_TrackCurrentLevel = nullptr;
    Teleportable* m_Teleportable = nullptr;
    engine::SceneObject* m_AttackObject = nullptr;
    engine::SceneObject* m_LeftStep = nullptr;
    engine::SceneObject* m_LeftStepTop = nullptr;
    engine::SceneObject* m_RightStep = nullptr;
    engine::SceneObject* m_RightStepTop = nullptr;
    std::string m_ExplosionPrefab;
    // From the object's position (at its foot) to the middle of its body, where it tests and digs.
    engine::Vec2 m_CentreOffset{};
    engine::LayerMask m_StepLayer;
    // The speed its attack slows it to when it breaks into another hittable object.
    float m_HittableSpeed = 1.5f;
    bool m_HasCrushFilter = false;
    engine::LayerMask m_CrushLayer;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    void Activate();
    void PhysicsStep();
    void AnimationStep();
    bool Crushed() const;
    void SwitchToDrillDown();
    void Reverse(bool fromDrillingDown);
    void StartPause(bool moveSoundAtEnd);
    void StepPause();
    void StartSelfDestruct();
    void StallTest();
    bool StepUp();
    bool Dig(engine::Vec2 centre, engine::Vec2 size);
    bool Overlaps(engine::Vec2 at, float radius, engine::LayerMask mask, bool solidOnly) const;
    bool TransformPlaying() const;
    std::string CurrentAnimation() const;
    void Play(std::string_view clip);
    void Sound(std::string_view clip, float volume) const;
    void SetVelocity(engine::Vec2 perStep);
    void SetAttack(bool on);
    Player* Hero() const;
    Level* LevelHere() const;

    engine::Handle<engine::SceneObject> m_HeroObject;
    Player* m_Hero = nullptr;
    int m_ActivatedTimer = 0;
    int m_ReversedTimer = 0;
    bool m_GoingRight = true;
    bool m_Grounded_last = false;
    engine::Vec2 pos_last{};
    bool m_Activating = false;
    bool m_RiderCheck = false;
    double m_ActivateWait = 0.0;
    bool m_Pausing = false;
    bool m_PauseWaitingForRevert = false;
    bool m_PauseMoveSound = false;
    double m_PauseWait = 0.0;
    int m_DestroyTimer = -1;
    float xVel = 0.0f;
    float yVel = 0.0f;
    bool m_MovingDown = false;
    int m_Bounces = 0;
    int m_NumTeleportsWithoutPlayer = 0;
    bool m_Digging = false;
    int m_NoDiggingTimer = 100;
    int m_NumberOfEnemiesHitInOneMove = 0;
    bool teleportedWithPlayerThisFrame = false;
    bool toUpdate = false;
    int m_OffscreenTimer = 0;
    bool m_WillMoveDuringTransform = false;
    engine::Vec2 m_PositionLastReverse{1.0e9f, 1.0e9f};
    bool m_Destroyed = false;
    engine::ScopedEventHandler<Destructible&, engine::SceneObject*> m_HittableHits;
};
