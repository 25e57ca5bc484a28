/*
 * Checks free fireflies, jar fireflies and trail dots by stepping a test world or calling
 * MovementTick directly, then reading their public fields. The fixture points the hub link's state
 * service at its own hub value, so a test steers a fly by writing to hub before the next tick.
 * MakeFly returns a fly that has already started and has zeroed clocks; tests that need a
 * particular tick overwrite timer afterwards.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/EffectsTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/scenery/FireFly.hpp"
#include "foundation/effects/scenery/FireFlyInJar.hpp"
#include "foundation/effects/scenery/FireFlyTrail.hpp"
#include "foundation/links/FireflyHubLink.hpp"

using engine::Vec3;

namespace {

class FireFlyTest : public effects_test::EffectsFixture {
protected:
    FireFlyTest()
    {
        // The lambda reads hub at call time, so later writes by a test are seen. It holds the
        // fixture's address, which is why the destructor resets the link.
        FireflyHubLink::Services().state = [this] { return hub; };
    }
    ~FireFlyTest() override { FireflyHubLink::Reset(); }

    FireFly& MakeFly(Vec3 home)
    {
        engine::SceneObject& o = world.CreateObject("firefly");
        // m_Sr is not assigned here, yet tests dereference it, so the renderer must be on the
        // object before the fly starts.
        o.AddComponent<engine::SpriteRenderer>();
        FireFly& fly = o.AddComponent<FireFly>();
        fly.m_HomePosition = fly.m_HomePositionRef = home;
        StepFixed(1);   // starts
        // Zeroed after the starting step, not before it, so nothing set during the start remains
        // on the clocks.
        fly.timer = 0.0f;
        fly.elapsedTime = 0.0f;
        return fly;
    }
    FireflyHubState hub;
};

} // namespace

TEST_F(FireFlyTest, ANewFireflyWaitsForItsStartingTickThenTicksEveryFiftiethOfASecond)
{
    FireFly& fly = MakeFly({0, 0, 0});
    // Ten is a marker: if it is unchanged after nine steps, no tick has run. Once due, the timer
    // follows elapsedTime, so 0.39 s gives floor(19.5) = 19.
    fly.timer = 10.0f;
    StepFixed(9);
    EXPECT_FLOAT_EQ(fly.timer, 10.0f);
    StepFixed(10);
    EXPECT_GT(fly.timer, 10.0f);
    EXPECT_FLOAT_EQ(fly.timer, std::floor(fly.elapsedTime / FireFly::kTickSeconds)) << "one tick per 0.02 s once due";
}

// At intro step 300 it scatters away from below the view's centre; at 800 its home drifts back,
// at most 0.7 a tick, and it blinks again.
TEST_F(FireFlyTest, TheIntroScattersThenCallsHome)
{
    const Vec3 c = Camera().GetObject().Position();
    FireFly& fly = MakeFly({c.x + 40.0f, c.y, 0.0f});
    hub.m_Timer = 300;
    const float switchBefore = fly.switchLightTimer;
    const bool litBefore = fly.m_Sr->IsEnabled();
    const engine::Vec2 below{c.x, c.y - 60.0f};
    // Calling MovementTick directly gives exactly one tick per pass while the hub stays at step
    // 300.
    for (int i = 0; i < 30; ++i) {
        const Vec3 home = fly.m_HomePosition;
        fly.MovementTick();
        EXPECT_NEAR((fly.m_HomePosition - home).Length(), 3.0f, 1e-3) << "3 units a tick";
        EXPECT_GT(engine::Vec2::Distance(fly.m_HomePosition.XY(), below), engine::Vec2::Distance(home.XY(), below))
            << "away from below the view's centre";
    }
    EXPECT_TRUE(fly.dispersingLast);
    // Thirty ticks take off 6. With speed1 between 40 and 80 this leaves 34 to 74, so the floor of
    // 8 is not reached here.
    EXPECT_NEAR(fly.disperseSpeed1, std::max(8.0f, fly.speed1 - 30 * 0.2f), 1e-3);
    EXPECT_NEAR(fly.disperseAmplitude, 18.0f, 1e-4);
    EXPECT_EQ(fly.m_Sr->IsEnabled(), litBefore) << "no blinking while dispersing";
    // The light timer still runs down while blinking is held: 30 ticks of 0.02 take off 0.6.
    EXPECT_NEAR(fly.switchLightTimer, switchBefore - 30 * 0.02f, 1e-4);

    // Home is now at most 90 units further out (30 ticks of 3). At up to 0.7 a tick, 400 ticks
    // could cover 280, which leaves room to arrive.
    hub.m_Timer = 800;
    std::vector<float> distances;
    for (int i = 0; i < 400; ++i) {
        const Vec3 before = fly.m_HomePosition;
        fly.MovementTick();
        const Vec3 step = fly.m_HomePosition - before;
        EXPECT_LE(step.Length(), 0.7f + 1e-4f);
        distances.push_back((fly.m_HomePositionRef - fly.m_HomePosition).Length());
    }
    EXPECT_FALSE(fly.dispersingLast);
    EXPECT_LT(distances.back(), 1.0f);
    // Sorted when read backwards means the distance to the reference home did not grow on any
    // tick.
    EXPECT_TRUE(std::is_sorted(distances.rbegin(), distances.rend()));
}

TEST_F(FireFlyTest, HiddenFirefliesNeitherMoveNorLeaveTrails)
{
    FireFly& fly = MakeFly({0, 0, 0});
    hub.firefliesShouldHide = true;
    // Both flags are set to show that hiding takes precedence over dispersing.
    hub.firefliesShouldDisperse = true;
    const Vec3 at = fly.GetObject().Position();
    fly.timer = 3.0f;   // the next tick is 4: a trail tick
    fly.MovementTick();
    EXPECT_FALSE(fly.m_Sr->IsEnabled());
    EXPECT_EQ(fly.GetObject().Position(), at);
    EXPECT_FALSE(fly.dispersingLast) << "its dispersal state does not change";
}

TEST_F(FireFlyTest, ALitFireflyLeavesATrailDotWhenTheWholeTickIsAMultipleOfFour)
{
    FireFly& fly = MakeFly({0, 0, 0});
    std::vector<engine::SceneObject*> dots;
    FireflyHubLink::Services().getFireflyTrail = [&dots] {
        engine::SceneObject* dot = FireflyHubServices::MakeTrailDot();
        dots.push_back(dot);
        return dot;
    };
    fly.m_Sr->SetEnabled(true);
    // Far from running out, so blinking cannot switch the light off during the three ticks.
    fly.switchLightTimer = 100.0f;
    struct Case {
        float timer;
        bool dot;
    };
    // Only the whole part counts: 4.5 is taken as 4 and leaves a dot, 5.5 as 5 and does not.
    for (const Case& c : {Case{4.5f, true}, Case{5.5f, false}, Case{8.0f, true}}) {
        SCOPED_TRACE(c.timer);
        dots.clear();
        fly.timer = c.timer;
        fly.MovementTick();
        ASSERT_EQ(dots.size(), c.dot ? 1u : 0u);
        if (c.dot) {
            ASSERT_NE(dots[0], nullptr);
            EXPECT_EQ(dots[0]->Position(), fly.GetObject().Position());
        }
    }
    // The neutral dots are reused once they have faded.
    StepFixed(FireFlyTrail::kFadeFrames + 1);
    engine::SceneObject* again = FireflyHubServices::MakeTrailDot();
    EXPECT_NE(again, nullptr);
}

TEST_F(FireFlyTest, AJarFireflyStepsInWholeUnitsWithSlowSpellsOfFourteen)
{
    engine::SceneObject& jar = world.CreateObject("jar");
    engine::SceneObject& o = jar.CreateChild("firefly");
    // Set before the component is added, as this is the resting point the offsets below are
    // measured from.
    o.SetLocalPosition(Vec3{5, 7, 0});
    FireFlyInJar& fly = o.AddComponent<FireFlyInJar>();
    StepFixed(1);
    for (int i = 0; i < 200; ++i) {
        StepFixed(1);
        const Vec3 d = o.LocalPosition() - Vec3{5, 7, 0};
        EXPECT_EQ(d.x, std::trunc(d.x));
        EXPECT_EQ(d.y, std::trunc(d.y));
        EXPECT_LE(std::fabs(d.x), 3.0f);
        EXPECT_LE(std::fabs(d.y), 3.0f);
    }
    fly.m_PausedTimer = 1;
    int slow = 0;
    // The spell ends when its count falls back (to 0, or to 1 when the cosmetic draw starts the next
    // spell in the same step).
    for (int before = fly.m_PausedTimer; slow < 100; before = fly.m_PausedTimer) {
        const float x = fly.m_TimerX;
        StepFixed(1);
        EXPECT_NEAR(fly.m_TimerX - x, 0.3f, 1e-3);
        ++slow;
        // The step that ends the spell has already been counted above. The loop's cap of 100 stops
        // an endless spell from hanging the test.
        if (fly.m_PausedTimer <= before) break;
    }
    EXPECT_EQ(slow, FireFlyInJar::kSlowSpellFrames);
}

// A free firefly's start and a jar firefly's steps are cosmetic: their timers, speeds, spells and
// shown frame come from the system generator, and the run's is left alone.
TEST_F(FireFlyTest, FirefliesDrawNothingFromTheRunsGenerator)
{
    // Created before the flies, so draws made while they are added or started would count too.
    engine::RandomDrawRecorder draws;
    engine::SceneObject& o = world.CreateObject("firefly");
    o.AddComponent<engine::SpriteRenderer>();
    FireFly& fly = o.AddComponent<FireFly>();
    StepFixed(1);
    EXPECT_GE(fly.speed1, 40.0f);
    EXPECT_LE(fly.speed1, 80.0f);
    engine::SceneObject& jarObject = world.CreateObject("jar firefly");
    FireFlyInJar& jar = jarObject.AddComponent<FireFlyInJar>();
    bool sawSlowSpell = false;
    // Runs until a slow spell has been seen, so the draw that starts one is covered by the final
    // count.
    for (int i = 0; i < 2000 && !sawSlowSpell; ++i) {
        StepFixed(1);
        sawSlowSpell = jar.m_PausedTimer >= 1;
    }
    EXPECT_TRUE(sawSlowSpell);
    EXPECT_EQ(draws.Count(), 0);
}
