// The black zirove's bob (settling at rest, restarting off rest), wall slide and timed tint, and
// the reading of its tuning asset (the shipped one, a missing curve, too few phase proportions).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bosses/black_zirove/BlackZiroveBossValues.hpp"
#include "bosses/black_zirove/BlackZiroveMotions.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

// Drives the motion classes by hand, one OnFixedUpdate a step, and reads the result off a pivot's
// height, a body's velocity or a sprite's material. The bob moves its pivot directly, so its tests
// run no physics. The wall slide steers a body through its velocity, so StepFixed has to move the
// body before the next update can see a longer slide. The tinter asks a callback whether the hit
// flash shows. The last two tests read tuning values with a log capture in place, so that errors
// logged on the way can be checked.
constexpr float kPi = std::numbers::pi_v<float>;

class BlackZiroveMotionsTest : public engine::test::WorldTest {};

TEST_F(BlackZiroveMotionsTest, BobStartsFromRestAndAlwaysSettlesOnAMultipleOfPi)
{
    engine::SceneObject& pivot = world.CreateObject("bob pivot");
    BobMotion bob(&pivot, 5.0f, 4.9f, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), true);
    bob.SetBobbing(true, true);
    // The pivot is at rest height at every multiple of pi, so starting at pi instead of 0 causes
    // no jump and only swaps which half of the wave comes first.
    EXPECT_FLOAT_EQ(bob.Phase(), kPi);   // from rest, forced down first
    // Stopping at each phase of the wave: the rest point is the next multiple of pi, or the one after
    // when less than a quarter wave is left.
    for (int steps : {3, 10, 14, 25}) {
        BobMotion b(&pivot, 5.0f, 4.9f, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), false);
        // The four bobs share this pivot, so it goes back to the origin before each one starts and
        // no offset carries over from the case before.
        pivot.SetLocalPosition(engine::Vec3{});
        b.SetBobbing(true, false);
        for (int i = 0; i < steps; ++i) b.OnFixedUpdate();
        const float phase = b.Phase();
        b.SetBobbing(false, false);
        // Phase 1.0 rounds up to pi (3.14) and is below pi/2 (1.57), so the stop stays at pi.
        // Phase 2.5 also rounds up to pi but is past 1.57, so the stop moves on to 2 pi (6.28).
        float expected = std::ceil(phase / kPi) * kPi;
        if (phase > expected - kPi * 0.5f) expected += kPi;
        EXPECT_FLOAT_EQ(b.NextStopTime(), expected) << steps;
        // Far more steps than the stop needs: the phase has to end exactly on the stop point and
        // hold there, not run past it.
        for (int i = 0; i < 400; ++i) b.OnFixedUpdate();
        EXPECT_FLOAT_EQ(b.Phase(), expected) << steps;
        EXPECT_NEAR(pivot.LocalPosition().y, 0.0f, 1e-4f) << steps;
    }
}

TEST_F(BlackZiroveMotionsTest, BobRestartedOffRestKeepsPhaseAndAmplitude)
{
    engine::SceneObject& pivot = world.CreateObject("bob pivot");
    BobMotion bob(&pivot, 5.0f, 4.9f, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), true);
    bob.SetBobbing(true, false);
    for (int i = 0; i < 5; ++i) bob.OnFixedUpdate();
    bob.SetBobbing(false, false);
    bob.OnFixedUpdate();
    // The rest of the test means something only if the stop is still under way here. At rest
    // height, the forced-down restart would set the phase to pi, as in the test above.
    ASSERT_GT(std::fabs(pivot.LocalPosition().y), 0.01f);
    const float phase = bob.Phase();
    const float amplitude = bob.Amplitude();
    bob.SetBobbing(true, true);
    EXPECT_FLOAT_EQ(bob.Phase(), phase);
    EXPECT_FLOAT_EQ(bob.Amplitude(), amplitude);
    // A negative stop time means that no stop is pending, so the restart has cancelled the one
    // asked for before.
    EXPECT_LT(bob.NextStopTime(), 0.0f);
}

TEST_F(BlackZiroveMotionsTest, WallSlideEasesFrom200To20AndStops50Below)
{
    BlackZiroveBossValues values;
    engine::SceneObject& o = world.CreateObject("boss");
    o.SetPosition(engine::Vec3{100.0f, 300.0f, 0.0f});
    auto& body = o.AddComponent<engine::Rigidbody>();
    // Without gravity the body's speed is just what the slide gives it, so the exact comparisons
    // below hold.
    body.SetGravityScale(0.0f);
    WallClingMotion cling(&body, &values);
    cling.SetWallClinging(true);
    EXPECT_FLOAT_EQ(body.Velocity().y, -200.0f);
    cling.OnFixedUpdate();
    EXPECT_FLOAT_EQ(body.Velocity().y, -195.0f);   // loses 5 a step toward 20
    for (int i = 0; i < 100 && !cling.IsFinished(); ++i) {
        StepFixed();
        cling.OnFixedUpdate();
        // The lowest speed of 20 holds only while the slide runs; the step that finishes it brings
        // the speed to 0, which would fail this check.
        if (!cling.IsFinished()) {
            EXPECT_LE(body.Velocity().y, -20.0f + 1e-3f);
        }
        EXPECT_GE(cling.GetProportionSlid(), 0.0f);
        EXPECT_LE(cling.GetProportionSlid(), 1.0f);
    }
    // One more step after the finish shows that the body stays put: 300 - 50 = 250, with no speed
    // left over.
    StepFixed();
    cling.OnFixedUpdate();
    EXPECT_TRUE(cling.IsFinished());
    EXPECT_FLOAT_EQ(body.Position().y, 250.0f);
    EXPECT_FLOAT_EQ(body.Velocity().y, 0.0f);
    // A second switch-on while clinging does not restart the slide.
    cling.SetWallClinging(true);
    EXPECT_FLOAT_EQ(cling.GetDistanceSlid(), 50.0f);
}

TEST_F(BlackZiroveMotionsTest, WallSlideGoesConstantPastTheGivenDistance)
{
    BlackZiroveBossValues values;
    engine::SceneObject& o = world.CreateObject("boss");
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    WallClingMotion cling(&body, &values);
    cling.SetWallClinging(true);
    // Given after the switch-on, so it has to take effect on a slide already under way.
    cling.SetConstantSpeedAfterDistance(10.0f);
    for (int i = 0; i < 2; ++i) {
        StepFixed();
        cling.OnFixedUpdate();
    }
    // At no more than 200 a second, two steps of 0.02 s cover at most 8, which is short of the 10.
    ASSERT_LT(cling.GetDistanceSlid(), 10.0f);
    EXPECT_LT(body.Velocity().y, -100.0f);   // still the fast start
    for (int i = 0; i < 3; ++i) {
        StepFixed();
        cling.OnFixedUpdate();
    }
    ASSERT_GT(cling.GetDistanceSlid(), 14.0f);
    // The speed drops straight to 20. Easing by 5 a step would still leave it near 175 after five
    // updates.
    EXPECT_FLOAT_EQ(body.Velocity().y, -20.0f);
}

TEST_F(BlackZiroveMotionsTest, TintSetDuringTheHitFlashWaitsAndResetsToWhite)
{
    engine::SceneObject& o = world.CreateObject("body");
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    bool flashing = true;
    // The callback reads the local flag by reference, so the test switches the hit flash on and
    // off between updates. The null entry beside the sprite has to be tolerated.
    BlackZiroveTinter tinter({&sprite, nullptr}, [&flashing] { return flashing; });
    tinter.SetTint({1.0f, 0.0f, 0.0f, 1.0f}, 0.8f, 0.1f);
    tinter.OnFixedUpdate();
    EXPECT_FLOAT_EQ(sprite.GetMaterial()->GetFloat("_Intensity"), 0.0f);
    flashing = false;
    tinter.OnFixedUpdate();
    EXPECT_FLOAT_EQ(sprite.GetMaterial()->GetFloat("_Intensity"), 0.8f);
    // Green tells the two colours apart: 0 in the red tint, 1 once the colour is white again.
    EXPECT_FLOAT_EQ(sprite.GetMaterial()->GetColor("_Color").g, 0.0f);
    // The tint lasts 0.1 s, which is five steps of 0.02 s, so these updates use it up.
    for (int i = 0; i < 5; ++i) tinter.OnFixedUpdate();
    EXPECT_FLOAT_EQ(sprite.GetMaterial()->GetFloat("_Intensity"), 0.0f);
    EXPECT_FLOAT_EQ(sprite.GetMaterial()->GetColor("_Color").g, 1.0f);
}

TEST(BlackZiroveBossValuesTest, ShippedAssetHasEveryCurveAndTwoPhases)
{
    engine::LogCapture log;
    const BlackZiroveBossValues& v = BlackZiroveBossValues::Shipped();
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
    EXPECT_TRUE(v.entranceMovementCurve && v.moveToIdleMovement && v.swoopMovement && v.vazoviDropMovement);
    EXPECT_TRUE(v.PhaseProportion(2) && v.PhaseProportion(3));
    EXPECT_TRUE(v.HasFireballDistances());
}

TEST(BlackZiroveBossValuesTest, BadAssetsAreLoggedByNameAndLeaveTheMoveOut)
{
    struct Case {
        const char* json;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"phaseHealthProportions": [0.5]})", "1 phase proportion"},
        {R"({"swoopMovement": {"x": [[0, 0], [1, 1]]}})", "curve \"swoopMovement\" has no x or y keys"},
        {R"({"moveToIdleMovement": {"x": [[0, 0]], "y": [[0, 0]]}})", "curve \"moveToIdleMovement\" has no event \"idle\""},
        {R"({"fireballDistances": [{"distances": []}]})", "wall cling is never ready"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // Each asset holds a single entry, so other errors may be logged beside the expected one;
        // Contains asks only that this one is among them, along with the name given to Read.
        const BlackZiroveBossValues v = BlackZiroveBossValues::Read(*engine::Value::Parse(c.json), "test values");
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.logged)) << c.json;
        EXPECT_TRUE(log.Contains("values \"test values\"")) << c.json;
    }
    const BlackZiroveBossValues one = BlackZiroveBossValues::Read(*engine::Value::Parse(R"({"phaseHealthProportions": [0.5]})"), "one");
    // The first proportion belongs to phase 2 and the second to phase 3. An entry the asset lacks
    // stays an empty optional, so callers have to test it before use.
    EXPECT_FLOAT_EQ(*one.PhaseProportion(2), 0.5f);
    EXPECT_FALSE(one.PhaseProportion(3).has_value());
    EXPECT_FALSE(one.swoopMovement.has_value());
}

} // namespace
