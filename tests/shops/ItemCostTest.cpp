/*
 * Checks how shop prices are worked out, from plain arithmetic on a factor up to prices that
 * depend on what the player owns. Ratings come from JSON text or from the shipped data, and an
 * item without a usable rating yields no price at all instead of a default. The first three tests
 * need no inventory; the fixture near the end supplies one, because hub buffs and relic keys are
 * priced by ownership.
 */
#include <gtest/gtest.h>

#include "ShopsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "shops/ItemCost.hpp"

namespace {

// The run price in single precision: a rating factor grows by 75 per step of depth, cut to 50s, 25s or 10s.
TEST(ItemCostTest, RunPricesFollowFactorThemeAndStage)
{
    struct Case {
        float factor;
        ThemeId theme;
        int stage;
        int price;
    };
    // The rows fit factor × (1000 + 75 × steps), then a cut downwards. 0.64 gives 640 and is cut
    // to 625; 0.5 at stage 2 gives 0.5 × 1075 = 537.5, cut to 525. The 430 for WATER shows the
    // finer cut to tens at low prices.
    const Case cases[] = {
        {1.0f, ThemeId::MUSHROOM, 1, 1000}, {1.0f, ThemeId::SMELT_WORKS, 1, 1200}, {0.64f, ThemeId::MUSHROOM, 1, 625},
        {0.2f, ThemeId::MUSHROOM, 1, 200},  {0.5f, ThemeId::MUSHROOM, 2, 525},     {2.0f, ThemeId::DK_CASTLE, 3, 4550},
        {0.3f, ThemeId::WATER, 1, 430},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemCost::CostForFactor(c.factor, c.theme, c.stage), c.price) << c.factor << " stage " << c.stage;
}

TEST(ItemCostTest, BadRatingsAreLoggedByNameAndLeaveTheItemUnrated)
{
    engine::LogCapture log;
    // Each bad entry breaks one rule: above the range, below it, an ID given twice, a fraction, no
    // ID. A duplicate loses both its entries, so TWICE gets neither 3 nor 4, while GOOD keeps its
    // price beside them.
    const ItemCost cost = ItemCost::FromJson(R"({"version":1,"ratings":[
        {"itemId":"GOOD","rating":6},{"itemId":"HIGH","rating":11},{"itemId":"LOW","rating":-1},
        {"itemId":"TWICE","rating":3},{"itemId":"TWICE","rating":4},{"itemId":"HALF","rating":2.5},{"rating":3}]})",
                                             "test ratings");
    EXPECT_EQ(cost.GetItemCost("GOOD", ThemeId::MUSHROOM, 1), 1000);
    // MISSING does not occur in the JSON, so only the lookups in this loop can bring its name into
    // the log. The log check must stay after them.
    for (const char* id : {"HIGH", "LOW", "TWICE", "HALF", "MISSING"}) {
        EXPECT_FALSE(cost.HasRating(id)) << id;
        EXPECT_EQ(cost.GetItemCost(id, ThemeId::MUSHROOM, 1), std::nullopt) << id;
        EXPECT_TRUE(log.Contains(id)) << id << " not named in the log";
    }
    EXPECT_TRUE(log.Contains("has no \"itemId\""));
    // An unreadable file prices nothing and says so.
    engine::LogCapture broken;
    EXPECT_TRUE(ItemCost::FromJson("{", "broken ratings").ItemRatingsDict.empty());
    EXPECT_TRUE(broken.Contains("broken ratings"));
}

TEST(ItemCostTest, ShippedRatingsCoverEveryRatedItemOfTheShippedCatalogues)
{
    engine::LogCapture log;
    const ItemCost& shipped = ItemCost::Shipped();
    EXPECT_FALSE(shipped.ItemRatingsDict.empty());
    EXPECT_FALSE(log.Contains("item ratings")) << "the shipped ratings have authoring errors";
    for (const char* id : {"FIRE_ROD", "LOOKING_GLASS", "GOLD_MAGNET", "HORSESHOE", "FOOD_SPECIAL_TEARS", "KEY_WOOD"})
        EXPECT_TRUE(shipped.HasRating(id)) << id;
}

class ItemCostInventoryTest : public shopstest::ShopsTest {};

// The hub merchant's buff price counts bought buffs only; the relic key goes by challenge relics won.
TEST_F(ItemCostInventoryTest, HubBuffAndRelicKeyPrices)
{
    // Taken before the purchases and compared as a difference, so buffs owned at the start do not
    // matter.
    const int before = ItemCost::GetDidarodItemCostInOverworld(Inv());
    int bought = 0;
    for (const UpgradeItem& item : Inv().Catalogue()) {
        if (bought == 2) break;
        if (item.m_Type != UpgradeItem::TYPE::BUFF || item.m_UnlockPrice <= 0 || Inv().DoesPlayerHavePermItem(item.m_ID)) continue;
        Inv().AddPermItem(item, false, false);
        ++bought;
    }
    ASSERT_EQ(bought, 2);
    EXPECT_EQ(ItemCost::GetDidarodItemCostInOverworld(Inv()), before + 2000);
    EXPECT_EQ(ItemCost::DidarodCostForBuffsOwned(2), 3000);

    struct Case {
        int won;
        int price;
    };
    std::vector<const UpgradeItem*> challengeRelics;
    for (const UpgradeItem& item : Inv().Catalogue())
        if (item.m_Type == UpgradeItem::TYPE::RELIC && item.m_ThemeSpecific && !Inv().DoesPlayerHavePermItem(item.m_ID))
            challengeRelics.push_back(&item);
    ASSERT_EQ(Inv().TotalUnlockedRelicsFromChallenges(), 0);
    // 250 with no relic won and 1000 with three fits a rise of 250 a relic.
    EXPECT_EQ(ItemCost::GetRelicKeyCost(Inv()), 250);
    ASSERT_GE(challengeRelics.size(), 3u);
    for (int i = 0; i < 3; ++i) Inv().AddPermItem(*challengeRelics[static_cast<size_t>(i)], false, false);
    EXPECT_EQ(ItemCost::GetRelicKeyCost(Inv()), 1000);
}

} // namespace
