/*
 * Checks a damage source by itself: the values a new one starts with, the floor on its chain
 * count, the match of names against its black list, how it is found from another object, and when
 * it raises its enemy event. The first three tests build a plain DoDamage on the stack. The last
 * two take the fixture's world, because they need sources attached to scene objects.
 */
#include <gtest/gtest.h>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/Destructible.hpp"

TEST(DoDamageTest, NewSourceKillsOutrightWithOnePointAndAnIdleCooldown)
{
    DoDamage source;
    EXPECT_EQ(source.m_DamagePoints, 1);
    EXPECT_EQ(source.m_DamageForBigEnemies, 1);
    EXPECT_TRUE(source.m_EnemyInstantKill);
    EXPECT_TRUE(source.m_DestroyCollectibles);
    EXPECT_TRUE(source.m_UseDefaultElectrocutionDamage);
    EXPECT_FALSE(source.m_UseEnemyHitCooldown);
    EXPECT_EQ(source.m_EnemyHitCooldown, 8);
    EXPECT_FALSE(source.m_IsFromPlayer);
    EXPECT_FALSE(source.m_CollectCollectibles);
    EXPECT_TRUE(source.m_EnemyBlackList.empty());
    EXPECT_EQ(source.ChainExplodeCount(), 0);
}

TEST(DoDamageTest, ChainCountNeverGoesNegative)
{
    DoDamage source;
    source.SetChainExplodeCount(-3);
    EXPECT_EQ(source.ChainExplodeCount(), 0);
    source.SetChainExplodeCount(2);
    EXPECT_EQ(source.ChainExplodeCount(), 2);
}

TEST(DoDamageTest, BlackListMatchesAnywhereInTheNameCaseSensitively)
{
    // An entry matches as a substring, so "goon" still finds a "Shroom goon(Clone)". One matching
    // entry is enough, and an empty list matches nothing.
    struct Case {
        std::vector<std::string> list;
        const char* name;
        bool listed;
    };
    const Case cases[] = {
        {{}, "Shroom goon", false},
        {{"goon"}, "Shroom goon(Clone)", true},
        {{"Skel", "goon"}, "Shroom goon", true},
        {{"goon"}, "Shroom Goon", false},
        {{"goon"}, "Skeleton", false},
    };
    for (const Case& c : cases) {
        DoDamage source;
        source.m_EnemyBlackList = c.list;
        EXPECT_EQ(source.IsBlackListed(c.name), c.listed) << c.name;
    }
}

class DoDamageLookUpTest : public engine::test::WorldTest {};

TEST_F(DoDamageLookUpTest, EnemiesLookUpTheParentsButPickupsOnlyTheObject)
{
    engine::SceneObject& holder = world.CreateObject("explosion");
    DoDamage& source = holder.AddComponent<DoDamage>();
    engine::SceneObject& hitbox = holder.CreateChild("hitbox");
    // The hitbox has no source of its own, so only the search that climbs to its holder finds one.
    EXPECT_EQ(DoDamage::FindOnObjectOrParents(hitbox), &source);
    EXPECT_EQ(DoDamage::FindOnObject(hitbox), nullptr);
    EXPECT_EQ(DoDamage::FindOnObject(holder), &source);
    // The climb must still return a source whose object is switched off.
    holder.SetActive(false);
    EXPECT_EQ(DoDamage::FindOnObjectOrParents(hitbox), &source);
}

TEST_F(DoDamageLookUpTest, EnemyEventNeedsAnEnemyOrAnOptedInHittableObject)
{
    Enemy& enemy = world.CreateObject("enemy").AddComponent<Enemy>();
    Destructible& destructible = world.CreateObject("bell").AddComponent<Destructible>();
    struct Case {
        bool withEnemy;
        bool withDestructible;
        bool destructiblesCall;
        int raised;
    };
    const Case cases[] = {
        {false, false, true, 0},
        {false, true, false, 0},
        {false, true, true, 1},
        {true, false, false, 1},
        {true, true, false, 1},
    };
    for (const Case& c : cases) {
        // Each row needs its own source: the handler refers to this pass's locals, which are gone
        // in the next.
        DoDamage& source = world.CreateObject("source").AddComponent<DoDamage>();
        source.m_DestructiblesCallEnemyEvent = c.destructiblesCall;
        int raised = 0;
        // Starts as the enemy rather than null, so a null seen afterwards must have come from the
        // event.
        Enemy* received = &enemy;
        source.m_EnemyEvent.Add([&](Enemy* e) {
            ++raised;
            received = e;
        });
        source.CallEnemyEvent(c.withEnemy ? &enemy : nullptr, c.withDestructible ? &destructible : nullptr);
        EXPECT_EQ(raised, c.raised) << c.withEnemy << c.withDestructible << c.destructiblesCall;
        if (raised) {
            EXPECT_EQ(received, c.withEnemy ? &enemy : nullptr);
        }
    }
}
