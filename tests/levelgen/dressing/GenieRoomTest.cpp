/*
 * Checks when a genie boss room passes its fixed steps on to the environment state of a state
 * machine. A fake state counts the calls and keeps the last delta, and the level's own timer
 * supplies the number to compare with. All cases share one level and one machine, so each resets
 * the counters first and detaches the machine at its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/GenieRoom.hpp"
#include "terrain/TileGrid.hpp"

namespace {

class FakeEnvironment : public State, public IGenieBossEnvironmentState {
public:
    void CallFixedUpdateEvents(float deltaTime) override
    {
        ++m_Steps;
        m_LastDelta = deltaTime;
    }
    int m_Steps = 0;
    float m_LastDelta = 0.0f;
};

class GenieRoomTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        level.CreateGrid(4, 4);
        level.m_SpecialType = SpecialRoomType::GENIE_BOSS;
        // The activation flags are set by hand, since the test never takes the level through an
        // activation.
        level.HasBeenActivated = true;
        level.FrontGrid()->m_FirstActivationIsComplete = true;
        machine = std::make_shared<StateMachine>(StateMachine::StateMap{{"environment", environment}, {"idle", idle}},
                                                 "environment");
    }
    Level& level = world.CreateObject("Level genie(0)").AddComponent<Level>();
    std::shared_ptr<FakeEnvironment> environment = std::make_shared<FakeEnvironment>();
    std::shared_ptr<State> idle = std::make_shared<State>();
    std::shared_ptr<StateMachine> machine;
};

TEST_F(GenieRoomTest, TheEnvironmentStateStepsWhileItsMachineIsSet)
{
    struct Case {
        const char* what;
        bool setMachine;
        const char* state;
        bool cleanUp;
        bool steps;   // every fixed step after the level's first
    };
    const Case cases[] = {
        {"no machine", false, "environment", false, false},
        {"the environment state", true, "environment", false, true},
        {"another state", true, "idle", false, false},
        {"cleaned up", true, "environment", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Steps and timer restart together, because the expected count is worked out from the
        // timer.
        environment->m_Steps = 0;
        level.m_Timer = 0;
        // The state is chosen before the machine is handed over, so no step runs with the state
        // left by the previous case.
        machine->ChangeState(c.state);
        if (c.setMachine) level.SetGenieBossLevelStateMachine(machine);
        if (c.cleanUp) level.CleanUpForGenieBoss();
        for (int i = 0; i < 5; ++i) RunFrame(0.02);
        ASSERT_GT(level.m_Timer, 2);
        // Compared with the timer rather than with the five frames, as a frame need not hold
        // exactly one fixed step. A timer of 5 calls for 4 steps, the level's first being left
        // out.
        EXPECT_EQ(environment->m_Steps, c.steps ? level.m_Timer - 1 : 0);
        if (c.steps) { EXPECT_FLOAT_EQ(environment->m_LastDelta, 0.02f); }
        // Leaves the next case without a machine. In the last case this is the second clean-up in
        // a row, and in the first there was no machine to drop, so the call must bear both.
        level.CleanUpForGenieBoss();
        EXPECT_EQ(level.genieBossLevelStateMachine, nullptr);
    }
}

}   // namespace
