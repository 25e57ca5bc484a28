#include <gtest/gtest.h>

#include <cmath>

#include "GroundTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "player/hero/links/HeroCutsceneLinks.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

using herotest::HeroTest;

class HeroMovementTest : public HeroTest {
protected:
    // The sideways speed after each of the next steps.
    std::vector<float> Speeds(int steps)
    {
        std::vector<float> out;
        for (int i = 0; i < steps; ++i) {
            StepFixed();
            out.push_back(hero->m_CurrentSidewayVelocity);
        }
        return out;
    }
};

TEST_F(HeroMovementTest, StandsOnTheFloorAtRest)
{
    Player& p = MakeHero({0.0f, 4.0f});
    Settle(30);
    EXPECT_TRUE(p.IsGrounded());
    EXPECT_FALSE(p.IsState(Player::AIR));
    EXPECT_NEAR(p.Position().y, 0.0f, 0.5f);
    EXPECT_EQ(p.GetCurrentAnimation(), "idle");
    EXPECT_EQ(service->Player(), &p);
}

TEST_F(HeroMovementTest, GroundRunAcceleratesByTwelveAndReversesWithABoost)
{
    Player& p = MakeHero();
    Settle();
    Hold("right");
    StepFixed();   // the input service reads the press after this step's fixed work
    std::vector<float> up = Speeds(10);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(up[i], 12.0f * (i + 1)) << i;
    StepFixed(3);
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 120.0f) << "never past the top speed";
    EXPECT_NEAR(p.Velocity().x, 120.0f, 0.01f);
    EXPECT_TRUE(p.m_GoingRight);

    Release("right");
    Hold("left");
    StepFixed();
    // Against the motion each step adds the turn-around boost: 24 per step down to 0, then 12.
    std::vector<float> back = Speeds(15);
    const std::vector<float> expected = {96, 72, 48, 24, 0, -12, -24, -36, -48, -60, -72, -84, -96, -108, -120};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(back[i], expected[i]) << i;
    EXPECT_FALSE(p.m_GoingRight);
}

TEST_F(HeroMovementTest, GroundFrictionStopsInTenSteps)
{
    Player& p = MakeHero();
    Settle();
    Hold("right");
    StepFixed(14);
    ASSERT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 120.0f);
    Release("right");
    StepFixed();
    std::vector<float> down = Speeds(10);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(down[i], 120.0f - 12.0f * (i + 1)) << i;
}

TEST_F(HeroMovementTest, AirSteeringIsImmediateAndStopsOnRelease)
{
    Player& p = MakeHero({0.0f, 400.0f});
    StepFixed(2);
    ASSERT_TRUE(p.IsState(Player::AIR));
    Hold("right");
    StepFixed(2);
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 120.0f);
    Release("right");
    StepFixed(2);
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 0.0f);
    EXPECT_FLOAT_EQ(p.Velocity().x, 0.0f);
}

TEST_F(HeroMovementTest, FallSpeedIsClampedAt250)
{
    Player& p = MakeHero({0.0f, 2000.0f});
    float lowest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        StepFixed();
        lowest = std::min(lowest, p.m_Y_velocity_last);
    }
    EXPECT_FLOAT_EQ(lowest, -250.0f);
}

TEST_F(HeroMovementTest, AJustStartedJumpIsNeverGrounded)
{
    Player& p = MakeHero();
    Settle();
    p.Jump();
    for (int i = 0; i < 4; ++i) {
        StepFixed();
        EXPECT_FALSE(p.IsGrounded()) << i;
        EXPECT_TRUE(p.IsState(Player::AIR)) << i;
    }
}

TEST_F(HeroMovementTest, ADeadHeroHasNoSidewaysMotion)
{
    Player& p = MakeHero({0.0f, 300.0f});
    StepFixed(2);
    p.SetState(Player::DEAD, true);
    Hold("right");
    StepFixed(3);
    EXPECT_FLOAT_EQ(p.Velocity().x, 0.0f);
    EXPECT_LT(p.Velocity().y, 0.0f) << "keeps falling";
}

// The special states shape the vertical motion after the fall clamp: the rising dagger and the
// bubble frog lift the hero off the floor, the flare razer's dive and its preparing rise set their own speeds.
TEST_F(HeroMovementTest, SpecialStatesShapeTheVerticalMotion)
{
    struct Case {
        const char* animation;
        bool fromFloor;
        int steps;
        float minVy;
        float maxVy;
    };
    // After 5 dagger steps the rise is at most 20 + 4 x 5; the bubble at most 50.
    const Case cases[] = {{"rising dagger", true, 5, 0.1f, 40.0f},
                          {"bubble frog", true, 5, 0.1f, 50.0f},
                          {"flare razer", false, 3, -450.0f, -450.0f},
                          {"flare razer prepare", false, 1, 65.0f, 190.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        Player& p = MakeHero({0.0f, c.fromFloor ? 0.0f : 2000.0f});
        StepFixed(30);   // standing, or falling at the clamp
        p.PlayAnimation(c.animation, true);
        StepFixed(c.steps);
        EXPECT_GE(p.m_Y_velocity_last, c.minVy);
        EXPECT_LE(p.m_Y_velocity_last, c.maxVy);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(HeroMovementTest, TheGlideCloudSlowsTheFallTo65)
{
    Player& p = MakeHero({0.0f, 2000.0f});
    StepFixed(30);
    p.SetState(Player::GLIDE_CLOUD, true);
    StepFixed(3);
    EXPECT_FLOAT_EQ(p.m_Y_velocity_last, -65.0f);
}

// The air-attack glide: while the float time is 10 or more the fall turns into a slight rise.
TEST_F(HeroMovementTest, TheAirAttackGlideTurnsTheFallIntoARise)
{
    Player& p = MakeHero({0.0f, 2000.0f});
    p.SPECIAL_MOVE_AIR_ATTACK_GLIDE = true;
    StepFixed(30);
    p.RefillAirFloatingTime();
    p.LaunchDig(true);
    ASSERT_TRUE(p.IsState(Player::DIG));
    StepFixed();
    EXPECT_FLOAT_EQ(p.m_Y_velocity_last, 20.0f);
    EXPECT_EQ(p.m_AirFloatAvailableTime, 19);
}

// With the air spin, a first spin that ends in the air without digging launches the second spin.
TEST_F(HeroMovementTest, AFinishedFirstSpinInTheAirLaunchesTheSecond)
{
    Player& p = MakeHero({0.0f, 3000.0f});
    p.SPECIAL_MOVE_AIR_SPIN_ATTACK = true;
    StepFixed(5);
    p.LaunchDig(true);
    ASSERT_EQ(p.m_CurrentAttack.animName, "air attack full");
    bool second = false;
    for (int i = 0; i < 60 && !second; ++i) {
        StepFixed();
        second = p.m_CurrentAttack.animName == "air attack full 2";
    }
    EXPECT_TRUE(second);
}

TEST_F(HeroMovementTest, HoverDigHoldsTheHeroAtTheMarkInTheAir)
{
    Player& p = MakeHero({0.0f, 400.0f});
    StepFixed(8);
    ASSERT_TRUE(p.IsState(Player::AIR));
    ASSERT_LT(p.Velocity().y, -50.0f);
    // A side swing that dug in the air hovers: the swing goes on with the hero at the mark.
    p.SetCurrentAttack("dig side", false);
    p.SetState(Player::DIG, false);
    const float markY = p.Position().y;
    p.m_HoverDigPos = engine::Vec3{p.Position().x, markY, 0.0f};
    p.m_HoverDig = true;
    StepFixed(2);
    ASSERT_TRUE(p.IsState(Player::DIG));
    ASSERT_TRUE(p.m_HoverDig);
    EXPECT_NEAR(p.Position().y, markY, 1.0f) << "no fall while hovering";
    EXPECT_FLOAT_EQ(p.m_Y_velocity_last, 0.0f) << "the step leaves no vertical speed";
}

class HeroHoverOnPlatformTest : public herotest::GroundTest {};

TEST_F(HeroHoverOnPlatformTest, OnMovingGroundAMarkBelowTheHeroIsRaisedToHim)
{
    engine::SceneObject& platform = Box({0.0f, herotest::kHigh}, {80.0f, 10.0f});
    Moving(platform, {}, MovingProperty::DIRECTION::UP);
    Player& p = MakeHero({0.0f, herotest::kHigh + 8.0f});
    Settle(30);
    ASSERT_TRUE(p.IsGrounded());
    ASSERT_TRUE(p.Ground() && p.Ground()->m_MovingObject) << "the hero stands on the moving box";
    p.SetCurrentAttack("dig side", false);
    p.SetState(Player::DIG, false);
    const float heroY = p.Position().y;
    p.m_HoverDigPos = engine::Vec3{p.Position().x, heroY - 6.0f, 0.0f};
    p.m_HoverDig = true;
    StepFixed();
    ASSERT_TRUE(p.m_HoverDig);
    EXPECT_NEAR(p.m_HoverDigPos.y, heroY, 0.5f) << "the mark comes up to the hero";
    EXPECT_NEAR(p.Position().y, heroY, 1.0f) << "the hero is not pulled down to the old mark";
}

// A running hero takes the snow globe's run poses: skidding while its push holds him, reaching when
// he runs at its bag with his shovel; a charged swing keeps the plain run.
TEST_F(HeroMovementTest, TheSnowGlobeGivesTheRunItsSkidAndReach)
{
    struct Case {
        const char* name;
        bool skid;
        bool towardsBag;
        bool charging;
        const char* anim;
    };
    const Case cases[] = {
        {"no sequence", false, false, false, "run"},
        {"pushed", true, false, false, "run snowglobe skid"},
        {"pushed while running at the bag", true, true, false, "run snowglobe skid"},
        {"running at the bag", false, true, false, "run snowglobe reach"},
        {"charging", true, true, true, "run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroCutsceneLinks::Reset();   // each case fills the links again
        HeroCutsceneLinks::Get().snowGlobeMakesHeroSkid = [&c] { return c.skid; };
        HeroCutsceneLinks::Get().heroRunsTowardsSnowGlobeBag = [&c](const Player&) { return c.towardsBag; };
        Player& p = MakeHero();
        Settle();
        Hold("right");
        StepFixed(12);
        p.m_AttackCharging = c.charging;
        p.AnimationStep();
        EXPECT_EQ(p.GetCurrentAnimation(), c.anim);
        p.m_AttackCharging = false;
        Release("right");
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    HeroCutsceneLinks::Reset();
}
