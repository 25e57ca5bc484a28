/*
 * Declares three states for the drill boss's state machine, which drives them through
 * OnStateEnter, OnFixedUpdate and OnStateExit. The shot state holds its flight progress, charge
 * count and catch flags in private fields, which read-only getters expose. The two dirt states are
 * built alike, each with a loop count, flags for dirt called, hit taken and state left, and an
 * integer timer for leaving after a hit. IsCentred is the one mutable value here that belongs to
 * no single state object.
 */
#pragma once
// The drill boss's ranged attack: it charges, fires its drill arm along a flight path and back,
// catches it, and punches a hero who hit it meanwhile. The dirt-run shot first runs across the dirt
// (away from the hero, or to the room's middle), turns, and calls a new dirt pattern or shoots.
#include <vector>

#include "bosses/ridur/states/ZoridOzavuvStates.hpp"
#include "engine/core/Math.hpp"

namespace engine {
// A forward declaration is enough because this header only holds and returns a pointer; code that
// dereferences Path() must include the full definition.
class SplinePath;
}

namespace Enemies::ZoridOzavuv::States {

class DK_ShootRidur : public ZoridState {
public:
    using PathEaseData = ZoridOzavuvRules::PathEaseData;
    static constexpr std::string_view Key = "ShootRidur";
    // Aliases the rules' constant, so the starting step is tuned in one place; _step below is
    // initialised from it.
    static constexpr float StepBegin = ZoridOzavuvRules::kShotStepBegin;
    explicit DK_ShootRidur(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnFixedUpdate() override;

    void OnChargeComplete();
    void ShootRidur();
    void SetNextPointOnPath();
    void UpdateRidur();
    void OnCatchRidur();
    void OnCatchComplete();
    void OnHitComplete();
    void ToggleAttackCollider(bool isActive);
    void OnFrozenFixedUpdate();
    void OnTakeDamageNotBopped();

    int ChargeCount() const { return _chargeCount; }
    bool Flying() const { return _updateRidur; }
    bool Reversed() const { return _reversed; }
    int Facing() const { return _facing; }
    int CurrentPathPoint() const { return _currentPathPoint; }
    float CentreFactor() const { return _centreFactor; }
    bool HasCompletedCatch() const { return _hasCompletedCatch; }
    bool HasRetaliated() const { return _hasRetaliated; }
    float HoldTime() const { return _holdTime; }
    // Null until a path has been set, so callers must check it.
    engine::SplinePath* Path() const { return path; }
    const PathEaseData& EaseData() const { return curPathEaseData; }
    // Returns a reference to the state's own vector, not a copy. Refilling the vector invalidates
    // iterators and element references, so copy it to keep the points of one shot.
    const std::vector<engine::Vec2>& PathPoints() const { return _points; }

private:
    bool InThis() const;
    bool OnCentrePath() const;
    engine::Vec2 Target(int index) const;
    void Retaliate();

    // These initial values apply once, when the state is constructed. A state object that is
    // entered again still holds what its last run left, so a new field also needs a reset on entry
    // if its old value would matter.
    int _currentPathPoint = 0;
    float _step = StepBegin;
    float _stepAmplify = 0.0f;
    engine::SceneObject* dp = nullptr;
    // A raw pointer, and the class declares no destructor, so destroying the state does not delete
    // the path.
    engine::SplinePath* path = nullptr;
    PathEaseData curPathEaseData{};
    bool _updateRidur = false;
    bool _reversed = false;
    int _chargeCount = 0;
    bool _hasBeenHitByPlayer = false;
    bool _canRetaliate = false;
    bool _hasRetaliated = false;
    float _holdTime = 0.0f;
    bool _hasCompletedCatch = false;
    int _facing = 1;
    bool _hasFlipped = false;
    engine::Vec2 _ridurMoveDirLast{};
    float _centrePathLastSign = 0.0f;
    float _centreFactor = 1.0f;
    std::vector<engine::Vec2> _points;   // the path sampled when fired
};

class DK_ShootRidurInDirt : public ZoridState {
public:
    static constexpr std::string_view Key = "ShootRidurInDirt";
    // One value for the whole program rather than one per boss. It outlasts both a state's exit
    // and the boss itself, so a value left true is still true when another boss is built.
    static inline bool IsCentred = false;   // the next shot flies the centre path
    explicit DK_ShootRidurInDirt(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnFixedUpdate() override;

    void CallDirt();
    void LeaveState();
    void OnTurnEnd();
    void OnDirtCalled();
    void OnTakeDamage();

    bool IsRunning() const { return _isRunning; }
    bool IsGoingRight() const { return _isGoingRight; }
    bool GoesToCentre() const { return _goToCentre; }
    bool IsCallingInDirt() const { return _isCallingInDirt; }
    int LoopCount() const { return _loopCount; }
    bool HasChangedPatternOnce() const { return _hasChangedPatternOnce; }

private:
    bool InThis() const;
    float Middle() const;
    void StopRunning();
    void Turn();

    bool _isRunning = false;
    bool _isGoingRight = false;
    int _loopCount = 0;
    bool _goToCentre = false;
    bool _hasChangedPatternOnce = false;
    bool _hasBeenHitByPlayer = false;
    bool _hasCalledDirt = false;
    bool _hasLeftState = false;
    bool _isCallingInDirt = false;
    int _leaveStateFromHitTimer = 0;
};

// Phase 2 opens: the boss directs the conveyor dirt into the vault from the floor, then attacks.
class DK_CallDirtToStart : public ZoridState {
public:
    static constexpr std::string_view Key = "CallDirtToStart";
    // Keep this below kLeaveAfterLoops: on a count rising by one per loop, 20 is reached 14 loops
    // before 34.
    static constexpr int kLaughAfterLoops = 20;
    static constexpr int kLeaveAfterLoops = 34;
    static constexpr int kHitLeaveSteps = 10;
    explicit DK_CallDirtToStart(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnFixedUpdate() override;

    void CallDirt();
    void OnDirtCalled();
    void LeaveState();
    void OnTakeDamage();

    int LoopCount() const { return _loopCount; }
    bool HasCalledDirt() const { return _hasCalledDirt; }

private:
    bool InThis() const;

    int _loopCount = 0;
    bool _hasBeenHitByPlayer = false;
    bool _hasCalledDirt = false;
    bool _hasLeftState = false;
    int _leaveStateFromHitTimer = 0;
};

} // namespace Enemies::ZoridOzavuv::States
