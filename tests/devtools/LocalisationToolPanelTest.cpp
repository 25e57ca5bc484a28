// The translators' review panel over a scratch term table: the id helpers, the lists and their
// clamping, the fit check against the speaker column's limit, the rows, the dialogue lines' speaker
// names, the arrows' hold-repeat and the language wrap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/LocalisationToolCanvas.hpp"
#include "devtools/LocalisationToolPanel.hpp"
#include "engine/testing/WorldTest.hpp"
#include "items/UpgradeItem.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/loc/Localization.hpp"

namespace {

using Panel = LocalisationToolPanel;
using CATEGORY = Panel::CATEGORY;

std::string Term(const std::string& key, const std::string& english, const std::string& french, const std::string& speaker)
{
    std::string values = "\"English\": \"" + english + "\", \"French\": \"" + french + "\"";
    if (!speaker.empty()) values += ", \"Speaker\": \"" + speaker + "\"";
    return "{\"term\": \"" + key + "\", \"values\": {" + values + "}}";
}

std::string LongText()
{
    std::string text;
    for (int i = 0; i < 12; ++i) text += "many words on many lines\\n";
    return text;
}

// The scratch table: five menu texts with limits in the speaker column, one item, two conversations,
// then filler.
void LoadScratchTable()
{
    std::vector<std::string> terms = {
        Term("UI_FIRST", "First", "Premier", ""),
        Term("UI_TEN", "abcdefghij", "abcd\u00e9fghij", "10"),   // 10 characters, 11 bytes
        Term("UI_ELEVEN", "abcdefghij", "abcd\u00e9fghijk", "10"),   // 11 characters, 12 bytes
        Term("UI_NOLIMIT", "a long text past any limit", "un long texte", "MINER"),
        Term("UI_ZERO", "a long text past any limit", "un long texte", "0"),
        Term("Items/RELIC_NAME", "Relic", "Relique", ""),
        Term("Items/RELIC_DESCRIPTION", "Shines", "Brille", ""),
        Term("Items/LONG_NAME", "Long", "Long", ""),
        Term("Items/LONG_DESCRIPTION", LongText(), LongText(), ""),
        Term("Speakers/MINER", "Miner", "Mineur", ""),
        Term("Achievements/DIG", "Dig", "Creuser", ""),
        Term("Dialogues/NPC_A_INTRO", "Hello", "Salut", "MINER"),
        Term("Dialogues/NPC_A_LINE_1", "One", "Un", "MINER"),
        Term("Dialogues/NPC_A_LINE_2", "Two", "Deux", "MINER"),
        Term("Dialogues/NPC_A_LINE_3", "Three", "Trois", "SMITH"),
        Term("Dialogues/NPC_A_LINE_4", "Four", "Quatre", "SMITH"),
        Term("Dialogues/NPC_B_LINE_1", "One", "Un", "SMITH"),
        Term("Dialogues/NPC_B_LINE_12", "Twelve, and a long line past ten", "Douze", "SMITH"),
    };
    for (int i = 0; i < 40; ++i) terms.push_back(Term("UI_FILL_" + std::to_string(i), "x", "x", ""));
    std::string text = R"({"version": 1, "columns": [{"name": "English", "code": "en"}, {"name": "French", "code": "fr"},)"
                       R"( {"name": "Speaker", "enabled": false}], "terms": [)";
    for (size_t i = 0; i < terms.size(); ++i) text += (i ? "," : "") + terms[i];
    text += "]}";
    engine::Localization::Table().Clear();
    ASSERT_TRUE(engine::Localization::Table().LoadText(text, "panel_test.json"));
    engine::Localization::SetCurrentLanguage("English");
}

void RestoreShippedTable()
{
    engine::Localization::Reload();
    engine::Localization::SetCurrentLanguage("English");
}

class LocalisationToolPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        LoadScratchTable();
        panel.Open();
    }
    void TearDown() override { RestoreShippedTable(); }
    Panel panel;
};

TEST(LocalisationToolPanelIds, IdHelpersTable)
{
    struct Case {
        const char* id;
        const char* name;
        const char* description;
        const char* stripped;
    };
    const std::vector<Case> cases = {
        {"Items/RELIC_NAME", "Items/RELIC_NAME", "Items/RELIC_DESCRIPTION", "RELIC"},
        {"Items/RELIC_DESCRIPTION", "Items/RELIC_NAME", "Items/RELIC_DESCRIPTION", "RELIC"},
        {"RELIC_NAME", "RELIC_NAME", "RELIC_DESCRIPTION", "RELIC"},   // no category: nothing more cut
        {"X", "X", "X", "X"},                                          // too short to cut at all
        {"_NAME", "_NAME", "_DESCRIPTION", ""},
        {"Items/RELIC", "Items/RELIC", "Items/RELIC", "RELIC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Panel::GetItemNameId(c.id), c.name) << c.id;
        EXPECT_EQ(Panel::GetItemDescriptionId(c.id), c.description) << c.id;
        EXPECT_EQ(Panel::GetItemIdStripped(c.id), c.stripped) << c.id;
    }
    struct LineCase {
        const char* id;
        const char* before;
        int line;
    };
    const std::vector<LineCase> lines = {
        {"NPC_A_LINE_3", "NPC_A", 3},
        {"NPC_A_LINE_12", "NPC_A", 12},   // every digit, not the first
        {"NPC_A_LINE_", "NPC_A", 0},
        {"NPC_A_INTRO", "", 0},
        {"LINE_7", "", 7},                // "LINE_" without the underscore before it
    };
    for (const LineCase& c : lines) {
        EXPECT_EQ(Panel::GetIDBeforeLineNumber(c.id), c.before) << c.id;
        EXPECT_EQ(Panel::GetLineNumberInID(c.id), c.line) << c.id;
    }
    EXPECT_EQ(Panel::GetCategoryId("RELIC_NAME", CATEGORY::ITEMS), "Items/RELIC_NAME");
    EXPECT_EQ(Panel::GetCategoryId("UI_TEN", CATEGORY::DEFAULT), "UI_TEN");
}

TEST_F(LocalisationToolPanelTest, ListsAndClamping)
{
    const std::vector<std::string> defaults = Panel::GetList(CATEGORY::DEFAULT);
    ASSERT_EQ(defaults.size(), 45u);   // no item, speaker, achievement or dialogue terms
    EXPECT_EQ(defaults[0], "UI_FIRST");
    EXPECT_EQ(Panel::GetList(CATEGORY::ITEMS), (std::vector<std::string>{"Items/RELIC_NAME", "Items/RELIC_DESCRIPTION", "Items/LONG_NAME", "Items/LONG_DESCRIPTION"}));
    EXPECT_EQ(Panel::GetList(CATEGORY::DIALOGUES).size(), 7u);
    struct Case {
        int index, clamped;
    };
    for (const Case& c : std::vector<Case>{{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {44, 44}, {45, 44}, {900, 44}})
        EXPECT_EQ(Panel::ClampItemIndex(c.index, CATEGORY::DEFAULT), c.clamped) << c.index;

    // Row numbers are the index + 2: typing 2 selects index 1.
    panel.OnInputNumberEndEdit("2");
    EXPECT_EQ(panel.m_TermIndex, 1);
    panel.OnInputNumberEndEdit("7");
    EXPECT_EQ(panel.m_TermIndex, 5);
    panel.OnInputNumberEndEdit("seven");
    EXPECT_EQ(panel.m_TermIndex, 5);
    // A typed key finds its category.
    panel.OnInputTermEndEdit("npc_a_line_3");
    EXPECT_EQ(panel.m_Category, CATEGORY::DIALOGUES);
    EXPECT_EQ(panel.m_TermIndex, 3);
    panel.OnInputTermEndEdit("u");   // too short: ignored
    EXPECT_EQ(panel.m_Category, CATEGORY::DIALOGUES);
}

// The import shows "Importing..." for a frame before it re-reads the term files, then "Import" again.
TEST_F(LocalisationToolPanelTest, TheImportShowsItselfForAFrameBeforeItReloads)
{
    panel.m_TermIndex = 44;
    panel.Import();
    EXPECT_EQ(panel.ImportText(), "Importing...");
    EXPECT_EQ(Panel::GetList(CATEGORY::DEFAULT).front(), "UI_FIRST") << "nothing is read yet";
    panel.StepImport();
    EXPECT_EQ(panel.ImportText(), "Import");
    EXPECT_NE(Panel::GetList(CATEGORY::DEFAULT).front(), "UI_FIRST") << "the term files were read again";
    EXPECT_EQ(panel.m_TermIndex, Panel::ClampItemIndex(44, panel.m_Category));
    panel.StepImport();   // nothing pending: no second read
    EXPECT_EQ(panel.ImportText(), "Import");
}

TEST_F(LocalisationToolPanelTest, RowsShowFitAndRowNumbersAndBlankPastTheEnds)
{
    panel.m_TermIndex = 1;   // UI_TEN selected
    std::vector<Panel::Row> rows = panel.UpdateTermList();
    ASSERT_EQ(rows.size(), 9u);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rows[static_cast<size_t>(r)], Panel::Row{}) << r;   // before the list
    EXPECT_EQ(rows[3], (Panel::Row{"UI_FIRST", "AT", "FIT", "2", Panel::kGreen, Panel::kGreen}));
    EXPECT_EQ(rows[4], (Panel::Row{"UI_TEN", "ALL TRANSLATIONS", "FITS", "3", Panel::kGreen, Panel::kGreen}));
    EXPECT_EQ(rows[5], (Panel::Row{"UI_ELEVEN", "AT", "OVR", "4", Panel::kGreen, Panel::kRed}));
    EXPECT_EQ(rows[6].fit, "FIT");   // a speaker's name is no limit
    EXPECT_EQ(rows[7].fit, "FIT");   // nor is 0
    panel.m_TermIndex = 2;
    rows = panel.UpdateTermList();
    EXPECT_EQ(rows[4], (Panel::Row{"UI_ELEVEN", "ALL TRANSLATIONS", "OVERFLOW", "4", Panel::kGreen, Panel::kRed}));

    // The end of a list: the dialogue lines, keys without their category; a line always fits.
    panel.SetDialoguesCategory();
    panel.m_TermIndex = 6;
    rows = panel.UpdateTermList();
    EXPECT_EQ(rows[4].term, "NPC_B_LINE_12");
    EXPECT_EQ(rows[4].fit, "FITS");
    EXPECT_EQ(rows[4].number, "8");
    for (int r = 5; r < 9; ++r) EXPECT_EQ(rows[static_cast<size_t>(r)], Panel::Row{}) << r;

    EXPECT_TRUE(panel.CheckAllTranslationsForTerm("UI_TEN", CATEGORY::DEFAULT));
    EXPECT_FALSE(panel.CheckAllTranslationsForTerm("UI_MISSING", CATEGORY::DEFAULT));
}

// Consecutive lines of one speaker show the name only on the first of the run; "LINE_12" is line 12,
// so it is compared with line 1 before it, not mistaken for another line 1.
TEST_F(LocalisationToolPanelTest, SpeakerNamesOnlyOnTheFirstLineOfARun)
{
    struct Case {
        int index;
        const char* speaker;
        bool visible;
    };
    const std::vector<Case> cases = {
        {0, "MINER", true},    // NPC_A_INTRO
        {1, "MINER", true},    // LINE_1 after the list's first entry
        {2, "MINER", false},   // LINE_2, same speaker as LINE_1
        {3, "SMITH", true},    // LINE_3, a new speaker
        {4, "SMITH", false},
        {5, "SMITH", true},    // another conversation
        {6, "SMITH", false},   // NPC_B_LINE_12 after NPC_B_LINE_1 of the same speaker
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel.ShouldNameBeVisible(c.index, CATEGORY::DIALOGUES, c.speaker), c.visible) << c.index;
}

TEST_F(LocalisationToolPanelTest, HoldingDownRepeatsEverySecondFrameFromTheTwentieth)
{
    panel.m_TermIndex = 1;
    std::vector<int> movedOn;
    for (int frame = 0; frame < 27; ++frame) {
        const int before = panel.m_TermIndex;
        panel.StepArrows(frame == 0, true, false, false);
        if (panel.m_TermIndex != before) movedOn.push_back(frame);
    }
    EXPECT_EQ(movedOn, (std::vector<int>{0, 20, 22, 24, 26}));
    // Up with a press alone: one step back, never below 1.
    panel.m_TermIndex = 2;
    panel.StepArrows(false, false, true, true);
    panel.StepArrows(false, false, true, true);
    EXPECT_EQ(panel.m_TermIndex, 1);
}

TEST_F(LocalisationToolPanelTest, LanguagesWrapBothWays)
{
    ASSERT_EQ(panel.m_LanguageCodes, (std::vector<std::string>{"en", "fr"}));
    EXPECT_EQ(panel.m_IndexLanguage, 0);
    panel.CycleLanguage(-1);   // left from the first: the last
    EXPECT_EQ(panel.m_IndexLanguage, 1);
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "French");
    panel.CycleLanguage(+1);
    EXPECT_EQ(panel.m_IndexLanguage, 0);
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "English");
    // The overflow warning names the category's way to see the rest.
    panel.SetItemsCategory();
    panel.OnOverflow();
    EXPECT_EQ(panel.m_WarningMessage, Panel::kItemOverflow);
    panel.SetDialoguesCategory();
    EXPECT_EQ(panel.m_WarningMessage, "");
}

// The panel on its canvas: the console's toggle opens it on the menu texts, the labels show the rows
// and the term as the game shows it (an item's name and text, a line with its speaker's name), and
// the toggle closes it again.
class LocalisationToolCanvasTest : public engine::test::WorldTest {
protected:
    void SetUp() override { LoadScratchTable(); }
    void TearDown() override
    {
        if (LocalisationToolCanvas::Instance) engine::Destroy(&LocalisationToolCanvas::Instance->GetObject());
        RunFrame(0.02);
        RestoreShippedTable();
    }
};

TEST_F(LocalisationToolCanvasTest, OpensShowsTheTermAndCloses)
{
    ASSERT_TRUE(LocalisationToolCanvas::Toggle());
    LocalisationToolCanvas& canvas = *LocalisationToolCanvas::Instance;
    EXPECT_TRUE(canvas.m_Panel.m_IsOpen);
    EXPECT_EQ(canvas.m_Panel.m_Category, CATEGORY::DEFAULT);
    EXPECT_EQ(canvas.m_MenuItemText->GetText(), "abcdefghij");
    EXPECT_EQ(canvas.m_Lines[4][0]->GetText(), "UI_TEN");
    EXPECT_EQ(canvas.m_Lines[4][3]->GetText(), "3");
    EXPECT_EQ(canvas.m_Lines[5][2]->GetText(), "OVR");
    EXPECT_EQ(canvas.m_Lines[5][2]->GetColor(), Panel::kRed);
    EXPECT_EQ(canvas.m_Lines[0][0]->GetText(), "");
    EXPECT_EQ(canvas.m_Language->GetText(), "English");

    canvas.m_Panel.SetItemsCategory();
    canvas.m_Panel.m_TermIndex = 1;
    EXPECT_EQ(canvas.DisplayedText(), "Relic\nShines");
    canvas.Refresh();
    ASSERT_TRUE(canvas.m_ItemDescriptionBox);
    EXPECT_TRUE(canvas.m_ItemDescriptionBox->GetObject().ActiveSelf());
    EXPECT_FALSE(canvas.m_MenuItemText->GetObject().ActiveSelf());
    EXPECT_NE(canvas.m_ItemDescriptionBox->m_TMP_Description->GetText().find("Shines"), std::string::npos);
    EXPECT_EQ(canvas.m_WarningMessage->GetText(), "");
    // A description past the box's lines warns how to read the rest.
    canvas.m_Panel.m_TermIndex = 3;
    canvas.Refresh();
    EXPECT_EQ(canvas.m_WarningMessage->GetText(), Panel::kItemOverflow);
    canvas.m_Panel.m_TermIndex = 1;
    canvas.Refresh();
    EXPECT_EQ(canvas.m_WarningMessage->GetText(), "");
    canvas.m_Panel.SetDialoguesCategory();
    canvas.m_Panel.m_TermIndex = 1;
    EXPECT_EQ(canvas.DisplayedText(), "Miner: One");
    canvas.Refresh();
    EXPECT_FALSE(canvas.m_ItemDescriptionBox->GetObject().ActiveSelf());
    canvas.m_Panel.m_TermIndex = 2;
    EXPECT_EQ(canvas.DisplayedText(), "Two");   // same speaker: no name
    canvas.m_Panel.CycleLanguage(+1);
    canvas.Refresh();
    EXPECT_EQ(canvas.m_Language->GetText(), "French");
    EXPECT_EQ(canvas.m_MenuItemText->GetText(), "Deux");

    EXPECT_FALSE(LocalisationToolCanvas::Toggle());
    EXPECT_FALSE(LocalisationToolCanvas::IsOpen());
    EXPECT_FALSE(canvas.m_Panel.m_IsOpen);
}

} // namespace
