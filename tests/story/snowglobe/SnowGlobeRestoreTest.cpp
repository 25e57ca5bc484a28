// The hero after the end flash: shields, health, relic magic and life as they were before the
// sequence, and whatever he was doing (a jump) stopped.
#include <gtest/gtest.h>

#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/HeroTestSupport.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace snow_globe_restore_test {

// Sets up a hero as the sequence's end would find him, calls RestoreHero and compares him with the
// values stored beforehand. BarLink makes the fixture's own health bar the one the game code
// reaches through HealthBarLink. Each row of the table writes the stored values by hand, then the
// worn-down ones, so the sequence itself is never played. Bar, stage, inventory and sequence
// player are shared by all rows, and each row therefore clears what it leaves behind.
class BarLink : public IHealthBarLink {
public:
    explicit BarLink(HealthBar& bar) : m_Bar(bar) {}
    HealthBar* PlayerHealthBar() override { return &m_Bar; }
    HealthBar* BossHealthBar() override { return nullptr; }

private:
    // Held by reference, so the bar must outlive the link.
    HealthBar& m_Bar;
};

class SnowGlobeRestoreTest : public herotest::HeroTest {
protected:
    SnowGlobeRestoreTest()
    {
        HealthBarLink::Install(&link);
        // Two health per pip and four pips give 8, the highest health in the table below.
        bar.m_CurHealthPerPip = 2;
        bar.UpdateNumberOfPips(4, 0, true, 0);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        sequence = &SnowGlobeSequencePlayer::Create();
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // Kept inactive until the catalogue is set, so the inventory is never active without its
        // items.
        o.SetActive(false);
        inventory = &o.AddComponent<Inventory>();
        inventory->SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
    }
    // The link is taken out while bar and link still exist, as members die after this body. Health
    // is static and would otherwise carry over into later tests.
    ~SnowGlobeRestoreTest() override
    {
        engine::Destroy(&sequence->GetObject());
        HealthBarLink::Uninstall(&link);
        StageController::SetHealth(StageController::kStartHealth);
    }

    HealthBar bar;
    // Declared after bar, so bar is built first and destroyed last.
    BarLink link{bar};
    StageController* stage = nullptr;
    SnowGlobeSequencePlayer* sequence = nullptr;
    Inventory* inventory = nullptr;
};

TEST_F(SnowGlobeRestoreTest, ShieldsHealthMagicAndLifeComeBackAndTheHerosMovesEnd)
{
    constexpr int kNoRelic = -1;
    struct Case {
        const char* name;
        int shieldsBefore;
        int shieldsLeft;
        int healthBefore;
        int healthLeft;
        // The larger of before and left: 3 and 2 give 3, while 1 and 2 give 2. Health and magic
        // instead return to the stored value even after a gain, as magic 3 raised to 9 goes back
        // to 3.
        int shieldsAfter;
        bool died;
        int magicBefore;   // the relic's magic when the intro began (kNoRelic: none carried)
        int magicLeft;
    };
    const Case cases[] = {
        {"two shields broken", 2, 0, 8, 8, 2, false, kNoRelic, 0},
        {"one of three broken, health lost", 3, 2, 8, 3, 3, false, kNoRelic, 0},
        {"a shield gained keeps it", 1, 2, 6, 6, 2, false, kNoRelic, 0},
        {"none before, none after", 0, 0, 8, 2, 0, false, kNoRelic, 0},
        {"a fallen hero stands again with his health", 1, 0, 6, 0, 1, true, kNoRelic, 0},
        {"relic magic spent comes back", 0, 0, 8, 8, 0, false, 7, 2},
        {"relic magic gained goes too", 0, 0, 8, 8, 0, false, 3, 9},
        {"fallen with the relic emptied", 0, 0, 4, 0, 0, true, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        stage->m_Player = &p;
        Settle();
        RelicCollectible* relic = nullptr;
        if (c.magicBefore != kNoRelic) {
            relic = &world.CreateObject("FIRE_ROD").AddComponent<RelicCollectible>();
            relic->SetItem(inventory->GetItemByID("FIRE_ROD"), -1);
            relic->SetMagicPoints(c.magicBefore);
            inventory->PickupRelicCollectible(*relic, false, false);
            relic->StoreMagic();   // as the intro does for every carried relic
            // Changed only after StoreMagic; the other way round, the spent value would be the one
            // remembered.
            relic->SetMagicPoints(c.magicLeft);
        }
        // The bar still holds the previous row's shields, so they go first.
        bar.RemoveAllVeravas();
        if (c.shieldsLeft > 0) bar.AddVeravas(c.shieldsLeft, false);
        StageController::SetHealth(c.healthLeft);
        sequence->playerHealthStore = c.healthBefore;
        sequence->playerVeravasStore = c.shieldsBefore;
        if (c.died) {
            p.Die();
            ASSERT_TRUE(p.IsDead());
        } else {
            // A living hero is put in the air instead, which gives RestoreHero a move to break
            // off.
            p.Jump();
            ASSERT_TRUE(p.IsState(Player::AIR));
        }
        sequence->RestoreHero();
        EXPECT_FALSE(p.IsDead());
        EXPECT_EQ(bar.GetTotalVeravas(), c.shieldsAfter);
        EXPECT_EQ(StageController::Health(), c.healthBefore);
        EXPECT_FALSE(p.IsState(Player::AIR)) << "the jump is over";
        EXPECT_EQ(p.GetCurrentAnimation(), "idle");
        EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 0.0f);
        if (relic) {
            EXPECT_EQ(relic->MagicPoints(), c.magicBefore);
            // The inventory is shared, so the next row must not start with this relic.
            inventory->RemoveCurrentRelicWithID("FIRE_ROD");
        }
        // Cleared before the hero is destroyed, so the stage never keeps a pointer to a dead
        // object.
        stage->m_Player = nullptr;
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

} // namespace snow_globe_restore_test
