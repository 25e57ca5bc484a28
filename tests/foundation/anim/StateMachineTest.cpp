/*
 * Drives a StateMachine with two states that write their enter and exit calls into one shared
 * list, so the order of transitions can be compared as plain strings. The fixture owns the list
 * and both states, while each test builds its own machine from a fresh map and picks the start
 * state by name or by pointer. Misuse shows up either in a log capture or as
 * std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "foundation/anim/StateMachine.hpp"

namespace {
struct TraceState : State {
    TraceState(std::string n, std::vector<std::string>& t) : name(std::move(n)), trace(t) {}
    void OnStateEnter() override
    {
        // Nothing in this struct resets Timer_SinceEntry, yet it must read 0 after a re-entry, so
        // the base call has to stay.
        State::OnStateEnter();
        trace.push_back("enter " + name);
    }
    void OnStateExit() override { trace.push_back("exit " + name); }
    void OnFixedUpdate() override { ++Timer_SinceEntry; }
    std::string name;
    std::vector<std::string>& trace;
};
struct OtherState : State {};

class StateMachineTest : public ::testing::Test {
protected:
    // Declared before the states, which keep a reference to it: members are destroyed in reverse
    // order.
    std::vector<std::string> trace;
    std::shared_ptr<TraceState> idle = std::make_shared<TraceState>("idle", trace);
    std::shared_ptr<TraceState> attack = std::make_shared<TraceState>("attack", trace);
    StateMachine::StateMap Map() { return {{"Idle", idle}, {"Attack", attack}}; }
};
} // namespace

TEST_F(StateMachineTest, NamesFoldToLowerCaseExceptInNonAllocQueries)
{
    StateMachine sm(Map(), "IDLE");
    EXPECT_EQ(sm.GetCurrentState(), idle.get());
    EXPECT_EQ(idle->GetStateMachine(), &sm);
    for (const char* n : {"IDLE", "idle", "Idle"}) EXPECT_TRUE(sm.IsInState(n)) << n;
    EXPECT_TRUE(sm.IsInStateNonAlloc("idle"));
    // The map's key was "Idle", but this query compares the text as given against the folded name,
    // so callers must pass lower case.
    EXPECT_FALSE(sm.IsInStateNonAlloc("Idle"));
    EXPECT_FALSE(sm.IsInState("Attack"));
    EXPECT_FALSE(sm.IsInState("nothing"));
    EXPECT_EQ(sm.GetState("ATTACK"), attack.get());
    EXPECT_EQ(sm.GetStates().size(), 2u);
    EXPECT_TRUE(sm.HasState<TraceState>());
    EXPECT_FALSE(sm.HasState<OtherState>());
}

TEST_F(StateMachineTest, ChangesExitBeforeEnterAndReenterTheCurrentState)
{
    StateMachine sm(Map(), idle.get());
    sm.OnFixedUpdate();
    sm.OnFixedUpdate();
    EXPECT_EQ(idle->Timer_SinceEntry, 2);
    // Changing to the current state is a full exit and enter, which takes the timer from 2 back to
    // 0.
    sm.ChangeState("idle");
    EXPECT_EQ(idle->Timer_SinceEntry, 0);
    sm.ChangeState("Attack");
    EXPECT_EQ(trace, (std::vector<std::string>{"enter idle", "exit idle", "enter idle", "exit idle", "enter attack"}));
    trace.clear();
    // An override skips the exit of the state being left, so "exit attack" is absent from the
    // trace.
    sm.OverrideState(idle.get());
    EXPECT_EQ(trace, (std::vector<std::string>{"enter idle"}));
    sm.ChangeState(attack.get());
    EXPECT_TRUE(sm.IsInState("attack"));
}

TEST_F(StateMachineTest, FailuresAreLoggedAndKeepTheState)
{
    engine::LogCapture log;
    StateMachine sm(Map(), "idle");
    sm.ChangeState("Jump");
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "FAIL STATE jump IS NOT IN STATEMACHINE"));
    OtherState stranger;
    sm.ChangeState(&stranger);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Attempting to change to invalid state: "));
    EXPECT_TRUE(log.Contains("OtherState"));
    EXPECT_TRUE(sm.IsInState("idle"));
    // The cast selects the pointer overload, as a bare nullptr could also match the one taking a
    // name.
    EXPECT_THROW(sm.ChangeState(static_cast<State*>(nullptr)), std::invalid_argument);
    EXPECT_THROW(sm.OverrideState(nullptr), std::invalid_argument);

    // An unknown start name is logged instead of thrown, and leaves a machine without a current
    // state.
    StateMachine bad({{"Idle", idle}}, "Walk");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Invalid starting state: walk"));
    EXPECT_EQ(bad.GetCurrentState(), nullptr);
    bad.OnFixedUpdate();   // no current state: nothing to forward

    // Both keys fold to "idle", which makes them duplicates.
    EXPECT_THROW(StateMachine({{"Idle", idle}, {"IDLE", attack}}, "idle"), std::invalid_argument);
    EXPECT_THROW(StateMachine({{"Idle", nullptr}}, "idle"), std::invalid_argument);
}
