/*
 * Checks the cannon's and drill's rules as plain calls on numbers, with no world, stage or pool
 * set up. The aim test feeds TypeFor's result into AimFor, so a wrong type also shows as a wrong
 * direction, rotation and shake. Schedule keeps its telegraph between steps, so its timer is fed
 * one step at a time, upward, to a new object in each run. The sorting order and the pull work on
 * a variable the caller owns and passes again on the next call.
 */
#include "enemies/air/cannon/RidurCannonRules.hpp"

#include <gtest/gtest.h>

#include <vector>

using RidurCannonRules::TYPE;

TEST(RidurCannonRulesAim, TypeFromTemplateOrFlipAndItsDirection)
{
    struct Case { TYPE templ; float xScale; TYPE type; engine::Vec2 dir; float rot; engine::Vec2 shake; };
    // Between the sideways types the scale alone decides: LEFT at 1 comes out RIGHT, and RIGHT at
    // 0.99 comes out LEFT.
    const Case cases[] = {
        {TYPE::RIGHT, 1.0f, TYPE::RIGHT, {1.0f, 0.0f}, -90.0f, {0.0f, 1.0f}},
        {TYPE::RIGHT, -1.0f, TYPE::LEFT, {-1.0f, 0.0f}, 90.0f, {0.0f, 1.0f}},
        {TYPE::LEFT, 1.0f, TYPE::RIGHT, {1.0f, 0.0f}, -90.0f, {0.0f, 1.0f}},
        {TYPE::RIGHT, 0.99f, TYPE::LEFT, {-1.0f, 0.0f}, 90.0f, {0.0f, 1.0f}},
        {TYPE::UP, -1.0f, TYPE::UP, {0.0f, 1.0f}, 0.0f, {1.0f, 0.0f}},
        {TYPE::DOWN, 1.0f, TYPE::DOWN, {0.0f, -1.0f}, 180.0f, {1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const TYPE type = RidurCannonRules::TypeFor(c.templ, c.xScale);
        EXPECT_EQ(type, c.type);
        const RidurCannonRules::Aim aim = RidurCannonRules::AimFor(type);
        EXPECT_EQ(aim.direction, c.dir);
        EXPECT_FLOAT_EQ(aim.rotationDegrees, c.rot);
        EXPECT_EQ(aim.telegraphShake, c.shake);
    }
}

TEST(RidurCannonRulesSchedule, ShotsTwentyStepsAfterEachMultipleOf150)
{
    RidurCannonRules::Schedule schedule;
    std::vector<int> shots;
    for (int timer = 1; timer <= 600; ++timer) {
        if (schedule.Step(timer, false)) shots.push_back(timer);
    }
    // The step on the multiple counts as the first of the 20, so 150 fires at 150 + 19 = 169.
    EXPECT_EQ(shots, (std::vector<int>{169, 319, 469}));
    // The shot due at 600 goes at 619.
    EXPECT_TRUE(schedule.IsTelegraphing());
}

TEST(RidurCannonRulesSchedule, BlockChallengeLevelHoldsUnlessAChallengeRunsWithoutCountdown)
{
    struct Case { bool blocks; bool active; bool countdown; bool held; };
    const Case cases[] = {
        {false, false, false, false}, {false, true, true, false}, {true, false, false, true},
        {true, true, true, true},     {true, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RidurCannonRules::IsHeld(c.blocks, c.active, c.countdown), c.held)
            << c.blocks << c.active << c.countdown;
        RidurCannonRules::Schedule schedule;
        int fired = 0;
        // Unheld, 400 steps reach the shots at 169 and 319 but not the one at 469, hence 2.
        for (int timer = 1; timer <= 400; ++timer) fired += schedule.Step(timer, c.held) ? 1 : 0;
        EXPECT_EQ(fired, c.held ? 0 : 2);
    }
}

TEST(RidurCannonRulesDrill, SpeedsByState)
{
    // The first flag wins: while it is set the speed is 0 whatever the second says. Otherwise the
    // second picks 190 over 102.
    EXPECT_FLOAT_EQ(RidurCannonRules::Speed(false, false), 102.0f);
    EXPECT_FLOAT_EQ(RidurCannonRules::Speed(false, true), 190.0f);
    EXPECT_FLOAT_EQ(RidurCannonRules::Speed(true, true), 0.0f);
    EXPECT_FLOAT_EQ(RidurCannonRules::Speed(true, false), 0.0f);
}

TEST(RidurCannonRulesDrill, StrikeSendsSidewaysDownAndVerticalTheHerosWay)
{
    // An x speed of 4 is too slow to count as sideways, so that drill takes the hero's side
    // instead of going down.
    struct Case { engine::Vec2 velocity; bool right; engine::Vec2 turned; };
    const Case cases[] = {
        {{102.0f, 0.0f}, false, {0.0f, -1.0f}},
        {{-102.0f, 0.0f}, true, {0.0f, -1.0f}},
        {{0.0f, 102.0f}, true, {1.0f, 0.0f}},
        {{0.0f, -102.0f}, false, {-1.0f, 0.0f}},
        {{4.0f, 0.0f}, false, {-1.0f, 0.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(RidurCannonRules::TurnDirection(c.velocity, c.right), c.turned);
}

TEST(RidurCannonRulesDrill, SortingOrdersCycleSixToEighteen)
{
    int last = RidurCannonRules::kSortingOrderMin;
    std::vector<int> orders;
    // 6 to 18 is 13 values, so index 12 holds the last and index 13 starts over.
    for (int i = 0; i < 15; ++i) orders.push_back(RidurCannonRules::TakeSortingOrder(last));
    EXPECT_EQ(orders.front(), 6);
    EXPECT_EQ(orders[12], 18);
    EXPECT_EQ(orders[13], 6);
    EXPECT_EQ(orders[14], 7);
}

TEST(RidurCannonRulesSecret, PullsSixUnitsAStepAndEntersWithin65)
{
    float y = 20.0f;
    EXPECT_FALSE(RidurCannonRules::PullTowardAnchor(y, 0.0f));
    EXPECT_FLOAT_EQ(y, 14.0f);
    EXPECT_FALSE(RidurCannonRules::PullTowardAnchor(y, 0.0f));
    EXPECT_FLOAT_EQ(y, 8.0f);
    // Distance is judged after the move: this call starts at 8, outside 6.5, and lands on 2,
    // inside.
    EXPECT_TRUE(RidurCannonRules::PullTowardAnchor(y, 0.0f));
    EXPECT_FLOAT_EQ(y, 2.0f);
    // With less than 6 left the pull stops on the anchor: -3 goes to 0, not on to 3.
    float x = -3.0f;
    EXPECT_TRUE(RidurCannonRules::PullTowardAnchor(x, 0.0f));
    EXPECT_FLOAT_EQ(x, 0.0f);
}
