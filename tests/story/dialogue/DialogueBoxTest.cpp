/*
 * Drives a real DialogueBox frame by frame, with scripted presses as its input, and checks what it
 * shows, which events it raises and when it closes. The fixture builds the box on a canvas, adds
 * test terms to the localization table and listens to the box's static events. A test opens a
 * dialogue from a first term or from ready-made lines, runs frames until the line is typed and its
 * prompt shows, and then gives a press that lasts one frame. The genie test goes through
 * GenieLinks instead, the way the genie's own code reaches the box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/text/TypeWriterText.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLinks.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/dialogue/DialogueInstall.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
using NAV = CharacterDialogue::NAV_INFO;
using ID = CharacterCatalogue::CHARACTER_ID;
using LINE = CharacterDialogue::LINE;

constexpr double kFrameSeconds = 1.0 / 60.0;
// Vurezuvar's name colour in the shipped character table.
constexpr std::string_view kVurezuvarName = "<color=#858ef2>Vurezuvar<color=#FFFFFF>";

// "Speaker" stands beside the languages as one more column and holds a speaker ID, not a text.
// NOBODY_AT_ALL has neither a speaker term here nor a known character, which the unknown speaker
// case relies on.
constexpr const char* kBoxTestTerms = R"({"version": 1, "terms": [
 {"term": "Dialogues/BOXTEST_A_LINE_1", "values": {"English": "First words.", "Japanese": "最初の言葉。", "Arabic": "الكلمات الأولى.", "Speaker": "VUREZUVAR"}},
 {"term": "Dialogues/BOXTEST_A_LINE_2", "values": {"English": "Same speaker again.", "Speaker": "VUREZUVAR"}},
 {"term": "Dialogues/BOXTEST_A_LINE_3", "values": {"English": "Now the hero.", "Speaker": "DELVAR"}},
 {"term": "Dialogues/BOXTEST_B_LINE_1", "values": {"English": "Who speaks?", "Speaker": "NOBODY_AT_ALL"}},
 {"term": "Dialogues/BOXTEST_LONG_LINE_1", "values": {"English": "<w>These words go on and on and on, far past what one page of the box can hold, so that the box has to cut them into pages at a space, and they keep waving on the page after the cut as well as before it, which is the point of this line, and a few words more to fill a fifth line.</w>", "Speaker": "VUREZUVAR"}},
 {"term": "Dialogues/BOXTEST_LONG_LINE_2", "values": {"English": "After the pages.", "Speaker": "VUREZUVAR"}},
 {"term": "Speakers/VUREZUVAR", "values": {"English": "Vurezuvar", "Japanese": "ヴレズヴァー", "Arabic": "فوريزوفار"}},
 {"term": "Speakers/DELVAR", "values": {"English": "Delvar"}}
]})";

class DialogueBoxTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The reload comes before the test terms are added, so a test starts from the loaded table
        // and not from what an earlier one left in it.
        engine::Localization::Reload();
        engine::Localization::Table().LoadText(kBoxTestTerms, "dialogue_box_test.json");
        // The catalogue is a shared instance: it is cleared and loaded from the data folder, so
        // the name colours expected below are those of the real character table.
        CharacterCatalogue::ClearInstance();
        CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath)->Initialise();
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Box = &DialogueBox::Build(root);
        // Hands out the stored presses once and empties them, so a press counts for one read. A
        // key held down is played by passing the same press to Frame again and again.
        m_Box->m_InputSource = [this] {
            const DialogueBox::Presses p = m_Presses;
            m_Presses = {};
            return p;
        };
        // With keys a plain line shows its prompt. The touch test puts its own source here before
        // it opens a dialogue.
        m_Box->m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
        m_StartToken = DialogueBox::OnStartLineEvent().Add([this](const std::string& text) { m_Started.push_back(text); });
        m_SpeakerToken = DialogueBox::OnChangeSpeakerEvent().Add([this](ID id) { m_Speakers.push_back(id); });
        RunFrame(kFrameSeconds);
    }
    void TearDown() override
    {
        // The events are static and outlive the fixture, while the listeners capture it, so they
        // have to be removed here.
        DialogueBox::OnStartLineEvent().Remove(m_StartToken);
        DialogueBox::OnChangeSpeakerEvent().Remove(m_SpeakerToken);
        CharacterCatalogue::ClearInstance();
        // The language is global too, and the name test ends with Arabic set.
        engine::Localization::SetCurrentLanguage("English");
        engine::Localization::Reload();
    }

    void OpenRun(std::string_view firstLine, std::function<void()> onClose = {})
    {
        CharacterDialogue d("BoxTest");
        // Setting just the first line ID leaves m_Lines empty; the box fills it with the run of
        // terms that starts there.
        d.m_FirstLineID = std::string(firstLine);
        m_Box->SetDialogue(d);
        // The first argument, false, lets the box close itself after the last line. With true it
        // stays open until the caller closes it.
        m_Box->Open(false, std::move(onClose));
    }
    void OpenLines(const CharacterDialogue& d, std::function<void()> onClose = {})
    {
        m_Box->SetDialogue(d);
        m_Box->Open(false, std::move(onClose));
    }
    void Frame(DialogueBox::Presses presses = {})
    {
        m_Presses = presses;
        RunFrame(kFrameSeconds);
    }
    // Frames until the current line is typed and its prompt shows.
    void TypeOut()
    {
        // At a sixtieth of a second per frame, 600 frames are ten seconds. The limit turns a line
        // that does not finish typing into a failed assertion instead of an endless loop.
        for (int i = 0; i < 600 && !m_Box->m_NavDisplayed; ++i) Frame();
        ASSERT_TRUE(m_Box->m_NavDisplayed);
    }
    void Answer(DialogueBox::Presses presses)
    {
        // The line is typed out first because a select during typing hurries the text instead of
        // answering it.
        TypeOut();
        Frame(presses);
    }
    std::string Shown() const { return m_Box->GetCurrentText(); }

    DialogueBox* m_Box = nullptr;
    DialogueBox::Presses m_Presses;
    std::vector<std::string> m_Started;
    std::vector<ID> m_Speakers;
    engine::EventToken m_StartToken = 0;
    engine::EventToken m_SpeakerToken = 0;
};

const DialogueBox::Presses kSelect{.select = true};
const DialogueBox::Presses kBack{.back = true};
const DialogueBox::Presses kSkip{.skip = true};

// A text's <sprite index=1> is the gem and index 7 the gem of raised prices: without pictures in the
// box's table the tag left a blank gap in the fetcher's offer.
TEST_F(DialogueBoxTest, TheBoxDrawsTheGemIconsTextsName)
{
    const engine::TextLabel* label = m_Box->m_TMP_dialogue_keynav.Get();
    ASSERT_NE(label, nullptr);
    const auto& icons = label->SpriteTable();
    // Index 7 is read below, so the table needs at least eight entries before it may be touched.
    ASSERT_GE(icons.size(), 8u);
    EXPECT_TRUE(icons[1]);
    EXPECT_TRUE(icons[7]);
    EXPECT_NE(icons[1], icons[7]);
}

TEST_F(DialogueBoxTest, ATermRunPlaysLineByLineWithSpeakersAndNames)
{
    int closes = 0;
    engine::LogCapture log;
    OpenRun("BOXTEST_A_LINE_1", [&] { ++closes; });
    // The run ends after three lines because the next term in the table has another ID.
    ASSERT_EQ(m_Box->CurrentDialogue().m_Lines.size(), 3u);
    // The name shows on the first line and again where the speaker changes.
    const std::string expected[] = {std::string(kVurezuvarName) + ": First words.", "Same speaker again.",
                                    "<color=#f28585>Delvar<color=#FFFFFF>: Now the hero."};
    for (const std::string& line : expected) {
        TypeOut();
        EXPECT_EQ(Shown(), line);
        // The first two selects move on to the next line; the third finds no line left and closes
        // the box, which calls onClose once.
        Frame(kSelect);
    }
    EXPECT_FALSE(m_Box->IsActive());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(m_Started, (std::vector<std::string>{"Dialogues/BOXTEST_A_LINE_1", "Dialogues/BOXTEST_A_LINE_2", "Dialogues/BOXTEST_A_LINE_3"}));
    // Two entries for three lines: the event is raised when the speaker changes, and the second
    // line keeps Vurezuvar.
    EXPECT_EQ(m_Speakers, (std::vector<ID>{ID::VUREZUVAR, ID::DELVAR}));
    int lineLogs = 0;
    // rfind with position 0 matches at the start of the text alone, so this counts log lines that
    // begin with the prefix.
    for (const engine::LogLine& l : log.Lines()) lineLogs += l.text.rfind("dialogue line: BOXTEST_A_LINE_", 0) == 0;
    EXPECT_EQ(lineLogs, 3);
}

TEST_F(DialogueBoxTest, NamesFollowTheLanguageAndHideName)
{
    struct Case {
        const char* language;
        bool hideName;
        std::string shown;
        bool rightToLeft;
    };
    // Language decides how name and text are joined: English and Arabic put a colon after the
    // name, Japanese a space. With the name hidden, the colon goes too.
    const Case cases[] = {
        {"English", false, std::string(kVurezuvarName) + ": First words.", false},
        {"English", true, "First words.", false},
        {"Japanese", false, "<color=#858ef2>ヴレズヴァー<color=#FFFFFF> 最初の言葉。", false},
        {"Arabic", false, "<color=#858ef2>فوريزوفار<color=#FFFFFF>: الكلمات الأولى.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(engine::Localization::SetCurrentLanguage(c.language));
        CharacterDialogue d("Names");
        LINE line("BOXTEST_A_LINE_1", ID::VUREZUVAR, c.hideName);
        d.m_Lines.push_back(line);
        OpenLines(d);
        TypeOut();
        // The cases hold the text in reading order, so the expectation goes through FixRightToLeft
        // before it is compared with the text the box laid out.
        EXPECT_EQ(Shown(), engine::Localization::FixRightToLeft(c.shown));
        EXPECT_EQ(m_Box->m_TMP_dialogue_keynav->IsRightToLeft(), c.rightToLeft);
        EXPECT_EQ(m_Box->m_TMP_dialogue_keynav->GetHorizontalAlignment(),
                  c.rightToLeft ? engine::HorizontalAlignment::RIGHT : engine::HorizontalAlignment::LEFT);
        m_Box->Close();
        // Ten frames, a sixth of a second, pass between a close and the next opening, so the next
        // case does not start in the middle of this one's closing.
        for (int i = 0; i < 10; ++i) Frame();
    }
}

TEST_F(DialogueBoxTest, ALongLineBecomesPagesThatRaiseNothingAndKeepTheirWave)
{
    int overflows = 0;
    CharacterDialogue d("Long");
    d.m_FirstLineID = "BOXTEST_LONG_LINE_1";
    m_Box->SetDialogue(d);
    // The last argument is called when a line is too long and is cut into pages. It runs once
    // here, for the single cut.
    m_Box->Open(false, {}, true, true, [&] { ++overflows; });
    TypeOut();
    const auto& lines = m_Box->CurrentDialogue().m_Lines;
    // Five rendered lines with the name: a page of three and one of two.
    const std::string whole = std::string(kVurezuvarName) + ": " + engine::Localization::Translate("Dialogues/BOXTEST_LONG_LINE_1");
    ASSERT_EQ(DialogueBox::GetLineCount(*m_Box->m_TMP_dialogue_keynav, whole), 5);
    // Two terms make three lines: the first page, the page inserted after it, and
    // BOXTEST_LONG_LINE_2 pushed from index 1 to index 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(overflows, 1);
    const LINE& page = lines[1];
    EXPECT_TRUE(page.isOverflowLine);
    // An inserted page refers back to the line it was cut from, here the one at index 0.
    EXPECT_EQ(page.OriginalIndex, 0);
    EXPECT_EQ(page.navInfo, NAV::OK);
    EXPECT_EQ(page.speakerID, "VUREZUVAR");
    // The wave goes on over the cut: the rest opens it again.
    EXPECT_EQ(page.text.rfind("<w>", 0), 0u) << page.text;
    EXPECT_NE(page.text.find("</w>"), std::string::npos);
    Frame(kSelect);
    TypeOut();
    // The second page shows no name and raises no notice.
    EXPECT_EQ(Shown().find("Vurezuvar"), std::string::npos);
    // Still the one notice from opening the dialogue: turning to an inserted page is not the start
    // of a new line.
    EXPECT_EQ(m_Started.size(), 1u);
    EXPECT_LE(DialogueBox::GetLineCount(*m_Box->m_TMP_dialogue_keynav, Shown()), DialogueBox::kMaxLines);
    while (m_Box->CurrentDialogue().m_Lines[static_cast<size_t>(m_Box->IndexLine())].isOverflowLine) Answer(kSelect);
    EXPECT_EQ(m_Started.back(), "Dialogues/BOXTEST_LONG_LINE_2");
}

TEST_F(DialogueBoxTest, SelectWaitsThreeFramesThenHurriesAndTheNextFourFramesDoNotAnswer)
{
    OpenRun("BOXTEST_A_LINE_1");
    // Frame 1 to 3 of typing: ignored.
    for (int i = 0; i < 3; ++i) Frame(kSelect);
    EXPECT_FALSE(m_Box->m_TypeWriter->FastForward);
    // The fourth frame of typing is the first in which a select counts.
    Frame(kSelect);
    EXPECT_TRUE(m_Box->m_TypeWriter->FastForward);
    // The press that starts the hurry also fills the buffer. Until that has run down to 0 a select
    // answers nothing, which keeps one long press from both finishing the text and skipping past
    // it.
    EXPECT_EQ(m_Box->m_FastForwardBuffer, DialogueBox::kFastForwardBufferFrames);
    // Held down over the next frames, the press answers nothing until the buffer runs out.
    for (int i = 0; i < DialogueBox::kFastForwardBufferFrames - 1; ++i) {
        Frame(kSelect);
        EXPECT_EQ(m_Box->IndexLine(), 0);
    }
    // With the key released, a full buffer's worth of frames lets the buffer reach 0 and the
    // hurried text finish.
    for (int i = 0; i < DialogueBox::kFastForwardBufferFrames; ++i) Frame();
    ASSERT_TRUE(m_Box->m_NavDisplayed);
    EXPECT_EQ(m_Box->m_FastForwardBuffer, 0);
    Frame(kSelect);
    EXPECT_EQ(m_Box->IndexLine(), 1);
}

TEST_F(DialogueBoxTest, AnswersAndChoiceEvents)
{
    struct Case {
        const char* name;
        NAV navInfo;
        bool withEvent;
        DialogueBox::Presses press;
        bool stillOpen;
        // The line the box is on after the press. A box that closed keeps the index it had, so the
        // first case expects 0.
        int expectedIndex;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"BACK without an event closes", NAV::OK_BACK, false, kBack, false, 0, {}},
        {"BACK with an event hears no and goes on", NAV::OK_BACK, true, kBack, true, 1, {"0 no"}},
        {"OK on a choice hears yes", NAV::OK_BACK, true, kSelect, true, 1, {"0 yes"}},
        {"BACK on a plain OK line does nothing", NAV::OK, true, kBack, true, 0, {}},
        {"OK on a BACK-only line does nothing", NAV::BACK, true, kSelect, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> heard;
        CharacterDialogue d("Choice");
        // Writes down the index the box passed and the answer, for example "0 no" for BACK on the
        // first line.
        auto record = [&](CharacterDialogue&, int index, bool yes) { heard.push_back(std::to_string(index) + (yes ? " yes" : " no")); };
        // Both branches are wrapped in ChoiceCallback because a lambda and an empty callback share
        // no type of their own. The empty one means that the line has no event.
        d.m_Lines.emplace_back("BOXTEST_A_LINE_1", ID::VUREZUVAR, false, c.navInfo, false,
                               c.withEvent ? CharacterDialogue::ChoiceCallback(record) : CharacterDialogue::ChoiceCallback());
        // Gives the choice somewhere to go: with a single line, going on and closing would look
        // the same.
        d.m_Lines.emplace_back("BOXTEST_A_LINE_2", ID::VUREZUVAR);
        OpenLines(d);
        Answer(c.press);
        EXPECT_EQ(m_Box->IsActive(), c.stillOpen);
        EXPECT_EQ(m_Box->IndexLine(), c.expectedIndex);
        EXPECT_EQ(heard, c.heard);
        // In the first case the box is closed already; a second Close is ignored, so the same
        // clean-up serves all cases.
        m_Box->Close();
        for (int i = 0; i < 10; ++i) Frame();
    }
}

TEST_F(DialogueBoxTest, SkippingTellsEveryRemainingChoiceNoThenCloses)
{
    std::vector<std::string> heard;
    int closes = 0;
    CharacterDialogue d("Skip");
    for (int i = 0; i < 4; ++i) {
        const bool choice = i != 2;
        d.m_Lines.emplace_back("BOXTEST_A_LINE_1", ID::VUREZUVAR, false, choice ? NAV::OK_BACK : NAV::OK, false,
                               [&, i](CharacterDialogue&, int index, bool yes) {
                                   heard.push_back(std::to_string(i) + "@" + std::to_string(index) + (yes ? " yes" : " no"));
                               });
    }
    OpenLines(d, [&] { ++closes; });
    Answer(kSelect);   // line 0 answered yes
    Frame(kSkip);
    EXPECT_FALSE(m_Box->IsActive());
    EXPECT_EQ(closes, 1);
    // Lines 1 and 3 are choices from the current line on; each hears "no" with the index the box was on.
    EXPECT_EQ(heard, (std::vector<std::string>{"0@0 yes", "1@1 no", "3@1 no"}));

    // A box opened without skipping ignores the skip.
    OpenLines(d);
    m_Box->Close();
    for (int i = 0; i < 10; ++i) Frame();
    m_Box->SetDialogue(d);
    // The third argument, false, forbids skipping. It is true by default, as the skip of the
    // dialogue opened above shows.
    m_Box->Open(false, {}, false);
    Frame(kSkip);
    EXPECT_TRUE(m_Box->IsActive());
}

TEST_F(DialogueBoxTest, BadDialoguesAreLoggedAndCloseOrShowWhatTheyCan)
{
    {
        SCOPED_TRACE("empty dialogue");
        engine::LogCapture log;
        int closes = 0;
        OpenLines(CharacterDialogue("Empty"), [&] { ++closes; });
        // No frame has run since Open: an empty dialogue closes within the call, its object is
        // switched off and the caller still hears the close, so nobody is left waiting.
        EXPECT_FALSE(m_Box->IsActive());
        EXPECT_FALSE(m_Box->GetObject().ActiveSelf());
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(m_Started.empty());
        bool logged = false;
        // The box works on its own copy of the dialogue, whose name carries "(Clone)"; the message
        // therefore reads 'Empty(Clone)'.
        for (const engine::LogLine& l : log.Lines()) logged |= l.text.find("'Empty(Clone)' has no lines") != std::string::npos;
        EXPECT_TRUE(logged);
        for (int i = 0; i < 10; ++i) Frame();
    }
    {
        SCOPED_TRACE("unknown speaker");
        engine::LogCapture log;
        OpenRun("BOXTEST_B_LINE_1");
        TypeOut();
        // An unknown speaker costs the line its name but not its text, and the log names the ID
        // that was not found.
        EXPECT_EQ(Shown(), "Who speaks?");
        bool logged = false;
        for (const engine::LogLine& l : log.Lines()) logged |= l.text.find("'NOBODY_AT_ALL'") != std::string::npos;
        EXPECT_TRUE(logged);
        m_Box->Close();
        for (int i = 0; i < 10; ++i) Frame();
    }
    {
        SCOPED_TRACE("unknown first term");
        OpenRun("BOXTEST_MISSING_LINE_1");
        TypeOut();
        // A missing term is shown as the ID itself, so the dialogue can still be read past and
        // closed.
        EXPECT_EQ(Shown(), "BOXTEST_MISSING_LINE_1");
    }
}

TEST_F(DialogueBoxTest, TouchPlayersAdvancePlainLinesThroughTheFullScreenArea)
{
    PlayerInput::CONTROL_TYPE type = PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS;
    // The source reads a local by reference, so the test can change the controls while the
    // dialogue is open.
    m_Box->m_ControlTypeSource = [&] { return type; };
    CharacterDialogue d("Touch");
    d.m_Lines.emplace_back("BOXTEST_A_LINE_1", ID::VUREZUVAR);
    d.m_Lines.emplace_back("BOXTEST_A_LINE_2", ID::VUREZUVAR, false, NAV::OK_BACK);
    OpenLines(d);
    TypeOut();
    const engine::SceneObject& prompt = m_Box->m_NavInfo->GetObject();
    const engine::SceneObject& fullScreen = m_Box->m_NextFullScreenButton->GetObject();
    // On a touch screen a plain line has no prompt; a press anywhere on the full-screen area
    // advances it.
    EXPECT_FALSE(prompt.ActiveSelf());
    EXPECT_TRUE(fullScreen.ActiveSelf());
    // Keys plugged in: the canvas tells the box, which shows its prompt and drops the area.
    DialogueInstall::InstallLinks();
    type = PlayerInput::CONTROL_TYPE::KEYS;
    UICanvas::ControlsChanged().Invoke();
    EXPECT_TRUE(prompt.ActiveSelf());
    EXPECT_FALSE(fullScreen.ActiveSelf());
    // Back to touch before the press below, since the full-screen area is what raises next and it
    // is put away while keys are in use.
    type = PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS;
    UICanvas::ControlsChanged().Invoke();
    Frame(DialogueBox::Presses{.next = true});
    EXPECT_EQ(m_Box->IndexLine(), 1);
    // The new line is a choice but is still being typed, so its back button is not offered yet.
    EXPECT_FALSE(m_Box->m_NavBackTouchscreenButton->GetObject().ActiveSelf());
    // A choice shows its yes and no even on a touch screen.
    TypeOut();
    EXPECT_TRUE(prompt.ActiveSelf());
    EXPECT_FALSE(fullScreen.ActiveSelf());
    EXPECT_TRUE(m_Box->m_NavNextTouchscreenButton->GetObject().ActiveSelf());
    EXPECT_TRUE(m_Box->m_NavBackTouchscreenButton->GetObject().ActiveSelf());
    // This choice has no event, so refusing it closes the box, just as BACK does with keys.
    Frame(DialogueBox::Presses{.touchBack = true});
    EXPECT_FALSE(m_Box->IsActive());
}

// The health bar's poison and the combo cuirass ask the canvas's display whether the box is up.
TEST_F(DialogueBoxTest, TheCanvasDisplayAnswersWhetherTheBoxIsUp)
{
    // The display reaches the box through the installed links, so they have to be in place before
    // it is asked.
    DialogueInstall::InstallLinks();
    engine::SceneObject& canvasObject = world.CreateObject("Canvas game");
    const UICanvasHeroHud hud(canvasObject.AddComponent<UICanvas>());
    EXPECT_FALSE(hud.DialogueBoxActive());
    OpenRun("BOXTEST_A_LINE_1");
    EXPECT_TRUE(hud.DialogueBoxActive());
    m_Box->Close();
    // No frame runs after Close: the answer follows the box's open state and not the end of its
    // closing movement.
    EXPECT_FALSE(hud.DialogueBoxActive());
    EXPECT_FALSE(hud.ShopScreenActive()) << "no shop screen is built";
    engine::DestroyImmediate(&canvasObject);
}

TEST_F(DialogueBoxTest, KeepsTheLastLineWhenClosingIsLeftToTheCaller)
{
    CharacterDialogue d("Kept");
    d.m_FirstLineID = "BOXTEST_A_LINE_1";
    m_Box->SetDialogue(d, true);
    // true leaves closing to the caller, so reading past the last line must not close the box.
    m_Box->Open(true);
    for (int i = 0; i < 3; ++i) Answer(kSelect);
    EXPECT_TRUE(m_Box->IsActive());
    EXPECT_EQ(m_Box->IndexLine(), 2);
    EXPECT_NE(Shown().find("Now the hero."), std::string::npos);
    m_Box->Close();
    m_Box->Close();   // closing a closed box is ignored
    EXPECT_FALSE(m_Box->IsActive());
}

} // namespace

// The genie tells its wish in the box: each line's event runs as the player reads past it, the box
// waits (shrunk away) for the wish trail and goes on from the wish line, the genie's words cannot be
// skipped, and the caller hears the close once. A genie gone mid-talk runs no more events.
TEST_F(DialogueBoxTest, TheGenieTellsItsWishLineByLineAndWaitsForItsTrail)
{
    DialogueInstall::InstallLinks();
    // A reference to the shared hooks, which InstallLinks has filled. The first line's event calls
    // pauseDialogue through it later.
    GenieLinks::Hooks& links = GenieLinks::Get();
    for (const bool genieLeaves : {false, true}) {
        SCOPED_TRACE(genieLeaves ? "the genie leaves after the wish" : "the genie stays");
        Genie& genie = world.CreateObject("genie").AddComponent<Genie>();
        std::vector<std::string> heard;
        // Copies the word into the returned function, since the argument is gone by the time the
        // box runs the event.
        auto hear = [&heard](std::string what) { return [&heard, what] { heard.push_back(what); }; };
        const std::vector<GenieLinks::DialogueLine> lines = {
            {"BOXTEST_A_LINE_1", true, true, false, [&] { heard.push_back("wish"); links.pauseDialogue(true); }},
            {"The wish itself.", true, true, true, hear("curse")},
            {"BOXTEST_A_LINE_2", false, false, false, hear("curse end")},
            {"BOXTEST_A_LINE_3", false, false, false, {}},
        };
        int closed = 0;
        ASSERT_TRUE(links.playDialogue(genie, lines, [&closed] { ++closed; }));
        Answer(kSelect);
        EXPECT_EQ(heard, std::vector<std::string>{"wish"});
        EXPECT_TRUE(m_Box->Paused);
        EXPECT_EQ(m_Box->IndexLine(), 0);
        // Sixty frames are a second, long enough for the box to shrink away and its object to be
        // switched off.
        for (int i = 0; i < 60; ++i) Frame(kSelect);   // presses while the trail flies change nothing
        EXPECT_FALSE(m_Box->GetObject().ActiveSelf()) << "the box shrank away";
        EXPECT_EQ(heard.size(), 1u);
        Frame(kSkip);
        EXPECT_TRUE(m_Box->IsActive()) << "the genie's words cannot be skipped";
        links.pauseDialogue(false);
        EXPECT_TRUE(m_Box->GetObject().ActiveSelf());
        EXPECT_FALSE(m_Box->Paused);
        EXPECT_EQ(m_Box->IndexLine(), 1) << "back at the wish line";
        TypeOut();
        EXPECT_EQ(Shown(), "The wish itself.") << "the first line is not written over it";
        if (genieLeaves) {
            engine::Destroy(&genie.GetObject());
            // Destroy is followed by a frame so that the genie is really gone before the wish line
            // is answered.
            Frame();
        }
        Answer(kSelect);
        Answer(kSelect);
        Answer(kSelect);
        EXPECT_FALSE(m_Box->IsActive());
        // The close is reported even when the genie is gone; just its line events are dropped, so
        // the list stops at "wish".
        EXPECT_EQ(closed, 1);
        const std::vector<std::string> expected =
            genieLeaves ? std::vector<std::string>{"wish"} : std::vector<std::string>{"wish", "curse", "curse end"};
        EXPECT_EQ(heard, expected);
        for (int i = 0; i < 20; ++i) Frame();
        // A genie that stayed is removed here, so the second round does not begin with two of
        // them.
        if (!genieLeaves) engine::Destroy(&genie.GetObject());
    }
    // The hooks are shared by the whole program, so they are emptied before another test runs.
    GenieLinks::Reset();
}
