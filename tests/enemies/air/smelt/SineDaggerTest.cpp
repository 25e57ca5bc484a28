/*
 * Steps real daggers, built from their own template, and checks their flight path, clips, pausing
 * and the debris left on breaking. Make instantiates the template and calls Init with the side;
 * the tests then overwrite the wave phase, centre height or destructible fields, so that one
 * further step has a result that can be worked out by hand. SetUp fixes the camera's size and
 * position, and with them the x at which a crossing ends. A step can destroy a dagger, so its end
 * is watched through handles, not references.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/smelt/SineDagger.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Reset.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Destructible.hpp"
#include "player/hero/Player.hpp"

namespace {
class SineDaggerTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        SineDagger::RegisterTemplate();
        // A disabled camera stays at x 160, which the exit distance worked out in the first test
        // depends on.
        camera.SetEnabled(false);
        stage.m_Camera = &camera;
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
    }
    // With left true the dagger enters from the left, keeps scale 1 and moves toward larger x;
    // with false it is mirrored and moves the other way. The returned reference is good only until
    // a step destroys the dagger.
    SineDagger& Make(engine::Vec3 at, bool left)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(SineDagger::kTemplate, at);
        SineDagger& dagger = *object.GetComponent<SineDagger>();
        dagger.Init(left);
        return dagger;
    }
};

TEST_F(SineDaggerTest, CrossesOnASinkingWaveAndIsGoneOncePastTheView)
{
    SineDagger& dagger = Make({-60.0f, 150.0f, 0.0f}, true);
    EXPECT_EQ(dagger.GetObject().LocalScale().x, 1.0f);
    EXPECT_EQ(dagger.GetObject().GetComponents<Reset>().size(), 1u) << "one Reset";
    // Setting the phase by hand makes every later height a plain formula: each step adds 0.04 to
    // it.
    const float phase = dagger.m_SinTimer = 1.0f;
    engine::Handle<engine::SceneObject> handle(&dagger.GetObject());
    StepFixed(1);
    ASSERT_FLOAT_EQ(dagger.m_HeightRef, 150.0f - 0.25f) << "the centre line starts at its height";
    EXPECT_FLOAT_EQ(dagger.GetObject().Position().x, -58.0f);
    // The height uses the centre line from before this step's sinking, so 150 appears here
    // although m_HeightRef is already 149.75. For the same reason the check after 100 steps
    // subtracts 0.25 only 99 times.
    EXPECT_NEAR(dagger.GetObject().Position().y, 150.0f + 40.0f * std::sin(phase + 0.04f), 1e-3f);
    StepFixed(99);
    EXPECT_FLOAT_EQ(dagger.GetObject().Position().x, -60.0f + 200.0f);
    EXPECT_NEAR(dagger.GetObject().Position().y, 150.0f - 0.25f * 99.0f + 40.0f * std::sin(phase + 4.0f), 1e-2f);

    // Moving right from x 140 at 2 a step, it leaves 200 + 35 past the camera's x 160 at x 395.
    int steps = 0;
    // The cap of 400 ends the loop if the dagger never leaves. From x 140, 127 steps reach 394,
    // still short of 395, and the 128th reaches 396.
    while (handle.Get() && steps < 400) {
        StepFixed(1);
        ++steps;
    }
    EXPECT_FALSE(handle.Get());
    EXPECT_EQ(steps, 128) << "gone on the step it reaches x 396";
}

TEST_F(SineDaggerTest, FromTheRightItFacesLeftAndHoldsWhileItsLevelIsOff)
{
    SineDagger& dagger = Make({300.0f, 150.0f, 0.0f}, false);
    EXPECT_EQ(dagger.GetObject().LocalScale().x, -1.0f);
    StepFixed(1);
    EXPECT_FLOAT_EQ(dagger.GetObject().Position().x, 298.0f);
    // The test drives Reset directly: after OnDeactivate five steps leave x at 298, and after
    // OnReactivate the next step moves the usual 2.
    dagger.GetObject().GetComponent<Reset>()->OnDeactivate();
    StepFixed(5);
    EXPECT_FLOAT_EQ(dagger.GetObject().Position().x, 298.0f);
    dagger.GetObject().GetComponent<Reset>()->OnReactivate(0);
    StepFixed(1);
    EXPECT_FLOAT_EQ(dagger.GetObject().Position().x, 296.0f);
}

TEST_F(SineDaggerTest, PlaysDownNearTheCrestOnTheWayUpAndWhileFalling)
{
    struct Case {
        float phase;   // before the step
        const char* clip;
    };
    // Rising below 0.75: up; rising above it: down; falling above -0.75: down; falling below: up.
    const Case cases[] = {{0.0f, "up"}, {1.0f, "down"}, {2.0f, "down"}, {4.0f, "up"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        SineDagger& dagger = Make({100.0f, 150.0f, 0.0f}, true);
        StepFixed(1);   // starts the wave
        dagger.m_SinTimer = c.phase;
        dagger.m_HeightRef = 150.0f;
        // Height, phase and centre line are set to agree, so the step under test continues one
        // smooth wave instead of jumping to it.
        dagger.GetObject().SetPosition(engine::Vec3{100.0f, 150.0f + 40.0f * std::sin(c.phase), 0.0f});
        StepFixed(1);
        EXPECT_EQ(dagger.m_Anim->GetCurrentAnimation(), c.clip);
        engine::Destroy(&dagger.GetObject());
        StepFixed(1);
    }
}
TEST_F(SineDaggerTest, BreakingThrowsTheBladeAwayFromASideHitAndDropsItGentlyOnADownThrust)
{
    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    heroObject.SetPosition(engine::Vec3{150.0f, 150.0f, 0.0f});
    struct Case {
        const char* name;
        float daggerX;
        bool withHero;
        bool downThrust;
        float low;
        float high;
    };
    // low and high bound the blade's x velocity. The hero stands at x 150, so a dagger at 100 has
    // him on its right and the blade must fly left, hence the negative range.
    const Case cases[] = {
        {"hero to the right", 100.0f, true, false, -120.0f, -100.0f},
        {"hero to the left", 200.0f, true, false, 100.0f, 120.0f},
        {"a down-thrust", 100.0f, true, true, -20.0f, 20.0f},
        {"no hero", 100.0f, false, false, -20.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SineDagger& dagger = Make({c.daggerX, 150.0f, 0.0f}, true);
        StepFixed(1);
        ASSERT_EQ(dagger.m_Debris.size(), 1u);
        // Both handles are taken before the break, because afterwards the dagger reference may no
        // longer be used.
        engine::Handle<engine::SceneObject> debris = dagger.m_Debris.front();
        engine::Handle<engine::SceneObject> self(&dagger.GetObject());
        ASSERT_TRUE(debris.Get());
        EXPECT_FALSE(debris.Get()->ActiveSelf());
        dagger.m_Destructible->m_Player = c.withHero ? &hero : nullptr;
        dagger.m_Destructible->m_DownThrustHit = c.downThrust;
        dagger.m_Destructible->m_HitEvent.Invoke();
        StepFixed(1);
        EXPECT_FALSE(self.Get()) << "the dagger is gone";
        ASSERT_TRUE(debris.Get()) << "its blade outlives it";
        EXPECT_TRUE(debris.Get()->ActiveSelf());
        // Without a parent the blade is not destroyed along with the dagger.
        EXPECT_EQ(debris.Get()->Parent(), nullptr);
        const engine::Vec2 v = debris.Get()->GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_GE(v.x, c.low);
        EXPECT_LE(v.x, c.high);
        StepFixed(100);
        EXPECT_FALSE(debris.Get()) << "the blade has a lifetime";
    }
}
} // namespace
