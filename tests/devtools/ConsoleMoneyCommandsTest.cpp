// The console's money commands: the run's gold (refused in the hub) and the banked total, which
// never goes below 0 and is kept in the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/ConsoleMoneyCommands.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"

namespace {

using Pair = DebugConsole::Console::PARAMETER_PAIR;

// An empty keyword makes the number a plain value that sets the gold, while "add" and "remove"
// make it relative.
Pair Number(const char* keyword, int value)
{
    Pair pair;
    pair.keyword = keyword;
    pair.hasParameter = true;
    pair.parameterIsInt = true;
    pair.intParameter = value;
    return pair;
}

class ConsoleMoneyCommandsTest : public savetest::SaveTest {
protected:
    // The copies are taken in the initialiser list, before the save manager starts, so they hold
    // the values from before the test whatever Initialize changes.
    ConsoleMoneyCommandsTest() : savedStage(StageController::Stage), savedGold(StageController::GoldInRun), savedTotal(StageController::totalGold)
    {
        SaveManager::Initialize();
    }
    ~ConsoleMoneyCommandsTest() override
    {
        StageController::Stage = savedStage;
        StageController::GoldInRun = savedGold;
        StageController::totalGold = savedTotal;
    }
    std::vector<std::string> printed;
    ConsoleMoneyCommands::Printer print = [this](const std::string& line) { printed.push_back(line); };
    int savedStage, savedGold, savedTotal;
};

TEST_F(ConsoleMoneyCommandsTest, GoldSetsAddsAndRemovesInARunOnly)
{
    struct Case {
        const char* label;
        int start;
        std::vector<Pair> pairs;
        int gold;
    };
    const std::vector<Case> cases = {
        {"set", 40, {Number("", 500)}, 500},
        {"add", 40, {Number("add", 15)}, 55},
        {"remove", 40, {Number("remove", 15)}, 25},
        {"set then add", 40, {Number("", 100), Number("add", 5)}, 105},
        {"the same value", 40, {Number("", 40)}, 40},
        {"no words", 40, {}, 40},
    };
    // A stage above 0 counts as a run, and 0 further down is the hub, where the same command is
    // refused.
    StageController::Stage = 2;
    for (const Case& c : cases) {
        // Each row starts from its own gold, so no row depends on the one before. Pairs apply from
        // left to right: 100 is set, then 5 added, giving 105.
        StageController::GoldInRun = c.start;
        ConsoleMoneyCommands::SetGold(c.pairs, print);
        EXPECT_EQ(StageController::GoldInRun, c.gold) << c.label;
    }
    // Checked after all rows: a change that goes through prints nothing.
    EXPECT_TRUE(printed.empty());

    StageController::Stage = 0;
    StageController::GoldInRun = 40;
    // Refusal leaves the 40 untouched and prints one line, the first in the list.
    ConsoleMoneyCommands::SetGold({Number("", 500)}, print);
    EXPECT_EQ(StageController::GoldInRun, 40);
    EXPECT_EQ(printed, std::vector<std::string>{std::string(ConsoleMoneyCommands::kGoldInHub)});
}

TEST_F(ConsoleMoneyCommandsTest, BankedNeverGoesBelowZeroAndIsSaved)
{
    struct Case {
        const char* label;
        int start;
        std::vector<Pair> pairs;
        int total;
    };
    const std::vector<Case> cases = {
        {"set", 10, {Number("", 1200)}, 1200},
        {"add", 10, {Number("add", 90)}, 100},
        {"remove", 100, {Number("remove", 30)}, 70},
        {"remove below 0", 100, {Number("remove", 250)}, 0},
    };
    for (const Case& c : cases) {
        StageController::totalGold = c.start;
        ConsoleMoneyCommands::SetBanked(c.pairs, print);
        // Removing 250 from 100 would give -150, and the total stops at 0.
        EXPECT_EQ(StageController::totalGold, c.total) << c.label;
        // The fallback of -1 matches no expected total, so a key that was never written fails even
        // in the row that ends at 0.
        EXPECT_EQ(SaveManager::GetInt(ConsoleMoneyCommands::kTotalGoldKey, -1), c.total) << c.label;
    }
}

} // namespace
