// The bad news: the stars by boss, one strike of 3 on a boss only (never a plain enemy, never twice),
// the room told, the bounce away, and the spin of 0.9 degrees a step toward the mirrored tilt.
#include <gtest/gtest.h>

#include <cmath>

#include "bosses/framework/BadNewsFallingObject.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"

namespace {

using BOSS = BossId::BOSS;

// StarsFor is asked directly, without a world or an object, so the table can be checked boss by
// boss. The first row, NONE, shows what comes back when there is no boss: the plain stars with no
// offset.
TEST(BadNewsStarsTest, EachBossGetsItsStarsAtItsOffset)
{
    struct Case {
        BOSS boss;
        const char* pooled;
        float dx, dy;
        bool ownX;
    };
    const std::vector<Case> cases = {
        {BOSS::NONE, "stun stars", 0, 0, false},
        {BOSS::SPORE_ZIROVE, "stun stars", 0, 16, false},
        {BOSS::TINKER_ZIROVE, "stun stars", 8, 0, false},
        {BOSS::AQUA_MOLE_ZIROVE, "stun stars", 0, 24, false},
        {BOSS::HIVE_ZIROVE, "stun stars short", 0, 16, false},
        {BOSS::SCRAP_ZIROVE, "stun stars short", 0, 16, false},
        {BOSS::ZORID_OZAVUV, "stun stars short", 0, 40, false},
        {BOSS::ENCHANTRESS, "stun stars short", 0, 20, false},
        {BOSS::BLACK_ZIROVE, "stun stars short", 0, 8, true},
        {BOSS::GENIE, "stun stars short", -16, 40, false},
    };
    for (const Case& c : cases) {
        const BadNewsFallingObject::Stars stars = BadNewsFallingObject::StarsFor(c.boss);
        const std::string name(BossId::BossName(c.boss));
        EXPECT_EQ(stars.pooled, c.pooled) << name;
        EXPECT_EQ(stars.offset.x, c.dx) << name;
        EXPECT_EQ(stars.offset.y, c.dy) << name;
        EXPECT_EQ(stars.ownX, c.ownX) << name;
    }
}

class BadNewsFallingObjectTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // SetUp runs before each test while registered templates can outlast one, so the template
        // is registered only when it is absent.
        if (!engine::Templates::Has(BadNewsFallingObject::kTemplate)) BadNewsFallingObject::RegisterTemplate();
    }

    struct Target {
        Enemy* enemy;
        engine::Collider* collider;
    };
    // Builds the enemy with its collider on a child object, so a strike has to find the Enemy from
    // the hurtbox it touched. The world owns both objects; the pointers returned only refer to
    // them.
    Target MakeEnemy(bool boss, float health)
    {
        engine::SceneObject& o = world.CreateObject(boss ? "boss" : "beetle");
        Enemy& enemy = o.AddComponent<Enemy>();
        enemy.m_IsBoss = boss;
        enemy.m_Health = health;
        engine::SceneObject& hurtbox = o.CreateChild("hurtbox");
        return {&enemy, &hurtbox.AddComponent<engine::CircleCollider>()};
    }
};

TEST_F(BadNewsFallingObjectTest, StrikesABossOnceForThreeAndSpinsAway)
{
    engine::SceneObject& object = engine::Templates::Instantiate(BadNewsFallingObject::kTemplate, {0, 100, 0});
    BadNewsFallingObject& news = *object.GetComponent<BadNewsFallingObject>();
    // The side is not fixed by the test, so each expectation is written for both: 15 degrees and a
    // target of -30 on the left, -15 and 30 on the right.
    EXPECT_EQ(news.currentRotation, news.left ? 15.0f : -15.0f);
    EXPECT_EQ(news.targetRotation, -2.0f * news.currentRotation);
    EXPECT_EQ(news.sprite->LocalScale().x, news.left ? 1.0f : -1.0f);
    // Removal outside the screen is off until the strike and on after it, so the object can start
    // above the view and is cleared away only once it has bounced off.
    EXPECT_FALSE(news.removeOutOfScreen->IsEnabled());
    BossRoomEvents& room = world.CreateObject("room").AddComponent<BossRoomEvents>();
    room.m_BossID = BOSS::SPORE_ZIROVE;
    room.m_ManageShowingHealthBar = false;
    news.bossRoomEvents = &room;

    // The plain enemy comes first on purpose: had it used up the single strike, the boss below
    // would keep its full health.
    const Target beetle = MakeEnemy(false, 5.0f);
    news.OnTriggerEnter(*beetle.collider);
    EXPECT_EQ(beetle.enemy->m_Health, 5.0f) << "a plain enemy is no target";
    EXPECT_FALSE(news.hasHitBoss);

    const Target boss = MakeEnemy(true, 10.0f);
    news.OnTriggerEnter(*boss.collider);
    EXPECT_EQ(boss.enemy->m_Health, 7.0f);
    EXPECT_TRUE(news.hasHitBoss);
    EXPECT_TRUE(room.BadNewsHasHitBoss);
    EXPECT_TRUE(news.removeOutOfScreen->IsEnabled());
    EXPECT_EQ(news.body->Velocity().x, news.left ? -60.0f : 60.0f);
    EXPECT_EQ(news.body->Velocity().y, 260.0f);
    // The same collider is entered again at once, with no step between, so only hasHitBoss can
    // hold the second strike back.
    news.OnTriggerEnter(*boss.collider);
    EXPECT_EQ(boss.enemy->m_Health, 7.0f) << "one strike only";

    const float start = news.currentRotation;
    StepFixed(10);
    // The turn may go either way, hence the absolute value: 10 steps x 0.9 = 9 degrees.
    EXPECT_NEAR(std::fabs(news.currentRotation - start), 9.0f, 1e-3f) << "0.9 degrees a step";
    StepFixed(200);
    // The whole way is 45 degrees, or 50 steps, so 200 more are plenty. The exact comparison needs
    // the rotation to be set to its target at the end, as summed steps of 0.9 would seldom land on
    // it precisely.
    EXPECT_EQ(news.currentRotation, news.targetRotation) << "the spin stops at the mirrored tilt";
}

} // namespace

namespace {

// Dropped from above the view (a view's height, 180, plus 64), the object must reach the boss before
// the room's half-second wait after the hit has long passed: under the engine's bare 9.81 units/s²
// it would take about seven seconds.
TEST_F(BadNewsFallingObjectTest, ItFallsAsTheOtherFallingBodiesDo)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(BadNewsFallingObject::kTemplate), {0.0f, 244.0f, 0.0f});
    ASSERT_NE(object, nullptr);
    int steps = 0;
    // The limit of 500 steps ends the loop for an object that never falls; the check below then
    // fails instead of the test hanging.
    while (object->Position().y > 0.0f && steps < 500) {
        StepFixed();
        ++steps;
    }
    // 75 steps of 0.02 s are 1.5 s. From rest, 244 units in that time need an acceleration of
    // about 2 x 244 / 2.25 = 217 units/s².
    EXPECT_LE(steps, 75) << "1.5 s";
}

} // namespace
