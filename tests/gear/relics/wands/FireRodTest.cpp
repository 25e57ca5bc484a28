#include <gtest/gtest.h>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "gear/relics/wands/EarthRod.hpp"
#include "gear/relics/wands/FireRod.hpp"
#include "gear/relics/RelicTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
class FireRodTest : public RelicRoomTest {
protected:
    void TearDown() override
    {
        StageFlowLinks::LevelHooks().featTarget = {};
        StageFlowLinks::LevelHooks().unlockFeat = {};
        RelicRoomTest::TearDown();
    }
    // A flare in mid-air of the room that does not fall.
    FireRod& Flare(std::string_view templ = FireRod::kTemplate, int number = 1, bool right = true)
    {
        const engine::Vec2 at = Cell(10, 4);
        engine::SceneObject* object = FireRod::Spawn(templ, right, {at.x, at.y, 0.0f}, number);
        EXPECT_NE(object, nullptr);
        FireRod& flare = *object->GetComponent<FireRod>();
        flare.m_Body->SetGravityScale(0.0f);
        flare.m_Body->SetVelocity({0.0f, 0.0f});
        return flare;
    }
};
} // namespace

// Thrown, a flare starts at 1.35 times its bounce speed forward and 120 up; the double wand's second
// flare at 0.9 x 140 and 320. Each hero flare counts once while it lives.
TEST_F(FireRodTest, AFlareStartsByItsNumberAndCountsWhileItLives)
{
    struct Case {
        int number;
        bool right;
        engine::Vec2 velocity;
    };
    const Case cases[] = {{1, true, {243.0f, 120.0f}}, {1, false, {-243.0f, 120.0f}}, {2, true, {126.0f, 320.0f}},
                          {2, false, {-126.0f, 320.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "number " << c.number << (c.right ? " right" : " left"));
        const engine::Vec2 at = Cell(10, 4);
        engine::SceneObject* object = FireRod::Spawn(FireRod::kTemplate, c.right, {at.x, at.y, 0.0f}, c.number);
        ASSERT_NE(object, nullptr);
        const engine::Vec2 v = object->GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
        EXPECT_EQ(FireRod::TotalPlayerFireRods, 1);
        engine::Destroy(object);
        StepFixed();
        EXPECT_EQ(FireRod::TotalPlayerFireRods, 0);
    }
}

// Contacts within three steps of the last counted bounce are the same bounce; the tenth counted one
// ends the flare with its destroy effect. A bounce keeps the flare moving at its bounce speed.
TEST_F(FireRodTest, BouncesCountOncePerThreeStepsAndTheTenthEndsIt)
{
    FireRod& flare = Flare();
    flare.m_Body->SetVelocity({-50.0f, -50.0f});
    StepFixed(4);
    flare.OnSolidCollision(false);
    EXPECT_EQ(flare.Bounces(), 1);
    EXPECT_FLOAT_EQ(flare.m_Body->Velocity().x, -flare.m_BounceXVel);
    StepFixed(2);
    flare.OnSolidCollision(false);
    EXPECT_EQ(flare.Bounces(), 1) << "two contacts within 3 steps";
    for (int i = 2; i < 10; ++i) {
        StepFixed(4);
        flare.OnSolidCollision(false);
        ASSERT_EQ(flare.Bounces(), i);
        ASSERT_FALSE(flare.Disappearing());
    }
    const int before = EffectsOut("firewand destroy");
    StepFixed(4);
    flare.OnSolidCollision(false);
    EXPECT_TRUE(flare.Disappearing());
    EXPECT_EQ(EffectsOut("firewand destroy"), before + 1);
    StepFixed();
    EXPECT_EQ(FireRod::TotalPlayerFireRods, 0);
}

// Real flight: thrown along the room's floor, the flare hops, counts its bounces and is gone before
// long, never caught on the hero's side of the physics.
TEST_F(FireRodTest, AThrownFlareHopsAlongTheFloorUntilItsBouncesAreSpent)
{
    const engine::Vec2 at = Cell(6, 12);
    engine::SceneObject* object = FireRod::Spawn(FireRod::kTemplate, true, {at.x, at.y, 0.0f}, 1);
    ASSERT_NE(object, nullptr);
    engine::Handle<engine::SceneObject> handle(object);
    float highest = at.y;
    int maxBounces = 0;
    for (int i = 0; i < 1500 && handle; ++i) {
        StepFixed();
        if (!handle) break;
        highest = std::max(highest, handle->Position().y);
        maxBounces = std::max(maxBounces, handle->GetComponent<FireRod>()->Bounces());
    }
    EXPECT_FALSE(handle) << "still flying after 1500 steps";
    EXPECT_GE(maxBounces, 9);
    EXPECT_GT(highest, at.y + 20.0f) << "it hops";
    EXPECT_EQ(FireRod::TotalPlayerFireRods, 0);
}

// Over water (the cell 15 units below its centre) the flare goes without its destroy effect; one cell
// higher it flies on. It shows after its appear steps.
TEST_F(FireRodTest, OverWaterAFlareVanishesSilently)
{
    AddWater(10, 6);
    const engine::Vec2 dry = Cell(10, 3);
    engine::SceneObject* high = FireRod::Spawn(FireRod::kTemplate, true, {dry.x, dry.y, 0.0f}, 1);
    high->GetComponent<engine::Rigidbody>()->SetGravityScale(0.0f);
    high->GetComponent<engine::Rigidbody>()->SetVelocity({});
    FireRod& wet = Flare();   // 15 units below its centre lies in row 6
    wet.GetObject().SetPosition(engine::Vec3{Cell(10, 4).x, Cell(10, 4).y - 4.0f, 0.0f});
    EXPECT_FALSE(wet.m_Sprite->IsEnabled());
    engine::Handle<engine::SceneObject> wetObject(&wet.GetObject());
    StepFixed();
    EXPECT_FALSE(wetObject) << "gone";
    EXPECT_EQ(EffectsOut("firewand destroy"), 0);
    StepFixed(8);
    ASSERT_TRUE(high->GetComponent<FireRod>());
    EXPECT_FALSE(high->GetComponent<FireRod>()->Disappearing());
    EXPECT_TRUE(high->GetComponent<FireRod>()->m_Sprite->IsEnabled()) << "shown after 8 steps";
    EXPECT_EQ(EffectsOut("firewand particle"), 2) << "a trail puff every fourth step";
}

// The fire caster's flare: a bop or a second swing does nothing; the first swing bats it back toward
// the hero's facing as the hero's attack, 2 points; its next collision ends it, as does an enemy hit.
TEST_F(FireRodTest, AnEnemyFlareIsBattedBackOnceAndDiesAtItsNextCollision)
{
    engine::SceneObject& heroObject = world.CreateObject("hero");
    Player& hero = heroObject.AddComponent<Player>();
    hero.m_GoingRight = false;
    FireRod& flare = Flare(FireRod::kEnemyTemplate);
    EXPECT_EQ(FireRod::TotalPlayerFireRods, 0) << "not the hero's";
    EXPECT_TRUE(flare.m_AttackTrigger->GetObject().CompareTag("kill player"));
    Destructible::HitData bop;
    bop.player = &hero;
    bop.bopped = true;
    flare.OnHitByPlayer(bop);
    EXPECT_FALSE(flare.IsHitBack());
    Destructible::HitData swing;
    swing.player = &hero;
    flare.OnHitByPlayer(swing);
    ASSERT_TRUE(flare.IsHitBack());
    EXPECT_FLOAT_EQ(flare.m_Body->Velocity().x, -300.0f);
    EXPECT_FLOAT_EQ(flare.m_Body->Velocity().y, 350.0f);
    EXPECT_TRUE(flare.m_AttackTrigger->GetObject().CompareTag("kill enemies"));
    EXPECT_TRUE(flare.m_Damage->m_IsFromPlayer);
    EXPECT_EQ(flare.m_Damage->m_DamagePoints, 2);
    hero.m_GoingRight = true;
    flare.OnHitByPlayer(swing);
    EXPECT_FLOAT_EQ(flare.m_Body->Velocity().x, -300.0f) << "a second swing does nothing";
    flare.OnSolidCollision(true);
    EXPECT_TRUE(flare.Disappearing());
    EXPECT_EQ(flare.Bounces(), 0);
}

// FLARE_WANDER: a kill counts only farther than the feat's target x 16 units from the throw.
TEST_F(FireRodTest, TheWanderFeatNeedsAKillBeyondItsDistance)
{
    std::vector<std::string> unlocked;
    StageFlowLinks::LevelHooks().featTarget = [](const std::string& f) -> std::optional<int> {
        return f == "FLARE_WANDER" ? std::optional<int>(2) : std::nullopt;
    };
    StageFlowLinks::LevelHooks().unlockFeat = [&](const std::string& f) { unlocked.push_back(f); };
    engine::SceneObject& enemyObject = world.CreateObject("enemy");
    Enemy& enemy = enemyObject.AddComponent<Enemy>();
    struct Case {
        float distance;
        float health;
        bool unlocks;
    };
    const Case cases[] = {{31.0f, 0.0f, false}, {33.0f, 1.0f, false}, {33.0f, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        unlocked.clear();
        FireRod& flare = Flare();
        flare.GetObject().SetPosition(flare.GetObject().Position() + engine::Vec3{c.distance, 0.0f, 0.0f});
        enemy.m_Health = c.health;
        flare.OnHitEnemy(&enemy);
        EXPECT_EQ(unlocked.size(), c.unlocks ? 1u : 0u);
        EXPECT_FALSE(flare.Disappearing()) << "a hero flare goes on through enemies";
        engine::Destroy(&flare.GetObject());
        StepFixed();
    }
}

// A missing template makes nothing and counts nothing.
TEST_F(FireRodTest, NoTemplateNoFlare)
{
    engine::LogCapture log;
    EXPECT_EQ(FireRod::Spawn("no such flare", true, {}, 1), nullptr);
    EXPECT_EQ(FireRod::TotalPlayerFireRods, 0);
}

// The earth rod's block lands on the cell grid: to the nearest multiple of 8, halves to the even cell.
TEST(EarthRodSnapTest, BlocksSnapToTheGridHalvesToEven)
{
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {{12.0f, 16.0f}, {20.0f, 16.0f}, {-12.0f, -16.0f}, {28.0f, 32.0f}, {-20.0f, -16.0f},
                          {3.9f, 0.0f},   {4.1f, 8.0f},   {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const engine::Vec3 both = EarthRod::SnapToGrid({c.in, c.in, 5.0f}, true, true);
        EXPECT_FLOAT_EQ(both.x, c.out);
        EXPECT_FLOAT_EQ(both.y, c.out);
        EXPECT_FLOAT_EQ(both.z, 5.0f);
        const engine::Vec3 xOnly = EarthRod::SnapToGrid({c.in, c.in, 0.0f}, true, false);
        EXPECT_FLOAT_EQ(xOnly.y, c.in);
    }
}

TEST_F(FireRodTest, AnEarthBlockIsPlacedOnTheGridAndCountedOnce)
{
    engine::SceneObject* block = EarthRod::Spawn(EarthRod::kTemplate, false, {20.0f, -12.0f, 0.0f});
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->Position().x, 16.0f);
    EXPECT_FLOAT_EQ(block->Position().y, -16.0f);
    EXPECT_EQ(EarthRod::TotalPlayerEarthRods, 1);
    engine::Destroy(block);
    StepFixed();
    EXPECT_EQ(EarthRod::TotalPlayerEarthRods, 0);
}

// Every 4th step the flare's particle goes at an offset drawn on the run generator: x, then y, each a
// real number from -8 to 8, and nothing else in flight draws.
TEST_F(FireRodTest, TheTrailOffsetIsTwoRunDrawsEveryFourthStep)
{
    FireRod& flare = Flare();
    engine::RandomDrawRecorder draws;
    StepFixed(3);
    EXPECT_EQ(draws.Count(), 0);
    StepFixed();
    ASSERT_EQ(draws.Count(), 2);
    for (const engine::DrawRecord& d : draws.Draws()) {
        EXPECT_EQ(d.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(d.a, -8.0);
        EXPECT_EQ(d.b, 8.0);
    }
    StepFixed(8);
    EXPECT_EQ(draws.Count(), 6);
    // The same state gives the same trail.
    const engine::RandomState state = engine::Random::GetState();
    const float x = engine::Random::Range(-8.0f, 8.0f);
    engine::Random::SetState(state);
    draws.Clear();
    StepFixed(4);
    ASSERT_EQ(draws.Count(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(draws.Draws()[0].result), x);
    (void)flare;
}
