/*
 * Follows the random armour from the draw to later stages. Init draws one of the owned armours and
 * wears it at once, the roulette then flickers through palettes on the hero for show, and
 * StopRoulette lands on the armour already drawn. The save keeps naming the random armour
 * throughout, while the inventory holds the drawn one. Draw results, the start flag and the
 * session record are static, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "../ItemsTestSupport.hpp"
#include "items/ItemsRunHooks.hpp"
#include "items/armour/RandomArmourRoulette.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "save/SaveManager.hpp"
#include "stage/links/StageLinks.hpp"

using itemstest::ItemsTest;

namespace {

class RandomArmourRouletteTest : public ItemsTest {
protected:
    RandomArmourRouletteTest()
    {
        StageController::Stage = 1;
        inv = &MakeInventory();
        hero = &MakeHero();
        stage->m_Player = hero;
        // The palettes are put on the sprite before any armour is worn, so the tests can read from
        // this component which armour the hero appears to wear.
        look = &RecolourDelvar::Equip(*hero->SpriteObject(), true);
        StepFixed();
        random = inv->GetItemByID(RandomArmourRoulette::kRandomArmour);
        inv->WearArmour(random, true, true);
    }
    ~RandomArmourRouletteTest() override
    {
        // These statics outlive the fixture; a leftover flag or session would let one test's draw
        // reach into the next.
        RandomArmourRoulette::foundArmours.clear();
        RandomArmourRoulette::ShouldStartRoulette = false;
        StageLinks::SessionRecord() = StageLinks::Session{};
    }
    void Own(std::initializer_list<const char*> ids)
    {
        // Each id must be one the inventory knows, since the item is dereferenced without a check.
        for (const char* id : ids) inv->AddPermItem(*inv->GetItemByID(id), false, false);
    }
    // The stage start as the stage controller makes it.
    void StartStage(bool gameReset, int stageCountInRun)
    {
        // The session is filled in before the hook runs, because the hook's outcome depends on it:
        // a reset with count 1 stands for the start of a run, no reset with a higher count for a
        // later stage.
        StageLinks::Session& session = StageLinks::SessionRecord();
        session.gameReset = gameReset;
        session.stageCountInRun = stageCountInRun;
        ItemsRunHooks::OnStageStart();
    }
    std::string Worn() const { return inv->GetCurrentArmour() ? inv->GetCurrentArmour()->m_ID : std::string(); }

    Inventory* inv = nullptr;
    Player* hero = nullptr;
    RecolourDelvar* look = nullptr;
    const UpgradeItem* random = nullptr;
};

TEST_F(RandomArmourRouletteTest, FewerThanTwoOtherArmoursMakeNoDraw)
{
    // Owned from the start: the stalwart plate; the random armour itself does not count.
    Own({"ARMOUR_RANDOM"});
    ASSERT_TRUE(inv->DoesPlayerHavePermItem("ARMOUR_STALWART_PLATE"));
    EXPECT_FALSE(RandomArmourRoulette::Init());
    EXPECT_FALSE(RandomArmourRoulette::ShouldStartRoulette);
    EXPECT_EQ(Worn(), "ARMOUR_RANDOM");
    inv->m_StartedRunWithRandomArmour = true;
    StartStage(true, 1);
    EXPECT_EQ(RandomArmourRoulette::Find(*hero), nullptr) << "no roulette";
    EXPECT_EQ(Worn(), "ARMOUR_RANDOM");
    // A second armour makes a draw.
    Own({"ARMOUR_FINAL_GUARD"});
    EXPECT_TRUE(RandomArmourRoulette::Init());
    EXPECT_TRUE(RandomArmourRoulette::ShouldStartRoulette);
    EXPECT_NE(Worn(), "ARMOUR_RANDOM");
}

TEST_F(RandomArmourRouletteTest, TheRouletteNeverShowsOneArmourTwiceInARowAndLandsInTheDraw)
{
    // With the stalwart plate, owned from the start, five armours can be drawn.
    Own({"ARMOUR_FINAL_GUARD", "ARMOUR_CHANCE_SUIT", "ARMOUR_COMBO_CUIRASS", "ARMOUR_BLACK_ZIROVE"});
    inv->m_StartedRunWithRandomArmour = true;
    StartStage(true, 1);
    const UpgradeItem* drawn = inv->GetCurrentArmour();
    ASSERT_NE(drawn, random);
    RandomArmourRoulette* roulette = RandomArmourRoulette::Find(*hero);
    ASSERT_TRUE(roulette && roulette->IsActive());
    EXPECT_FALSE(RandomArmourRoulette::ShouldStartRoulette);
    // The drawn armour is already worn at this point, but the hero still shows the random armour's
    // palette until the roulette moves on.
    EXPECT_EQ(look->recolourSprite.Get()->CurrentSubstitutionSet(), RecolourDelvar::SetForArmour(random));

    std::set<const UpgradeItem*> seen;
    const UpgradeItem* last = nullptr;
    int changes = 0;
    // Every 0.1 s (5 steps) the shown armour changes to a different one.
    for (int step = 0; step < 100; ++step) {
        StepFixed();
        if (roulette->CurrentlyShown() != last) {
            EXPECT_NE(roulette->CurrentlyShown(), last);
            last = roulette->CurrentlyShown();
            seen.insert(last);
            ++changes;
        }
    }
    // 100 steps at 5 per change make 20 changes. A repeated armour would not be counted as one, so
    // 19 leaves room for a single change falling outside the loop.
    EXPECT_GE(changes, 19);
    EXPECT_GE(seen.size(), 3u);
    EXPECT_EQ(inv->GetCurrentArmour(), drawn) << "the palettes shown do not change the draw";

    // Landing wears the draw; the save still names the random armour.
    roulette->StopRoulette();
    EXPECT_FALSE(roulette->IsActive());
    EXPECT_EQ(inv->GetCurrentArmour(), drawn);
    // Either answer is right because the intact gilded mail glows on a separate component instead
    // of showing its set here.
    EXPECT_EQ(look->recolourSprite.Get()->CurrentSubstitutionSet() == RecolourDelvar::SetForArmour(drawn) || look->IsGlowing(), true);
    EXPECT_EQ(SaveManager::GetString(Inventory::CURRENT_ARMOUR, ""), "ARMOUR_RANDOM");
    EXPECT_TRUE(RandomArmourRoulette::foundArmours.empty());
}

TEST_F(RandomArmourRouletteTest, LaterStagesKeepTheDrawnArmour)
{
    Own({"ARMOUR_FINAL_GUARD", "ARMOUR_CHANCE_SUIT"});
    inv->m_StartedRunWithRandomArmour = true;
    StartStage(true, 1);
    const UpgradeItem* drawn = inv->GetCurrentArmour();
    ASSERT_NE(drawn, random);
    RandomArmourRoulette::Find(*hero)->StopRoulette();
    ASSERT_TRUE(inv->m_StartedRunWithRandomArmour) << "the run is marked as begun in the random armour";
    // Neither stage start carries a game reset, so although the run is still marked as begun in
    // the random armour, no new draw may replace the first.
    for (int stageCount : {2, 3}) {
        StartStage(false, stageCount);
        EXPECT_EQ(inv->GetCurrentArmour(), drawn) << "stage " << stageCount;
    }
    EXPECT_EQ(SaveManager::GetString(Inventory::CURRENT_ARMOUR, ""), "ARMOUR_RANDOM");
}

} // namespace
