/*
 * Script text is parsed into a list of timed inputs, and that list is then scheduled and played on
 * a real InputSystem. The parsing tests need no world: they feed text to ParseInputScript and
 * check either the full list or the exact reason for refusal. The scheduling test takes the parsed
 * lines through ScheduleInputScript, which queues them on an InputScript, and runs frames to see
 * actions, keys and a pad respond. Parsing must succeed before anything is scheduled.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/InputScript.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/testing/WorldTest.hpp"

namespace engine {
namespace {

// Parses against the default action table, so no InputSystem is needed. An empty result means the
// script was refused, and error then holds the reason.
std::optional<std::vector<ScriptedInput>> Read(const std::string& text, std::string& error)
{
    return ParseInputScript(text, DefaultInputActions(), error);
}

// A bad line stops the whole script, and the reason names the line's number and the word at fault,
// so a typo cannot silently play another run.
TEST(InputScriptReadTest, BadLinesAreRefusedNamingTheLineAndTheWord)
{
    struct Case {
        const char* what;
        std::string text;
        std::string reason;   // the whole reason
    };
    const Case cases[] = {
        {"unknown action", "10 fly down\n", "line 1 \"10 fly down\": no action 'fly'"},
        {"action in the wrong case", "5 right down\n9 Jump down\n", "line 2 \"9 Jump down\": no action 'Jump'"},
        {"unknown gamepad element", "# pad\n\n5 pad:D-Pad Sideways down\n",
         "line 3 \"5 pad:D-Pad Sideways down\": no gamepad element 'D-Pad Sideways' (such as A, D-Pad Right)"},
        {"empty gamepad element", "5 pad: down\n", "line 1 \"5 pad: down\": no gamepad element '' (such as A, D-Pad Right)"},
        {"pad prefix without its colon", "5 pad down\n", "line 1 \"5 pad down\": no action 'pad'"},
        {"unknown key", "5 key:Escape down\n6 key:Escap up\n", "line 2 \"6 key:Escap up\": no key 'Escap' (such as Escape, Return, K)"},
        {"frame going back", "150 jump down\n154 jump up\n10 right down\n",
         "line 3 \"10 right down\": frame 10 comes after frame 154 of line 2; frames may not go back"},
        {"frame going back past comments", "20 right down\n# later\n19 right up\n",
         "line 3 \"19 right up\": frame 19 comes after frame 20 of line 1; frames may not go back"},
        {"malformed edge", "5 right\n10 right sideways\n", "line 1 \"5 right\" should read FRAME ACTION down|up"},
        {"frame zero", "0 jump down\n", "line 1 \"0 jump down\" should read FRAME ACTION down|up"},
        {"frame not a number", "x1 jump down\n", "line 1 \"x1 jump down\" should read FRAME ACTION down|up"},
        {"frame past 64 bits", "18446744073709551616 jump down\n",
         "line 1 \"18446744073709551616 jump down\" should read FRAME ACTION down|up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(Read(c.text, error).has_value());
        // An unknown action's message goes on with the action table, so only its start can equal
        // the reason. The other messages must match to the last character, which shows that they
        // carry no table.
        if (c.reason.find("no action") != std::string::npos) {
            // The action table follows, so the writer sees what was meant.
            EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
            // Looking for the head and the tail of the table catches one that is cut short,
            // without repeating the whole list here.
            EXPECT_NE(error.find("the actions: L, ZL,"), std::string::npos) << error;
            EXPECT_NE(error.find("jump, attack, fire, left, right, up, down; or pad:ELEMENT, key:NAME)"), std::string::npos)
                << error;
        } else {
            EXPECT_EQ(error, c.reason);
        }
    }
}

TEST(InputScriptReadTest, GoodLinesResolveToActionsPadElementsAndKeys)
{
    // Seven lines give five entries, since the title and the blank line are dropped. Spaces at
    // both ends and a carriage return are ignored, several lines may share frame 5, and a key may
    // go up without having gone down.
    const std::string text = "# the title\n"
                             "\n"
                             "  5 jump down  \r\n"
                             "5 pad:D-Pad Right down\n"
                             "5 key:Escape up\n"
                             "7 jump up\n"
                             "18446744073709551615 right down";   // the last frame there is, no newline
    std::string error;
    const auto lines = Read(text, error);
    ASSERT_TRUE(lines.has_value()) << error;
    ASSERT_EQ(lines->size(), 5u);
    const ScriptedInput& jump = (*lines)[0];
    EXPECT_EQ(jump.frame, 5u);
    EXPECT_EQ(jump.kind, ScriptedInput::Kind::ACTION);
    EXPECT_EQ(jump.action, "jump");
    EXPECT_TRUE(jump.down);
    const ScriptedInput& pad = (*lines)[1];
    EXPECT_EQ(pad.kind, ScriptedInput::Kind::PAD);
    // The word is kept as written, prefix included, while the element's id is looked up from the
    // part after the colon.
    EXPECT_EQ(pad.action, "pad:D-Pad Right");
    ASSERT_NE(FindGamepadElement("D-Pad Right"), nullptr);
    EXPECT_EQ(pad.element, FindGamepadElement("D-Pad Right")->id);
    const ScriptedInput& key = (*lines)[2];
    EXPECT_EQ(key.kind, ScriptedInput::Kind::KEY);
    EXPECT_EQ(key.key, KeyCode::ESCAPE);
    EXPECT_FALSE(key.down);
    // 18446744073709551615 is 2^64 - 1, the largest frame that fits, and the partner of the
    // refused value in the test above.
    EXPECT_EQ((*lines)[4].frame, UINT64_MAX);
}

// Lines of one frame keep their order when scheduled: a press and a release of one frame stay a tap.
class InputScriptScheduleTest : public test::WorldTest {
protected:
    // Declared before the script because the script is built from it.
    InputSystem& input = world.AddSystem<InputSystem>([] { InputConfig c; c.listenToSdl = false; return c; }());
    InputScript script{input, env.BeforeFrame()};
};

TEST_F(InputScriptScheduleTest, ScheduledLinesDriveActionsKeysAndTheScriptsPad)
{
    std::string error;
    // The system's own action table is used here, so names are checked against the system that
    // will play them.
    const auto lines = ParseInputScript("2 jump down\n2 key:Escape down\n2 pad:A down\n4 jump up\n4 pad:A up\n",
                                        input.Actions(), error);
    ASSERT_TRUE(lines.has_value()) << error;
    ScheduleInputScript(script, input, *lines);
    // Two lines name the pad, but one joystick is added, and it is there as soon as scheduling is
    // done, before any frame runs.
    ASSERT_EQ(input.JoystickCount(), 1);   // the script's pad, added once
    const int a = FindGamepadElement("A")->id;
    InputPlayer& player = *input.GetPlayer("Player0");
    // This stops on frame 2, after its three presses and before the releases of frame 4, which the
    // next two steps reach.
    StepFixed(2);
    EXPECT_TRUE(player.GetButton("jump"));
    EXPECT_TRUE(input.GetKey(KeyCode::ESCAPE));
    // A pad button is read as a number here, and above 0.5 counts as pressed.
    EXPECT_TRUE(input.GetJoystickAt(0)->Value(a) > 0.5f);
    StepFixed(2);
    EXPECT_FALSE(player.GetButton("jump"));
    EXPECT_FALSE(input.GetJoystickAt(0)->Value(a) > 0.5f);
    EXPECT_TRUE(input.GetKey(KeyCode::ESCAPE));   // never released
}

} // namespace
} // namespace engine
