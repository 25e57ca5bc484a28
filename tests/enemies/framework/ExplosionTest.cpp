#include <gtest/gtest.h>

#include "enemies/EnemiesInstall.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Explosion.hpp"
#include "engine/core/Log.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "stage/services/BuffActionLinks.hpp"

namespace {
// The dirt room with the stage's current level set and a shared pool holding `total` explosion
// triggers.
class ExplosionTest : public ::testing::Test {
protected:
    digtest::DirtRoom room;
    std::unique_ptr<pooltest::PoolScope> pool;

    void SetUp() override
    {
        Explosion::RegisterTemplate();
        if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = room.level;
    }
    void AddTriggers(int total, bool expand)
    {
        const std::string entry = R"({"name": "explosion trigger", "total": )" + std::to_string(total) +
                                  R"(, "expandPool": )" + (expand ? "true" : "false") +
                                  R"(, "variants": ["explosion trigger"]})";
        pool = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entry}, room.world,
                                                     ::testing::TempDir());
    }
    // A blast in the middle of the dirt (cell 11, 10) of radius 20.
    Explosion* Blast(std::string_view caller = "test")
    {
        return Explosion::Spawn(caller, room.level->GetObject().Position() + digtest::CellCentre(11, 10), 20.0f, 2);
    }
};
} // namespace

// The blast digs its circle on its dig step, whatever step that is within its life, and is gone
// after its explode step.
TEST_F(ExplosionTest, TheBlastDigsOnItsDigStepAndGoesOnItsExplodeStep)
{
    AddTriggers(4, true);
    const struct {
        const char* what;
        int digTime;
        int explodeTime;
        bool destroyDirt;
        int dugAtStep;   // 0: never
        int goneAtStep;
    } cases[] = {
        {"the defaults", 1, 3, true, 1, 3},
        {"digging on the last step", 3, 3, true, 3, 3},
        {"no dirt destroyed", 1, 3, false, 0, 3},
        {"a dig time past its life", 5, 3, true, 0, 3},
        {"a longer life", 2, 14, true, 2, 14},
    };
    for (const auto& c : cases) {
        digtest::DirtRoom fresh(room.world, "dirt_field.xml");
        if (StageController* stage = StageController::Instance()) stage->m_CurrentLevel = fresh.level;
        Explosion* blast = Explosion::Spawn(c.what, fresh.level->GetObject().Position() + digtest::CellCentre(11, 10), 20.0f, 2,
                                            Explosion::TARGET_ELEMENT::ENEMIES, c.destroyDirt);
        ASSERT_NE(blast, nullptr) << c.what;
        blast->m_DigTime = c.digTime;
        blast->m_ExplodeTime = c.explodeTime;
        const int before = fresh.DirtCount();
        int dugAt = 0;
        int goneAt = 0;
        for (int step = 1; step <= 20 && !goneAt; ++step) {
            fresh.Frame();
            if (!dugAt && fresh.DirtCount() < before) dugAt = step;
            if (!blast->GetObject().ActiveSelf()) goneAt = step;
        }
        EXPECT_EQ(dugAt, c.dugAtStep) << c.what;
        EXPECT_EQ(goneAt, c.goneAtStep) << c.what;
    }
}

// A trigger taken again after a chain blast with a black list, another ID, other targets and
// timings, and a listener starts as a plain enemies-only blast.
TEST_F(ExplosionTest, ATriggerTakenAgainStartsFresh)
{
    AddTriggers(1, false);
    Explosion* first = Blast();
    ASSERT_NE(first, nullptr);
    DoDamage& d = *first->Damage();
    first->SetTargetElements(Explosion::TARGET_ELEMENT::ALL, false);
    first->m_ID = std::string(Explosion::kSkeletonBombId);
    first->m_ExplodeTime = 2;
    first->m_DigTime = 2;
    d.IsChainExplode = true;
    d.SetChainExplodeCount(3);
    d.m_EnemyBlackList = {"TinkerZirove"};
    d.m_IsFromPlayer = true;
    d.m_IsFire = false;
    d.m_RelicId = "WAR_HORN";
    d.m_UseEnemyHitCooldown = true;
    d.m_EnemyHitCooldown = 40;
    d.m_EnemyEvent.Add([](Enemy*) {});
    d.m_DamagePoints = 9;
    for (int i = 0; i < 3; ++i) room.Frame();
    ASSERT_FALSE(first->GetObject().ActiveSelf());

    Explosion* again = Blast();
    ASSERT_NE(again, nullptr);
    const DoDamage& e = *again->Damage();
    EXPECT_EQ(again->m_ID, Explosion::kDefaultId);
    EXPECT_TRUE(again->GetObject().CompareTag("kill enemies"));
    EXPECT_TRUE(again->m_DestroyDirt);
    EXPECT_EQ(again->m_ExplodeTime, 3);
    EXPECT_EQ(again->m_DigTime, 1);
    EXPECT_FALSE(e.IsChainExplode);
    EXPECT_EQ(e.ChainExplodeCount(), 0);
    EXPECT_TRUE(e.m_EnemyBlackList.empty());
    EXPECT_FALSE(e.m_IsFromPlayer);
    EXPECT_TRUE(e.m_IsFire);
    EXPECT_TRUE(e.m_IsExplosion);
    EXPECT_FALSE(e.m_EnemyInstantKill);
    EXPECT_TRUE(e.m_RelicId.empty());
    EXPECT_FALSE(e.m_UseEnemyHitCooldown);
    EXPECT_EQ(e.m_EnemyHitCooldown, 8);
    EXPECT_EQ(e.m_EnemyEvent.Count(), 0);
    EXPECT_EQ(e.m_DamagePoints, 2);   // every caller sets its own
    EXPECT_FLOAT_EQ(again->Radius(), 20.0f);
}

TEST_F(ExplosionTest, TargetsSetTheTagTheReceiversRead)
{
    AddTriggers(1, true);
    Explosion* blast = Blast();
    ASSERT_NE(blast, nullptr);
    const struct {
        Explosion::TARGET_ELEMENT targets;
        const char* tag;
    } cases[] = {{Explosion::TARGET_ELEMENT::PLAYER, "kill player"},
                 {Explosion::TARGET_ELEMENT::ENEMIES, "kill enemies"},
                 {Explosion::TARGET_ELEMENT::ALL, "kill all"}};
    for (const auto& c : cases) {
        blast->SetTargetElements(c.targets, false);
        EXPECT_TRUE(blast->GetObject().CompareTag(c.tag)) << c.tag;
        EXPECT_FALSE(blast->m_DestroyDirt);
    }
}

// The entry grows when every trigger is out; a pool that may not grow names the caller that went
// without.
TEST_F(ExplosionTest, AnExhaustedEntryGrows)
{
    AddTriggers(1, true);
    ASSERT_NE(Blast("the first bomb"), nullptr);
    EXPECT_NE(Blast("the second bomb"), nullptr);
    EXPECT_EQ(pool->Live("explosion trigger"), 2);
}

TEST_F(ExplosionTest, AnEntryThatMayNotGrowNamesTheCallerThatGoesWithout)
{
    AddTriggers(1, false);
    ASSERT_NE(Blast("the first bomb"), nullptr);
    engine::LogCapture log;
    EXPECT_EQ(Blast("the second bomb"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "the second bomb"));
    EXPECT_EQ(pool->Live("explosion trigger"), 1);
    // Named once per caller, however many of its blasts go without.
    EXPECT_EQ(Blast("the second bomb"), nullptr);
    EXPECT_EQ(Blast("a third caller"), nullptr);
    EXPECT_EQ(log.Count("the second bomb"), 1);
    EXPECT_EQ(log.Count("a third caller"), 1);
}

// The war horn's blast as the stage asks for it: enemies only, no fire, gems shaken loose, its
// kills counted by the hero, off after 14 steps.
TEST_F(ExplosionTest, TheWarHornSetsUpItsBlastOnTheTrigger)
{
    AddTriggers(1, true);
    EnemiesInstall::InstallLinks();
    Explosion* blast = Blast();
    ASSERT_NE(blast, nullptr);
    WarHornBlast horn;
    horn.fromPlayer = false;
    BuffActionLinks::Current().setUpWarHorn(blast->GetObject(), horn);
    const DoDamage& d = *blast->Damage();
    EXPECT_FLOAT_EQ(blast->Radius(), 112.0f);
    EXPECT_EQ(blast->m_DigTime, 3);
    EXPECT_EQ(blast->m_ExplodeTime, 14);
    EXPECT_TRUE(blast->m_DestroyDirt);
    EXPECT_TRUE(blast->GetObject().CompareTag("kill enemies"));
    EXPECT_EQ(d.m_DamagePoints, 6);
    EXPECT_TRUE(d.m_UseAlternateDamageForBigEnemies);
    EXPECT_EQ(d.m_DamageForBigEnemies, 4);
    EXPECT_FALSE(d.m_DestroyCollectibles);
    EXPECT_FALSE(d.m_IsFire);
    EXPECT_FALSE(d.m_IsExplosion);
    EXPECT_TRUE(d.m_MakesGemsFall);
    EXPECT_TRUE(d.m_ApplyForceToGems);
    EXPECT_FALSE(d.m_IsFromPlayer);
    EXPECT_EQ(d.m_RelicId, "WAR_HORN");
    EXPECT_TRUE(d.m_UseEnemyHitCooldown);
    EXPECT_EQ(d.m_EnemyHitCooldown, 40);
    EXPECT_EQ(d.m_EnemyEvent.Count(), 1);
}
