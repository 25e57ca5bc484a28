// The rocket drill: the rider's carry and the movement direction, the speed history, the named
// limits, the wall test, the intro placement, the idle's turns (early ones, a maintained direction,
// the lava pickup), the slam drive and the two pulls, and the braking after the boss's defeat.
#include <gtest/gtest.h>

#include <cmath>

#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

// Fixture for the drill itself. MakeDrill builds it in its intro with the level, camera and hero
// supplied as callbacks, and PlaceIdle takes it from there into the idle at a chosen place and
// direction. Most tests then call the drill's own Step, which lets them count its steps exactly.
class BlackZiroveRocketRidurTest : public engine::test::WorldTest {
protected:
    // A drill in a level 512 wide from x 0 (walls at 80 and 432), its noise off.
    BlackZiroveRocketRidur& MakeDrill(engine::Vec3 at, bool introGoingRight)
    {
        // Restarting the random sequence gives each drill the same draws, whatever ran before it.
        engine::Random::ResetToDefault();
        engine::SceneObject& o = world.CreateObject("drill");
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetType(engine::BodyType::KINEMATIC);
        body.SetGravityScale(0.0f);
        engine::SceneObject& platform = o.CreateChild("platform");
        BlackZiroveRocketRidur& drill = o.AddComponent<BlackZiroveRocketRidur>();
        drill.platformObject = &platform;
        drill.movingProperty = &platform.AddComponent<MovingProperty>();
        drill.bobPivot = &o.CreateChild("bob");
        // With both noise strengths at zero the speeds can be compared with exact figures.
        drill.values.idleSpeedNoiseStrength = 0.0f;
        drill.values.idleAccelerationNoiseStrength = 0.0f;
        drill.values.entranceMovementDelaySeconds = 1000.0f;   // the intro stays put
        drill.around.levelLeftX = [] { return 0.0f; };
        drill.around.levelWidth = [] { return 512.0f; };
        drill.around.cameraX = [] { return 256.0f; };
        // The callbacks read the fixture's fields when they are called, so a test can move the
        // hero or put him in the lava between two steps.
        drill.around.playerX = [this] { return heroX; };
        drill.around.playerInLavaHit = [this] { return heroInLava; };
        // Init comes last because it places the drill and starts the intro, so the parts, values
        // and callbacks have to be there already.
        drill.Init(at, introGoingRight);
        return drill;
    }
    // Leaves the intro first, then overrides position, velocity and direction, so nothing the
    // intro left behind decides the next step. The height is kept as it is.
    void PlaceIdle(BlackZiroveRocketRidur& drill, float x, float dirX)
    {
        drill.OnBossIntroEnded();
        drill.body->SetPosition({x, drill.GetY()});
        drill.body->SetVelocity({});
        drill.GetState<RidurIdle>()->curMoveDir = {dirX, 0.0f};
    }
    float heroX = 256.0f;
    bool heroInLava = false;
};

TEST_F(BlackZiroveRocketRidurTest, RiderIsCarriedByHalfTheSidewaysAndAllTheUpwardMovement)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    StepFixed();
    EXPECT_EQ(drill.sharedData.refMoveDir.x, 1.0f);   // still: counts as moving right
    // The intro is held in place by its long delay and sets no velocity of its own, so this one
    // lasts through the steps below.
    drill.body->SetVelocity({-50.0f, 25.0f});
    StepFixed();
    StepFixed();
    const MovingProperty& moving = *drill.movingProperty;
    EXPECT_TRUE(moving.m_UseMoveVector);
    // One step is 0.02 seconds: half of -50 * 0.02 is -0.5 sideways, and 25 * 0.02 is 0.5 upward,
    // taken whole.
    EXPECT_NEAR(moving.m_Move.x, 0.5f * -50.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(moving.m_Move.y, 25.0f * 0.02f, 1e-4f);
    EXPECT_EQ(drill.sharedData.refMoveDir.x, -1.0f);
}

TEST_F(BlackZiroveRocketRidurTest, RefSpeedAveragesTheLatest50SamplesAndMaintainingFreezesIt)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    drill.body->SetVelocity({10.0f, 0.0f});
    for (int i = 0; i < 30; ++i) drill.Step();
    drill.body->SetVelocity({40.0f, 0.0f});
    for (int i = 0; i < 49; ++i) drill.Step();
    // 79 samples have been taken and the latest 50 count: one of 10 and 49 of 40, which averages
    // 39.4. The next step pushes out the last 10 and leaves 40.
    EXPECT_NEAR(drill.GetRefSpeed(), (10.0f + 49 * 40.0f) / 50.0f, 1e-3f);
    drill.Step();
    EXPECT_EQ(drill.speedStores.size(), 50u);
    EXPECT_NEAR(drill.GetRefSpeed(), 40.0f, 1e-3f);
    drill.MaintainCurrentSpeed();
    PlaceIdle(drill, 256.0f, 1.0f);
    // An acceleration this large lets the drill reach its target speed within one step, so the
    // velocity read afterwards is the target itself.
    drill.values.idleAcceleration = 1000.0f;
    drill.Step();
    EXPECT_NEAR(drill.body->Velocity().x, 40.0f, 1e-3f);   // not the idle speed of 50
    drill.StopMaintainSpeed();
    drill.Step();
    EXPECT_NEAR(drill.body->Velocity().x, 50.0f, 1e-3f);
}

TEST_F(BlackZiroveRocketRidurTest, SecondLimitUnderOneKeyIsRefusedAndTheFirstStays)
{
    RocketRidurSharedData shared;
    engine::LogCapture log;
    shared.AddCustomLimit({1.0f, 0.0f}, 122, "mega dash right");
    shared.AddCustomLimit({1.0f, 0.0f}, 40, "mega dash right");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "already has custom limit with key mega dash right"));
    ASSERT_EQ(shared.CustomLimits.size(), 1u);
    EXPECT_FLOAT_EQ(shared.CustomLimits[0].dist, 122.0f);
    // Removing a key that was not added does nothing, and the removal after it still finds its
    // limit.
    shared.RemoveCustomLimit("absent");
    shared.RemoveCustomLimit("mega dash right");
    EXPECT_TRUE(shared.CustomLimits.empty());
    EXPECT_TRUE(shared.customLimits.empty());
}

TEST_F(BlackZiroveRocketRidurTest, WallTestHoldsNearAndBeyondTheWall)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    // The state objects can be fetched while the drill is in another state; here the wall test is
    // asked of the idle during the intro.
    const RidurIdle& idle = *drill.GetState<RidurIdle>();
    struct Case {
        float x;
        float dirX;
        float dist;
        bool within;
    };
    // The distance is signed, counted toward the wall in the given direction. From 340 the right
    // wall is 92 away, within 100; at 500 it is -68, which is within any positive distance, even
    // 10. From 181 the left wall is 101 away, just outside 100.
    const Case cases[] = {
        {256.0f, 1.0f, 100.0f, false}, {340.0f, 1.0f, 100.0f, true}, {500.0f, 1.0f, 10.0f, true},   // beyond the right wall
        {20.0f, -1.0f, 10.0f, true},   {500.0f, -1.0f, 100.0f, false}, {181.0f, -1.0f, 100.0f, false},
    };
    for (const Case& c : cases) {
        drill.body->SetPosition({c.x, 100.0f});
        EXPECT_EQ(idle.IsWithinDistOfWall({c.dirX, 0.0f}, c.dist), c.within) << c.x << " " << c.dirX;
    }
}

TEST_F(BlackZiroveRocketRidurTest, IntroStartsBesideAndAboveAndExplodesAtTheWallBothWays)
{
    struct Case {
        bool goingRight;
        float startX;
        float explosionX;
        float firstDir;
    };
    // Going right the drill starts at 256 - 160 = 96 and explodes at 80 + 52 = 132; going left it
    // starts at 416 and explodes at 484. The offset of 52 is added on both sides, and the first
    // idle direction is the opposite of the intro's.
    for (const Case& c : {Case{true, 256.0f - 160.0f, 80.0f + 52.0f, -1.0f}, Case{false, 256.0f + 160.0f, 432.0f + 52.0f, 1.0f}}) {
        BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, c.goingRight);
        EXPECT_EQ(drill.CurrentStateName(), "RidurIntro");
        EXPECT_FLOAT_EQ(drill.GetX(), c.startX);
        EXPECT_FLOAT_EQ(drill.GetY(), 200.0f);
        EXPECT_FLOAT_EQ(drill.GetState<RidurIntro>()->explosionAt.x, c.explosionX);
        EXPECT_FLOAT_EQ(drill.GetState<RidurIdle>()->curMoveDir.x, c.firstDir);
        drill.OnBossIntroEnded();
        EXPECT_EQ(drill.CurrentStateName(), "RidurIdle");
    }
}

TEST_F(BlackZiroveRocketRidurTest, EarlyTurnIsArmedOnlyOnEveryOtherTurn)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    // A chance of 100 takes luck out of it, so a turn that leaves the early one unarmed does so by
    // the rule of every other turn.
    drill.values.idleTurnEarlyChance = 100.0f;
    PlaceIdle(drill, 256.0f, 1.0f);
    RidurIdle& idle = *drill.GetState<RidurIdle>();
    bool expectArmed = true;
    for (int turn = 0; turn < 4; ++turn) {
        const float dir = idle.curMoveDir.x;
        // 420 is 12 from the right wall and 90 is 10 from the left one. Each turn reverses the
        // direction, so the next round uses the other wall.
        drill.body->SetPosition({dir > 0.0f ? 420.0f : 90.0f, 100.0f});   // inside the turn threshold
        drill.Step();
        EXPECT_EQ(idle.curMoveDir.x, -dir) << turn;
        EXPECT_EQ(idle.randomTurnEarlyNext, expectArmed) << turn;
        expectArmed = !expectArmed;
    }
    // Armed, it turns at the early threshold from further out.
    drill.values.idleTurnThreshold = 20.0f;
    drill.values.idleTurnEarlyThreshold = 150.0f;
    idle.randomTurnEarlyNext = true;
    idle.curMoveDir = {1.0f, 0.0f};
    // The right wall is 132 away: outside the plain threshold of 20 but inside the early one of
    // 150, so only the armed early turn can reverse the drill.
    drill.body->SetPosition({300.0f, 100.0f});
    drill.Step();
    EXPECT_EQ(idle.curMoveDir.x, -1.0f);
    // Not while early turns are held off.
    idle.randomTurnEarlyNext = true;
    idle.curMoveDir = {-1.0f, 0.0f};
    // The left wall is 120 away, again between the two thresholds, so the request alone keeps the
    // drill going left.
    drill.body->SetPosition({200.0f, 100.0f});
    drill.RequestDontTurnEarly();
    drill.Step();
    EXPECT_EQ(idle.curMoveDir.x, -1.0f);
}

TEST_F(BlackZiroveRocketRidurTest, MaintainedDirectionIgnoresLimitsButNotTheWall)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    PlaceIdle(drill, 300.0f, 1.0f);
    RidurIdle& idle = *drill.GetState<RidurIdle>();
    // From 300 the wall is 132 away, inside the limit of 162, so without the maintained direction
    // the next step would turn the drill.
    drill.SetCustomLimit({1.0f, 0.0f}, 162, "wall cling right");
    drill.MaintainCurrentDirection();   // right, the drill being still
    drill.Step();
    EXPECT_EQ(idle.curMoveDir.x, 1.0f);   // within the limit, held
    // Now the wall itself is only 32 away.
    drill.body->SetPosition({400.0f, 100.0f});
    drill.Step();
    EXPECT_EQ(idle.curMoveDir.x, -1.0f);   // the wall turns it
    drill.Step();
    EXPECT_EQ(idle.curMoveDir.x, 1.0f);   // and the held direction comes back
    drill.StopMaintainDirection();
    drill.body->SetPosition({300.0f, 100.0f});
    drill.Step();
    EXPECT_EQ(idle.curMoveDir.x, -1.0f);   // the limit turns it once nothing is held
}

TEST_F(BlackZiroveRocketRidurTest, LavaHitHeroIsFetchedAfter30StepsAndTheDrillBrakesNearHim)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    PlaceIdle(drill, 200.0f, -1.0f);
    RidurIdle& idle = *drill.GetState<RidurIdle>();
    heroX = 300.0f;
    heroInLava = true;
    drill.Step();
    EXPECT_FLOAT_EQ(idle.pickupPlayerTargetX, 300.0f);
    // The drill is already heading toward 150, so a target that followed the hero would give it no
    // reason to turn right.
    heroX = 150.0f;   // the target is where the hit began
    // With the step before and the one after, this makes 30.
    for (int i = 0; i < 28; ++i) drill.Step();
    EXPECT_EQ(idle.curMoveDir.x, -1.0f);
    drill.Step();
    EXPECT_EQ(idle.curMoveDir.x, 1.0f);   // the 30th step since the last turn
    EXPECT_FLOAT_EQ(idle.pickupPlayerTargetX, 300.0f);
    drill.body->SetPosition({290.0f, 100.0f});
    drill.body->SetVelocity({50.0f, 0.0f});
    // Ten short of the target the drill gives up 0.5 of its speed in the step, 50 to 49.5.
    drill.Step();
    EXPECT_NEAR(drill.body->Velocity().x, 49.5f, 1e-4f);
}

TEST_F(BlackZiroveRocketRidurTest, SlamDrivesForOneAndAHalfSecondsAndTwoPullsFreeIt)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    PlaceIdle(drill, 256.0f, 1.0f);
    drill.values.hitRidurMovement.reset();   // the straight drive
    drill.Hit(true, {200.0f, 150.0f, 0.0f});
    drill.Step();
    ASSERT_EQ(drill.CurrentStateName(), "RidurHit");
    drill.OnRiderPull();   // not counted while driven
    // Counting from the step that put the drill into RidurHit, 74 more leave it driving and the
    // 75th ends the drive: 75 * 0.02 is 1.5 seconds.
    for (int i = 0; i < 74; ++i) drill.Step();
    EXPECT_EQ(drill.CurrentStateName(), "RidurHit");
    drill.Step();
    EXPECT_EQ(drill.CurrentStateName(), "RidurUnstick");
    EXPECT_NEAR(drill.GetX(), 432.0f, 1e-3f);
    EXPECT_FALSE(drill.sharedData.hitData.has_value());
    // If the pull made during the drive had counted, this one would already free the drill.
    drill.OnRiderPull();
    EXPECT_EQ(drill.CurrentStateName(), "RidurUnstick");
    drill.OnRiderPull();
    EXPECT_EQ(drill.CurrentStateName(), "RidurIdle");
}

TEST_F(BlackZiroveRocketRidurTest, AfterTheDefeatTheDrillBrakesHalfAStepAndJumpsUnderTheHeroAtTheFlash)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    PlaceIdle(drill, 256.0f, 1.0f);
    drill.body->SetVelocity({50.0f, 0.0f});
    drill.OnBossDefeated();
    for (int i = 1; i <= 10; ++i) {
        drill.Step();
        EXPECT_NEAR(drill.body->Velocity().x, 50.0f - 0.5f * static_cast<float>(i), 1e-3f);
    }
    for (float hero : {30.0f, 300.0f, 500.0f}) {
        heroX = hero;
        drill.OnBossDefeatFlash();
        EXPECT_EQ(drill.CurrentStateName(), "RidurBossDefeat");
        // The drill aims 16 left of the hero and stays 48 inside the walls: a hero at 30 gives 14,
        // raised to 128; at 300 gives 284; at 500 gives 484, lowered to 384.
        EXPECT_FLOAT_EQ(drill.GetX(), std::clamp(hero - 16.0f, 128.0f, 384.0f)) << hero;
    }
    // The hero's final death in the idle.
    BlackZiroveRocketRidur& other = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    PlaceIdle(other, 256.0f, 1.0f);
    other.OnPlayerDefeatedAndWontRevive();
    other.Step();
    EXPECT_EQ(other.CurrentStateName(), "RidurPlayerDefeat");
}

TEST_F(BlackZiroveRocketRidurTest, StuckDrillAnnouncesItsStickAndItsFreeingOnceEach)
{
    int stuck = 0;
    int freed = 0;
    const uint64_t a = RidurUnstick::OnStickInWallEvent.AddListener([&stuck] { ++stuck; });
    const uint64_t b = RidurUnstick::OnUnstickFromWallEvent.AddListener([&freed] { ++freed; });
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    PlaceIdle(drill, 256.0f, 1.0f);
    drill.values.hitRidurMovement.reset();
    drill.Hit(true, {200.0f, 150.0f, 0.0f});
    // The drive needs fewer than 80 steps, and the cap ends the loop if the drill never sticks.
    for (int i = 0; i < 80 && drill.CurrentStateName() != "RidurUnstick"; ++i) drill.Step();
    ASSERT_EQ(drill.CurrentStateName(), "RidurUnstick");
    EXPECT_EQ(stuck, 1);
    EXPECT_FALSE(drill.sharedData.slowDown.IsRequested());   // the travel's own slow-down is not the stuck one
    drill.OnRiderPull();
    // The first pull frees nothing and so announces nothing.
    EXPECT_EQ(freed, 0);
    drill.OnRiderPull();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(stuck, 1);
    // These events are static too, and their listeners refer to the two local counters.
    RidurUnstick::OnStickInWallEvent.RemoveListener(a);
    RidurUnstick::OnUnstickFromWallEvent.RemoveListener(b);
}

TEST_F(BlackZiroveRocketRidurTest, TheHerosFinalDeathStopsTheDrillOnceBackInItsTravel)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    // The death is only remembered during the intro; the first step in the idle acts on it.
    BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent.Invoke();   // during the intro
    EXPECT_EQ(drill.CurrentStateName(), "RidurIntro");
    PlaceIdle(drill, 256.0f, 1.0f);
    drill.Step();
    EXPECT_EQ(drill.CurrentStateName(), "RidurPlayerDefeat");
}

TEST_F(BlackZiroveRocketRidurTest, TheDefeatSequencesFlashPutsTheDrillUnderTheHeroFromAnyState)
{
    BlackZiroveRocketRidur& drill = MakeDrill({256.0f, 100.0f, 0.0f}, false);
    heroX = 60.0f;   // near the left wall: clamped 48 inside its limit at 80
    // The flash works at once, without a step. The aim of 60 - 16 = 44 lies left of the lowest
    // place allowed, so the drill lands on that.
    BossDeathControl::OnFlashEvent.Invoke();
    EXPECT_EQ(drill.CurrentStateName(), "RidurBossDefeat");
    EXPECT_NEAR(drill.GetX(), 80.0f + 48.0f, 1e-3f);
}

} // namespace
