/*
 * Follows a coffer ride from getting in to getting out, with the step counts, speeds and limits
 * that govern it. Tests enter through Player::SpawnCoffer, then call StartBounce, EndBounce,
 * OnTriggerEnter or SetPlayerOutside directly, so no real collision has to be arranged. Two step
 * counters decide much of the outcome: one for the normal state, which delays jumping out and
 * bouncing, and one for the bounce, which delays lava. Since the end of a ride destroys the
 * coffer, tests watch it through a handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "gear/GearHeroRelics.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/held/CofferRelic.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/HeroTestSupport.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainHeroLink.hpp"

namespace {

class CofferRelicTest : public herotest::HeroTest {
protected:
    CofferRelicTest()
    {
        SmallRelicTemplates::RegisterAll();
        GearInstall::InstallLinks();
        HeroRelicLink::Install(&relics);
    }
    ~CofferRelicTest() override
    {
        HeroRelicLink::Install(nullptr);
        // The theme is static, so a changed value would carry over into later tests.
        StageController::Theme = ThemeId::MUSHROOM;
    }
    // The hero in a coffer on the floor.
    CofferRelic& Ride(Player& p)
    {
        EXPECT_TRUE(p.SpawnCoffer());
        engine::SceneObject* object = p.m_Coffer.Get();
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<CofferRelic>();
    }
    // A coffer that has hopped about long enough to bounce.
    CofferRelic& Settled(Player& p)
    {
        CofferRelic& coffer = Ride(p);
        StepFixed(CofferRelic::kBounceGuardSteps);
        return coffer;
    }
    // A bare object without a collider is enough, because a bounce takes its direction from the
    // hazard's position.
    engine::SceneObject& Hazard(float x, float y)
    {
        engine::SceneObject& o = world.CreateObject("hazard");
        o.SetPosition(engine::Vec3{x, y, 0.0f});
        return o;
    }
    GearHeroRelics relics;
};

TEST_F(CofferRelicTest, TheHeroRidesHiddenAndJumpsOutOnlyAfterTwelveSteps)
{
    Player& p = MakeHero({0.0f, 2.0f});
    Settle();
    CofferRelic& coffer = Ride(p);
    // The reference is no use once the coffer is destroyed, whereas the handle then reads as null.
    engine::Handle<engine::SceneObject> handle(&coffer.GetObject());
    EXPECT_TRUE(p.IsState(Player::INSIDE_COFFER));
    EXPECT_FALSE(p.SpriteRenderer()->IsEnabled());
    EXPECT_TRUE(p.Body()->IsKinematic());
    EXPECT_FALSE(p.Colliders()->ActiveSelf());
    for (int step = 1; step <= 11; ++step) {
        StepFixed();
        SCOPED_TRACE(step);
        EXPECT_FALSE(coffer.CanJumpOut());
        p.OnJumpInput();
        StepFixed(0);
        // A frame of zero length gives a pending jump-out its chance to happen without adding to
        // the fixed steps being counted.
        RunFrame(0.0);
        EXPECT_TRUE(p.IsState(Player::INSIDE_COFFER)) << "no jump-out yet";
    }
    // This is the twelfth step, the first at which the coffer lets the hero out.
    StepFixed();
    EXPECT_TRUE(coffer.CanJumpOut());
    // Asks again through the link, which must agree with the coffer itself.
    EXPECT_TRUE(HeroGearLink::Current().CofferCanJumpOut(p));
    // Copied now, because the coffer no longer exists when the hero's landing place is compared
    // with it.
    const engine::Vec3 at = coffer.GetObject().Position();
    p.OnJumpInput();
    EXPECT_TRUE(p.IsState(Player::INSIDE_COFFER)) << "out on the next frame";
    StepFixed();
    EXPECT_FALSE(p.IsState(Player::INSIDE_COFFER));
    EXPECT_FALSE(handle.Get());
    EXPECT_TRUE(p.SpriteRenderer()->IsEnabled());
    EXPECT_FALSE(p.Body()->IsKinematic());
    EXPECT_TRUE(p.Colliders()->ActiveSelf());
    EXPECT_TRUE(p.IsInvincible());
    EXPECT_NEAR(p.Position().x, at.x, 2.0f) << "where the coffer was";
}

// Hazards in the first 20 steps of the normal state start nothing and are not counted; the
// fourth hazard breaks the coffer instead of bouncing.
TEST_F(CofferRelicTest, HazardsBounceItAfterTwentyStepsAndTheFourthBreaksIt)
{
    Player& p = MakeHero({0.0f, 2.0f});
    Settle();
    CofferRelic& coffer = Ride(p);
    engine::Handle<engine::SceneObject> handle(&coffer.GetObject());
    engine::SceneObject& left = Hazard(-40.0f, 10.0f);
    // One step short of the guard: after 19 steps the hazard neither bounces the coffer nor adds
    // to its hits, and after the twentieth the same call does both.
    StepFixed(CofferRelic::kBounceGuardSteps - 1);
    coffer.StartBounce(&left, false);
    EXPECT_FALSE(coffer.IsBouncing());
    EXPECT_EQ(coffer.EnemyHits(), 0);
    StepFixed();
    coffer.StartBounce(&left, false);
    ASSERT_TRUE(coffer.IsBouncing());
    EXPECT_EQ(coffer.EnemyHits(), 1);
    const engine::Vec2 v = coffer.Body()->Velocity();
    // A launch of 620 at a slope of 5 to 4 gives about 387 sideways and 484 upwards.
    EXPECT_NEAR(v.Length(), 620.0f, 0.5f);
    EXPECT_GT(v.x, 0.0f) << "away from the hazard on its left";
    EXPECT_NEAR(v.y / v.x, 5.0f / 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(coffer.Body()->GravityScale(), CofferRelic::GRAVITY_BOUNCING);
    EXPECT_TRUE(HeroGearLink::Current().CofferIsBouncing(p));

    for (int hazard = 2; hazard <= 4; ++hazard) {
        SCOPED_TRACE(hazard);
        // One step spent bouncing puts the normal timer back to 0, so the guard has to be waited
        // out again after every bounce.
        StepFixed();   // a bouncing step
        EXPECT_EQ(coffer.NormalStateTimer(), 0);
        coffer.EndBounce();
        EXPECT_FALSE(coffer.IsBouncing());
        EXPECT_FLOAT_EQ(coffer.Body()->GravityScale(), CofferRelic::GRAVITY_NORMAL);
        // Stops the coffer where it is, so that it stays to the right of the hazard and the sign
        // of the next launch remains predictable.
        coffer.Body()->SetVelocity({0.0f, 0.0f});
        StepFixed(5);
        coffer.StartBounce(&left, true);
        EXPECT_FALSE(coffer.IsBouncing()) << "within 20 steps of the bounce's end";
        // The hazard refused during the guard must not be counted, or the coffer would break
        // before its fourth accepted one.
        EXPECT_EQ(coffer.EnemyHits(), hazard - 1);
        StepFixed(CofferRelic::kBounceGuardSteps);
        coffer.StartBounce(&left, true);
        if (hazard < 4) {
            EXPECT_TRUE(coffer.IsBouncing());
            EXPECT_LT(coffer.Body()->Velocity().x, 0.0f) << "a reversed bounce heads toward it";
        }
    }
    // Read before the next step, since by the end of that step the coffer is gone.
    EXPECT_FALSE(coffer.IsBouncing()) << "the fourth hazard breaks it";
    StepFixed();
    EXPECT_FALSE(handle.Get());
    EXPECT_FALSE(p.IsState(Player::INSIDE_COFFER));
}

// While bouncing, lava ends the ride only once the bounce is more than 3 steps old.
TEST_F(CofferRelicTest, LavaEndsABounceAfterThreeSteps)
{
    struct Case {
        const char* name;
        const char* tag;
        const char* object;
        int stepsIntoBounce;
        bool out;
    };
    // The bounce timer reads one more than the steps run. After 2 steps it is 3, not yet more than
    // 3, so the hero stays in; after 3 steps it is 4 and he is thrown out. The last two rows are
    // well past the limit, so only the object's name, or the kind of level, keeps the ride going.
    const Case cases[] = {{"lava at step 3", "kill all", "lava_tile (1)", 2, false},
                          {"lava at step 4", "kill all", "lava_tile (1)", 3, true},
                          {"another trigger", "kill all", "spike", 6, false},
                          {"boss lava outside a boss level", "kill player", "black_zirove_boss_lava_tile", 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero({0.0f, 2.0f});
        Settle();
        CofferRelic& coffer = Settled(p);
        coffer.Body()->SetGravityScale(0.0f);
        coffer.StartBounce(&Hazard(-40.0f, 0.0f), false);
        ASSERT_TRUE(coffer.IsBouncing());
        StepFixed(c.stepsIntoBounce);
        ASSERT_EQ(coffer.BounceStateTimer(), 1 + c.stepsIntoBounce);
        engine::SceneObject& lava = world.CreateObject(c.object);
        lava.SetTag(c.tag);
        auto& trigger = lava.AddComponent<engine::BoxCollider>();
        trigger.SetTrigger(true);
        // Called directly, so the outcome depends on the tag, the name and the timer, not on when
        // the physics would report the contact.
        coffer.OnTriggerEnter(trigger);
        EXPECT_EQ(!p.IsState(Player::INSIDE_COFFER), c.out);
        if (c.out) {
            EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 350.0f) << "thrown up out of the lava";
        }
        engine::Destroy(&lava);
        // In rows where the ride goes on the coffer is still there, and it must go with the hero
        // so that the next row starts with a new pair.
        if (engine::SceneObject* left = p.m_Coffer.Get()) engine::Destroy(left);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A bouncing coffer stays inside its level: past an edge it is put back and turned round.
TEST_F(CofferRelicTest, ABouncingCofferStaysInsideTheLevel)
{
    // This fixture has no stage of its own, so the test builds a controller and a level with just
    // the fields that the limits are worked out from.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("level");
    levelObject.SetActive(false);
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 20;   // 320 units
    level.DECAL_LEFT = 8.0f;
    level.DECAL_RIGHT = 16.0f;
    level.DECAL_UP = 24.0f;
    // The position is the level's top left corner, so its edges lie at x -160 and 160, with the
    // top at y 400.
    levelObject.SetPosition(engine::Vec3{-160.0f, 400.0f, 0.0f});
    stage.m_CurrentLevel = &level;
    struct Case {
        const char* name;
        engine::Vec2 at;
        engine::Vec2 velocity;
        engine::Vec2 placed;   // NaN: left as it is
        engine::Vec2 after;
        const char* log;
    };
    // Marks an axis the row leaves unchecked; the comparisons below skip any value equal to it.
    const float keep = 1e9f;
    // The limits come to x 124 on the right, x -132 on the left and y 356 at the top. A coffer at
    // x 150 moving at 300 is put back to 124 and sent off at -300.
    const Case cases[] = {
        {"past the right", {150.0f, 100.0f}, {300.0f, 10.0f}, {160.0f - 16.0f - 20.0f, keep}, {-300.0f, keep}, "stop right"},
        {"past the left", {-145.0f, 100.0f}, {-300.0f, 10.0f}, {-160.0f + 8.0f + 20.0f, keep}, {300.0f, keep}, "stop left"},
        {"past the top", {0.0f, 370.0f}, {10.0f, 300.0f}, {keep, 400.0f - 24.0f - 20.0f}, {keep, -300.0f}, nullptr},
        {"inside", {0.0f, 100.0f}, {300.0f, 10.0f}, {keep, keep}, {keep, keep}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero({0.0f, 2.0f});
        Settle();
        CofferRelic& coffer = Settled(p);
        coffer.StartBounce(&Hazard(-400.0f, 0.0f), false);
        ASSERT_TRUE(coffer.IsBouncing());
        // Has to come after StartBounce, which sets the bouncing gravity; otherwise falling would
        // blur the vertical speeds being compared.
        coffer.Body()->SetGravityScale(0.0f);
        coffer.GetObject().SetPosition(c.at);
        coffer.Body()->SetVelocity(c.velocity);
        engine::LogCapture log;
        StepFixed();
        const engine::Vec3 at = coffer.GetObject().Position();
        const engine::Vec2 v = coffer.Body()->Velocity();
        // The step moves it by its speed after the clamp.
        if (c.placed.x != keep) { EXPECT_NEAR(at.x, c.placed.x + c.after.x * 0.02f, 1.0f); }
        if (c.placed.y != keep) { EXPECT_NEAR(at.y, c.placed.y + c.after.y * 0.02f, 1.0f); }
        if (c.after.x != keep) { EXPECT_NEAR(v.x, c.after.x, 40.0f); }
        if (c.after.y != keep) { EXPECT_NEAR(v.y, c.after.y, 40.0f); }
        if (c.placed.x == keep && c.placed.y == keep) { EXPECT_GT(v.x, 0.0f); }
        // Rows without a log text expect neither message, and the null test comes first so that no
        // string is built from a null pointer.
        EXPECT_EQ(log.Contains("stop right"), c.log && std::string(c.log) == "stop right");
        EXPECT_EQ(log.Contains("stop left"), c.log && std::string(c.log) == "stop left");
        engine::Destroy(&p.GetObject());
        engine::Destroy(&coffer.GetObject());
        StepFixed();
    }
    // The controller must not keep pointing at the level while the world is torn down.
    stage.m_CurrentLevel = nullptr;
}

TEST_F(CofferRelicTest, BouncePadsFindTheCofferAmongAContactsParents)
{
    Player& p = MakeHero({0.0f, 2.0f});
    Settle();
    CofferRelic& coffer = Ride(p);
    // The contact is with the coffer's attack object, so the lookup has to climb from there to the
    // coffer to find its body. The hero is not part of the coffer's hierarchy and yields null,
    // even while riding in it.
    EXPECT_EQ(TerrainHeroLink::Services().cofferBody(*coffer.m_AttackObject), coffer.Body());
    EXPECT_EQ(TerrainHeroLink::Services().cofferBody(p.GetObject()), nullptr);
}

// Getting out tosses the broken lid up at 260 with one run draw for its sideways speed, -60..60.
TEST_F(CofferRelicTest, GettingOutTossesTheLidWithOneRunDraw)
{
    Player& p = MakeHero({0.0f, 2.0f});
    Settle();
    CofferRelic& coffer = Settled(p);
    engine::SceneObject* lid = coffer.m_BrokenCoffer;
    ASSERT_NE(lid, nullptr);
    // Taken before the exit, to show that the lid survives when the hero gets out.
    engine::Handle<engine::SceneObject> lidHandle(lid);
    // Started after the hopping steps, so that just the draws made by getting out are recorded.
    engine::RandomDrawRecorder draws;
    coffer.SetPlayerOutside(false, false);
    ASSERT_TRUE(lidHandle.Get());
    EXPECT_TRUE(lid->ActiveSelf());
    // Fatal on purpose, since the next line takes the first draw. A further draw here would shift
    // every later result of the run's generator.
    ASSERT_EQ(draws.Count(), 1);
    const engine::DrawRecord& toss = draws.Draws()[0];
    EXPECT_EQ(toss.kind, engine::DrawKind::RANGE_FLOAT);
    EXPECT_EQ(toss.a, -60.0);
    EXPECT_EQ(toss.b, 60.0);
    const engine::Vec2 v = lid->GetComponent<engine::Rigidbody>()->Velocity();
    // Ties the lid's sideways speed to the recorded draw itself, which a mere range check would
    // not do.
    EXPECT_FLOAT_EQ(v.x, static_cast<float>(toss.result));
    EXPECT_FLOAT_EQ(v.y, 260.0f);
}

} // namespace
