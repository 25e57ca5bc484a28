/*
 * Drives the cogs that fly around the capsule one fixed step at a time and checks their speed,
 * arrival, flash and random draws. The cogs are made straight from their templates on the stage
 * that CapsuleTest builds, with the hero standing still. Tests that need a machine first let one
 * land and then silence it, so the arrivals it records come from the test's own cogs. The draw
 * tests open a recorder just before the steps they measure, which keeps earlier draws out of the
 * expected order. Cogs that destroy themselves are watched through a handle.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "items/capsule/CapsuleTestSupport.hpp"
#include "items/capsule/GearCollectible.hpp"

using capsuletest::CapsuleTest;

namespace {

// Adds to the capsule stage a machine that stays quiet after landing, and a shortcut for making a
// cog at a chosen point without going through the pool.
class FlyingCogsTest : public CapsuleTest {
protected:
    // A capsule resting on the floor, cogs to pop none (it only counts arrivals here).
    RidurCapsule& Landed()
    {
        RidurCapsule& capsule = Spawn(0);
        StepUntil([&] { return capsule.m_HasHitGround; }, 100);
        capsule.CancelAllInvokes();    // no pop-out: the test throws the cogs
        capsule.m_NumGearsToPop = 99;   // arrivals never end the pop-out
        return capsule;
    }
    GearCollected& MakeCog(const char* templateName, engine::Vec3 at)
    {
        // The template has to carry a GearCollected on its root, since the component is
        // dereferenced at once.
        return *engine::Templates::Instantiate(templateName, at).GetComponent<GearCollected>();
    }
};

TEST_F(FlyingCogsTest, APlainCogSpeedsUpToEightAndReportsOnceWithinTenUnits)
{
    RidurCapsule& capsule = Landed();
    const engine::Vec3 slot = capsule.m_Cogs[1]->Position();
    // Starts 200 below the slot. At no more than 8 a step the flight takes at least 25 steps,
    // which leaves room below the limit of 200.
    GearCollected& cog = MakeCog("gear collected", slot + engine::Vec3{0.0f, -200.0f, 0.0f});
    cog.m_Speed = GearCollected::kMaxSpeed;   // as a cog last used by the pool left it
    // Init must restore the start speed, or a reused cog would set off at top speed.
    cog.Init(&capsule, slot, 1);
    EXPECT_FLOAT_EQ(cog.m_Speed, GearCollected::kStartSpeed);
    float expected = GearCollected::kStartSpeed;
    engine::Vec3 last = cog.GetObject().Position();
    int steps = 0;
    while (cog.GetObject().ActiveSelf() && steps < 200) {
        StepFixed();
        ++steps;
        // Mirrors the cog's speed rule: 0.4 more each step, capped at 8. A cog at 7.8 goes to 8.0,
        // not 8.2.
        expected = std::min(expected + 0.4f, 8.0f);
        EXPECT_NEAR(cog.m_Speed, expected, 1e-4f) << steps;
        // Arrival switches the object off, so the position is kept from the last step on which it
        // still flew. The ten-unit check below is about that place.
        if (cog.GetObject().ActiveSelf()) last = cog.GetObject().Position();
    }
    EXPECT_LT(steps, 200);
    const float dx = last.x - slot.x;
    const float dy = last.y - slot.y;
    EXPECT_LT(dx * dx + dy * dy, 100.0f);
    ASSERT_EQ(capsule.m_CogArrivals.size(), 1u);
    EXPECT_TRUE(capsule.m_Cogs[1]->ActiveSelf());
    // Ten further steps would show a second report from a cog that had already arrived.
    StepFixed(10);
    EXPECT_EQ(capsule.m_CogArrivals.size(), 1u);
}

TEST_F(FlyingCogsTest, AStringCogSwingsInThirtyThreeStepsToItsSlotOrToTheOwlsSlotZero)
{
    struct Case {
        bool toOwl;
        int index;
        int slotShown;
    };
    // Both runs use index 2 and differ only in the path taken, so the slot that lights up tells
    // the two paths apart.
    for (const Case& c : {Case{false, 2, 2}, Case{true, 2, 0}}) {
        SCOPED_TRACE(c.toOwl);
        RidurCapsule& capsule = Landed();
        const engine::Vec3 start = hero->GetObject().Position();
        GearCollected& cog = MakeCog("Gear_on_a_string", start);
        if (c.toOwl) {
            cog.InitCogOnStringMovingToOwl(&capsule, capsule.GetObject().Position() + engine::Vec3{0.0f, 71.0f, 0.0f});
            // The owl path takes no index. It is set by hand to show that slot 0 lights up even
            // when the cog carries a 2.
            cog.m_IndexCog = c.index;
        } else {
            cog.Init(&capsule, capsule.m_CogsOnString[static_cast<size_t>(c.index)]->Position(), c.index);
        }
        const int steps = StepUntil([&] { return !cog.GetObject().ActiveSelf(); }, 100);
        EXPECT_EQ(steps, 33);
        EXPECT_TRUE(capsule.m_CogsOnString[static_cast<size_t>(c.slotShown)]->ActiveSelf());
        EXPECT_EQ(capsule.m_CogArrivals.size(), 1u);
        // The next run lands its own machine, so this one goes first, and a step passes to let the
        // removal take effect.
        engine::Destroy(&capsule.GetObject());
        StepFixed();
    }
}

TEST_F(FlyingCogsTest, TheReturningCogStopsTurnsOffTheLineAndFliesStraightLater)
{
    engine::SceneObject& o = engine::Templates::Instantiate(CogOnStringReturn::kTemplateName, {0.0f, -100.0f, 0.0f});
    CogOnStringReturn& cog = *o.GetComponent<CogOnStringReturn>();
    // The cog destroys itself when it gets home, so the plain reference is good only while this
    // handle still returns something.
    const engine::Handle<CogOnStringReturn> handle(&cog);
    for (int step = 1; step <= 59; ++step) {
        StepFixed();
        // Steps 20 to 44 are left unchecked, since the speed goes from 2 to 0 between these two
        // marks.
        if (step >= 45) { EXPECT_FLOAT_EQ(cog.m_LastSpeed, 0.0f) << step; }
        if (step < 20) { EXPECT_FLOAT_EQ(cog.m_LastSpeed, 2.0f) << step; }
    }
    // Taken before the turn, while the cog stands still, so it is the line that the turn is
    // measured from.
    const engine::Vec3 toHero = cog.GetDirToTarget();
    StepFixed();   // step 60: the turn
    ASSERT_EQ(cog.curPhase, CogOnStringReturn::PHASE::TO_PLAYER);
    // It set off 45 degrees from the line, then blended 0.1 of the way back in the same step.
    const float dot = cog.curMoveDir.x * toHero.x + cog.curMoveDir.y * toHero.y;
    // With toHero as a unit vector, the dot product over the length of the move direction is the
    // cosine. The clamp keeps a rounding slip just above 1 from making acos return NaN.
    const float angle = std::acos(std::clamp(dot / std::hypot(cog.curMoveDir.x, cog.curMoveDir.y), -1.0f, 1.0f));
    // 45 degrees is 0.7854 rad. Blending 0.1 of the way back gives (0.9 * 0.7071 + 0.1, 0.9 *
    // 0.7071) = (0.736, 0.636), an angle of about 0.71, between the two bounds.
    EXPECT_GT(angle, 0.6f);
    EXPECT_LT(angle, 0.7854f);
    for (int step = 61; step <= 75 && handle.Get(); ++step) StepFixed();
    ASSERT_NE(handle.Get(), nullptr);
    StepFixed();   // step 76: straight at the hero
    // The cog may arrive on any step from here on, so the handle is asked again before the cog is
    // read.
    if (handle.Get()) {
        const engine::Vec3 d = cog.GetDirToTarget();
        const engine::Vec3 before = cog.curMoveDir;
        StepFixed();
        if (handle.Get()) {
            EXPECT_NEAR(before.x, d.x, 0.05f);
            EXPECT_NEAR(before.y, d.y, 0.05f);
        }
    }
    // StepUntil gives -1 when the limit runs out, so anything above it means the cog got home in
    // time.
    EXPECT_GT(StepUntil([&] { return !handle.Get(); }, 300), -1);
}

TEST_F(FlyingCogsTest, AnAutoGearFlashesAtFiveAndCountsItselfOnce)
{
    engine::SceneObject& o = engine::Templates::Instantiate(AutoGear::kTemplateName, {10.0f, -50.0f, 0.0f});
    AutoGear& gear = *o.GetComponent<AutoGear>();
    gear.SetProgressionIndex(2);
    const engine::Handle<AutoGear> handle(&gear);
    const int before = stage->m_TotalGearsCollectedInStage;
    // m_FlashedAt stays negative until the flash, so its first other value marks the moment to
    // look at.
    ASSERT_GT(StepUntil([&] { return gear.m_FlashedAt >= 0; }, 300), 0);
    EXPECT_EQ(gear.m_FlashedAt, 5);
    EXPECT_FLOAT_EQ(gear.m_Intensity, 1.0f);
    ASSERT_GT(StepUntil([&] { return !handle.Get(); }, 20), 0);
    // Read after the gear is gone, so a second count made on its way out would show here.
    EXPECT_EQ(stage->m_TotalGearsCollectedInStage, before + 1);
    ASSERT_EQ(canvas.cogTrails.size(), 1u);
    EXPECT_EQ(canvas.cogTrails[0].index, 2);
}

// The flash is drawn: the sprite's material carries the cog's intensity, fading while it holds and
// solid white at the fifth held step.
TEST_F(FlyingCogsTest, AnAutoGearsFlashReachesItsSpritesMaterial)
{
    engine::SceneObject& o = engine::Templates::Instantiate(AutoGear::kTemplateName, {10.0f, -50.0f, 0.0f});
    AutoGear& gear = *o.GetComponent<AutoGear>();
    // The check reads the material the renderer holds, because a right value in the gear's field
    // alone would not change the picture.
    const engine::MaterialPtr& material = o.GetComponent<engine::SpriteRenderer>()->GetMaterial();
    ASSERT_TRUE(material && material->HasProperty("_Intensity"));
    StepFixed(3);
    EXPECT_LT(gear.m_Intensity, 1.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), gear.m_Intensity);
    EXPECT_EQ(material->GetColor("_Color").g, 1.0f);
    ASSERT_GT(StepUntil([&] { return gear.m_FlashedAt >= 0; }, 300), 0);
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 1.0f);
}

// It rises on its body at 180 a second, slowing under gravity, and holds still once it stops.
TEST_F(FlyingCogsTest, AnAutoGearRisesOnItsBodyAndHoldsStillWhenItStops)
{
    engine::SceneObject& o = engine::Templates::Instantiate(AutoGear::kTemplateName, {10.0f, -50.0f, 0.0f});
    AutoGear& gear = *o.GetComponent<AutoGear>();
    auto* body = o.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    StepFixed();
    EXPECT_GT(body->Velocity().y, 150.0f);
    // One step of gravity has already slowed it, so the speed lies just under the start value.
    EXPECT_LT(body->Velocity().y, AutoGear::kRiseSpeed);
    EXPECT_GT(o.Position().y, -50.0f);
    ASSERT_GT(StepUntil([&] { return gear.Stopped(); }, 300), 0);
    // A kinematic body is out of gravity's reach, so the height read next can be compared exactly
    // three steps later.
    EXPECT_TRUE(body->IsKinematic());
    const float top = o.Position().y;
    // It rose about v² / 2g.
    const float g = 9.81f * AutoGear::kGravityScale;
    // Adding 50 turns the height into a rise, since it started at -50. The formula is for
    // continuous motion, and the slack of 8 takes up the error of fixed steps.
    EXPECT_NEAR(top + 50.0f, AutoGear::kRiseSpeed * AutoGear::kRiseSpeed / (2.0f * g), 8.0f);
    StepFixed(3);
    EXPECT_FLOAT_EQ(o.Position().y, top);
}

TEST_F(FlyingCogsTest, AReturningStringCogFlashesWhiteThenPlain)
{
    engine::SceneObject& o = engine::Templates::Instantiate(CogOnStringReturn::kTemplateName, {10.0f, 50.0f, 0.0f});
    const engine::MaterialPtr& material = o.GetComponent<engine::SpriteRenderer>()->GetMaterial();
    ASSERT_TRUE(material && material->HasProperty("_Intensity"));
    // Read before any step has run, so the white must be set while the cog is being made.
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 1.0f);
    StepFixed(18);
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 0.0f);
}

TEST_F(FlyingCogsTest, ACollectedCogPickupReportsItsPlaceInTheRow)
{
    engine::SceneObject& o = engine::Templates::Instantiate(GearCollectible::kTemplateName, hero->GetObject().Position());
    GearCollectible* gear = o.GetComponent<GearCollectible>();
    ASSERT_NE(gear, nullptr);
    gear->SetProgressionIndex(1);
    Collectible& pickup = *o.GetComponent<Collectible>();
    EXPECT_EQ(pickup.m_Type, Collectible::TYPE::COG);
    pickup.Collect();
    EXPECT_EQ(stage->m_TotalGearsCollectedInStage, 1);
    ASSERT_EQ(canvas.cogTrails.size(), 1u);
    EXPECT_EQ(canvas.cogTrails[0].index, 1);
}

// The flying cogs' twinkles are run draws: the plain cog's one chance in 4 and then its offset in x and y.
TEST_F(FlyingCogsTest, APlainCogDrawsItsTwinkleChanceThenTheOffsetEachStep)
{
    // No capsule about: its own idle debris would draw too.
    GearCollected& cog = MakeCog("gear collected", {0.0f, -200.0f, 0.0f});
    // The target is 400 away and the cog does at most 8 a step, so 12 steps cover no more than 96
    // and it can't arrive during the loop.
    cog.Init(nullptr, {0.0f, 200.0f, 0.0f}, 1);
    bool sawTwinkle = false;
    for (int step = 0; step < 12; ++step) {
        engine::RandomDrawRecorder draws;
        StepFixed();
        ASSERT_GE(draws.Count(), 1) << step;
        const engine::DrawRecord& chance = draws.Draws()[0];
        EXPECT_EQ(chance.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(chance.a, 0.0);
        EXPECT_EQ(chance.b, 4.0);
        // A 0 means a twinkle. On any other result the offsets must not be drawn, or the run's
        // later draws would shift.
        if (chance.result != 0.0) {
            EXPECT_EQ(draws.Count(), 1) << step;
            continue;
        }
        sawTwinkle = true;
        ASSERT_EQ(draws.Count(), 3) << step;
        for (int i : {1, 2}) {
            EXPECT_EQ(draws.Draws()[i].kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_EQ(draws.Draws()[i].a, -10.0);
            EXPECT_EQ(draws.Draws()[i].b, 10.0);
        }
    }
    // Without this the loop could pass on misses alone, with the offset draws unchecked.
    EXPECT_TRUE(sawTwinkle);
}

// A cog pickup: one chance in 10, then the twinkle's x and y offsets in [-20, 20].
TEST_F(FlyingCogsTest, ACogPickupDrawsItsTwinkleChanceThenTheOffset)
{
    // Makes OnFixedUpdate callable from the test, so the pickup steps alone and nothing else in
    // the world adds draws.
    struct FlyingCogsTestPickupStep : GearCollectible {
        using GearCollectible::OnFixedUpdate;
    };
    auto& gear = world.CreateObject("FlyingCogsTest pickup").AddComponent<FlyingCogsTestPickupStep>();
    int twinkles = 0;
    for (int step = 0; step < 60; ++step) {
        engine::RandomDrawRecorder draws;
        gear.OnFixedUpdate();
        ASSERT_GE(draws.Count(), 1);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[0].b, 10.0);
        if (draws.Draws()[0].result != 0.0) {
            EXPECT_EQ(draws.Count(), 1);
            continue;
        }
        ++twinkles;
        ASSERT_EQ(draws.Count(), 3);
        for (int i : {1, 2}) {
            EXPECT_EQ(draws.Draws()[i].a, -20.0);
            EXPECT_EQ(draws.Draws()[i].b, 20.0);
        }
    }
    EXPECT_GT(twinkles, 0);
}

// The returning cog: a point of the unit circle per twinkle, the side of its turn at step 60, and on
// arrival the count (5 or 6) then one point per twinkle.
TEST_F(FlyingCogsTest, TheReturningCogDrawsItsTwinklesTurnAndArrivalInOrder)
{
    engine::SceneObject& o = engine::Templates::Instantiate(CogOnStringReturn::kTemplateName, {0.0f, -100.0f, 0.0f});
    const engine::Handle<CogOnStringReturn> handle(o.GetComponent<CogOnStringReturn>());
    engine::RandomDrawRecorder rise;
    StepFixed(59);
    ASSERT_EQ(rise.Count(), 2) << "twinkles at steps 10 and 20 only";
    for (const engine::DrawRecord& d : rise.Draws()) EXPECT_EQ(d.kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
    engine::RandomDrawRecorder turn;
    StepFixed();
    ASSERT_GE(turn.Count(), 1);
    EXPECT_EQ(turn.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(turn.Draws()[0].b, 2.0);
    engine::RandomDrawRecorder home;
    ASSERT_GT(StepUntil([&] { return !handle.Get(); }, 300), -1);
    // Starts at the size, meaning none found, and ends on the last integer draw, which is the
    // arrival count.
    size_t at = home.Draws().size();
    for (size_t i = 0; i < home.Draws().size(); ++i) {
        if (home.Draws()[i].kind == engine::DrawKind::RANGE_INT) at = i;
    }
    ASSERT_LT(at, home.Draws().size());
    const engine::DrawRecord& count = home.Draws()[at];
    EXPECT_EQ(count.a, 5.0);
    EXPECT_EQ(count.b, 7.0);
    // What follows the count must match it: with 9 draws and the count at index 3, 9 - 3 - 1 = 5
    // points.
    EXPECT_EQ(home.Draws().size() - at - 1, static_cast<size_t>(count.result));
    for (size_t i = at + 1; i < home.Draws().size(); ++i) EXPECT_EQ(home.Draws()[i].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
}

} // namespace
