/*
 * Checks which words an item description box shows and how it shows them. ItemDescription picks
 * the text from the localization terms, the item's stored words and the state of the shop screen;
 * DisplayTextScroll then colours it, types it out or holds it until the label is ready. The first
 * fixture lays a small set of test terms over the reloaded table, the second adds player input to
 * test hurrying, and the last test walks the real catalogue in every language. Language, term
 * table and shop query are global, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../player/input/InputTestSupport.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/text/TypeWriterText.hpp"
#include "engine/core/Log.hpp"
#include "items/ItemTable.hpp"
#include "items/UpgradeItem.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"

namespace {
// EMPTY_DESCRIPTION exists with a blank value, so it tests a different path from an item with no
// term at all. <x> marks where the amount of food is written in, and only that term has a Japanese
// value, because only the food test changes to Japanese.
constexpr const char* kItemBoxTestTerms = R"({"version": 1, "terms": [
 {"term": "Items/FOOD_RESTORE_MULT_HEALTH_DESCRIPTION", "values": {"English": "Restores <x> pips", "Japanese": "<x>回復"}},
 {"term": "Items/OWN_FOOD_DESCRIPTION", "values": {"English": "My own words"}},
 {"term": "Items/SKIP_TO_MAGIC_DESCRIPTION", "values": {"English": "Starts at the magic landfill"}},
 {"term": "Items/BLUEPRINT_DESCRIPTION", "values": {"English": "A blueprint"}},
 {"term": "Items/BLUEPRINT_LOST_DESCRIPTION", "values": {"English": "Lost blueprint"}},
 {"term": "Items/EMPTY_DESCRIPTION", "values": {"English": ""}}
]})";

class ItemDescriptionBoxTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The reload comes first so that the test terms are added to a fresh table. The frame at
        // the end lets the new box get ready before a test uses it.
        engine::Localization::Reload();
        engine::Localization::Table().LoadText(kItemBoxTestTerms, "item_box_test.json");
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Box = &ItemDescriptionBox::Build(root);
        RunFrame(1.0 / 60.0);
    }
    void TearDown() override
    {
        engine::Localization::SetCurrentLanguageByCode("en");
        // The query is a static hook, so one left in place would go on answering for the shop in
        // later tests.
        ItemDescriptionBox::ShopScreenQuery() = nullptr;
        engine::Localization::Reload();
    }
    std::string Shown() const { return m_Box->m_TMP_Description->GetText(); }
    ItemDescriptionBox* m_Box = nullptr;
};

// The stored description is the fallback wording: seeing "stored words" in a result means that no
// usable term was found.
UpgradeItem ItemBoxTestItem(std::string id, UpgradeItem::TYPE type, std::string stored = "stored words")
{
    UpgradeItem item;
    item.m_ID = std::move(id);
    item.m_Type = type;
    item.m_ItemName = "Name";
    item.m_ItemDescription = std::move(stored);
    return item;
}

TEST_F(ItemDescriptionBoxTest, DescriptionsFollowTheTermsAndTheirFallbacks)
{
    struct Case {
        const char* id;
        UpgradeItem::TYPE type;
        bool shopActive, hasVendor, armourShop;
        const char* expected;
    };
    // UNLOCK_SKIP_TO_MAGIC loses its "UNLOCK_" and reads the SKIP_TO_MAGIC term. A blueprint reads
    // its lost text when no shop is active, or when the active shop has a vendor but is not the
    // armour shop; an active armour shop, or an active shop without a vendor, gives the plain
    // text.
    const Case cases[] = {
        {"NO_TERM_RELIC", UpgradeItem::TYPE::RELIC, false, false, false, "stored words"},
        {"EMPTY", UpgradeItem::TYPE::BUFF, false, false, false, "stored words"},
        {"UNLOCK_SKIP_TO_MAGIC", UpgradeItem::TYPE::NONE, false, false, false, "Starts at the magic landfill"},
        {"BLUEPRINT", UpgradeItem::TYPE::NONE, false, false, false, "Lost blueprint"},
        {"BLUEPRINT", UpgradeItem::TYPE::NONE, true, true, false, "Lost blueprint"},
        {"BLUEPRINT", UpgradeItem::TYPE::NONE, true, true, true, "A blueprint"},
        {"BLUEPRINT", UpgradeItem::TYPE::NONE, true, false, false, "A blueprint"},
    };
    for (const Case& c : cases) {
        // The case is captured by value because the static hook outlives this pass of the loop.
        ItemDescriptionBox::ShopScreenQuery() = [c] {
            return ItemDescriptionBox::ShopScreenState{c.shopActive, c.hasVendor, c.armourShop};
        };
        EXPECT_EQ(ItemDescriptionBox::ItemDescription(ItemBoxTestItem(c.id, c.type)), c.expected) << c.id << " " << c.shopActive;
    }
}

TEST_F(ItemDescriptionBoxTest, FoodPipsAreWrittenAsHalvesOrInFullWidthJapanese)
{
    struct Case {
        const char* language;
        int value;
        const char* id;
        const char* expected;
    };
    // The food value counts half pips: 3 is one whole and one half, "1 1/2", and 4 is exactly "2"
    // with no fraction. Japanese writes the same 3 as a full-width decimal, "１．５". PLAIN_FOOD has
    // no test term of its own and so uses the shared food sentence.
    const Case cases[] = {
        {"en", 3, "PLAIN_FOOD", "Restores 1 1/2 pips"},
        {"en", 5, "PLAIN_FOOD", "Restores 2 1/2 pips"},
        {"en", 4, "PLAIN_FOOD", "Restores 2 pips"},
        {"ja", 3, "PLAIN_FOOD", "１．５回復"},
        {"en", 3, "OWN_FOOD", "My own words"},   // its own term wins
    };
    for (const Case& c : cases) {
        engine::Localization::SetCurrentLanguageByCode(c.language);
        UpgradeItem food = ItemBoxTestItem(c.id, UpgradeItem::TYPE::FOOD);
        food.m_FoodValue = c.value;
        EXPECT_EQ(ItemDescriptionBox::ItemDescription(food), c.expected) << c.language << " " << c.value;
    }
}

TEST_F(ItemDescriptionBoxTest, TitlesAndCornerLinesCarryTheirKindsColours)
{
    UpgradeItem relic = ItemBoxTestItem("NO_TERM_RELIC", UpgradeItem::TYPE::RELIC);
    m_Box->DisplayTextScroll(relic, false, true, false, false);
    EXPECT_EQ(Shown(), "<color=#FB4A04>Name<color=#FFFFFF>\nstored words");
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the relic colour.
    EXPECT_EQ(m_Box->m_ItemTypeText->GetText().rfind("<color=#FB4A04>", 0), 0u);
    // The info box shifts with the kind of item: -11 for a relic here, -28 for a move below. In
    // Arabic it is anchored to the left edge instead, and its offset turns positive.
    EXPECT_EQ(m_Box->m_ItemTypeInfoBox->AnchoredPosition(), (engine::Vec2{-11.0f, -9.0f}));

    UpgradeItem move = ItemBoxTestItem("SOME_MOVE", UpgradeItem::TYPE::MOVE);
    move.m_MoveType = UpgradeItem::MOVE_TYPE::CHARGE;
    m_Box->DisplayTextScroll(move, false, true, false, false);
    const std::string line = m_Box->m_ItemTypeText->GetText();
    // The expected words go through Translate, so the check follows the loaded table. It searches
    // for the kind line because other text comes before it.
    EXPECT_NE(line.find("<color=#DBCF33> " + engine::Localization::Translate("UI_TYPE") + ": </color><color=#FFFFFF>" +
                        engine::Localization::Translate("UI_MOVE_CHARGE_NAME") + "</color>"),
              std::string::npos)
        << line;
    EXPECT_EQ(m_Box->m_ItemTypeInfoBox->AnchoredPosition(), (engine::Vec2{-28.0f, -9.0f}));

    // An unknown move kind gets no kind line.
    move.m_MoveType = UpgradeItem::MOVE_TYPE::NA;
    m_Box->DisplayTextScroll(move, false, true, false, false);
    EXPECT_EQ(m_Box->m_ItemTypeText->GetText(), "<color=#DBCF33>" + engine::Localization::Translate("UI_MOVE"));

    engine::Localization::SetCurrentLanguageByCode("ar");
    m_Box->DisplayTextScroll(relic, false, true, false, false);
    EXPECT_EQ(m_Box->m_ItemTypeInfoBox->AnchoredPosition(), (engine::Vec2{28.0f, -9.0f}));
    EXPECT_EQ(m_Box->m_ItemTypeInfoBox->AnchorMin(), (engine::Vec2{0.0f, 1.0f}));
    EXPECT_TRUE(m_Box->m_TMP_Description->IsRightToLeft());
}

TEST_F(ItemDescriptionBoxTest, TextAskedBeforeTheWidgetIsReadyShowsOnItsFirstReadyFrame)
{
    // An inactive label makes the box not ready, so the request is kept as pending. The first
    // frame runs with the label still inactive and must leave the text waiting; the frame after it
    // is activated shows the text and clears the flag.
    m_Box->m_TMP_Description->GetObject().SetActive(false);
    m_Box->DisplayTextScroll("Later words", false);
    EXPECT_TRUE(m_Box->m_PendingDisplay);
    RunFrame(1.0 / 60.0);
    EXPECT_NE(Shown(), "Later words");
    m_Box->m_TMP_Description->GetObject().SetActive(true);
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(Shown(), "Later words");
    EXPECT_FALSE(m_Box->m_PendingDisplay);
}

TEST_F(ItemDescriptionBoxTest, LongTextsFireTheOverflowEventAndDisablingForgetsItsListeners)
{
    int overflows = 0;
    m_Box->m_OverflowEvent.AddListener([&] { ++overflows; });
    m_Box->DisplayTextScroll("short", false);
    EXPECT_EQ(overflows, 0);
    std::string longText;
    // Twelve lines are more than kMaxVisibleLines, so one display raises the event once and the
    // label is capped at that limit.
    for (int i = 0; i < 12; ++i) longText += "<color=#FB4A04>many</color> words on many lines\n";
    m_Box->DisplayTextScroll(longText, false);
    EXPECT_EQ(overflows, 1);
    EXPECT_EQ(m_Box->m_TMP_Description->MaxVisibleLines(), ItemDescriptionBox::kMaxVisibleLines);
    m_Box->GetObject().SetActive(false);
    m_Box->GetObject().SetActive(true);
    // The added "x" makes this a new text, so the unchanged count shows that the listener is gone
    // and not that a repeated text was ignored.
    m_Box->DisplayTextScroll(longText + "x", false);
    EXPECT_EQ(overflows, 1);
}

TEST_F(ItemDescriptionBoxTest, TheFrameCountStartsWithEachTypedTextAndStopsWhenItEnds)
{
    // 300 characters are long enough for the typing to be still under way after three frames. Step
    // is called directly, so each pass advances the count by exactly one.
    std::string text(300, 'a');
    m_Box->DisplayTextScroll(text, true);
    for (int frame = 1; frame <= 3; ++frame) {
        m_Box->Step(1.0f / 60.0f);
        EXPECT_EQ(m_Box->m_TimeSinceLineStart, frame);
    }
    EXPECT_FALSE(m_Box->m_TypeWriter->FastForward);
    m_Box->m_TypeWriter->SkipToEnd();
    // The step after the typing has ended is the one that sets the count back to zero.
    m_Box->Step(1.0f / 60.0f);
    EXPECT_EQ(m_Box->m_TimeSinceLineStart, 0);
}

// Select or back hurries the typing only from a text's fourth frame.
class ItemDescriptionBoxInputTest : public inputtest::InputTest {
protected:
    void SetUp() override
    {
        MakeService(false);
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Box = &ItemDescriptionBox::Build(root);
        RunFrame(1.0 / 60.0);
    }
    ItemDescriptionBox* m_Box = nullptr;
};

TEST_F(ItemDescriptionBoxInputTest, PressesInATextsFirstThreeFramesDoNotHurryIt)
{
    for (const char* action : {"jump", "attack"}) {
        for (int pressFrame = 1; pressFrame <= 4; ++pressFrame) {
            SCOPED_TRACE(std::string(action) + " on frame " + std::to_string(pressFrame));
            // Each pass shows a different text, such as 300 times "b" followed by "jump", so
            // typing and frame count start afresh each time.
            m_Box->DisplayTextScroll(std::string(300, static_cast<char>('a' + pressFrame)) + action, true);
            // Runs the frames before the press, so the press falls in frame pressFrame: for 4,
            // three idle frames come first and the fourth carries the press.
            for (int frame = 1; frame < pressFrame; ++frame) RunFrame(1.0 / 60.0);
            input->PressAction("Player0", action);
            RunFrame(1.0 / 60.0);
            input->ReleaseAction("Player0", action);
            EXPECT_EQ(m_Box->m_TimeSinceLineStart, pressFrame);
            EXPECT_EQ(m_Box->m_TypeWriter->FastForward, pressFrame == 4);
            // One more frame with the action released lets the next pass begin with a new press.
            RunFrame(1.0 / 60.0);
        }
    }
}
} // namespace

namespace {
// Every item of the shipped catalogue, unlocked, reads its own name and description in every shipped
// language: no term key, no English stand-in with its warning, no stored placeholder words.
TEST(ItemCatalogueTermsTest, EveryCatalogueItemHasItsNameAndDescriptionInEveryLanguage)
{
    engine::Localization::Reload();
    const ItemTable table = ItemTable::LoadShipped();
    // An empty catalogue would let the loops below pass without checking anything.
    ASSERT_FALSE(table.items.empty());
    const engine::TermTable& terms = engine::Localization::Table();
    // Faults are collected instead of failing at once, so a single run reports the gaps of all
    // languages together.
    std::vector<std::string> faults;
    for (const std::string& code : engine::Localization::LanguageCodes()) {
        ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode(code));
        // The table's cells are looked up by language name, such as "English", while the language
        // is switched by code, such as "en".
        const std::string& language = engine::Localization::CurrentLanguage();
        for (const UpgradeItem& item : table.items) {
            // A stage skip's unlock borrows the skip's description.
            const std::string descriptionOwner =
                item.HasPrefix("UNLOCK_SKIP_TO") ? item.m_ID.substr(std::string_view("UNLOCK_").size()) : item.m_ID;
            // The name term keeps the full ID and only the description is borrowed:
            // UNLOCK_SKIP_TO_MAGIC needs Items/UNLOCK_SKIP_TO_MAGIC_NAME and
            // Items/SKIP_TO_MAGIC_DESCRIPTION.
            for (const std::string& term : {"Items/" + item.m_ID + "_NAME", "Items/" + descriptionOwner + "_DESCRIPTION"}) {
                const std::string* cell = terms.Find(term, language);
                if (!terms.HasCell(term, language) || !cell || cell->empty()) faults.push_back(code + ": no text for " + term);
            }
            // A new capture for each item ties every logged line to the item and language that
            // caused it.
            engine::LogCapture log;
            const std::string description = ItemDescriptionBox::ItemDescription(item);
            // "Items/" in the text means that a raw term key came through, and a match with the
            // stored description means that the lookup fell back to it.
            if (description.empty() || description.find("Items/") != std::string::npos || description == item.m_ItemDescription)
                faults.push_back(code + ": " + item.m_ID + " describes itself as '" + description + "'");
            for (const engine::LogLine& line : log.Lines()) faults.push_back(code + ": " + item.m_ID + " logs " + line.text);
        }
    }
    engine::Localization::SetCurrentLanguageByCode("en");
    std::string list;
    // Only the first 40 faults are printed to keep the message readable; the total is given beside
    // them.
    for (size_t i = 0; i < faults.size() && i < 40; ++i) list += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
}
} // namespace
