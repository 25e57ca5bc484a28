/*
 * Creates particle components in a test world, advances them by fixed steps and compares their
 * state with numbers worked out by hand. Where a component takes its settings on enabling, its
 * object is built inactive, wired up and then switched on. Switching an object off and on again
 * stands for pooling and shows what survives reuse and what is put back. Random behaviour is
 * pinned down by recording the draws or by bounding the gaps between events. The sorting-order
 * counter and the effect links outlive a single test, so the fixture resets them.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/EffectsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/particles/CursedSpikeParticleEffect.hpp"
#include "foundation/effects/particles/LavaSmokeGenerator.hpp"
#include "foundation/effects/particles/LavaSmokeParticle.hpp"
#include "foundation/effects/scenery/PotionTrail.hpp"
#include "foundation/effects/particles/SmokePlumeParticle.hpp"
#include "foundation/effects/particles/Spark.hpp"
#include "foundation/effects/particles/SteamParticle.hpp"
#include "foundation/effects/particles/TwinkleStars.hpp"
#include "foundation/links/EffectsLinks.hpp"

using engine::Vec3;

namespace {

// Wave amplitude gained per fixed step. The expected value is the smaller of this times the steps
// and the kind's cap: a plume has 0.8 after 10 steps, and after 60 the uncapped 4.8 is held at 3.
constexpr float kAmplitudeGrowth = 0.08f;

// The plume counter is static, so a count left by an earlier test would shift the orders expected
// here; it is reset on the way in and on the way out.
class ParticlesTest : public effects_test::EffectsFixture {
protected:
    ParticlesTest() { SmokePlumeParticle::ResetSortingOrder(); }
    ~ParticlesTest() override
    {
        SmokePlumeParticle::ResetSortingOrder();
        EffectsLinks::Reset();
    }
    // Sets the position before the caller adds a component, so one that notes its starting place
    // finds the intended point and not the origin.
    engine::SceneObject& At(const char* name, Vec3 p)
    {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetPosition(p);
        return o;
    }
};

} // namespace

// The two smokes share the wave and differ in cap, rate, drift and rise.
TEST_F(ParticlesTest, SmokeRisesAndDriftsByItsKind)
{
    const Vec3 c = Camera().GetObject().Position();
    struct Case {
        const char* name;
        bool lava;
        int steps;
        float cap, drift, rise;
    };
    const Case kCases[] = {
        {"plume, early", false, 10, 3.0f, 0.04f, 0.14f},
        {"plume, at its cap", false, 60, 3.0f, 0.04f, 0.14f},
        {"lava, early", true, 10, 20.0f, 0.2f, 0.85f},
        {"lava, growing", true, 100, 20.0f, 0.2f, 0.85f},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        engine::SceneObject& o = At("smoke", Vec3{c.x, c.y - 100.0f, 0.0f});
        // Both kinds hold the same wave state, so one pointer lets a single set of checks serve
        // two component types. It points into the component and must not be read after the
        // DestroyImmediate that ends the pass.
        const WavySmokeState* wave = nullptr;
        if (k.lava) wave = &o.AddComponent<LavaSmokeParticle>().m_Wave;
        else wave = &o.AddComponent<SmokePlumeParticle>().m_Wave;
        // The starting phase is read, not assumed; what counts is that the timer gains one per
        // step from wherever it began.
        const int32_t phase = wave->waveTimer;
        StepFixed(k.steps);
        EXPECT_NEAR(wave->amplitude, std::min(kAmplitudeGrowth * k.steps, k.cap), 1e-4);
        EXPECT_NEAR(wave->xStart, c.x + k.drift * k.steps, 1e-3);
        // The rise is linear: in the last case the lava smoke climbs 0.85 * 100 = 85, from 100
        // below the camera to 15 below it.
        EXPECT_NEAR(o.Position().y, c.y - 100.0f + k.rise * k.steps, 1e-3);
        EXPECT_FLOAT_EQ(o.Position().z, SmokePlumeParticle::kDepth);
        EXPECT_EQ(wave->waveTimer, phase + k.steps);
        engine::DestroyImmediate(&o);
    }
}

TEST_F(ParticlesTest, LavaSmokeHoldsStillWhileItsGeneratorIsFarBelowTheView)
{
    CameraController& camera = Camera();
    const Vec3 c = camera.GetObject().Position();
    // Ten units beyond the generator's limit, which lies kActiveBelowView under the bottom edge of
    // the view.
    const float farBelow = c.y - camera.HEIGHT - LavaSmokeGenerator::kActiveBelowView - 10.0f;
    LavaSmokeGenerator& generator = At("generator", Vec3{c.x, farBelow, 0.0f}).AddComponent<LavaSmokeGenerator>();
    engine::SceneObject& smoke = At("smoke", Vec3{c.x, c.y, 0.0f});
    LavaSmokeParticle& particle = smoke.AddComponent<LavaSmokeParticle>();
    particle.m_Generator = &generator;
    // One step lets the generator judge its distance. Phase and position are sampled after it, so
    // the 30 steps that follow are compared with a settled state.
    StepFixed(1);
    EXPECT_FALSE(generator.Activated);
    const int32_t phase = particle.m_Wave.waveTimer;
    const Vec3 held = smoke.Position();
    StepFixed(30);
    EXPECT_EQ(particle.m_Wave.waveTimer, phase) << "keeps its wave phase";
    EXPECT_EQ(smoke.Position(), held);
    EXPECT_EQ(generator.m_Timer, 0);

    // Risen 150 above the view, it switches off even while its generator sleeps.
    smoke.SetPosition(Vec3{c.x, c.y + camera.HEIGHT + 151.0f, 0.0f});
    // The smoke sits one unit past the limit, so a single step is enough.
    StepFixed(1);
    EXPECT_FALSE(smoke.ActiveSelf());

    // Now ten units inside the limit. The timer still stood at 0, so after kEmitFrames steps it
    // must read exactly that number: the waking step already counts, and the count has not wrapped
    // yet.
    generator.GetObject().SetPosition(Vec3{c.x, c.y - camera.HEIGHT - LavaSmokeGenerator::kActiveBelowView + 10.0f, 0.0f});
    StepFixed(LavaSmokeGenerator::kEmitFrames);
    EXPECT_TRUE(generator.Activated);
    EXPECT_EQ(generator.m_Timer, LavaSmokeGenerator::kEmitFrames);
}

TEST_F(ParticlesTest, AReusedSteamParticleKeepsItsSlowedSpeed)
{
    engine::SceneObject& o = At("steam", {});
    SteamParticle& steam = o.AddComponent<SteamParticle>();
    StepFixed(1);
    EXPECT_NEAR(steam.m_Speed, 1.8f - 0.015f, 1e-5);
    // Without a floor, 101 steps would leave 1.8 - 1.515 = 0.285. The slowdown stops at 0.8, which
    // is reached in the 67th step.
    StepFixed(100);
    EXPECT_FLOAT_EQ(steam.m_Speed, 0.8f);
    // Off and on again is what a pool does to the object; the speed must not jump back to 1.8.
    o.SetActive(false);
    o.SetActive(true);
    const float y = o.Position().y;
    StepFixed(1);
    EXPECT_FLOAT_EQ(steam.m_Speed, 0.8f);
    // The height gained in one step equals the speed, so the speed is a distance per fixed step,
    // not per second.
    EXPECT_NEAR(o.Position().y - y, 0.8f, 1e-4);
}

TEST_F(ParticlesTest, ASparksFrameRateComesBackWhenItIsPutAway)
{
    engine::SceneObject& o = world.CreateObject("spark");
    // Stays inactive until the animation is added and m_Anim points to it, so enabling finds the
    // spark fully wired.
    o.SetActive(false);
    o.AddComponent<engine::SpriteRenderer>();
    Animated& anim = o.AddComponent<Animated>();
    Animated::ANIMATION sparkle;
    sparkle.name = "sparkle";
    sparkle.fps = 24.0f;
    anim.AddAnimation(sparkle);
    Spark& spark = o.AddComponent<Spark>();
    spark.m_Anim = &anim;
    o.SetActive(true);
    // Direction, speed and frame rate. The rate overwrites the animation's own 24, which is why it
    // has to be put back later.
    spark.Init({0.0f, 1.0f}, 10.0f, 60.0f);
    EXPECT_FLOAT_EQ(anim.GetAnimation("sparkle")->fps, 60.0f);
    StepFixed(1);
    // The first step covers 9.8 and not 10, so some speed is lost before the move is made.
    EXPECT_NEAR(o.Position().y, 9.8f, 1e-4);
    o.SetActive(false);
    EXPECT_FLOAT_EQ(anim.GetAnimation("sparkle")->fps, 24.0f);
    o.SetActive(true);
    // With the speed left out, Init uses 5 along the given direction.
    spark.Init({1.0f, 0.0f});
    EXPECT_FLOAT_EQ(spark.m_Velocity.x, 5.0f);
}

TEST_F(ParticlesTest, SuccessivePlumesTakeSuccessiveSortingOrdersFromTheMinimum)
{
    std::vector<int> orders;
    // The order is read straight after enabling with no step between, so it is assigned at that
    // moment and the range must be set before SetActive(true). The five objects share one counter:
    // 7, 8, 9, then back to 7 after the maximum.
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject& o = world.CreateObject("plume");
        o.SetActive(false);
        engine::SpriteRenderer& r = o.AddComponent<engine::SpriteRenderer>();
        SmokePlumeParticle& plume = o.AddComponent<SmokePlumeParticle>();
        plume.m_Rend = &r;
        plume.m_UseDifferentSortingOrders = true;
        plume.m_SortingOrderMin = 7;
        plume.m_SortingOrderMax = 9;
        o.SetActive(true);
        orders.push_back(r.SortingOrder());
    }
    EXPECT_EQ(orders, (std::vector<int>{7, 8, 9, 7, 8}));
}

// Stars come 41 to 121 steps apart; with two points they alternate, with one it is used every time,
// and with none no star comes (logged once).
TEST_F(ParticlesTest, TwinkleStarsByNumberOfPoints)
{
    // The stars need no content, since they are counted by the name of their template.
    engine::Templates::Register("t star", [](engine::SceneObject&, const engine::Value&) {});
    struct Case {
        int points;
        int expectedStarsAtLeast;
        int logLines;
    };
    const Case kCases[] = {{2, 5, 0}, {1, 5, 0}, {0, 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.points);
        engine::LogCapture log;
        engine::SceneObject& sky = At("sky", {});
        TwinkleStars& stars = sky.AddComponent<TwinkleStars>();
        stars.m_StarPrefab = "t star";
        for (int i = 0; i < c.points; ++i) {
            engine::SceneObject& point = sky.CreateChild("point");
            point.SetLocalPosition(Vec3{static_cast<float>(10 * (i + 1)), 0.0f, 0.0f});
            stars.points.push_back(&point);
        }
        std::vector<int> used;
        std::vector<int> gaps;
        int sinceLast = 0;
        // 968 steps. Even with the longest gap of 121 there is time for 8 stars, so asking for 5
        // leaves room.
        for (int step = 0; step < 121 * 8; ++step) {
            // A new star is recognised by the timer, which is nonzero before the step and 0 after
            // it; sinceLast then holds the gap in steps.
            const int32_t timer = stars.timer;
            StepFixed(1);
            ++sinceLast;
            if (stars.timer == 0 && timer != 0) {
                if (c.points > 0) used.push_back(stars.m_Index_last);
                gaps.push_back(sinceLast);
                sinceLast = 0;
            }
        }
        EXPECT_GE(static_cast<int>(used.size()), c.expectedStarsAtLeast);
        for (int gap : gaps) {
            EXPECT_GE(gap, 41);
            EXPECT_LE(gap, 121);
        }
        for (size_t i = 1; i < used.size(); ++i) {
            if (c.points >= 2) EXPECT_NE(used[i], used[i - 1]);
            else EXPECT_EQ(used[i], 0);
        }
        // Counts the stars in the scene as a second source, which must agree with the number
        // derived from the timer.
        int made = 0;
        for (engine::SceneObject* root : world.ActiveScene().RootObjects()) made += root->TemplateName() == "t star";
        EXPECT_EQ(made, static_cast<int>(used.size()));
        EXPECT_EQ(log.Count("twinkling stars without points"), c.logLines);
        for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
            if (root->TemplateName() == "t star") engine::Destroy(root);
        }
        engine::Destroy(&sky);
        // A frame of zero length carries out the pending destruction; otherwise the next case
        // would count these stars too.
        RunFrame(0.0);
    }
}

// One chance draw per step; a spark costs its two offset draws and the pool's variant draw.
TEST_F(ParticlesTest, CurseSparksAndPotionPuffsComeFromThePool)
{
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{
                                 R"({"name": "curse spark generic", "total": 2, "expandPool": true, "variants": ["t spark", "t spark", "t spark"]},
                                    {"name": "borscht potion trail", "total": 2, "expandPool": true, "variants": ["t puff", "t puff"]})"},
                             world, PoolDir("curse"));
    engine::Templates::Register("t spark", [](engine::SceneObject&, const engine::Value&) {});
    engine::Templates::Register("t puff", [](engine::SceneObject&, const engine::Value&) {});
    ASSERT_NE(pool.pool, nullptr);
    CursedSpikeParticleEffect& spike = At("spike", {}).AddComponent<CursedSpikeParticleEffect>();
    spike.m_RandomFrequency = 1;   // every step
    {
        engine::RandomDrawRecorder rec;
        StepFixed(1);
        // With a frequency of 1 the chance comes true on the step, so the spark's three draws
        // follow the chance draw. The last bound of 3 matches the three variants listed for the
        // pool.
        ASSERT_EQ(rec.Count(), 4);
        EXPECT_EQ(rec.Draws()[0].b, 1.0);
        EXPECT_EQ(rec.Draws()[1].a, -12.0);
        EXPECT_EQ(rec.Draws()[3].b, 3.0) << "the variant";
    }
    // Switched off so that its draws stay out of the potion's count below, where a step with
    // exactly two draws is taken as a puff.
    spike.SetEnabled(false);

    bool grounded = false;
    // The lambda refers to the local flag, so setting it later changes the answer without
    // installing the service again.
    EffectsLinks::Services().isGrounded = [&grounded](const engine::SceneObject&) { return grounded; };
    engine::SceneObject& potion = At("potion", {});
    // The handle tests false once the component is destroyed, where a plain reference would
    // dangle.
    engine::Handle<PotionTrail> trail(&potion.AddComponent<PotionTrail>());
    int puffs = 0;
    // 30 steps at 50 per second last 0.6 seconds, past the half second, yet the trail goes on
    // because it is still airborne: 30 / 3 = 10 puffs.
    for (int i = 0; i < 30; ++i) {
        engine::RandomDrawRecorder rec;
        StepFixed(1);
        puffs += rec.Count() == 2;
    }
    EXPECT_EQ(puffs, 10) << "one puff every third step";
    grounded = true;
    StepFixed(2);
    EXPECT_FALSE(trail) << "grounded after half a second, the trail takes itself off";
}
