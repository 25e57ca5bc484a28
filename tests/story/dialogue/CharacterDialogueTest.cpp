/*
 * Exercises CharacterDialogue through its public members: first line ids, clone equivalence,
 * cutting the line list, replacing choice callbacks and building lines at run time. Each test
 * makes its own dialogues, so no state passes between them. The id and cut tests walk tables of
 * cases, while the callback tests record calls in locals captured by reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/dialogue/CharacterDialogue.hpp"

namespace {
using LINE = CharacterDialogue::LINE;
using ID = CharacterCatalogue::CHARACTER_ID;

// Numbers the texts from zero, so a line's text still tells its original index after a cut. A
// count of zero gives an empty list.
CharacterDialogue Lines(std::string name, int count)
{
    CharacterDialogue d(std::move(name));
    for (int i = 0; i < count; ++i) d.m_Lines.emplace_back("LINE_" + std::to_string(i), ID::DELVAR);
    return d;
}

TEST(CharacterDialogueTest, FirstLineIdsAndEquivalenceIgnoreClones)
{
    struct Case {
        const char* name;
        bool autoGenerate;
        const char* firstLineId;
        const char* expected;
    };
    // With autoGenerate on, the stored id is ignored and the id comes from the upper-cased name,
    // less any number of "(Clone)" suffixes, plus "_LINE_1". With it off, the stored id comes back
    // as it is, even when empty.
    const Case cases[] = {
        {"Npc_Foo", true, "IGNORED_LINE_1", "NPC_FOO_LINE_1"},
        {"Npc_Foo(Clone)", true, "", "NPC_FOO_LINE_1"},
        {"Npc_Foo(Clone)(Clone)", true, "", "NPC_FOO_LINE_1"},
        {"Npc_Foo", false, "SHOP_HELLO_LINE_1", "SHOP_HELLO_LINE_1"},
        {"Npc_Foo", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterDialogue d(c.name);
        d.m_AutoGenerateFirstLineID = c.autoGenerate;
        d.m_FirstLineID = c.firstLineId;
        EXPECT_EQ(d.GetFirstLineID(), c.expected);
    }

    CharacterDialogue asset("Npc_Foo");
    const CharacterDialogue copy = asset.Clone();
    EXPECT_EQ(copy.Name(), "Npc_Foo(Clone)");
    EXPECT_TRUE(copy.IsEquivalentTo(&asset));
    EXPECT_TRUE(asset.IsEquivalentTo(&copy));
    EXPECT_FALSE(asset.IsEquivalentTo(nullptr));
    const CharacterDialogue other("Npc_Bar");
    EXPECT_FALSE(copy.IsEquivalentTo(&other));
}

TEST(CharacterDialogueTest, CutAfterLineKeepsThatLineLast)
{
    struct Case {
        int lines;
        int cutAfter;
        size_t expected;
    };
    // cutAfter is a zero-based index, so {5, 2, 3} keeps LINE_0 to LINE_2. An index past the end,
    // or -1, leaves the list whole.
    const Case cases[] = {{5, 2, 3}, {2, 2, 2}, {3, 2, 3}, {5, 0, 1}, {0, 1, 0}, {4, -1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, cut after " << c.cutAfter);
        CharacterDialogue d = Lines("Npc", c.lines);
        d.CutDialogueAfterLine(c.cutAfter);
        ASSERT_EQ(d.m_Lines.size(), c.expected);
        // The {0, 1, 0} case leaves no lines, where back() would be undefined and expected - 1
        // would wrap around.
        if (!d.m_Lines.empty()) {
            EXPECT_EQ(d.m_Lines.back().text, "LINE_" + std::to_string(c.expected - 1));
        }
    }
}

TEST(CharacterDialogueTest, AddEventToLineLeavesOnlyTheNewCallback)
{
    std::vector<std::string> heard;
    CharacterDialogue d = Lines("Npc", 3);
    d.m_Lines[1] = LINE("LINE_1", ID::DELVAR, false, CharacterDialogue::NAV_INFO::OK_BACK, false,
                        [&](CharacterDialogue&, int, bool) { heard.push_back("old"); });
    // Must be taken before AddEventToLine, or it would hold the new event instead of the old one.
    const auto oldEvent = d.m_Lines[1].choiceEvent;
    d.AddEventToLine("LINE_1", [&](CharacterDialogue&, int index, bool accepted) {
        heard.push_back("new " + std::to_string(index) + (accepted ? " yes" : " no"));
    });
    d.AddEventToLine("NO_SUCH_LINE", [&](CharacterDialogue&, int, bool) { heard.push_back("stray"); });
    ASSERT_TRUE(d.m_Lines[1].choiceEvent);
    d.m_Lines[1].choiceEvent->Invoke(d, 1, false);
    // The old event was emptied too, so a copy still holding it hears nothing.
    oldEvent->Invoke(d, 1, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"new 1 no"}));
    EXPECT_FALSE(d.m_Lines[0].choiceEvent);
    EXPECT_FALSE(d.m_Lines[2].choiceEvent);
}

TEST(CharacterDialogueTest, RunTimeLinesSpeakAsTheirCharacter)
{
    bool called = false;
    const LINE withChoice("REPLY", ID::VUREZUVAR, true, CharacterDialogue::NAV_INFO::OK_BACK, true,
                          [&](CharacterDialogue&, int, bool) { called = true; }, true);
    EXPECT_EQ(withChoice.speakerID, "VUREZUVAR");
    EXPECT_TRUE(withChoice.hideName);
    EXPECT_TRUE(withChoice.m_AlreadyTranslated);
    EXPECT_TRUE(withChoice.showAllAtOnce);
    EXPECT_FALSE(withChoice.preventFastForward);
    EXPECT_FALSE(withChoice.isOverflowLine);
    EXPECT_EQ(withChoice.OriginalIndex, 0);
    ASSERT_TRUE(withChoice.choiceEvent);
    CharacterDialogue d;
    withChoice.choiceEvent->Invoke(d, 0, true);
    EXPECT_TRUE(called);
    // A line built without a callback has no event at all, so code must test choiceEvent before
    // invoking it.
    EXPECT_FALSE(LINE("PLAIN", ID::DELVAR).choiceEvent);
}

} // namespace
