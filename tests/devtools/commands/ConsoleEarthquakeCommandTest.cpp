// The console's "earthquake", typed into a console bound to the shipped keyword table: the tower's
// word in any case, a bare command and other words, and the command run where no hub is loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/DebugConsole.hpp"
#include "devtools/commands/ConsoleEarthquakeCommand.hpp"
#include "hub/EarthquakeManager.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"

namespace {

using DebugConsole::Console;
using Action = ConsoleEarthquakeCommand::Action;

class ConsoleEarthquakeCommandTest : public savetest::SaveTest {
protected:
    ConsoleEarthquakeCommandTest()
    {
        SaveManager::Initialize();
        // The shipped row, bound to a recorder of what the real handler would run.
        ConsoleKeywordTable::RegisterHandler("Earthquake", [this](const ConsoleEarthquakeCommand::Pairs& pairs) {
            ++runs;
            actions = ConsoleEarthquakeCommand::Actions(pairs);
        });
        rows = ConsoleKeywordTable::LoadShipped();
        ConsoleKeywordTable::BindHandlers(rows);
        console = &world.CreateObject("Console").AddComponent<Console>();
        Console::Instance = console;
        console->SetDictionary(rows);
    }
    ~ConsoleEarthquakeCommandTest() override
    {
        Console::Instance = nullptr;
        ConsoleKeywordTable::ClearHandlersForTests();
    }

    std::vector<ConsoleDebugImplementation::KEYWORD_INFO> rows;
    Console* console = nullptr;
    int runs = 0;
    std::vector<Action> actions;
};

TEST_F(ConsoleEarthquakeCommandTest, TheTowersWordInAnyCaseABareCommandATremorAnyOtherWordNothing)
{
    struct Case {
        const char* line;
        std::vector<Action> actions;
    };
    const std::vector<Case> cases = {
        {"earthquake tof", {Action::FALLING_TOWER}},
        {"earthquake TOF", {Action::FALLING_TOWER}},
        {"earthquake", {Action::TREMOR}},
        {"earthquake quake", {Action::NONE}},
        {"earthquake tofu", {Action::NONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const int before = runs;
        actions.clear();
        console->TypeLine(c.line);
        EXPECT_EQ(runs, before + 1);
        EXPECT_EQ(actions, c.actions);
    }
}

TEST_F(ConsoleEarthquakeCommandTest, OnlyTheUnnamedParameterCounts)
{
    Console::PARAMETER_PAIR named;
    named.keyword = "tof";
    EXPECT_EQ(ConsoleEarthquakeCommand::ActionFor(named), Action::NONE);
    Console::PARAMETER_PAIR mixedCase;
    mixedCase.hasParameter = true;
    mixedCase.stringParameter = "ToF";
    EXPECT_EQ(ConsoleEarthquakeCommand::ActionFor(mixedCase), Action::FALLING_TOWER);
}

TEST_F(ConsoleEarthquakeCommandTest, OutsideTheHubTheCommandDoesNothing)
{
    ASSERT_EQ(EarthquakeManager::Instance(), nullptr);
    Console::PARAMETER_PAIR bare;
    ConsoleEarthquakeCommand::Earthquake({bare});   // no manager: nothing to start, nothing breaks
    EXPECT_EQ(EarthquakeManager::Instance(), nullptr);
}

} // namespace
