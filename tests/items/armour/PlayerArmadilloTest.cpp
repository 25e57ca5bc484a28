/*
 * Exercises the hero's armadillo move, in which he rolls as a ball: its speed curve, steering,
 * bounces off enemies, held hurts and jumps, and the spin's look and attack. Most tests begin with
 * Roll(), which starts the move on the hero and hands back the PlayerArmadillo that runs it; they
 * then feed in events and let fixed steps play the timers out. The hero reaches the roll through
 * HeroGearLink, so the fixture installs an ArmourGearLink before making him. Some tests call the
 * roll's handlers directly, while others go through the hero's input, hurt or physics to cover the
 * whole path.
 */
#include <gtest/gtest.h>

#include "../ItemsTestSupport.hpp"
#include "../../enemies/EnemyTestSupport.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "player/input/PlayerInput.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "enemies/framework/Enemy.hpp"
#include "items/armour/ArmourGearLink.hpp"
#include "items/armour/PlayerArmadillo.hpp"
#include "player/hero/links/HeroGearLink.hpp"

using itemstest::BarLink;
using itemstest::ItemsTest;

namespace {

class PlayerArmadilloTest : public ItemsTest {
protected:
    PlayerArmadilloTest()
    {
        HeroGearLink::Install(&gear);
        StageController::Stage = 1;
        hero = &MakeHero();
        StepFixed();
    }
    // The link points at the gear member, so it is cleared in the destructor body, before that
    // member is destroyed.
    ~PlayerArmadilloTest() override { HeroGearLink::Install(nullptr); }
    // Checks with EXPECT because the fatal ASSERT forms need a function that returns void, and
    // this one returns the roll.
    PlayerArmadillo& Roll()
    {
        hero->StartArmadilloMove();
        PlayerArmadillo* roll = PlayerArmadillo::Find(*hero);
        EXPECT_TRUE(roll && roll->IsEnabled());
        EXPECT_TRUE(hero->IsState(Player::ARMADILLO));
        return *roll;
    }
    // A bare enemy with no body and no Init, which is enough for handlers that are called directly
    // and look at its health. The test that needs real contact builds a full one instead.
    Enemy& MakeEnemy(float health)
    {
        Enemy& enemy = world.CreateObject("enemy").AddComponent<Enemy>();
        enemy.m_Health = health;
        return enemy;
    }

    BarLink bars;
    ArmourGearLink gear;
    // Made by its initialiser, so the level exists before the constructor body makes the hero.
    Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
    Player* hero = nullptr;
};

TEST_F(PlayerArmadilloTest, GroundSpeedHoldsFiftyStepsThenDecaysToNothing)
{
    struct Case {
        int steps;
        float speed;
    };
    // Past step 50 the rows follow 230 - 1.7 * steps, held at 0 from below. Step 51 gives 230 -
    // 86.7 = 143.3, so the speed falls at once from 180; step 100 gives 60, step 135 gives 0.5,
    // and step 136 would be -1.2 and reads 0.
    const Case cases[] = {{1, 180.0f}, {50, 180.0f}, {51, 143.3f}, {52, 141.6f}, {100, 60.0f}, {135, 0.5f}, {136, 0.0f}, {400, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(PlayerArmadillo::GroundVelocityAfter(c.steps), c.speed, 1e-3f) << c.steps << " steps";
}

TEST_F(PlayerArmadilloTest, ASurvivingEnemyReversesTheBallOnceWithinEightSteps)
{
    PlayerArmadillo& roll = Roll();
    roll.OnSidewayDirection(PlayerArmadillo::DIRECTION::RIGHT);
    Enemy& enemy = MakeEnemy(3.0f);
    engine::Rigidbody& body = *hero->Body();
    body.SetVelocity({100.0f, 0.0f});
    engine::LogCapture log;
    roll.EnemyHitEvent(enemy.GetObject());
    EXPECT_FLOAT_EQ(body.Velocity().x, -PlayerArmadillo::kBounceSpeed);
    EXPECT_FLOAT_EQ(hero->m_CurrentSidewayVelocity, -PlayerArmadillo::kBounceSpeed) << "the steering keeps the bounce";
    // The timer starts at 1, and while it is not 0 further hits do not bounce the ball.
    EXPECT_EQ(roll.EnemyBounceTimer(), 1);
    EXPECT_FLOAT_EQ(roll.AccelerationMultiplier(), 1.3f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "schedule bounce"));
    // A second impact at once does not bounce again.
    body.SetVelocity({100.0f, 0.0f});
    roll.EnemyHitEvent(enemy.GetObject());
    EXPECT_FLOAT_EQ(body.Velocity().x, 100.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "no bounce: 1"));
    // Slow impacts and dead enemies do not bounce.
    PlayerArmadillo& fresh = roll;
    // Runs past the end of the bounce window and confirms that the timer is back at 0. Otherwise
    // the next hits could be refused because of the timer, and the cases below would show nothing.
    StepFixed(PlayerArmadillo::kBounceEndStep + 2);
    ASSERT_EQ(fresh.EnemyBounceTimer(), 0);
    body.SetVelocity({50.0f, 0.0f});
    fresh.EnemyHitEvent(enemy.GetObject());
    EXPECT_EQ(fresh.EnemyBounceTimer(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "no bounce going DOWN"));
    enemy.m_Health = 0.0f;
    body.SetVelocity({100.0f, 0.0f});
    fresh.EnemyHitEvent(enemy.GetObject());
    EXPECT_EQ(fresh.EnemyBounceTimer(), 0);
}

TEST_F(PlayerArmadilloTest, AContactHurtWaitsAStepAndIsDroppedWhenTheImpactKilled)
{
    struct Case {
        const char* name;
        float healthAfterImpact;
        bool hurts;
    };
    const Case cases[] = {{"the enemy survives", 2.0f, true}, {"the impact killed it", 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Health and invincibility are reset for each case. A hero still invincible from the first
        // hurt would lose no health in the second, which would then pass for the wrong reason.
        StageController::SetHealth(8);
        hero->m_InvincibleTimer = 0;
        hero->StopState(Player::INVINCIBLE);
        PlayerArmadillo& roll = Roll();
        Enemy& enemy = MakeEnemy(2.0f);
        roll.RegisterHurt(&enemy.GetObject(), 2, false);
        // The health changes after the hurt is registered, so the decision has to be taken when
        // the hurt falls due, from the enemy's state at that time.
        enemy.m_Health = c.healthAfterImpact;
        EXPECT_EQ(StageController::Health(), 8) << "held for a step";
        StepFixed(2);
        EXPECT_EQ(StageController::Health() < 8, c.hurts);
        // The held hurt leaves nothing behind, whether it landed or was dropped.
        EXPECT_FALSE(roll.ForceGetHurt());
        hero->StopArmadillo();
        StepFixed(100);
    }
}

TEST_F(PlayerArmadilloTest, AJumpSoonAfterADigWaitsForIt)
{
    PlayerArmadillo& roll = Roll();
    // Both events arrive before any step runs, which is what makes the jump wait.
    roll.OnDig();
    roll.OnJump();
    EXPECT_TRUE(roll.JumpPending());
    StepFixed(4);
    EXPECT_FALSE(roll.JumpPending());
    // The broad tolerance of 30 leaves room for speed lost in the steps since the jump went off.
    EXPECT_NEAR(hero->Body()->Velocity().y, PlayerArmadillo::kJumpSpeed, 30.0f);
}

TEST_F(PlayerArmadilloTest, TheHerosStepsReadTheRollThroughTheLink)
{
    PlayerArmadillo& roll = Roll();
    struct Case {
        const char* name;
        PlayerArmadillo::DIRECTION direction;
        bool rollsDown;
        engine::Vec2 shovel;   // from the hero, facing right
    };
    // The left row expects the same shovel offset as the right one. The hero has been turned to
    // face right and the loop calls the roll's own handlers, so the roll's direction alone does
    // not mirror the offset.
    const Case cases[] = {{"down", PlayerArmadillo::DIRECTION::DOWN, true, {0.0f, -13.0f}},
                          {"right", PlayerArmadillo::DIRECTION::RIGHT, false, {6.0f, -3.5f}},
                          {"left", PlayerArmadillo::DIRECTION::LEFT, false, {6.0f, -3.5f}}};
    hero->Flip(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.direction == PlayerArmadillo::DIRECTION::DOWN) {
            roll.OnDirectionDown();
        } else {
            roll.OnSidewayDirection(c.direction);
        }
        EXPECT_EQ(gear.ArmadilloRollsDown(*hero), c.rollsDown);
        // Works out the dig position anew, so it has to follow the change of direction; the offset
        // is then measured from the hero's current position.
        hero->PositionVazovi();
        const engine::Vec2 p = hero->Position();
        EXPECT_NEAR(hero->m_VazoviDigPos.x - p.x, c.shovel.x, 1e-4f);
        EXPECT_NEAR(hero->m_VazoviDigPos.y - p.y, c.shovel.y, 1e-4f);
        // The dig box stays 24 by 24 whichever way the ball rolls.
        const engine::Vec2 box = hero->DigBoxSize();
        EXPECT_FLOAT_EQ(box.x, 24.0f);
        EXPECT_FLOAT_EQ(box.y, 24.0f);
    }
    EXPECT_FLOAT_EQ(gear.ArmadilloGroundVelocity(*hero), roll.GroundVelocity());
    // Without a bounce the multiplier is neutral; the hit further down raises it to 1.3.
    EXPECT_FLOAT_EQ(gear.ArmadilloAccelerationMultiplier(*hero), 1.0f);
    // A bounce off an enemy steers harder.
    roll.OnSidewayDirection(PlayerArmadillo::DIRECTION::RIGHT);
    Enemy& enemy = MakeEnemy(3.0f);
    hero->Body()->SetVelocity({100.0f, 0.0f});
    roll.EnemyHitEvent(enemy.GetObject());
    EXPECT_FLOAT_EQ(gear.ArmadilloAccelerationMultiplier(*hero), 1.3f);
    // Stopped, the hero's digs are his own again.
    hero->StopArmadillo();
    EXPECT_FALSE(roll.IsEnabled());
    EXPECT_FALSE(hero->IsState(Player::ARMADILLO));
}

TEST_F(PlayerArmadilloTest, TheSpinShowsFromTheNextStepInTheFrameColours)
{
    struct Case {
        int frame;
        engine::Color colour;
    };
    const engine::Color blue{123.0f / 255.0f, 204.0f / 255.0f, 241.0f / 255.0f, 1.0f};
    // Frame 0 is the blue at 0.8 opacity and frame 4 the same blue fully opaque, with white at
    // frames 1 and 3 between them.
    const Case cases[] = {{0, {blue.r, blue.g, blue.b, 0.8f}}, {1, engine::Color::White()}, {3, engine::Color::White()}, {4, blue}};
    for (const Case& c : cases) {
        const engine::Color got = PlayerArmadillo::EffectColour(c.frame);
        EXPECT_NEAR(got.r, c.colour.r, 1e-4f) << c.frame;
        EXPECT_NEAR(got.g, c.colour.g, 1e-4f) << c.frame;
        EXPECT_NEAR(got.b, c.colour.b, 1e-4f) << c.frame;
        EXPECT_NEAR(got.a, c.colour.a, 1e-4f) << c.frame;
    }
    PlayerArmadillo& roll = Roll();
    // Starting the roll has already set up the effect, but the renderer stays off until a step has
    // run.
    Animated* effect = roll.AttackEffect();
    ASSERT_NE(effect, nullptr);
    auto* renderer = effect->GetObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->IsEnabled()) << "hidden until the next step";
    StepFixed();
    EXPECT_TRUE(renderer->IsEnabled());
    EXPECT_EQ(effect->GetCurrentAnimation(), "all spin") << "in the air";
    EXPECT_GT(roll.AttackingStateTimer(), 1);
    // Played out, the spin hides until a jump restarts it.
    StepFixed(60);
    EXPECT_EQ(roll.AttackingStateTimer(), 0);
    EXPECT_FALSE(renderer->IsEnabled());
    hero->StopArmadillo();
    EXPECT_FALSE(renderer->IsEnabled());
}

TEST_F(PlayerArmadilloTest, TheBallKeepsItsWayThroughTheAirAndSlowsGradually)
{
    Roll();
    // Asserted first because this test is about steering in the air, and a ball on the ground
    // follows its own speed curve.
    ASSERT_TRUE(hero->IsState(Player::AIR));
    hero->m_CurrentSidewayVelocity = 120.0f;
    StepFixed();
    const float afterOne = hero->m_CurrentSidewayVelocity;
    // One step must take some of the 120 but not all of it, and after 41 steps in total nothing
    // may be left.
    EXPECT_GT(afterOne, 0.0f) << "not cut at once as a plain jump's would be";
    EXPECT_LT(afterOne, 120.0f);
    StepFixed(40);
    EXPECT_FLOAT_EQ(hero->m_CurrentSidewayVelocity, 0.0f);
}

TEST_F(PlayerArmadilloTest, SidewaysInputIsIgnoredWhileTheHerosInputIsLocked)
{
    // A hero that finds the input service when he starts.
    world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    // The fixture's hero was made before the input service existed, so he is destroyed and a new
    // one made.
    engine::Destroy(&hero->GetObject());
    StepFixed();
    hero = &MakeHero();
    StepFixed();
    PlayerArmadillo& roll = Roll();
    ASSERT_NE(hero->Input(), nullptr);
    // The same name is given when the input is enabled again, so that call lifts this very lock.
    hero->Input()->DisableInput("armadillo test");
    hero->DirectionRight();
    EXPECT_EQ(roll.Direction(), PlayerArmadillo::DIRECTION::DOWN) << "a locked hero cannot steer the ball";
    // Called on the roll itself, past the hero, to show that the lock is honoured here as well.
    // DOWN is the direction the roll began with.
    roll.OnSidewayDirection(PlayerArmadillo::DIRECTION::LEFT);
    EXPECT_EQ(roll.Direction(), PlayerArmadillo::DIRECTION::DOWN);
    hero->Input()->EnableInput("armadillo test");
    hero->DirectionRight();
    EXPECT_EQ(roll.Direction(), PlayerArmadillo::DIRECTION::RIGHT);
    hero->DirectionLeft();
    EXPECT_EQ(roll.Direction(), PlayerArmadillo::DIRECTION::LEFT);
}

// The ball rolls into a real enemy: its spin attack hits it through the physics step, and the
// enemy's hit raises the bounce.
TEST_F(PlayerArmadilloTest, TheSpinAttackHitsARealEnemyAndASurvivorBouncesTheBall)
{
    struct Case {
        const char* name;
        float health;
        // With 3 health the enemy survives the spin and with 1 it dies, so both outcomes come from
        // the damage of a real hit and not from a value set by the test.
        bool bounces;
    };
    const Case cases[] = {{"the enemy survives", 3.0f, true}, {"the impact kills it", 1.0f, false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own spot, at x 200 and then 400, well clear of where the one before
        // took place.
        x += 200.0f;
        hero->GetObject().SetPosition(engine::Vec3{x, 100.0f, 0.0f});
        PlayerArmadillo& roll = Roll();
        ASSERT_NE(roll.SpinAttack(), nullptr);
        EXPECT_TRUE(roll.SpinAttack()->GetObject().ActiveInHierarchy()) << "live while rolling";
        roll.OnSidewayDirection(PlayerArmadillo::DIRECTION::RIGHT);
        // Without gravity the ball stays at height 100, level with the enemy placed 14 to its
        // right.
        hero->Body()->SetGravityScale(0.0f);
        hero->Body()->SetVelocity({100.0f, 0.0f});
        // The steering speed is set along with the body's velocity, so that the hero's own step
        // does not pull the ball back to an older speed.
        hero->m_CurrentSidewayVelocity = 100.0f;
        Enemy& enemy = BuildTestEnemy(world, "Test enemy", c.health, {x + 14.0f, 100.0f, 0.0f});
        // As a real enemy, its body carries the hurtbox, so the hurtbox's notices reach it.
        enemy.GetObject().AddComponent<engine::Rigidbody>().SetKinematic(true);
        // Init comes after the body is attached, so the enemy is complete when it is set up in the
        // level.
        enemy.Init(&level, false);
        StepFixed(2);
        EXPECT_LT(enemy.m_Health, c.health) << "the spin hurt it";
        EXPECT_EQ(roll.EnemyBounceTimer() > 0, c.bounces);
        if (c.bounces) { EXPECT_LT(hero->Body()->Velocity().x, 0.0f) << "sent back"; }
        if (!c.bounces) { EXPECT_GT(hero->Body()->Velocity().x, 0.0f) << "rolls on through"; }
        hero->StopArmadillo();
        // ActiveSelf asks about the attack object's own switch, so it has to be turned off itself
        // and not merely sit under an inactive parent.
        EXPECT_FALSE(roll.SpinAttack()->GetObject().ActiveSelf()) << "no attack once the ball is a hero again";
        // The enemy is removed so that the next ball meets only its own.
        engine::Destroy(&enemy.GetObject());
        StepFixed(40);
    }
}

TEST_F(PlayerArmadilloTest, TheHeldHurtRaisesItsSourcesPlayerEventWhenItLands)
{
    struct Case {
        const char* name;
        float healthAfterImpact;
        int events;
    };
    const Case cases[] = {{"the enemy survives", 2.0f, 1}, {"the impact killed it", 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As in the other held-hurt test, the hero starts each case with 8 health and no
        // invincibility, so a hurt that lands always shows.
        StageController::SetHealth(8);
        hero->m_InvincibleTimer = 0;
        hero->StopState(Player::INVINCIBLE);
        Roll();
        Enemy& enemy = MakeEnemy(2.0f);
        DoDamage& source = enemy.GetObject().AddComponent<DoDamage>();
        source.m_DamagePoints = 2;
        int events = 0;
        // Counts the calls and checks that the event hands over the hero who was hurt.
        source.m_PlayerEvent.Add([&](Player* p) {
            EXPECT_EQ(p, hero);
            ++events;
        });
        // Through the hero's own hurt: rolling, the hit is held and reported handled.
        EXPECT_FALSE(hero->GetHurt(&enemy.GetObject(), 2, false, &source));
        // Holding the hurt must hold the event too; it may not be raised at the moment of contact.
        EXPECT_EQ(events, 0);
        enemy.m_Health = c.healthAfterImpact;
        StepFixed(2);
        EXPECT_EQ(events, c.events);
        // Health and event have to agree: a hurt that lands costs health and raises the event
        // once, and a dropped one does neither.
        EXPECT_EQ(StageController::Health() < 8, c.events > 0);
        hero->StopArmadillo();
        StepFixed(100);
    }
}

} // namespace
