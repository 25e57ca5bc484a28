/*
 * Checks which items a vendor offers, in what order and at what price, before anything is bought.
 * Some tests strike a vendor and read the tiles it builds; others hand the screen a fixed list, so
 * that a single pricing step can be seen alone. The player's inventory, the theme, the random seed
 * and the fixture's fake game state all feed the offer, so they are set before it is built. Prices
 * are read back from the tiles, which are what the purchase code works on.
 */
#include <gtest/gtest.h>

#include <set>

#include "ShopsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "save/SaveManager.hpp"
#include "shops/ItemCost.hpp"

namespace {

using SHOP_TYPE = InGameShop::SHOP_TYPE;
class ShopOffersTest : public shopstest::ShopsTest {};

std::vector<int> Prices(ShopUI_new& screen)
{
    std::vector<int> prices;
    for (int i = 0; i < screen.TileCount(); ++i) prices.push_back(screen.TileItem(i).m_Price);
    return prices;
}

TEST_F(ShopOffersTest, DiscountsCutToFivesAndSpareTheCharmSpell)
{
    struct Case {
        const char* what;
        std::vector<std::pair<float, bool>> discounts;   // percentage, cog cap used (210)
        std::string id;
        int price;
        int expected;
    };
    // Prices are cut down to a multiple of five, not rounded: half of 99 is 49.5 and becomes 45.
    // Discounts multiply in turn, so 1000 goes to 500 and then to 375. The cap holds for cogs
    // alone: three times 100 stops at 210 for COG_STRING but reaches 300 for FIRE_ROD.
    const std::vector<Case> cases = {
        {"half of 99", {{50.0f, false}}, "FIRE_ROD", 99, 45},
        {"chance suit then charm", {{50.0f, false}, {75.0f, false}}, "FIRE_ROD", 1000, 375},
        {"chance suit alone", {{50.0f, false}}, "FIRE_ROD", 1000, 500},
        {"shop price 1.5", {{150.0f, true}}, "FIRE_ROD", 1000, 1500},
        {"shop price 1.5 on a cog", {{150.0f, true}}, "COG_STRING", 100, 150},
        {"shop price 3 on a cog (capped)", {{300.0f, true}}, "COG_STRING", 100, 210},
        {"shop price 3 on another item", {{300.0f, true}}, "FIRE_ROD", 100, 300},
        {"charm spell never changes", {{50.0f, false}, {300.0f, true}}, "CHARM_SPELL", 400, 400},
        {"free", {{0.0f, false}}, "FIRE_ROD", 640, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh screen, the offer and discounts of the previous case could carry over
        // into this one.
        Screen().Reset();
        Shown(SHOP_TYPE::DIDAROD, {{c.id, c.price}});
        for (auto [p, cap] : c.discounts) Screen().DiscountList(p, -1, cap, cap ? 210.0f : 200.0f);
        EXPECT_EQ(Screen().TileItem(0).m_Price, c.expected);
    }
}

// A run vendor applies the armour, the charm and the difficulty's price in that order at the first hit.
TEST_F(ShopOffersTest, FirstHitAppliesChanceSuitCharmAndShopPriceOnce)
{
    Inv().AddPermItem(Def("ARMOUR_CHANCE_SUIT"), false, false);
    Inv().WearArmour(&Def("ARMOUR_CHANCE_SUIT"), true, false);
    fake.charm = true;
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, {"GOLD_MAGNET"});
    shop.m_TotalItemsForSale = 1;
    shop.Hit();
    const int full = *ItemCost::Shipped().GetItemCost("GOLD_MAGNET", ThemeId::MUSHROOM, 1);
    // The order matters because each step cuts to fives. From 99, half and then 75 percent gives
    // 45 and then 30, while the other order gives 70 and then 35.
    const int expected = ShopUI_new::DiscountedPrice(ShopUI_new::DiscountedPrice(full, 50.0f), 75.0f);
    EXPECT_EQ(Prices(Screen()), std::vector<int>{expected});
    // Reopening restores the offer: discounts are not applied twice.
    shop.Close(false);
    shop.Hit();
    EXPECT_EQ(Prices(Screen()), std::vector<int>{expected});
}

TEST_F(ShopOffersTest, FoodPricesGrowWithDepth)
{
    struct Case {
        ThemeId theme;
        int price;
    };
    // The same food gains 20 with each of the first three changes of theme, but CHRYSTAL_CORE is
    // back at the starting price of 100.
    const Case cases[] = {{ThemeId::MUSHROOM, 100}, {ThemeId::WATER, 120}, {ThemeId::HIVE, 140}, {ThemeId::DK_CASTLE, 160},
                          {ThemeId::CHRYSTAL_CORE, 100}};
    for (const Case& c : cases) {
        StageController::Theme = c.theme;
        Screen().Reset();
        UpgradeItem plain = Def("FOOD_SPECIAL_TEARS");
        // With these three flags off the item is priced by its food value. The special item beside
        // it keeps the 77 it was given, in every theme.
        plain.m_IsSpecialFood = plain.m_AddsTempHealth = plain.m_AddsMaxMagic = false;
        plain.m_FoodValue = 2;
        UpgradeItem special = Def("FOOD_SPECIAL_TEARS");
        special.m_IsSpecialFood = true;
        special.m_Price = 77;
        InGameShop& shop = MakeVendor(SHOP_TYPE::FOOD_SHOP, {});
        // The list is set directly instead of by a strike, so exactly these two items reach the
        // price calculation.
        Screen().SetInGameShopList(shop, {plain, special});
        Screen().CalculateFoodPrices();
        EXPECT_EQ(Prices(Screen()), (std::vector<int>{c.price, 77})) << ThemeIdName(c.theme);
    }
}

TEST_F(ShopOffersTest, RunOfferPicksDistinctItemsAndSkipsTempItems)
{
    const std::vector<std::string> catalogue = {"FIRE_ROD", "LOOKING_GLASS", "GOLD_MAGNET", "HORSESHOE", "BERSERKER"};
    for (int seed = 0; seed < 8; ++seed) {
        // The offer is drawn at random, so several fixed seeds are tried; a failure can then be
        // repeated from the seed in its message.
        engine::Random::InitState(seed);
        Screen().Reset();
        InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, catalogue);
        fake.tempItems = {"HORSESHOE"};
        shop.Hit();
        std::set<std::string> ids;
        for (int i = 0; i < Screen().TileCount(); ++i) ids.insert(Screen().TileItem(i).m_ID);
        // A set drops repeats, so three IDs in it mean three different items. HORSESHOE, already
        // held as a temp item, must not be among them.
        EXPECT_EQ(ids.size(), 3u) << "seed " << seed;
        EXPECT_FALSE(ids.count("HORSESHOE"));
    }
    // Only two candidates left: two tiles.
    Screen().Reset();
    // Three of the five are held, which leaves HORSESHOE and BERSERKER. The offer shrinks to two
    // tiles instead of repeating an item or bringing back a held one.
    fake.tempItems = {"FIRE_ROD", "LOOKING_GLASS", "GOLD_MAGNET"};
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, catalogue);
    shop.Hit();
    EXPECT_EQ(Screen().TileCount(), 2);
}

TEST_F(ShopOffersTest, TutorialOfferTakesTheFirstThreeAtTutorialPrices)
{
    fake.tutorial = true;
    // The fourth item must not appear. No seed is set, since the tutorial takes the catalogue's
    // order and has fixed prices in place of the rated ones.
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, {"FIRE_ROD", "LOOKING_GLASS", "GOLD_MAGNET", "HORSESHOE"});
    shop.Hit();
    ASSERT_EQ(Screen().TileCount(), 3);
    EXPECT_EQ(Screen().TileItem(0).m_ID, "FIRE_ROD");
    EXPECT_EQ(Screen().TileItem(1).m_ID, "LOOKING_GLASS");
    EXPECT_EQ(Screen().TileItem(2).m_ID, "GOLD_MAGNET");
    EXPECT_EQ(Prices(Screen()), (std::vector<int>{400, 350, 700}));
}

TEST_F(ShopOffersTest, WholeOffersKeepCatalogueOrderAndUnratedItemsAreLeftOut)
{
    engine::LogCapture log;
    // BLUEPRINT has no rating and therefore no price. It is left out with a log line and does not
    // end up as a free tile.
    InGameShop& shop = MakeVendor(SHOP_TYPE::FOOD_SHOP, {"FOOD_SPECIAL_TEARS", "FOOD_SPECIAL_CLEAN_PLATE", "BLUEPRINT"});
    shop.Hit();
    ASSERT_EQ(Screen().TileCount(), 2);
    EXPECT_EQ(Screen().TileItem(0).m_ID, "FOOD_SPECIAL_TEARS");
    EXPECT_EQ(Screen().TileItem(1).m_ID, "FOOD_SPECIAL_CLEAN_PLATE");
    EXPECT_TRUE(log.Contains("\"BLUEPRINT\" has no rating"));
}

TEST_F(ShopOffersTest, HubOfferSkipsOwnedKeepsArmoursAndChainsFollowContainers)
{
    InGameShop& shop = MakeVendor(SHOP_TYPE::VUREZUVAR,
                                  {"FOLLOW_CONTAINER_1", "FOLLOW_CONTAINER_2", "KEY_RELIC", "ARMOUR_STALWART_PLATE", "DARK_MAGIC_HOOP"},
                                  true);
    // Zero sets no limit here: every item that qualifies gets a tile.
    shop.m_TotalItemsForSale = 0;
    auto offered = [&] {
        std::vector<std::string> ids;
        for (int i = 0; i < Screen().TileCount(); ++i) ids.push_back(Screen().TileItem(i).m_ID);
        return ids;
    };
    Screen().CreateOverworldShopList(shop, 0);
    // FOLLOW_CONTAINER_2 is held back until the first container is owned. Once that is bought, the
    // second takes its place at the front.
    EXPECT_EQ(offered(), (std::vector<std::string>{"FOLLOW_CONTAINER_1", "KEY_RELIC", "ARMOUR_STALWART_PLATE", "DARK_MAGIC_HOOP"}));
    EXPECT_EQ(Screen().TileItem(1).m_Price, 250);
    // The strip follows the number of tiles: four at 74 each make 296.
    EXPECT_EQ(Screen().m_Layout, (ShopUI_new::StripLayout{4, 296.0f, 74.0f, {0.0f, 60.0f}}));
    Inv().AddPermItem(Def("FOLLOW_CONTAINER_1"), false, false);
    Screen().CreateOverworldShopList(shop, 0);
    EXPECT_EQ(offered(), (std::vector<std::string>{"FOLLOW_CONTAINER_2", "KEY_RELIC", "ARMOUR_STALWART_PLATE", "DARK_MAGIC_HOOP"}));
    // Every challenge relic won: no relic key.
    for (const UpgradeItem& item : Inv().Catalogue())
        if (item.m_Type == UpgradeItem::TYPE::RELIC && item.m_ThemeSpecific) Inv().AddPermItem(item, false, false);
    Screen().CreateOverworldShopList(shop, 2);
    // KEY_RELIC is gone because no challenge relic is left to win with it.
    EXPECT_EQ(offered(), (std::vector<std::string>{"FOLLOW_CONTAINER_2", "ARMOUR_STALWART_PLATE"}));

    // A tier without its previous tier in the catalogue is an authoring error.
    engine::LogCapture log;
    InGameShop& broken = MakeVendor(SHOP_TYPE::VUREZUVAR, {"FOLLOW_CONTAINER_2"}, true);
    Screen().CreateOverworldShopList(broken, 0);
    // FOLLOW_CONTAINER_1 is already owned at this point, yet its successor is refused: the earlier
    // tier must stand in the same catalogue, whatever the player has.
    EXPECT_EQ(Screen().TileCount(), 0);
    EXPECT_TRUE(log.Contains("FOLLOW_CONTAINER_2"));
}

TEST_F(ShopOffersTest, HubMerchantsFreeBuffShowsPriceZeroAndStaysOnReopen)
{
    // The free buff is read from the save, so it has to be stored before the strike that builds
    // the offer.
    SaveManager::SetString(ShopUI_new::kFreeBuffKey, "BERSERKER");
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD_OVERWORLD, {"HEADBUTT", "BERSERKER", "BOMB_RING"}, true);
    shop.Hit();
    ASSERT_EQ(Screen().TileCount(), 3);
    const int price = ItemCost::GetDidarodItemCostInOverworld(Inv());
    // Only the saved buff is free. Its neighbours keep the full hub price, and the second strike
    // must give the same three prices.
    EXPECT_EQ(Prices(Screen()), (std::vector<int>{price, 0, price}));
    shop.Close(false);
    shop.Hit();
    EXPECT_EQ(Prices(Screen()), (std::vector<int>{price, 0, price}));
}

} // namespace
