/*
 * Checks coal feeding: lumps, particles and direct calls all count into the pile's furnace, which
 * lights at fifteen coals when standing or drives its platform when riding on one. Tests place
 * objects from templates, let one step pass, and then call the contact methods directly instead of
 * waiting for collisions. Further steps let timers run and destruction finish. Random effects are
 * checked by replaying the recorded draws in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HazardTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/hazards/CoalPile.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/moving/PathObject.hpp"

namespace {

class CoalTest : public HazardTest {
protected:
    CoalPile& Pile() { return *Place(CoalPile::kTemplateName, 2, 4).GetComponent<CoalPile>(); }
    // The trigger is a child of the furnace and is found by name. Touching it is how a lump meets
    // the furnace in these tests.
    static engine::SceneObject& FurnaceTrigger(CoalPile& pile) { return *pile.m_Furnace->FindChild("furnace trigger"); }
};

TEST_F(CoalTest, StandingFurnaceLightsAtFifteenCoalsAndStartsItsBlocksOnce)
{
    CoalPile& pile = Pile();
    TriggeredBlock& block = *Place(TriggeredBlock::kTemplateName, 8, 2).GetComponent<TriggeredBlock>();
    // Connected before feeding starts, as the blocks are triggered at the moment the furnace
    // lights.
    pile.AddConnectedObject(block.GetObject());
    StepFixed(1);
    for (int i = 1; i <= 14; ++i) EXPECT_TRUE(pile.FurnaceEatCoal());
    EXPECT_FALSE(pile.IsOn());
    EXPECT_EQ(block.TriggerTimer(), 0);
    EXPECT_TRUE(pile.FurnaceEatCoal());
    EXPECT_TRUE(pile.IsOn());
    EXPECT_EQ(pile.m_FurnaceAnim->GetCurrentAnimation(), "on");
    // The timer starts at 1 in the very call that lights the furnace. Three steps later it must be
    // 4; another value would mean that the block was started again or stopped counting.
    EXPECT_EQ(block.TriggerTimer(), 1);
    StepFixed(3);
    EXPECT_FALSE(pile.FurnaceEatCoal()) << "a lit furnace refuses coal";
    // The refused coal is not counted, so the total stays at fifteen.
    EXPECT_EQ(pile.CoalsIn(), 15);
    EXPECT_EQ(block.TriggerTimer(), 4) << "triggered once";
}

TEST_F(CoalTest, LumpFeedsTenCoalsOrTwentyWhenLit)
{
    struct Case {
        bool lit;
        int coals;
        bool on;
    };
    // Ten coals stay below the fifteen needed. A lit lump offers twenty, but the furnace lights on
    // the fifteenth and refuses the rest, so the count ends at 15 and not 20.
    const Case cases[] = {{false, 10, false}, {true, 15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lit ? "lit" : "unlit");
        CoalPile& pile = Pile();
        engine::SceneObject& lumpObject = Place(CoalLump::kTemplateName, 5, 2);
        CoalLump& lump = *lumpObject.GetComponent<CoalLump>();
        StepFixed(1);
        if (c.lit) {
            engine::SceneObject& fire = world.CreateObject("tile fire 3");
            fire.SetTag("kill player");
            lump.Touch(fire);
            EXPECT_TRUE(lump.IsLit());
            EXPECT_EQ(lump.m_Anim->GetCurrentAnimation(), "lit");
        }
        // The lump is destroyed after being eaten, so the test keeps a handle and asks it only
        // after a step.
        engine::Handle<engine::SceneObject> handle(&lumpObject);
        lump.Touch(FurnaceTrigger(pile));
        EXPECT_EQ(pile.CoalsIn(), c.coals);
        EXPECT_EQ(pile.IsOn(), c.on);
        StepFixed(1);
        EXPECT_FALSE(handle.Get()) << "eaten";
        // Each case needs an empty furnace, so the old pile is removed before the next is placed
        // at the same spot.
        engine::Destroy(&pile.GetObject());
        StepFixed(1);
    }
}

// A lump lighting up draws on the run's generator for 20 frames: each frame a 1-in-2 chance of a
// spark, a spark's x [-5, 5], y [12, 16] and direction x [-40, 40], y [20, 30], and on frames 0, 6,
// 12 and 18 a puff's x [-3, 3] and y [-4, 4].
TEST_F(CoalTest, LightingUpDrawsItsSparksAndPuffsOnTheRunGenerator)
{
    engine::SceneObject& lumpObject = Place(CoalLump::kTemplateName, 5, 2);
    CoalLump& lump = *lumpObject.GetComponent<CoalLump>();
    StepFixed(1);
    // Created after the first step, so that only draws made from the lighting on are recorded.
    engine::RandomDrawRecorder draws;
    lump.LightUp();
    // Ten steps more than the effect lasts, so that any draw after the twentieth frame would be
    // noticed at the end.
    StepFixed(30);
    struct Range {
        double lo, hi;
    };
    const std::vector<engine::DrawRecord>& got = draws.Draws();
    size_t i = 0;
    // Checks one record and moves on, so the calls must follow the exact order of the draws. The
    // assertion inside leaves only this lambda, not the test.
    auto take = [&](const Range& want, engine::DrawKind kind) {
        ASSERT_LT(i, got.size());
        EXPECT_EQ(got[i].kind, kind) << i;
        EXPECT_EQ(got[i].a, want.lo) << i;
        EXPECT_EQ(got[i].b, want.hi) << i;
        ++i;
    };
    int sparks = 0;
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_LT(i, got.size());
        // The result has to be read before take moves past the record. It decides how many draws
        // follow: frame 0 has 7 with a spark (1 + 4 + 2) and 3 without.
        const bool spark = got[i].result == 0.0;
        take({0, 2}, engine::DrawKind::RANGE_INT);
        if (spark) {
            ++sparks;
            for (const Range r : {Range{-5, 5}, Range{12, 16}, Range{-40, 40}, Range{20, 30}}) take(r, engine::DrawKind::RANGE_FLOAT);
        }
        if (frame % 6 == 0) {
            take({-3, 3}, engine::DrawKind::RANGE_FLOAT);
            take({-4, 4}, engine::DrawKind::RANGE_FLOAT);
        }
    }
    EXPECT_EQ(i, got.size()) << "nothing more after the 20th frame";
}

TEST_F(CoalTest, FireBurnsAPebbleAway)
{
    engine::SceneObject& pebbleObject = Place("coal_pebble 2", 5, 2);
    StepFixed(1);
    engine::SceneObject& fire = world.CreateObject("tile fire 1");
    fire.SetTag("kill player");
    // A pebble uses the same component as a lump, but fire switches it off at once instead of
    // lighting it.
    pebbleObject.GetComponent<CoalLump>()->Touch(fire);
    EXPECT_FALSE(pebbleObject.ActiveSelf());
    EXPECT_FALSE(pebbleObject.GetComponent<CoalLump>()->IsLit());
}

TEST_F(CoalTest, EightParticlesCountEightCoalsAndShrinkAwayInFourSteps)
{
    CoalPile& pile = Pile();
    std::vector<CoalParticle*> particles;
    for (int i = 1; i <= CoalPile::kParticleCount; ++i) {
        engine::SceneObject* o = engine::Templates::TryInstantiate("coal particle " + std::to_string(i), {40.0f, -60.0f, 0.0f});
        CoalParticle& p = *o->GetComponent<CoalParticle>();
        // The particles are made by hand here and not by the pile, so the test tells them where
        // the furnace is.
        p.m_FurnaceCenter = pile.m_FurnaceCenter;
        particles.push_back(&p);
    }
    StepFixed(1);
    for (CoalParticle* p : particles) p->TouchFurnace(&pile);
    // Brings the total to 8 + 1 = 9. The repeated contact must not restart the shrinking either:
    // this particle is still there after three steps and gone after the fourth, like the others.
    particles[0]->TouchFurnace(&pile);   // every contact feeds
    EXPECT_EQ(pile.CoalsIn(), 9);
    StepFixed(3);
    EXPECT_TRUE(particles[0]->GetObject().ActiveSelf());
    StepFixed(1);
    for (CoalParticle* p : particles) EXPECT_FALSE(p->GetObject().ActiveSelf());
}

TEST_F(CoalTest, FurnaceOnASlowPlatformSendsItAtHalfSpeedThenItSlowsDown)
{
    CoalPile& pile = Pile();
    engine::SceneObject& platform = world.CreateObject("platform");
    PathObject& path = platform.AddComponent<PathObject>();
    path.SpeedSetting = PathObject::SPEED_SETTING::SLOW;
    // Riding on a path changes what feeding does: coal is accepted without limit and sets the
    // platform's speed. Twenty feeds are more than the fifteen that light a standing furnace.
    pile.RideOn(&path, nullptr);
    StepFixed(1);
    for (int feed = 0; feed < 20; ++feed) EXPECT_TRUE(pile.FurnaceEatCoal()) << "a platform's furnace never lights";
    // Repeated feeding does not add up; the speed is the same 1.0 however many coals went in.
    EXPECT_FLOAT_EQ(path.m_Speed, 1.0f);
    StepFixed(5);
    // The speed falls by about 0.1 a step, so five steps take it from 1.0 to 0.5. The small
    // tolerance allows for rounding in the repeated subtraction.
    EXPECT_NEAR(path.m_Speed, 0.5f, 1e-4f);
    StepFixed(5);
    EXPECT_NEAR(path.m_Speed, 0.0f, 1e-4f);
    StepFixed(1);
    // One more step removes any rounding remainder, and the platform stands still instead of
    // creeping or turning back.
    EXPECT_FLOAT_EQ(path.m_Speed, 0.0f);
}

TEST_F(CoalTest, DiggingThePileNeedsAGroundedHero)
{
    CoalPile& pile = Pile();
    StepFixed(1);
    const GroundHit hit;
    // Only the second argument differs between the two calls, so it alone decides whether the
    // digging animation starts.
    pile.Dig(hit, false, true);
    EXPECT_NE(pile.m_Anim->GetCurrentAnimation(), "dig");
    pile.Dig(hit, true, true);
    EXPECT_EQ(pile.m_Anim->GetCurrentAnimation(), "dig");
}

} // namespace
