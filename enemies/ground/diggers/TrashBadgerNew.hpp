#pragma once
// The trash badger driven by a state machine ("Idle", "Telegraph", "Charge", "Recoil", "Fall"):
// it charges along floors and through dirt toward the main hero, choosing among the directions
// that point at him and steering back toward the view when off it. Inside dirt it is a kinematic
// body moved by velocity; the dirt stays as it is. Cells marked STOP_BADGER turn it back.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/util/Int2.hpp"

class Enemy;
class GroundDetection;
class TileGrid;

class TrashBadgerNew : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "TrashBadgerNew";

    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_TELEGRAPH = "telegraph";
    static constexpr std::string_view ANIM_CHARGE = "charge";
    static constexpr std::string_view ANIM_RECOIL = "recoil";
    static constexpr std::string_view ANIM_FALL = "fall";

    static constexpr std::string_view kSoundDigOut = "badger dig out";
    static constexpr std::string_view kSoundDigIn = "badger dig in";
    static constexpr std::string_view kSoundTurn = "badger turn";
    static constexpr std::string_view kSoundTele = "badger tele";
    static constexpr std::string_view kSoundRecoil = "badger recoil";
    static constexpr std::string_view kDirtPuff = "badger dirt puff";
    static constexpr std::string_view kDirtParticle = "dirt magiclandfill particle";
    static constexpr std::string_view kDustPuffSmall = "dust puff small";

    static constexpr float kDirtSpeed = 250.0f;
    static constexpr float kEnterSpeed = 30.0f;
    static constexpr float kOutOfDirtSpeed = 200.0f;
    static constexpr float kMinOutOfDirtSpeed = 25.0f;
    static constexpr float kGravity = 120.0f;
    static constexpr float kSoundMargin = 32.0f;

    class BadgerState;
    class Idle;
    class Telegraph;
    class Charge;
    class Recoil;
    class Fall;

    struct DirtResult {
        bool dirt = false;
        bool stop = false;
    };

    static void RegisterTemplate();

    // Handlers (bound by the template).
    void PhysicsUpdate();
    void OnTakeHit(bool& blocked);
    void OnFreeze();
    void OnUnfreeze();
    // Builds the states and the machine (at start, before the first step).
    void SetUp();

    // Positions and windows.
    engine::Vec3 GetCurPos() const;
    Int2 GetCurGridPos() const;
    // Cells beyond the grid's sides or the chained grids count as no dirt and as STOP_BADGER.
    DirtResult CheckForDirt(int xMin, int xMax, int yMin, int yMax) const;
    bool IsDirtAround() const { return CheckForDirt(-2, 1, -2, 1).dirt; }
    bool IsDirtBelow() const { return CheckForDirt(-2, 1, 2, 5).dirt; }
    bool IsDirtAbove() const { return CheckForDirt(-2, 1, -8, -2).dirt; }
    void UpdateIsInDirt();
    bool CheckForStopBadger(engine::Vec2 dir) const;
    bool IsObstacle(engine::Vec2 dir) const;
    bool IsObstacleAhead() const;

    // The view.
    bool IsOffScreen(float margin) const;
    bool IsOnscreen(float margin) const { return !IsOffScreen(margin); }
    bool IsMovingTowardScreenEdge(float margin) const;
    bool IsMovingToEnterScreen(float margin) const;

    // Directions.
    engine::Vec2 GetRandomDirtDir() const;
    engine::Vec2 GetBestDirtDir() const;
    engine::Vec2 GetOffscreenDirtDir() const;
    engine::Vec2 GetDirtChargeDir() const;
    engine::Vec2 GetChargeDir() const;

    // Moving and looking.
    void UpdateVelocity(engine::Vec2 dir, float speed);
    void UpdateSpeed(float speed) { UpdateVelocity(moveDir, speed); }
    void FaceMoveDir();
    void SetRotation(float degrees);
    void LookAtPlayer();
    void UpdateAnim(std::string_view name);
    void UpdateDiggingParticles();
    void PlaySound(std::string_view key, float volume) const;
    std::string CurrentAnim() const;
    bool IsGrounded() const;
    engine::Vec3 HeroPos() const;

    // Parts (template references).
    std::vector<engine::Vec2> checkRight, checkLeft, checkUp, checkDown;   // local probe points
    engine::LayerMask groundLayer;
    GroundDetection* groundDetection = nullptr;
    engine::SceneObject* attackTriggers = nullptr;
    engine::SceneObject* attackTriggersDirt = nullptr;
    engine::SceneObject* rotationPivot = nullptr;
    Enemy* enemy = nullptr;
    std::vector<engine::Vec2> dustPositionsDigging, dustPositionsEnteringDirt, dustPositionsTelegraphing;

    std::unique_ptr<StateMachine> stateMachine;
    bool isInDirt = false;
    engine::Vec2 moveDir;
    bool isAggroed = false;
    std::vector<engine::Vec2> directions{{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
    engine::Vec2 velocityStore;
    bool isKinematicStore = false;

    std::shared_ptr<Telegraph> telegraphState;

protected:
    void OnStart() override { SetUp(); }
};
