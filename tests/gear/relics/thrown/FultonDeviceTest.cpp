/*
 * Fires projectiles in a headless world and passes them a stub enemy by calling OnHitEnemy
 * directly, so no physical contact has to be staged. A hit on a liftable stub makes a separate
 * lift object appear, which the tests look up in the world and follow as it rises. Time moves on
 * only through Steps, and a fixed camera supplies the view edges that decide when projectiles and
 * lifts are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/framework/ILiftableByFultonDevice.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/relics/thrown/FultonDevice.hpp"

namespace {
// Stands in for an enemy: tests set its fields before the hit, then read back what the hit did to
// it.
class FultonTestLiftable : public ILiftableByFultonDevice {
public:
    bool liftable = true;
    bool right = true;
    // A counter rather than a flag, so a second removal from the same hit would fail the check for
    // exactly 1.
    int removed = 0;
    engine::Vec2 at{40.0f, -20.0f};
    bool IsLiftableByFultonDevice() const override { return liftable; }
    void FultonDeviceRemove() override { ++removed; }
    Animated::ANIMATION GetFultonDeviceAnimation() const override
    {
        Animated::ANIMATION pose;
        pose.fps = 7.0f;
        pose.loop = false;
        pose.sprites = {engine::SpriteLibrary::Get("fulton test pose 0"), engine::SpriteLibrary::Get("fulton test pose 1")};
        return pose;
    }
    engine::Vec2 GetFultonLiftPosition() const override { return at; }
    bool GetFultonLiftGoingRight() const override { return right; }
    float GetFultonLiftDistanceToBottom() const override { return 10.0f; }
};

// A still view 200 x 160 around the origin.
class FultonDeviceTest : public ::testing::Test {
protected:
    engine::test::HeadlessWorld env;
    CameraController* camera = nullptr;

    void SetUp() override
    {
        // Has to come before any Fire, which spawns by template name.
        FultonDeviceProjectile::RegisterTemplates();
        engine::SceneObject& o = env.GetWorld().CreateObject("Main Camera");
        o.AddComponent<engine::Camera>();
        camera = &o.AddComponent<CameraController>();
        // With the controller disabled, the view stays where it is put below.
        camera->SetEnabled(false);
        o.SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        // Half extents: the view runs from -100 to 100 in x and from -80 to 80 in y.
        camera->WIDTH = 100.0f;
        camera->HEIGHT = 80.0f;
    }
    // Each frame is 0.02 seconds, so 50 steps make one second.
    void Steps(int n) { env.RunFrames(n, 0.02); }
    FultonDeviceProjectile& Fire(bool right, engine::Vec2 at = {})
    {
        engine::SceneObject* object = FultonDeviceProjectile::Spawn(FultonDeviceProjectile::kTemplateName, right, at);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<FultonDeviceProjectile>();
    }
    FultonDeviceLift* Lift()
    {
        for (FultonDeviceLift* lift : env.GetWorld().FindComponents<FultonDeviceLift>(false)) {
            // A lift already marked destroyed is skipped, so a leftover is not mistaken for the
            // current one.
            if (!lift->GetObject().IsDestroyed()) return lift;
        }
        return nullptr;
    }
};
} // namespace

// A non-liftable enemy is left alone and the projectile flies on at 100 units a second.
TEST_F(FultonDeviceTest, ANonLiftableEnemyIsUntouched)
{
    FultonDeviceProjectile& projectile = Fire(false);
    EXPECT_FLOAT_EQ(projectile.body->Velocity().x, -FultonDeviceProjectile::kSpeed);
    FultonTestLiftable enemy;
    enemy.liftable = false;
    projectile.OnHitEnemy(enemy);
    EXPECT_EQ(enemy.removed, 0);
    EXPECT_FALSE(projectile.Done());
    EXPECT_EQ(Lift(), nullptr);
    Steps(5);
    // 5 steps of 0.02 s at 100 units a second give 10 units to the left; the tolerance allows for
    // one 2-unit step more or less.
    EXPECT_NEAR(projectile.GetObject().Position().x, -10.0f, 2.5f);
}

// A liftable enemy leaves play; the lift shows its pose at its place, mirrored when it faces left.
TEST_F(FultonDeviceTest, ALiftCarriesThePoseAndIsMirroredForALeftFacingEnemy)
{
    struct Case {
        bool right;
        float scaleX;
    };
    for (const Case& c : {Case{true, 1.0f}, Case{false, -1.0f}}) {
        FultonDeviceProjectile& projectile = Fire(true);
        // The handle can still be tested after the object is gone, which the plain reference
        // cannot.
        engine::Handle<engine::SceneObject> shot(&projectile.GetObject());
        FultonTestLiftable enemy;
        enemy.right = c.right;
        projectile.OnHitEnemy(enemy);
        EXPECT_EQ(enemy.removed, 1);
        FultonDeviceLift* lift = Lift();
        ASSERT_NE(lift, nullptr);
        EXPECT_EQ(lift->GetObject().Position(), engine::Vec3(40.0f, -20.0f, 0.0f));
        EXPECT_FLOAT_EQ(lift->m_SpriteObject->LocalScale().x, c.scaleX);
        const Animated::ANIMATION* pose = lift->m_Animated->GetAnimation("lifted");
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(pose->sprites.size(), 2u);
        EXPECT_FLOAT_EQ(pose->fps, 7.0f);
        EXPECT_FALSE(pose->loop);
        EXPECT_FLOAT_EQ(lift->distanceToBottom, 10.0f);
        Steps(1);
        EXPECT_TRUE(!shot || shot->IsDestroyed());
        // Clears this case's lift, so that Lift() in the next case finds the new one.
        engine::Destroy(&lift->GetObject());
        Steps(1);
    }
}

// The lift starts at 16 units a second and speeds up with the fourth power of its time; it sways
// sideways within its growing amplitude and goes once it is 16 above the view's top.
TEST_F(FultonDeviceTest, TheLiftRisesAtSixteenThenSpeedsUpWithTheFourthPowerOfTime)
{
    FultonDeviceProjectile& projectile = Fire(true);
    FultonTestLiftable enemy;
    enemy.at = {0.0f, 0.0f};
    projectile.OnHitEnemy(enemy);
    FultonDeviceLift* lift = Lift();
    ASSERT_NE(lift, nullptr);
    engine::Handle<engine::SceneObject> object(&lift->GetObject());
    Steps(1);
    // The speed gained in the first step is about 0.09 * 0.014^4, far below the tolerance, so 16
    // alone gives the expected height.
    EXPECT_NEAR(lift->GetObject().Position().y, 16.0f * 0.02f, 1e-4f);
    EXPECT_LE(std::abs(lift->GetObject().Position().x), 0.3f + 1e-4f);
    // Speed after 1 and 2 seconds: 16 + 0.09 * sum of (0.7 t)^4 over the steps.
    const auto expected = [](int steps) {
        // Adds the gain step by step, as a closed integral would miss the 1e-3 tolerance: about
        // 16.23 after 50 steps and 23.09 after 100.
        double speed = 16.0;
        for (int i = 1; i <= steps; ++i) speed += 0.09 * std::pow(0.7 * 0.02 * i, 4.0);
        return speed;
    };
    // With the single step above, this makes 50.
    Steps(49);
    EXPECT_NEAR(lift->curSpeedY, expected(50), 1e-3);
    Steps(50);
    EXPECT_NEAR(lift->curSpeedY, expected(100), 1e-3);
    // The second second gains about 6.86 against 0.23 in the first, some 30 times as much; a gain
    // linear in time would give only about 3 times.
    EXPECT_GT(lift->curSpeedY - expected(50), 10.0 * (expected(50) - 16.0));   // t^4, not linear
    EXPECT_GT(lift->curAmplitude, 0.3f);
    int steps = 0;
    // The step limit ends the test with a failure below if the lift never leaves.
    while (object && !object->IsDestroyed() && steps < 2000) {
        const float y = object->Position().y;
        Steps(1);
        ++steps;
        // The lift's bottom is 10 below its position, so one that survives a step must have
        // started it no higher than y = 106.
        if (object && !object->IsDestroyed()) { EXPECT_LE(y - 10.0f, 80.0f + 16.0f); }
    }
    EXPECT_TRUE(!object || object->IsDestroyed());
}

// A miss is destroyed once 100 units outside the view; one fired well off screen goes at once.
TEST_F(FultonDeviceTest, AMissIsDestroyedWellOutsideTheView)
{
    FultonDeviceProjectile& projectile = Fire(true, {90.0f, 0.0f});
    engine::Handle<engine::SceneObject> shot(&projectile.GetObject());
    // From 90 it reaches about 190, still short of the limit at 100 + 100 = 200.
    Steps(50);   // 100 units on: just past the view's edge
    EXPECT_TRUE(shot && !shot->IsDestroyed());
    // Another 120 units would take it to about 310, well beyond that limit.
    Steps(60);
    EXPECT_TRUE(!shot || shot->IsDestroyed());
    FultonDeviceProjectile& far = Fire(true, {400.0f, 0.0f});
    // No step has run since the spawn, so the projectile must already be done when Fire returns.
    EXPECT_TRUE(far.Done());
}
