// The shop screen's words: the text box per state through the shipped term table, the price labels'
// glyph letters, the Arabic question mark, and every shop term present in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "save/SaveManager.hpp"
#include "shops/ShopsTestSupport.hpp"
#include "shops/Smuggler.hpp"

namespace {
using SHOP_TYPE = InGameShop::SHOP_TYPE;
using DIALOGUE_STATE = ShopUI_new::DIALOGUE_STATE;
// U+061F takes two bytes in UTF-8, so the mark is kept as a string: the tests below concatenate it
// and search for it as a substring, never as a single char.
const std::string kQ = "\xD8\x9F";   // the Arabic question mark

// The current language is state shared by the whole test program, so this fixture sets it to
// English on the way in and again on the way out. Tests may switch language freely and need not
// switch back themselves.
class ShopScreenTextTest : public shopstest::ShopsTest {
protected:
    ShopScreenTextTest()
    {
        engine::Localization::Reload();
        engine::Localization::SetCurrentLanguage("English");
    }
    // Cleanup sits in the destructor because a failed ASSERT leaves the test body early, and the
    // destructor still runs then. The catalogue is dropped because a loaded one colours the
    // speaker's name, while the state table below expects a plain "Didarod:".
    ~ShopScreenTextTest() override
    {
        engine::Localization::SetCurrentLanguage("English");
        CharacterCatalogue::ClearInstance();
    }
    // The test vendor's lines on a run merchant.
    InGameShop& Merchant(std::vector<std::pair<std::string, int>> offer)
    {
        InGameShop& shop = Shown(SHOP_TYPE::DIDAROD, std::move(offer));
        // These are term names, not finished text. BoxText looks them up when it is called, so a
        // test can replace a line or change the language after the screen is shown and read the
        // new result.
        shop.m_OpeningLineinShop = "DIDAROD_OPENING";
        shop.m_NotEnoughGold = "DIDAROD_NOT_ENOUGH_GOLD";
        shop.m_React = "DIDAROD_THANKS";
        shop.m_NoMoreItems = "DIDAROD_NO_MORE_ITEMS";
        return shop;
    }
};

TEST_F(ShopScreenTextTest, TextBoxPerStateIsTranslated)
{
    // The Fire Rod stands first because the confirm rows expect its name and nothing in this test
    // moves the selection.
    Merchant({{"FIRE_ROD", 500}, {"HORSESHOE", 300}});
    struct Case {
        DIALOGUE_STATE state;
        std::string language;
        std::string expected;
    };
    // The table is built while the language is still English, so the German row has to name its
    // language when it looks up the item. Without that argument the expected text would hold the
    // English name inside a German sentence.
    const std::vector<Case> cases = {
        {DIALOGUE_STATE::INTRO, "English", "Didarod: Fine wares for a fine digger! Have a look."},
        {DIALOGUE_STATE::INTRO, "Japanese", "ディダロッド 腕のいい掘り屋にいい品を！見ていって。"},
        {DIALOGUE_STATE::CONFIRM, "English", "<color=#F9E2A3>Buy Fire Rod?<color=#FFFFFF>"},
        {DIALOGUE_STATE::CONFIRM, "German", "<color=#F9E2A3>" + engine::Localization::Translate("Items/FIRE_ROD_NAME", "German") +
                                                " kaufen?<color=#FFFFFF>"},
        {DIALOGUE_STATE::THANK_YOU, "English", "A wise choice! Anything else?"},
        {DIALOGUE_STATE::NOT_ENOUGH_GOLD, "French", "Revenez avec plus de gemmes, l'ami."},
        {DIALOGUE_STATE::NO_MORE_ITEMS, "English", "You bought me out! Safe digging."},
        {DIALOGUE_STATE::NONE, "English", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + " " + c.language);
        // An unknown language ends the test here; going on would compare the row with text in the
        // previous row's language.
        ASSERT_TRUE(engine::Localization::SetCurrentLanguage(c.language));
        Screen().m_DialogueState = c.state;
        EXPECT_EQ(Screen().BoxText(), c.expected);
    }
}

TEST_F(ShopScreenTextTest, OpeningLineSpeakerLineBreaksCharmAndUntranslatedFallback)
{
    InGameShop& shop = Merchant({{"FIRE_ROD", 500}});
    Screen().m_DialogueState = DIALOGUE_STATE::INTRO;
    // With the character table the speaker's name takes the character's colour.
    std::shared_ptr<CharacterCatalogue> catalogue =
        CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath);
    ASSERT_TRUE(catalogue);
    catalogue->Initialise();
    EXPECT_EQ(Screen().BoxText(), "<color=#f29b85>Didarod<color=#FFFFFF>: Fine wares for a fine digger! Have a look.");
    // A line with no term is shown as written; the authored "\n" becomes a break.
    shop.m_OpeningLineinShop = "Plain words\\nsecond line";
    EXPECT_EQ(Screen().BoxText(), "Plain words\nsecond line");
    shop.m_OpeningLineinShop.clear();
    EXPECT_EQ(Screen().BoxText(), "");
    // The charmed line wins at a run vendor only.
    shop.m_Charmed = "DIDAROD_THANKS";
    fake.charm = true;
    EXPECT_EQ(Screen().BoxText(), "A wise choice! Anything else?");
    // The opening line is still empty from the step above. An empty result here therefore means
    // that the charmed line was passed over, although the charm is on and the line is set.
    shop.m_ShopInOverworld = true;
    EXPECT_EQ(Screen().BoxText(), "");
}

TEST_F(ShopScreenTextTest, ConfirmQuestionPerVendorAndSoldLine)
{
    struct Case {
        SHOP_TYPE type;
        std::string id;
        std::string expected;
    };
    // Each row gives the inner question, and the loop adds the colour tags around it. The
    // smuggler's warning closes its own colour as well, so his full text ends with two white tags
    // in a row.
    const std::vector<Case> cases = {
        {SHOP_TYPE::GENIE, "GENIE_RICHES", "Choose " + engine::Localization::Translate("Items/GENIE_RICHES_NAME") + "?"},
        {SHOP_TYPE::LEADERBOARD_NPC, "FIRE_ROD", "Try Fire Rod?"},
        {SHOP_TYPE::SMUGGLER, "SKIP_TO_HIVE",
         "Jump to " + engine::Localization::Translate("Items/SKIP_TO_HIVE_NAME") +
             "?\n<color=#FF6600>This run's gems and items stay behind.<color=#FFFFFF>"},
        {SHOP_TYPE::ARMOUR_SHOP, "ARMOUR_CHANCE_SUIT",
         "Wear " + engine::Localization::Translate("Items/ARMOUR_CHANCE_SUIT_NAME") + "?"},
    };
    // The armour row expects the wearing question, so the suit is put among the owned items before
    // its screen is shown.
    Inv().AddPermItem(Def("ARMOUR_CHANCE_SUIT"), false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Screen().Reset();
        Shown(c.type, {{c.id, 100}});
        Screen().m_DialogueState = DIALOGUE_STATE::CONFIRM;
        EXPECT_EQ(Screen().BoxText(), "<color=#F9E2A3>" + c.expected + "<color=#FFFFFF>");
    }
    // A sold tile in browsing shows the sold line at once, in the sold colour.
    Screen().Reset();
    InGameShop& sold = Merchant({{"FIRE_ROD", 500}});
    // The entry is taken from the tile itself, so the sold list is sure to hold the same item that
    // the screen compares with it.
    sold.m_ItemsOutOfStock.push_back(Screen().TileItem(0));
    Screen().m_DialogueState = DIALOGUE_STATE::DESCRIPTION;
    ASSERT_TRUE(Screen().IsTileOutOfStock(0));
    // The exact comparison includes the line break at the end with nothing after it, so a
    // description following the sold line would fail here.
    EXPECT_EQ(Screen().BoxText(), "<color=#F19436>Sold out!<color=#FFFFFF>\n");
}

TEST_F(ShopScreenTextTest, ArabicQuestionEndsWithExactlyOneMark)
{
    // Marks are removed wherever they stand and one is appended: a leading mark with two trailing
    // ones becomes one at the end, a mark between a and b moves behind "ab", and an empty question
    // still gets its mark.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "abc" + kQ},
        {kQ + "abc" + kQ + kQ, "abc" + kQ},
        {"", kQ},
        {"a" + kQ + "b", "ab" + kQ},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ShopUI_new::FixArabicConfirmationQuestionMarks(in), out) << in;
    Merchant({{"FIRE_ROD", 500}});
    ASSERT_TRUE(engine::Localization::SetCurrentLanguage("Arabic"));
    Screen().m_DialogueState = DIALOGUE_STATE::CONFIRM;
    const std::string text = Screen().BoxText();
    ASSERT_FALSE(text.empty());
    size_t marks = 0;
    // Moving on by one byte cannot count a mark twice, because its second byte differs from its
    // first and no match can start there.
    for (size_t at = text.find(kQ); at != std::string::npos; at = text.find(kQ, at + 1)) ++marks;
    EXPECT_EQ(marks, 1u) << text;
    EXPECT_NE(text.find(engine::Localization::Translate("Items/FIRE_ROD_NAME")), std::string::npos) << text;
    // With the count of one above, this puts the only mark inside the coloured part, directly
    // before the closing tag. A mark appended after the tags were added would fail.
    EXPECT_NE(text.find(kQ + "<color=#FFFFFF>"), std::string::npos) << text;
}

TEST_F(ShopScreenTextTest, PriceLabelGlyphLetters)
{
    struct Case {
        const char* name;
        SHOP_TYPE type;
        bool hub;
        int price;
        bool curse;
        float shopPrice;
        int freeSkip;
        std::string freeBuff;
        std::string expected;
    };
    // The rows fix which letter wins. A curse gives C even with a factor of 1.5 or a free price; a
    // free tile gives D; a factor above 1 gives B at a run vendor but A in the hub. The number is
    // the offer's own price: 750 with factor 1.5 stays 750. A zero price is blank at the run
    // merchant even with both free keys set, but shows as "A 0" at the smuggler.
    const std::vector<Case> cases = {
        {"plain", SHOP_TYPE::DIDAROD, false, 500, false, 1.0f, 0, "", "A 500"},
        {"curse over all", SHOP_TYPE::DIDAROD, false, 500, true, 1.5f, 0, "", "C 500"},
        {"dearer at a run vendor", SHOP_TYPE::DIDAROD, false, 750, false, 1.5f, 0, "", "B 750"},
        {"dearer not in the hub", SHOP_TYPE::VUREZUVAR, true, 750, false, 1.5f, 0, "", "A 750"},
        {"free skip", SHOP_TYPE::SMUGGLER, false, 0, false, 1.0f, 2, "", "D 0"},
        {"free skip not assigned", SHOP_TYPE::SMUGGLER, false, 0, false, 1.0f, 0, "", "A 0"},
        {"free buff", SHOP_TYPE::DIDAROD_OVERWORLD, true, 0, false, 1.0f, 0, "FIRE_ROD", "D 0"},
        {"zero hidden elsewhere", SHOP_TYPE::DIDAROD, false, 0, false, 1.0f, 2, "FIRE_ROD", ""},
        {"free price cursed", SHOP_TYPE::SMUGGLER, false, 0, true, 1.0f, 2, "", "C 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen().Reset();
        // Every row writes all four values, including the zero and empty ones, so that nothing
        // from the row before can change its letter.
        fake.curse = c.curse;
        fake.shopPrice = c.shopPrice;
        SaveManager::SetInt(Smuggler::FREE_SKIP, c.freeSkip);
        SaveManager::SetString(ShopUI_new::kFreeBuffKey, c.freeBuff);
        Shown(c.type, {{"FIRE_ROD", c.price}}, c.hub);
        EXPECT_EQ(Screen().PriceLabel(0), c.expected);
    }
    // An owned armour has no price, and nothing is shown without a vendor.
    Screen().Reset();
    // The last row of the table left the curse on, which would turn the expected "A 500" into a C.
    fake.curse = false;
    Inv().AddPermItem(Def("ARMOUR_CHANCE_SUIT"), false, false);
    Shown(SHOP_TYPE::ARMOUR_SHOP, {{"ARMOUR_CHANCE_SUIT", 800}, {"ARMOUR_FINAL_GUARD", 500}}, true);
    EXPECT_EQ(Screen().PriceLabel(0), "");
    EXPECT_EQ(Screen().PriceLabel(1), "A 500");
    Screen().Reset();
    // After the reset there is no tile 0 to read, so the label must come back empty instead of
    // indexing into the offer.
    EXPECT_EQ(Screen().PriceLabel(0), "");
}

TEST_F(ShopScreenTextTest, EveryShopTermHasItsOwnTextInEveryLanguage)
{
    std::vector<std::string> terms = {"BUY_ITEM_CONFIRM", "WEAR_ITEM_CONFIRM", "TRY_ITEM_CONFIRM", "JUMP_TO_WORLD_CONFIRM",
                                      "JUMP_TO_WORLD_WARNING", "OMEGA_CHALLENGE_CONFIRM", "GENIE_WISH_CONFIRM",
                                      "SPELUNKER_CHALLENGE_CONFIRM", "ITEM_JUST_BOUGHT", "Dialogues/DIDAROD_OPENING",
                                      "Dialogues/DIDAROD_NOT_ENOUGH_GOLD", "Dialogues/DIDAROD_THANKS",
                                      "Dialogues/DIDAROD_NO_MORE_ITEMS", "Speakers/DIDAROD"};
    // Vendor names come from the enum, so a type added within the count is checked without
    // touching the list above. This relies on the values running from 0 without gaps.
    for (int t = 0; t < InGameShop::kShopTypeCount; ++t)
        terms.push_back("SHOP_" + std::string(InGameShop::TypeName(static_cast<SHOP_TYPE>(t))));
    const std::vector<std::string> codes = engine::Localization::LanguageCodes();
    // A fixed count keeps the loops below from passing on an empty or shortened list. Adding a
    // language means raising this number.
    ASSERT_EQ(codes.size(), 15u);
    for (const std::string& term : terms) {
        ASSERT_TRUE(engine::Localization::TermExists(term)) << term;
        for (const std::string& code : codes) {
            ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode(code));
            const std::string text = engine::Localization::Translate(term);
            EXPECT_FALSE(text.empty()) << term << " " << code;
            // Text equal to the term's own name counts as untranslated; the check for emptiness
            // alone would let it through.
            EXPECT_NE(text, term) << term << " " << code;
            // Confirm questions need the placeholder for the item's name. The search is
            // case-sensitive, so a translation with a capital X fails.
            if (term.ends_with("_CONFIRM")) {
                EXPECT_NE(text.find("<x>"), std::string::npos) << term << " " << code;
            }
        }
    }
}

} // namespace

namespace {
using SHOP_TYPE = InGameShop::SHOP_TYPE;
using DIALOGUE_STATE = ShopUI_new::DIALOGUE_STATE;

// Drives the vendor's speech through the fake: fake.dialogues records the lines spoken, and
// fake.closeDialogue holds the callback that runs when the box is closed. Tests set the vendor's
// lines between Vendor() and OpenShop, which is when the opening line is chosen.
class ShopDialogueTest : public shopstest::ShopsTest {
protected:
    InGameShop& Vendor(SHOP_TYPE type)
    {
        InGameShop& shop = MakeVendor(type, {});
        UpgradeItem a = Def("FIRE_ROD");
        a.m_Price = 100;
        shop.m_ShopHasBeenOpen = true;
        Screen().SetInGameShopList(shop, {a});
        return shop;
    }
    // Plays the player closing the dialogue box. The callback is moved out and the field cleared
    // before the call, so a dialogue opened from inside the callback can store its own and keep
    // it. A failed ASSERT here returns from this helper only, and the calling test carries on.
    void CloseBox()
    {
        ASSERT_TRUE(fake.closeDialogue);
        auto close = std::move(fake.closeDialogue);
        fake.closeDialogue = nullptr;
        close();
    }
};

TEST_F(ShopDialogueTest, OpeningSpeaksTheFirstEverThenTheShopkeeperLine)
{
    struct Case {
        const char* name;
        SHOP_TYPE type;
        bool seen;
        std::string first, keeper;
        std::vector<std::string> spoken;
    };
    // The first-ever line needs both an unseen vendor and some text; otherwise the shopkeeper's
    // line is used. The last row shows there is no way back: a seen vendor with no shopkeeper line
    // stays silent although a first-ever line is set.
    const std::vector<Case> cases = {
        {"first ever", SHOP_TYPE::DIDAROD, false, "FIRST_LINE_1", "KEEPER_LINE_1", {"FIRST_LINE_1"}},
        {"seen: the shopkeeper", SHOP_TYPE::DIDAROD, true, "FIRST_LINE_1", "KEEPER_LINE_1", {"KEEPER_LINE_1"}},
        {"no first-ever dialogue", SHOP_TYPE::DIDAROD, false, "", "KEEPER_LINE_1", {"KEEPER_LINE_1"}},
        {"genie cannot be skipped", SHOP_TYPE::GENIE, true, "", "WISH_LINE_1", {"WISH_LINE_1 unskippable"}},
        {"nothing to say", SHOP_TYPE::DIDAROD, true, "FIRST_LINE_1", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen().Reset();
        fake.dialogues.clear();
        fake.closeDialogue = nullptr;
        // Written for false as well as true, since opening a shop marks its type as seen. The
        // third row would otherwise inherit the flag from the merchant's earlier rows and no
        // longer test an unseen vendor.
        SaveManager::SetBitValue(InGameShop::kShopsSeenKey, static_cast<int>(c.type), c.seen);
        InGameShop& shop = Vendor(c.type);
        shop.m_FirstEverOpeningDialogue = c.first;
        shop.m_ShopkeeperDialogue = c.keeper;
        Screen().OpenShop(shop);
        EXPECT_EQ(fake.dialogues, c.spoken);
        EXPECT_TRUE(InGameShop::GetHasSeenShop(c.type));
        EXPECT_EQ(Screen().m_DialogueShown, !c.spoken.empty());
        if (c.spoken.empty()) continue;
        // The strip takes no presses while the vendor speaks.
        Screen().PressSelect();
        // Both presses must be swallowed: the checks below fail if select moved the state on from
        // the intro or back took the screen away.
        Screen().PressBack();
        EXPECT_EQ(Screen().m_DialogueState, DIALOGUE_STATE::INTRO);
        EXPECT_TRUE(Screen().m_Shown);
        CloseBox();
        EXPECT_FALSE(Screen().m_DialogueShown);
        EXPECT_EQ(Screen().m_DialogueState, DIALOGUE_STATE::DESCRIPTION);
    }
}

TEST_F(ShopDialogueTest, EndDialogueLeadsToTheStateTheOfferAllows)
{
    InGameShop& shop = Vendor(SHOP_TYPE::DIDAROD);
    shop.m_ShopkeeperDialogue = "KEEPER_LINE_1";
    // The offer has a single item, so marking it sold leaves nothing to buy and the dialogue ends
    // in the state for an empty shop.
    shop.m_ItemsOutOfStock.push_back(Screen().TileItem(0));
    Screen().OpenShop(shop);
    CloseBox();
    EXPECT_EQ(Screen().m_DialogueState, DIALOGUE_STATE::NO_MORE_ITEMS);
    Screen().Reset();
    // The same one-item offer, this time unsold, ends in the thanks instead of browsing: here the
    // vendor's type decides, not the stock.
    InGameShop& reward = Vendor(SHOP_TYPE::DOVOVI_REWARD);
    reward.m_ShopkeeperDialogue = "KEEPER_LINE_1";
    Screen().OpenShop(reward);
    CloseBox();
    EXPECT_EQ(Screen().m_DialogueState, DIALOGUE_STATE::THANK_YOU);
}

TEST_F(ShopDialogueTest, ClosingPlaysTheOutroFirstAndTheAcceptedOneOnlyAfterAPurchase)
{
    struct Case {
        const char* name;
        bool bought;
        std::string accepted, plain, spoken;
    };
    // The accepted line is used only after a purchase and only if it has text; otherwise the plain
    // outro is spoken. With both empty, closing starts at once inside CloseShop.
    const std::vector<Case> cases = {
        {"plain outro", false, "ACCEPTED_LINE_1", "OUTRO_LINE_1", "OUTRO_LINE_1"},
        {"bought: accepted outro", true, "ACCEPTED_LINE_1", "OUTRO_LINE_1", "ACCEPTED_LINE_1"},
        {"bought, no accepted outro", true, "", "OUTRO_LINE_1", "OUTRO_LINE_1"},
        {"no outro", true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen().Reset();
        fake.dialogues.clear();
        fake.sounds.clear();
        SaveManager::SetBitValue(InGameShop::kShopsSeenKey, static_cast<int>(SHOP_TYPE::DIDAROD), true);
        InGameShop& shop = Vendor(SHOP_TYPE::DIDAROD);
        shop.m_OutroItemAcceptedDialogue = c.accepted;
        shop.m_OutroDialogue = c.plain;
        Screen().OpenShop(shop);
        // Set by hand in place of a real purchase, and after OpenShop, so that opening cannot
        // overwrite it.
        Screen().m_HasBoughtAnyItem = c.bought;
        Screen().CloseShop(true, false, true);
        if (c.spoken.empty()) {
            EXPECT_TRUE(fake.dialogues.empty());
            EXPECT_TRUE(Screen().m_Closing);
            continue;
        }
        EXPECT_EQ(fake.dialogues, std::vector<std::string>{c.spoken});
        EXPECT_TRUE(Screen().ShowingOutro);
        EXPECT_FALSE(Screen().m_Closing) << "the screen waits for the outro";
        // The back sound belongs to the actual closing, not to the request for it, so it must be
        // absent while the outro is spoken and present once the box has closed.
        EXPECT_TRUE(std::find(fake.sounds.begin(), fake.sounds.end(), "ui_menu_back") == fake.sounds.end());
        CloseBox();
        EXPECT_TRUE(Screen().m_Closing);
        EXPECT_FALSE(Screen().ShowingOutro);
        // Closing the box resumes the close that the outro held up. Had that second pass started
        // the outro again, the count would be two and the screen would not be closing.
        EXPECT_EQ(fake.dialogues.size(), 1u) << "the outro is spoken once";
        EXPECT_TRUE(std::find(fake.sounds.begin(), fake.sounds.end(), "ui_menu_back") != fake.sounds.end());
    }
}

} // namespace
