// The hive fight's rebound ball (bounce budget, top-of-view rule, trail) and lantern (ground row,
// draw order, landing and a touch in the air).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bosses/hive/ExplodingLantern.hpp"
#include "bosses/hive/HKReboundBall.hpp"
#include "bosses/hive/HiveProjectileRules.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {

namespace R = HiveProjectileRules;

// Bounce lowers the count it is given and goes on below zero. From 4, the fourth contact reaches 0
// and switches the screen removal on, and the fourteenth reaches -10 and bursts the ball.
TEST(HiveProjectileRulesTest, AFourBounceBallLeavesAtItsFourthContactAndBurstsAtItsFourteenth)
{
    int left = 4;
    for (int contact = 1; contact <= 14; ++contact) {
        const R::BounceResult r = R::Bounce(left);
        EXPECT_EQ(left, 4 - contact);
        EXPECT_EQ(r.enableScreenRemoval, contact >= 4) << "contact " << contact;
        EXPECT_EQ(r.burst, contact == 14) << "contact " << contact;
    }
}

TEST(HiveProjectileRulesTest, TheTopOfTheViewBouncesBackOnlyWithTwoOrMoreLeft)
{
    struct Case {
        int left;
        bool above, up;
        R::TopRule want;
    };
    // The rule needs a ball that is above the view and still rising; one on its way down is left
    // alone however many bounces it has. A bounce off the top costs one, so a ball with 2 keeps 1
    // after it, while one with 1 or less flies off.
    const std::vector<Case> cases = {
        {4, true, true, R::TopRule::BOUNCE_BACK}, {2, true, true, R::TopRule::BOUNCE_BACK},
        {1, true, true, R::TopRule::FLY_OFF},     {0, true, true, R::TopRule::FLY_OFF},
        {-3, true, true, R::TopRule::FLY_OFF},    {4, true, false, R::TopRule::NONE},
        {4, false, true, R::TopRule::NONE},       {1, false, false, R::TopRule::NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::TopOfView(c.left, c.above, c.up), c.want) << c.left << " " << c.above << " " << c.up;
}

TEST(HiveProjectileRulesTest, TheTrailHasDustForTwentyNineStepsAndSmokeEveryThird)
{
    int dust = 0, smoke = 0;
    for (int t = 1; t <= 60; ++t) {
        const R::TrailPuffs p = R::Trail(t);
        dust += p.dust;
        smoke += p.smoke;
        // Smoke depends on the step's number alone and goes on after the dust has stopped: 60
        // steps give 60 / 3 = 20 puffs.
        EXPECT_EQ(p.smoke, t % 3 == 0) << t;
    }
    EXPECT_EQ(dust, 29);
    EXPECT_TRUE(R::Trail(29).dust);
    EXPECT_FALSE(R::Trail(30).dust);
    EXPECT_EQ(smoke, 20);
}

TEST(HiveProjectileRulesTest, ALanternSettlesOnTheEightUnitRowHalvesAwayFromZero)
{
    // The rows lie 8 apart and pass through 15, so the result is 15 + 8 * round((y - 15) / 8). For
    // 31.9 that is 16.9 / 8 = 2.11, rounded to 2, which gives 31. For 19 it is exactly 0.5, which
    // goes up to 1 and gives 23. For -101 it is -14.5, which goes to -15 and gives -105.
    const std::vector<std::pair<float, float>> cases = {
        {31.9f, 31.0f}, {19.0f, 23.0f}, {15.0f, 15.0f}, {18.9f, 15.0f},
        {11.0f, 7.0f},  // -4 / 8 is a half below zero: away from zero, down
        {-100.0f, -97.0f}, {-101.0f, -105.0f},
    };
    for (const auto& [y, want] : cases) EXPECT_FLOAT_EQ(R::LanternGroundY(y), want) << y;
}

TEST(HiveProjectileRulesTest, NineteenLanternsDrawFromMinusThreeToMinusTwentyAndRoundAgain)
{
    int mod = 0;
    std::vector<int> orders;
    // The counter is passed by reference and carries the place in the row from call to call. From
    // -3 down to -20 there are 18 orders, so the nineteenth call is the first to come round.
    for (int i = 0; i < 19; ++i) orders.push_back(R::NextLanternOrder(mod, -20, -3));
    for (int i = 0; i < 18; ++i) EXPECT_EQ(orders[static_cast<size_t>(i)], -3 - i);
    EXPECT_EQ(orders[18], -3);
}

// The helpers build ball, camera and lantern from bare components and set the pointers between
// them by hand. There is no gravity and there are no colliders, so speeds stay as Init set them,
// and contacts, hits and landings happen only when a test calls for them.
class HiveProjectilesSceneTest : public engine::test::WorldTest {
protected:
    HKReboundBall& Ball(engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject("ball");
        o.SetPosition(at);
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        RemoveOutOfScreen& remove = o.AddComponent<RemoveOutOfScreen>();
        HKReboundBall& ball = o.AddComponent<HKReboundBall>();
        ball.m_Body = &body;
        ball.m_RemoveScreen = &remove;
        return ball;
    }
    CameraController& Camera(float y, float halfHeight)
    {
        engine::SceneObject& o = world.CreateObject("camera");
        o.SetPosition(engine::Vec3{0.0f, y, -10.0f});
        CameraController& camera = o.AddComponent<CameraController>();
        // HEIGHT is half the view's height, so the top edge lies at the camera's y plus this
        // value.
        camera.HEIGHT = halfHeight;
        return camera;
    }
    ExplodingLantern& Lantern(engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject("lantern");
        o.SetPosition(at);
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        GroundDetection& ground = o.AddComponent<GroundDetection>();
        // With its own update off, the detection keeps the two flags that Ground writes instead of
        // looking for a floor that isn't there.
        ground.m_AutoUpdate = false;
        ExplodingLantern& lantern = o.AddComponent<ExplodingLantern>();
        lantern.m_Body = &body;
        lantern.m_GroundDetection = &ground;
        return lantern;
    }
    // A landing is the change from not grounded to grounded, so a test sets both the present flag
    // and the one from the step before.
    static void Ground(ExplodingLantern& l, bool now, bool before)
    {
        l.m_GroundDetection->m_Grounded = now;
        l.m_GroundDetection->m_Grounded_last = before;
    }
};

TEST_F(HiveProjectilesSceneTest, AThrowFliesStraightForAFifthOfASecondThenPhysicsTakesIt)
{
    HKReboundBall& ball = Ball({0.0f, 0.0f, 0.0f});
    StepFixed();
    ball.Init(1, -1, 210.0f, 4);
    const engine::Vec2 v = ball.m_Body->Velocity();
    // The speed applies along the diagonal, not to each axis: 210 / 1.414 gives about 148.5 for x
    // and as much downwards for y.
    EXPECT_NEAR(v.x, 210.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(v.y, -210.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_TRUE(ball.m_Body->IsKinematic());
    EXPECT_FALSE(ball.m_RemoveScreen->IsEnabled());
    EXPECT_EQ(ball.m_BouncesLeft, 4);
    // Three steps are still within the straight flight and 33 are past it. The timer keeps
    // counting after physics has taken over, so it reads 33 at the end.
    StepFixed(3);
    EXPECT_TRUE(ball.m_Body->IsKinematic());
    StepFixed(30);
    EXPECT_FALSE(ball.m_Body->IsKinematic());
    EXPECT_EQ(ball.m_Timer, 33);

    // A straight up-or-down throw with no direction at all stands still.
    HKReboundBall& still = Ball({50.0f, 0.0f, 0.0f});
    // A direction of (0, 0) has no length to divide by; the result must be zero speed and not NaN.
    still.Init(0, 0, 130.0f, 4);
    EXPECT_FLOAT_EQ(still.m_Body->Velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(still.m_Body->Velocity().y, 0.0f);
}

TEST_F(HiveProjectilesSceneTest, ContactsSpendTheBudgetSwitchOnRemovalAndBurstAtTheFourteenth)
{
    HKReboundBall& ball = Ball({0.0f, 0.0f, 0.0f});
    ball.Init(1, 1, 145.0f, 4);
    for (int contact = 1; contact <= 13; ++contact) {
        ball.DamageBall();
        // No step runs between the contacts, so each one is seen to set the flash back to its full
        // 2.
        EXPECT_EQ(ball.m_FlashTimer, 2);
        EXPECT_EQ(ball.m_RemoveScreen->IsEnabled(), contact >= 4) << contact;
        EXPECT_FALSE(ball.Removed()) << contact;
    }
    ball.DamageBall();
    EXPECT_TRUE(ball.Removed());
}

TEST_F(HiveProjectilesSceneTest, ABallLyingOnTheFloorSpendsItsBouncesStepByStep)
{
    HKReboundBall::RegisterTemplates();
    engine::SceneObject& floor = world.CreateObject("floor");
    floor.SetPosition(engine::Vec3{0.0f, -8.0f, 0.0f});
    floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    floor.AddComponent<engine::BoxCollider>().SetSize({400.0f, 16.0f});
    engine::SceneObject& object = engine::Templates::Instantiate(HKReboundBall::kTemplate, {0.0f, 6.0f, 0.0f});
    HKReboundBall& ball = *object.GetComponent<HKReboundBall>();
    // The ball is destroyed inside the loop below, after which the plain reference may not be
    // used. The handle then gives null, which is also what ends the loop.
    engine::Handle<HKReboundBall> alive(&ball);
    // Made to lie still: it falls, does not bounce and keeps touching the floor.
    ball.m_Body->SetGravityScale(40.0f);
    // Each solid collider gets a material of its own without friction or bounce, and the shared
    // one isn't changed. Triggers are left out, as they don't push back.
    for (engine::Collider* c : object.GetComponents<engine::Collider>())
        if (!c->IsTrigger()) c->SetSharedMaterial(std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{0.0f, 0.0f}));
    ball.Init(0, 0, 0.0f, 4);
    int steps = 0;
    for (; steps < 200 && alive.Get(); ++steps) StepFixed();
    EXPECT_EQ(alive.Get(), nullptr) << "the fourteenth step of contact bursts it";
    // Fourteen contacts at one a step can't take fewer than 14 steps. The upper limit of 60 leaves
    // room for the straight flight and the fall before the first contact.
    EXPECT_GE(steps, 14) << "one bounce spent per step of contact";
    EXPECT_LT(steps, 60);
}

TEST_F(HiveProjectilesSceneTest, AboveTheViewTwoLeftBouncesBackOneLeftFliesOff)
{
    Camera(0.0f, 100.0f);
    // The view ends at y 100, so a ball at 120 thrown upwards meets both conditions of the top
    // rule on its first step.
    HKReboundBall& bouncer = Ball({0.0f, 120.0f, 0.0f});
    bouncer.Init(1, 1, 145.0f, 2);
    bouncer.FixedStep();
    EXPECT_EQ(bouncer.m_BouncesLeft, 1);
    EXPECT_LT(bouncer.m_Body->Velocity().y, 0.0f);

    HKReboundBall& leaver = Ball({40.0f, 120.0f, 0.0f});
    leaver.Init(1, 1, 145.0f, 1);
    leaver.FixedStep();
    EXPECT_EQ(leaver.m_BouncesLeft, 1);
    EXPECT_GT(leaver.m_Body->Velocity().y, 0.0f);
    // One bounce is still left, so it isn't the bounce count that switches the removal on here but
    // the top rule itself; without it the ball would fly on for good.
    EXPECT_TRUE(leaver.m_RemoveScreen->IsEnabled());
}

TEST_F(HiveProjectilesSceneTest, OnlyAHerosHitBurstsTheBall)
{
    HKReboundBall& ball = Ball({0.0f, 0.0f, 0.0f});
    ball.Init(-1, 1, 130.0f, 4);
    // Empty hit data names no hero as its source, and such a hit leaves the ball alone.
    ball.OnPlayerHit(Destructible::HitData{});
    EXPECT_FALSE(ball.Removed());
    ball.Remove();
    EXPECT_TRUE(ball.Removed());
}

TEST_F(HiveProjectilesSceneTest, ADroppedLanternFallsStraightSettlesOnTheRowAndBurns)
{
    // The counter is static and shared by all lanterns, so it is set to 0 to make the -1 below
    // independent of earlier tests.
    ExplodingLantern::m_LastOrderMod = 0;
    ExplodingLantern& lantern = Lantern({40.0f, 31.9f, 0.0f});
    // A drop takes no notice of the empty speed passed in: it falls at kDropSpeed with x frozen.
    // The false in front mirrors the sprite, hence the scale of -1.
    lantern.Init(false, nullptr, ExplodingLantern::MOVEMENT_TYPE::DROP, {});
    EXPECT_FLOAT_EQ(lantern.m_Body->Velocity().y, ExplodingLantern::kDropSpeed);
    EXPECT_TRUE(engine::HasFlag(lantern.m_Body->Constraints(), engine::RigidbodyConstraints::FREEZE_POSITION_X));
    EXPECT_FLOAT_EQ(lantern.GetObject().LocalScale().x, -1.0f);
    EXPECT_EQ(ExplodingLantern::m_LastOrderMod, -1);

    Ground(lantern, false, false);
    lantern.FixedStep();
    EXPECT_FALSE(lantern.Burning());
    Ground(lantern, true, false);
    lantern.FixedStep();
    EXPECT_TRUE(lantern.Burning());
    EXPECT_FLOAT_EQ(lantern.GetObject().Position().y, 31.0f);
    // The switch to a kinematic body is checked only after a physics step, while the snap to the
    // row has already been seen before it.
    StepFixed();
    EXPECT_TRUE(lantern.m_Body->IsKinematic());
    // A second landing while it burns does not move it again.
    lantern.GetObject().SetPosition(engine::Vec3{40.0f, 19.0f, 0.0f});
    Ground(lantern, true, false);
    lantern.FixedStep();
    // From 19 a second snap would go to 23, so an unchanged height shows that there was none.
    EXPECT_FLOAT_EQ(lantern.GetObject().Position().y, 19.0f);
}

TEST_F(HiveProjectilesSceneTest, ALanternTouchedInTheAirBurnsWhereItIsAndNeverSnaps)
{
    // The row nearest to 60.3 is 63, so a snap after the touch would show up as a jump.
    ExplodingLantern& lantern = Lantern({40.0f, 60.3f, 0.0f});
    // Unlike a drop, an arc starts with exactly the speed passed in.
    lantern.Init(true, nullptr, ExplodingLantern::MOVEMENT_TYPE::ARC, {30.0f, 50.0f});
    EXPECT_FLOAT_EQ(lantern.m_Body->Velocity().x, 30.0f);
    EXPECT_FLOAT_EQ(lantern.m_Body->Velocity().y, 50.0f);
    lantern.OnHitPlayer();
    EXPECT_TRUE(lantern.Burning());
    StepFixed();
    EXPECT_TRUE(lantern.m_Body->IsKinematic());
    EXPECT_FLOAT_EQ(lantern.m_Body->Velocity().y, 0.0f);
    const float y = lantern.GetObject().Position().y;
    Ground(lantern, true, false);
    lantern.FixedStep();
    EXPECT_FLOAT_EQ(lantern.GetObject().Position().y, y);
}

TEST_F(HiveProjectilesSceneTest, ABurntOutLanternStopsHurtingAndGoes)
{
    ExplodingLantern::RegisterTemplates();
    for (bool inTheAir : {true, false}) {
        SCOPED_TRACE(inTheAir ? "set off by a touch in the air" : "landed");
        engine::SceneObject& object = engine::Templates::Instantiate(ExplodingLantern::kTemplate, {40.0f, 60.0f, 0.0f});
        ExplodingLantern& lantern = *object.GetComponent<ExplodingLantern>();
        engine::Handle<ExplodingLantern> alive(&lantern);
        engine::SceneObject* touch = object.FindChild("touch");
        engine::SceneObject* blast = object.FindChild("explosion");
        ASSERT_NE(touch, nullptr);
        ASSERT_NE(blast, nullptr);
        lantern.Init(true, nullptr, ExplodingLantern::MOVEMENT_TYPE::DROP, {});
        // The template comes with a detection that updates itself and would overwrite the flags
        // set by Ground, so that is turned off here.
        lantern.m_GroundDetection->m_AutoUpdate = false;
        if (inTheAir) {
            lantern.OnHitPlayer();
        } else {
            Ground(lantern, true, false);
            lantern.FixedStep();
        }
        StepFixed();
        EXPECT_TRUE(touch->ActiveSelf());
        EXPECT_TRUE(blast->ActiveSelf()) << "burning";
        // Rounded rather than cut off, because the division can come out just under a whole number
        // and lose a step.
        const int burnSteps = static_cast<int>(std::lround(ExplodingLantern::kFlameSeconds / engine::Time::FixedDeltaTime()));
        // Starts at 1 for the step already taken above.
        int steps = 1;
        // The limit of twice the burning time ends the loop even if the lantern never goes out;
        // the check on the step count then fails.
        for (; steps < 2 * burnSteps && !lantern.Out(); ++steps) {
            EXPECT_TRUE(blast->ActiveSelf()) << "still burning at step " << steps;
            StepFixed();
        }
        EXPECT_NEAR(steps, burnSteps, 2) << "out after its three seconds";
        // Fatal, because touch and blast belong to the lantern and can't be read once it is
        // destroyed.
        ASSERT_NE(alive.Get(), nullptr) << "the burnt-out lantern shows its flameout first";
        EXPECT_FALSE(touch->ActiveSelf()) << "a burnt-out lantern no longer hurts on contact";
        EXPECT_FALSE(blast->ActiveSelf()) << "nor does its explosion";
        // The flameout lasts at most kOutStepsMax steps, and the extra one lets the removal take
        // effect.
        StepFixed(ExplodingLantern::kOutStepsMax + 1);
        EXPECT_EQ(alive.Get(), nullptr) << "and then it is gone";
    }
}

TEST_F(HiveProjectilesSceneTest, BothTemplatesBuildFromTheirNames)
{
    HKReboundBall::RegisterTemplates();
    ExplodingLantern::RegisterTemplates();
    engine::SceneObject* ball = engine::Templates::TryInstantiate(HKReboundBall::kTemplate);
    // Fatal, as the pointer is followed on the next line.
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->GetComponent<HKReboundBall>(), nullptr);
    engine::SceneObject* lantern = engine::Templates::TryInstantiate(ExplodingLantern::kTemplate);
    ASSERT_NE(lantern, nullptr);
    EXPECT_NE(lantern->GetComponent<ExplodingLantern>(), nullptr);
}

} // namespace
