// The enchantress's fight states: the claw attack's pick and the moment "Think" first decides.
#include <gtest/gtest.h>

#include <set>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/EnchantressStates.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {

using ATTACK = E_ClawAttack::ATTACK;
// Checks which claw attack is picked and when the thinking state first acts on a queued chain. The
// pick is a plain function, tested alone over many draws. The timing tests need a whole body:
// MakeThinking() builds the camera first, then the body, and steps it until it is in "Think". From
// there a chain is queued on that state, and the claw state's last attack shows when it was used.
// Delays are counted in fixed steps.
constexpr int kStartDelaySteps = 100;
constexpr int kMoveDelaySteps = 40;

TEST(E_ClawAttackTest, ThePickNeverRepeatsTheLastAttackAndTurnsTowardTheHero)
{
    struct Case {
        const char* what;
        std::vector<ATTACK> allowed;
        ATTACK last;
        float heroX;   // from the camera's x
        std::set<ATTACK> expected;
    };
    const std::vector<ATTACK> sides = {ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE};
    const std::vector<ATTACK> ups = {ATTACK::LEFT_UP, ATTACK::RIGHT_UP};
    // The limits are exclusive: at 80 either side may come, at 81 only the right one. The up
    // attacks turn much sooner, beyond 16. The last attack is ruled out before the hero's side
    // counts, so a hero 200 to the right still gets the left side after a right one.
    const Case cases[] = {
        {"hero in the middle: either side", sides, ATTACK::None, 0.0f, {ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE}},
        {"hero within 80 right: either side", sides, ATTACK::None, 80.0f, {ATTACK::LEFT_SIDE, ATTACK::RIGHT_SIDE}},
        {"hero beyond 80 right: the right side", sides, ATTACK::None, 81.0f, {ATTACK::RIGHT_SIDE}},
        {"hero beyond 80 left: the left side", sides, ATTACK::None, -81.0f, {ATTACK::LEFT_SIDE}},
        {"the last attack is left out", sides, ATTACK::LEFT_SIDE, 0.0f, {ATTACK::RIGHT_SIDE}},
        {"no turn to the last attack", sides, ATTACK::RIGHT_SIDE, 200.0f, {ATTACK::LEFT_SIDE}},
        {"up: beyond 16 right", ups, ATTACK::None, 17.0f, {ATTACK::RIGHT_UP}},
        {"up: beyond 16 left", ups, ATTACK::None, -17.0f, {ATTACK::LEFT_UP}},
        {"only the last is allowed", {ATTACK::DOUBLE_SIDE}, ATTACK::DOUBLE_SIDE, 0.0f, {ATTACK::None}},
        {"nothing allowed", {}, ATTACK::None, 0.0f, {ATTACK::None}},
    };
    engine::Random::InitState(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<ATTACK> seen;
        // The pick is random where two attacks are open, so 40 draws are gathered into a set.
        // Comparing sets checks both that each expected attack turns up and that no other does.
        // The fixed seed keeps the outcome the same on every run.
        for (int i = 0; i < 40; ++i) seen.insert(E_ClawAttack::PickAttack(c.allowed, c.last, c.heroX));
        EXPECT_EQ(seen, c.expected);
    }
}

class EnchantressStatesTest : public engine::test::WorldTest {
protected:
    // MakeThinking() creates the body from this template, so it has to be registered before a test
    // begins.
    void SetUp() override { Enchantress::RegisterTemplate(); }

    // A body past her entrance (no hero to wait for), recoiling far below a camera high above, so a
    // chain after a big recoil is kept while she is off screen.
    Enchantress& MakeThinking()
    {
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        // The camera is 2200 units above the body and its view is only 135 high, so the body is
        // well off screen.
        cam.SetPosition(engine::Vec3{264.0f, 2000.0f, 0.0f});
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
        Enchantress& body = *o.GetComponent<Enchantress>();
        // One frame is run before the room is entered, so the new objects have been updated once
        // by then.
        RunFrame(0.02);
        body.OnPlayerEnteredRoom();
        for (int i = 0; i < 5 && !body.GetStateMachine()->IsInState(Enchantress::kThink); ++i) StepFixed();
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. A
        // failure is recorded and the test goes on with the body as it is.
        EXPECT_TRUE(body.GetStateMachine()->IsInState(Enchantress::kThink));
        return body;
    }
};

TEST_F(EnchantressStatesTest, ThinkFirstDecidesAfterItsStartDelayAndTheMoveDelay)
{
    struct Case {
        const char* what;
        bool doubleSideOff;
        int decidesAfter;   // steps from entering "Think"; -1: never within the watch
    };
    // The first row comes to 100 + 40 + 1 = 141: both delays run out in full, and the decision
    // falls on the step after them.
    const Case cases[] = {
        {"a chained double punch", false, kStartDelaySteps + kMoveDelaySteps + 1},
        {"the double punch switched off", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enchantress& body = MakeThinking();
        // Set after the body is in "Think" but well before the start delay ends, so the switch is
        // in place when the first decision is made.
        EnchantressMoveSettings::Instance()->m_DEBUG_DontDoubleSideClawAttack = c.doubleSideOff;
        auto* think = dynamic_cast<E_Think*>(body.GetStateMachine()->GetState(Enchantress::kThink));
        auto* claw = dynamic_cast<E_ClawAttack*>(body.GetStateMachine()->GetState(Enchantress::kClawAttack));
        ASSERT_TRUE(think && claw);
        // A chain of a single attack that does not loop: it is used up by the first decision,
        // which the check on the empty chain relies on.
        think->DoClawAttackChain({{ATTACK::DOUBLE_SIDE}, false});
        int decided = -1;
        // The watch of 200 steps runs well past 141, so -1 means the attack was held back and not
        // merely late.
        for (int step = 1; step <= 200 && decided < 0; ++step) {
            StepFixed();
            if (claw->m_LastAttack == ATTACK::DOUBLE_SIDE) decided = step;
        }
        EXPECT_EQ(decided, c.decidesAfter);
        if (decided > 0) {
            EXPECT_FALSE(think->m_CurClawAttackChain) << "a chain that does not loop ends after its last entry";
        }
        // MakeThinking() makes a new camera and body for each row, so both are removed here, or
        // the next row would find two of each.
        engine::DestroyImmediate(&body.GetObject());
        engine::DestroyImmediate(&CameraController::Instance()->GetObject());
    }
}

TEST_F(EnchantressStatesTest, ABigRecoilChainsSidePunchesRightFirst)
{
    Enchantress& body = MakeThinking();
    body.TryRecoil(true);
    auto* think = dynamic_cast<E_Think*>(body.GetStateMachine()->GetState(Enchantress::kThink));
    // Checks that a chain was set at all before the lines below look inside it.
    ASSERT_TRUE(think && think->m_CurClawAttackChain);
    EXPECT_EQ(think->m_CurClawAttackChain->clawAttacks, (std::vector<ATTACK>{ATTACK::RIGHT_SIDE, ATTACK::LEFT_SIDE}));
    EXPECT_TRUE(think->m_CurClawAttackChain->loops);
    // The index is still 0 because no step has run since the recoil; the right punch is the next
    // to be used.
    EXPECT_EQ(think->m_NextClawAttackIndex, 0);
}

} // namespace
