// The console's cutscene commands typed into a console bound to the shipped keyword table: how the
// typed words reach the cutscene jump and the snow-globe player, and the trailer switch.
#include <gtest/gtest.h>

#include "ConsoleSessionSupport.hpp"

#include <string>
#include <vector>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/commands/ConsoleCutsceneCommands.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace console_cutscene_commands_test {

using DebugConsole::Console;
namespace Commands = ConsoleCutsceneCommands;

// Covers the cutscene commands at two depths. Typed lines go through the shipped rows into
// Commands::Cutscene with recording targets, so a test compares the calls a line produced; the
// live tests skip the console and hand parameter pairs to the same function with LiveTargets, then
// look at the player, the session statics and the save. The live paths and the trailer switch
// write static state, which the destructor puts back so that no test depends on the one before it.
class ConsoleCutsceneCommandsTest : public savetest::SaveTest, protected consoletest::ShippedConsole {
protected:
    ConsoleCutsceneCommandsTest()
    {
        SaveManager::Initialize();
        // Must come before the recorder's registration: the later handler for the same name is the
        // one the typed lines reach.
        Commands::Register();
        // The cutscene row runs the same walk over a recorder instead of the game, so the tests see what it asks for.
        ConsoleKeywordTable::RegisterHandler("Cutscene", [this](const Commands::Pairs& pairs) { Commands::Cutscene(pairs, Recorder()); });
        OpenConsole(world);
    }
    ~ConsoleCutsceneCommandsTest() override
    {
        CloseConsole();
        InGameCutscenePlayer::DEBUG_TRAILER_CUTSCENE = false;
        GameSessionController::FLYBY_LEVEL_INDEX = 0;
        GameSessionController::RIDUR_FLYBY_QUICK_LOAD() = false;
        StageController::inTitleScreen = true;
    }
    Commands::Targets Recorder()
    {
        Commands::Targets t;
        t.isFading = [this] { return fading; };
        // Entries are kept in call order, so an expected vector checks that the title screen is
        // left before the jump and that nothing else was called.
        t.leaveTitleScreen = [this] { calls.push_back("title"); };
        t.skipToCutscene = [this](const std::string& text) { calls.push_back("cut " + text); };
        // Records the sequence number handed on, not the value typed: "snow 1" is logged as "snow
        // 2".
        t.skipToSnowSequence = [this](int n) { calls.push_back("snow " + std::to_string(n)); };
        return t;
    }

    bool fading = false;
    std::vector<std::string> calls;
};

// A cutscene value leaves the title screen and then jumps, while a snow value reaches the snow
// globe alone, with no title entry. Zero, a missing value and snow values outside 1 to 3 call
// nothing.
TEST_F(ConsoleCutsceneCommandsTest, TypedWordsReachTheJumpOrTheSnowGlobe)
{
    struct Case {
        const char* line;
        bool fading;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"cutscene 4", false, {"title", "cut 4"}},
        {"cutscene 11", false, {"title", "cut 11"}},
        {"cutscene ent 2", false, {"title", "cut ent 2"}},
        {"cutscene snow 1", false, {"snow 2"}},
        {"cutscene snow 2", false, {"snow 0"}},
        {"cutscene snow 3", false, {"snow 1"}},
        {"cutscene snow 4", false, {}},
        {"cutscene snow 0", false, {}},
        {"cutscene", false, {}},
        {"cutscene 0", false, {}},
        // A fading screen transition takes no command at all.
        {"cutscene 4", true, {}},
        {"cutscene snow 1", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.fading ? " (fading)" : ""));
        calls.clear();
        fading = c.fading;
        console->TypeLine(c.line);
        EXPECT_EQ(calls, c.calls);
    }
}

// The typed values count from 1 and are rotated against the sequences, as (value + 1) % 3: 1 gives
// 2, 2 gives 0, 3 gives 1. Since 0 is a real sequence, a value out of range has to come back as an
// empty optional.
TEST_F(ConsoleCutsceneCommandsTest, SnowValuesMapOntoTheSequences)
{
    EXPECT_EQ(Commands::SnowSequenceFor(1), 2);
    EXPECT_EQ(Commands::SnowSequenceFor(2), 0);
    EXPECT_EQ(Commands::SnowSequenceFor(3), 1);
    for (int outside : {-1, 0, 4, 100}) EXPECT_FALSE(Commands::SnowSequenceFor(outside).has_value()) << outside;
}

TEST_F(ConsoleCutsceneCommandsTest, TheLiveCommandJumpsThroughTheCutscenePlayer)
{
    // A copy, not a reference, because the next line changes the shared hooks and the last line
    // needs the old set to put back.
    const StageFlowLinks::Hooks hooks = StageFlowLinks::LevelHooks();
    StageFlowLinks::LevelHooks().drillFlybyCount = [] { return 6; };
    InGameCutscenePlayer& player = InGameCutscenePlayer::Create();
    // Starts away from 1, so the 1 expected below can only have been written by the jump.
    GameSessionController::FLYBY_LEVEL_INDEX = 3;
    StageController::inTitleScreen = true;
    // The pair carries the integer 4 and no keyword, so it is taken as a cutscene number and not
    // as a snow value.
    Commands::Cutscene({[] {
                           Console::PARAMETER_PAIR pair;
                           pair.hasParameter = pair.parameterIsInt = true;
                           pair.intParameter = 4;
                           return pair;
                       }()},
                       Commands::LiveTargets());
    EXPECT_FALSE(StageController::inTitleScreen);
    EXPECT_EQ(player.DebugCutsceneID, CutsceneObject::ID::RIDUR_FLYBY);
    EXPECT_EQ(GameSessionController::FLYBY_LEVEL_INDEX, 1) << "the first leg was set up";
    EXPECT_TRUE(GameSessionController::RIDUR_FLYBY_QUICK_LOAD());
    StageFlowLinks::LevelHooks() = hooks;
}

// The ambush's next sequence is the one its player keeps in the save.
TEST_F(ConsoleCutsceneCommandsTest, TheLiveSnowWordSetsTheSnowGlobesNextSequence)
{
    SnowGlobeSequencePlayer& snow = SnowGlobeSequencePlayer::Create();
    for (const auto& [value, sequence] : {std::pair{1, 2}, std::pair{2, 0}, std::pair{3, 1}}) {
        SCOPED_TRACE(value);
        // 7 is none of the sequences 0 to 2, so a command that wrote nothing is caught instead of
        // passing on the value left by the previous round.
        SaveManager::SetInt(SnowGlobeSequencePlayer::kSequenceKey, 7);
        Console::PARAMETER_PAIR pair;
        pair.keyword = "snow";
        pair.hasParameter = pair.parameterIsInt = true;
        pair.intParameter = value;
        Commands::Cutscene({pair}, Commands::LiveTargets());
        EXPECT_EQ(SaveManager::GetInt(SnowGlobeSequencePlayer::kSequenceKey, -1), sequence);
    }
    engine::Destroy(&snow.GetObject());
}

// Type hands back the printed lines, so message and flag are checked together on each flip. The
// first ON relies on the switch starting off, which the destructor restores.
TEST_F(ConsoleCutsceneCommandsTest, TrailerSwitchFlipsAndSaysSo)
{
    EXPECT_EQ(Type("trailercutscene"), (std::vector<std::string>{"TRAILER CUTSCENE Is ON"}));
    EXPECT_TRUE(InGameCutscenePlayer::DEBUG_TRAILER_CUTSCENE);
    EXPECT_EQ(Type("trailercutscene"), (std::vector<std::string>{"TRAILER CUTSCENE Is OFF"}));
    EXPECT_FALSE(InGameCutscenePlayer::DEBUG_TRAILER_CUTSCENE);
}

} // namespace console_cutscene_commands_test
