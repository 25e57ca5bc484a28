#pragma once
// A dung ball pushed by a riding beetle. The ball rolls at the beetle's pace, turns at walls, bounces
// when it lands and carries a kill trigger ("kill all" while the beetle drives, "kill enemies" once
// it rolls alone). A beetle killed off its ball pops off; the lone ball slows down and the hero can
// kick and bop it. Meeting balls destroy the smaller one; destroyed balls flash and explode. Beetles
// come out of out-holes and vanish into in-holes.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/Sprite.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Enemy.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
}
class GroundDetection;
class Shake;

class DungBeetle : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "DungBeetle";
    static constexpr std::string_view kMediumTemplate = "DungBeetle_Medium";
    static constexpr std::string_view kBigTemplate = "DungBeetle_Big";
    static constexpr std::string_view kArmouredSuffix = "_Armoured";
    static constexpr std::string_view DUST_PUFF_SMALL = "dust puff small";
    static constexpr std::string_view DIRT_PARTICLE_COLLIDE = "dirt particle collide";
    static constexpr std::string_view kDirtParticle = "dirt particle";
    static constexpr std::string_view kExplosion = "explosion standard";
    static constexpr std::string_view kSmackEffect = "smack effect";
    static constexpr std::string_view kBopSound = "dung_beetle_bop";
    static constexpr std::string_view kExplodeSound = "dung_beetle_ball_explodes";
    static constexpr std::string_view kMechanicalRidur = "PersistentMechanicalRidur";
    static constexpr std::string_view WALK = "walk";
    static constexpr std::string_view BOUNCE = "bounce";
    static constexpr int NUM_HIT_CHECKS = 5;
    static constexpr std::string_view OTHER_BEETLE_COL = "OtherBeetleCol";
    static constexpr float kPivotRest = -16.0f;
    static constexpr int kTurnWindow = 50;
    static constexpr int kPushClampSteps = 20;
    static constexpr int kDeathSteps = 13;

    // Template values.
    float m_Size = 1.0f;
    float m_DistanceFromCamToActivate = 32.0f;
    float m_Speed = 40.0f;
    float m_BounceOnHitWall = 3.0f;
    float m_BounceAnimGrav = 0.5f;
    float m_MinVelToBounce = 2.0f;
    float m_RotSpeed = 0.1f;
    Enemy* m_Beetle = nullptr;   // none once the beetle has been killed off
    engine::Handle<Enemy> m_BeetleHandle;   // tells whether m_Beetle still lives
    Destructible* m_Ball = nullptr;
    engine::SceneObject* m_KillCollider = nullptr;
    engine::LayerMask m_LayerMask;
    engine::SceneObject* m_WallCheck = nullptr;
    engine::SceneObject* m_BackWallCheck = nullptr;
    Shake* m_Shake = nullptr;
    engine::SceneObject* m_Pivot = nullptr;
    engine::LayerMask m_SpikeLayer;
    engine::SceneObject* m_SpikeCheckLeft = nullptr;
    engine::SceneObject* m_SpikeCheckRight = nullptr;
    std::vector<engine::SpritePtr> m_BallFrontSprites;
    float m_BallAnimSpeedScale = 0.05f;
    engine::SpriteRenderer* m_BallBackSprite = nullptr;
    engine::SpriteRenderer* m_BallMiddleSprite = nullptr;
    engine::SpriteRenderer* m_BallFrontSprite = nullptr;
    std::vector<engine::SpritePtr> m_BeetleSprites;
    float m_BeetleAnimSpeedScale = 0.05f;

    // Running state.
    bool m_Activated = false;
    ObjectImporter::INIT_DATA m_ImporterData;
    bool m_SpawnedFromHole = false;
    engine::Rigidbody* m_Body = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    int m_DeathTimer = 0;
    float m_BounceVel = 0.0f;
    bool m_CanBounce = false;
    bool m_KeepGoing = false;
    int m_NotGroundedTimer = 0;
    int m_TimeSinceLastPush = 0;
    engine::RoutineHandle m_FreezeCor;
    bool m_WaitForGrounded = false;
    bool m_HasEnteredInHole = false;
    bool m_HasExitedOutHole = false;
    bool m_ResetDeactivated = false;
    engine::Vec3 m_StartScale{1.0f, 1.0f, 1.0f};
    engine::Color m_HitColorEffect{1.0f, 0.0f, 0.0f, 1.0f};
    std::array<int, 3> m_StartSortingOrders{};
    bool m_HasFallenOnce = false;
    int m_NumFlipsInQuickSuccession = 0;
    int m_NumFlipsInQuickSuccessionTimer = 0;
    bool m_IsArmoured = false;
    int m_LastFrameCheckedGround = -1;
    bool m_GroundedStore = false;
    std::array<engine::Collider*, NUM_HIT_CHECKS> hits{};
    float m_RollAngle = 0.0f;   // the middle layer's angle, degrees

    // The object importer's set-up of a placed ball, and an out-hole's of a released one.
    void Init(const ObjectImporter::INIT_DATA& data) { Init(data, false); }
    void Init(const ObjectImporter::INIT_DATA& data, bool spawnedFromHole);
    void OnBeetleHit(Enemy::TakeHitData* data);
    // An armoured beetle shrugs off spike deaths; any other death lets go of the beetle.
    void OnBeetleDie(Enemy::DeathData* data);
    void OnBallHit(const Destructible::HitData& data);
    void ProcessOnTriggerEnter2D(engine::Collider& other);
    void ProcessOnTriggerExit2D(engine::Collider& other);
    void OnReset();
    void Deactivate();
    void Activate() { m_ResetDeactivated = false; }
    void DestroyMeEvent() { DestroyMe(false); }
    // Starts the destruction once; later calls do nothing.
    void DestroyMe(bool extraShift);
    // The short hit-stop, unless one runs.
    void Freeze();

    bool IsGrounded();
    bool IsBouncing() const { return m_CanBounce; }
    bool IsFreezedDeadOrDeactivated() const;
    bool ShouldMove();
    bool FacingRight() const { return GetObject().LocalScale().x >= 0.0f; }
    float HorizontalSpeed() const;
    void PushInDirection(float force, bool right, bool keepGoing);
    void DoBounce(float force);
    void EditSprites(float intensity, engine::Color colour);
    void SetSortingOrderShift(int shift);
    // The template the level's reset rebuilds this ball from: by size words in the name, armoured
    // when its beetle was.
    std::string ResetTemplateName() const;
    // A blocker for the wall test: neither part of a dung ball nor a swarm member.
    static bool IsBlocker(const engine::Collider& collider);

    static void RegisterTemplates();

protected:
    void OnFixedUpdate() override;

private:
    // Lets go of a beetle that went away without this ball seeing its death.
    void ForgetGoneBeetle();
    void StepDeath();
    void UpdateVelocity();
    void RollVisuals();
    void WallTest();
    void StepBounce();
    void StuckTest();
    void RollingParticles();
    void DustPuff(engine::Vec3 at);
    void Face(bool right);
    void SetVelocityX(float x);
    void RemoveBall();
    int QueryBox(engine::Vec2 centre, engine::Vec2 size);
    engine::Routine FreezeCor();
    int LevelStep() const;
    engine::Vec3 PivotPosition() const;
    float PivotLocalY() const;
    bool m_FreezeWasKinematic = false;
};
