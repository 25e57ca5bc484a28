#pragma once
// The drill boss's spinning top (phase 2): it homes on the hero for 350 steps, swings up and over at
// him in an arc when both are low in the view, then heads for the view's centre, changes back in
// mid-air, drops and picks its next attack by where it landed.
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"

namespace Enemies::ZoridOzavuv::States {

class DK_SpinTopAttack : public ZoridState {
public:
    static constexpr std::string_view Key = "SpinTopAttack";
    static constexpr float _spinSpeedSlow = 1.0f;
    static constexpr float _spinSpeedFast = 1.5f;
    static constexpr float _fastThreshold = 0.6f;
    static constexpr float _accel = 0.05f;
    static constexpr float _turn = 0.011f;
    static constexpr float _startArcThreshold = 0.995f;
    static constexpr float _startArcAccel = 0.005f;
    static constexpr float _arcSpeed = 0.015f;
    static constexpr float _arcSpeedXMult = 1.0f;
    static constexpr float _arcSpeedYMult = 2.0f;
    static constexpr float _arcTurnMult = 3.0f;
    static constexpr float _atWallTurnMult = 2.72f;
    explicit DK_SpinTopAttack(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;

    bool IsNearBottom() const;
    bool IsPlayerNearBottom() const;
    bool IsAtWall() const;
    bool CanLeaveTopForm() const;
    void LeaveTopForm();

    bool IsSpinning() const { return _isSpinning; }
    bool IsLeaving() const { return _isLeaving; }
    bool IsArcing() const { return _isArcingToPlayer; }
    float SpinFrame() const { return _spinFrame; }
    engine::Vec3 TargetDir() const { return _targetDir; }

private:
    bool InThis() const;
    void SpinStep();
    engine::Vec2 _currentDirection{};
    engine::Vec3 _targetDir{};
    float _currentSpeedX = 0.0f;
    float _currentSpeedY = 0.0f;
    bool _isTransforming = false;
    bool _isSpinning = false;
    bool _isLeaving = false;
    bool _isArcingToPlayer = false;
    bool _hasStartedArcMovement = false;
    bool _hasTransformedIn = false;
    bool _hasTransformedOut = false;
    float _spinFrame = 0.0f;
};

} // namespace Enemies::ZoridOzavuv::States
