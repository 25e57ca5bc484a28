/*
 * Checks the way from a vendor's catalogue file to the items on its tiles, and the links through
 * which other systems reach the shop screen. Parsing turns JSON into item IDs, a second step looks
 * those IDs up in the item table, and a strike on the vendor builds priced tiles from the result.
 * A single bad entry is logged and dropped, whereas a file of the wrong shape gives no catalogue.
 * The log is part of the contract here, so captures are opened before the calls they watch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ShopsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/ShopCatalogue.hpp"
#include "shops/TombolaUI.hpp"
#include "shops/ShopsWiring.hpp"

namespace {

class ShopCatalogueTest : public shopstest::ShopsTest {};

TEST_F(ShopCatalogueTest, UnknownIdsAreLoggedAndSkippedBadFilesOfferNothing)
{
    engine::LogCapture log;
    // The two kinds of bad entry fall out at different steps. The number 7 is no string and is
    // dropped while parsing, reported by its zero-based position 2; NO_SUCH_ITEM is a valid string
    // and is dropped only when looked up.
    const std::optional<ShopCatalogue> catalogue =
        ShopCatalogue::FromJson(R"({"version":1,"items":["FIRE_ROD","NO_SUCH_ITEM",7,"HORSESHOE"]})", "test vendor");
    ASSERT_TRUE(catalogue);
    const std::vector<UpgradeItem> items = ShopCatalogue::ItemsByID(catalogue->itemIds, "test vendor");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].m_ID, "FIRE_ROD");
    EXPECT_EQ(items[1].m_ID, "HORSESHOE");
    EXPECT_TRUE(log.Contains("'test vendor': no item \"NO_SUCH_ITEM\""));
    EXPECT_TRUE(log.Contains("'test vendor': entry 2 is not an item ID"));
    // Cut-off JSON, a string where the list belongs, and a bare list at the top level each give
    // nullopt, which callers can tell apart from a valid but empty catalogue.
    for (const char* text : {"{", R"({"items":"FIRE_ROD"})", "[]"}) {
        EXPECT_FALSE(ShopCatalogue::FromJson(text, "broken vendor")) << text;
    }
    EXPECT_FALSE(ShopCatalogue::LoadShipped("No_such_vendor"));
    EXPECT_TRUE(log.Contains("No_such_vendor"));
}

TEST_F(ShopCatalogueTest, ShippedCataloguesNameOnlyKnownRatedItems)
{
    engine::LogCapture log;
    for (const char* name : {"FoodShop", "Test_vendor"}) {
        const std::optional<ShopCatalogue> catalogue = ShopCatalogue::LoadShipped(name);
        ASSERT_TRUE(catalogue) << name;
        // The lookup drops unknown IDs, so equal sizes mean that every shipped ID was found.
        EXPECT_EQ(ShopCatalogue::ItemsByID(catalogue->itemIds, name).size(), catalogue->itemIds.size()) << name;
    }
    EXPECT_EQ(ShopsWiring::FoodShopCatalogue()->size(), 8u);
    // The test vendor's first strike builds three priced tiles.
    InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::DIDAROD, {});
    shop.m_CatalogueName = "Test_vendor";
    shop.Hit();
    ASSERT_EQ(Screen().TileCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_GT(Screen().TileItem(i).m_Price, 0);
    EXPECT_TRUE(log.Lines().empty() || !log.Contains(engine::LogLevel::ERROR, "")) << "errors in the shipped data";
}

} // namespace

#include "stage/services/BuffActionLinks.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {

class ShopsWiringTest : public shopstest::ShopsTest {};

// The links the shops fill: the bubbles see the screen, the charm discounts only a shown screen once.
TEST_F(ShopsWiringTest, BubblesSeeTheScreenAndTheCharmDiscountsWhatIsShown)
{
    ShopsWiring::Install();
    EXPECT_FALSE(InfoBubbleLinks::Get().shopScreenActive());
    InGameShop& shop = Shown(InGameShop::SHOP_TYPE::DIDAROD, {{"HORSESHOE", 400}, {"CHARM_SPELL", 300}});
    EXPECT_TRUE(InfoBubbleLinks::Get().shopScreenActive());
    BuffActionLinks::Current().shopDiscount(true);
    // 75 percent of 400 is 300. A second cut would show as 225, so the 300 expected in the checks
    // further down rules out both a repeated discount and a return to the old price.
    EXPECT_EQ(Screen().TileItem(0).m_Price, 300);
    EXPECT_EQ(Screen().TileItem(1).m_Price, 300);   // the charm spell itself never changes
    BuffActionLinks::Current().shopDiscount(false);
    EXPECT_EQ(Screen().TileItem(0).m_Price, 300);
    Screen().CloseShop(true, false, false);
    // The loop runs one step more than kCloseSteps, because the screen still counts as shown after
    // exactly that many.
    for (int i = 0; i <= ShopUI_new::kCloseSteps; ++i) Screen().FixedStep();
    EXPECT_FALSE(InfoBubbleLinks::Get().shopScreenActive());
    BuffActionLinks::Current().shopDiscount(true);
    // The vendor's saved items carry the discounted price, so the cut outlives the screen, and a
    // charm used after closing leaves it alone.
    EXPECT_EQ(shop.m_SavedItemsInShop[0].m_Price, 300);
}

// A vendor's pool is built at every strike, every chest and every tombola: an ID the item table lacks
// is named once for the program run and left out each time.
TEST_F(ShopCatalogueTest, APoolsMissingIdIsNamedOnceAndLeftOutEachTime)
{
    struct Case {
        const char* what;
        std::string line;
        std::function<std::vector<UpgradeItem>()> build;
        std::string present;   // an item the pool keeps
    };
    std::vector<UpgradeItem> withoutFireRod = Inv().Catalogue();
    // Taking FIRE_ROD out of a copy of the table makes the chest's fixed tutorial choice fail its
    // lookup without touching the real catalogue.
    std::erase_if(withoutFireRod, [](const UpgradeItem& item) { return item.m_ID == "FIRE_ROD"; });
    DidarodChest::PoolContext tutorial;
    tutorial.table = withoutFireRod;
    tutorial.tutorialChunk = true;
    // Since an ID is named once per program run, these IDs must not be reported under the same
    // source by another test in the program. Otherwise the message would already be spent and the
    // count below would be 0.
    const std::vector<Case> cases = {
        {"a vendor's catalogue", "shop catalogue 'once vendor': no item \"NO_SUCH_ITEM_ONCE\"",
         [] { return ShopCatalogue::ItemsByID({"HORSESHOE", "NO_SUCH_ITEM_ONCE"}, "once vendor"); }, "HORSESHOE"},
        {"the tombola's move list", "tombola: no item \"NO_SUCH_MOVE_ONCE\"",
         [this] { return TombolaUI::GetTombolaRewardList(Inv().Catalogue(), {}, {"NO_SUCH_MOVE_ONCE"}); }, "KEY_GLASS"},
        {"the chest's tutorial three", "Didarod: no item \"FIRE_ROD\"",
         [&] { return DidarodChest::CreateItemList(tutorial, false, UpgradeItem{}).items; }, "GOLD_MAGNET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One capture spans all three builds, so a message repeated at each build would count 3.
        engine::LogCapture log;
        for (int build = 0; build < 3; ++build) {
            const std::vector<UpgradeItem> pool = c.build();
            EXPECT_TRUE(std::any_of(pool.begin(), pool.end(), [&](const UpgradeItem& i) { return i.m_ID == c.present; })) << build;
            EXPECT_FALSE(std::any_of(pool.begin(), pool.end(), [&](const UpgradeItem& i) { return i.m_ID.find("ONCE") != std::string::npos; }));
        }
        EXPECT_EQ(log.Count(c.line), 1);
    }
}

} // namespace
