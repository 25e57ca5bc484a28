/*
 * Keeps a set of named states and forwards the owner's calls to the current one. Build fills a map
 * for look-up by folded name and a parallel list in the owner's order, which Holds searches by
 * pointer. Both ChangeState overloads validate their argument and then go through SwitchTo, which
 * pairs exit with enter; OverrideState bypasses both the check and the exit. Without a current
 * state the forwarded calls do nothing.
 */
#include "foundation/anim/StateMachine.hpp"

#include <cctype>
#include <stdexcept>

#include "engine/core/Log.hpp"

std::string StateMachine::ToLower(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

StateMachine::StateMachine(const StateMap& states, State* startingState)
{
    // Must come first: Holds searches the list built here, and the state needs its machine pointer
    // before OnStateEnter runs.
    Build(states);
    if (!startingState) return;
    if (Holds(startingState)) {
        m_CurrentState = startingState;
        m_CurrentState->OnStateEnter();
    } else {
        engine::Log::Error("Invalid starting state: " + startingState->ToString());
    }
}

StateMachine::StateMachine(const StateMap& states, std::string_view startingState)
{
    Build(states);
    const std::string name = ToLower(startingState);
    State* start = GetState(name);
    if (start) {
        m_CurrentState = start;
        m_CurrentState->OnStateEnter();
    } else {
        engine::Log::Error("Invalid starting state: " + name);
    }
}

void StateMachine::Build(const StateMap& states)
{
    for (const auto& [name, state] : states) {
        if (!state) throw std::invalid_argument("states");
        std::string key = ToLower(name);
        // Compares folded names, so "Idle" and "IDLE" collide here.
        if (m_States.count(key)) throw std::invalid_argument("states: duplicate state name '" + key + "'");
        state->m_StateMachine = this;
        m_Order.push_back(state.get());
        m_States.emplace(std::move(key), state);
    }
}

bool StateMachine::Holds(const State* state) const
{
    for (const State* s : m_Order) {
        if (s == state) return true;
    }
    return false;
}

void StateMachine::SwitchTo(State* state)
{
    if (m_CurrentState) m_CurrentState->OnStateExit();
    // Set between the two calls, so OnStateExit still sees the old state as current and
    // OnStateEnter already sees the new one.
    m_CurrentState = state;
    m_CurrentState->OnStateEnter();
}

void StateMachine::ChangeState(std::string_view newState)
{
    const std::string name = ToLower(newState);
    State* state = GetState(name);
    if (!state) {
        engine::Log::Warning("FAIL STATE " + name + " IS NOT IN STATEMACHINE");
        return;
    }
    SwitchTo(state);
}

void StateMachine::ChangeState(State* newState)
{
    if (!newState) throw std::invalid_argument("newState");
    if (!Holds(newState)) {
        engine::Log::Error("Attempting to change to invalid state: " + newState->ToString());
        return;
    }
    SwitchTo(newState);
}

void StateMachine::OverrideState(State* newState)
{
    if (!newState) throw std::invalid_argument("newState");
    // Only a raw pointer is kept and the state's machine pointer is not set, so a state from
    // outside the map must be kept alive by the caller.
    m_CurrentState = newState;
    m_CurrentState->OnStateEnter();
}

bool StateMachine::IsInState(std::string_view name) const
{
    return IsInStateNonAlloc(ToLower(name));
}

bool StateMachine::IsInStateNonAlloc(std::string_view name) const
{
    // The transparent hash and equality let the map search by string_view without building a
    // string. Keys are stored folded, so a name with capitals is not found.
    auto it = m_States.find(name);
    return it != m_States.end() && it->second.get() == m_CurrentState;
}

State* StateMachine::GetState(std::string_view name) const
{
    auto it = m_States.find(ToLower(name));
    return it == m_States.end() ? nullptr : it->second.get();
}

void StateMachine::OnInitialise()
{
    if (m_CurrentState) m_CurrentState->OnInitialise();
}

void StateMachine::OnUpdate()
{
    if (m_CurrentState) m_CurrentState->OnUpdate();
}

void StateMachine::OnFixedUpdate()
{
    if (m_CurrentState) m_CurrentState->OnFixedUpdate();
}
