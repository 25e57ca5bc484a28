/*
 * Declares three states that share no fields: what passes between them is the boss's position,
 * velocity and pivot angle, along with the key of the state to enter next. Each keeps its progress
 * in flags that are reset on entry, and the public getters only read them.
 */
#pragma once
// The drill boss's dive: it runs at the farther wall, skids, leaps as a drill and homes in on the
// hero, bores into what it strikes, tunnels out of view, bursts back out in the hero's column and
// slams down in its normal form.
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"

class Animated;

namespace Enemies::ZoridOzavuv::States {

// The flags follow one order: running, sliding, preparing, transforming, jumping. Outside the
// hand-over calls only one is set at a time.
class DK_JumpToRidurAttack : public ZoridState {
public:
    static constexpr std::string_view Key = "JumpToRidurAttack";
    static constexpr float MinJumpTime = 0.12f;
    static constexpr float MaxJumpTime = 1.2f;
    static constexpr float JumpPower = 350.0f;
    static constexpr float RunSpeed = 150.0f;
    // Seconds of skidding before the prepare clip; the leap itself waits for that clip to end.
    static constexpr float SlidingDelayBeforeJump = 0.24f;
    explicit DK_JumpToRidurAttack(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;

    bool IsGoingRight() const { return _isGoingRight; }
    bool IsRunning() const { return _isRunning; }
    bool IsSliding() const { return _isSliding; }
    bool IsDiving() const { return _isJumping; }
    float JumpTimer() const { return _jumpTimer; }

private:
    void LiftOff();
    bool _isGoingRight = false;
    bool _isRunning = false;
    bool _isSliding = false;
    bool _isJumping = false;
    bool _isPreparingTransform = false;
    bool _isTransforming = false;
    float _jumpTimer = 0.0f;
    float _slidingCounter = 0.0f;
    // Run speed saved as the skid begins, signed, and given back at lift-off.
    float _velocityX = 0.0f;
    bool _hasOffset = false;
    bool _hasChangedToRidurForm = false;
};

class DK_RidurIntoWallOrDirt : public ZoridState {
public:
    static constexpr std::string_view Key = "RidurIntoWallOrDirt";
    explicit DK_RidurIntoWallOrDirt(ZoridOzavuv& boss) : ZoridState(boss, Key) {}
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;

    bool IsDrillingOut() const { return _drillingOutOfWall; }
    bool IsLeavingFloor() const { return _isLeavingFloor; }
    engine::Vec2 SpawnPosition() const { return _spawnPosition; }
    // Zero when no wall was struck, as GroundLineY is for floor and ceiling.
    float WallX() const { return ridurWallX; }
    float GroundLineY() const { return ridurGroundY; }

private:
    void SetUpEmergence();
    bool _drillingIntoWall = false;
    bool _drillingOutOfWall = false;
    float _ridurSpeed = 0.0f;
    bool _playTellEffects = false;
    // The point on the floor or ceiling line where the boss will break through, not where it waits
    // out of view.
    engine::Vec2 _spawnPosition{};
    int _frameCounter = 0;
    int _ceilingDebrisCount = 0;
    int _numCeilingDebris = 0;
    float ridurWallX = 0.0f;
    float ridurGroundY = 0.0f;
    bool _isLeavingFloor = false;
    bool _hasPlayedEmergeForSlamSFX = false;
    // Comes from the boss, which is also asked to hide it; this state never destroys it.
    Animated* _molehillInstance = nullptr;
};

class DK_TransformOutOfRidurFormAndFallPhase1 : public ZoridState {
public:
    static constexpr std::string_view Key = "TransformOutOfRidurFormAndFallPhase1";
    // Seconds of hover after a floor exit; a ceiling exit skips it.
    static constexpr float WaitTime = 0.5f;
    // Seconds from landing to the next state, unless a hit changes the timer.
    static constexpr float ExitTime = 1.4f;
    explicit DK_TransformOutOfRidurFormAndFallPhase1(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    // Four sparks where the boss lands, at most once per 50 stage steps (shared with the body attack).
    static void SpawnSparks(engine::Vec2 origin);

    bool IsSlamming() const { return _isSlamming; }
    bool IsExiting() const { return _isExiting; }
    float ExitTimer() const { return _exitTime; }

private:
    void BeginSlam();
    void Drop();
    float _waitingTimer = 0.0f;
    bool _isSlamming = false;
    float _exitTime = 0.0f;
    bool _isExiting = false;
    engine::Handle<engine::SceneObject> _ridurDownLandEffect;
    bool _isLeavingFloor = true;
    // Stays true after landing, unlike _isSlamming, so one visit to the state slams once.
    bool _hasBegunSlam = false;
};

} // namespace Enemies::ZoridOzavuv::States
