/*
 * Changes the run's gems and the banked total from the console. Register binds both handlers by
 * name; each passes its word pairs through Amount, then writes the result to StageController and
 * refreshes the counter when a canvas exists. Only the banked total is saved here.
 */
#include "devtools/ConsoleMoneyCommands.hpp"

#include <algorithm>

#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"

namespace ConsoleMoneyCommands {

int Amount(int start, const Pairs& pairs, bool floorAtZero)
{
    int amount = start;
    for (const DebugConsole::Console::PARAMETER_PAIR& pair : pairs) {
        // Words without a whole number are skipped. From 50, "10 remove 20 add 5" goes 10, -10,
        // -5, or 10, 0, 5 with the floor.
        if (!pair.hasParameter || !pair.parameterIsInt) continue;
        if (pair.keyword.empty()) amount = pair.intParameter;
        else if (pair.keyword == "add") amount += pair.intParameter;
        else if (pair.keyword == "remove") amount -= pair.intParameter;
        if (floorAtZero) amount = std::max(amount, 0);
    }
    return amount;
}

void SetGold(const Pairs& pairs, const Printer& print)
{
    if (StageController::Stage == 0) {
        print(std::string(kGoldInHub));
        return;
    }
    const int gold = Amount(StageController::GoldInRun, pairs);
    // UpdateGoldInRun is handed the difference: going from 120 to 100 passes -20.
    if (gold != StageController::GoldInRun) StageController::UpdateGoldInRun(gold - StageController::GoldInRun);
    if (UICanvas* ui = UICanvas::UI()) ui->UpdateGoldCounter(true);
}

void SetBanked(const Pairs& pairs, const Printer& /*print*/)
{
    // The outer max also covers a line with no number, where Amount hands back the stored value
    // unfloored.
    StageController::totalGold = std::max(0, Amount(StageController::totalGold, pairs, true));
    if (UICanvas* ui = UICanvas::UI()) ui->UpdateTotalGoldCounter();
    SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
    SaveManager::Save();
}

void Register()
{
    using ConsoleToolCommands::PrintToConsole;
    ConsoleKeywordTable::RegisterHandler("SetGold", [](const Pairs& pairs) { SetGold(pairs, PrintToConsole); });
    ConsoleKeywordTable::RegisterHandler("SetBanked", [](const Pairs& pairs) { SetBanked(pairs, PrintToConsole); });
}

} // namespace ConsoleMoneyCommands
