// The developer console's parser, help, key bindings, prompt and log, on a console without its
// canvas; and the template a developer run (and only a developer run) makes live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "devtools/ConsoleCanvas.hpp"
#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/DevtoolsInstall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/input/InputSystem.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SceneObjectCreator.hpp"

namespace {

using DebugConsole::Console;
using ConsoleDebugImplementation::KEYWORD_INFO;
using ConsoleDebugImplementation::PARAMETER_INFO;

// Leaving param empty is what makes this the unnamed parameter, the one that the empty word
// matches. "number" decides whether a word such as "5" or one such as "rat" is taken as its value,
// and canBeOff adds "[on/off]" to the usage line.
PARAMETER_INFO Unnamed(bool number, bool canBeOff = false)
{
    PARAMETER_INFO p;
    p.hasParameter = true;
    p.parameterIsNumber = number;
    p.canBeOff = canBeOff;
    return p;
}

// With hasValue false the name is a bare flag, like "onscreen". With it true the word after the
// name is taken as its value, shown in the usage as [#] when "number" is set and as [name]
// otherwise.
PARAMETER_INFO Named(std::string name, bool hasValue = false, bool number = false)
{
    PARAMETER_INFO p;
    p.param = std::move(name);
    p.hasParameter = hasValue;
    p.parameterIsNumber = number;
    return p;
}

// The row comes back with no listener on its keywordEvent, so a row that should do something when
// run needs one added before it goes into a dictionary. A disabled row is left out of the help
// list but still runs.
KEYWORD_INFO Row(std::string keyword, std::vector<PARAMETER_INFO> parameters, bool disabled = false)
{
    KEYWORD_INFO info;
    info.keyword = std::move(keyword);
    info.parameters = std::move(parameters);
    info.disabled = disabled;
    return info;
}

// Pairs written compactly: keyword, then "=N" for a number, ":S" for a name, "!" when off.
std::string Describe(const std::vector<Console::PARAMETER_PAIR>& pairs)
{
    // Each pair is checked both ways. A value that is left in a pair whose hasParameter is false
    // adds "?value without flag", which matches no expected string, so a parser that fills in a
    // value but forgets the flag fails the table instead of passing unnoticed.
    std::string out;
    for (const Console::PARAMETER_PAIR& p : pairs) {
        if (!out.empty()) out += " | ";
        out += "[" + p.keyword + "]";
        if (p.hasParameter && p.parameterIsInt) out += "=" + std::to_string(p.intParameter);
        if (p.hasParameter && !p.parameterIsInt) out += ":" + p.stringParameter;
        if (!p.hasParameter && (p.intParameter != 0 || !p.stringParameter.empty())) out += "?value without flag";
        if (p.isOff) out += "!";
    }
    return out;
}

// Passing the line count taken before a call as "from" gives just the lines which that call added.
// A "from" at or past the end gives an empty list, which is why callers assert that the list is
// not empty before they use front() or back().
std::vector<std::string> Texts(const Console& console, size_t from = 0)
{
    std::vector<std::string> texts;
    for (size_t i = from; i < console.Lines().size(); ++i) texts.push_back(console.Lines()[i].text);
    return texts;
}

// Gives each test a console with a small dictionary of its own, built without a canvas or the
// shipped table. The handlers do nothing but append the keyword and the described pairs to "ran",
// so a test can tell what ran, in which order and with which values.
class DebugConsoleTest : public savetest::SaveTest {
protected:
    DebugConsoleTest()
    {
        // Key bindings are stored through SaveManager, so it is set up before there is a console
        // that could read or write them.
        SaveManager::Initialize();
        std::vector<KEYWORD_INFO> rows = {
            Row("gold", {Unnamed(true, true), Named("add", true, true), Named("remove", true, true)}),
            Row("spawn", {Unnamed(false), Named("enemy", true), Named("object", true)}),
            Row("killall", {Named("onscreen"), Named("instage")}),
            Row("say", {Unnamed(false)}),
            Row("tiny", {}),
            Row("secret", {Unnamed(true)}, true),
        };
        // Unnamed() has no argument for canHaveSpace, so it is set afterwards by position. Index 3
        // is "say"; a row inserted above it must move this index too, or "say hello big world"
        // would no longer arrive as one name.
        rows[3].parameters[0].canHaveSpace = true;
        for (KEYWORD_INFO& row : rows) {
            // The keyword is copied into the listener because "rows" is a local of this
            // constructor and is gone by the time a test runs a command. The listeners are added
            // before SetDictionary, while the rows are still in hand, and a later SetDictionary
            // call would be ignored.
            row.keywordEvent.AddListener([this, keyword = row.keyword](const std::vector<Console::PARAMETER_PAIR>& pairs) {
                ran.push_back(keyword + " " + Describe(pairs));
            });
        }
        console = &world.CreateObject("Console").AddComponent<Console>();
        // No canvas is there to publish the console, so the test sets the static pointer itself
        // and must also take it back in the destructor.
        Console::Instance = console;
        console->SetDictionary(rows);
    }
    // Instance is static and outlives the fixture, while the console belongs to this test's world.
    // Without the reset the next test would start with a pointer to a destroyed component.
    ~DebugConsoleTest() override { Console::Instance = nullptr; }

    Console* console = nullptr;
    std::vector<std::string> ran;
};

// Each line is run for real, and the text its handler recorded is compared whole, so an extra pair
// fails as surely as a missing one. In "gold 7 remove 2 add 1" the 7 goes to the unnamed
// parameter, then "remove" and "add" each take the number after them, giving three pairs in the
// order typed.
TEST_F(DebugConsoleTest, LinesParseIntoThePairsTheHandlersRead)
{
    struct Case {
        const char* line;
        const char* pairs;
    };
    const Case cases[] = {
        {"gold", "gold []"},
        {"gold 5", "gold []=5"},
        {"gold -4", "gold []=-4"},
        {"gold off", "gold []!"},
        {"gold on", "gold []"},
        {"gold off 5", "gold []!"},
        // A number too big for 32 bits and a word are no numbers.
        {"gold 99999999999", "gold []"},
        {"gold five", "gold []"},
        // The value word is read again at the next index: "add" makes its own pair.
        {"gold add 3", "gold [] | [add]=3"},
        {"gold 7 remove 2 add 1", "gold []=7 | [remove]=2 | [add]=1"},
        // A name parameter takes no number; the named one after it takes a name.
        {"spawn enemy 5", "spawn []:enemy | [enemy]"},
        {"spawn 5", "spawn []"},
        {"spawn object chest", "spawn []:object | [object]:chest"},
        // Two spaces: the empty word is the unnamed parameter again, taking the word after it (and,
        // being no number, the empty word is itself a name).
        {"gold  5", "gold [] | []=5"},
        {"spawn  rat", "spawn []: | []:rat"},
        // Everything after the command word is one name.
        {"say hello big world", "say []:hello big world"},
        // Alone, the joined rest is the empty word, which again names the unnamed parameter.
        {"say", "say []: | []"},
        // An "off" before any pair has nothing to mark; words matching nothing are ignored.
        {"killall off", "killall "},
        {"killall onscreen off instage", "killall [onscreen]! | [instage]"},
        {"killall whatever", "killall "},
        {"tiny", "tiny "},
    };
    for (const Case& c : cases) {
        // Clearing first means that the count of one below belongs to this line alone, and
        // asserting the count keeps ran[0] from being read when nothing ran.
        ran.clear();
        // The result says that the command word was found, not that the rest of the line made
        // sense: "killall whatever" and "gold five" both return true and both call their handler.
        EXPECT_TRUE(console->CheckLine(c.line, false)) << c.line;
        ASSERT_EQ(ran.size(), 1u) << c.line;
        EXPECT_EQ(ran[0], c.pairs) << c.line;
    }
}

// These lines take the path of a typed line, through the prompt and OnEnter, and not straight into
// CheckLine. That way the echo, the emptied prompt and the history are checked together with the
// answer.
TEST_F(DebugConsoleTest, WhatIsNoCommandRunsNothingAndSaysInvalidKeyword)
{
    struct Case {
        const char* typed;
        bool isCommand;
    };
    // "key" needs a single digit after it, so both "key" alone and "key 10 gold" are refused. "key
    // 3" is accepted although nothing is bound to it, but it reaches no handler, which leaves
    // "gold" as the one line here that adds to "ran".
    const Case cases[] = {{"", false}, {"nonsense", false}, {"gold", true}, {"key", false}, {"key 10 gold", false}, {"key 3", true}};
    for (const Case& c : cases) {
        const size_t before = console->Lines().size();
        console->SetPromptText(c.typed);
        console->OnEnter();
        const std::vector<std::string> shown = Texts(*console, before);
        ASSERT_FALSE(shown.empty()) << c.typed;
        EXPECT_EQ(shown.front(), "> " + std::string(c.typed)) << c.typed;
        // An accepted "gold" prints nothing of its own here, because the test handler only
        // records. Its echo is then both the first and the last new line, and so the last line
        // differs from the invalid keyword text.
        EXPECT_EQ(shown.back() == Console::kInvalidKeyword, !c.isCommand) << c.typed;
        EXPECT_EQ(console->PromptText(), "") << c.typed;
        // Refused lines and even the empty line are kept in the history, so the up key can bring
        // back a mistyped command for correction.
        EXPECT_EQ(console->SavedLines().back(), c.typed) << "typed lines join the history";
    }
    // Blue alone tells the two colours apart: the echo has 1.0 there, while the default yellow has
    // 4/255. The first line in the log is the echo of the first case, the empty line.
    EXPECT_EQ(console->Lines().front().color.b, 1.0f) << "typed lines are white";
    EXPECT_EQ(ran.size(), 1u) << "only the one command ran";
    // Syntax-only checks run no handler.
    EXPECT_TRUE(console->CheckLine("gold 5", true));
    EXPECT_EQ(ran.size(), 1u);
}

// The rows were given in the order gold, spawn, killall, say, tiny, so "spawn" coming after "say"
// below shows that the list is sorted and not printed in dictionary order.
TEST_F(DebugConsoleTest, HelpListsTheEnabledCommandsSortedAndJumpsBackToItsTop)
{
    console->AddLine("earlier");
    console->AddLine("lines");
    // Taken after two lines have been added, so it is 2, the index that the help header is going
    // to get. Starting above zero is what makes the jump to the top of the help visible in the
    // position checked below.
    const int start = console->IndexLine();
    ASSERT_TRUE(console->CheckLine("help", false));
    const std::vector<std::string> expected = {
        std::string(Console::kHelpHeader),
        "gold [on/off] [#] / add [#] / remove [#]",
        "killall onscreen / instage",
        "say [name]",
        "spawn [name] / enemy [name] / object [name]",
        "tiny",
        "",
        "ASSIGN KEY COMMANDS:",
        "key [#]",
        "key [#] [command]",
        "key [#] reset",
    };
    EXPECT_EQ(Texts(*console, static_cast<size_t>(start)), expected) << "\"secret\" is disabled";
    EXPECT_EQ(console->ContentPosition().x, 12.0f);
    // With start at 2 this is 2 * 16 + 58 = 90. The two earlier lines and eleven help lines make
    // thirteen, so following the newest line as plain output does would have left the content at
    // 12 * 16 = 192, with the top of the help scrolled away.
    EXPECT_EQ(console->ContentPosition().y, static_cast<float>(start) * 16.0f + 58.0f);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(console->CheckLine("secret 4", false)) << "a disabled command still runs";
    EXPECT_EQ(ran.size(), 1u);
}

// "help" as the second and last word asks for the usage, although "spawn" has an unnamed name
// parameter that could have taken it. As soon as another word follows, that parameter does take
// it: "spawn help now" runs with the name "help", and "now" matches nothing.
TEST_F(DebugConsoleTest, CommandHelpPrintsItsUsageAndRunsNothing)
{
    const size_t before = console->Lines().size();
    ASSERT_TRUE(console->CheckLine("spawn help", false));
    EXPECT_EQ(Texts(*console, before), (std::vector<std::string>{"Usage:", "spawn [name] / enemy [name] / object [name]"}));
    EXPECT_TRUE(ran.empty());
    // With a third word "help" is an ordinary word.
    EXPECT_TRUE(console->CheckLine("spawn help now", false));
    EXPECT_EQ(ran, (std::vector<std::string>{"spawn []:help"}));
}

// The length is tested after a piece has been added, not before. "boss kill / nextphase /
// blackzirove / genie" is 43 columns, so "genie_alt" still joins the line and makes it 55; only
// then does a new line start. The separator belongs to the piece that follows it, which is why the
// second line begins with " / more".
TEST_F(DebugConsoleTest, UsageLinesWrapPastFiftyColumns)
{
    PARAMETER_INFO toggle = Named("airdig");
    toggle.canBeToggled = true;
    toggle.hasParameter = true;   // a toggle shows "(toggle)", not its value
    struct Case {
        KEYWORD_INFO row;
        std::vector<std::string> lines;
    };
    // A separator goes in front of a named parameter unless it is the first one. An unnamed
    // parameter gets just a space wherever it stands, as "relic first [name]" shows.
    const std::vector<Case> cases = {
        {Row("cogs", {Unnamed(true, true)}), {"cogs [on/off] [#]"}},
        {Row("player", {toggle}), {"player airdig (toggle)"}},
        {Row("relic", {Named("first"), Unnamed(false)}), {"relic first [name]"}},
        {Row("boss", {Named("kill"), Named("nextphase"), Named("blackzirove"), Named("genie"), Named("genie_alt"), Named("more")}),
         {"boss kill / nextphase / blackzirove / genie / genie_alt", " / more"}},
        // A line ending past the limit on the last piece leaves an empty line after it.
        {Row("world", {Named("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")}),
         {"world aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ""}},
    };
    // The usage is built from the row alone, so these rows need neither a handler nor a place in
    // the console's dictionary.
    for (const Case& c : cases) EXPECT_EQ(Console::GenerateHelpForCommand(c.row), c.lines) << c.row.keyword;
}

// Spaces before column 60 do not break a line. In the fourth case the x's fill columns 0 to 59 and
// "ab" takes 60 and 61, so the space at 62 is the break, and it is dropped. In the fifth the space
// after "short" is too early, and the one at column 66 is used.
TEST_F(DebugConsoleTest, InfoTextBreaksAtBackslashNAndAtTheFirstSpaceFromColumnSixty)
{
    const std::string sixty(60, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The doubled backslash in the source stands for two characters, a backslash and the letter n,
    // and not for a line feed. One at the end of the text adds no empty last line, but two in a
    // row give an empty line between them, and empty text gives no lines at all.
    const std::vector<Case> cases = {
        {"", {}},
        {"Sets the gold.", {"Sets the gold."}},
        {"One\\nTwo\\n", {"One", "Two"}},
        {sixty + "ab cd ef", {sixty + "ab", "cd ef"}},
        {"short " + sixty + " tail", {"short " + sixty, "tail"}},
        {"a\\n\\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Console::CutInfoText(c.text), c.lines) << c.text;
}

// The steps share one console and one save, so each starts from what the one before left and their
// order matters: the fourth shows the binding made by the third, the fifth replaces it without a
// reset, and the last finds it gone.
TEST_F(DebugConsoleTest, KeyLinesBindShowAndResetWithTheirMessages)
{
    struct Step {
        const char* line;
        const char* printed;
        const char* saved;   // the save's "key3" afterwards; nullptr: not there
    };
    // A line that is no command is refused at binding time and leaves the save without an entry.
    // That is the second step, where the complaint names the key and nothing is stored.
    const Step steps[] = {
        {"key 3", "No command assigned to key 3", nullptr},
        {"key 3 nonsense 4", "Key 3 couldn't assign command: Invalid Command", nullptr},
        {"key 3 gold add 5", "Key 3 assigned to 'gold add 5' saved", "gold add 5"},
        {"key 3", "Key 3 assigned to 'gold add 5'", "gold add 5"},
        {"key 3 tiny", "Key 3 assigned to 'tiny' saved", "tiny"},
        {"key 3 reset", "Removed command for key 3", nullptr},
        {"key 3", "No command assigned to key 3", nullptr},
    };
    for (const Step& s : steps) {
        const size_t before = console->Lines().size();
        ASSERT_TRUE(console->CheckLine(s.line, false)) << s.line;
        ASSERT_FALSE(Texts(*console, before).empty()) << s.line;
        EXPECT_EQ(Texts(*console, before).back(), s.printed) << s.line;
        // A reset has to remove the entry from the save, not merely empty its text, since an entry
        // with empty text would still be found by HasKey.
        EXPECT_EQ(SaveManager::HasKey("key3"), s.saved != nullptr) << s.line;
        if (s.saved) {
            EXPECT_EQ(SaveManager::GetString("key3"), s.saved) << s.line;
        }
    }
    EXPECT_TRUE(ran.empty()) << "binding checks the line, it does not run it";
    // The full round: the line binds key 7, and DoKeyCommandLine then takes only the digit and
    // runs what is stored under it. One entry in "ran" shows that binding ran nothing and that the
    // unbound 8 ran nothing either.
    console->CheckLine("key 7 gold 9", false);
    console->DoKeyCommandLine("7");
    console->DoKeyCommandLine("8");   // unbound: nothing
    EXPECT_EQ(ran, (std::vector<std::string>{"gold []=9"}));
}

TEST_F(DebugConsoleTest, OnlyDigitBindingsAreReadBackFromTheSave)
{
    // Writing to the save after the console has been built works only because the bindings are
    // read at their first use. If the console read them when it was created, these three entries
    // would come too late.
    SaveManager::SetString("key3", "tiny");
    SaveManager::SetString("keya", "gold 1");
    SaveManager::SetString("key9", "gold 2");
    EXPECT_FALSE(console->HasDeserializedKeys()) << "read on first use, never before";
    // "a" is used to trigger the first read because it can run nothing: "keya" is in the save but
    // is not taken over, since "a" is no digit. "ran" therefore stays empty for the check at the
    // end.
    console->DoKeyCommandLine("a");
    EXPECT_TRUE(console->HasDeserializedKeys());
    // The whole map is compared, so a "keya" that slipped in would fail here even though nothing
    // ever ran it.
    EXPECT_EQ(console->KeyCommands(), (std::map<std::string, std::string>{{"3", "tiny"}, {"9", "gold 2"}}));
    console->DoKeyCommandLine("3");
    console->DoKeyCommandLine("9");
    EXPECT_EQ(ran, (std::vector<std::string>{"tiny ", "gold []=2"}));
}

TEST_F(DebugConsoleTest, TheLogGrowsALineAtATimeAndScrollsTheNewestIntoView)
{
    for (int i = 0; i < 40; ++i) console->AddLine("line " + std::to_string(i));
    EXPECT_EQ(console->Lines().size(), 40u) << "no line is ever dropped";
    EXPECT_EQ(console->IndexLine(), 40);
    // The position grows by 16 for each line from a start of 101, so forty lines give 101 + 640 =
    // 741.
    EXPECT_EQ(console->CurrentLinePos(), 101.0f + 40.0f * 16.0f);
    // The content follows the index of the newest line, which is 39 after forty lines, so it
    // stands at 624 and not at 640.
    EXPECT_EQ(console->ContentPosition().y, 39.0f * 16.0f);
    const engine::Color yellow = console->Lines().back().color;
    EXPECT_EQ(yellow.r, 1.0f);
    // The default colour is 255, 235, 4 scaled to the range 0 to 1. Green and blue are no exact
    // fractions, hence the small tolerance, while red is exactly 1.
    EXPECT_NEAR(yellow.g, 235.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(yellow.b, 4.0f / 255.0f, 1e-6f);
}

TEST_F(DebugConsoleTest, EveryLineIsLoggedWithThePrefix)
{
    // The capture has to exist before the line is typed. Both the typed line and the console's
    // answer must reach the log, each with the prefix.
    engine::LogCapture log;
    console->TypeLine("nonsense");
    EXPECT_TRUE(log.Contains("console: nonsense"));
    EXPECT_TRUE(log.Contains("console: Invalid Keyword"));
}

// The cursor is an index into the saved lines, and the value equal to their number, 3 here, means
// the empty prompt below the newest entry. Going up from 0 stays on the oldest line and going down
// from 3 stays empty, so neither end wraps around.
TEST_F(DebugConsoleTest, HistoryWalksUpAndDownAndEmptiesPastTheEnd)
{
    for (const char* line : {"gold 1", "tiny", "spawn rat"}) console->TypeLine(line);
    EXPECT_EQ(console->IndexSavedLine(), 3);
    struct Step {
        bool up;
        const char* prompt;
        int cursor;
    };
    const Step steps[] = {{true, "spawn rat", 2}, {true, "tiny", 1}, {true, "gold 1", 0}, {true, "gold 1", 0},
                          {false, "tiny", 1},     {false, "spawn rat", 2}, {false, "", 3}, {false, "", 3}};
    for (const Step& s : steps) {
        s.up ? console->HistoryUp() : console->HistoryDown();
        EXPECT_EQ(console->PromptText(), s.prompt);
        EXPECT_EQ(console->IndexSavedLine(), s.cursor);
    }
}

// The filter gets the whole text of the prompt at each change, not one key, so the unwanted
// characters must go wherever they stand: at the end in "Gold 5`", on both sides of the word in
// "~SPAWN~ Rat".
TEST_F(DebugConsoleTest, TheInputFilterDropsTheOpeningKeysAndLowerCases)
{
    struct Case {
        std::string typed;
        std::string kept;
    };
    // The micro sign is two bytes in UTF-8, C2 and B5, and both must disappear or half a character
    // would stay behind. The literal is split before "b" because b is a hexadecimal digit and
    // would otherwise be read as part of the escape. The last case holds the escape character, 1B.
    const std::vector<Case> cases = {
        {"`", ""}, {"Gold 5`", "gold 5"}, {"~SPAWN~ Rat", "spawn rat"}, {"a\xC2\xB5" "b", "ab"}, {"x\x1By", "xy"},
    };
    for (const Case& c : cases) {
        console->OnValueChanged(c.typed);
        EXPECT_EQ(console->PromptText(), c.kept) << c.typed;
    }
}

// The second dictionary is neither merged nor swapped in: its row stays unknown and the first set
// still answers.
TEST_F(DebugConsoleTest, TheDictionaryIsFilledOnce)
{
    console->SetDictionary({Row("other", {})});
    EXPECT_FALSE(console->CheckLine("other", false));
    EXPECT_TRUE(console->CheckLine("tiny", false));
}

// The keyword table as data.
class ConsoleKeywordTableTest : public engine::test::WorldTest {};

// Guards the data file itself: a warning while loading fails the test just as an error does. Lower
// case matters because the prompt's filter lowers what is typed, so a keyword with a capital would
// not equal it.
TEST_F(ConsoleKeywordTableTest, TheShippedTableLoadsCleanlyInLowerCase)
{
    engine::LogCapture log;
    std::vector<KEYWORD_INFO> rows = ConsoleKeywordTable::LoadShipped();
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    ASSERT_FALSE(rows.empty());
    for (const KEYWORD_INFO& row : rows) {
        EXPECT_FALSE(row.handler.empty()) << row.keyword;
        // The cast is needed because isupper is undefined for a negative value, and a plain char
        // may be negative for bytes above 127.
        for (char c : row.keyword) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << row.keyword;
    }
    for (const char* fixed : {"banked", "criticalsettings", "resetcriticalsettings"}) {
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const KEYWORD_INFO& r) { return r.keyword == fixed; })) << fixed;
    }
}

// Of the four rows two survive. "Tiny" is reported for its capital but kept, the row without a
// keyword is dropped, and of the two "gold" rows the first wins. Row numbers in the messages count
// from 0, so the third row is "row 2".
TEST_F(ConsoleKeywordTableTest, BadRowsAreLoggedAndHandlersBindByName)
{
    engine::LogCapture log;
    std::vector<KEYWORD_INFO> rows = ConsoleKeywordTable::Parse(R"({"keywords": [
        {"keyword": "gold", "handler": "SetGold", "parameters": [{"param": "", "hasParameter": true, "parameterIsNumber": true}]},
        {"keyword": "Tiny", "handler": "TinyDelvar"},
        {"handler": "Nothing"},
        {"keyword": "gold", "handler": "Again"}]})",
                                                                 "test table");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"Tiny\" has upper case"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "row 2: no keyword"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"gold\" is there twice"));
    // The first "gold" is the one with parameters, so finding its number parameter shows that the
    // later duplicate did not replace it.
    EXPECT_TRUE(rows[0].parameters.at(0).parameterIsNumber);

    int calls = 0;
    ConsoleKeywordTable::RegisterHandler("SetGold", [&calls](const std::vector<Console::PARAMETER_PAIR>&) { ++calls; });
    // The return value counts the rows that found their handler, so it is 1 of 2. A handler name
    // that nobody registered leaves its row without a listener and does not stop the others.
    EXPECT_EQ(ConsoleKeywordTable::BindHandlers(rows), 1) << "TinyDelvar is not registered";
    // Emptying the registry before the event is invoked shows that a bound row keeps its own
    // listener and does not look the name up again when it runs.
    ConsoleKeywordTable::ClearHandlersForTests();
    rows[0].keywordEvent.Invoke({});
    EXPECT_EQ(calls, 1);

    // Drops the messages of the first table, so that the next check can only match what the broken
    // one logs. Text that is not JSON gives an empty table, and the message carries the name
    // passed in by the caller.
    log.Clear();
    EXPECT_TRUE(ConsoleKeywordTable::Parse("{not json", "broken table").empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'broken table': not valid JSON"));
}

// The template: live in a developer run, inert in a release run.
class ConsoleTemplateTest : public savetest::SaveTest {
protected:
    // All three are static and would carry over into the next test, which might then find itself
    // in a developer run with the console already open. Instance would also be left pointing at a
    // component of this test's world.
    ~ConsoleTemplateTest() override
    {
        GameSessionController::DeveloperMode = false;
        GameSessionController::DebugConsoleOpen = false;
        Console::Instance = nullptr;
    }
};

TEST_F(ConsoleTemplateTest, ADeveloperRunMakesOneLiveConsoleAndAReleaseRunAnInertOne)
{
    GameSessionController::DeveloperMode = true;
    DevtoolsInstall::InstallLinks();
    ASSERT_TRUE(engine::Templates::Has(DebugConsole::ConsoleCanvas::kTemplateName));
    Console* console = DebugConsole::ConsoleCanvas::EnsureConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(Console::IsShown()) << "hidden until opened";
    EXPECT_EQ(DebugConsole::ConsoleCanvas::EnsureConsole(), console) << "one console for the program run";
    // A second canvas (a later scene's creator) removes itself.
    engine::Templates::TryInstantiate(DebugConsole::ConsoleCanvas::kTemplateName);
    // The surplus canvas needs a frame to take itself away, so the count is taken only after one
    // has run. The first console must still be the published one afterwards.
    RunFrame(0.02);
    EXPECT_EQ(Console::Instance, console);
    EXPECT_EQ(world.FindComponents<DebugConsole::ConsoleCanvas>(true).size(), 1u);
    // Opening follows the session's flag; the rows came from the shipped table.
    GameSessionController::OpenDebugConsole(true);
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_TRUE(Console::IsShown());
    ASSERT_FALSE(console->Lines().empty());
    EXPECT_EQ(Texts(*console).front(), Console::kWelcome);
    console->TypeLine("help");
    // The fixture's six-row dictionary gives eleven lines of help, so more than thirty shows that
    // the larger shipped table is the one in use.
    EXPECT_GT(console->Lines().size(), 30u);
    // The same call with the same argument now closes the console: asking to open it while it is
    // open works as a toggle.
    GameSessionController::OpenDebugConsole(true);
    RunFrame(0.02);
    EXPECT_FALSE(Console::IsShown());

    // A release run: the same name makes the inert stand-in and no console.
    for (DebugConsole::ConsoleCanvas* canvas : world.FindComponents<DebugConsole::ConsoleCanvas>(true)) engine::Destroy(&canvas->GetObject());
    // The canvases marked for destruction are given a frame to go, and Instance is then cleared by
    // hand, so that the release half cannot be handed the developer run's console.
    RunFrame(0.02);
    Console::Instance = nullptr;
    GameSessionController::DeveloperMode = false;
    EXPECT_EQ(DebugConsole::ConsoleCanvas::EnsureConsole(), nullptr);
    EXPECT_TRUE(InertSingleton::Exists(DebugConsole::ConsoleCanvas::kTemplateName));
    GameSessionController::OpenDebugConsole(true);
    EXPECT_FALSE(GameSessionController::DebugConsoleOpen) << "a release run never opens it";
}

TEST_F(ConsoleTemplateTest, BackquoteOpensAndClosesItAndANumberKeyRunsItsLineWhileHidden)
{
    SaveManager::Initialize();
    engine::InputConfig config;
    // Key events come from PressKey and ReleaseKey alone, so what happens on the machine's real
    // keyboard does not reach the test.
    config.listenToSdl = false;
    engine::InputSystem& input = world.AddSystem<engine::InputSystem>(config);
    int tinyRuns = 0;
    GameSessionController::DeveloperMode = true;
    DevtoolsInstall::InstallLinks();
    // In place of the real command, which needs a hero.
    ConsoleKeywordTable::RegisterHandler("TinyDelvar", [&tinyRuns](const std::vector<Console::PARAMETER_PAIR>&) { ++tinyRuns; });
    // The handler must be registered by now, because the rows are bound while the console is being
    // made. The registry can be emptied straight afterwards, since the bound row keeps its
    // listener; doing so also keeps a handler that refers to the local tinyRuns from staying
    // behind after the test.
    Console* console = DebugConsole::ConsoleCanvas::EnsureConsole();
    ConsoleKeywordTable::ClearHandlersForTests();
    ASSERT_NE(console, nullptr);
    // One frame sees the key go down and a second sees it released. Without the release, the next
    // tap of the same key would not be a new press, and the repeated ALPHA4 below depends on that.
    const auto tap = [&](engine::KeyCode key) {
        input.PressKey(key);
        RunFrame(0.02);
        input.ReleaseKey(key);
        RunFrame(0.02);
    };
    tap(engine::KeyCode::BACK_QUOTE);
    EXPECT_TRUE(Console::IsShown());
    EXPECT_TRUE(GameSessionController::DebugConsoleOpen);
    console->TypeLine("key 4 tiny");
    EXPECT_EQ(SaveManager::GetString("key4"), "tiny");
    // The binding exists at this point, so a count that stays at 0 is due to the console being
    // shown and not to an unbound key. The same tap after closing does run the line.
    tap(engine::KeyCode::ALPHA4);
    EXPECT_EQ(tinyRuns, 0) << "typing a digit into the shown console runs nothing";
    tap(engine::KeyCode::BACK_QUOTE);
    EXPECT_FALSE(Console::IsShown());
    EXPECT_FALSE(GameSessionController::DebugConsoleOpen);
    tap(engine::KeyCode::ALPHA4);
    tap(engine::KeyCode::ALPHA5);   // unbound
    EXPECT_EQ(tinyRuns, 1);
    // Taken after the first hidden run, so the comparison below covers exactly one further run of
    // the bound line.
    const size_t shown = console->Lines().size();
    tap(engine::KeyCode::ALPHA4);
    EXPECT_EQ(tinyRuns, 2);
    EXPECT_EQ(console->Lines().size(), shown) << "a bound line runs without an echo";
}

} // namespace
