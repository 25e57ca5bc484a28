/*
 * Drives a shop vendor through a sale against a recording fake of the game world. Hit starts a
 * timer, WaitForOpenUIStep advances it until the screen opens, and Close puts it back to 0; the
 * offer, sold items and prices must survive a reopening. The fake supplies the conditions the shop
 * reads, such as airborne, ambush or curse, and logs what the shop does, such as freezes, saves
 * and layer moves. It outlives the cases looped over inside one test, so those loops clear what
 * they compare. One test takes the fake out to check real sprites, and the last calls Init
 * directly with statistics hooks installed.
 */
#include <gtest/gtest.h>

#include "ShopsTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "foundation/anim/Animated.hpp"
#include "save/SaveManager.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/DidarodShop.hpp"
#include "shops/FoodShop.hpp"
#include "shops/ShopTemplates.hpp"

namespace {

using SHOP_TYPE = InGameShop::SHOP_TYPE;
class InGameShopTest : public shopstest::ShopsTest {};

// Steps the wait until the screen opens; answers the hit timer it opened at (0: never in 200 steps).
int StepUntilOpen(InGameShop& shop, const std::function<void(int)>& beforeStep = {})
{
    // Call Hit first: it sets the timer to 1, and each step adds one, so the step with index s
    // ends at timer s + 2. The limit keeps a shop that never opens from hanging the test.
    for (int step = 0; step < 200; ++step) {
        // Runs ahead of the step, so the motion set for index s is what that same step sees.
        if (beforeStep) beforeStep(step);
        if (shop.WaitForOpenUIStep()) return shop.m_HitTimer;
    }
    // Can't be mistaken for an opening, since the timer is at least 1 once the vendor has been
    // hit.
    return 0;
}

// Two conditions must hold before the screen opens: the timer has reached 40, and the hero has
// landed or has been seen to fall and then rise again.
TEST_F(InGameShopTest, OpensAtTheDelayOnceTheHeroLands)
{
    struct Case {
        const char* what;
        std::function<void(int)> motion;
        // A timer value, not a step index: a hero first on the ground at index 59 gives 61, and at
        // index 70 gives 72.
        int opensAt;
    };
    // The last two rows differ in the fall. Ten falling steps followed by a rise open at 40
    // although the hero is still airborne, while a hero who rises from the start is waited for
    // until he lands.
    const std::vector<Case> cases = {
        {"standing", [&](int) { fake.airborne = false; fake.vy = 0.0f; }, 40},
        {"falls until timer 60", [&](int s) { fake.airborne = s < 59; fake.vy = -3.0f; }, 61},
        {"rises after falling", [&](int s) { fake.airborne = true; fake.vy = s < 10 ? -1.0f : 2.0f; }, 40},
        {"keeps rising from the hit", [&](int s) { fake.airborne = s < 70; fake.vy = s < 70 ? 2.0f : 0.0f; }, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, {"FIRE_ROD"});
        shop.Hit();
        EXPECT_EQ(shop.m_HitTimer, 1);
        EXPECT_EQ(fake.inputOff, 1);
        EXPECT_TRUE(fake.canvasShop);
        // The count runs on from case to case, so the check is on the difference: exactly one
        // freeze between the hit and the opening.
        const int freezes = fake.freezes;
        EXPECT_EQ(StepUntilOpen(shop, c.motion), c.opensAt);
        EXPECT_EQ(fake.freezes, freezes + 1);
        EXPECT_FALSE(fake.waitingForShop);
        EXPECT_TRUE(Screen().m_Shown);
        shop.Close(false);
        EXPECT_EQ(shop.m_HitTimer, 0);
        EXPECT_FALSE(fake.canvasShop);
        // The check after Hit expects exactly 1, so the next case has to start counting from zero.
        fake.inputOff = 0;
        Screen().Reset();
    }
}

TEST_F(InGameShopTest, HitsWhileWaitingInAnAmbushOrUnderTheTombolaDoNothing)
{
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, {"FIRE_ROD"});
    int hits = 0;
    shop.m_HitEvent.push_back([&](bool) { ++hits; });
    // The two conditions are raised one at a time, so each must block the hit by itself.
    fake.ambush = true;
    shop.Hit();
    fake.ambush = false;
    fake.tombola = true;
    shop.Hit();
    fake.tombola = false;
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(shop.m_HitTimer, 0);
    shop.Hit();
    // Moves the timer to 2, so that a second hit that restarted the wait would show as 1, and one
    // that ran the handlers would make hits 2.
    shop.WaitForOpenUIStep();
    shop.Hit();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(shop.m_HitTimer, 2);
}

// The fake logs each layer change as text, and whole lists are compared, so the order of the calls
// counts as well as their content.
TEST_F(InGameShopTest, LayeringPerKindIsUndoneOnClose)
{
    struct Case {
        SHOP_TYPE type;
        bool maze;
        std::vector<std::string> open, close;
    };
    auto t = [](ShopLayerTarget target, const char* layer, int order) {
        return std::to_string(static_cast<int>(target)) + " " + layer + " " + std::to_string(order);
    };
    using T = ShopLayerTarget;
    const std::string heroIn = t(T::HERO_SHOP_RENDERERS, "Effects", -1), heroOut = t(T::HERO_SHOP_RENDERERS, "Default", -1);
    // Closing isn't a mirror of opening. In the first row FRONT_FLOOR is touched on opening and
    // has no entry on closing, and DOOR_WALL goes to Default 19 and then to Effects 31.
    const std::vector<Case> cases = {
        {SHOP_TYPE::VUREZUVAR, false,
         {"hero Effects 20", heroIn, t(T::VENDOR_SPRITE, "Effects", 13), t(T::SHOP_COUNTER, "Effects", 12),
          t(T::SHOPKEEPER_FIGURE, "Effects", 11), t(T::DOOR_WALL, "Default", 19), t(T::FRONT_FLOOR, "", -1), "familiars in",
          "follow in"},
         {"hero reset", heroOut, t(T::VENDOR_SPRITE, "Default", 10), t(T::SHOP_COUNTER, "Default", 10),
          t(T::SHOPKEEPER_FIGURE, "Default", 9), t(T::DOOR_WALL, "Effects", 31), "familiars out", "follow out"}},
        {SHOP_TYPE::VARUZU_VEVORU, true,
         {"hero Effects 20", heroIn, t(T::VENDOR_SPRITE, "Effects", -1), t(T::BROTHER_SPRITE, "Effects", -1),
          "familiars behind in", "follow in"},
         {"hero reset", heroOut, t(T::VENDOR_SPRITE, "Solid", -1), t(T::BROTHER_SPRITE, "Solid", -1), "familiars behind out",
          "follow out"}},
    };
    for (const Case& c : cases) {
        fake.maze = c.maze;
        InGameShop& shop = MakeVendor(c.type, {});
        // Drops whatever was logged while the vendor was made, leaving just the entries of
        // ChangeLayers.
        fake.layers.clear();
        shop.ChangeLayers();
        EXPECT_EQ(fake.layers, c.open) << InGameShop::TypeName(c.type);
        fake.layers.clear();
        shop.ResetLayers();
        EXPECT_EQ(fake.layers, c.close) << InGameShop::TypeName(c.type);
    }
}

// Prices rise 0.75 s after opening and every 1.5 s after, by a fifth of the first price cut to fives
// (at least 10); 99999 and sold items stay.
TEST_F(InGameShopTest, RisingPriceCurseOnTheRealClock)
{
    fake.curse = true;
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, {});
    std::vector<UpgradeItem> offer;
    for (auto [id, price] : std::vector<std::pair<const char*, int>>{{"FIRE_ROD", 100}, {"GOLD_MAGNET", 40},
                                                                       {"HORSESHOE", 99999}, {"LOOKING_GLASS", 100}}) {
        UpgradeItem item = Def(id);
        item.m_Price = price;
        offer.push_back(item);
    }
    // Marking the shop as already opened, with a saved offer, makes the hit show these four items
    // at these prices in this order, so it has to be set up before Hit.
    shop.m_ShopHasBeenOpen = true;
    shop.m_SavedItemsInShop = offer;
    // Costs 100 like FIRE_ROD, so the two tiles differ in being sold: one stays at 100 while the
    // other climbs.
    shop.m_ItemsOutOfStock.push_back(Def("LOOKING_GLASS"));
    shop.Hit();
    ASSERT_EQ(StepUntilOpen(shop), 40);
    struct Tick {
        float seconds;   // real time since opening
        std::vector<int> prices;
    };
    // Samples lie on either side of the rises at 0.75, 2.25 and 3.75 s. A fifth of 100 is 20; a
    // fifth of 40 is 8, cut to 5 and lifted to the minimum of 10. The step comes from the first
    // price: a fifth of 140 would be 28, cut to 25, and give 165 instead of 160.
    const Tick ticks[] = {{0.74f, {100, 40, 99999, 100}}, {0.76f, {120, 50, 99999, 100}}, {2.2f, {120, 50, 99999, 100}},
                          {2.26f, {140, 60, 99999, 100}}, {3.76f, {160, 70, 99999, 100}}};
    // Carries over from tick to tick, so the ticks must be listed in ascending time.
    float now = 0.0f;
    for (const Tick& tick : ticks) {
        // Frames of at most 1/60 s up to the tick.
        while (now < tick.seconds) {
            // The last frame is shortened to end on the tick; a full frame could overshoot 0.74 s
            // and trigger the rise at 0.75 s too early.
            const float dt = std::min(1.0f / 60.0f, tick.seconds - now);
            shop.CurseFrame(dt);
            now += dt;
        }
        std::vector<int> prices;
        for (int i = 0; i < Screen().TileCount(); ++i) prices.push_back(Screen().TileItem(i).m_Price);
        EXPECT_EQ(prices, tick.prices) << "at " << tick.seconds << " s";
    }
    EXPECT_TRUE(Screen().m_TileEffects[0].curseSymbolShown);
    // One colour effect for each of the three rises; the 99999 tile gets none because its price
    // doesn't move.
    EXPECT_EQ(Screen().m_TileEffects[0].priceColourEffects, 3);
    EXPECT_EQ(Screen().m_TileEffects[2].priceColourEffects, 0);
    // Reopened: the initial prices are kept, the raised prices stay and rise again by the same step.
    shop.Close(false);
    shop.Hit();
    StepUntilOpen(shop);
    EXPECT_EQ((*shop.m_InitialPrices)[0], 100);
    // Long enough for one rise if the 0.75 s delay starts afresh on reopening, too short if the
    // 1.5 s interval ran on from before. The step is still 20, so 160 becomes 180; a fifth of 160
    // cut to fives would give 190.
    shop.CurseFrame(0.8f);
    EXPECT_EQ(Screen().TileItem(0).m_Price, 180);
    // Without the curse, nothing rises.
    fake.curse = false;
    // The curse is lifted while the screen is open, so this also shows that it is looked up during
    // the frame and not fixed at the opening.
    shop.CurseFrame(5.0f);
    EXPECT_EQ(Screen().TileItem(0).m_Price, 180);
}

TEST_F(InGameShopTest, ReopeningShowsTheSameOfferWithSoldItemsGreyed)
{
    GameSessionController::DEBUG_FREE_ITEMS = true;
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, {"FIRE_ROD", "LOOKING_GLASS", "GOLD_MAGNET", "HORSESHOE", "BERSERKER"});
    shop.Hit();
    StepUntilOpen(shop);
    std::vector<std::string> first;
    for (int i = 0; i < Screen().TileCount(); ++i) first.push_back(Screen().TileItem(i).m_ID);
    const int price1 = Screen().TileItem(1).m_Price;
    // A fatal check, because the sold state examined after the reopening depends on this purchase.
    ASSERT_TRUE(Screen().BuyItem(1));
    shop.Close(true);
    engine::Random::InitState(99);   // a different generator state changes nothing: the offer is saved
    shop.Hit();
    StepUntilOpen(shop);
    std::vector<std::string> again;
    for (int i = 0; i < Screen().TileCount(); ++i) again.push_back(Screen().TileItem(i).m_ID);
    EXPECT_EQ(again, first);
    EXPECT_EQ(Screen().TileItem(1).m_Price, price1);
    // The sold item keeps its tile and its price instead of being dropped, so the tile indices of
    // the other items don't shift.
    EXPECT_TRUE(Screen().IsTileOutOfStock(1));
    EXPECT_FALSE(Screen().IsTileOutOfStock(0));
}

// The bit index is the enum value itself, 5 for ARMOUR_SHOP and 12 for SPELUNKER, so renumbering a
// kind would make existing saves report the wrong shops as seen.
TEST_F(InGameShopTest, ShopsSeenBitsAreTheKindNumbersAndStaySet)
{
    EXPECT_FALSE(InGameShop::GetHasSeenShop(SHOP_TYPE::ARMOUR_SHOP));
    InGameShop::SetHasSeenShop(SHOP_TYPE::ARMOUR_SHOP, true);
    EXPECT_EQ(fake.saves, 1);
    EXPECT_TRUE(SaveManager::GetBitValue("SHOPS SEEN", 5));
    InGameShop& shop = MakeVendor(SHOP_TYPE::SPELUNKER, {});
    shop.Hit();
    StepUntilOpen(shop);
    EXPECT_TRUE(SaveManager::GetBitValue("SHOPS SEEN", 12));
    // Opening the second shop must add its bit to the stored value, not overwrite the bit set
    // earlier.
    EXPECT_TRUE(InGameShop::GetHasSeenShop(SHOP_TYPE::ARMOUR_SHOP));
    // The names and numbers are fixed.
    EXPECT_EQ(InGameShop::TypeName(SHOP_TYPE::GENIE), "GENIE");
    EXPECT_EQ(InGameShop::TypeFromName("DOVOVI_CHALLENGE"), SHOP_TYPE::DOVOVI_CHALLENGE);
    EXPECT_EQ(static_cast<int>(SHOP_TYPE::DOVOVI_CHALLENGE), 10);
}

// In the game the sale's layering moves the real sprites: the stall and its chef, the chest and its
// merchant, the wagon's merchant come forward while the screen is open and go to their closed layers
// after, keeping their orders; what the kind does not move (the wagon itself) stays as it was.
TEST_F(InGameShopTest, TheGamesLayeringMovesTheVendorsOwnSprites)
{
    // Instantiate looks templates up by name, so they have to be registered before the loop.
    ShopTemplates::RegisterTemplates();
    const auto spriteOf = [](engine::SceneObject* o) { return o ? o->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr; };
    // The templates put the vendor's own picture on a "sprite" child.
    const auto vendorSprite = [](engine::SceneObject& o) {
        engine::SceneObject* picture = o.FindChild("sprite");
        return picture ? picture->GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    struct Moved {
        engine::SpriteRenderer* sprite;
        std::string closed;   // "": the kind leaves it alone
    };
    // The vendor and its sprites are given as functions because the objects don't exist until the
    // loop instantiates the template.
    struct Case {
        std::string_view templateName;
        std::function<InGameShop*(engine::SceneObject&)> vendor;
        std::function<std::vector<Moved>(engine::SceneObject&)> sprites;
    };
    const std::vector<Case> cases = {
        {FoodShop::kTemplateName, [](engine::SceneObject& o) { return o.GetComponent<FoodShop>()->m_InGameShop; },
         [&](engine::SceneObject& o) {
             const FoodShop* food = o.GetComponent<FoodShop>();
             return std::vector<Moved>{{vendorSprite(o), "Doors"},
                                       {spriteOf(&food->m_ChefAnim->GetObject()), "Doors"},
                                       {spriteOf(&food->m_FrontHalfAnim->GetObject()), "Doors"}};
         }},
        {DidarodChest::kTemplateName, [](engine::SceneObject& o) { return o.GetComponent<DidarodChest>()->m_InGameShop; },
         [&](engine::SceneObject& o) {
             return std::vector<Moved>{{vendorSprite(o), "Solid"}, {spriteOf(o.GetComponent<DidarodChest>()->m_Didarod.Get()), "Default"}};
         }},
        {DidarodShop::kTemplateName, [](engine::SceneObject& o) { return o.GetComponent<DidarodShop>()->m_InGameShop; },
         [&](engine::SceneObject& o) {
             const DidarodShop* wagon = o.GetComponent<DidarodShop>();
             return std::vector<Moved>{{spriteOf(wagon->m_Wagon.Get()), ""}, {spriteOf(wagon->m_Didarod.Get()), "Default"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templateName));
        engine::SceneObject& root = engine::Templates::Instantiate(std::string(c.templateName), {});
        InGameShop* shop = c.vendor(root);
        ASSERT_NE(shop, nullptr);
        const std::vector<Moved> sprites = c.sprites(root);
        // Layer and order as the template set them, taken before any change: the reference for
        // sprites the kind leaves alone and for the orders of all of them.
        std::vector<std::pair<std::string, int>> authored;
        for (const Moved& m : sprites) {
            ASSERT_NE(m.sprite, nullptr);
            authored.emplace_back(m.sprite->SortingLayerName(), m.sprite->SortingOrder());
        }
        // With the fake installed the moves would merely be logged; without it they reach the
        // sprites. Until the fake is back, use EXPECT and not ASSERT, since a fatal failure
        // returns from the test and would leave it uninstalled.
        IShopWorld::Install(nullptr);
        shop->ChangeLayers();
        for (size_t i = 0; i < sprites.size(); ++i)
            EXPECT_EQ(sprites[i].sprite->SortingLayerName(), sprites[i].closed.empty() ? authored[i].first : "Effects") << i;
        shop->ResetLayers();
        IShopWorld::Install(&fake);
        for (size_t i = 0; i < sprites.size(); ++i) {
            // A moved sprite is held to its named closed layer, for instance Doors for the food
            // stall, and not to the layer the template gave it.
            EXPECT_EQ(sprites[i].sprite->SortingLayerName(), sprites[i].closed.empty() ? authored[i].first : sprites[i].closed) << i;
            EXPECT_EQ(sprites[i].sprite->SortingOrder(), authored[i].second) << i;
        }
        // The shop and sprite pointers of this case belong to root and mustn't be used from here
        // on.
        engine::Destroy(&root);
        StepFixed();
    }
}

} // namespace

// With run statistics on, every vendor placed from a room counts itself by its kind and its room's way in;
// with them off, or outside a room, nothing is counted but the missing way in.
TEST_F(InGameShopTest, PlacedVendorsCountThemselvesInTheRunStatistics)
{
    GeneratorLinks::RunStatistics& links = GeneratorLinks::RunStatisticsLink();
    bool active = true;
    std::vector<std::pair<std::string, std::string>> content;
    // Both hooks capture locals by reference: flipping active changes the answer at once, and the
    // hooks are cleared at the end because they would otherwise outlive those locals.
    links.isActive = [&active] { return active; };
    links.collectContent = [&content](const std::string& name, const std::string& options) { content.emplace_back(name, options); };
    struct Case {
        InGameShop::SHOP_TYPE type;
        SideExitType exit;
        bool inRoom;
        bool collecting;
        const char* name;
        const char* options;
    };
    using T = InGameShop::SHOP_TYPE;
    // The third row is still counted under its kind, with NONE as its way in. A level with an OPEN
    // exit exists there too, so the exit must come from the level handed to Init. A null name
    // means that no entry is expected.
    const Case cases[] = {
        {T::FOOD_SHOP, SideExitType::SECRET, true, true, "FOOD_SHOP", "SECRET"},
        {T::DIDAROD, SideExitType::BOMBABLE_WALL, true, true, "DIDAROD", "BOMBABLE_WALL"},
        {T::VARUZU_VEVORU, SideExitType::OPEN, false, true, "VARUZU_VEVORU", "NONE"},
        {T::FOOD_SHOP, SideExitType::OPEN, true, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(InGameShop::TypeName(c.type));
        content.clear();
        active = c.collecting;
        Level& level = world.CreateObject("level").AddComponent<Level>();
        level.m_SideRoomInfo.exitType = c.exit;
        InGameShop& shop = world.CreateObject("vendor").AddComponent<InGameShop>();
        // Kind and exit are set before Init, because Init is what reports the vendor.
        shop.m_Type = c.type;
        shop.Init(c.inRoom ? &level : nullptr);
        if (!c.name) {
            EXPECT_TRUE(content.empty());
            // Also keeps the null name and options away from the std::string pair below, which
            // can't be built from null.
            continue;
        }
        ASSERT_EQ(content.size(), 1u);
        EXPECT_EQ(content.front(), (std::pair<std::string, std::string>{c.name, c.options}));
    }
    links.isActive = nullptr;
    links.collectContent = nullptr;
}
