/*
 * Checks what happens once an item on the shop screen is picked: the dialogue state, the payment,
 * the hand-over and the closing. A pick first tests whether the item can be had, then either asks
 * for confirmation or buys at once, depending on the control type, the vendor and the item. Run
 * vendors take GoldInRun and hub vendors take totalGold, so each test sets the purse it needs
 * before picking. The fixture's fake records sounds, feats, counters and saves, which lets the
 * tests check side effects as well as state.
 */
#include <gtest/gtest.h>

#include <set>

#include "ShopsTestSupport.hpp"
#include "save/SaveManager.hpp"
#include "items/follow/ItemFollow.hpp"
#include "shops/ItemCost.hpp"

// Its own scope: the test programs compile their files a dozen at a time.
namespace shop_purchases_test {

namespace {

using SHOP_TYPE = InGameShop::SHOP_TYPE;
using STATE = ShopUI_new::DIALOGUE_STATE;
class ShopPurchasesTest : public shopstest::ShopsTest {};

TEST_F(ShopPurchasesTest, KeysConfirmTouchBuysAtOnce)
{
    struct Case {
        ShopUI_new::CONTROL_TYPE control;
        SHOP_TYPE type;
        std::string id;
        STATE afterPick;
    };
    // Keys at an ordinary vendor ask first. Touch skips the question, and so do the RARIZ_ZAZUZO
    // vendor, the leaderboard vendor and the BLUEPRINT item even with keys.
    const Case cases[] = {
        {ShopUI_new::CONTROL_TYPE::KEYS, SHOP_TYPE::DIDAROD, "FIRE_ROD", STATE::CONFIRM},
        {ShopUI_new::CONTROL_TYPE::TOUCH, SHOP_TYPE::DIDAROD, "FIRE_ROD", STATE::THANK_YOU},
        {ShopUI_new::CONTROL_TYPE::KEYS, SHOP_TYPE::RARIZ_ZAZUZO, "FIRE_ROD", STATE::THANK_YOU},
        {ShopUI_new::CONTROL_TYPE::KEYS, SHOP_TYPE::LEADERBOARD_NPC, "LEADERBOARD_SHOW", STATE::THANK_YOU},
        {ShopUI_new::CONTROL_TYPE::KEYS, SHOP_TYPE::DIDAROD, "BLUEPRINT", STATE::THANK_YOU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + std::string(InGameShop::TypeName(c.type)));
        Screen().Reset();
        Screen().m_ControlType = c.control;
        StageController::GoldInRun = 500;
        // The second tile keeps the offer from selling out, which could end in NO_MORE_ITEMS in
        // place of the thank-you state under test.
        Shown(c.type, {{c.id, 100}, {"HORSESHOE", 100}});
        Screen().SetDialogueState(STATE::DESCRIPTION);
        Screen().PressSelect();
        EXPECT_EQ(Screen().m_DialogueState, c.afterPick);
        if (c.afterPick == STATE::CONFIRM) {
            // Asking for confirmation must not take any money yet; only the second press pays.
            EXPECT_EQ(StageController::GoldInRun, 500);
            Screen().PressSelect();
            EXPECT_EQ(Screen().m_DialogueState, STATE::THANK_YOU);
        }
        EXPECT_EQ(StageController::GoldInRun, 400);
    }
}

TEST_F(ShopPurchasesTest, RunPurchasePaysFromRunGemsAndUnlocksFirstPurchase)
{
    StageController::GoldInRun = 300;
    Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 250}, {"FIRE_ROD", 120}});
    Screen().TryToPickItem(0);
    Screen().ProceedToBuyItem(0);
    // 300 less 250 leaves 50. That is also too little for the 120 of the second tile, which the
    // not-enough check further down relies on.
    EXPECT_EQ(StageController::GoldInRun, 50);
    EXPECT_EQ(fake.counters, std::vector<std::string>{"run"});
    EXPECT_EQ(fake.feats, std::vector<std::string>{"FIRST_PURCHASE"});
    EXPECT_EQ(fake.used, std::vector<std::string>{"HORSESHOE"});            // a run buff is used
    EXPECT_EQ(fake.handedOver, std::vector<std::string>{"HORSESHOE"});      // and handed over
    EXPECT_EQ(fake.tempItems, std::vector<std::string>{"HORSESHOE"});
    EXPECT_EQ(fake.sounds.back(), "ui_shop_purchase");
    EXPECT_TRUE(Screen().IsTileOutOfStock(0));
    // A sold tile shakes; one that cannot be paid shows the vendor's not-enough line.
    Screen().TryToPickItem(0);
    // A sold tile is answered by a shake alone, so the dialogue does not claim that money is
    // short.
    EXPECT_EQ(Screen().m_TileEffects[0].shakes, 1);
    Screen().TryToPickItem(1);
    EXPECT_EQ(Screen().m_DialogueState, STATE::NOT_ENOUGH_GOLD);
    EXPECT_EQ(Screen().TextTerm(), "Dialogues/NOT_ENOUGH");
    EXPECT_EQ(StageController::GoldInRun, 50);
    // Back leaves from there even where the vendor keeps the hero otherwise.
    Screen().m_InGameShop->CanCloseShop = false;
    Screen().PressBack();
    EXPECT_TRUE(Screen().m_Closing);
}

TEST_F(ShopPurchasesTest, BackClosesFromTheIntroWithKeysButNotInDescriptionWhenLocked)
{
    // With CanCloseShop off, the state decides: back is ignored in DESCRIPTION but still leaves
    // from INTRO.
    Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 250}}).CanCloseShop = false;
    Screen().SetDialogueState(STATE::DESCRIPTION);
    Screen().PressBack();
    EXPECT_FALSE(Screen().m_Closing);
    Screen().SetDialogueState(STATE::INTRO);
    Screen().PressBack();
    EXPECT_TRUE(Screen().m_Closing);
    // The scale-out ends 13 steps later and resets the vendor's layers.
    fake.layers.clear();
    // After kCloseSteps steps the screen is still up, and the one that follows takes it down. Code
    // that waits for the close has to allow for that extra step.
    for (int i = 0; i < ShopUI_new::kCloseSteps; ++i) Screen().FixedStep();
    EXPECT_TRUE(Screen().m_Shown);
    Screen().FixedStep();
    EXPECT_FALSE(Screen().m_Shown);
    EXPECT_EQ(fake.layers.front(), "hero reset");
}

TEST_F(ShopPurchasesTest, PickOneItemOnlyClosesUnlessTheOfferSoldOut)
{
    StageController::GoldInRun = 1000;
    Screen().m_ControlType = ShopUI_new::CONTROL_TYPE::TOUCH;
    // With touch, a single call both picks and buys, so the effect of PickOneItemOnly shows at
    // once. One tile is left unsold here, and the screen starts to close.
    InGameShop& shop = Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 100}, {"FIRE_ROD", 100}});
    shop.PickOneItemOnly = true;
    Screen().TryToPickItem(0);
    EXPECT_TRUE(Screen().m_Closing);
    Screen().Reset();
    Screen().m_ControlType = ShopUI_new::CONTROL_TYPE::TOUCH;
    InGameShop& single = Shown(SHOP_TYPE::DIDAROD, {{"FIRE_ROD", 100}});
    single.PickOneItemOnly = true;
    Screen().TryToPickItem(0);
    // Here the only tile was sold. The sold-out state wins over the one-item rule, so the screen
    // stays up to show its line.
    EXPECT_FALSE(Screen().m_Closing);
    EXPECT_EQ(Screen().m_DialogueState, STATE::NO_MORE_ITEMS);
}

TEST_F(ShopPurchasesTest, WornArmourDoesNothingOwnedArmourIsWornForFree)
{
    StageController::totalGold = 0;
    // One armour is owned but not worn, the other is worn. The empty purse proves that neither
    // pick can be a paid one.
    Inv().AddPermItem(Def("ARMOUR_CHANCE_SUIT"), false, false);
    Inv().WearArmour(&Def("ARMOUR_STALWART_PLATE"), true, false);
    Screen().m_ControlType = ShopUI_new::CONTROL_TYPE::TOUCH;
    Shown(SHOP_TYPE::ARMOUR_SHOP, {{"ARMOUR_STALWART_PLATE", 500}, {"ARMOUR_CHANCE_SUIT", 800}}, true);
    Screen().SetDialogueState(STATE::DESCRIPTION);
    Screen().TryToPickItem(0);
    // Picking the worn armour leaves the state alone and plays no sound, so it is neither a
    // purchase nor a refusal.
    EXPECT_EQ(Screen().m_DialogueState, STATE::DESCRIPTION);
    EXPECT_TRUE(fake.sounds.empty());
    Screen().TryToPickItem(1);
    EXPECT_EQ(Screen().m_DialogueState, STATE::THANK_YOU);
    // The tile says 800 and the purse holds nothing, yet the owned suit is put on: ownership is
    // honoured ahead of the price.
    EXPECT_EQ(StageController::totalGold, 0);
    EXPECT_EQ(Inv().GetCurrentArmour()->m_ID, "ARMOUR_CHANCE_SUIT");
    EXPECT_EQ(fake.sounds, (std::vector<std::string>{"ui_food_verava_break", "ui_icon_appear"}));
    EXPECT_TRUE(fake.feats.empty());   // nothing paid, not a new armour
}

TEST_F(ShopPurchasesTest, RelicKeyWithAFullFollowChainIsRefusedWithItsLine)
{
    // Far more than the 250 asked, so the refusal below can only come from the follow chain.
    StageController::totalGold = 5000;
    Inv().SetMaxFollowItems(1);
    ItemFollow& key = world.CreateObject("follow").AddComponent<ItemFollow>();
    key.m_Type = ItemFollow::TYPE::KEY_WOOD;
    ASSERT_TRUE(Inv().PickUpFollowItem(key));
    // The chain has to be exactly full. With a free place the key would be sold, as the end of
    // this test shows.
    ASSERT_EQ(static_cast<int>(Inv().FollowItems().size()), Inv().MaxFollowItems());
    Shown(SHOP_TYPE::VUREZUVAR, {{"KEY_RELIC", 250}}, true);
    Screen().TryToPickItem(0);
    // The refusal shares the state used for missing money and differs only in the line it shows.
    // Code that reacts to NOT_ENOUGH_GOLD must not assume that the purse was short.
    EXPECT_EQ(Screen().m_DialogueState, STATE::NOT_ENOUGH_GOLD);
    EXPECT_EQ(Screen().TextTerm(), "Dialogues/VUREZUVAR_CANT_CARRY_KEY");
    EXPECT_EQ(StageController::totalGold, 5000);
    Screen().PressSelect();
    EXPECT_EQ(Screen().m_DialogueState, STATE::DESCRIPTION);
    // With room in the chain the key is sold.
    Inv().SetMaxFollowItems(2);
    Screen().TryToPickItem(0);
    // The flag has to be cleared on the new attempt, or the earlier refusal would linger after
    // room was made.
    EXPECT_FALSE(Screen().m_CantCarryKey);
    EXPECT_EQ(Screen().m_DialogueState, STATE::CONFIRM);
}

TEST_F(ShopPurchasesTest, HubPurchaseWritesTotalGoldSavesOnceAndRepricesBuffs)
{
    StageController::totalGold = 10000;
    // Read before the purchase, because owning one more buff raises this price.
    const int price = ItemCost::GetDidarodItemCostInOverworld(Inv());
    Screen().m_ControlType = ShopUI_new::CONTROL_TYPE::TOUCH;
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD_OVERWORLD, {"HEADBUTT", "BERSERKER", "BOMB_RING"}, true);
    shop.Hit();
    Screen().OpenShop(shop);
    ASSERT_EQ(Screen().TileCount(), 3);
    // Building and opening the offer may save too, so the count starts here and covers the
    // purchase alone.
    fake.saves = 0;
    Screen().TryToPickItem(0);
    EXPECT_EQ(StageController::totalGold, 10000 - price);
    EXPECT_EQ(SaveManager::GetInt("total gold"), 10000 - price);
    EXPECT_EQ(fake.counters, std::vector<std::string>{"total"}) << "the bank's counter alone, not the run's";
    EXPECT_EQ(fake.saves, 1);
    EXPECT_TRUE(Inv().DoesPlayerHavePermItem("HEADBUTT"));
    EXPECT_TRUE(fake.used.empty());   // a hub buff is kept, not used
    EXPECT_EQ(fake.feats, (std::vector<std::string>{"BIG_SPENDER+" + std::to_string(price), "FIRST_PURCHASE"}));
    // The buff just bought raises the hub price by 1000, and the tiles still on sale must show it
    // at once. Otherwise the next purchase would charge an outdated price.
    EXPECT_EQ(Screen().TileItem(1).m_Price, price + 1000);
    EXPECT_EQ(Screen().TileItem(2).m_Price, price + 1000);
    EXPECT_EQ(Screen().m_TileEffects[1].priceBlinks, 2);
    EXPECT_EQ(Screen().m_TileEffects[2].priceBlinks, 2);
    // Only tiles whose price changed blink; the sold one does not.
    EXPECT_EQ(Screen().m_TileEffects[0].priceBlinks, 0);
}

TEST_F(ShopPurchasesTest, GrimeyFromAHiveRelicOwnerIsAThemeRelicOfHiveOrDeeper)
{
    const UpgradeItem* hiveRelic = nullptr;
    for (const UpgradeItem& item : Inv().Catalogue())
        if (item.m_Type == UpgradeItem::TYPE::RELIC && item.m_ThemeSpecific && item.m_ThemeId == ThemeId::HIVE) hiveRelic = &item;
    ASSERT_NE(hiveRelic, nullptr);
    Inv().AddPermItem(*hiveRelic, false, false);
    std::set<ThemeId> themes;
    // The relic is drawn at random, so many seeds are tried. Each draw must obey the rule, and
    // together they must reach more than one theme, which a pick fixed on HIVE would fail.
    for (int seed = 0; seed < 30; ++seed) {
        engine::Random::InitState(seed);
        const std::optional<UpgradeItem> relic = Screen().PickRelicForGrimey();
        ASSERT_TRUE(relic);
        EXPECT_TRUE(relic->m_ThemeSpecific) << relic->m_ID;
        // The comparison relies on ThemeId values rising with depth, so reordering that enum would
        // change what this test means.
        EXPECT_GE(static_cast<int>(relic->m_ThemeId), static_cast<int>(ThemeId::HIVE)) << relic->m_ID;
        themes.insert(relic->m_ThemeId);
    }
    EXPECT_GT(themes.size(), 1u);
    // Bought at a run vendor, it is handed over as a grimy relic.
    StageController::GoldInRun = 1000;
    UpgradeItem grimey = Def("GRIMEY");
    grimey.m_Type = UpgradeItem::TYPE::RELIC;
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, {});
    grimey.m_Price = 100;
    // The list is set directly because the item is a local copy with its type and price changed,
    // which a lookup by ID would not return.
    Screen().SetInGameShopList(shop, {grimey});
    Screen().OpenShop(shop);
    ASSERT_TRUE(Screen().BuyItem(0));
    ASSERT_EQ(fake.handedOver.size(), 1u);
    // The fake adds this mark to what it records, which tells a grimy relic from an ordinary one.
    EXPECT_NE(fake.handedOver[0].find(" grimy"), std::string::npos);
}

TEST_F(ShopPurchasesTest, DebugFreeItemsPaysNothingAndUnlocksNoFeat)
{
    GameSessionController::DEBUG_FREE_ITEMS = true;
    StageController::GoldInRun = 0;
    Screen().m_ControlType = ShopUI_new::CONTROL_TYPE::TOUCH;
    // Both prices are above the empty purse, so the first pick can succeed only through the debug
    // switch. The second tile keeps the offer from selling out.
    Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 400}, {"FIRE_ROD", 100}});
    EXPECT_TRUE(Screen().CanAffortItem(0));
    Screen().TryToPickItem(0);
    EXPECT_EQ(Screen().m_DialogueState, STATE::THANK_YOU);
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_TRUE(fake.feats.empty());
}

TEST_F(ShopPurchasesTest, CursedPriceThatOutgrewTheGemsFailsTheConfirmedPurchase)
{
    fake.curse = true;
    // 110 covers the price of 100 at the pick but not the 120 it has risen to by the confirmation.
    // The purse is therefore tested again at the moment of buying, and a failure there must take
    // no money and leave the tile on sale.
    StageController::GoldInRun = 110;
    Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 100}});
    Screen().TryToPickItem(0);
    ASSERT_EQ(Screen().m_DialogueState, STATE::CONFIRM);
    Screen().TileItem(0).m_Price = 120;   // risen while confirming
    Screen().PressSelect();
    EXPECT_EQ(Screen().m_DialogueState, STATE::NOT_ENOUGH_GOLD);
    EXPECT_EQ(StageController::GoldInRun, 110);
    EXPECT_FALSE(Screen().IsTileOutOfStock(0));
}

TEST_F(ShopPurchasesTest, AnEmptyOrSoldOutOfferOpensInNoMoreItems)
{
    InGameShop& shop = MakeVendor(SHOP_TYPE::DIDAROD, {});
    shop.Hit();
    // Steps the opening until it reports that it is done, with a limit of 60 so that a screen that
    // never opens fails the checks below instead of hanging the test.
    for (int i = 0; i < 60 && !shop.WaitForOpenUIStep();) ++i;
    EXPECT_EQ(Screen().m_DialogueState, STATE::NO_MORE_ITEMS);
    EXPECT_EQ(fake.sounds.back(), "ui_menu_error");
    Screen().PressSelect();
    EXPECT_TRUE(Screen().m_Closing);
}

// What the hand-over's trails set off: the jingle greets only a flare razer not yet owned for good,
// and only the two leaderboard runs send a trail to the flag holder.
TEST(ShopHandOverTest, TheJingleAndTheFlagTrailGoOnlyToTheirItems)
{
    // MOVE_ATTACK_CHARGE is the beginning of the flare razer's ID, and LEADERBOARD_SHOW shares its
    // prefix with the two runs. These rows fail if either check is loosened to compare only the
    // start of an ID.
    const struct {
        const char* id;
        bool owned, jingle, flag;
    } cases[] = {
        {"MOVE_ATTACK_CHARGE_FLARE_RAZER", false, true, false}, {"MOVE_ATTACK_CHARGE_FLARE_RAZER", true, false, false},
        {"MOVE_ATTACK_CHARGE", false, false, false},           {"LEADERBOARD_DAILY_RUN", false, false, true},
        {"LEADERBOARD_WEEKLY_RUN", false, false, true},        {"LEADERBOARD_SHOW", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.owned ? " owned" : ""));
        // The jingle depends on ownership as well as on the ID, while the flag trail goes by the
        // ID alone.
        EXPECT_EQ(ShopHandOver::PlaysAllyJingle(c.id, c.owned), c.jingle);
        EXPECT_EQ(ShopHandOver::FliesToLeaderboardFlag(c.id), c.flag);
    }
}

} // namespace

} // namespace shop_purchases_test
