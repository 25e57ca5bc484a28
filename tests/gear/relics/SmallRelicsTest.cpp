/*
 * Checks three small relics made from their templates: the reverse axe's flight, the pet rock's
 * fade and throw, and the bubble's drift and pop. The tests move the world by fixed steps and
 * compare timers, velocities and counts with numbers worked out beforehand. The axe count, the
 * templates and the hero's relic link are shared beyond a single test, so the fixture sets them at
 * its start or puts them back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "gear/GearHeroRelics.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/thrown/PetRock.hpp"
#include "gear/relics/thrown/PlayerBubbleFrog.hpp"
#include "gear/relics/thrown/ReverseAxe.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/HeroTestSupport.hpp"

namespace {

class SmallRelicsTest : public herotest::HeroTest {
protected:
    SmallRelicsTest()
    {
        SmallRelicTemplates::RegisterAll();
        // Replaces the builder of the pop effect with one that just counts. It holds this
        // fixture's address, which is why the destructor registers another.
        engine::Templates::Register(std::string(PlayerBubbleFrog::kPopTemplate),
                                    [this](engine::SceneObject&, const engine::Value&) { ++pops; });
        // The count is static, so axes left by an earlier test must not be included.
        ReverseAxe::SetTotalReverseAxes(0);
    }
    ~SmallRelicsTest() override
    {
        // The templates outlive the test; their builders must not reach this fixture.
        engine::Templates::Register(std::string(PlayerBubbleFrog::kPopTemplate), [](engine::SceneObject&, const engine::Value&) {});
        // The throw test installs its relics here, so the link is emptied after each test.
        HeroRelicLink::Install(nullptr);
    }
    ReverseAxe& Throw(bool right, engine::Vec2 from = {0.0f, 200.0f})
    {
        engine::SceneObject* object = ReverseAxe::SpawnFromPlayer(ReverseAxe::kTemplateName, from, right);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<ReverseAxe>();
    }
    static engine::Vec2 Velocity(const ReverseAxe& axe) { return axe.body->Velocity(); }
    int pops = 0;
};

TEST_F(SmallRelicsTest, TheAxeLeavesSteeplyDownAndForwardAt250)
{
    struct Case {
        const char* name;
        bool right;
        float side;
    };
    const Case cases[] = {{"facing right", true, 1.0f}, {"facing left", false, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReverseAxe& axe = Throw(c.right, {100.0f, 200.0f});
        const engine::Vec3 at = axe.GetObject().Position();
        // The axe starts 23 to the side he faces and 6 above the given point: 123 or 77 across,
        // and 206 up.
        EXPECT_FLOAT_EQ(at.x, 100.0f + 23.0f * c.side);
        EXPECT_FLOAT_EQ(at.y, 206.0f);
        const engine::Vec3 scale = axe.sprite->LocalScale();
        EXPECT_FLOAT_EQ(scale.x, c.side);
        EXPECT_FLOAT_EQ(scale.y, -1.0f) << "drawn upside down";
        const engine::Vec2 v = Velocity(axe);
        EXPECT_NEAR(v.Length(), 250.0f, 0.01f);
        // The direction is one part sideways to three parts down, divided by the square root of
        // 10. At a speed of 250 that is about 79 sideways and 237 down.
        EXPECT_NEAR(v.x / v.Length(), c.side / std::sqrt(10.0f), 1e-4f);
        EXPECT_NEAR(v.y / v.Length(), -3.0f / std::sqrt(10.0f), 1e-4f);
        EXPECT_EQ(ReverseAxe::TotalReverseAxes(), 1);
        engine::Destroy(&axe.GetObject());
        // The count follows when the destruction is carried out in the step, so the next case
        // starts from 0 again.
        StepFixed();
        EXPECT_EQ(ReverseAxe::TotalReverseAxes(), 0);
    }
}

// It bends upward a little each step and sharper from step 17; past step 13, every step that heads
// up faster than 30 adds 12 to its speed, without limit.
TEST_F(SmallRelicsTest, TheAxeCurvesUpAndSpeedsUpOnceHeadingUp)
{
    ReverseAxe& axe = Throw(true);
    float lastAngle = std::atan2(Velocity(axe).y, Velocity(axe).x);
    float lastSpeed = axe.Speed();
    int speedUps = 0;
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        // The timer is read before the step, because the rules below go by the value the step
        // started with.
        const int timer = axe.Timer();
        StepFixed();
        ASSERT_EQ(axe.Timer(), timer + 1);
        const engine::Vec2 v = Velocity(axe);
        const float angle = std::atan2(v.y, v.x);
        // The angle rises from about -72 degrees towards 90, so it does not cross the jump of
        // atan2 at 180 and can be compared directly.
        EXPECT_GT(angle, lastAngle - 1e-5f) << "turns toward straight up only";
        // The speed is kept apart from the direction, so turning must not change the length of the
        // velocity.
        EXPECT_NEAR(v.Length(), axe.Speed(), axe.Speed() * 1e-4f);
        if (timer <= ReverseAxe::kSpeedUpAfter) {
            EXPECT_FLOAT_EQ(axe.Speed(), 250.0f);
        } else if (v.y > 30.0f) {
            EXPECT_FLOAT_EQ(axe.Speed(), lastSpeed + 12.0f);
            ++speedUps;
        }
        lastAngle = angle;
        lastSpeed = axe.Speed();
    }
    EXPECT_GT(Velocity(axe).y, 0.0f) << "it ends heading up";
    // Guards against a flight that stays slow or low, in which the check for the added 12 would
    // not run at all.
    EXPECT_GT(speedUps, 20);
    EXPECT_GT(axe.Speed(), 250.0f + 12.0f * 20.0f) << "no cap on the speed-up";

    struct Turn {
        int timer;
        float factor;
    };
    // Up to 16 the factor is a flat 0.006. From 17 it is timer / 50 * 0.23 more, so 17 gives
    // 0.0782 + 0.006 = 0.0842 and 50 gives 0.236, a clear jump between 16 and 17.
    const Turn turns[] = {{0, 0.006f}, {16, 0.006f}, {17, 17.0f / 50.0f * 0.23f + 0.006f}, {50, 0.236f}};
    for (const Turn& t : turns) EXPECT_NEAR(ReverseAxe::TurnFactor(t.timer), t.factor, 1e-6f) << t.timer;
}

TEST_F(SmallRelicsTest, APausedAxeHoldsStillAndResumesItsFlight)
{
    ReverseAxe& axe = Throw(false);
    StepFixed(5);
    const engine::Vec2 before = Velocity(axe);
    const engine::Vec3 at = axe.GetObject().Position();
    axe.OnDeactivate();
    StepFixed(4);
    EXPECT_TRUE(axe.IsPaused());
    // The pause stops the timer as well, so the turning and the trail go on from step 5 and skip
    // nothing.
    EXPECT_EQ(axe.Timer(), 5);
    EXPECT_FLOAT_EQ(axe.GetObject().Position().x, at.x);
    axe.OnReactivate();
    // The velocity from before the pause is back at once, without waiting for a step.
    EXPECT_FLOAT_EQ(Velocity(axe).x, before.x);
    EXPECT_FLOAT_EQ(Velocity(axe).y, before.y);
    StepFixed();
    EXPECT_EQ(axe.Timer(), 6);

    // The reset removes it and the count of axes in flight follows.
    Throw(true);
    EXPECT_EQ(ReverseAxe::TotalReverseAxes(), 2);
    axe.OnReset();
    // The reset removes the axe in the next step, so the count drops from 2 to 1 only after it.
    StepFixed();
    EXPECT_EQ(ReverseAxe::TotalReverseAxes(), 1);
    // A count below 0 is held at 0.
    ReverseAxe::SetTotalReverseAxes(-3);
    EXPECT_EQ(ReverseAxe::TotalReverseAxes(), 0);
}

TEST_F(SmallRelicsTest, TheAxeCatchesMoneyBagsAndHurtsAsTheHerosRelic)
{
    ReverseAxe& axe = Throw(true);
    // The lookup by interface must give this very axe, since that is how others can find a catcher
    // without knowing its type.
    EXPECT_EQ(axe.GetObject().GetComponent<IMoneyBagCatcher>(), static_cast<IMoneyBagCatcher*>(&axe));
    const DoDamage* damage = axe.GetObject().GetComponent<DoDamage>();
    ASSERT_NE(damage, nullptr);
    EXPECT_TRUE(damage->m_IsFromPlayer);
    EXPECT_FALSE(damage->m_EnemyInstantKill) << "it hurts by its damage points";
    EXPECT_EQ(damage->m_RelicId, "REVERSE_AXE");
    // Without its template nothing is thrown and nothing is counted.
    EXPECT_EQ(ReverseAxe::SpawnFromPlayer("no such axe", {0.0f, 0.0f}, true), nullptr);
    EXPECT_EQ(ReverseAxe::TotalReverseAxes(), 1);
}

// The trail is a run draw: from timer 4 on even stage steps, a jitter point within 2 once the timer
// is past 13, then the mirroring; nothing on the other steps.
TEST_F(SmallRelicsTest, TheAxeTrailDrawsJitterThenMirrorOnTheRunGenerator)
{
    ReverseAxe& axe = Throw(true);
    int trails = 0;
    int jittered = 0;
    for (int step = 0; step < 30; ++step) {
        SCOPED_TRACE(step);
        const int timer = axe.Timer();
        // Made anew for each step, so it holds the draws of this step alone.
        engine::RandomDrawRecorder draws;
        StepFixed();
        const bool even = engine::Time::FixedStepCount() % 2 == 0;
        std::vector<engine::DrawKind> expected;
        if (timer >= ReverseAxe::kTrailFrom && even) {
            // The order is part of the rule. Draws from one generator depend on those before them,
            // so a draw added, dropped or swapped would change what comes later in the run.
            if (timer > ReverseAxe::kTrailJitterAfter) expected.push_back(engine::DrawKind::INSIDE_UNIT_CIRCLE);
            expected.push_back(engine::DrawKind::RANGE_INT);
        }
        ASSERT_EQ(draws.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < draws.Count(); ++i) EXPECT_EQ(draws.Draws()[i].kind, expected[i]) << i;
        if (!expected.empty()) {
            const engine::DrawRecord& mirror = draws.Draws().back();
            EXPECT_EQ(mirror.a, 0.0);
            EXPECT_EQ(mirror.b, 2.0);
            ++trails;
            // Two expected draws mean that the jitter came before the mirroring.
            jittered += expected.size() == 2 ? 1 : 0;
        }
    }
    // Makes sure the loop met enough steps with a trail, and with jitter, for the comparison to
    // mean something.
    EXPECT_GT(trails, 10);
    EXPECT_GT(jittered, 5);
}

TEST_F(SmallRelicsTest, APetRockFadesInFromWhiteAndSettles)
{
    engine::SceneObject& object = engine::Templates::Instantiate(PetRock::kTemplateName, {0.0f, 40.0f, 0.0f});
    PetRock& rock = *object.GetComponent<PetRock>();
    ASSERT_NE(rock.m_Projectile, nullptr);
    ASSERT_NE(rock.m_SpriteRenderer, nullptr);
    rock.InitInLevel();
    // A fast start keeps the rock in its tumbling animation during the first steps.
    rock.m_Projectile->m_Body->SetVelocity({120.0f, 130.0f});
    struct Expect {
        int step;
        bool shown;
        float intensity;
    };
    // Hidden up to step 8, the rock appears at step 9 in full white and then loses 0.18 a step:
    // 0.82 at 10, 0.64 at 11 and 0.1 at 14. Step 15 would give -0.08 and is held at 0.
    const Expect expected[] = {{1, false, 1.0f}, {8, false, 1.0f}, {9, true, 1.0f},  {10, true, 0.82f},
                               {11, true, 0.64f}, {14, true, 0.1f}, {15, true, 0.0f}, {20, true, 0.0f}};
    int step = 0;
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.step);
        // The table holds absolute steps, so just the difference to the last row is run.
        StepFixed(e.step - step);
        step = e.step;
        EXPECT_EQ(rock.Timer(), e.step);
        EXPECT_EQ(rock.m_SpriteRenderer->IsEnabled(), e.shown);
        EXPECT_NEAR(rock.Opacity(), e.intensity, 1e-4f);
        // The shader's value must follow the rock's own number, or the fade would not be seen.
        EXPECT_NEAR(rock.m_SpriteRenderer->GetMaterial()->GetFloat("_Intensity"), e.intensity, 1e-4f);
        if (e.step <= 8) { EXPECT_EQ(rock.m_Anim->GetCurrentAnimation(), "whacked") << "tumbles while flying fast"; }
    }
    // Down on the floor it cools down.
    StepFixed(120);
    EXPECT_EQ(rock.m_Anim->GetCurrentAnimation(), "cool down");
}

// The hero throws it 5 ahead and 5 up; sideways 110..130 to the right, 100..130 to the left.
TEST_F(SmallRelicsTest, AThrownPetRockLeavesWithinItsSpeeds)
{
    // Static, so the object still exists when the fixture's destructor takes it out of the link.
    static GearHeroRelics relics;
    HeroRelicLink::Install(&relics);
    struct Case {
        const char* name;
        bool right;
        float minX;
        float maxX;
    };
    const Case cases[] = {{"to the right", true, 110.0f, 130.0f}, {"to the left", false, -130.0f, -100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float lowest = 1e9f;
        float highest = -1e9f;
        for (int seed = 1; seed <= 40; ++seed) {
            // A fixed seed makes each throw repeatable, and 40 of them spread the speeds over the
            // range.
            engine::Random::InitState(seed);
            Player& p = MakeHero({0.0f, 30.0f});
            p.m_GoingRight = c.right;
            const engine::Vec2 from = p.Position();
            ASSERT_TRUE(p.SpawnPetRock());
            // The hero adds what he throws to the end of this list, so the last entry is the rock
            // of this call.
            engine::SceneObject* rock = p.m_CurrentSpawnedItems.back().Get();
            ASSERT_NE(rock, nullptr);
            EXPECT_NEAR(rock->Position().x, from.x + (c.right ? 5.0f : -5.0f), 1e-3f);
            EXPECT_NEAR(rock->Position().y, from.y + 5.0f, 1e-3f);
            const engine::Vec2 v = rock->GetComponent<engine::Rigidbody>()->Velocity();
            EXPECT_GE(v.y, 120.0f);
            EXPECT_LE(v.y, 140.0f);
            lowest = std::min(lowest, v.x);
            highest = std::max(highest, v.x);
            EXPECT_FALSE(rock->GetComponent<engine::Rigidbody>()->IsKinematic()) << "a free body outside dirt";
            engine::Destroy(rock);
            engine::Destroy(&p.GetObject());
            // The rock and the hero are gone after this step, so the next seed begins with neither
            // in the way.
            StepFixed();
        }
        EXPECT_GE(lowest, c.minX);
        EXPECT_LE(highest, c.maxX);
        // Bounds alone would also pass with a constant speed. To the right the lowest must be
        // under 118 and the highest over 122, so the throws really vary.
        EXPECT_LT(lowest, c.minX + 8.0f) << "the whole range is used";
        EXPECT_GT(highest, c.maxX - 8.0f);
    }
}

// The bubble left behind rises at about 20 a second at most; a hit pops it once with its effect.
TEST_F(SmallRelicsTest, TheEmptyBubbleRisesSlowlyAndPopsOnce)
{
    // The release below goes through the hero's gear link, which has to be installed first.
    GearInstall::InstallLinks();
    struct Case {
        const char* name;
        bool popAtOnce;
        bool hit;
    };
    const Case cases[] = {{"drifting", false, false}, {"hit while drifting", false, true}, {"reset only", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would carry over from the case before.
        pops = 0;
        engine::SceneObject& object = engine::Templates::Instantiate(PlayerBubbleFrog::kTemplateName, {0.0f, 80.0f, 0.0f});
        // The bubble is destroyed in some cases, and the handle can be asked about that where a
        // plain reference cannot.
        engine::Handle<engine::SceneObject> handle(&object);
        PlayerBubbleFrog& bubble = *object.GetComponent<PlayerBubbleFrog>();
        HeroGearLink::Current().ReleaseBubble(object, {40.0f, 90.0f}, c.popAtOnce);
        if (c.popAtOnce) {
            // Released this way it pops within the call, yet the object itself goes in the next
            // step. Nothing below may touch it, so the case ends here.
            EXPECT_EQ(pops, 1);
            StepFixed();
            EXPECT_EQ(handle.Get(), nullptr);
            continue;
        }
        // A negative scale turns gravity round, which makes the bubble rise.
        EXPECT_FLOAT_EQ(bubble.m_Body->GravityScale(), -5.0f);
        for (int i = 0; i < 30; ++i) {
            StepFixed();
            // Capped in its step; the physics step after it adds one step of its upward fall.
            EXPECT_LE(bubble.m_Body->Velocity().y, 21.0f);
        }
        EXPECT_GT(object.Position().y, 80.0f);
        // The cap is for the upward speed; the sideways speed given at the release stays as it
        // was.
        EXPECT_FLOAT_EQ(bubble.m_Body->Velocity().x, 40.0f);
        if (!c.hit) {
            EXPECT_EQ(pops, 0);
            engine::Destroy(&object);
            StepFixed();
            continue;
        }
        Destructible::HitData hit;
        // The first hit arrives through the damage event, as a real one would, and the second
        // calls the handler directly while the object still exists. The two together must make one
        // effect.
        object.GetComponent<Destructible>()->m_OnHitEvent.Invoke(hit);
        bubble.OnPop();
        EXPECT_EQ(pops, 1) << "a second hit does nothing";
        StepFixed();
        EXPECT_EQ(handle.Get(), nullptr);
    }
}

} // namespace
