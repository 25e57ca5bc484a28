/*
 * Checks the dialogue box's text functions without building a box: removing tags, cutting long
 * text into pages, and collecting a run of numbered terms into a dialogue. Page cuts are measured
 * with a simple character count instead of a font, so the expected pages can be worked out by
 * hand. The run tests add a few terms to the shared localization table and reload it afterwards.
 * The last test walks through the real dialogue terms and character records instead, so a change
 * in the game's data can make it fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "story/dialogue/DialogueBox.hpp"

namespace {
// A stand-in layout: every kCharsPerLine visible characters (code points, tags removed) make a line.
constexpr int kCharsPerLine = 10;

int FakeLines(std::string_view text)
{
    const std::string visible = DialogueBox::RemoveAllTags(text);
    int codePoints = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so masking with
    // 0xC0 gives 0x80 for them. Counting the other bytes counts characters: "あ" has three bytes
    // and adds 1.
    for (unsigned char c : visible) codePoints += (c & 0xC0) != 0x80;
    // Rounds up, so a started line counts in full: 34 characters give (34 + 9) / 10 = 4 lines, 30
    // give exactly 3. A line break counts as one ordinary character.
    return (codePoints + kCharsPerLine - 1) / kCharsPerLine;
}

TEST(DialogueTextTest, TagHelpers)
{
    struct Case {
        const char* text;
        const char* noColour;
        const char* noEffects;
        const char* none;
    };
    // A colour has no closing tag: the text returns to white with <color=#FFFFFF>, and removing
    // colours takes out both tags. Effects are the w, j and l pairs, which are removed apart from
    // the colours.
    const Case cases[] = {
        {"<color=#FF0000>Red<color=#FFFFFF> plain", "Red plain", "<color=#FF0000>Red<color=#FFFFFF> plain", "Red plain"},
        {"<w>wave</w> and <j>jit</j><l>.</l>", "<w>wave</w> and <j>jit</j><l>.</l>", "wave and jit.", "wave and jit."},
        {"<color=#00FF00><w>both</w><color=#FFFFFF>", "<w>both</w>", "<color=#00FF00>both<color=#FFFFFF>", "both"},
        {"no tags", "no tags", "no tags", "no tags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DialogueBox::RemoveColorTags(c.text), c.noColour);
        EXPECT_EQ(DialogueBox::RemoveTextEffectTags(c.text), c.noEffects);
        EXPECT_EQ(DialogueBox::RemoveAllTags(c.text), c.none);
    }
    struct IdCase {
        const char* id;
        const char* expected;
    };
    // Underscores around the number go with it, so "TRAIL__9_" becomes "TRAIL". An ID without a
    // number comes back as it is, and a category prefix is kept.
    const IdCase ids[] = {{"NPC_A_LINE_12", "NPC_A_LINE"}, {"Dialogues/NPC_A_LINE_1", "Dialogues/NPC_A_LINE"},
                          {"NO_NUMBER", "NO_NUMBER"}, {"TRAIL__9_", "TRAIL"}, {"", ""}};
    for (const IdCase& c : ids) EXPECT_EQ(DialogueBox::GetIdWithoutNumber(c.id), c.expected) << c.id;
}

TEST(DialogueTextTest, PagesCutAtSafeBreaksAndCarryEffectsOver)
{
    struct Case {
        const char* name;
        const char* text;
        const char* page;
        const char* rest;
    };
    // In the first case the page is six words of four letters with their spaces, 30 characters or
    // exactly three lines. The space at the cut stays on the page, so the rest starts with a
    // letter. Effects open at the cut are closed at the end of the page and opened again in the
    // rest, both in the order they were first opened: "</j></w>", then "<j><w>".
    const Case cases[] = {
        {"plain words", "aaaa bbbb cccc dddd eeee ffff gggg", "aaaa bbbb cccc dddd eeee ffff ", "gggg"},
        {"a line break counts", "aaaaaaaaaaaaaaaaaaaaaaaaa\nbbbbbbbbbb", "aaaaaaaaaaaaaaaaaaaaaaaaa\n", "bbbbbbbbbb"},
        {"wave text closed and reopened", "<w>aaaa bbbb cccc dddd eeee ffff gggg</w>", "<w>aaaa bbbb cccc dddd eeee ffff </w>",
         "<w>gggg</w>"},
        {"two effects open", "<j>aa <w>bbbb cccc dddd eeee ffff ggg hhhh</w></j>", "<j>aa <w>bbbb cccc dddd eeee ffff </j></w>",
         "<j><w>ggg hhhh</w></j>"},
        // The best break lies inside the red words: the cut goes before the colour starts.
        {"never between a colour and its white", "aaaa bbbb cccc dd <color=#FF0000>eeee ffff gggg hhhh<color=#FFFFFF> iiii",
         "aaaa bbbb cccc dd ", "<color=#FF0000>eeee ffff gggg hhhh<color=#FFFFFF> iiii"},
        {"after a closed colour", "<color=#FF0000>aaaa<color=#FFFFFF> bbbb cccc dddd eeee ffff gggg",
         "<color=#FF0000>aaaa<color=#FFFFFF> bbbb cccc dddd eeee ffff ", "gggg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes sure that the case really needs a cut, so that a text shortened by mistake does
        // not test nothing.
        ASSERT_GT(FakeLines(c.text), DialogueBox::kMaxLines);
        const auto cut = DialogueBox::CutPage(c.text, FakeLines);
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->page, c.page);
        EXPECT_EQ(cut->rest, c.rest);
        // The page is measured again with its added closing tags, which take up no room because
        // the measure removes tags.
        EXPECT_LE(FakeLines(cut->page), DialogueBox::kMaxLines);
    }
}

TEST(DialogueTextTest, TextsWithoutBreaksCutHardAtTheLastSafeCharacterThatFits)
{
    struct Case {
        const char* name;
        const char* text;
        const char* page;
        const char* rest;
    };
    // In the colour case 24 characters stand before the red part. The limit of 30 falls inside it,
    // so the cut moves back to 24 and the page stays shorter than it could be.
    const Case cases[] = {
        // Thirty-two characters of Japanese, three bytes each: thirty fit.
        {"Japanese", "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみ", "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ",
         "まみ"},
        {"wave kept across the cut", "<w>あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみ</w>",
         "<w>あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ</w>", "<w>まみ</w>"},
        // A colour that would be parted from its white moves to the next page whole.
        {"colour pair kept whole", "あいうえおかきくけこさしすせそたちつてとなにぬね<color=#FF0000>のはひふへほま<color=#FFFFFF>み",
         "あいうえおかきくけこさしすせそたちつてとなにぬね", "<color=#FF0000>のはひふへほま<color=#FFFFFF>み"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cut = DialogueBox::CutPage(c.text, FakeLines);
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->page, c.page);
        EXPECT_EQ(cut->rest, c.rest);
    }
    // Nothing fits at all: no cut, the line is shown as it is.
    EXPECT_FALSE(DialogueBox::CutPage("abcdefgh", [](std::string_view) { return 4; }));
}

class DialogueTermRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Localization::Reload();
        // NPC_A_LINE_10 shares its ID with the first three terms but comes after NPC_B_LINE_1, so
        // a run that starts at NPC_A_LINE_1 must not take it in.
        engine::Localization::Table().LoadText(R"({"version": 1, "terms": [
 {"term": "Dialogues/NPC_A_LINE_1", "values": {"English": "One", "Speaker": "VUREZUVAR"}},
 {"term": "Dialogues/NPC_A_LINE_2", "values": {"English": "Two", "Speaker": "DELVAR"}},
 {"term": "Dialogues/NPC_A_LINE_3", "values": {"English": "Three", "Speaker": "VUREZUVAR"}},
 {"term": "Dialogues/NPC_B_LINE_1", "values": {"English": "Other", "Speaker": "DELVAR"}},
 {"term": "Dialogues/NPC_A_LINE_10", "values": {"English": "Far away", "Speaker": "DELVAR"}}
]})", "dialogue_run_test.json");
    }
    // The table is shared, so the reload keeps these terms out of later tests.
    void TearDown() override { engine::Localization::Reload(); }
};

TEST_F(DialogueTermRunTest, ARunIsTheTermAndItsDirectFollowersWithTheirSpeakers)
{
    struct Case {
        const char* first;
        std::vector<std::pair<std::string, std::string>> lines;   // term, speaker
    };
    const Case cases[] = {
        {"NPC_A_LINE_1",
         {{"Dialogues/NPC_A_LINE_1", "VUREZUVAR"}, {"Dialogues/NPC_A_LINE_2", "DELVAR"}, {"Dialogues/NPC_A_LINE_3", "VUREZUVAR"}}},
        {"Dialogues/NPC_A_LINE_2", {{"Dialogues/NPC_A_LINE_2", "DELVAR"}, {"Dialogues/NPC_A_LINE_3", "VUREZUVAR"}}},
        // Only direct followers: the run stops at another ID, however the table goes on.
        {"NPC_B_LINE_1", {{"Dialogues/NPC_B_LINE_1", "DELVAR"}}},
        {"NPC_A_LINE_10", {{"Dialogues/NPC_A_LINE_10", "DELVAR"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const CharacterDialogue d = DialogueBox::GenerateCharacterDialogueFromFirstLine(c.first);
        ASSERT_EQ(d.m_Lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(d.m_Lines[i].text, c.lines[i].first);
            EXPECT_EQ(d.m_Lines[i].speakerID, c.lines[i].second);
            // characterID keeps the same value for all generated lines, even those spoken by
            // VUREZUVAR. The speaker of such a line is found in speakerID.
            EXPECT_EQ(d.m_Lines[i].characterID, CharacterCatalogue::CHARACTER_ID::DELVAR);
            EXPECT_EQ(d.m_Lines[i].navInfo, CharacterDialogue::NAV_INFO::OK);
            // Generated lines are plain OK lines without an event; choices have to be added by
            // code.
            EXPECT_FALSE(d.m_Lines[i].choiceEvent);
        }
    }
}

TEST_F(DialogueTermRunTest, AnUnknownFirstTermShowsTheTermAndIsLogged)
{
    engine::LogCapture log;
    const CharacterDialogue d = DialogueBox::GenerateCharacterDialogueFromFirstLine("NPC_MISSING_LINE_1");
    ASSERT_EQ(d.m_Lines.size(), 1u);
    EXPECT_EQ(d.m_Lines[0].text, "NPC_MISSING_LINE_1");
    // Marks the text as final, so the raw ID is shown instead of being looked up as a term once
    // more.
    EXPECT_TRUE(d.m_Lines[0].m_AlreadyTranslated);
    bool logged = false;
    for (const engine::LogLine& line : log.Lines()) logged |= line.text.find("Dialogues/NPC_MISSING_LINE_1") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace

namespace {
// The shipped dialogue terms: every line reads in every language, names a speaker with a character
// record and a name term, and the box's test run is three lines long.
TEST(ShippedDialoguesTest, EveryLineHasItsTextsAndASpeakerWithANameAndARecord)
{
    engine::Localization::Reload();
    const auto characters = CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath);
    const engine::TermTable& table = engine::Localization::Table();
    const int speakerColumn = table.ColumnIndex(DialogueBox::kSpeakerColumn);
    // The column index is used for each term below, so the test stops here if the table has no
    // speaker column.
    ASSERT_GE(speakerColumn, 0);
    int lines = 0;
    for (const std::string& term : engine::Localization::TermsInCategory(DialogueBox::kDialoguesCategory)) {
        if (term.rfind("Dialogues/GENIE_", 0) == 0) continue;   // the genie's shop texts, not spoken lines
        SCOPED_TRACE(term);
        ++lines;
        for (const engine::LanguageColumn& column : table.Columns()) {
            // Disabled columns and columns without a language code need no text.
            if (!column.enabled || column.code.empty()) continue;
            const std::string* text = table.Find(term, column.name);
            EXPECT_TRUE(text && !text->empty()) << column.name;
        }
        const std::string speaker = engine::Localization::RawEntry(term, speakerColumn);
        const auto id = CharacterCatalogue::CharacterIdFromName(speaker);
        // The ID is an optional that is read below, so an unknown speaker has to end the test
        // here.
        ASSERT_TRUE(id) << "speaker '" << speaker << "'";
        bool hasRecord = false;
        // A name that turns into an ID is not enough: the ID may exist without a record in the
        // loaded catalogue, so the records are searched as well.
        for (const auto& c : characters->Characters()) hasRecord |= c.ID() == *id;
        EXPECT_TRUE(hasRecord) << speaker;
        EXPECT_TRUE(engine::Localization::TermExists(std::string(DialogueBox::kSpeakersPrefix) + speaker)) << speaker;
    }
    // If the category were empty, the loop would check nothing and pass; the minimum count rules
    // that out.
    EXPECT_GE(lines, 4);
    EXPECT_EQ(DialogueBox::GenerateCharacterDialogueFromFirstLine("NPC_TEST_LINE_1").m_Lines.size(), 3u);
}
} // namespace
