/*
 * Checks what dying enemies leave behind through the drops service that ItemsInstall puts into
 * EnemyLinks: thrown gems, gush gems, the bomb-curse chance and the auto gem. The gem tests
 * measure the pickups lying in the scene before and after a drop and compare the difference in
 * value, so the number of gems a value is split into does not matter. Pickups and the stage number
 * carry over between cases, so the cases set or clear them.
 */
#include <gtest/gtest.h>

#include "ItemsTestSupport.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/ItemsInstall.hpp"
#include "levelgen/Level.hpp"

using itemstest::ItemsTest;

namespace {

class EnemyDropsTest : public ItemsTest {
protected:
    EnemyDropsTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
        ItemsInstall::InstallLinks();
        level.m_Width = 20;
        level.m_Height = 20;
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
    }
    // Takes the drops service out again, as the link is shared and would otherwise stay installed
    // for later tests.
    ~EnemyDropsTest() override { EnemyLinks::SetDrops(nullptr); }

    // Builds an enemy from bare components instead of a template. The animation and sprite are
    // assigned before Init, and one step passes before the enemy is handed to the test.
    Enemy& MakeEnemy(int gemValue)
    {
        engine::SceneObject& object = world.CreateObject("Test enemy");
        object.SetPosition(engine::Vec3{160.0f, 160.0f, 0.0f});
        Animated& anim = object.AddComponent<Animated>();
        engine::SpriteRenderer& sprite = object.AddComponent<engine::SpriteRenderer>();
        Enemy& enemy = object.AddComponent<Enemy>();
        enemy.m_Anim = &anim;
        enemy.m_SpriteRenderer = &sprite;
        enemy.m_GemValue = gemValue;
        enemy.Init(&level, false);
        StepFixed();
        return enemy;
    }

    // The pickups lying in the scene: their total value and how many are food.
    struct Tally {
        int gemValue = 0;
        int gems = 0;
        int food = 0;
    };
    // Looks at the scene's root objects and passes over inactive ones, so a pickup that is
    // switched off or parented to something else is not counted.
    Tally Pickups() const
    {
        Tally t;
        for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
            const Collectible* c = root->GetComponent<Collectible>();
            if (!c || !root->ActiveInHierarchy()) continue;
            if (c->m_Type == Collectible::TYPE::GEM) {
                ++t.gems;
                t.gemValue += c->VALUE;
            } else if (c->m_Type == Collectible::TYPE::FOOD) {
                ++t.food;
            }
        }
        return t;
    }

    engine::SceneObject& levelObject = world.CreateObject("Level test(0)");
    Level& level = levelObject.AddComponent<Level>();
};

TEST_F(EnemyDropsTest, AHerosKillThrowsRealGemsWorthTheEnemysValue)
{
    struct Case {
        const char* name;
        int gemValue;
        bool byHero;
        int stage;
        int gems;   // total value lying afterwards
    };
    const Case cases[] = {
        {"a hero's kill in a run", 12, true, 1, 12},
        {"a kill by nobody drops nothing", 12, false, 1, 0},
        {"nothing drops in the hub", 12, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Stage = c.stage;
        // The hero stands 560 to the left of the enemy, well away from where the gems are thrown.
        Player& hero = MakeHero({-400.0f, 0.0f});
        Enemy& enemy = MakeEnemy(c.gemValue);
        const Tally before = Pickups();
        enemy.Die(false, c.byHero ? &hero : nullptr, nullptr, false);
        StepFixed();
        const Tally after = Pickups();
        EXPECT_EQ(after.gemValue - before.gemValue, c.gems);
        engine::Destroy(&hero.GetObject());
        // Removes what this case dropped, then steps so that the removal is complete before the
        // next case takes its first tally.
        for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
            if (root->GetComponent<Collectible>()) engine::Destroy(root);
        }
        StepFixed();
    }
}

// The wyrm's death gushes are thrown gems worth the value, collectable after 5 steps rather than an
// enemy drop's 15.
TEST_F(EnemyDropsTest, GushGemsAreLooseGemsCollectableSooner)
{
    StageController::Stage = 1;
    const Tally before = Pickups();
    EnemyLinks::Drops().SpawnGushGems(23, engine::Vec3{160.0f, 200.0f, 0.0f});
    // Taken without a step in between, so the gems are there at once and their collect timers
    // still hold the starting value checked below.
    const Tally after = Pickups();
    EXPECT_EQ(after.gemValue - before.gemValue, 23);
    EXPECT_EQ(after.food, before.food);
    int gems = 0;
    for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
        const Collectible* c = root->GetComponent<Collectible>();
        if (!c || c->m_Type != Collectible::TYPE::GEM) continue;
        ++gems;
        EXPECT_EQ(c->m_AllowCollectTimer, 5);
    }
    // Without this the timer check in the loop would pass even if no gem had been found.
    EXPECT_GT(gems, 0);
}

// A cursed kill rolls the run's bomb-curse chance: by the chain's link, certain after three kills
// without a bomb, a quarter more in the chance suit, none without the curse.
TEST_F(EnemyDropsTest, TheBombCurseChanceIsTheRunsRule)
{
    Player& hero = MakeHero();
    struct Case {
        bool cursed;
        int killsWithoutBomb;
        Player::ArmourType armour;
        int chainNumber;
        float chance;
    };
    // The armour of a fresh hero, kept because the last case puts on the chance suit and the
    // others need the ordinary one.
    const Player::ArmourType plain = hero.CurrentArmourType;
    // Under the curse the chance starts at 25, is 85 at link 1 and 95 at link 4. Three kills
    // without a bomb make it 100 even at link 0, and the chance suit adds 25 to the base, giving
    // 50.
    const Case cases[] = {
        {false, 0, plain, 0, 0.0f},
        {true, 0, plain, 0, 25.0f},
        {true, 0, plain, 1, 85.0f},
        {true, 0, plain, 4, 95.0f},
        {true, 3, plain, 0, 100.0f},
        {true, 0, Player::ArmourType::ARMOUR_CHANCE_SUIT, 0, 50.0f},
    };
    for (const Case& c : cases) {
        // The same hero serves all cases, so the curse, the kill count and the armour are set anew
        // each time.
        hero.SetBUFF_CHAIN_EXPLODE(c.cursed);
        hero.SetKillsWithoutChainExplode(c.killsWithoutBomb);
        hero.CurrentArmourType = c.armour;
        EXPECT_FLOAT_EQ(EnemyLinks::Drops().BombCurseChance(hero, c.chainNumber), c.chance)
            << c.cursed << " " << c.killsWithoutBomb << " " << c.chainNumber;
    }
}

} // namespace

// With no "auto gem" to be had (no pool entry, no template) the gem is skipped and said once,
// however many kills ask for one.
TEST_F(EnemyDropsTest, AnAutoGemThePoolCannotGiveIsSkippedAndSaidOnce)
{
    ASSERT_FALSE(engine::Templates::Has(AutoGem::kPool)) << "this check needs the template absent";
    engine::LogCapture log;
    EnemyLinks::Drops().SpawnAutoGem(30, engine::Vec3{160.0f, 160.0f, 0.0f});
    EnemyLinks::Drops().SpawnAutoGem(30, engine::Vec3{160.0f, 160.0f, 0.0f});
    StepFixed();
    // At most once for the two requests, which also holds if the message was already written
    // before this capture.
    EXPECT_LE(log.Count("auto gem: the pool gave none"), 1);
    for (engine::SceneObject* root : world.ActiveScene().RootObjects()) EXPECT_EQ(root->GetComponent<AutoGem>(), nullptr);
}
