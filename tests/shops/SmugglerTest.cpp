#include <gtest/gtest.h>

#include "ShopsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "save/SaveManager.hpp"
#include "shops/Smuggler.hpp"

namespace {

using SHOP_TYPE = InGameShop::SHOP_TYPE;

class SmugglerTest : public shopstest::ShopsTest {
protected:
    // The smuggler beside its vendor, with the shipped unlocks and skips.
    std::pair<InGameShop*, Smuggler*> MakeSmuggler()
    {
        engine::SceneObject& o = world.CreateObject("smuggler");
        InGameShop& shop = o.AddComponent<InGameShop>();
        shop.SetType(SHOP_TYPE::SMUGGLER);
        shop.m_ShopInOverworld = true;
        Smuggler& smuggler = o.AddComponent<Smuggler>();
        for (std::string_view id : Smuggler::kSkipIds) {
            smuggler.m_AllItems.push_back(Def(id));
            smuggler.m_UnlockItems.push_back(Def("UNLOCK_" + std::string(id)));
        }
        smuggler.Setup(shop);
        return {&shop, &smuggler};
    }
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
    const std::vector<Case> cases = {
        {"nothing reached: the lowest theme, marked reached", {}, {}, {1}, true},
        {"nothing reached, first unlock owned", {}, {1}, {2}, true},
        {"two reached, one owned: the other reached one", {2, 4}, {2}, {4}, false},
        {"every unlock owned: any theme", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveManager::DeleteKey(std::string(Smuggler::kWorldsReachedKey) + " 0");   // bits 0..31
        for (int t : c.reached) Reach(t);
        for (int t : c.owned) Inv().AddPermItem(Def("UNLOCK_" + std::string(Smuggler::kSkipIds[static_cast<size_t>(t - 1)])), false, false);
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
        bool found = false;
        for (int i = 0; i < Screen().TileCount(); ++i) {
            if (Screen().TileItem(i).m_ID != freeId) continue;
            found = true;
            EXPECT_EQ(Screen().TileItem(i).m_Price, 0);
        }
        EXPECT_TRUE(found) << freeId << " not offered";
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
    EXPECT_EQ(Screen().TileItem(0).m_ID, "SKIP_TO_HIVE");
    EXPECT_EQ(Screen().TileItem(0).m_Price, Def("SKIP_TO_HIVE").m_UnlockPrice);
    EXPECT_TRUE(Screen().m_TileEffects[0].unlockAnimation);
    EXPECT_FALSE(Screen().IsTileOutOfStock(0));
}

TEST_F(SmugglerTest, SkipsStartOnlyForTheFiveThemesAndAddPipsByTier)
{
    auto [shop, smuggler] = MakeSmuggler();
    engine::LogCapture log;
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

} // namespace
