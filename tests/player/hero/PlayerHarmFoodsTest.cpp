// What the bar's foods, shields and the gilded mail do to the hero's hits and heals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HeroDigTestSupport.hpp"
#include "levelgen/Level.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/SpecialFoods.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "stage/StageController.hpp"

using digtest::HeroDigTest;

namespace {

// Owns a real HealthBar and hands it out as the player's, so the hero's code and the test work on
// the same bar. The boss bar is reported as absent.
class HarmFoodsBars : public IHealthBarLink {
public:
    HealthBar* PlayerHealthBar() override { return &bar; }
    HealthBar* BossHealthBar() override { return nullptr; }
    HealthBar bar;
};

// Records what the hero asks of his gear and does nothing else: a mail hit neither takes health
// nor gives invincibility here. Whatever a test sees after such a hit therefore comes from the
// hero's own code. The test sets the answer to IsPreventingDamage through the flag.
class HarmFoodsGear : public IHeroGearLink {
public:
    bool preventing = false;
    std::vector<int> mailHits;
    bool IsPreventingDamage(const Player&) const override { return preventing; }
    void DoGildedMailHit(Player&, int damage) override { mailHits.push_back(damage); }
    int curseChecks = 0;
    void CheckAppearanceDueToGenieCurse() override { ++curseChecks; }
};

// Puts every test on stage 1 with a bar of four pips and 8 units of health, two units to a pip, so
// the hero starts at his maximum. The links, the stage number and the health are global, which is
// why they are set here and undone in the destructor.
class PlayerHarmFoodsTest : public HeroDigTest {
public:
    PlayerHarmFoodsTest()
    {
        HealthBarLink::Install(&bars);
        HeroGearLink::Install(&gear);
        bar().UpdateNumberOfPips(4, 0, true, 0);
        StageController::Stage = 1;
        StageController::SetHealth(8);
    }
    // The links point at members of this fixture, so they must be taken out before those members
    // are destroyed. The stage and the health go back too, or the next test would start with this
    // one's values.
    ~PlayerHarmFoodsTest() override
    {
        HeroGearLink::Install(nullptr);
        HealthBarLink::Uninstall(&bars);
        StageController::Stage = 0;
        StageController::SetHealth(StageController::kStartHealth);
    }
    HealthBar& bar() { return bars.bar; }
    // Turns a suffix such as TEARS into FOOD_SPECIAL_TEARS, switches that food on and refreshes
    // the bar. Foods already active stay on. Tests that must give a food its hooks before the
    // refresh make the two calls themselves.
    void Eat(std::string_view suffix)
    {
        bar().SetSpecialFood(std::string("FOOD_SPECIAL_") + std::string(suffix), true);
        bar().UpdateSpecialFoodUI();
    }
    HarmFoodsBars bars;
    HarmFoodsGear gear;
};

// Hits of any size against shields, shells and plain pips.
TEST_F(PlayerHarmFoodsTest, ShieldsAndShellsShapeEachHit)
{
    struct Case {
        const char* name;
        // May be null for a case that needs no preparation; the loop checks before it calls.
        std::function<void(PlayerHarmFoodsTest&)> setUp;
        int damage;
        int healthAfter;
        int shieldsAfter;
        bool hurtSound;
    };
    const Case cases[] = {
        {"a plain hit", nullptr, 5, 3, 0, true},
        {"a shield takes the whole hit, silently", [](PlayerHarmFoodsTest& t) { t.bar().AddVeravas(1, false); }, 5, 8, 0,
         false},
        {"two shields, one hit: one left", [](PlayerHarmFoodsTest& t) { t.bar().AddVeravas(2, false); }, 2, 8, 1, false},
        {"under the shells every hit takes one unit", [](PlayerHarmFoodsTest& t) { t.Eat("ROASTED_BEETLE_SHELLS"); }, 5,
         8, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar and the health outlive each case's hero, so shields, shells, pips and health are
        // all put back before the next case sets up its own.
        bar().RemoveAllVeravas();
        bar().SetSpecialFood("FOOD_SPECIAL_ROASTED_BEETLE_SHELLS", false);
        bar().UpdateNumberOfPips(4, 0, true, 0);
        StageController::SetHealth(8);
        if (c.setUp) c.setUp(*this);
        Player& p = MakeHero();
        // Cleared after the setup and the hero's creation, so only the hit's own sounds are
        // counted.
        sounds.clear();
        EXPECT_TRUE(p.GetHurt(nullptr, c.damage, false, nullptr));
        EXPECT_EQ(StageController::Health(), c.healthAfter);
        EXPECT_EQ(bar().GetTotalVeravas(), c.shieldsAfter);
        EXPECT_EQ(SoundCount(Player::kHurtSound), c.hurtSound ? 1 : 0);
        // A hit swallowed by a shield still counts as landed: GetHurt returns true and the hero
        // becomes invincible although his health is untouched.
        EXPECT_TRUE(p.IsInvincible());
        // Each case needs a new hero, because the invincibility left by this hit would swallow the
        // next one.
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Two of ChangeHealth's flags decide what the bar may stop: the fifth argument lets a heal past
// the shells, the sixth lets damage past the shields.
TEST_F(PlayerHarmFoodsTest, ShellsRefuseHealsUnlessBypassedAndPoisonGoesThroughShields)
{
    Player& p = MakeHero();
    Eat("ROASTED_BEETLE_SHELLS");
    StageController::SetHealth(4);
    p.ChangeHealth(4, true, false, false, false, false);
    EXPECT_EQ(StageController::Health(), 4) << "refused";
    // The same heal as above with only the fifth argument changed: 4 + 4 reaches the maximum of 8.
    p.ChangeHealth(4, true, false, false, true, false);
    EXPECT_EQ(StageController::Health(), 8) << "bypassing the shells";

    bar().AddVeravas(1, false);
    // The shield would take this hit if the last argument were false. With it true the health goes
    // from 8 to 7 and the shield is still there afterwards.
    p.ChangeHealth(-1, true, true, true, false, true);
    EXPECT_EQ(StageController::Health(), 7) << "a hit that bypasses shields";
    EXPECT_EQ(bar().GetTotalVeravas(), 1);
}

// With the tears on, a killing hit leaves one unit and the bar's block instead of a death.
TEST_F(PlayerHarmFoodsTest, TheTearsBlockADeath)
{
    Player& p = MakeHero();
    Eat("TEARS");
    // 8 - 8 would be 0 and a death; the tears stop the fall at 1 and leave the hero not dying.
    p.ChangeHealth(-8, true, true, true, false, false);
    EXPECT_EQ(StageController::Health(), 1);
    EXPECT_FALSE(p.m_WillDie);
    EXPECT_TRUE(bar().HasProperty(HealthBar::PROPERTY::BLOCK_DEATH));
    // The food and the block it left on the bar are separate, so both are removed before the next
    // hit. That hit takes the last unit, 1 - 1 = 0, and death is pending.
    bar().SetSpecialFood("FOOD_SPECIAL_TEARS", false);
    bar().RemoveProperty(HealthBar::PROPERTY::BLOCK_DEATH);
    p.ChangeHealth(-1, true, true, true, false, false);
    EXPECT_TRUE(p.m_WillDie);
}

// Heals at the maximum count fungi quarters (not a full heal, except under the shells, where
// every heal at the maximum counts).
TEST_F(PlayerHarmFoodsTest, HealsAtTheMaximumCountFungiQuarters)
{
    Player& p = MakeHero();
    Eat("PRODIGIOUS_FUNGI");
    auto* fungi = bar().ActiveFood<HealthBar::ProdigiousFungi>();
    ASSERT_NE(fungi, nullptr);
    ASSERT_EQ(fungi->QuarterCount(), 1);
    // The health is already 8 of 8, so this heal changes nothing but the count, from 1 to 2.
    p.ChangeHealth(2, true, false, false, false, false);
    EXPECT_EQ(fungi->QuarterCount(), 2);
    p.FullyHeal(true, false, false, false);
    EXPECT_EQ(fungi->QuarterCount(), 2) << "a full heal does not count";
    // 6 + 2 ends at the maximum but starts below it; what matters is the health before the heal.
    StageController::SetHealth(6);
    p.ChangeHealth(2, true, false, false, false, false);
    EXPECT_EQ(fungi->QuarterCount(), 2) << "below the maximum it only heals";
    // The shells join the fungi and do not replace them, so the pointer taken above is still the
    // food being counted.
    Eat("ROASTED_BEETLE_SHELLS");
    ASSERT_TRUE(p.IsHealthFull());
    p.FullyHeal(true, false, false, false);
    EXPECT_EQ(fungi->QuarterCount(), 3) << "under the shells a refused full heal counts too";
}

// A hit the hero survives fails the trifle and throws a borscht potion worth the damage; a
// killing hit does neither.
TEST_F(PlayerHarmFoodsTest, ASurvivedHitFailsTheTrifleAndThrowsABorschtPotion)
{
    Player& p = MakeHero();
    std::vector<int> potions;
    // Stands in for the spawning of a potion and keeps only its worth.
    bar().m_SpawnBorschtPotion = [&](const HealthBar::BorschtPotion& potion) { potions.push_back(potion.value); };
    Eat("BLUE_BORSCHT");
    bar().SetSpecialFood("FOOD_SPECIAL_TORTILE_TRIFLE", true);
    auto* trifle = bar().ActiveFood<HealthBar::TortileTrifle>();
    float y = 0.0f;
    // The hook captures y by reference, so writing to y later moves the hero as far as the trifle
    // can tell. Both hooks are set before the refresh and the fixed updates below.
    trifle->m_HeroY = [&y] { return y; };
    trifle->m_CanGrow = [] { return true; };
    bar().UpdateSpecialFoodUI();
    // Down is negative. 700 holds two whole steps of 320, which is 640 with 60 left over, and that
    // puts the counter at 3.
    y = -700.0f;
    for (int i = 0; i < 5; ++i) bar().OnFixedUpdate(0.02f);
    ASSERT_EQ(trifle->ProgressCounter(), 3);

    p.ChangeHealth(-3, true, true, true, false, false);
    EXPECT_EQ(potions, (std::vector<int>{3}));
    // Failing sends the counter back to 1 and starts the measuring again from the hero's present
    // depth, not from where the trifle began.
    EXPECT_EQ(trifle->ProgressCounter(), 1);
    EXPECT_FLOAT_EQ(trifle->PrevY(), -700.0f);

    // The hit before left 8 - 3 = 5, so this one takes exactly what remains and kills.
    p.ChangeHealth(-5, true, true, true, false, false);
    EXPECT_EQ(potions.size(), 1u) << "no potion from the hit that kills";
}

// The gilded mail takes a hit in place of the pips; while it is still taking them no hit lands.
TEST_F(PlayerHarmFoodsTest, TheGildedMailTakesTheHitAndBlocksHitsWhileItWorks)
{
    Player& p = MakeHero();
    p.CurrentArmourType = Player::ArmourType::ARMOUR_GILDED_MAIL;
    EXPECT_TRUE(p.GetHurt(nullptr, 3, false, nullptr));
    EXPECT_EQ(gear.mailHits, (std::vector<int>{3}));
    EXPECT_EQ(StageController::Health(), 8) << "the mail's damage is 0";
    EXPECT_FALSE(p.IsInvincible()) << "the mail's follow-up gives the invincibility";
    EXPECT_EQ(p.GetCurrentAnimation(), "hurt");

    // The first hero is in his hurt animation, which refuses hits by itself. A new hero makes sure
    // the refusal below comes from the gear.
    engine::Destroy(&p.GetObject());
    StepFixed();
    Player& q = MakeHero();
    gear.preventing = true;
    EXPECT_FALSE(q.GetHurt(nullptr, 3, false, nullptr));
    EXPECT_EQ(gear.mailHits.size(), 1u);
    EXPECT_EQ(StageController::Health(), 8);

    // On the hub the mail does not take hits.
    gear.preventing = false;
    // Stage 0 is the hub. The hit still lands there, but it bypasses the mail, so the count stays
    // at 1 and the hero gets his ordinary invincibility at once.
    StageController::Stage = 0;
    q.CurrentArmourType = Player::ArmourType::ARMOUR_GILDED_MAIL;
    EXPECT_TRUE(q.GetHurt(nullptr, 3, false, nullptr));
    EXPECT_EQ(gear.mailHits.size(), 1u);
    EXPECT_TRUE(q.IsInvincible());
}

// The curry hides the pips when the hero is back (a revive, the landing's display slid in) and
// shows them at a death; the landing also measures the trifle's remaining steps from there.
TEST_F(PlayerHarmFoodsTest, TheCurryAndTheTrifleFollowDeathReviveAndLanding)
{
    Player& p = MakeHero();
    bar().SetSpecialFood("FOOD_SPECIAL_EYEWATERING_CURRY", true);
    bar().SetSpecialFood("FOOD_SPECIAL_TORTILE_TRIFLE", true);
    auto* trifle = bar().ActiveFood<HealthBar::TortileTrifle>();
    float y = 0.0f;
    trifle->m_HeroY = [&y] { return y; };
    trifle->m_CanGrow = [] { return true; };
    bar().UpdateSpecialFoodUI();
    y = -700.0f;
    bar().OnFixedUpdate(0.02f);
    ASSERT_EQ(trifle->ProgressCounter(), 3);
    // Hidden by hand, so that the death has something to show again.
    bar().MakePipsInvisible();
    ASSERT_TRUE(bar().HasProperty(HealthBar::PROPERTY::INVISIBLE));

    StageController::SetHealth(0);
    p.Die();
    EXPECT_FALSE(bar().HasProperty(HealthBar::PROPERTY::INVISIBLE)) << "a death shows the pips";
    p.Revive(false);
    EXPECT_EQ(StageController::Health(), 1);
    EXPECT_TRUE(bar().HasProperty(HealthBar::PROPERTY::INVISIBLE)) << "the revived hero's pips hide again";

    // Shown by hand, so that the landing has something to hide.
    bar().MakePipsVisible(false);
    y = -3000.0f;
    p.SlideUIAfterLanding();
    EXPECT_TRUE(bar().HasProperty(HealthBar::PROPERTY::INVISIBLE));
    EXPECT_EQ(trifle->ProgressCounter(), 3) << "the steps made stay";
    EXPECT_FLOAT_EQ(trifle->PrevY(), -3000.0f);
    // The whole climb is 1600, five steps of 320. A counter at 3 means two are made and three
    // remain, so the goal is -3000 - 960 = -3960.
    EXPECT_FLOAT_EQ(trifle->NextY(), -3000.0f - 320.0f * 3.0f);
}

// The trifle grows only in the stage's ordinary levels, and measures from where the hero is.
TEST_F(PlayerHarmFoodsTest, TheTrifleGrowsOnlyInOrdinaryLevelsFromTheHerosDepth)
{
    Level& level = world.CreateObject("level").AddComponent<Level>();
    Player& p = MakeHero(88.0f, -46.0f);
    ASSERT_NE(StageController::Instance(), nullptr);
    StageController& stage = *StageController::Instance();   // the hero's room's
    // The stage belongs to the hero's room, so its level and hero are kept here and put back at
    // the end, after the test has swapped in its own.
    Level* const roomLevel = stage.m_CurrentLevel;
    Player* const roomHero = stage.m_Player;
    // Set before the trifle is switched on, because no depth hook is given here and the trifle
    // takes its start from the stage's hero.
    stage.m_Player = &p;
    bar().SetSpecialFood("FOOD_SPECIAL_TORTILE_TRIFLE", true);
    bar().UpdateSpecialFoodUI();
    auto* trifle = bar().ActiveFood<HealthBar::TortileTrifle>();
    EXPECT_NEAR(trifle->PrevY(), p.Position().y, 0.01f);
    EXPECT_NEAR(trifle->NextY(), p.Position().y - 1600.0f, 0.01f);

    struct Case {
        SpecialRoomType type;
        bool sideRoom;
        bool grows;
    };
    // An ordinary level counts unless it is a side room. Of the special types only the relic room
    // and the room after the boss let the trifle grow.
    const Case cases[] = {
        {SpecialRoomType::NONE, false, true},           {SpecialRoomType::NONE, true, false},
        {SpecialRoomType::DECISION_ROOM, false, false}, {SpecialRoomType::BOSS_CONNECTION, false, false},
        {SpecialRoomType::BOSS, false, false},          {SpecialRoomType::VAULT_ENTRANCE, false, false},
        {SpecialRoomType::VAULT, false, false},         {SpecialRoomType::TOMB_ROOM, false, false},
        {SpecialRoomType::ENDLESS_TOWER, false, false}, {SpecialRoomType::RELIC_ROOM, false, true},
        {SpecialRoomType::POST_BOSS, false, true},
    };
    stage.m_CurrentLevel = &level;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        level.m_SpecialType = c.type;
        level.m_IsSideRoom = c.sideRoom;
        EXPECT_EQ(trifle->CanGrow(), c.grows);
    }
    stage.m_CurrentLevel = roomLevel;
    stage.m_Player = roomHero;
}

} // namespace

// Only a hit that costs health asks for the genie curse's drill: not the mail's, not a blocked one.
TEST_F(PlayerHarmFoodsTest, OnlyAHitThatCostsHealthAsksForTheCursedDrill)
{
    Player& p = MakeHero();
    EXPECT_TRUE(p.GetHurt(nullptr, 2, false, nullptr));
    // The plain hit costs 8 - 2 = 6 and makes the one curse check; the count must still be 1 after
    // the mail's hit and the prevented one.
    EXPECT_EQ(StageController::Health(), 6);
    EXPECT_EQ(gear.curseChecks, 1);

    engine::Destroy(&p.GetObject());
    StepFixed();
    Player& q = MakeHero();
    q.CurrentArmourType = Player::ArmourType::ARMOUR_GILDED_MAIL;
    EXPECT_TRUE(q.GetHurt(nullptr, 3, false, nullptr));
    gear.preventing = true;
    EXPECT_FALSE(q.GetHurt(nullptr, 3, false, nullptr));
    EXPECT_EQ(gear.curseChecks, 1);
}
