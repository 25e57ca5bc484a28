/*
 * Reads the cutscene command's words and passes one request on to the players through a set of
 * replaceable functions. Cutscene does the parsing and touches the game only through Targets,
 * while LiveTargets fills those with the real title screen, transition and players. A jump by
 * number, word or "ent" leaves the title screen first and then goes to the cutscene player; "snow"
 * goes to the snow-globe player instead.
 */
#include "devtools/commands/ConsoleCutsceneCommands.hpp"

#include "devtools/commands/ConsoleHeroCommands.hpp"

#include <algorithm>
#include <cctype>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "engine/core/Log.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "ui/UICanvas.hpp"
#include "ui/title/TitleScreen.hpp"
#include "foundation/util/Utilities.hpp"

namespace ConsoleCutsceneCommands {

namespace {
// 0 stands for "no number", so a typed 0 cannot be told from a missing one.
int ValueOf(const DebugConsole::Console::PARAMETER_PAIR& pair) { return pair.hasParameter && pair.parameterIsInt ? pair.intParameter : 0; }

void HideTitleScreen()
{
    UICanvas* canvas = UICanvas::UI();
    TitleScreen* title = canvas ? canvas->m_TitleScreen.Get() : nullptr;
    // The canvas or its title screen may be absent; the object is switched off only if it is still
    // active.
    if (title && title->GetObject().ActiveSelf()) title->GetObject().SetActive(false);
}
} // namespace

Targets LiveTargets()
{
    // The functions capture nothing and look up their objects when called, so a Targets value
    // holds no pointer that could go stale. A missing player is logged rather than treated as
    // fatal.
    Targets t;
    t.isFading = [] {
        const TransitionController* transition = TransitionController::Instance();
        return transition && transition->IsFading();
    };
    t.leaveTitleScreen = [] {
        HideTitleScreen();
        StageController::inTitleScreen = false;
    };
    t.skipToCutscene = [](const std::string& text) {
        if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) player->SkipToCutscene(text);
        else engine::Log::Error("cutscene command: no cutscene player to jump with ('" + text + "')");
    };
    t.skipToSnowSequence = [](int sequence) {
        HideTitleScreen();
        // As every warp: the hero shown (sprite too: the title screen hid it), input back, unpaused.
        ConsoleHeroCommands::ResetPlayerForWarp();
        if (SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance()) player->SkipToSequence(sequence);
        else engine::Log::Error("cutscene command: no snow-globe player to set sequence " + std::to_string(sequence));
    };
    return t;
}

std::optional<int> SnowSequenceFor(int value)
{
    // The lower bound also rejects the 0 that ValueOf gives for "snow" without a number.
    if (value < 1 || value > 3) return std::nullopt;
    return value == 1 ? 2 : value - 2;
}

void Cutscene(const Pairs& pairs, const Targets& targets)
{
    // The fade is tested before any parsing, so a command typed during a transition has no effect,
    // not even on the title screen.
    if (targets.isFading && targets.isFading()) {
        engine::Log::Debug("cutscene command: a screen transition is fading; nothing done");
        return;
    }
    std::string text;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        // The first pair that yields a text wins and later ones are ignored; an unknown parameter
        // word yields none and the search goes on.
        if (!text.empty()) break;
        const std::string keyword = Utilities::AsciiLower(pair.keyword);
        if (keyword.empty()) {
            // A number wins over a word: "cutscene 4" is "cut 4".
            if (const int value = ValueOf(pair); value != 0) text = std::to_string(value);
            else if (pair.hasParameter && !pair.parameterIsInt) text = Utilities::AsciiUpper(pair.stringParameter);
        } else if (keyword == "ent") {
            // The number is joined in as text: "ent 2" is passed on as "ent 2", and "ent" alone as
            // "ent 0".
            text = "ent " + std::to_string(ValueOf(pair));
            break;
        } else if (keyword == "snow") {
            if (const std::optional<int> sequence = SnowSequenceFor(ValueOf(pair)); sequence && targets.skipToSnowSequence) {
                targets.skipToSnowSequence(*sequence);
            }
            // "snow" ends the command here even when its number is out of range, so the cutscene
            // jump below does not run as well.
            return;
        }
    }
    // With no usable parameter the title screen stays up; it is left only when there is a jump to
    // make.
    if (text.empty()) return;
    if (targets.leaveTitleScreen) targets.leaveTitleScreen();
    if (targets.skipToCutscene) targets.skipToCutscene(text);
}

void TrailerCutscene(const Printer& print)
{
    // The switch is a static flag that nothing here writes to the save.
    InGameCutscenePlayer::DEBUG_TRAILER_CUTSCENE = !InGameCutscenePlayer::DEBUG_TRAILER_CUTSCENE;
    print(std::string("TRAILER CUTSCENE Is ") + (InGameCutscenePlayer::DEBUG_TRAILER_CUTSCENE ? "ON" : "OFF"));
}

void Register()
{
    // The targets are built anew for each command.
    ConsoleKeywordTable::RegisterHandler("Cutscene", [](const Pairs& pairs) { Cutscene(pairs, LiveTargets()); });
    ConsoleKeywordTable::RegisterHandler("TrailerCutscene", [](const Pairs&) { TrailerCutscene(ConsoleToolCommands::PrintToConsole); });
}

} // namespace ConsoleCutsceneCommands
