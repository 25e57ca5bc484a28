#pragma once
// Base of every behaviour state run by a StateMachine. The machine never steps itself: its owner
// forwards OnUpdate / OnFixedUpdate, and the timers are counted by the derived states.
#include <string>

class StateMachine;

class State {
public:
    State() = default;
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    StateMachine* GetStateMachine() const { return m_StateMachine; }

    // Derived states that override this call the base first.
    virtual void OnStateEnter() { Timer_SinceEntry = 0; }
    virtual void OnStateExit() {}
    virtual void OnInitialise() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}

    // Text form used in the machine's error lines (the class name by default).
    virtual std::string ToString() const;

    int Timer = 0;
    int Timer_Delay = 0;
    int Timer_SinceEntry = 0;

private:
    friend class StateMachine;
    StateMachine* m_StateMachine = nullptr;
};
