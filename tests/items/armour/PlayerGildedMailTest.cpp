/*
 * Covers what the gilded mail does when its wearer is hit: the mail absorbs the blow, turns into
 * its broken form and starts a timed sequence on the health bar that takes pips away. Unequipping
 * the broken mail returns those pips. The fixture ties the inventory, hero, bar and gear link
 * together, and the tests drive the bar's sequence by hand instead of waiting for it. The
 * remaining tests cover hits that leave the mail whole and a break that skips the sequence.
 */
#include <gtest/gtest.h>

#include "../ItemsTestSupport.hpp"
#include "enemies/air/spores/SporeEnemy.hpp"
#include "items/armour/ArmourGearLink.hpp"
#include "items/armour/PlayerGildedMail.hpp"
#include "items/ItemsInstall.hpp"
#include "player/hero/links/HeroCutsceneLinks.hpp"
#include "player/hero/links/HeroGearLink.hpp"

using itemstest::BarLink;
using itemstest::ItemsTest;

namespace {

class PlayerGildedMailTest : public ItemsTest {
protected:
    PlayerGildedMailTest()
    {
        HeroGearLink::Install(&gear);
        StageController::Stage = 1;
        inv = &MakeInventory();
        hero = &MakeHero();
        stage->m_Player = hero;
        StepFixed();
    }
    // The installed link points at the member gear, which dies with the fixture, so it is cleared
    // here while gear still exists.
    ~PlayerGildedMailTest() override { HeroGearLink::Install(nullptr); }

    // A fresh hit can land: no invincibility, the last hurt's animation over.
    void ReadyForHit()
    {
        hero->m_InvincibleTimer = 0;
        hero->StopState(Player::INVINCIBLE);
        hero->PlayAnimation("idle", true);
    }
    void WearMail(int perm, int temp)
    {
        // An earlier case may have left the hero invincible or in his hurt animation, and then the
        // next hit would not land.
        ReadyForHit();
        bars.bar.UpdateNumberOfPips(perm, temp, true, 0);
        // Health counts two per pip, so the bar starts full: 4 permanent and 3 temporary pips give
        // 14.
        StageController::SetHealth(2 * (perm + temp));
        inv->WearArmour(inv->GetItemByID(Inventory::kGildedMail), true, false);
        ASSERT_EQ(hero->CurrentArmourType, Player::ArmourType::ARMOUR_GILDED_MAIL);
    }
    // Runs the bar's pip-losing sequence to its end, as its own steps would.
    void FinishPipLoss()
    {
        // The limit of 200 rounds turns a sequence that never ends into a failed assertion below
        // instead of a hang.
        for (int i = 0; i < 200 && bars.bar.GildedMailLosePipsIsRunning(); ++i) bars.bar.UpdateGildedMailLosePermPips(0.1f);
        ASSERT_FALSE(bars.bar.GildedMailLosePipsIsRunning());
    }
    // Gives an empty string when nothing is worn, so callers can compare ids without a null check.
    std::string WornId() const { return inv->GetCurrentArmour() ? inv->GetCurrentArmour()->m_ID : std::string(); }

    BarLink bars;
    ArmourGearLink gear;
    Inventory* inv = nullptr;
    Player* hero = nullptr;
};

TEST_F(PlayerGildedMailTest, TheBreakTakesHalfThePipsTemporaryFirstAndGivesThemBack)
{
    struct Case {
        int perm;
        int temp;
        int permLost;
        int tempLost;
    };
    // The loss is half of all pips, rounded down, and comes out of the temporary ones first. For
    // {3, 1} that is 4 / 2 = 2: the one temporary pip, then one permanent. For {5, 0} it is 5 / 2
    // = 2 permanent, and a single pip loses nothing.
    const Case cases[] = {{1, 0, 0, 0}, {4, 3, 0, 3}, {6, 0, 3, 0}, {3, 1, 1, 1}, {5, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perm << " permanent, " << c.temp << " temporary");
        WearMail(c.perm, c.temp);
        const int health = StageController::Health();
        // The hit counts as landed and returns true although health stays the same; damage of 3
        // would otherwise show.
        EXPECT_TRUE(hero->GetHurt(nullptr, 3, false, nullptr));
        EXPECT_EQ(StageController::Health(), health) << "the mail takes the hit";
        EXPECT_EQ(WornId(), Inventory::kGildedMailOff);
        FinishPipLoss();
        EXPECT_EQ(bars.bar.GildedMailNumPermLost(), c.permLost);
        EXPECT_EQ(bars.bar.GildedMailNumTempLost(), c.tempLost);
        EXPECT_EQ(bars.bar.GetTotalPermanentPips(), c.perm - c.permLost);
        EXPECT_EQ(bars.bar.GetTotalTempPips(), c.temp - c.tempLost);
        EXPECT_TRUE(hero->IsInvincible()) << "the sequence's end makes the hero invincible";
        // Taking the broken mail off gives the pips back.
        inv->UnequipArmour(true);
        EXPECT_EQ(bars.bar.GetTotalPermanentPips(), c.perm);
        EXPECT_EQ(bars.bar.GetTotalTempPips(), c.temp);
        // Waits out the invincibility that the end of the sequence granted, so it does not run on
        // into the next case.
        StepFixed(PlayerGildedMail::kInvincibleSteps + 2);
    }
}

TEST_F(PlayerGildedMailTest, NoHitLandsWhileThePipsAreBeingTaken)
{
    WearMail(6, 0);
    ASSERT_TRUE(hero->GetHurt(nullptr, 3, false, nullptr));
    ASSERT_TRUE(bars.bar.GildedMailLosePipsIsRunning());
    EXPECT_TRUE(gear.IsPreventingDamage(*hero));
    // With invincibility and the hurt animation cleared, the running pip loss is the reason left
    // for refusing the second hit.
    ReadyForHit();
    const int health = StageController::Health();
    EXPECT_FALSE(hero->GetHurt(nullptr, 3, false, nullptr));
    EXPECT_EQ(StageController::Health(), health);
    FinishPipLoss();
    EXPECT_FALSE(gear.IsPreventingDamage(*hero));
}

TEST_F(PlayerGildedMailTest, TheHubAndSporesDoNotBreakTheMail)
{
    struct Case {
        const char* name;
        int stage;
        bool spore;
        bool vaultCutscene;
    };
    const Case cases[] = {{"the hub", 0, false, false}, {"a spore enemy", 1, true, false}, {"the vault entrance's cutscene", 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Stage = c.stage;
        WearMail(4, 0);
        engine::SceneObject* source = nullptr;
        if (c.spore) {
            source = &world.CreateObject("spore");
            source->AddComponent<SporeEnemy>();
        }
        if (c.vaultCutscene) {
            source = &world.CreateObject("vault cutscene hit");
            engine::SceneObject* scripted = source;
            // The link is global and recognises the hit by the address of its source object; the
            // Reset below removes it before the next case.
            HeroCutsceneLinks::Get().isHitFromVaultEntranceCutscene = [scripted](const engine::SceneObject* from) { return from == scripted; };
        }
        const int health = StageController::Health();
        hero->GetHurt(source, 2, false, nullptr);
        EXPECT_EQ(WornId(), Inventory::kGildedMail);
        EXPECT_FALSE(bars.bar.GildedMailLosePipsIsRunning());
        // Outside the hub the unbroken mail absorbs nothing, so the hit costs health; in the hub
        // only the mail's state is checked.
        if (c.stage != 0) { EXPECT_LT(StageController::Health(), health); }
        HeroCutsceneLinks::Reset();
        StepFixed(100);
    }
}

TEST_F(PlayerGildedMailTest, TheTearsPipBreaksTheMailWithoutItsOwnPipLoss)
{
    ItemsInstall::InstallLinks();
    // Installed again after InstallLinks, so that the fixture's own gear is the link in use
    // whatever that call put in place.
    HeroGearLink::Install(&gear);
    struct Case {
        const char* armour;
        const char* wornAfter;
    };
    // The final guard is the control case: it goes through the same pip loss and stays as it is.
    const Case cases[] = {{"ARMOUR_GILDED_MAIL", "ARMOUR_GILDED_MAIL_OFF"}, {"ARMOUR_FINAL_GUARD", "ARMOUR_FINAL_GUARD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armour);
        WearMail(6, 0);
        inv->WearArmour(inv->GetItemByID(c.armour), true, false);
        bars.bar.SetSpecialFood("FOOD_SPECIAL_TEARS", true);
        ASSERT_TRUE(bars.bar.TryBlockDeathWithTear());
        // The callback is called by hand to take the pip the tear paid with. That leaves 6 - 1 =
        // 5, whereas the mail's own sequence would have taken half of the six.
        bars.bar.LosePipCallback();
        EXPECT_EQ(WornId(), c.wornAfter);
        EXPECT_EQ(bars.bar.GetTotalPermanentPips(), 5) << "only the tear's pip";
        EXPECT_FALSE(bars.bar.GildedMailLosePipsIsRunning());
        EXPECT_EQ(bars.bar.GildedMailNumPermLost(), 0);
        bars.bar.SetSpecialFood("FOOD_SPECIAL_TEARS", false);
        inv->UnequipArmour(true);
        StepFixed(10);
    }
}

} // namespace
