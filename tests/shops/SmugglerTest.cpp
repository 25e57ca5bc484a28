/*
 * Drives the smuggler's shop through a fake game layer that records saves, dialogues, input locks
 * and skip steps, and checks each step against what it recorded. Reached themes and the free skip
 * live in the save data and owned unlocks in the inventory, so the tests fill these in before
 * making the smuggler whose catalogue is then checked. From there control runs from the strike to
 * a tile pick, then through the words, the sack frames and the fade to the new run. The tests end
 * dialogues and fades by calling the fake's stored callbacks, so they can look at the state on
 * either side of each wait.
 */
#include <gtest/gtest.h>

#include "ShopsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "save/SaveManager.hpp"
#include "shops/ShopsWiring.hpp"
#include "shops/Smuggler.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

using SHOP_TYPE = InGameShop::SHOP_TYPE;

class SmugglerTest : public shopstest::ShopsTest {
protected:
    // The theme number is itself the bit index, so themes 1 to 5 all fall in the first saved word,
    // the one stored under the key followed by " 0".
    static void Reach(int theme) { SaveManager::SetBitValue(Smuggler::kWorldsReachedKey, theme, true); }
};

TEST_F(SmugglerTest, FreeSkipIsAssignedSavedAtOnceAndOfferedFree)
{
    struct Case {
        const char* what;
        std::vector<int> reached;
        std::vector<int> owned;          // unlocks owned, by theme
        std::vector<int> possible;       // the free theme is one of these
        bool marksReached;
    };
    // The rows follow the order of choice: a reached theme whose unlock is not owned comes first,
    // then the lowest theme not owned, and once all five are owned any of them will do.
    const std::vector<Case> cases = {
        {"nothing reached: the lowest theme, marked reached", {}, {}, {1}, true},
        {"nothing reached, first unlock owned", {}, {1}, {2}, true},
        {"two reached, one owned: the other reached one", {2, 4}, {2}, {4}, false},
        {"every unlock owned: any theme", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reached bits last from case to case. Theme 1, marked in the first case, would otherwise
        // still be reached and unowned in the third, where only theme 4 may come out.
        SaveManager::DeleteKey(std::string(Smuggler::kWorldsReachedKey) + " 0");   // bits 0..31
        for (int t : c.reached) Reach(t);
        // Themes count from 1 and kSkipIds from 0, so theme 3 reads entry 2, the hive's skip.
        for (int t : c.owned) Inv().AddPermItem(Def("UNLOCK_" + std::string(Smuggler::kSkipIds[static_cast<size_t>(t - 1)])), false, false);
        // Zero asks for a free theme to be assigned; a theme number already there is kept, and -1
        // means the skip has been used.
        SaveManager::SetInt(Smuggler::FREE_SKIP, 0);
        fake.saves = 0;
        auto [shop, smuggler] = MakeSmuggler();
        const int free = Smuggler::GetFreeSkipItem();
        EXPECT_NE(std::find(c.possible.begin(), c.possible.end(), free), c.possible.end()) << free;
        EXPECT_EQ(fake.saves, 1);   // a quit now keeps the granted skip
        EXPECT_EQ(Smuggler::WorldReached(free), true);
        EXPECT_TRUE(Smuggler::ShouldShowSmugglerInOverworld());
        // The free theme's tile (its unlock, or its skip once unlocked) costs nothing.
        Screen().Reset();
        shop->Hit();
        const bool unlocked = std::find(c.owned.begin(), c.owned.end(), free) != c.owned.end();
        const std::string freeId = (unlocked ? "" : "UNLOCK_") + std::string(Smuggler::kSkipIds[static_cast<size_t>(free - 1)]);
        // The free tile may stand at any index, and without this flag a missing tile would let the
        // loop pass with no price checked.
        bool found = false;
        for (int i = 0; i < Screen().TileCount(); ++i) {
            if (Screen().TileItem(i).m_ID != freeId) continue;
            found = true;
            EXPECT_EQ(Screen().TileItem(i).m_Price, 0);
        }
        EXPECT_TRUE(found) << freeId << " not offered";
        // The inventory outlives the shop, so an unlock left here would count as owned in the next
        // case and shift the theme chosen.
        for (int t : c.owned) Inv().RemovePermItem(Def("UNLOCK_" + std::string(Smuggler::kSkipIds[static_cast<size_t>(t - 1)])));
        engine::Destroy(&shop->GetObject());
        StepFixed();
    }
}

TEST_F(SmugglerTest, BuyingTheFreeUnlockClearsTheFreeSkipAndShowsTheSkipAtItsPrice)
{
    Reach(3);
    SaveManager::SetInt(Smuggler::FREE_SKIP, 3);
    auto [shop, smuggler] = MakeSmuggler();
    ASSERT_EQ(shop->m_ItemCatalogue.size(), 1u);
    // With no gold at all, the purchase below can only succeed because the price is really 0.
    StageController::totalGold = 0;
    Screen().m_ControlType = ShopUI_new::CONTROL_TYPE::TOUCH;
    shop->Hit();
    Screen().OpenShop(*shop);
    ASSERT_EQ(Screen().TileItem(0).m_ID, "UNLOCK_SKIP_TO_HIVE");
    EXPECT_EQ(Screen().TileItem(0).m_Price, 0);
    Screen().TryToPickItem(0);
    EXPECT_TRUE(Inv().DoesPlayerHavePermItem("UNLOCK_SKIP_TO_HIVE"));
    EXPECT_EQ(Smuggler::GetFreeSkipItem(), -1);
    EXPECT_FALSE(smuggler->ShouldOfferFreeSkip);
    // The skip takes the unlock's place in the same tile. The free offer was spent on the unlock,
    // so the skip now costs its full price.
    EXPECT_EQ(Screen().TileItem(0).m_ID, "SKIP_TO_HIVE");
    EXPECT_EQ(Screen().TileItem(0).m_Price, Def("SKIP_TO_HIVE").m_UnlockPrice);
    EXPECT_TRUE(Screen().m_TileEffects[0].unlockAnimation);
    EXPECT_FALSE(Screen().IsTileOutOfStock(0));
}

TEST_F(SmugglerTest, SkipsStartOnlyForTheFiveThemesAndAddPipsByTier)
{
    auto [shop, smuggler] = MakeSmuggler();
    engine::LogCapture log;
    // Two themes outside the five, an unlock's id instead of a skip's, and an empty id: each must
    // be turned down without starting the sack.
    for (const char* id : {"SKIP_TO_MUSHROOM", "SKIP_TO_CHRYSTAL_CORE", "UNLOCK_SKIP_TO_HIVE", ""}) {
        EXPECT_FALSE(smuggler->SkipToWorld(id)) << id;
        EXPECT_FALSE(smuggler->SackSequenceTriggered) << id;
    }
    EXPECT_TRUE(smuggler->SkipToWorld("SKIP_TO_WATER"));
    EXPECT_TRUE(log.Contains("smuggler: skip to WATER"));
    struct Case {
        ThemeId theme;
        int pips;
    };
    const Case cases[] = {{ThemeId::SMELT_WORKS, 1}, {ThemeId::WATER, 1}, {ThemeId::HIVE, 2},
                          {ThemeId::MAGIC_LANDFILL, 2}, {ThemeId::DK_CASTLE, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(Smuggler::PipsForTheme(c.theme), c.pips) << ThemeIdName(c.theme);
        EXPECT_EQ(Smuggler::ThemeOfSkip("SKIP_TO_" + std::string(ThemeIdName(c.theme))), c.theme);
    }
    // Nothing reached and no free skip: no smuggler in the hub, and only the first skip listed.
    EXPECT_FALSE(Smuggler::ShouldShowSmugglerInOverworld());
    ASSERT_EQ(shop->m_ItemCatalogue.size(), 1u);
    EXPECT_EQ(shop->m_ItemCatalogue[0].m_ID, "SKIP_TO_SMELT_WORKS");
    EXPECT_EQ(shop->m_TotalItemsForSale, 1000);
}

// The bought skip: the words before the sack first, then the sack animation with the hero gone on
// its frame 18, twenty frames more, the fade, and at its end the run at stage 1 of the theme with the
// screen closed and the hero falling in the sack. The free skip is used up by buying it.
TEST_F(SmugglerTest, ABoughtSkipBagsTheHeroAndStartsTheRunAtTheThemeAfterTheFade)
{
    Reach(3);
    // Owning the unlock makes the tile the skip itself, so this free pick starts a journey instead
    // of buying an unlock.
    Inv().AddPermItem(Def("UNLOCK_SKIP_TO_HIVE"), false, false);
    SaveManager::SetInt(Smuggler::FREE_SKIP, 3);
    auto [shop, smuggler] = MakeSmuggler();
    smuggler->m_PreBagDialogue = "SMUGGLER_PRE_BAG_LINE_1";
    // The fade is timed from this length: 24 sack frames and twenty more make 44 calls, so it
    // falls on frame 43 counting from 0.
    smuggler->m_SackAnimationFrames = 24;
    Screen().m_ControlType = ShopUI_new::CONTROL_TYPE::TOUCH;
    shop->Hit();
    Screen().OpenShop(*shop);
    ASSERT_EQ(Screen().TileCount(), 1);
    ASSERT_EQ(Screen().TileItem(0).m_ID, "SKIP_TO_HIVE");
    EXPECT_EQ(Screen().TileItem(0).m_Price, 0) << "the free theme's skip, its unlock owned";
    Screen().TryToPickItem(0);
    EXPECT_EQ(smuggler->ChosenItemIdSave, "SKIP_TO_HIVE");
    ASSERT_EQ(fake.dialogues.back(), "SMUGGLER_PRE_BAG_LINE_1");
    EXPECT_FALSE(smuggler->SackSequenceTriggered) << "nothing starts before the words end";
    // Picking only stores the chosen id. The free skip is still there while the words are open and
    // is cleared when the sack sequence starts.
    EXPECT_EQ(Smuggler::GetFreeSkipItem(), 3);
    InfoBubble& bubble = smuggler->GetObject().CreateChild("bubble").AddComponent<InfoBubble>();
    EXPECT_FALSE(bubble.m_InteractionActive);
    EXPECT_FALSE(ShopsWiring::SmugglerSackUnderWay()) << "the hub's music plays on";
    fake.closeDialogue();
    EXPECT_TRUE(ShopsWiring::SmugglerSackUnderWay()) << "the hub's music fades";
    EXPECT_TRUE(smuggler->SackSequenceTriggered);
    EXPECT_TRUE(bubble.m_InteractionActive) << "his bubble is in use while he bags the hero";
    EXPECT_EQ(Smuggler::GetFreeSkipItem(), -1);

    int hiddenAt = -1, fadeAt = -1;
    for (int frame = 0; frame < 60 && fadeAt < 0; ++frame) {
        // Only steps recorded after this point belong to the current frame, which is how each one
        // gets its frame number.
        const size_t before = fake.skipSteps.size();
        smuggler->SackSequenceFrame();
        for (size_t i = before; i < fake.skipSteps.size(); ++i) {
            if (fake.skipSteps[i] == "hide hero") hiddenAt = frame;
            if (fake.skipSteps[i] == "fade") fadeAt = frame;
        }
    }
    EXPECT_EQ(hiddenAt, Smuggler::kHideHeroFrame);
    EXPECT_EQ(fadeAt, 24 + Smuggler::kFramesAfterSack - 1);
    EXPECT_TRUE(smuggler->m_PlayerIsinSack);
    EXPECT_TRUE(Screen().m_Shown) << "the screen stays up under the fade";
    ASSERT_TRUE(fake.fadeDone);
    fake.fadeDone();
    const auto fade = std::find(fake.skipSteps.begin(), fake.skipSteps.end(), "fade");
    // Comparing everything after the fade as one list checks the order too: the run must begin
    // before the hero is shown again and falls.
    const std::vector<std::string> after(fade + 1, fake.skipSteps.end());
    EXPECT_EQ(after, (std::vector<std::string>{"run HIVE", "show hero", "falling", "bombs"}));
    EXPECT_TRUE(Screen().m_Closing);
    EXPECT_FALSE(smuggler->m_PlayerIsinSack);
    EXPECT_EQ(smuggler->SackPhase(), Smuggler::SACK_PHASE::DONE);
}

// A scheduled leaderboard run or the nightmare mode: the smuggler only speaks his refusal, with the
// hero's input held until it closes. Otherwise the vendor's hit, and the hero is walked to his spot.
TEST_F(SmugglerTest, OpeningRefusesDuringAChallengeOrTheNightmareAndElseWalksTheHeroIn)
{
    struct Case {
        const char* what;
        bool leaderboard, zirovemare;
        const char* refusal;   // "" when the shop opens
    };
    const Case cases[] = {
        {"leaderboard run scheduled", true, false, "NO_CHEAT"},
        {"nightmare mode", false, true, "NO_NIGHTMARE"},
        {"both: the challenge's words", true, true, "NO_CHEAT"},
        {"normal", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen().Reset();
        fake.dialogues.clear();
        // The counts are checked as exactly one per refusal, so they must start from zero in each
        // case.
        fake.inputOff = fake.inputOn = 0;
        fake.leaderboardScheduled = c.leaderboard;
        fake.zirovemare = c.zirovemare;
        auto [shop, smuggler] = MakeSmuggler();
        smuggler->m_NoCheatDialogue = "NO_CHEAT";
        smuggler->m_NoZirovemareDialogue = "NO_NIGHTMARE";
        shop->GetObject().SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
        // The hero starts 56 units to the right of his spot, which is 100 + 44 = 144.
        fake.heroX = 200.0f;
        smuggler->OnOpen();
        // An empty refusal, whose first character is the terminator, marks the case where the shop
        // opens.
        if (*c.refusal) {
            ASSERT_EQ(fake.dialogues.size(), 1u);
            EXPECT_EQ(fake.dialogues[0], c.refusal);
            EXPECT_FALSE(shop->IsWaiting());
            EXPECT_EQ(fake.inputOff, 1);
            fake.closeDialogue();
            EXPECT_EQ(fake.inputOn, 1);
        } else {
            EXPECT_TRUE(fake.dialogues.empty());
            EXPECT_TRUE(shop->IsWaiting());
            EXPECT_TRUE(smuggler->HeroWalking());
            // Two units a frame toward x + 44, then placed on it.
            int frames = 0;
            // The limit of 100 ends the loop even if the walk never finishes, so the checks below
            // fail instead of the test hanging.
            while (smuggler->HeroWalking() && frames < 100) {
                smuggler->OnUpdate();
                ++frames;
            }
            EXPECT_FLOAT_EQ(fake.heroX, 100.0f + Smuggler::kHeroStandOffset);
            // After 27 steps he stands at 200 - 54 = 146, still two units off; the 28th call puts
            // him on 144 and ends the walk.
            EXPECT_EQ(frames, 27 + 1);   // 56 units: 27 steps, then the snap
        }
        engine::Destroy(&shop->GetObject());
        StepFixed();
    }
    fake.leaderboardScheduled = fake.zirovemare = false;
}

} // namespace
