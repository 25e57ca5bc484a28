#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShopsTestSupport.hpp"
#include "engine/loc/Localization.hpp"
#include "save/SaveManager.hpp"
#include "shops/DidarodShop.hpp"
#include "shops/ShopScreenView.hpp"
#include "shops/ShopTileAnimation.hpp"
#include "shops/ShopsWiring.hpp"
#include "shops/Smuggler.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "engine/ui/TextLabel.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/UIShopItem.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/SimpleButton.hpp"

// Its own scope: the test programs compile their files a dozen at a time.
namespace shop_screen_draw_test {

namespace {

using SHOP_TYPE = InGameShop::SHOP_TYPE;
using STATE = ShopUI_new::DIALOGUE_STATE;
using HINT = ShopUI_new::HINT;
using CONTROL = ShopUI_new::CONTROL_TYPE;

class ShopScreenDrawTest : public shopstest::ShopsTest {
protected:
    // The hub's smuggler with every theme reached, his screen open.
    Smuggler& OpenSmuggler()
    {
        for (int theme = 1; theme <= 5; ++theme) SaveManager::SetBitValue(Smuggler::kWorldsReachedKey, theme, true);
        auto [shop, smuggler] = MakeSmuggler();
        shop->Hit();
        Screen().OpenShop(*shop);
        return *smuggler;
    }
};

// Keys: always shown, OK alone when nothing is left or the vendor keeps the hero, BACK alone on a
// sold tile. Touch: OK, and only to confirm or on a tile that can be bought.
TEST_F(ShopScreenDrawTest, TheHintBarFollowsTheControlsTheStateAndTheSelectedTile)
{
    struct Case {
        const char* what;
        CONTROL control;
        STATE state;
        bool soldSelected, canClose;
        ShopUI_new::HintBar bar;
    };
    const Case cases[] = {
        {"keys, intro", CONTROL::KEYS, STATE::INTRO, false, true, {true, HINT::OK_BACK}},
        {"keys, browsing", CONTROL::KEYS, STATE::DESCRIPTION, false, true, {true, HINT::OK_BACK}},
        {"keys, a sold tile", CONTROL::KEYS, STATE::DESCRIPTION, true, true, {true, HINT::BACK}},
        {"keys, nothing left", CONTROL::KEYS, STATE::NO_MORE_ITEMS, false, true, {true, HINT::OK}},
        {"keys, kept by the vendor", CONTROL::KEYS, STATE::DESCRIPTION, true, false, {true, HINT::OK}},
        {"touch, confirm", CONTROL::TOUCH, STATE::CONFIRM, false, true, {true, HINT::OK}},
        {"touch, browsing", CONTROL::TOUCH, STATE::DESCRIPTION, false, true, {true, HINT::OK}},
        {"touch, a sold tile", CONTROL::TOUCH, STATE::DESCRIPTION, true, true, {false, HINT::OK}},
        {"touch, thanks", CONTROL::TOUCH, STATE::THANK_YOU, false, true, {false, HINT::OK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen().Reset();
        InGameShop& shop = Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 10}, {"FIRE_ROD", 10}});
        if (c.soldSelected) shop.m_ItemsOutOfStock.push_back(Screen().TileItem(0));
        shop.CanCloseShop = c.canClose;
        Screen().m_ControlType = c.control;
        Screen().m_Selected = 0;
        Screen().m_DialogueState = c.state;
        EXPECT_EQ(Screen().HintBarState(), c.bar);
    }
}

// The touch back button: touch controls, no dialogue, not closing, the vendor lets go, and not once
// the smuggler's sack sequence has begun.
TEST_F(ShopScreenDrawTest, TheTouchBackButtonHidesForKeysDialoguesClosingAndTheSack)
{
    SaveManager::SetBitValue(Smuggler::kWorldsReachedKey, 1, true);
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
    shop.Hit();
    Screen().m_ControlType = CONTROL::TOUCH;
    Screen().OpenShop(shop);
    EXPECT_TRUE(Screen().BackButtonShown());
    Screen().m_ControlType = CONTROL::KEYS;
    EXPECT_FALSE(Screen().BackButtonShown()) << "keys";
    Screen().m_ControlType = CONTROL::TOUCH;
    Screen().m_DialogueShown = true;
    EXPECT_FALSE(Screen().BackButtonShown()) << "the vendor speaks";
    Screen().m_DialogueShown = false;
    shop.CanCloseShop = false;
    EXPECT_FALSE(Screen().BackButtonShown()) << "kept by the vendor";
    shop.CanCloseShop = true;
    smuggler.StartSackSequence(ThemeId::SMELT_WORKS);
    EXPECT_FALSE(Screen().BackButtonShown()) << "in the sack";
}

// The bagging takes the text box away with its scale-out, not in one frame, and only once.
TEST_F(ShopScreenDrawTest, TheSackSequenceScalesTheTextBoxOut)
{
    Smuggler& smuggler = OpenSmuggler();
    ShopScreenView* view = ShopScreenView::Ensure();
    ASSERT_NE(view, nullptr);
    view->Sync();
    ItemDescriptionBox* box = view->m_TextBox.Get();
    ASSERT_NE(box, nullptr);
    auto* pop = box->GetObject().GetComponent<ScalePopupEffect>();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(box->GetObject().ActiveSelf());
    EXPECT_FALSE(pop->IsDisappearing()) << "browsing";
    smuggler.StartSackSequence(ThemeId::HIVE);
    view->Sync();
    EXPECT_TRUE(box->GetObject().ActiveSelf()) << "still scaling out";
    EXPECT_TRUE(pop->IsDisappearing());
    const size_t frames = pop->m_ScalesDisappear.size();
    for (size_t i = 0; i < frames; ++i) {
        pop->StepFrame();
        view->Sync();
        EXPECT_TRUE(pop->IsDisappearing()) << "restarted at frame " << i;
    }
    pop->StepFrame();
    view->Sync();
    EXPECT_FALSE(box->GetObject().ActiveSelf()) << "gone after its last scale";
    view->Sync();
    EXPECT_FALSE(box->GetObject().ActiveSelf());
}

// A curse rise drawn on a tile: its two sounds play low, at three quarters of their pitch.
TEST_F(ShopScreenDrawTest, TheCursedPricesSoundsPlayAtTheirLowPitch)
{
    Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 100}, {"FIRE_ROD", 40}});
    ShopScreenView* view = ShopScreenView::Ensure();
    ASSERT_NE(view, nullptr);
    view->Sync();
    ASSERT_GE(Screen().m_TileEffects.size(), 2u);
    ++Screen().m_TileEffects[1].priceColourEffects;
    for (int i = 0; i < 40; ++i) world.RunFrame(1.0 / 60.0);
    EXPECT_EQ(fake.pitched, (std::vector<std::string>{"fishing pull@0.75", "player_mobile_gear@0.75"}));
}

// The touch buttons by state and controls: back leaves only where it is drawn, the right arrow
// leaves the intro, then both arrows move along the strip.
TEST_F(ShopScreenDrawTest, TouchButtonsGoToTheScreensBackAndMoves)
{
    using B = ShopUI_new::TOUCH_BUTTON;
    const struct Case {
        const char* name;
        CONTROL controls;
        STATE from;
        B button;
        STATE to;
        int selected;
        bool closes;
    } cases[] = {
        {"back, touch, intro", CONTROL::TOUCH, STATE::INTRO, B::BACK, STATE::INTRO, 0, true},
        {"back, touch, browsing", CONTROL::TOUCH, STATE::DESCRIPTION, B::BACK, STATE::DESCRIPTION, 0, true},
        {"back, keys: not drawn", CONTROL::KEYS, STATE::DESCRIPTION, B::BACK, STATE::DESCRIPTION, 0, false},
        {"right leaves the intro", CONTROL::TOUCH, STATE::INTRO, B::RIGHT, STATE::DESCRIPTION, 0, false},
        {"left keeps the intro", CONTROL::TOUCH, STATE::INTRO, B::LEFT, STATE::INTRO, 0, false},
        {"right moves on", CONTROL::TOUCH, STATE::DESCRIPTION, B::RIGHT, STATE::DESCRIPTION, 1, false},
        {"left at the first tile", CONTROL::TOUCH, STATE::DESCRIPTION, B::LEFT, STATE::DESCRIPTION, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen().Reset();
        Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 100}, {"FIRE_ROD", 40}});
        Screen().m_ControlType = c.controls;
        Screen().SetDialogueState(c.from);
        Screen().PressTouch(c.button);
        EXPECT_EQ(Screen().m_Closing, c.closes);
        if (c.closes) continue;
        EXPECT_EQ(Screen().m_DialogueState, c.to);
        EXPECT_EQ(Screen().m_Selected, c.selected);
    }
}

// A tap on the drawn back button reaches the screen through the vendor's frame.
TEST_F(ShopScreenDrawTest, ATapOnTheDrawnBackButtonClosesTheScreen)
{
    Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 100}});
    Screen().m_ControlType = CONTROL::TOUCH;
    world.RunFrame(1.0 / 60.0);
    ShopScreenView* view = ShopScreenView::Ensure();
    ASSERT_NE(view, nullptr);
    engine::SceneObject* back = view->m_BackButton.Get();
    ASSERT_TRUE(back && back->ActiveInHierarchy()) << "drawn for touch";
    SimpleButton* button = back->GetComponent<SimpleButton>();
    ASSERT_NE(button, nullptr);
    button->OnPointerDown(engine::PointerEventData{});
    world.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(Screen().m_Closing);
}

// A cursed rise: the risen tile's price shakes sideways and a puff appears over its gem on the
// canvas, then fades away; the other tile stays still.
TEST_F(ShopScreenDrawTest, ACursedRiseShakesThePriceAndLeavesAPuffOverTheGem)
{
    Shown(SHOP_TYPE::DIDAROD, {{"HORSESHOE", 100}, {"FIRE_ROD", 40}});
    ShopScreenView* view = ShopScreenView::Ensure();
    ASSERT_NE(view, nullptr);
    view->Sync();
    ItemScrollList* strip = view->m_Strip.Get();
    ASSERT_TRUE(strip && strip->m_Items.size() == 2u);
    engine::SceneObject* root = view->m_OwnCanvas.Get() ? view->m_OwnCanvas.Get() : view->GetObject().Parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FindChild("curse particle"), nullptr);
    // The curse's first rise has marked every price's gem.
    for (ShopTileEffects& fx : Screen().m_TileEffects) fx.curseSymbolShown = true;
    world.RunFrame(1.0 / 60.0);
    ++Screen().m_TileEffects[1].priceColourEffects;
    world.RunFrame(1.0 / 60.0);
    auto shaking = [&](size_t i) {
        const Shake* shake = strip->m_Items[i]->m_PriceText->GetObject().GetComponent<Shake>();
        return shake && shake->IsShaking();
    };
    EXPECT_FALSE(shaking(0));
    EXPECT_TRUE(shaking(1));
    engine::SceneObject* puff = root->FindChild("curse particle");
    ASSERT_NE(puff, nullptr);
    engine::SceneObject* gem = strip->m_Items[1]->GetObject().FindChild("price curse symbol");
    ASSERT_NE(gem, nullptr);
    const engine::Vec2 at = engine::RectOf(*gem).CanvasPosition() - engine::RectOf(*root).CanvasPosition();
    const engine::Vec2 puffAt = engine::RectOf(*puff).AnchoredPosition();
    EXPECT_FLOAT_EQ(puffAt.x, at.x - 10.0f);
    EXPECT_GE(puffAt.y, at.y + 9.0f);
    EXPECT_LT(puffAt.y, at.y + 10.0f) << "only starting to drift up";
    // The risen tile's gem plays its rise and comes back to rest; the other keeps still.
    auto gemAnimator = [&](size_t i) {
        engine::SceneObject* symbol = strip->m_Items[i]->GetObject().FindChild("price curse symbol");
        return symbol ? symbol->GetComponent<engine::UiAnimator>() : nullptr;
    };
    ASSERT_TRUE(gemAnimator(0) && gemAnimator(1));
    EXPECT_TRUE(gemAnimator(0)->IsInState(ShopScreenView::kCurseSymbolRest));
    EXPECT_TRUE(gemAnimator(1)->IsInState(ShopScreenView::kCurseSymbolRise));
    for (int i = 0; i < 4; ++i) world.RunFrame(1.0 / 60.0);
    EXPECT_GT(gem->LocalScale().x, 1.2f) << "the gem swells as the price rises";
    EXPECT_FLOAT_EQ(strip->m_Items[0]->GetObject().FindChild("price curse symbol")->LocalScale().x, 1.0f);
    for (int i = 0; i < 40; ++i) world.RunFrame(1.0 / 60.0);
    EXPECT_EQ(root->FindChild("curse particle"), nullptr) << "faded away in real time";
    EXPECT_NEAR(gem->LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(ShopScreenDrawTest, ArrowsShowByTheVendorsModeFromWhatTheStripCanDo)
{
    using MODE = InGameShop::ARROW_DISPLAY_MODE;
    struct Case {
        MODE mode;
        bool scrollLeft, scrollRight, moveLeft, moveRight;
        bool left, right;
    };
    const Case cases[] = {
        // Scroll mode: each arrow where the strip can scroll.
        {MODE::SHOW_WHEN_SELECTION_CAN_SCROLL, false, true, true, true, false, true},
        {MODE::SHOW_WHEN_SELECTION_CAN_SCROLL, true, false, false, false, true, false},
        // Move mode: only a strip that scrolls at all, each arrow where the selection can move.
        {MODE::SHOW_WHEN_SELECTION_CAN_MOVE, false, true, true, false, true, false},
        {MODE::SHOW_WHEN_SELECTION_CAN_MOVE, false, true, true, true, true, true},
        {MODE::SHOW_WHEN_SELECTION_CAN_MOVE, false, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        EXPECT_EQ(ShopUI_new::ArrowShown(c.mode, false, c.scrollLeft, c.scrollRight, c.moveLeft, c.moveRight), c.left);
        EXPECT_EQ(ShopUI_new::ArrowShown(c.mode, true, c.scrollLeft, c.scrollRight, c.moveLeft, c.moveRight), c.right);
    }
}

// The daily run already played: the box counts down to the next day in two-digit parts, written
// backwards in Arabic; any other tile, or before today's run, describes the item as usual.
TEST_F(ShopScreenDrawTest, ThePlayedDailyRunCountsDownToTheNextDay)
{
    EXPECT_EQ(ShopUI_new::DailyRunWaitText("Next in <X>.", 5, 7, 9, false), "Next in 05:07:09.");
    EXPECT_EQ(ShopUI_new::DailyRunWaitText("<x> left", 23, 59, 0, false), "23:59:00 left");
    EXPECT_EQ(ShopUI_new::DailyRunWaitText("<X>", 1, 2, 34, true), "43:20:10");
    InGameShop& shop = Shown(SHOP_TYPE::LEADERBOARD_NPC, {{"LEADERBOARD_DAILY_RUN", 0}, {"LEADERBOARD_WEEKLY_RUN", 0}});
    (void)shop;
    Screen().m_DialogueState = STATE::DESCRIPTION;
    Screen().m_Selected = 0;
    EXPECT_FALSE(Screen().ShowsDailyRunWait()) << "not played yet";
    fake.dailySubmitted = true;
    fake.untilNextDay = {3, 4, 5};
    ASSERT_TRUE(Screen().ShowsDailyRunWait());
    const std::string text = Screen().BoxText();
    EXPECT_NE(text.find("<color=#F19436>" + engine::Localization::Translate("Items/LEADERBOARD_DAILY_RUN_NAME")), std::string::npos) << text;
    EXPECT_NE(text.find("03:04:05"), std::string::npos) << text;
    fake.untilNextDay = {3, 4, 4};
    EXPECT_NE(Screen().BoxText(), text) << "a new second, a new text";
    Screen().m_Selected = 1;
    EXPECT_FALSE(Screen().ShowsDailyRunWait());
}

TEST_F(ShopScreenDrawTest, APriceBlinksHiddenThenShownForEachBlinkInRealTime)
{
    PriceBlink blink;
    EXPECT_TRUE(blink.PriceShown());
    blink.Start(2);
    // Times sampled in the middle of each tenth of a second.
    const std::vector<bool> expected = {false, true, false, true, true};
    blink.Advance(0.05f);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blink.PriceShown(), expected[i]);
        blink.Advance(0.1f);
    }
    EXPECT_FALSE(blink.Running());
}

// Steps of 0.02 s: the filter darkens by 0.055 until 0.7, holds until the lock's frame 17, then turns
// white at 0.7 with the unlock sound (once) and fades by 0.05 until it is gone.
TEST_F(ShopScreenDrawTest, TheUnlockDarkensUntilTheLockOpensThenFadesOutWhite)
{
    UnlockAnimation unlock;
    unlock.Start();
    int steps = 0, openedAt = -1, opens = 0, darkenSteps = 0;
    float highestDark = 0.0f;
    while (unlock.Running() && steps < 500) {
        const bool opened = unlock.Advance(UnlockAnimation::kStepSeconds);
        ++steps;
        if (unlock.Phase() == UnlockAnimation::PHASE::DARKEN) ++darkenSteps;
        if (!unlock.FilterWhite()) highestDark = std::max(highestDark, unlock.FilterAlpha());
        if (opened) {
            ++opens;
            openedAt = steps;
            EXPECT_FLOAT_EQ(unlock.FilterAlpha(), UnlockAnimation::kDarkTop);
            EXPECT_GE(unlock.LockFrame(), UnlockAnimation::kOpenFrame);
        }
        EXPECT_TRUE(unlock.FilterShown() || !unlock.Running());
    }
    EXPECT_EQ(darkenSteps, 13) << "0.055 a step reaches 0.7 in 13 steps";
    EXPECT_NEAR(highestDark, 13 * UnlockAnimation::kDarkRise, 1e-4);
    EXPECT_EQ(opens, 1);
    // Frame 17 of the lock at its frame rate, then 14 steps of 0.05 down from 0.7.
    EXPECT_EQ(openedAt, 36);
    EXPECT_EQ(steps, openedAt + 14);
    EXPECT_FALSE(unlock.FilterShown());
    EXPECT_TRUE(unlock.FilterWhite());
    EXPECT_FLOAT_EQ(unlock.FilterAlpha(), 0.0f);
}

// What the dialogue box and the item text box read of the screen: open, the outro, the smuggler's
// skip under way (the box then leaves with its effect), the armour smith.
TEST_F(ShopScreenDrawTest, TheBoxesSeeTheScreensStateTheOutroTheSkipAndTheArmourSmith)
{
    auto dialogue = [] {
        const DialogueBox::ShopState s = ShopsWiring::DialogueBoxShopState();
        return std::vector<bool>{s.open, s.showingOutro, s.smugglerSkip};
    };
    EXPECT_EQ(dialogue(), (std::vector<bool>{false, false, false})) << "no screen";
    EXPECT_FALSE(ShopsWiring::DescriptionBoxShopState().active);
    InGameShop& shop = Shown(SHOP_TYPE::ARMOUR_SHOP, {{"HORSESHOE", 10}}, true);
    EXPECT_EQ(dialogue(), (std::vector<bool>{true, false, false}));
    const ItemDescriptionBox::ShopScreenState text = ShopsWiring::DescriptionBoxShopState();
    EXPECT_TRUE(text.active && text.hasVendor && text.armourShop);
    Screen().ShowingOutro = true;
    EXPECT_EQ(dialogue(), (std::vector<bool>{true, true, false}));
    Screen().ShowingOutro = false;
    Smuggler& smuggler = shop.GetObject().AddComponent<Smuggler>();
    EXPECT_EQ(dialogue(), (std::vector<bool>{true, false, false})) << "nothing chosen yet";
    smuggler.ChosenItemIdSave = "SKIP_TO_WATER";
    EXPECT_EQ(dialogue(), (std::vector<bool>{true, false, true}));
    Screen().CloseShop(false, true, false);
    for (int i = 0; i <= ShopUI_new::kCloseSteps; ++i) Screen().FixedStep();
    EXPECT_EQ(dialogue(), (std::vector<bool>{false, false, false})) << "closed";
}

// The curse's colour pulse: light violet 0.15 s, deep violet 0.12 s, light violet 0.09 s, white 0.09 s.
TEST_F(ShopScreenDrawTest, TheCursedPriceShiftsThroughItsVioletsBackToWhite)
{
    PriceColourEffect pulse;
    EXPECT_FLOAT_EQ(pulse.Current().g, 1.0f) << "idle: white";
    pulse.Start();
    struct Sample {
        float at;
        float g;
    };
    const Sample samples[] = {{0.01f, 158.0f / 255.0f}, {0.2f, 0.0f}, {0.3f, 158.0f / 255.0f}, {0.4f, 1.0f}};
    float t = 0.0f;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        EXPECT_FALSE(pulse.Advance(s.at - t));
        t = s.at;
        EXPECT_FLOAT_EQ(pulse.Current().g, s.g);
    }
    EXPECT_TRUE(pulse.Advance(0.06f)) << "ends at 0.45 s";
    EXPECT_FALSE(pulse.Running());
}

} // namespace

// The merchant's screens show the buffs the hero holds in the top corner: those held at the opening
// stand still, one bought meanwhile arrives shaking, and the strip empties with the screen. Other
// vendors' screens show none.
TEST_F(ShopScreenDrawTest, TheMerchantsScreensShowTheHeldBuffsAtTheTop)
{
    struct Case {
        SHOP_TYPE type;
        bool strip;
    };
    for (const Case& c : {Case{SHOP_TYPE::DIDAROD_OVERWORLD, true}, Case{SHOP_TYPE::DIDAROD, true}, Case{SHOP_TYPE::VUREZUVAR, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        fake.tempItems = {"HORSESHOE", "KEY_METAL", "POTION_BOOST"};
        Shown(c.type, {{"GOLD_MAGNET", 90}}, c.type != SHOP_TYPE::DIDAROD);
        ShopScreenView* view = ShopScreenView::Ensure();
        ASSERT_NE(view, nullptr);
        view->Sync();
        DidarodUITopItems* strip = view->m_TopItems.Get();
        ASSERT_NE(strip, nullptr);
        if (!c.strip) {
            EXPECT_TRUE(strip->m_Items.empty());
            Screen().Reset();
            continue;
        }
        ASSERT_EQ(strip->m_UpgradeItems.size(), 2u) << "the key is no buff";
        EXPECT_EQ(strip->m_UpgradeItems[0].m_ID, "HORSESHOE");
        EXPECT_EQ(strip->m_UpgradeItems[1].m_ID, "POTION_BOOST");
        EXPECT_FALSE(strip->IconFor("HORSESHOE")->Children()[0]->ActiveSelf()) << "held at the opening: no glow";
        view->Sync();
        EXPECT_EQ(strip->m_Items.size(), 2u) << "not added twice";
        fake.tempItems.push_back("GOLD_MAGNET");
        view->Sync();
        ASSERT_NE(strip->IconFor("GOLD_MAGNET"), nullptr);
        EXPECT_TRUE(strip->IconFor("GOLD_MAGNET")->Children()[0]->ActiveSelf()) << "bought on the screen: it glows";
        EXPECT_NE(strip->IconFor("GOLD_MAGNET")->GetComponent<Shake>(), nullptr);
        fake.tempItems = {"GOLD_MAGNET"};
        view->Sync();
        EXPECT_EQ(strip->m_Items.size(), 1u) << "used up: gone";
        Screen().Reset();
        view->Sync();
        EXPECT_TRUE(strip->m_Items.empty()) << "the screen has closed";
    }
}

} // namespace shop_screen_draw_test
