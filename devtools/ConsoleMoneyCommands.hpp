#pragma once
// The console's money commands: "gold" (the run's gems) and "banked" (the hub's total).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/DebugConsole.hpp"

namespace ConsoleMoneyCommands {

using Pairs = std::vector<DebugConsole::Console::PARAMETER_PAIR>;
using Printer = std::function<void(const std::string&)>;

inline constexpr std::string_view kGoldInHub = "use 'banked' command in the overworld instead";
inline constexpr std::string_view kTotalGoldKey = "total gold";

// The amount the words make of a starting value: the unnamed number sets it, "add" adds, "remove"
// subtracts, in the order given; with floorAtZero no step leaves it below 0 (a later "add" counts
// from 0).
int Amount(int start, const Pairs& pairs, bool floorAtZero = false);
// "gold [N] [add N] [remove N]": the run's gems (not in the hub); the counter shows them at once.
void SetGold(const Pairs& pairs, const Printer& print);
// "banked [N] [add N] [remove N]": the banked total, never below 0, saved in the current slot.
void SetBanked(const Pairs& pairs, const Printer& print);

void Register();

} // namespace ConsoleMoneyCommands
