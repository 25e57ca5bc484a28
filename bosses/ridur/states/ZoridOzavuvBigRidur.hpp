#pragma once
// Phase 3: the boss bores out through the ceiling, tunnels back out of the right wall and clings to
// it, reverses the conveyor dirt, calls in the giant drill machine and steers its first sweeps, then
// shoots its drill from the wall at fixed intervals. The opening runs once per fight.
#include "bosses/ridur/states/ZoridOzavuvStates.hpp"
#include "engine/core/Math.hpp"

namespace Enemies::ZoridOzavuv {
class DK_BigRidur;
}

namespace Enemies::ZoridOzavuv::States {

class DK_ControlBigRidur : public ZoridState {
public:
    static constexpr std::string_view Key = "ControlBigRidur";
    static constexpr int _shootCooldown = 350;
    explicit DK_ControlBigRidur(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnFixedUpdate() override;

    void PrepareToTransform();
    void TransformToRidur();
    void OnTransformFinished();
    void StartDrillingOutOfRightWall();
    void HangOnWall();
    void ChangeDirtDirection();
    void CallRidur();
    void UpdateRidurPhase0();
    void UpdateRidurPhase1();
    void AddWarningDebris();

    DK_BigRidur* BigRidur() const { return _bigRidur; }
    int RidurPhase() const { return _ridurPhase; }
    int ShootTimer() const { return _shootTimer; }
    bool IsLeaving() const { return _isLeaving; }
    bool IsDrillingOutOfRightWall() const { return _isDrillingOutOfRightWall; }
    int WaitTime() const { return _waitTime; }
    int Openings() const { return _openings; }

private:
    bool InThis() const;
    void MachineStep();

    DK_BigRidur* _bigRidur = nullptr;
    int _ridurPhase = 0;
    engine::Vec2 _phase1Target{};
    bool _hasEnteredStateBefore = false;
    bool _isTransforming = false;
    bool _isLeaving = false;
    bool _isDrillingOutOfRightWall = false;
    bool _isChangingDirtDirection = false;
    bool _isCallingInBigRidur = false;
    bool _isShooting = false;
    int _waitTime = 0;
    int _shootTimer = 200;
    engine::Vec2 _DKRidurDirection{};
    bool _playedLeaveSFX = false;
    float m_DebrisTime = 0.0f;
    int m_Altinator = 2;
    bool _calledOnce = false;   // a missing machine is reported once
    int _openings = 0;
};

} // namespace Enemies::ZoridOzavuv::States
