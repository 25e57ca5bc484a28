#pragma once
// The drill boss's phase-2 drill passes: it lifts off as a drill, bores out of the room, then crosses
// it three or four times from fixed places relative to the camera, slow in walls and floor and fast
// in the open; a fourth pass slams straight down onto the hero's column.
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"

class Animated;

namespace Enemies::ZoridOzavuv::States {

class DK_RidurBodyAttack : public ZoridState {
public:
    static constexpr std::string_view Key = "RidurBodyAttack";
    static constexpr float RidurFastSpeed = 350.0f;
    static constexpr float RidurSlowSpeed = 120.0f;
    static constexpr float RidurSpawnDist = 175.0f;
    static constexpr int WaitToRidurInFrames = 5;
    static constexpr float DirectionShallowness = 0.5f;
    static constexpr float ExitTime = 1.4f;
    explicit DK_RidurBodyAttack(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;

    void TransformToRidur();
    void OnTransformFinished();
    void SetupRidurForNextRidurAttack();
    bool IsOutsideArena() const;

    int PassIndex() const { return _ridurThroughCount; }
    int Passes() const { return _ridurTimes; }
    bool IsLeaving() const { return _isLeaving; }
    bool IsTransforming() const { return _isTransforming; }
    float Speed() const { return _speed; }
    engine::Vec2 Direction() const { return _ridurDirection; }
    void SetPlayRidurIntoWallEffects(bool on);
    bool PlayRidurIntoWallEffects() const { return _playRidurIntoWallEffects; }
    int IntoWallEffectTimer() const { return _ridurIntoWallEffectTimer; }

private:
    bool InThis() const;
    void PassStep();
    bool PassMissedTheView();
    void NextPass();
    void Land();
    bool _hasContact = false;
    engine::Vec2 _ridurDirection{};
    int _ridurThroughCount = 0;
    int _ridurTimes = 4;
    bool _hasEnteredScreenSpace = false;
    engine::Vec2 _ridurInContactPoint{};
    bool _isWaiting = false;
    bool _isTransforming = false;
    bool _isLeaving = false;
    bool _isExitingSlam = false;
    int _waitFrames = 0;
    float _speed = 0.0f;
    float _speedLast = 0.0f;
    float _exitTime = 0.0f;
    Animated* _molehillInstance = nullptr;
    bool _isComingFromAbove = false;
    engine::Handle<engine::SceneObject> _ridurDownLandEffectInstance;
    bool _hasDoneFourTimes = false;
    int _frameCounter = 0;
    int _ceilingDebrisCount = 0;
    int _numCeilingDebris = 0;
    bool _warningDebrisAbove = false;
    int _ridurIntoWallEffectTimer = 0;
    bool _playRidurIntoWallEffects = false;
    float _effectX = 0.0f;
    bool _hasPlayedLeaveEffects = false;
    float _passFlown = 0.0f;         // distance of this pass, for a pass the view never sees
    bool _passBeenInArena = false;
};

} // namespace Enemies::ZoridOzavuv::States
