/*
 * Strikes enemies with hero hitboxes named after shovel attacks and checks two results together:
 * the health lost and the number of hit effects reported through the hero link. The tests hand the
 * collider to ProcessTrigger2D themselves after a physics step, so each contact happens at a
 * chosen moment.
 */
#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "player/hero/Player.hpp"

namespace {
class CountingHero : public IEnemyHeroLink {
public:
    // Counts calls only; the arguments are ignored, so a test sees how often an effect was asked
    // for, not for whom.
    int shovelEffects = 0;
    float damage = 1.0f;
    float DamageForEnemy(Player&) override { return damage; }
    void VazoviHitEffect(Player&, engine::SceneObject*, Destructible*, Enemy*, bool) override { ++shovelEffects; }
};

class EnemyShovelHitTest : public EnemyTest {
protected:
    CountingHero heroLink;
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        EnemyLinks::SetHero(&heroLink);
    }

    // The box hangs under the hero's object and carries the attack's name, which the tests vary to
    // pick the attack.
    engine::Collider& Hitbox(std::string_view name, engine::Vec3 at)
    {
        engine::SceneObject& box = heroObject.CreateChild(std::string(name));
        box.SetPosition(at);
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetSize({12.0f, 12.0f});
        collider.SetTrigger(true);
        return collider;
    }
};
} // namespace

TEST_F(EnemyShovelHitTest, EveryShovelNameCountsAndReportsItsHit)
{
    const char* names[] = {"vazovi side attack", "vazovi side attack 2", "vazovi air attack side", "vazovi down attack"};
    float x = 0.0f;
    for (const char* name : names) {
        // Enemies and boxes of earlier rounds stay in the world, so each pair gets its own place:
        // x = 100, 200, 300, 400.
        x += 100.0f;
        // The link is shared by all rounds; without this the second name would count 2.
        heroLink.shovelEffects = 0;
        Enemy& enemy = MakeStartedEnemy("e", 5.0f, {x, 100.0f, 0.0f});
        engine::Collider& box = Hitbox(name, {x + 4.0f, 100.0f, 0.0f});
        StepFixed();
        enemy.ProcessTrigger2D(box);
        EXPECT_FLOAT_EQ(enemy.m_Health, 4.0f) << name;
        EXPECT_EQ(heroLink.shovelEffects, 1) << name;
    }
}

TEST_F(EnemyShovelHitTest, ARefusedShovelHitShowsNoEffectOfTheHitBefore)
{
    Enemy& enemy = MakeStartedEnemy("e", 5.0f, {100.0f, 100.0f, 0.0f});
    engine::Collider& box = Hitbox("vazovi side attack", {104.0f, 100.0f, 0.0f});
    StepFixed();
    enemy.ProcessTrigger2D(box);
    ASSERT_EQ(heroLink.shovelEffects, 1);
    StepFixed();   // flash step 1: the next hit is refused
    enemy.ProcessTrigger2D(box);
    // 5 - 1 = 4: only the first hit took health.
    EXPECT_FLOAT_EQ(enemy.m_Health, 4.0f);
    EXPECT_EQ(heroLink.shovelEffects, 1);
}

TEST_F(EnemyShovelHitTest, AContactThatMissesTheHurtboxesIsIgnored)
{
    Enemy& enemy = MakeStartedEnemy("e", 5.0f, {100.0f, 100.0f, 0.0f});
    // 60 units from the enemy's position, against 4 in the tests that hit.
    engine::Collider& box = Hitbox("vazovi side attack", {160.0f, 100.0f, 0.0f});
    StepFixed();
    enemy.ProcessTrigger2D(box);
    EXPECT_FLOAT_EQ(enemy.m_Health, 5.0f);
    EXPECT_EQ(heroLink.shovelEffects, 0);
}
