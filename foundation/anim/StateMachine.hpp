#pragma once
// A name-keyed state machine for bosses and complex enemies. Names are folded to lower case when
// the machine is built and on every look-up except IsInStateNonAlloc.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/anim/State.hpp"

class StateMachine {
public:
    // Name -> state, in the owner's order. The machine shares ownership of the states.
    using StateMap = std::vector<std::pair<std::string, std::shared_ptr<State>>>;

    // Throws std::invalid_argument for a null state ("states") or two names equal but for case.
    // An unknown starting state is logged and leaves the machine without a current state.
    StateMachine(const StateMap& states, State* startingState);
    StateMachine(const StateMap& states, std::string_view startingState);
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // An unknown name is a logged warning and changes nothing. Changing to the current state
    // exits and re-enters it.
    void ChangeState(std::string_view newState);
    // Throws std::invalid_argument for null; a state this machine does not hold is a logged error.
    void ChangeState(State* newState);
    // Enters newState without exiting the current one and without checking that it is held.
    void OverrideState(State* newState);

    bool IsInState(std::string_view name) const;
    // As IsInState, but the name must already be lower case (no string is made; for per-step queries).
    bool IsInStateNonAlloc(std::string_view name) const;
    State* GetState(std::string_view name) const;
    const std::vector<State*>& GetStates() const { return m_Order; }
    State* GetCurrentState() const { return m_CurrentState; }

    template <class T>
    bool HasState() const
    {
        for (State* s : m_Order) {
            if (dynamic_cast<T*>(s)) return true;
        }
        return false;
    }

    void OnInitialise();
    void OnUpdate();
    void OnFixedUpdate();

    static std::string ToLower(std::string_view text);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void Build(const StateMap& states);
    bool Holds(const State* state) const;
    void SwitchTo(State* state);

    State* m_CurrentState = nullptr;
    std::unordered_map<std::string, std::shared_ptr<State>, Hash, std::equal_to<>> m_States;
    std::vector<State*> m_Order;
};
