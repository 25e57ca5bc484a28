/*
 * Puts shroom goons into a test world with a bare hero object and drives them by fixed steps,
 * reading animation, timers and hat straight from the goon. Every test gets its goons from Make,
 * which needs the template that SetUp registers. The bounce tests place the hero, put it in the
 * air state, step until the air time is long enough and then call the contact check themselves
 * instead of waiting for a collision. The walking tests only place the hero and let steps pass,
 * and the hat test calls Die.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/walkers/ShroomGoon.hpp"
#include "enemies/framework/BounceAround.hpp"
#include "enemies/framework/Projectile.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

namespace {
class ShroomGoonTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        ShroomGoon::RegisterTemplate();
    }

    ShroomGoon& Make(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(ShroomGoon::kTemplate, at);
        ShroomGoon& goon = *object.GetComponent<ShroomGoon>();
        goon.m_GroundDetection = nullptr;   // standing, no ledge or wall ahead
        // A kinematic body is not pulled down by gravity, so the goon keeps the exact height that
        // the offsets in the tests are measured from.
        goon.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        goon.m_Enemy->Init(&level, false);
        return goon;
    }
};
} // namespace

TEST_F(ShroomGoonTest, ContactBounceZoneAboveTheCap)
{
    struct Case {
        float dx;
        float dy;
        int airFrames;
        bool bounce;
    };
    // The rows bracket the limits: dx 24.9 bounces and 25 does not, dy 40.9 bounces while 41 and
    // 28 do not, and 5 steps in the air are too few where 10 are enough.
    const Case cases[] = {
        {0.0f, 35.0f, 10, true},   {24.9f, 35.0f, 10, true}, {25.0f, 35.0f, 10, false}, {0.0f, 28.0f, 10, false},
        {0.0f, 40.9f, 10, true},   {0.0f, 41.0f, 10, false}, {0.0f, 35.0f, 5, false},
    };
    ShroomGoon& goon = Make({100.0f, 100.0f, 0.0f});
    StepFixed();
    for (const Case& c : cases) {
        heroObject.SetPosition(engine::Vec3{100.0f + c.dx, 100.0f + c.dy, 0.0f});
        // Leaving the state first starts the air time anew; otherwise the last row's 5 steps would
        // add to those of the rows before it.
        hero.StopState(Player::AIR);
        hero.SetState(Player::AIR, true);
        StepFixed(c.airFrames);
        // Any value but 0 would show the reset; 100 is also far past the five steps in which a
        // second bounce is held back.
        goon.m_LastBouceTimer = 100;
        EXPECT_EQ(goon.TestForPlayerBounceWithoutBopCollider(hero, true), c.bounce) << c.dx << "," << c.dy << " air " << c.airFrames;
        EXPECT_EQ(goon.m_LastBouceTimer == 0, c.bounce);
    }
}

TEST_F(ShroomGoonTest, TwoContactsWithinFiveStepsGiveOneBounce)
{
    ShroomGoon& goon = Make({100.0f, 100.0f, 0.0f});
    heroObject.SetPosition(engine::Vec3{100.0f, 135.0f, 0.0f});
    hero.SetState(Player::AIR, true);
    StepFixed(8);
    ASSERT_TRUE(goon.TestForPlayerBounceWithoutBopCollider(hero, true));
    ASSERT_EQ(goon.m_LastBouceTimer, 0);
    goon.m_Enemy->m_Anim->PlayAnimation("idle");   // the cap is back, only the timer guards
    StepFixed(5);
    // The check returns true for a held-back contact too, so only the timer, which a bounce sets
    // to 0, tells the two apart.
    const int timer = goon.m_LastBouceTimer;
    EXPECT_TRUE(goon.TestForPlayerBounceWithoutBopCollider(hero, true));
    EXPECT_EQ(goon.m_LastBouceTimer, timer);   // no second bounce
    StepFixed();
    EXPECT_TRUE(goon.TestForPlayerBounceWithoutBopCollider(hero, true));
    EXPECT_EQ(goon.m_LastBouceTimer, 0);
}

TEST_F(ShroomGoonTest, StartsWalkingOnTheFortiethStepInReach)
{
    ShroomGoon& goon = Make({100.0f, 100.0f, 0.0f});
    heroObject.SetPosition(engine::Vec3{160.0f, 100.0f, 0.0f});
    int step = 0;
    // The limit of 100 makes a goon that never walks fail the count below instead of hanging the
    // test.
    while (goon.m_Enemy->m_Anim->GetCurrentAnimation() != "walk" && step < 100) {
        StepFixed();
        ++step;
    }
    EXPECT_EQ(step, 40);
}

TEST_F(ShroomGoonTest, OfTwoMeetingGoonsTheLaterOneWalksOn)
{
    ShroomGoon& first = Make({100.0f, 100.0f, 0.0f});
    ShroomGoon& second = Make({104.0f, 100.0f, 0.0f});
    heroObject.SetPosition(engine::Vec3{200.0f, 100.0f, 0.0f});
    // Two steps past the fortieth, when a goon alone would already be walking.
    StepFixed(42);
    ASSERT_LT(first.m_Enemy->m_Id, second.m_Enemy->m_Id);
    EXPECT_EQ(first.m_Enemy->m_Anim->GetCurrentAnimation(), "idle");
    EXPECT_EQ(second.m_Enemy->m_Anim->GetCurrentAnimation(), "walk");
}

// A bounce off the cap shakes the view up and down a little.
TEST_F(ShroomGoonTest, ABounceOffTheCapShakesTheView)
{
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    ShroomGoon& goon = Make({100.0f, 100.0f, 0.0f});
    heroObject.SetPosition(engine::Vec3{100.0f, 135.0f, 0.0f});
    hero.SetState(Player::AIR, true);
    StepFixed(8);
    ASSERT_FALSE(camera.IsShaking());
    ASSERT_TRUE(goon.TestForPlayerBounceWithoutBopCollider(hero, true));
    EXPECT_TRUE(camera.IsShaking());
    EXPECT_FLOAT_EQ(camera.xShake, 0.0f);
    EXPECT_FLOAT_EQ(camera.yShake, 2.0f);
}

// On death the hat, a bouncing throwable that knows the goon's level, flies straight up at 320 under
// the level; whacked, it bounces around.
TEST_F(ShroomGoonTest, TheHatBecomesABouncingThrowable)
{
    ShroomGoon& goon = Make({100.0f, 100.0f, 0.0f});
    StepFixed();
    ASSERT_NE(goon.m_Hat, nullptr);
    BounceAround* bounce = goon.m_Hat->GetComponent<BounceAround>();
    ASSERT_NE(bounce, nullptr);
    ASSERT_NE(goon.m_Hat->GetComponent<Projectile>(), nullptr);
    EXPECT_EQ(bounce->m_CurrentLevel, &level);
    EXPECT_FALSE(goon.m_Hat->ActiveSelf());
    goon.Die(nullptr);
    EXPECT_TRUE(goon.m_Hat->ActiveSelf());
    EXPECT_EQ(goon.m_Hat->Parent(), &levelObject);
    // Read with no step after Die, so gravity has not yet slowed the hat.
    EXPECT_FLOAT_EQ(goon.m_Hat->GetComponent<engine::Rigidbody>()->Velocity().y, 320.0f);
    bounce->StartBouncing();
    EXPECT_TRUE(bounce->IsBouncing());
}
