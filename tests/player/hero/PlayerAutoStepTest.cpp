/*
 * Covers how the hero's movement adapts to what he runs into: low ledges lift him, ceilings stop
 * him, start a head-butt or push him sideways past a corner, and friction, wind and turning shape
 * his sideways speed. Walking tests hold a direction and run fixed steps, while the rest set the
 * fields a method reads and call it directly. AutoMoveUp only starts a lift that goes on over
 * later steps. m_AutoStepping and m_AutoMoveUpRunning are set while it runs, and finishing, a jump
 * or a reversal must clear both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ContactTestSupport.hpp"
#include "foundation/links/StageLink.hpp"
#include "stage/maze/BoneBlock.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"

using herotest::ContactTest;

namespace {
constexpr float kStepHigh = herotest::kHigh;
}

class PlayerAutoStepTest : public ContactTest {
protected:
    // Stage number 0 means the hub, where a step behaves differently, so the fixture works in
    // stage 1 and puts 0 back afterwards.
    PlayerAutoStepTest() { StageLink::StageNumber() = 1; }
    ~PlayerAutoStepTest() override { StageLink::StageNumber() = 0; }

    // Walks right from x into a block whose left side is 20 further, for the given steps.
    float WalkInto(float blockHeight, const char* layer, int steps, int noDigTimer = 100, float x = 0.0f)
    {
        // 200 wide and centred at x + 120, so it covers x + 20 to x + 220 with its underside at
        // height 0.
        Box({x + 120.0f, blockHeight * 0.5f}, {200.0f, blockHeight}, layer);
        Player& p = MakeHero({x, 0.0f});
        Settle();
        // How long ago he last dug. The default of 100 is well past the 14 steps during which a
        // ledge isn't climbed.
        p.m_NoDigTimer = noDigTimer;
        Hold("right");
        StepFixed(steps);
        return p.Position().y;
    }
};

TEST_F(PlayerAutoStepTest, WalkingIntoALedgeStepsUpSixteenButNotTwentyFourNorSpikes)
{
    struct Case {
        const char* name;
        float height;
        const char* layer;
        bool climbed;
    };
    const Case kCases[] = {
        {"8-unit ledge", 8.0f, "Default", true},
        {"16-unit ledge", 16.0f, "Default", true},
        {"24-unit ledge", 24.0f, "Default", false},
        {"spike block", 8.0f, "Spike", false},
        {"destructible block", 8.0f, "Destructible", false},
    };
    float x = -800.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Blocks of earlier rows stay in the world. The last one ends at its x + 220, so the next
        // hero starts 80 units clear of it.
        x += 300.0f;
        const float y = WalkInto(c.height, c.layer, 40, 100, x);
        if (c.climbed) {
            EXPECT_NEAR(y, c.height, 0.6f);
            // The block begins at x + 20, so he must be over it and not merely lifted in front of
            // it.
            EXPECT_GT(hero->Position().x, x + 21.0f) << "and walked on";
        } else {
            EXPECT_NEAR(y, 0.0f, 0.6f);
        }
        Release("right");
        engine::Destroy(&hero->GetObject());
        env.RunFrame(0.0);
    }
}

TEST_F(PlayerAutoStepTest, NoStepWithinFourteenStepsOfADig)
{
    // The hero meets the ledge after about 7 steps; with the dig timer at 0 the step waits until 15.
    WalkInto(16.0f, "Default", 14, 0);
    EXPECT_NEAR(hero->Position().y, 0.0f, 0.6f);
    EXPECT_FALSE(hero->m_AutoStepping);
    // 20 steps in all: the lift may begin at step 15 and needs four.
    StepFixed(6);
    EXPECT_NEAR(hero->Position().y, 16.0f, 0.6f);
}

TEST_F(PlayerAutoStepTest, TheStepRunsOnceOverFourStepsAndAReversalStopsIt)
{
    Player& p = MakeHero();
    Settle();
    // The highest rise over the next steps.
    const auto rise = [&](int steps) {
        const float y0 = p.Position().y;
        float top = 0.0f;
        for (int i = 0; i < steps; ++i) {
            StepFixed();
            top = std::max(top, p.Position().y - y0);
        }
        return top;
    };
    p.AutoMoveUp(true, 16.0f);
    p.AutoMoveUp(true, 16.0f);   // a second request while one runs is ignored
    EXPECT_TRUE(p.m_AutoStepping);
    // Two requests that both counted would lift him by 32.
    EXPECT_NEAR(rise(5), 16.0f, 0.6f) << "lifted once";
    EXPECT_FALSE(p.m_AutoStepping);
    EXPECT_FALSE(p.m_AutoMoveUpRunning);
    Settle(30);

    Hold("right");
    StepFixed();
    const float yStart = p.Position().y;
    p.AutoMoveUp(true, 16.0f);
    StepFixed();   // the first lift: half the height
    EXPECT_GE(p.Position().y - yStart, 7.5f);
    Release("right");
    // The direction is set on the input service itself, so it has changed before the next step
    // runs.
    service->SetHorDirection(PlayerInput::HOR_DIRECTION::LEFT);
    const float yHalf = p.Position().y;
    StepFixed();
    EXPECT_FALSE(p.m_AutoStepping) << "a reversal stops the step where it is";
    EXPECT_FALSE(p.m_AutoMoveUpRunning);
    // Half the lift was done, and the other half must not follow once he has turned.
    EXPECT_LE(p.Position().y, yHalf + 0.01f);
}

TEST_F(PlayerAutoStepTest, AJumpStopsARunningStep)
{
    Player& p = MakeHero();
    Settle();
    p.AutoMoveUp(true, 16.0f);
    StepFixed();
    ASSERT_TRUE(p.m_AutoMoveUpRunning);
    p.Jump(true);
    EXPECT_FALSE(p.m_AutoMoveUpRunning);
    EXPECT_FALSE(p.m_AutoStepping);
    StepFixed();
    EXPECT_FALSE(p.m_AutoStepping) << "the stopped routine does not step on";
    // A routine still running would go on handling his movement, so the speed is checked one step
    // after the jump.
    EXPECT_GT(p.Velocity().y, 100.0f) << "the jump's speed is not undone by the step";
}

TEST_F(PlayerAutoStepTest, InTheHubAFastStepFinishesOnItsSecondStepAndKeepsSpeed)
{
    StageLink::StageNumber() = 0;
    Player& p = MakeHero({0.0f, kStepHigh});
    // Its top is at kStepHigh - 4 + 4 = kStepHigh, right under his feet, so he stands and doesn't
    // fall during the step.
    Box({0.0f, kStepHigh - 4.0f}, {400.0f, 8.0f});
    StepFixed(3);
    const engine::Vec2 start = p.Position();
    p.AutoMoveUp(true, 8.0f);
    // His speed is kept in two places, this field and the body, and both are set so that they
    // agree when the step begins.
    p.m_CurrentSidewayVelocity = 120.0f;
    p.Body()->SetVelocity({120.0f, 0.0f});
    StepFixed(2);   // lifts by half, then finishes
    EXPECT_FALSE(p.m_AutoStepping);
    EXPECT_NEAR(p.Position().y - start.y, 8.0f, 0.6f);
    EXPECT_GT(std::fabs(p.Body()->Velocity().x), 0.0f) << "the guild keeps the hero's speed";
}

TEST_F(PlayerAutoStepTest, HeadContactTellsHardCeilingsFromDirtAndHarm)
{
    struct Case {
        const char* name;
        const char* tag;
        bool headed;
        bool usesHeadButt;
        enum { NONE, SAND, BONE } block = NONE;
    };
    const Case kCases[] = {
        {"hard ceiling", "Untagged", true, false},
        {"dirt digs with the head once", "dirt", true, true},
        {"harmful ceiling is not a ceiling", "kill player", false, false},
        {"shell tops let the next point try", "inside shell", false, false},
        {"a sand block is dug like dirt", "Untagged", true, true, Case::SAND},
        {"a bone block is dug like dirt", "Untagged", true, true, Case::BONE},
    };
    Player& p = MakeHero({0.0f, kStepHigh});
    // He is placed in the air and doesn't land in this test, so the flag is set by hand.
    p.m_HasTouchedGround = true;
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        x += 100.0f;
        p.Body()->SetPosition({x, kStepHigh});
        // Body and object are both moved, since no step runs between the rows to bring them
        // together.
        p.GetObject().SetPosition(engine::Vec2{x, kStepHigh});
        p.Body()->SetVelocity({0.0f, 150.0f});
        p.m_HasUsedHeadButt = false;
        // Centred 28 above him and 10 high, so the underside is at 28 - 5 = 23. That is the height
        // the dig position has to report below.
        engine::SceneObject& ceiling = Box({x, kStepHigh + 28.0f}, {40.0f, 10.0f}, "Default", c.tag);
        if (c.block == Case::SAND) ceiling.AddComponent<SandBlock>();
        if (c.block == Case::BONE) ceiling.AddComponent<BoneBlock>();
        EXPECT_EQ(p.CheckForHeaded(), c.headed);
        EXPECT_EQ(p.m_HasUsedHeadButt, c.usesHeadButt);
        if (c.usesHeadButt) {
            EXPECT_LE(p.Body()->Velocity().y, 0.0f) << "upward speed cancelled";
            EXPECT_NEAR(p.m_VazoviDigPos.y, kStepHigh + 23.0f, 1e-3f);
            // The head-butt is used up by the first contact, so the same block now simply counts
            // as a ceiling.
            EXPECT_TRUE(p.CheckForHeaded()) << "a second head-butt in the jump meets a hard ceiling";
        }
    }
}

TEST_F(PlayerAutoStepTest, ACeilingCornerAtOneSideNudgesTheRisingHeroTwoToEightUnits)
{
    struct Case {
        const char* name;
        float cornerRightEdge;   // x of the corner block's right edge, from the hero; NAN for none
        bool wallBesideOtherFoot;
        bool nudged;
        float movedAtLeast, movedAtMost;
    };
    // The first ground point is at x - 5, so its probe at x - 7 meets a corner reaching past x - 8.
    const Case kCases[] = {
        {"corner over the left edge", -3.5f, false, true, 2.0f, 8.0f},
        {"corner just inside the probe", -6.5f, false, true, 2.0f, 2.0f},
        {"wall beside the other foot", -3.5f, true, false, 0.0f, 0.0f},
    };
    Player& p = MakeHero({0.0f, kStepHigh});
    StepFixed();
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        x += 100.0f;
        p.GetObject().SetPosition(engine::Vec2{x, kStepHigh});
        Box({x + c.cornerRightEdge - 10.0f, kStepHigh + 28.0f}, {20.0f, 8.0f});
        if (c.wallBesideOtherFoot) Box({x + 2.0f, kStepHigh + 22.0f}, {2.0f, 2.0f});
        // CheckForTopNudge works from the last head contact and the last rising speed. Both are
        // written here because no step runs to produce them.
        p.m_Headed = true;
        p.m_Y_velocity_last = 100.0f;
        EXPECT_EQ(p.CheckForTopNudge(), c.nudged);
        const float moved = p.Position().x - x;
        EXPECT_GE(moved, c.movedAtLeast - 1e-3f);
        EXPECT_LE(moved, c.movedAtMost + 1e-3f);
    }
    p.m_Y_velocity_last = -10.0f;
    EXPECT_FALSE(p.CheckForTopNudge()) << "only while rising";
}

TEST_F(PlayerAutoStepTest, FrictionStepsFromOneHundredTwenty)
{
    struct Case {
        const char* name;
        int bouncedTimer;
        bool armadillo;
        int steps;
    };
    // From 120 this comes to 12 a step by default, 8 in the armadillo roll and 3 with bounce
    // friction.
    const Case kCases[] = {{"default", 0, false, 10}, {"armadillo roll", 0, true, 15}, {"bounce friction", 50, false, 40}};
    Player& p = MakeHero({0.0f, kStepHigh});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        p.m_CurrentSidewayVelocity = 120.0f;
        p.m_BouncedTimer = c.bouncedTimer;
        if (c.armadillo) p.SetState(Player::ARMADILLO, false);
        int steps = 0;
        // The cap of 100 ends the loop if the speed never reaches 0, and the row then fails on its
        // count.
        while (p.m_CurrentSidewayVelocity > 0.0f && steps < 100) {
            p.ReduceSidewayVelocity();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_FLOAT_EQ(p.Body()->Velocity().x, 0.0f);
        p.SetState(Player::DEFAULT, false);
    }
    p.m_CurrentSidewayVelocity = -30.0f;
    p.m_BouncedTimer = 0;
    p.ReduceSidewayVelocity();
    // The same 12 a step from the other side: -30 + 12 = -18.
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, -18.0f) << "the mirror image";
}

TEST_F(PlayerAutoStepTest, WindEasesTheSpeedTowardItsForce)
{
    Player& p = MakeHero({0.0f, kStepHigh});
    p.SetWind(true, {100.0f, kStepHigh, 0.0f}, 2.0f);
    // The wind point is 100 away, cut to 30 and multiplied by the strength of 2: 30 * 2 = 60.
    EXPECT_FLOAT_EQ(p.GetWindForce().x, 60.0f) << "the reach is clamped to 30";
    p.m_CurrentSidewayVelocity = 0.0f;
    p.ReduceSidewayVelocity();
    // One call from rest covers 7/30 of the force: 60 * 7 / 30 = 14, which the body's speed must
    // match.
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 60.0f * 7.0f / 30.0f);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().x, 14.0f);
}

TEST_F(PlayerAutoStepTest, SidewaysInputIsRefusedWhilePushedKnockedBackOrStepping)
{
    Player& p = MakeHero();
    Settle();
    Hold("right");
    StepFixed();
    EXPECT_TRUE(p.MoveCondition());
    // Each state is stopped again before the next is set, so every refusal is caused by one state
    // alone.
    for (int state : {Player::PUSHED, Player::INSTANT_KNOCKBACK}) {
        p.SetState(state, true);
        EXPECT_FALSE(p.MoveCondition()) << state;
        p.StopState(state);
    }
    p.m_AutoStepping = true;
    EXPECT_FALSE(p.MoveCondition());
    p.m_AutoStepping = false;
    Release("right");
    StepFixed();
    EXPECT_FALSE(p.MoveCondition()) << "nothing held";
}

TEST_F(PlayerAutoStepTest, TheOrnatePlateCapsTheRunAnimationAtTwentyFramesPerSecond)
{
    Player& p = MakeHero();
    p.m_SteerScale = 2.0f;
    p.UpdateRunAnimationSpeed(true);
    EXPECT_FLOAT_EQ(p.Anim()->GetAnimation("run")->fps, 20.0f);
    p.UpdateRunAnimationSpeed(false);
    EXPECT_FLOAT_EQ(p.Anim()->GetAnimation("run")->fps, 34.0f);
    // Direction 1 is left: the speed grows by 12, from -50 to -62. Direction 2 is right: 125 is
    // above the target of 120, and taking off either 12 or 6 would go below it, so the result
    // stops at 120.
    EXPECT_FLOAT_EQ(Player::ChangeVelocityTowardsTarget(1, -50.0f, 120.0f, 12.0f, 6.0f), -62.0f);
    EXPECT_FLOAT_EQ(Player::ChangeVelocityTowardsTarget(2, 125.0f, 120.0f, 12.0f, 6.0f), 120.0f);
}

TEST_F(PlayerAutoStepTest, TheSkidLastsWhileTheTurnPlaysAgainstTheSpeed)
{
    Player& p = MakeHero();
    Settle();
    Hold("left");
    // The step lets the held direction take effect, so he faces left before a speed to the right
    // is set against it.
    StepFixed();
    p.PlayAnimation("turn", true);
    p.m_CurrentSidewayVelocity = 50.0f;
    EXPECT_FALSE(p.PlayerOrientationMatchesVelocity());
    EXPECT_TRUE(p.ShouldPlayerKeepSkidding());
    p.m_CurrentSidewayVelocity = -50.0f;
    EXPECT_TRUE(p.PlayerOrientationMatchesVelocity());
    EXPECT_FALSE(p.ShouldPlayerKeepSkidding());
}

TEST_F(PlayerAutoStepTest, PettingTheOwlTurnsTheHeroRightAndGivesControlBackAtTheEnd)
{
    Player& p = MakeHero();
    Settle();
    // He starts facing left, so the turn to the right can only come from StartPetAnim.
    p.FlipImmediate(false);
    service->DisableInput(std::string(Player::kPetOwlLock));
    p.StartPetAnim();
    EXPECT_TRUE(p.m_GoingRight);
    EXPECT_EQ(p.GetCurrentAnimation(), "pet owl");
    // Half a second of animation is 25 steps of 0.02 s, so 40 leave room for the end to release
    // the lock and return him to idle.
    StepFixed(40);   // six frames at 12 per second
    EXPECT_FALSE(service->DisabledInput());
    EXPECT_EQ(p.GetCurrentAnimation(), "idle");
}
