/*
 * Checks how a food stall picks its three dishes, reacts to a strike, gives off steam and sound,
 * and reports its statistics. The selection tests pass hand-made menus and a small food pool to
 * FoodShop::GetRandomCatalogue, with chances forced to 0 or 100, so that the result is bounded
 * whatever the seed draws. The behaviour tests attach a FoodShop to scene objects, steer it
 * through the fields of the fake game and read back the sounds, shakes and sprites it caused. The
 * picked menus, the steam order and the random generator are shared static state, so a test sets
 * the ones it depends on before it acts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShopsTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "shops/FoodShop.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "shops/ShopTemplates.hpp"
#include "shops/ShopsWiring.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {

using TOPIC = ZedivedazaziMenu::TEXT_TOPIC;

// Fixture with six foods and helpers for building menus. The tests compare IDs, so the pool needs
// just enough variety to tell an ordinary dish from one that meets a criterion.
class FoodShopTest : public shopstest::ShopsTest {
protected:
    // The picked menus and the theme are static and outlive a test, so both are set here. The
    // theme matches the default of Menu and Rolls; a menu made for another theme has to say so.
    FoodShopTest()
    {
        ZedivedazaziMenu::ResetZedivedazaziMenusPickedInTheme();
        StageController::Theme = ThemeId::MUSHROOM;
        // The positions matter: indices 2, 3 and 4 get their flags just below, and the strike test
        // gives index 1 a text topic. There are three ordinary foods, as many as a menu has slots,
        // so that an open menu can be filled without a repeat.
        pool = {Food("PLAIN_A"), Food("PLAIN_B"), Food("HP_FOOD"), Food("MAGIC_FOOD"), Food("SPECIAL_FOOD"), Food("PLAIN_C")};
        pool[2].m_AddsTempHealth = true;
        pool[3].m_AddsMaxMagic = true;
        pool[4].m_IsSpecialFood = true;
    }
    ~FoodShopTest() override { ZedivedazaziMenu::ResetZedivedazaziMenusPickedInTheme(); }
    // Only the ID, type and food value are set; a test adds the flags, prices or topics it needs.
    // In the statistics a food value of 2 counts as 2 / 2 = 1 pip.
    static UpgradeItem Food(std::string id)
    {
        UpgradeItem food;
        food.m_ID = std::move(id);
        food.m_Type = UpgradeItem::TYPE::FOOD;
        food.m_FoodValue = 2;
        return food;
    }
    // An ID that is not in the pool yields the first food, PLAIN_A, without a failure, so the IDs
    // given to Menu must match the constructor's list exactly.
    const UpgradeItem& Pool(std::string_view id) const
    {
        for (const UpgradeItem& f : pool)
            if (f.m_ID == id) return f;
        return pool.front();
    }
    // A dish that is empty or past the end of the list leaves its slot unset, which makes it an
    // open slot for the shop to fill; entries after the third are ignored. Set slots hold copies
    // of the pool's foods, so later changes to the pool do not reach a menu already built.
    ZedivedazaziMenu Menu(std::string name, std::vector<std::string> dishes, TOPIC topic = TOPIC::NONE, bool themeSpecific = false,
                          ThemeId theme = ThemeId::MUSHROOM)
    {
        ZedivedazaziMenu menu;
        menu.name = std::move(name);
        menu.textTopic = topic;
        menu.themeSpecific = themeSpecific;
        menu.theme = theme;
        for (size_t i = 0; i < 3; ++i)
            if (i < dishes.size() && !dishes[i].empty()) menu.options[i] = Pool(dishes[i]);
        return menu;
    }
    // Each criterion's roll forced: rolled criteria at 100 %, the others at 0 %.
    static FoodShop::Context Rolls(int rolled, ThemeId theme = ThemeId::MUSHROOM)
    {
        FoodShop::Context context;
        context.theme = theme;
        // The criteria are bit flags. With rolled = MAX_HP | MAX_MAGIC, asking for MAX_MAGIC gives
        // 100 and asking for SPECIAL_FOOD gives 0. The mask is captured by value because the
        // context outlives this call.
        context.chance = [rolled](int criteria, ThemeId) { return (rolled & criteria) ? 100.0f : 0.0f; };
        return context;
    }
    static std::vector<std::string> Ids(const std::vector<UpgradeItem>& items)
    {
        std::vector<std::string> ids;
        for (const UpgradeItem& i : items) ids.push_back(i.m_ID);
        return ids;
    }
    std::vector<UpgradeItem> pool;
};

// The second filter matches nothing in {2, 4}, so the list stays as it was. Several tests below
// lean on this rule: a lone menu is still chosen when it fails the rolls, the theme's eaten list
// or both.
TEST_F(FoodShopTest, AFilterThatWouldLeaveNothingIsSkipped)
{
    std::vector<int> list = {1, 2, 3, 4};
    FoodShop::FilterList(list, [](int v) { return v % 2 == 0; });
    EXPECT_EQ(list, (std::vector<int>{2, 4}));
    FoodShop::FilterList(list, [](int v) { return v > 10; });
    EXPECT_EQ(list, (std::vector<int>{2, 4})) << "a preference, not a requirement";
}

// Which menus survive the interest rolls and which foods fill an open slot, over several seeds.
TEST_F(FoodShopTest, TheRollsChooseTheMenusAndWhatTheOpenSlotsAreFilledWith)
{
    using C = FoodShop::CRITERIA;
    // The two sets are upper bounds: a result outside them fails, but a member that never turns up
    // does not. An empty fills set suits a case whose expected menu has all its dishes set.
    struct Case {
        const char* what;
        int rolled;
        std::vector<ZedivedazaziMenu> menus;
        std::set<std::string> menusChosen;     // every choice is one of these
        std::set<std::string> fills;           // every random fill is one of these
    };
    // An open slot counts as able to meet a rolled criterion, which is why "open" beats "set
    // plain" once temporary health is rolled. In the first specials case only two of three rolls
    // succeed, so the specials menu drops out and SPECIAL_FOOD is no valid fill either. With all
    // three rolled, its dish is already in slot 0, and the two open slots may take only HP_FOOD or
    // MAGIC_FOOD.
    const Case cases[] = {
        {"nothing rolled: the fills stay ordinary", 0, {Menu("open", {"", "", ""})}, {"open"}, {"PLAIN_A", "PLAIN_B", "PLAIN_C"}},
        {"temporary health rolled: the open menu qualifies and its fill brings it", C::MAX_HP,
         {Menu("set plain", {"PLAIN_A", "PLAIN_B", "PLAIN_A"}), Menu("open", {"PLAIN_A", "", "PLAIN_B"})}, {"open"}, {"HP_FOOD"}},
        {"an unwanted criterion drops the menu that sets it", 0,
         {Menu("hearty", {"HP_FOOD", "PLAIN_A", "PLAIN_B"}), Menu("plain", {"PLAIN_A", "PLAIN_B", "PLAIN_A"})}, {"plain"}, {}},
        {"a specials menu needs all three rolls", C::MAX_HP | C::MAX_MAGIC,
         {Menu("specials", {"SPECIAL_FOOD", "", ""}, TOPIC::GENERIC_SPECIALS), Menu("open", {"", "", ""})}, {"open"},
         {"HP_FOOD", "MAGIC_FOOD", "PLAIN_A", "PLAIN_B", "PLAIN_C"}},
        {"with all three rolled it stays, filled with interesting food", C::MAX_HP | C::MAX_MAGIC | C::SPECIAL_FOOD,
         {Menu("specials", {"SPECIAL_FOOD", "", ""}, TOPIC::GENERIC_SPECIALS)}, {"specials"}, {"HP_FOOD", "MAGIC_FOOD"}},
        {"only specials left: kept all the same", 0, {Menu("specials", {"SPECIAL_FOOD", "", ""}, TOPIC::GENERIC_SPECIALS)},
         {"specials"}, {"HP_FOOD", "MAGIC_FOOD", "PLAIN_A", "PLAIN_B", "PLAIN_C"}},
        {"another theme's menu is left out", 0,
         {Menu("hive", {"PLAIN_A", "PLAIN_B", "PLAIN_A"}, TOPIC::HIVE_INSECTS, true, ThemeId::HIVE), Menu("open", {"", "", ""})},
         {"open"}, {"PLAIN_A", "PLAIN_B", "PLAIN_C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int seed = 1; seed <= 8; ++seed) {
            // Cleared for each seed so that a menu picked in an earlier round cannot narrow the
            // choice in this one.
            ZedivedazaziMenu::ResetZedivedazaziMenusPickedInTheme();
            engine::Random::InitState(seed);
            const auto choice = FoodShop::GetRandomCatalogue(c.menus, pool, false, Rolls(c.rolled));
            ASSERT_TRUE(choice.has_value());
            EXPECT_TRUE(c.menusChosen.count(choice->menu->name)) << choice->menu->name;
            ASSERT_EQ(choice->catalogue.size(), 3u);
            for (size_t slot = 0; slot < 3; ++slot) {
                // The chosen menu still shows which slots were open, while the catalogue holds the
                // finished dishes. Slots the menu sets itself are skipped, as they are not random
                // fills.
                if (choice->menu->options[slot]) continue;
                EXPECT_TRUE(c.fills.count(choice->catalogue[slot].m_ID)) << "slot " << slot << ": " << choice->catalogue[slot].m_ID;
            }
        }
    }
}

TEST_F(FoodShopTest, AnOpenMenuNeverRepeatsADishWhileAnotherRemains)
{
    const std::vector<ZedivedazaziMenu> menus = {Menu("open", {"", "", ""})};
    // Exactly as many foods as open slots: a single repeat leaves fewer than three distinct IDs
    // and fails the check.
    const std::vector<UpgradeItem> three = {Food("A"), Food("B"), Food("C")};
    for (int seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        const auto choice = FoodShop::GetRandomCatalogue(menus, three, false, Rolls(0));
        ASSERT_TRUE(choice.has_value());
        const std::vector<std::string> ids = Ids(choice->catalogue);
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u) << ids[0] << ids[1] << ids[2];
    }
}

// A theme's full menu weighs 5 against 1; a theme's own food weighs 2 against 1.
TEST_F(FoodShopTest, FullThemeMenusAndThemeFoodsAreFavouredByTheirWeights)
{
    // Menu's default theme is the one Rolls uses, so "theirs" belongs to the current theme, and
    // having all three dishes set gives it the higher weight. Expected share: 5 / (5 + 1), about
    // 1000 of the 1200 draws.
    const std::vector<ZedivedazaziMenu> menus = {Menu("theirs", {"PLAIN_A", "PLAIN_B", "PLAIN_A"}, TOPIC::MUSHROOM_MUSHROOM, true),
                                                 Menu("generic", {"PLAIN_B", "PLAIN_A", "PLAIN_B"})};
    UpgradeItem own = Food("OWN");
    own.m_ThemeSpecific = true;
    const std::vector<UpgradeItem> foods = {own, Food("OTHER")};
    // Only slot 0 is open, and the two set dishes are not in the foods list, so the rule against
    // repeats cannot disturb the contest between OWN and OTHER. Expected share of OWN: 2 / (2 +
    // 1), about 800 of 1200.
    const std::vector<ZedivedazaziMenu> open = {Menu("open", {"", "PLAIN_A", "PLAIN_B"})};
    std::map<std::string, int> menuCount, foodCount;
    const int n = 1200;
    for (int i = 0; i < n; ++i) {
        // One seed per round makes the counts repeatable from run to run. The tolerance of 0.05
        // further down allows 60 draws either way.
        engine::Random::InitState(i + 1);
        ++menuCount[FoodShop::GetRandomCatalogue(menus, pool, false, Rolls(0))->menu->name];
        ++foodCount[FoodShop::GetRandomCatalogue(open, foods, false, Rolls(0))->catalogue[0].m_ID];
    }
    EXPECT_NEAR(static_cast<double>(menuCount["theirs"]) / n, 5.0 / 6.0, 0.05);
    EXPECT_NEAR(static_cast<double>(foodCount["OWN"]) / n, 2.0 / 3.0, 0.05);
}

// A menu once eaten stays away in the theme while another remains; the stage's reset brings it back.
// The developer's reroll undoes the first strike's choice: the shop counts as unopened and the chef
// picks again from the menus he has now.
TEST_F(FoodShopTest, TheDevelopersRerollMakesTheChefChooseAgain)
{
    InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::FOOD_SHOP, {});
    FoodShop& food = shop.GetObject().AddComponent<FoodShop>();
    food.m_InGameShop = &shop;
    // The vendor's catalogue plays two parts: before the first strike it is the pool the chef
    // draws from, and afterwards it holds the three dishes on sale. It must therefore be filled
    // before GetHit.
    shop.m_ItemCatalogue = pool;
    // The chances are not forced here. A single menu with all its dishes set gives the same
    // catalogue whatever is rolled, since a filter that would drop the last menu is skipped.
    food.m_ZedivedazaziMenus = {Menu("m", {"PLAIN_A", "PLAIN_B", "SPECIAL_FOOD"})};
    food.GetHit();
    ASSERT_EQ(Ids(shop.m_ItemCatalogue), (std::vector<std::string>{"PLAIN_A", "PLAIN_B", "SPECIAL_FOOD"}));
    shop.m_ShopHasBeenOpen = true;
    // The catalogue has shrunk to three dishes by now, so the new menu sets all its slots and
    // needs nothing from a pool. Its dish repeats three times, which is allowed for set slots;
    // only fills avoid repeats.
    food.m_ZedivedazaziMenus = {Menu("other", {"PLAIN_C", "PLAIN_C", "PLAIN_C"})};
    shop.DebugRerollShop();
    EXPECT_FALSE(shop.m_ShopHasBeenOpen);
    EXPECT_EQ(Ids(shop.m_ItemCatalogue), (std::vector<std::string>{"PLAIN_C", "PLAIN_C", "PLAIN_C"}));
    engine::Destroy(&shop.GetObject());
}

// Draws with the third argument true, under which a chosen menu is remembered and a remembered one
// is avoided. Both menus are ordinary and fully set, so nothing but that memory can rule one out.
TEST_F(FoodShopTest, AnEatenMenuWaitsForTheNextThemeOrRun)
{
    // The reset at the end goes through the stage's hook rather than straight to ZedivedazaziMenu,
    // so the shops' wiring has to be in place.
    ShopsWiring::Install();
    const std::vector<ZedivedazaziMenu> menus = {Menu("first", {"PLAIN_A", "PLAIN_B", "PLAIN_A"}),
                                                 Menu("second", {"PLAIN_B", "PLAIN_A", "PLAIN_B"})};
    engine::Random::InitState(5);
    const std::string eaten = FoodShop::GetRandomCatalogue(menus, pool, true, Rolls(0))->menu->name;
    for (int seed = 1; seed <= 10; ++seed) {
        engine::Random::InitState(seed);
        EXPECT_NE(FoodShop::GetRandomCatalogue(menus, pool, true, Rolls(0))->menu->name, eaten);
        // The draw above picks the other menu, which is then remembered too. Putting the set back
        // to the one eaten name keeps the next round meaningful: with both in it the filter would
        // be skipped and either menu could come.
        ZedivedazaziMenu::PickedInTheme() = {eaten};
    }
    // Both eaten: the filter would leave nothing, so either may come.
    ZedivedazaziMenu::PickedInTheme() = {"first", "second"};
    EXPECT_TRUE(FoodShop::GetRandomCatalogue(menus, pool, true, Rolls(0)).has_value());
    const StageFlowLinks::Hooks& flow = StageFlowLinks::LevelHooks();
    ASSERT_TRUE(static_cast<bool>(flow.resetFoodShopMenus));
    flow.resetFoodShopMenus();
    EXPECT_TRUE(ZedivedazaziMenu::PickedInTheme().empty());
}

// Having nothing to sell is reported as an empty optional, so a caller must test the result before
// reading its menu or catalogue. An empty pool matters only when the menu has an open slot to
// fill.
TEST_F(FoodShopTest, NoMenuOrNoFoodSellsNothingInsteadOfFailing)
{
    EXPECT_FALSE(FoodShop::GetRandomCatalogue({}, pool, true, Rolls(0)).has_value());
    EXPECT_FALSE(FoodShop::GetRandomCatalogue({Menu("open", {"", "", ""})}, {}, true, Rolls(0)).has_value());
    EXPECT_TRUE(FoodShop::GetRandomCatalogue({Menu("set", {"PLAIN_A", "PLAIN_B", "PLAIN_A"})}, {}, true, Rolls(0)).has_value())
        << "a menu with every dish set needs no pool";
}

// The vendor's opening line follows the menu's topic, else its first dish's, else stays; the dishes
// are chosen once; a strike during an ambush or under the tombola screen does nothing.
TEST_F(FoodShopTest, TheStrikeChoosesTheDishesOnceAndNamesTheirTopic)
{
    // dishTopic is an int because the food stores its topic as one, with 0 for none.
    struct Case {
        const char* what;
        TOPIC menuTopic;
        int dishTopic;
        const char* opening;
    };
    const Case cases[] = {
        {"the menu's topic", TOPIC::WATER_SEAFOOD, 0, "ZEDIVEDAZAZI_INTRO_WATER_SEAFOOD"},
        {"the first dish's topic", TOPIC::NONE, static_cast<int>(TOPIC::GENERIC_SPICY), "ZEDIVEDAZAZI_INTRO_GENERIC_SPICY"},
        {"no topic at all", TOPIC::NONE, 0, "ZEDIVEDAZAZI_OPENING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZedivedazaziMenu::ResetZedivedazaziMenusPickedInTheme();
        InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::FOOD_SHOP, {});
        shop.m_OpeningLineinShop = "ZEDIVEDAZAZI_OPENING";
        shop.m_OpeningLineAlt = {"ALT"};
        FoodShop& food = shop.GetObject().AddComponent<FoodShop>();
        food.m_InGameShop = &shop;
        // The topic goes to the second dish while the first is set to 0 below. The opening line
        // thus comes from the first dish that has a topic, not simply from slot 0: in the second
        // case slot 0 has none and slot 1 supplies GENERIC_SPICY.
        pool[1].m_FoodTextTopic = c.dishTopic;
        shop.m_ItemCatalogue = pool;
        food.m_ZedivedazaziMenus = {Menu("m", {"PLAIN_A", "PLAIN_B", "SPECIAL_FOOD"}, c.menuTopic)};
        food.m_ZedivedazaziMenus[0].options[0]->m_FoodTextTopic = 0;
        food.m_ZedivedazaziMenus[0].options[1] = pool[1];
        // A refused strike must leave m_HasSetFoodForSale false. If it were set here, the third
        // strike would count as a repeat and the stall would keep the whole pool as its catalogue.
        fake.ambush = true;
        food.GetHit();
        EXPECT_FALSE(food.m_HasSetFoodForSale) << "an ambush keeps the chef out of it";
        fake.ambush = false;
        fake.tombola = true;
        food.GetHit();
        EXPECT_FALSE(food.m_HasSetFoodForSale);
        fake.tombola = false;
        food.GetHit();
        EXPECT_EQ(Ids(shop.m_ItemCatalogue), (std::vector<std::string>{"PLAIN_A", "PLAIN_B", "SPECIAL_FOOD"}));
        EXPECT_EQ(shop.m_OpeningLineinShop, c.opening);
        // The alternative lines go when a topic replaces the opening line, as they would not match
        // it; without a topic both stay as they were.
        EXPECT_EQ(shop.m_OpeningLineAlt.empty(), c.dishTopic != 0 || c.menuTopic != TOPIC::NONE);
        // A second choice would show at once, because this menu puts PLAIN_B in slot 0.
        food.m_ZedivedazaziMenus = {Menu("other", {"PLAIN_B", "PLAIN_B", "PLAIN_B"})};
        food.GetHit();
        EXPECT_EQ(shop.m_ItemCatalogue[0].m_ID, "PLAIN_A") << "the second strike keeps the dishes";
        engine::Destroy(&shop.GetObject());
    }
}

TEST_F(FoodShopTest, MenusAreCheckedAtLoad)
{
    const std::vector<UpgradeItem> table = {Food("PLAIN_A"), Food("PLAIN_B")};
    // Of the five normal entries only the first survives: the others repeat its name, name an
    // unknown dish, name an unknown topic or have no name. The theme and topic checked below show
    // that the earlier of two equal names wins. A bad entry costs only itself, while text that is
    // not JSON yields no menus.
    const ZedivedazaziMenus menus = ZedivedazaziMenus::FromJson(R"({"menus": [
        {"name": "good", "theme": "HIVE", "textTopic": "HIVE_BOTTLED", "options": ["PLAIN_A", "", "PLAIN_B"]},
        {"name": "good", "options": ["PLAIN_A"]},
        {"name": "unknown dish", "options": ["NO_SUCH_FOOD"]},
        {"name": "unknown topic", "textTopic": "SOUP_OF_THE_DAY"},
        {"options": ["PLAIN_A"]}
    ], "zirovemareMenus": [{"name": "left overs", "options": ["", "", ""]}]})", "test menus", table);
    ASSERT_EQ(menus.normal.size(), 1u);
    EXPECT_EQ(menus.normal[0].theme, ThemeId::HIVE);
    EXPECT_EQ(menus.normal[0].textTopic, TOPIC::HIVE_BOTTLED);
    EXPECT_TRUE(menus.normal[0].HasEmptySlot());
    ASSERT_EQ(menus.zirovemare.size(), 1u);
    EXPECT_TRUE(ZedivedazaziMenus::FromJson("not json", "broken", table).normal.empty());
    // The shipped menus name only shipped dishes.
    const ZedivedazaziMenus& shipped = ZedivedazaziMenus::Shipped();
    EXPECT_FALSE(shipped.normal.empty());
    EXPECT_FALSE(shipped.zirovemare.empty());
}

// The despairing chefs' steam takes the orders -108 to 0 in turn and starts again, across shops.
TEST_F(FoodShopTest, TheNightmareSteamOrdersRunFromMinus108To0AndRoundAgain)
{
    // The counter is shared by all stalls, so it is put at its start here and again at the end for
    // whichever test follows. From -108 to 0 there are 109 orders: index 108 gives -108 + 108 = 0,
    // index 109 wraps to -108 and index 110 gives -107.
    FoodShop::SteamSortingOrder() = FoodShop::kSteamOrderFirst;
    std::vector<int> orders;
    for (int i = 0; i < 111; ++i) orders.push_back(FoodShop::TakeSteamSortingOrder());
    EXPECT_EQ(orders[0], -108);
    EXPECT_EQ(orders[108], 0);
    EXPECT_EQ(orders[109], -108);
    EXPECT_EQ(orders[110], -107);
    FoodShop::SteamSortingOrder() = FoodShop::kSteamOrderFirst;
}

// With the hero in its room the stall steams every 6th step (none elsewhere); a despairing chef's
// steam is grey and stacks in turn, and his embers fly every 13th step; a puff fades and is gone.
TEST_F(FoodShopTest, SteamAndEmbersFollowTheStepsInItsRoom)
{
    ShopTemplates::RegisterTemplates();
    struct Case {
        bool despairing, inRoom;
        size_t puffs, embers;
    };
    // The counts follow from the 80 steps below: 80 / 6 gives 13 puffs and 80 / 13 gives 6 embers,
    // both rounded down.
    for (const Case& c : {Case{false, true, 13, 0}, Case{true, true, 13, 6}, Case{false, false, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "despairing " << c.despairing << " in room " << c.inRoom);
        FoodShop::SteamSortingOrder() = FoodShop::kSteamOrderFirst;
        engine::SceneObject& room = world.CreateObject("food room");
        Level& level = room.AddComponent<Level>();
        engine::SceneObject& stall = room.CreateChild("stall");
        FoodShop& food = stall.AddComponent<FoodShop>();
        // The level is set by hand because the steps below are called directly, without the start
        // step that would look it up.
        food.m_Level = &level;
        food.m_IsDespairing = c.despairing;
        food.m_Steam_prefab = std::string(FoodShop::kSteamTemplate);
        food.m_Steam_zirovemare_prefab = std::string(FoodShop::kSteamZirovemareTemplate);
        food.m_Ember_prefab = std::string(FoodShop::kEmberTemplate);
        fake.currentLevel = c.inRoom ? &level : nullptr;
        // Only the stall is stepped, not the world, so the puffs do not age and those made first
        // are still there to be counted.
        for (int i = 0; i < 80; ++i) food.FixedStep();
        std::vector<engine::SpriteRenderer*> puffs, embers;
        // Embers hang on the stall itself while steam hangs elsewhere under the room; the parent
        // is what tells them apart, as both carry a FoodShopPuff.
        for (FoodShopPuff* puff : room.GetComponentsInChildren<FoodShopPuff>(true))
            (puff->GetObject().Parent() == &stall ? embers : puffs).push_back(puff->GetObject().GetComponent<engine::SpriteRenderer>());
        EXPECT_EQ(puffs.size(), c.puffs);
        EXPECT_EQ(embers.size(), c.embers);
        for (size_t i = 0; i < puffs.size(); ++i) {
            ASSERT_NE(puffs[i], nullptr);
            if (c.despairing) {
                // The counter was reset at the top of the loop, so the 13 puffs take -108 to -96
                // in the order they were made. A content chef's steam does not use the counter and
                // stays between -8 and 0.
                EXPECT_EQ(puffs[i]->SortingOrder(), -108 + static_cast<int>(i));
                EXPECT_FLOAT_EQ(puffs[i]->GetColor().r, 0.8f);
            } else {
                EXPECT_GE(puffs[i]->SortingOrder(), -8);
                EXPECT_LE(puffs[i]->SortingOrder(), 0);
            }
        }
        for (engine::SpriteRenderer* ember : embers) EXPECT_EQ(ember->SortingLayerName(), "Doors");
        if (!puffs.empty()) {
            // Out of the room no more come; those made fade and are gone within their life.
            fake.currentLevel = nullptr;
            StepFixed(80);
            EXPECT_TRUE(room.GetComponentsInChildren<FoodShopPuff>(true).empty());
        }
        fake.currentLevel = nullptr;
        engine::Destroy(&room);
        StepFixed();
    }
    FoodShop::SteamSortingOrder() = FoodShop::kSteamOrderFirst;
}

// A despairing chef's kitchen crackles about one step in 25, pitched up between 1.3 and 1.7, and roars
// about one in 100 unless the roar still plays; a content chef's is quiet.
TEST_F(FoodShopTest, TheDespairingChefsFireCracklesAndRoars)
{
    // The bounds surround the expected counts over 5000 steps: about 5000 / 25 = 200 crackles and
    // 5000 / 100 = 50 roars. They are wide because this test sets no seed of its own.
    struct Case {
        const char* what;
        bool despairing, roarPlaying;
        int crackleLow, crackleHigh, roarLow, roarHigh;
    };
    constexpr int kSteps = 5000;
    const Case cases[] = {
        {"despairing", true, false, 130, 280, 25, 85},
        {"despairing, the roar still playing", true, true, 130, 280, 0, 0},
        {"content", false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.sounds.clear();
        fake.pitched.clear();
        fake.playing.clear();
        // Marks the roar as still playing for the whole case, so no new one may start; the crackle
        // does not depend on it and keeps its usual bounds.
        if (c.roarPlaying) fake.playing.push_back("flame_thrower_start");
        FoodShop& food = world.CreateObject("stall").AddComponent<FoodShop>();
        food.m_IsDespairing = c.despairing;
        for (int i = 0; i < kSteps; ++i) food.SteamStep();
        const auto crackles = std::count(fake.sounds.begin(), fake.sounds.end(), "wizard_fireball_explode");
        const auto roars = std::count(fake.sounds.begin(), fake.sounds.end(), "flame_thrower_start");
        EXPECT_GE(crackles, c.crackleLow);
        EXPECT_LE(crackles, c.crackleHigh);
        EXPECT_GE(roars, c.roarLow);
        EXPECT_LE(roars, c.roarHigh);
        for (const std::string& p : fake.pitched) {
            // Entries have the form name@pitch, so the number starts one character after the '@'.
            const float pitch = std::stof(p.substr(p.find('@') + 1));
            EXPECT_GE(pitch, 1.3f) << p;
            EXPECT_LE(pitch, 1.7f) << p;
        }
        engine::Destroy(&food.GetObject());
    }
}

// At frame 8 of his chopping the stall shakes; only with the hero in its room and the stall in view
// does the screen shake a touch (x 0, y 1) and the chop sound play.
TEST_F(FoodShopTest, AChopShakesTheStallAndInViewTheScreen)
{
    ShopTemplates::RegisterTemplates();
    struct Case {
        const char* what;
        bool inRoom, onScreen, heard;
    };
    const Case cases[] = {
        {"in its room, in view", true, true, true},
        {"in its room, out of view", true, false, false},
        {"elsewhere", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& room = world.CreateObject("food room");
        Level& level = room.AddComponent<Level>();
        engine::SceneObject& stall = engine::Templates::Instantiate(std::string(FoodShop::kTemplateName), {});
        // The stall must hang under the room before the first world step, because its start takes
        // its level from there.
        stall.SetParent(&room, false);
        FoodShop* food = stall.GetComponent<FoodShop>();
        ASSERT_NE(food, nullptr);
        ASSERT_NE(food->m_ChefAnim, nullptr);
        ASSERT_NE(food->m_StallAnim, nullptr);
        fake.currentLevel = nullptr;
        StepFixed();   // its start: its room, its handlers, "chopping"
        EXPECT_EQ(food->m_Level, &level);
        fake.currentLevel = c.inRoom ? &level : nullptr;
        fake.onScreen = c.onScreen;
        // Cleared after the start step so that only what the chop itself causes is counted.
        fake.sounds.clear();
        fake.shakes.clear();
        food->m_ChefAnim->PlayAnimation("chopping", true);
        // The chef's animation is advanced by hand and stops as soon as the chop frame is reached.
        // Running on could loop the animation and chop again, which would break the count of
        // exactly one sound. The limit of 200 updates keeps a missing frame from hanging the test.
        for (int i = 0; i < 200 && food->m_ChefAnim->GetCurrentFrame() < FoodShop::kChopFrame; ++i) food->m_ChefAnim->FixedUpdateStep(0.02f);
        EXPECT_EQ(food->m_StallAnim->GetCurrentAnimation(), "shake");
        ASSERT_NE(food->m_FrontHalfAnim, nullptr);
        EXPECT_EQ(food->m_FrontHalfAnim->GetCurrentAnimation(), "shake") << "the front half shakes with the stall";
        EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "zedivedazazi_chop"), c.heard ? 1 : 0);
        EXPECT_EQ(fake.shakes, c.heard ? std::vector<std::string>{"0,1"} : std::vector<std::string>{});
        fake.currentLevel = nullptr;
        engine::Destroy(&room);
        StepFixed();
    }
}

// The run statistics of a stall add up its three dishes (price to spend and to buy food with, half the
// food value in pips, a temporary heart 2 pips more and one container, a magic container, a special
// food's own pips) and count the stall; they roll on their own draws, so the run's generator and the
// theme's eaten menus are as they were.
TEST_F(FoodShopTest, TheStatisticsAddUpTheDishesWithoutTouchingTheRun)
{
    using Id = GeneratorLinks::DataCollectId;
    // The flags for temporary health, magic and special food are not set on these three, so the
    // statistics have to recognise them by their IDs. The curry's food value of 0 leaves only its
    // own pips to count.
    UpgradeItem heart = Food("FOOD_MAX_HP_STEW"), magic = Food("FOOD_MAX_MAGIC_TEA"), curry = Food("FOOD_SPECIAL_EYEWATERING_CURRY");
    heart.m_PickUpPrice = 100;
    magic.m_PickUpPrice = 60;
    curry.m_PickUpPrice = 40;
    curry.m_FoodValue = 0;
    ZedivedazaziMenu menu = Menu("stats", {});
    menu.options = {heart, magic, curry};
    engine::Random::InitState(11);
    // Works out the first number that seed 11 gives, after which the generator is seeded again. If
    // CollectOffer drew from the shared generator, the draw at the end would no longer give this
    // number.
    const int expectedNext = [] {
        engine::Random::InitState(11);
        return engine::Random::Range(0, 1000000);
    }();
    engine::Random::InitState(11);
    ZedivedazaziMenu::PickedInTheme() = {"eaten before"};
    std::map<Id, float> totals;
    ASSERT_TRUE(FoodShop::CollectOffer({menu}, pool, Rolls(0), 5, [&totals](int id, float value) { totals[static_cast<Id>(id)] += value; }));
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_GEMS_TO_SPEND], 200.0f);
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_COST_FOOD_TO_BUY], 200.0f);
    // In order: the stew's 2 / 2 = 1, 2 more for its temporary heart, the tea's 2 / 2 = 1, nothing
    // for the curry's food value and 4 for being a special food, 8 in all.
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_PIPS_TO_BUY], 1.0f + 2.0f + 1.0f + 0.0f + 4.0f);
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_TEMP_HP], 1.0f);
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_TEMP_MAGIC], 1.0f);
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_ZEDIVEDAZAZI], 1.0f);
    EXPECT_EQ(engine::Random::Range(0, 1000000), expectedNext) << "the run's generator is untouched";
    EXPECT_EQ(ZedivedazaziMenu::PickedInTheme(), (std::set<std::string>{"eaten before"}));
    // Nothing to roll: nothing counted.
    totals.clear();
    EXPECT_FALSE(FoodShop::CollectOffer({}, pool, Rolls(0), 5, [&totals](int id, float value) { totals[static_cast<Id>(id)] += value; }));
    // Adding even a zero would create an entry in the map, so an empty map proves the callback was
    // not called.
    EXPECT_TRUE(totals.empty());
}

// The developer simulation: six themes (no crystal core), each a percentage of its catalogues with a
// temporary-health dish, exactly one among those, a magic dish, a special food, any of them; the
// report prints them as the log shows it. The run's draws and the eaten menus are left alone.
TEST_F(FoodShopTest, TheSimulationCountsWhatTheCataloguesOfEachThemeHold)
{
    struct Case {
        const char* what;
        std::vector<std::string> dishes;
        int rolled;
        float hp, exactlyOne, magic, special, anything;
    };
    // The menu sets all its dishes in the first two cases, so the rolls cannot change them; the
    // lone menu stays even when it fails them. In the third, the two open slots must not add a
    // second temporary-health dish, or "exactly one" would fall below 100.
    const Case cases[] = {
        {"a menu of all three", {"HP_FOOD", "MAGIC_FOOD", "SPECIAL_FOOD"}, 0, 100, 100, 100, 100, 100},
        {"a plain menu", {"PLAIN_A", "PLAIN_B", "PLAIN_C"}, FoodShop::MAX_HP, 0, 0, 0, 0, 0},
        {"a heart and open slots that avoid the rest", {"HP_FOOD", "", ""}, FoodShop::MAX_HP, 100, 100, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Random::InitState(3);
        const int expectedNext = engine::Random::Range(0, 1000000);
        engine::Random::InitState(3);
        ZedivedazaziMenu::PickedInTheme() = {"eaten before"};
        ZedivedazaziMenu menu = Menu("only", c.dishes);
        menu.avoidRepeatingInSameTheme = true;
        // With one menu for all themes and forced rolls, the 40 catalogues of a theme agree on
        // each criterion, so the percentages come out as exactly 0 or 100.
        const std::vector<FoodShop::ThemeData> themes = FoodShop::SimulateInventory({menu}, pool, 40, Rolls(c.rolled));
        ASSERT_EQ(themes.size(), static_cast<size_t>(kThemeCount - 1));
        EXPECT_EQ(themes.front().themeName, "MUSHROOM");
        EXPECT_EQ(themes.back().themeName, "DK_CASTLE");
        for (const FoodShop::ThemeData& t : themes) {
            SCOPED_TRACE(t.themeName);
            EXPECT_FLOAT_EQ(t.chanceForMaxHP, c.hp);
            EXPECT_FLOAT_EQ(t.chanceSellingExactly1MaxHP, c.exactlyOne);
            EXPECT_FLOAT_EQ(t.chanceForMaxMagic, c.magic);
            EXPECT_FLOAT_EQ(t.chanceForSpecialFood, c.special);
            EXPECT_FLOAT_EQ(t.chanceForAnythingInteresting, c.anything);
        }
        EXPECT_EQ(engine::Random::Range(0, 1000000), expectedNext) << "the run's generator is untouched";
        EXPECT_EQ(ZedivedazaziMenu::PickedInTheme(), (std::set<std::string>{"eaten before"}));
    }
    FoodShop::ThemeData water;
    water.themeName = "WATER";
    water.chanceForMaxHP = 38;
    water.chanceSellingExactly1MaxHP = 90;
    water.chanceForMaxMagic = 12;
    water.chanceForSpecialFood = 40;
    water.chanceForAnythingInteresting = 71;
    // The comparison covers the whole text, including the indent of the "Exactly 1" line and the
    // blank line that closes a theme's block. The percentages are printed without decimals.
    EXPECT_EQ(FoodShop::SimulationReport({water}),
              "****** <color=#72b36f>WATER</color> *******\n- Max HP: 38%\n       - Exactly 1 Max HP: 90%\n- Max Magic: 12%\n"
              "- Special Food: 40%\n- Anything special: 71%\n\n");
    EXPECT_TRUE(FoodShop::SimulateInventory({}, pool, 0, Rolls(0)).empty());
}

} // namespace
