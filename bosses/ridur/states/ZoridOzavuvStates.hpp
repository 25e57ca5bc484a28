/*
 * ZoridState holds the boss and the state's key and offers the helpers for changing state, wind
 * pushing and step time; the boss states derive from it and override the enter, tick and exit
 * hooks they need. States refer to each other by Key alone, which is what ChangeTo hands to the
 * machine. DK_FartCloud stands outside this scheme as a component on a scene object.
 */
#pragma once
// The drill boss's short states: waiting with its back turned, the entry, the idle choice, the punch,
// the run to a wall, the true ending's landing and two states the fight does not enter.
#include <string>
#include <string_view>

#include "bosses/ridur/ZoridOzavuv.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/State.hpp"

namespace Enemies::ZoridOzavuv::States {

class ZoridState : public State {
public:
    explicit ZoridState(ZoridOzavuv& boss, std::string_view key) : m_ZoridOzavuv(boss), m_Key(key) {}
    void OnStateEnter() override;
    std::string ToString() const override { return std::string(m_Key); }

protected:
    void ChangeTo(std::string_view next);
    void Pushable(bool pushable);
    float FixedStep() const;
    // A reference, so the boss has to outlive its states.
    ZoridOzavuv& m_ZoridOzavuv;
    // A view that does not own its text: pass a string that outlives the state, as the static Key
    // constants do.
    std::string_view m_Key;
};

class DK_Wait : public ZoridState {
public:
    static constexpr std::string_view Key = "Wait";
    explicit DK_Wait(ZoridOzavuv& boss) : ZoridState(boss, Key) {}
    void OnStateEnter() override;
    void OnStateExit() override;
};

class DK_Enter : public ZoridState {
public:
    static constexpr std::string_view Key = "Enter";
    explicit DK_Enter(ZoridOzavuv& boss) : ZoridState(boss, Key) {}
    void OnStateEnter() override;
    void OnStateExit() override;
};

class DK_Idle : public ZoridState {
public:
    static constexpr std::string_view Key = "Idle";
    // In seconds. At 0 the boss attacks on the first step that counts, though a turn from the back
    // view is still waited out.
    static constexpr float MaxIdleTime = 0.0f;
    explicit DK_Idle(ZoridOzavuv& boss) : ZoridState(boss, Key) {}
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void GoToNextAttack();
    bool ShouldUpdate() const { return _shouldUpdate; }

private:
    float _goToNextAttackTimer = 0.0f;
    // False once the next state has been asked for, which stops the tick from asking twice.
    bool _shouldUpdate = false;
};

class DK_Punch : public ZoridState {
public:
    static constexpr std::string_view Key = "Punch";
    explicit DK_Punch(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    // Called by the end of the hit clip; starts the hold that OnFixedUpdate counts down.
    void OnHitComplete();
    float HoldTime() const { return _holdTime; }

private:
    // Seconds of hold pose left; 0 or less means that no hold is running.
    float _holdTime = 0.0f;
};

class DK_RunToWall : public ZoridState {
public:
    // Differs from the class name, and from the "WallSlam" key of DK_WallSlam; code that changes
    // to this state needs this exact text.
    static constexpr std::string_view Key = "WallSlamBackwards";
    static constexpr float RunSpeed = 150.0f;
    explicit DK_RunToWall(ZoridOzavuv& boss);
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool IsGoingRight() const { return _isGoingRight; }

private:
    // Run on entry and on each step: starts the turn at the wall, or leaves at once when the boss
    // is off the ground.
    void CheckLeave();
    void Leave();
    bool _isGoingRight = false;
};

class DK_OnTriggerTrueEnding : public ZoridState {
public:
    static constexpr std::string_view Key = "OnTriggerTrueEnding";
    explicit DK_OnTriggerTrueEnding(ZoridOzavuv& boss) : ZoridState(boss, Key) {}
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
};

class DK_WaitForNextState : public ZoridState {
public:
    static constexpr std::string_view Key = "WaitForNextState";
    // Static, so it is shared and outlasts a visit to the state. Set it before entering: an empty
    // one is logged as an error on entry unless phase 2 is due.
    static inline std::string NextState;
    // Counted in fixed steps, not seconds.
    static inline int WaitFrames = 0;
    explicit DK_WaitForNextState(ZoridOzavuv& boss) : ZoridState(boss, Key) {}
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;

private:
    int _waitCounter = 0;
};

class DK_WalkThroughDirt : public ZoridState {
public:
    static constexpr std::string_view Key = "WalkThroughDirt";
    static constexpr float WalkSpeed = 100.0f;
    explicit DK_WalkThroughDirt(ZoridOzavuv& boss) : ZoridState(boss, Key) {}
    void OnStateEnter() override;

private:
    bool _isGoingRight = false;
};

// On the wall slam's fart cloud: it drifts along its facing and slows to a stop.
class DK_FartCloud : public engine::Component {
public:
    float _speed = 6.0f;

protected:
    void OnFixedUpdate() override;
};

} // namespace Enemies::ZoridOzavuv::States
