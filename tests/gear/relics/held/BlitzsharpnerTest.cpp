/*
 * Checks how a blitzsharpener's level rises and falls, and what each strike shows.
 * StartBlitzsharpner takes the level from the relic held in the inventory. Hits arrive through the
 * shared DoDamage::s_StruckHittable event, and UpdateMultiplier then settles the strike and writes
 * the new level back to the relic. The fixture records canvas calls, letters and unlocked feats,
 * so a test compares plain lists of strings. Most cases call these steps by hand in that order;
 * one lets the hero's own animation run them. A relic must be held before the strike starts, or
 * its level stays at one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/held/Blitzsharpner.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {

// What the relic slot and the texts over the hero are asked to show.
class BlitzsharpnerCanvas : public IItemsCanvas {
public:
    // The canvas ties the global link to its own lifetime, so a destroyed canvas is not left
    // installed for the next test.
    BlitzsharpnerCanvas() { ItemsCanvasLink::Install(this); }
    ~BlitzsharpnerCanvas() override { ItemsCanvasLink::Uninstall(this); }
    void UpdateItem(const UpgradeItem*) override { calls.emplace_back("update"); }
    void UpdateBlitzsharpnerItem() override { calls.emplace_back("upgrade"); }
    void DowngradeBlitzsharpnerItem() override { calls.emplace_back("downgrade"); }
    // The numbers are checked here rather than in a test, so whichever test brings up a letter
    // also checks its life, hover and speed.
    void SpawnGoldLetter(engine::Vec3, const std::string& text, int life, int hover, float speed) override
    {
        letters.push_back(text);
        EXPECT_EQ(life, 50);
        EXPECT_EQ(hover, 4);
        EXPECT_FLOAT_EQ(speed, 0.6f);
    }
    std::vector<std::string> calls;
    std::vector<std::string> letters;
};

class BlitzsharpnerTest : public itemstest::ItemsTest {
protected:
    BlitzsharpnerTest()
    {
        GearInstall::InstallLinks();
        // The hook captures the fixture and outlives it, so the destructor has to clear it before
        // feats is gone.
        StageFlowLinks::LevelHooks().unlockFeat = [this](const std::string& feat) { feats.push_back(feat); };
    }
    ~BlitzsharpnerTest() override
    {
        StageFlowLinks::LevelHooks().unlockFeat = nullptr;
        // One test installs a lambda here that refers to its own local variable; left in place, it
        // would dangle in whatever test ran next.
        RelicLinks::Get().tinkerBeforeSecondPhase = nullptr;
    }
    // Gives the inventory a relic object carrying the item and five magic points. The relic is
    // returned because the strike's level lives on it: tests read it there, or write it to choose
    // the level of the next strike.
    RelicCollectible& HoldBlitzsharpener(Inventory& inv)
    {
        RelicCollectible& relic = world.CreateObject("BLITZSHARPER").AddComponent<RelicCollectible>();
        relic.SetItem(inv.GetItemByID("BLITZSHARPER"), -1);
        relic.SetMagicPoints(5);
        inv.PickupRelicCollectible(relic, false, false);
        return relic;
    }
    // One strike: started, hit count as the hittables raise it, settled at its frame 18.
    void Strike(Blitzsharpner& strike, int hits)
    {
        strike.StartBlitzsharpner();
        // Raises the event a hittable would raise, passing the strike's own DoDamage, so no
        // collider or enemy has to be struck.
        for (int i = 0; i < hits; ++i) DoDamage::s_StruckHittable(*strike.m_AttackDamage);
        strike.UpdateMultiplier();
        strike.UpdateMultiplier();   // once per strike
    }
    // The object is made inactive before the Enemy goes on it, so it serves as a plain holder of
    // the boss flag and the health that the feat depends on.
    Enemy& MakeEnemy(bool boss, float health)
    {
        engine::SceneObject& o = world.CreateObject(boss ? "boss" : "enemy");
        o.SetActive(false);
        Enemy& enemy = o.AddComponent<Enemy>();
        enemy.m_IsBoss = boss;
        enemy.m_Health = health;
        return enemy;
    }
    // As a member it is installed before the fixture's constructor body runs and removed after the
    // destructor body.
    BlitzsharpnerCanvas canvas;
    std::vector<std::string> feats;
};

TEST_F(BlitzsharpnerTest, HittingStrikesRaiseTheLevelToFiveAndAMissDropsItToOne)
{
    Inventory& inv = MakeInventory();
    RelicCollectible& relic = HoldBlitzsharpener(inv);
    Player& hero = MakeHero({0.0f, 40.0f});
    Blitzsharpner& strike = Blitzsharpner::Ensure(hero);
    EXPECT_EQ(&Blitzsharpner::Ensure(hero), &strike) << "one strike per hero";
    struct Case {
        int hits;
        int saved;   // the level the strike starts at
        int after;
        const char* canvas;
    };
    // The rows form one chain on the same strike, so each saved level is the previous row's
    // result. Four hitting strikes climb from 1 to 5, a fifth stays at 5 and reports a plain
    // update, a miss falls from 5 to 1 as a downgrade, and a miss at 1 changes nothing. Reordering
    // rows breaks the chain.
    const Case cases[] = {{1, 1, 2, "upgrade"}, {1, 2, 3, "upgrade"}, {3, 3, 4, "upgrade"}, {1, 4, 5, "upgrade"},
                          {1, 5, 5, "update"},  {0, 5, 1, "downgrade"}, {0, 1, 1, "update"}, {2, 1, 2, "upgrade"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        canvas.calls.clear();
        strike.StartBlitzsharpner();
        EXPECT_EQ(strike.SavedMultiplier(), c.saved);
        EXPECT_EQ(strike.m_AttackDamage->m_DamagePoints, c.saved) << "the level is the strike's damage";
        for (int i = 0; i < c.hits; ++i) DoDamage::s_StruckHittable(*strike.m_AttackDamage);
        EXPECT_EQ(strike.BlitzsharperHitEnemies(), c.hits > 0 ? 1 : 0) << "several hits count once";
        strike.UpdateMultiplier();
        // The first call has already put the hit flag back to 0, so a second one that was not
        // ignored would look like a miss and drop the level to 1.
        strike.UpdateMultiplier();
        EXPECT_EQ(strike.GetMultiplier(), c.after);
        EXPECT_EQ(relic.m_BlitzSharpnerMultiplier, c.after) << "kept on the held relic";
        EXPECT_EQ(strike.m_AttackDamage->m_DamagePoints, c.after);
        EXPECT_EQ(strike.BlitzsharperHitEnemies(), 0);
        // Comparing the whole list also proves that the second settling made no canvas call of its
        // own.
        EXPECT_EQ(canvas.calls, std::vector<std::string>{c.canvas});
    }

    // Writes are clamped to the five levels.
    strike.SetMultiplier(9);
    EXPECT_EQ(strike.GetMultiplier(), 5);
    strike.SetMultiplier(-2);
    EXPECT_EQ(strike.GetMultiplier(), 1);
    // A hit from any other source does not count for it.
    engine::SceneObject& other = world.CreateObject("spike");
    strike.StartBlitzsharpner();
    // The event is static and shared by all damage sources, so a running strike has to compare the
    // sender with its own DoDamage before it counts a hit.
    DoDamage::s_StruckHittable(other.AddComponent<DoDamage>());
    EXPECT_EQ(strike.BlitzsharperHitEnemies(), 0);
}

// No inventory or relic is set up here. With a relic held, three hitting strikes would go from 1
// to 4; without one there is nowhere to keep the level, so every strike starts and ends at 1.
TEST_F(BlitzsharpnerTest, WithoutAHeldRelicItStrikesAtLevelOneAndStoresNothing)
{
    Player& hero = MakeHero({0.0f, 40.0f});
    Blitzsharpner& strike = Blitzsharpner::Ensure(hero);
    for (int i = 0; i < 3; ++i) {
        Strike(strike, 1);
        EXPECT_EQ(strike.GetMultiplier(), 1);
        EXPECT_EQ(strike.SavedMultiplier(), 1);
    }
}

// Only the first hit of a strike shows its letter; the feat needs the killing blow on a boss at
// level 5, and the tinker zirove counts only in its second phase.
TEST_F(BlitzsharpnerTest, HitEnemiesShowTheLetterOnceAndTheFeatNeedsABossKilledAtFive)
{
    Inventory& inv = MakeInventory();
    RelicCollectible& relic = HoldBlitzsharpener(inv);
    Player& hero = MakeHero({0.0f, 40.0f});
    Blitzsharpner& strike = Blitzsharpner::Ensure(hero);
    bool tinkerFirstPhase = false;
    // The flag is captured by reference, so a row only has to set the variable and the hook
    // answers accordingly when the hit comes in.
    RelicLinks::Get().tinkerBeforeSecondPhase = [&](const Enemy&) { return tinkerFirstPhase; };
    struct Case {
        const char* name;
        int level;
        bool boss;
        float health;
        bool tinkerFirstPhase;
        bool feat;
        const char* letter;
    };
    // The first row meets every condition of the feat, and each later row breaks one: the level,
    // the death, the boss flag or the tinker's phase. Health of zero or below counts as killed.
    // The letter follows the level alone, so level 1 gives A, level 4 gives D and level 5 gives E.
    const Case cases[] = {
        {"a boss killed at five", 5, true, 0.0f, false, true, "E"},
        {"a boss killed at four", 4, true, -1.0f, false, false, "D"},
        {"a boss still standing", 5, true, 2.0f, false, false, "E"},
        {"a plain enemy killed at five", 5, false, 0.0f, false, false, "E"},
        {"the tinker in its first phase", 5, true, 0.0f, true, false, "E"},
        {"a first strike", 1, true, 0.0f, false, false, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feats.clear();
        canvas.letters.clear();
        tinkerFirstPhase = c.tinkerFirstPhase;
        // The level must be on the relic before the strike starts, because that is when it is
        // read.
        relic.m_BlitzSharpnerMultiplier = c.level;
        strike.StartBlitzsharpner();
        Enemy& enemy = MakeEnemy(c.boss, c.health);
        enemy.GetObject().SetPosition(engine::Vec3{30.0f, 10.0f, 0.0f});
        strike.OnHitEnemy(&enemy);
        // A hit without an enemy must be accepted as well: it adds a second position but neither a
        // second letter nor a feat.
        strike.OnHitEnemy(nullptr);
        // The same strike serves every row, so a size of two each time also shows that starting a
        // strike empties the list.
        ASSERT_EQ(strike.EnemyPositions().size(), 2u);
        EXPECT_FLOAT_EQ(strike.EnemyPositions()[0].y, 40.0f) << "30 above the enemy";
        EXPECT_EQ(canvas.letters, std::vector<std::string>{c.letter});
        EXPECT_EQ(feats.size(), c.feat ? 1u : 0u);
        if (c.feat) { EXPECT_EQ(feats[0], "BLITZSHARPNER"); }
        engine::Destroy(&enemy.GetObject());
    }
}

// Driven by the hero's own animation: zero gravity, the attack at frame 10, the level at frame 18,
// and the strike gone by its end; a hit flashes the overlay.
TEST_F(BlitzsharpnerTest, TheHerosAnimationDrivesTheStrike)
{
    Inventory& inv = MakeInventory();
    HoldBlitzsharpener(inv);
    Player& hero = MakeHero({0.0f, 40.0f});
    StepFixed(3);
    Blitzsharpner& strike = Blitzsharpner::Ensure(hero);
    strike.StartBlitzsharpner();
    EXPECT_TRUE(hero.IsState(Player::RELIC));
    EXPECT_FLOAT_EQ(hero.Body()->GravityScale(), 0.0f);
    EXPECT_FLOAT_EQ(hero.Body()->Velocity().y, 0.0f);
    EXPECT_TRUE(strike.GetObject().ActiveSelf());
    bool attacked = false;
    bool hit = false;
    std::vector<bool> shown;
    std::vector<float> alphas;
    int steps = 0;
    // The cap of 300 steps makes a strike that never stops fail the checks below instead of
    // hanging the run.
    for (; steps < 300 && strike.GetObject().ActiveSelf(); ++steps) {
        StepFixed();
        if (strike.m_AttackObj->ActiveSelf()) {
            attacked = true;
            if (!hit) {
                hit = true;
                // One hit is reported, at the first step in which the attack object is seen
                // active, because the level must be settled from a real count at frame 18.
                DoDamage::s_StruckHittable(*strike.m_AttackDamage);
            }
        }
        // Sampling begins in the same step as the hit, so index 0 is the overlay right after it
        // was struck, before another step has run.
        if (hit && shown.size() < 12) {
            shown.push_back(strike.m_OverlaySprite->IsEnabled());
            alphas.push_back(strike.m_OverlaySprite->GetColor().a);
        }
    }
    EXPECT_TRUE(attacked);
    EXPECT_FALSE(strike.GetObject().ActiveSelf()) << "stopped by the end of the animation";
    // Going from 1 to 2 proves that the animation itself settled the strike, since this test never
    // calls UpdateMultiplier.
    EXPECT_EQ(strike.GetMultiplier(), 2);
    EXPECT_FALSE(strike.m_AttackObj->ActiveSelf());
    EXPECT_NE(hero.Body()->GravityScale(), 0.0f) << "gravity back";
    // Fatal on purpose: the lines below index the samples, which must not be too few.
    ASSERT_GE(shown.size(), 10u);
    // The flash: two steps at half alpha, then full; it ends hidden (or is stopped at frame 19).
    EXPECT_TRUE(shown[0]);
    EXPECT_FLOAT_EQ(alphas[0], 0.5f);
    EXPECT_FLOAT_EQ(alphas[2], 1.0f);
    EXPECT_FALSE(shown.back());

    // Leaving the relic state stops a strike at once.
    strike.StartBlitzsharpner();
    hero.PlayAnimation("idle", true);
    StepFixed(2);
    EXPECT_FALSE(strike.GetObject().ActiveSelf());
}

// Each level has its own pictures for the hero's strike and the overlay; a miss puts the hero's back
// to the first level's.
TEST_F(BlitzsharpnerTest, EachLevelShowsItsOwnStrikeAndOverlayPictures)
{
    Inventory& inv = MakeInventory();
    RelicCollectible& relic = HoldBlitzsharpener(inv);
    Player& hero = MakeHero({0.0f, 40.0f});
    Blitzsharpner& strike = Blitzsharpner::Ensure(hero);
    for (const Blitzsharpner::LevelSprites& set : strike.m_LevelSprites) {
        // As many frames as the strike, or its frame callbacks would never come.
        EXPECT_EQ(set.playerSprites.size(), 22u);
        EXPECT_EQ(set.overlaySprites.size(), 22u);
    }
    // Without this check, five identical picture sets would pass everything that follows.
    EXPECT_NE(strike.m_LevelSprites[0].playerSprites.front(), strike.m_LevelSprites[4].playerSprites.front());
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        relic.m_BlitzSharpnerMultiplier = level;
        strike.StartBlitzsharpner();
        // Levels count from 1 and the sets from 0, so level 5 uses index 4.
        const Blitzsharpner::LevelSprites& set = strike.m_LevelSprites[static_cast<size_t>(level - 1)];
        // Starting a strike swaps the picture list inside the existing named animation, so the
        // name stays the same and the list is what must be compared.
        EXPECT_EQ(hero.Anim()->GetAnimation(Blitzsharpner::kHeroAnimation)->sprites, set.playerSprites);
        EXPECT_EQ(strike.m_OverlayAnim->GetAnimation(Blitzsharpner::kOverlayAnimation)->sprites, set.overlaySprites);
    }
    // A miss at level 5.
    strike.UpdateMultiplier();
    // The loop's last strike started at level 5 and no hit was reported for it, so settling it
    // counts as a miss.
    EXPECT_EQ(strike.GetMultiplier(), 1);
    EXPECT_EQ(hero.Anim()->GetAnimation(Blitzsharpner::kHeroAnimation)->sprites, strike.m_LevelSprites[0].playerSprites);
}

} // namespace
